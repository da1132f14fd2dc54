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

int ClampMeshCheckKind(int kind) { return kind < 0 || kind > 19 ? 19 : kind; }

void MeshCheckCounts::SetFromCheck(const int counts[kKinds], const MeshRepairSettings& settings)
{
    for (int k = 0; k < kKinds; ++k)
        m_counts[k] = settings.IsCheckEnabled(ClampMeshCheckKind(k)) && counts[k] > 0 ? counts[k] : 0;
}

void MeshCheckCounts::Reset()
{
    for (int& count : m_counts) count = 0;
}

int MeshCheckCounts::GetDefectKindCount() const
{
    int n = 0;
    for (int count : m_counts)
        if (count > 0) ++n;
    return n;
}

std::string MeshCheckCounts::FormatEntry(int n) const
{
    int kind = 19;
    int seen = 0;
    for (int k = 0; k < kKinds && n > 0; ++k)
        if (m_counts[k] > 0 && ++seen == n) {
            kind = k;
            break;
        }
    return std::to_string(kind == 19 ? 0 : m_counts[kind]) + " - " + MeshCheckKindName(kind);
}

int MeshCheckCounts::GetCount(int kind) const { return kind >= 0 && kind < kKinds ? m_counts[kind] : 0; }
