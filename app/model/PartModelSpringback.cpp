// The springback working part: displacements on load, the deviation values
// 24..27, moves of the working copy, three-point alignment, reset, export
// and the picked alignment points.

#include "PartModel.h"

#include "DisplayMesh.h"
#include "KernelAdapters.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVNastranWriter.h"
#include "QZVNode.h"
#include "ResultData.h"
#include "RigidTransforms.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSpringbackX = 24;
constexpr int kSpringbackLength = 27;
// Compared with a distance for picked points, but with a squared length for moves: a shift of
// 0.003 gives 0.000009 and is skipped, one of 0.004 gives 0.000016 and is carried out.
constexpr double kPointTolerance = 0.00001;
constexpr std::size_t kAlignmentPoints = 3;

// Writes the three components and their length: a deviation of (3, 4, 0) stores 3, 4, 0 and 5. The
// length is computed in double and narrowed only when stored.
void StoreDeviation(NodeResult& n, double x, double y, double z)
{
    auto& v = n.values.values;
    v[kSpringbackX] = static_cast<float>(x);
    v[kSpringbackX + 1] = static_cast<float>(y);
    v[kSpringbackX + 2] = static_cast<float>(z);
    v[kSpringbackLength] = static_cast<float>(std::sqrt(x * x + y * y + z * z));
}

bool Near(const QZVPoint3D& p, double x, double y, double z)
{
    return std::hypot(p.GetX() - x, p.GetY() - y, p.GetZ() - z) < kPointTolerance;
}

}  // namespace

// Adds displacement i to node i of the working part and stores it as the node's deviation. The
// shift goes on top of the current coordinates, so calling it twice moves the nodes twice. Nodes
// past the shorter list stay put.
void PartModel::ApplySpringbackDisplacements(const std::vector<QZVPoint3D>& displacements)
{
    if (!m_feSpringback) return;
    const std::size_t count = std::min(displacements.size(), static_cast<std::size_t>(m_feSpringback->GetNodeCount()));
    for (std::size_t i = 0; i < count; ++i) {
        const QZVPoint3D& d = displacements[i];
        QZVNode* node = m_feSpringback->GetNode(static_cast<int>(i));
        node->Set(node->GetX() + d.GetX(), node->GetY() + d.GetY(), node->GetZ() + d.GetZ());
        if (m_results && i < m_results->nodes.size()) StoreDeviation(*m_results->nodes[i], d.GetX(), d.GetY(), d.GetZ());
    }
    // The ranges depend on the stored values, so they follow once all nodes are done.
    if (m_results) m_results->ComputeSpringbackRanges();
}

// Measures the deviation afresh as working part minus formed part, node by node. The moves, the
// alignment and the reset end with it, as each changes that difference. Nodes are matched by
// index, up to the shortest of the three lists.
void PartModel::UpdateSpringbackValues()
{
    if (!m_feSpringback || !m_fePart || !m_results) return;
    const std::size_t count = std::min({m_results->nodes.size(), static_cast<std::size_t>(m_fePart->GetNodeCount()),
                                        static_cast<std::size_t>(m_feSpringback->GetNodeCount())});
    for (std::size_t i = 0; i < count; ++i) {
        const QZVNode& q = *m_feSpringback->GetNode(static_cast<int>(i));
        const QZVNode& p = *m_fePart->GetNode(static_cast<int>(i));
        StoreDeviation(*m_results->nodes[i], q.GetX() - p.GetX(), q.GetY() - p.GetY(), q.GetZ() - p.GetZ());
    }
    m_results->ComputeSpringbackRanges();
}

// Exaggerates the springback in the display mesh only; the working part and the stored values stay
// as they are. Scale 0 shows the formed part, 1 the working part. With 10 on the part, 12 on the
// copy and scale 5 the mesh gets 10 + 5 * 2 = 20.
void PartModel::ScaleSpringbackMesh(float scale)
{
    if (!m_feSpringback || !m_fePart || !m_springbackMesh) return;
    const int count = std::min({m_springbackMesh->GetNodeCount(), m_fePart->GetNodeCount(), m_feSpringback->GetNodeCount()});
    for (int i = 0; i < count; ++i) {
        const QZVNode& p = *m_fePart->GetNode(i);
        const QZVNode& q = *m_feSpringback->GetNode(i);
        // Mesh nodes count from 1, model nodes from 0.
        double* m = m_springbackMesh->NodeCoords(i + 1);
        m[0] = p.GetX() + scale * (q.GetX() - p.GetX());
        m[1] = p.GetY() + scale * (q.GetY() - p.GetY());
        m[2] = p.GetZ() + scale * (q.GetZ() - p.GetZ());
    }
}

// Turns the working part about m_rotationCentre and copies its nodes to the display mesh. A
// negligible rotation is skipped, yet the values are still refreshed and 0 is returned.
int PartModel::RotateSpringbackPart(double ax, double ay, double az)
{
    if (!m_feSpringback || !m_springbackMesh) return 1;
    if (ax * ax + ay * ay + az * az > kPointTolerance) {
        RotateModelAboutPoint(m_feSpringback, m_rotationCentre, ax, ay, az);
        if (!CopyModelNodesToMesh(*m_feSpringback, *m_springbackMesh)) return 1;
    }
    UpdateSpringbackValues();
    return 0;
}

