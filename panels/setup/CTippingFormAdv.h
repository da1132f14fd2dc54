// The orientation panel of the task pane: the orientation panel with the
// symmetry plane defined by picked nodes.
#pragma once

#include "CTippingForm.h"

class QZVSymmetry;

class CTippingFormAdv : public CTippingForm {
public:
    CTippingFormAdv();

    void DoDataExchange(ui::DataExchange& dx) override;
    void OnInitialUpdate() override;
    void OnDrawBackground(const QImage& picture) override;
    void OnIdleUpdateCmdUI() override;

    void EnableSymmetryControls(bool enable);
    void OnSymmetryCheck();
    void OnAddSymmetryPoints();
    void OnDeleteSymmetryPoints();
    void OnDeleteAllSymmetryPoints();
    void OnApplySymmetry();

    // 1372, 1292, 2125, 2127, 2131.
    std::array<SkinButton, 5> m_symmetryButtons;
    int m_pickMode = 5;  // 0 add, 1 delete, 3 delete all, 5 none
    unsigned char m_refreshPending = 0;

private:
    QZVSymmetry* ActiveSymmetry() const;
    void SymmetryFailed();
};
