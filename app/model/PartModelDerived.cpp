// Values the solver does not write: safety margins against the forming-limit
// curve, forming displacements, the part at its initial position and the
// in-plane direction of an element's principal strain.

#include "PartModel.h"

#include "FormingLimit.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVNode.h"
#include "ResultData.h"
#include "RigidTransforms.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMinorStrain = 1;
constexpr int kMajorStrain = 2;
constexpr int kSafetyMargin = 12;
constexpr int kDisplacementX = 19;
constexpr int kDisplacementPlane = 22;
constexpr int kDisplacementSpace = 23;

float& Value(NodeResult& n, int q) { return n.values.values[static_cast<std::size_t>(q)]; }

// Nodes that both the part and the result records hold.
int CommonNodeCount(const QZVFEModel& part, const ResultData& results)
{
    return std::min(part.GetNodeCount(), static_cast<int>(results.nodes.size()));
}

}  // namespace

int PartModel::ComputeSafetyMargins()
{
    if (!m_fePart) return 0;
    if (m_results) {
        const int count = CommonNodeCount(*m_fePart, *m_results);
        for (int i = 0; i < count; ++i) {
            const QZVElement* element = m_fePart->GetNode(i)->GetFirstElement();
            if (!element) continue;
            NodeResult& n = *m_results->nodes[static_cast<std::size_t>(i)];
            double margin = 1.0;
            if (const QZVMaterial* material = element->GetMaterial()) {
                const double limit = FldLimitCurve(*material, Value(n, kMinorStrain));
                if (std::fabs(limit) > 0.00001) margin = 1.0 - Value(n, kMajorStrain) / limit;
            }
            Value(n, kSafetyMargin) = static_cast<float>(margin);
        }
    }
    return m_fePart->GetNodeCount();
}

int PartModel::ComputeFormingDisplacements()
{
    if (!m_fePart) return 0;
    if (m_results) {
        const int count = CommonNodeCount(*m_fePart, *m_results);
        for (int i = 0; i < count; ++i) {
            const QZVNode& node = *m_fePart->GetNode(i);
            NodeResult& n = *m_results->nodes[static_cast<std::size_t>(i)];
            const double d[3] = {node.GetX() - static_cast<double>(n.initial[0]),
                                 node.GetY() - static_cast<double>(n.initial[1]),
                                 node.GetZ() - static_cast<double>(n.initial[2])};
            for (int k = 0; k < 3; ++k) Value(n, kDisplacementX + k) = static_cast<float>(d[k]);
            const double plane = d[0] * d[0] + d[1] * d[1];
            Value(n, kDisplacementPlane) = static_cast<float>(std::sqrt(plane));
            Value(n, kDisplacementSpace) = static_cast<float>(std::sqrt(plane + d[2] * d[2]));
        }
    }
    return m_fePart->GetNodeCount();
}

std::unique_ptr<QZVFEModel> PartModel::BuildInitialPositionPart() const
{
    if (!m_feBlank || !m_results) return nullptr;
    std::unique_ptr<QZVFEModel> copy(QZVFEModel::CreateCopy(*m_feBlank));
    const int count = CommonNodeCount(*copy, *m_results);
    for (int i = 0; i < count; ++i) {
        const float* p = m_results->nodes[static_cast<std::size_t>(i)]->initial;
        copy->GetNode(i)->Set(p[0], p[1], p[2]);
    }
    return copy;
}

int ComputeElementDirection(const QZVElement* element, double angle, QZVPoint3D& direction)
{
    if (!element || element->GetNodeCount() < 3) return 1;
    const QZVNode* p[3] = {element->GetNode(0), element->GetNode(1), element->GetNode(2)};
    if (!p[0] || !p[1] || !p[2]) return 1;
    return DirectionInTrianglePlane(*p[0], *p[1], *p[2], angle, direction);
}
