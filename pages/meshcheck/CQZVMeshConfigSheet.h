// The sheet of the mesh-check settings: the on/off, ratios and angles pages over a
// skinned tab control.
#pragma once

#include "CQZVMeshConfigAnglesPage.h"
#include "CQZVMeshConfigRatiosPage.h"
#include "CQZVMeshConfigTrueFalsePage.h"
#include "CQZVSkinPropertySheet.h"
#include "SkinTabCtrl.h"

class CQZVMeshConfigSheet : public CQZVSkinPropertySheet {
public:
    explicit CQZVMeshConfigSheet(MeshRepairSettings& settings, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // The pages' flags and thresholds into the settings. A page that was never shown has
    // no window and therefore no loaded check states: it leaves its part as it is.
    void ApplyToDocument();

    SkinTabCtrl m_tab;
    CQZVMeshConfigTrueFalsePage m_trueFalsePage;
    CQZVMeshConfigRatiosPage m_ratiosPage;
    CQZVMeshConfigAnglesPage m_anglesPage;
};
