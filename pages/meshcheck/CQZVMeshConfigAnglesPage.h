// "Winkel": folded, warpage and element angle limits of the mesh check; Enter moves on
// to the next field.
#pragma once

#include "MeshLimitPage.h"

class CQZVMeshConfigAnglesPage : public MeshLimitPage {
public:
    explicit CQZVMeshConfigAnglesPage(MeshRepairSettings& settings);

protected:
    bool PreTranslateKey(QKeyEvent* event) override;
};
