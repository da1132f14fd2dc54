// "Verhältnisse": aspect, area, curvature and jacobian ratio limits of the mesh check.
#pragma once

#include "MeshLimitPage.h"

class CQZVMeshConfigRatiosPage : public MeshLimitPage {
public:
    explicit CQZVMeshConfigRatiosPage(MeshRepairSettings& settings);
};