// A display mesh is required only when the part really moves; a negligible shift succeeds without
// one.
int PartModel::TranslateSpringbackPart(double dx, double dy, double dz)
{
    if (!m_feSpringback) return 1;
    if (dx * dx + dy * dy + dz * dz > kPointTolerance) {
        TranslateModel(m_feSpringback, dx, dy, dz);
        if (!m_springbackMesh || !CopyModelNodesToMesh(*m_feSpringback, *m_springbackMesh)) return 1;
    }
    UpdateSpringbackValues();
    return 0;
}

// Moves the working part so that three of its nodes meet the three picked points. Each pick leads
// to the nearest node of the formed part, and that node's ID to its counterpart on the working
// part. Returns 1 before anything moves if a pick or counterpart is missing.
int PartModel::AlignSpringbackByPoints()
{
    if (!m_feSpringback || !m_fePart || m_alignmentPoints.size() < kAlignmentPoints) return 1;
    const QZVNode* s[3] = {};
    double apart = 0.0;
    for (std::size_t k = 0; k < kAlignmentPoints; ++k) {
        const QZVPoint3D& pick = *m_alignmentPoints[k];
        const QZVNode* nearest = m_fePart->FindNearestNode(pick);
        s[k] = nearest ? m_feSpringback->FindNodeByID(nearest->GetID()) : nullptr;
        if (!s[k]) return 1;
        // Sums the three distances to the picks, so a part already in place isn't moved again.
        apart += std::hypot(s[k]->GetX() - pick.GetX(), s[k]->GetY() - pick.GetY(), s[k]->GetZ() - pick.GetZ());
    }
    if (apart > kPointTolerance) {
        // The moved nodes are the anchors themselves: align from copies.
        const QZVPoint3D from[3] = {*s[0], *s[1], *s[2]};
        AlignByThreePoints(m_feSpringback, &from[0], &from[1], &from[2], m_alignmentPoints[0], m_alignmentPoints[1],
                           m_alignmentPoints[2]);
        if (!m_springbackMesh || !CopyModelNodesToMesh(*m_feSpringback, *m_springbackMesh)) return 1;
    }
    UpdateSpringbackValues();
    return 0;
}

// Throws away all moves by taking a new copy of the loaded springback result. False also comes
// back when only the mesh update failed or there is no mesh; the working part is reset by then.
bool PartModel::ResetSpringbackPart()
{
    if (!m_feSpringbackResult) return false;
    // Copied before the old part is deleted, so an exception while copying leaves the old one in
    // use.
    QZVFEModel* copy = QZVFEModel::CreateCopy(*m_feSpringbackResult);
    delete m_feSpringback;
    m_feSpringback = copy;
    UpdateSpringbackValues();
    return m_springbackMesh && CopyModelNodesToMesh(*m_feSpringback, *m_springbackMesh);
}

int PartModel::ExportSpringbackNastran(const std::filesystem::path& path, int unitCode)
{
    if (!m_feSpringback) return 1;
    try {
        QZVNastranWriter(m_feSpringback, unitCode).Write(path);
    } catch (const QZVException& e) {
        // The text is kept for the caller. A missing part returns 1 as well but leaves m_lastError
        // unchanged.
        m_lastError = e.what();
        return 1;
    }
    return 0;
}

// On 0 the model owns the point and deletes it later; on 1 the caller still owns it. Null, a
// fourth point and a point within the tolerance of an existing one are refused.
int PartModel::AddAlignmentPoint(QZVPoint3D* point)
{
    if (!point || m_alignmentPoints.size() >= kAlignmentPoints ||
        HasAlignmentPointAt(point->GetX(), point->GetY(), point->GetZ()))
        return 1;
    m_alignmentPoints.push_back(point);
    return 0;
}

bool PartModel::HasAlignmentPointAt(double x, double y, double z) const
{
    return std::any_of(m_alignmentPoints.begin(), m_alignmentPoints.end(),
                       [&](const QZVPoint3D* p) { return p && Near(*p, x, y, z); });
}

// Removes and deletes every point within the tolerance. Finding none still returns 0.
int PartModel::RemoveAlignmentPointAt(double x, double y, double z)
{
    for (auto it = m_alignmentPoints.begin(); it != m_alignmentPoints.end();) {
        if (!*it) return 1;
        if (Near(**it, x, y, z)) {
            delete *it;
            // erase returns the element after the removed one, so the loop must not step again.
            it = m_alignmentPoints.erase(it);
        } else {
            ++it;
        }
    }
    return 0;
}

void PartModel::ClearAlignmentPoints()
{
    for (QZVPoint3D* p : m_alignmentPoints) delete p;
    m_alignmentPoints.clear();
}
