/*
 * Feeds four ratio rows to MeshLimitPage, which loads, checks and stores them; the class adds no
 * behaviour of its own.
 */
#include "CQZVMeshConfigRatiosPage.h"

#include "MeshConfigResources.h"

using S = MeshRepairSettings;

// Check ids such as 2315 also occur on the yes/no page for other checks, so an id has meaning only
// together with its page.
CQZVMeshConfigRatiosPage::CQZVMeshConfigRatiosPage(MeshRepairSettings& settings)
    : MeshLimitPage(meshconfig::kRatiosPage, settings,
                    {{2315, 2320, 3.0, 1000000.0, 63086, &S::m_aspectRatioFlag, &S::m_aspectRatio, &S::SetAspectRatio},
                     {2316, 2321, 1.0, 1000000.0, 63087, &S::m_areaRatioFlag, &S::m_areaRatio, &S::SetAreaRatio},
                     {2318, 2323, 0.0, 1.0, 63088, &S::m_curvatureFlag, &S::m_curvature, &S::SetCurvature},
                     {2319, 2324, 0.0, 1.0, 63089, &S::m_jacobianRatioFlag, &S::m_jacobianRatio,
                      &S::SetJacobianRatio}})
{
}
