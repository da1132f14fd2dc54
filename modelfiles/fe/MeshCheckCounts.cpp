/*
 * Stores the defect counts of a mesh check and turns them into a numbered list for display.
 * SetFromCheck filters raw counts through the settings, and the list methods then see just the
 * kinds whose stored count is above 0. SetElementsOnEachOther depends on the stored bifurcation
 * count, so it has to run after SetFromCheck, which also resets its result.
 */
#include "MeshCheckCounts.h"

#include "MeshRepairSettings.h"

#include <algorithm>

const char* MeshCheckKindName(int kind)
{
    static const char* const names[MeshCheckCounts::kKinds] = {
        "Duplicate Node",    "Free Node",       "Coincident Node", "Area Ratio*",     "Curvature*",
        "Bifurcation",       "Connectivity",    "Folded Angle",    "Orientaion",      "Duplicate Element",
        "Warpage Angle*",    "Aspect Ratio*",   "Tri Min Angle*",  "Tri Max Angle*",  "Quad Min Angle*",
        "Quad Max Angle*",   "Jacobian Ratio",  "Ill-Shape",       "Multiple Mesh",   "Hanging Node"};
    return kind >= 0 && kind < MeshCheckCounts::kKinds ? names[kind] : "Undefined";
}

int ClampMeshCheckKind(int kind) { return kind < 0 || kind > kMeshCheckKindUndefined ? kMeshCheckKindUndefined : kind; }

void MeshCheckCounts::SetFromCheck(const int counts[kKinds], const MeshRepairSettings& settings)
{
    for (int k = 0; k < kKinds; ++k)
        m_counts[k] = settings.IsCheckEnabled(ClampMeshCheckKind(k)) && counts[k] > 0 ? counts[k] : 0;
    m_elementsOnEachOther = 0;
}

void MeshCheckCounts::Reset()
{
    for (int& count : m_counts) count = 0;
    m_elementsOnEachOther = 0;
}

void MeshCheckCounts::SetElementsOnEachOther(int count, const MeshRepairSettings& settings)
{
    // The cap uses the stored count: with 4 bifurcations, a count of 7 is kept as 4.
    m_elementsOnEachOther = settings.IsCheckEnabled(5) && count > 0 ? std::min(count, m_counts[5]) : 0;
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
    int kind = kMeshCheckKindUndefined;
    int seen = 0;
    // Counts the non-zero kinds until the n-th: with 3 at kind 1 and 2 at kind 3, n = 2 gives "2 -
    // Area Ratio*".
    for (int k = 0; k < kKinds && n > 0; ++k)
        if (m_counts[k] > 0 && ++seen == n) {
            kind = k;
            break;
        }
    return std::to_string(kind == kMeshCheckKindUndefined ? 0 : m_counts[kind]) + " - " + MeshCheckKindName(kind);
}

int MeshCheckCounts::GetCount(int kind) const { return kind >= 0 && kind < kKinds ? m_counts[kind] : 0; }
