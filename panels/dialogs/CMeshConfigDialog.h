// "Konfigurieren": hosts the mesh-check configuration sheet over its group box; "Anwenden"
// and OK hand the pages' values to the mesh-check settings, "Abbrechen" only closes.
#pragma once

#include "CQZVMeshConfigSheet.h"
#include "SkinButton.h"
#include "SkinDialog.h"

#include <memory>

class CMeshConfigDialog : public SkinDialog {
public:
    explicit CMeshConfigDialog(MeshRepairSettings& settings, QWidget* parent = nullptr);
    ~CMeshConfigDialog() override;

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void OnOK() override;
    void OnApply();

    CQZVMeshConfigSheet* Sheet() const { return m_sheet.get(); }

    SkinButton m_cancel, m_apply, m_ok;

private:
    MeshRepairSettings& settings_;
    std::unique_ptr<CQZVMeshConfigSheet> m_sheet;
};
