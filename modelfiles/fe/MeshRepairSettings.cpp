/*
 * Holds the switches and limits of the mesh checks. The setters guard the limits through one
 * shared range test, while IsCheckEnabled maps a kind number to its switch, which MeshCheckCounts
 * uses to drop the counts of disabled checks. Flags and limits are independent: changing a limit
 * does not switch its check on or off.
 */
#include "MeshRepairSettings.h"

#include <cstddef>

namespace {

// Shared by the ten setters: returns 1 for a refused value and 0 for a stored one, so a non-zero
// result means the field is unchanged.
int SetBetween(double& field, double v, double low, double high)
{
    // Written as a negated "inside" test so that a NaN, for which both comparisons are false, is
    // refused too.
    if (!(v > low && v < high)) return 1;
    field = v;
    return 0;
}

}  // namespace

void MeshRepairSettings::SetDefaults()
{
    // Flags are gathered by address so one loop can set them; a new flag has to be added here, in
    // IsCheckEnabled and in both arrays of operator==.
    unsigned char* flags[] = {&m_checkConnectivitySplit, &m_checkBifurcationEdge, &m_checkMultipleMeshes,
                              &m_checkIllShapedElement,  &m_checkDuplicateElement, &m_checkDuplicateNode,
                              &m_checkFreeNode,          &m_checkCoincidentNode,   &m_checkOrientation,
                              &m_aspectRatioFlag,        &m_areaRatioFlag,         &m_curvatureFlag,
                              &m_jacobianRatioFlag,      &m_foldedAngleFlag,       &m_warpageAngleFlag,
                              &m_triMinAngleFlag,        &m_triMaxAngleFlag,       &m_quadMinAngleFlag,
                              &m_quadMaxAngleFlag};
    for (unsigned char* f : flags) *f = 1;
    // These are written directly, without the setters, and each lies strictly inside its setter's
    // bounds. They repeat the member initializers in the header, so a changed default belongs in
    // both places.
    m_aspectRatio = 5.0;
    m_areaRatio = 5.0;
    m_curvature = 0.5;
    m_jacobianRatio = 0.25;
    m_foldedAngle = 165.0;
    m_warpageAngle = 25.0;
    m_triMinAngle = 15.0;
    m_triMaxAngle = 150.0;
    m_quadMinAngle = 15.0;
    m_quadMaxAngle = 150.0;
}

// Both bounds are exclusive: 3.0 itself returns 1 and leaves the old ratio, while 3.1 is stored.
int MeshRepairSettings::SetAspectRatio(double v) { return SetBetween(m_aspectRatio, v, 3.0, 1e6); }
int MeshRepairSettings::SetAreaRatio(double v) { return SetBetween(m_areaRatio, v, 1.0, 1e6); }
int MeshRepairSettings::SetCurvature(double v) { return SetBetween(m_curvature, v, 0.0, 1.0); }
int MeshRepairSettings::SetJacobianRatio(double v) { return SetBetween(m_jacobianRatio, v, 0.0, 1.0); }
int MeshRepairSettings::SetFoldedAngle(double v) { return SetBetween(m_foldedAngle, v, 90.0, 180.0); }
int MeshRepairSettings::SetWarpageAngle(double v) { return SetBetween(m_warpageAngle, v, 0.0, 180.0); }
int MeshRepairSettings::SetTriMinAngle(double v) { return SetBetween(m_triMinAngle, v, 0.0, 180.0); }
int MeshRepairSettings::SetTriMaxAngle(double v) { return SetBetween(m_triMaxAngle, v, 0.0, 180.0); }
int MeshRepairSettings::SetQuadMinAngle(double v) { return SetBetween(m_quadMinAngle, v, 0.0, 180.0); }
int MeshRepairSettings::SetQuadMaxAngle(double v) { return SetBetween(m_quadMaxAngle, v, 0.0, 180.0); }

// The kind numbers are the indexes of the name table in MeshCheckKindName and of the counts in
// MeshCheckCounts, so the order of the cases must match both.
bool MeshRepairSettings::IsCheckEnabled(int kind) const
{
    switch (kind) {
    case 0: return m_checkDuplicateNode;
    case 1: return m_checkFreeNode;
    case 2: return m_checkCoincidentNode;
    case 3: return m_areaRatioFlag;
    case 4: return m_curvatureFlag;
    case 5: return m_checkBifurcationEdge;
    case 6: return m_checkConnectivitySplit;
    case 7: return m_foldedAngleFlag;
    case 8: return m_checkOrientation;
    case 9: return m_checkDuplicateElement;
    case 10: return m_warpageAngleFlag;
    case 11: return m_aspectRatioFlag;
    case 12: return m_triMinAngleFlag;
    case 13: return m_triMaxAngleFlag;
    case 14: return m_quadMinAngleFlag;
    case 15: return m_quadMaxAngleFlag;
    case 16: return m_jacobianRatioFlag;
    case 17: return m_checkIllShapedElement;
    case 18: return m_checkMultipleMeshes;
    case 19: return m_checkConnectivitySplit;  // a hanging node: the mesh is not joined there
    // Kind 20, which ClampMeshCheckKind gives for a number out of range, ends here and counts as
    // switched off.
    default: return false;
    }
}

bool MeshRepairSettings::operator==(const MeshRepairSettings& o) const
{
    // The two arrays must list the same flags in the same order, because they are compared
    // position by position.
    const unsigned char a[] = {m_checkConnectivitySplit, m_checkBifurcationEdge, m_checkMultipleMeshes,
                               m_checkIllShapedElement, m_checkDuplicateElement, m_checkDuplicateNode,
                               m_checkFreeNode, m_checkCoincidentNode, m_checkOrientation, m_aspectRatioFlag,
                               m_areaRatioFlag, m_curvatureFlag, m_jacobianRatioFlag, m_foldedAngleFlag,
                               m_warpageAngleFlag, m_triMinAngleFlag, m_triMaxAngleFlag, m_quadMinAngleFlag,
                               m_quadMaxAngleFlag};
    const unsigned char b[] = {o.m_checkConnectivitySplit, o.m_checkBifurcationEdge, o.m_checkMultipleMeshes,
                               o.m_checkIllShapedElement, o.m_checkDuplicateElement, o.m_checkDuplicateNode,
                               o.m_checkFreeNode, o.m_checkCoincidentNode, o.m_checkOrientation, o.m_aspectRatioFlag,
                               o.m_areaRatioFlag, o.m_curvatureFlag, o.m_jacobianRatioFlag, o.m_foldedAngleFlag,
                               o.m_warpageAngleFlag, o.m_triMinAngleFlag, o.m_triMaxAngleFlag, o.m_quadMinAngleFlag,
                               o.m_quadMaxAngleFlag};
    // The elements are single bytes, so sizeof a is also the number of flags. Flags are compared
    // by value, so 1 and 2 differ although both enable a check.
    for (std::size_t i = 0; i < sizeof a; ++i)
        if (a[i] != b[i]) return false;
    // Limits are compared exactly, without a tolerance, so a limit that was rounded on its way
    // through a text makes the settings unequal.
    return m_aspectRatio == o.m_aspectRatio && m_areaRatio == o.m_areaRatio && m_curvature == o.m_curvature &&
           m_jacobianRatio == o.m_jacobianRatio && m_foldedAngle == o.m_foldedAngle &&
           m_warpageAngle == o.m_warpageAngle && m_triMinAngle == o.m_triMinAngle &&
           m_triMaxAngle == o.m_triMaxAngle && m_quadMinAngle == o.m_quadMinAngle &&
           m_quadMaxAngle == o.m_quadMaxAngle;
}
