#include "MeshCheckCounts.h"

#include "MeshRepairSettings.h"

const char* MeshCheckKindName(int kind)
{
    static const char* const names[MeshCheckCounts::kKinds] = {
        "Duplicate Node",    "Free Node",       "Coincident Node", "Area Ratio*",     "Curvature*",
        "Bifurcation",       "Connectivity",    "Folded Angle",    "Orientaion",      "Duplicate Element",
        "Warpage Angle*",    "Aspect Ratio*",   "Tri Min Angle*",  "Tri Max Angle*",  "Quad Min Angle*",
        "Quad Max Angle*",   "Jacobian Ratio",  "Ill-Shape",       "Multiple Mesh"};
    return kind >= 0 && kind < MeshCheckCounts::kKinds ? names[kind] : "Undefined";
}

void MeshCheckCounts::SetFromCheck(const int counts[kKinds], const MeshRepairSettings& settings)
{
    for (int k = 0; k < kKinds; ++k)
        m_counts[k] = settings.IsCheckEnabled(k) && counts[k] > 0 ? counts[k] : 0;
}

int MeshCheckCounts::GetCount(int kind) const { return kind >= 0 && kind < kKinds ? m_counts[kind] : 0; }
