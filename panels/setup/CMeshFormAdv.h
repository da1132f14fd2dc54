// The mesh panel of the task pane: the mesh panel with "Mehr..." for the
// advanced mesh panel.
#pragma once

#include "CMeshForm.h"

class CMeshFormAdv : public CMeshForm {
public:
    CMeshFormAdv();

    void DoDataExchange(ui::DataExchange& dx) override;
    void OnInitialUpdate() override;
    void OnDrawBackground(const QImage& picture) override;
    void OnMore();

    // Only the second is bound (2311 "Mehr...").
    std::array<SkinButton, 3> m_moreButtons;
};
