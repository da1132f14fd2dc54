// Values the solver does not write: safety margins against the forming-limit
// curve, forming displacements, the part at its initial position and the
// in-plane direction of an element's principal strain; the strain-direction
// and draw-in line displays built from them.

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

// Positions in a node's value array; the same numbers select the quantity for the element
// averages.
constexpr int kMinorStrain = 1;
constexpr int kMajorStrain = 2;
constexpr int kStrainAngle = 5;
constexpr int kSafetyMargin = 12;
// First of three in a row: X at 19, Y at 20 and Z at 21, reached by adding the axis index.
constexpr int kDisplacementX = 19;
constexpr int kDisplacementPlane = 22;
constexpr int kDisplacementSpace = 23;

// Returns a reference, so the same call reads and writes; the index is not checked.
float& Value(NodeResult& n, int q) { return n.values.values[static_cast<std::size_t>(q)]; }

// Nodes that both the part and the result records hold.
int CommonNodeCount(const QZVFEModel& part, const ResultData& results)
{
    // Part and results may differ in length; the smaller count keeps a shared index valid in both.
    return std::min(part.GetNodeCount(), static_cast<int>(results.nodes.size()));
}

SegmentPoint PointOf(const QZVPoint3D& p) { return {p.GetX(), p.GetY(), p.GetZ()}; }

// Mean of the element's node positions (missing nodes left out).
QZVPoint3D NodeMean(const QZVElement& element)
{
    QZVPoint3D sum(0.0, 0.0, 0.0);
    int present = 0;
    for (int k = 0; k < element.GetNodeCount(); ++k)
        if (const QZVNode* node = element.GetNode(k)) {
            sum += *node;
            ++present;
        }
    // With no node present the origin is returned, which avoids a division by zero.
    return present > 0 ? sum * (1.0 / present) : sum;
}

}  // namespace

// The margin is 1 minus major strain over the limit that the curve gives for the node's minor
// strain: 0.2 against a limit of 0.4 gives 0.5, a point on the curve gives 0 and one above it a
// negative value. The material is that of the node's first element. The return value is the part's
// node count, even when there are no results to fill.
int PartModel::ComputeSafetyMargins()
{
    if (!m_fePart) return 0;
    if (m_results) {
        const int count = CommonNodeCount(*m_fePart, *m_results);
        for (int i = 0; i < count; ++i) {
            const QZVElement* element = m_fePart->GetNode(i)->GetFirstElement();
            // A node without an element keeps the value it had.
            if (!element) continue;
            NodeResult& n = *m_results->nodes[static_cast<std::size_t>(i)];
            double margin = 1.0;
            if (const QZVMaterial* material = element->GetMaterial()) {
                const double limit = FldLimitCurve(*material, Value(n, kMinorStrain));
                // With a limit near zero the quotient is meaningless, so the margin stays 1, as it
                // does without a material.
                if (std::fabs(limit) > 0.00001) margin = 1.0 - Value(n, kMajorStrain) / limit;
            }
            Value(n, kSafetyMargin) = static_cast<float>(margin);
        }
    }
    return m_fePart->GetNodeCount();
}

// Displacement is the part's node position minus the initial one in the result record. For a
// difference of (3, 4, 12) the in-plane value is 5 and the spatial one 13.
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

// Moves the nodes of a copy, so the blank itself is unchanged. Blank node i takes the position of
// result record i; nodes beyond the records stay where the blank has them. The result is null
// without a blank or without results.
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

// The first three nodes fix the plane, also for an element with four. A result other than 0 means
// there is no usable direction.
int ComputeElementDirection(const QZVElement* element, double angle, QZVPoint3D& direction)
{
    if (!element || element->GetNodeCount() < 3) return 1;
    const QZVNode* p[3] = {element->GetNode(0), element->GetNode(1), element->GetNode(2)};
    if (!p[0] || !p[1] || !p[2]) return 1;
    return DirectionInTrianglePlane(*p[0], *p[1], *p[2], angle, direction);
}

// Draws one segment per element, centred on the mean of its nodes and scaled by its major strain
// relative to the largest: 0.1 with a largest of 0.2 gives a scale of 0.5.
int PartModel::BuildStrainDirectionDisplay()
{
    if (!m_results || !m_fePart) return 0;
    m_strainDirectionDisplay = std::make_unique<StrainDirectionDisplay>();
    StrainDirectionDisplay& display = *m_strainDirectionDisplay;
    const int count = m_fePart->GetElementCount();
    // Starts from element 0, so the loop begins at 1; a part without elements gives 0.
    double largest = count > 0 ? std::fabs(m_results->GetElementAverage(0, kMajorStrain)) : 0.0;
    for (int e = 1; e < count; ++e)
        largest = std::max(largest, static_cast<double>(std::fabs(m_results->GetElementAverage(e, kMajorStrain))));
    display.starts.reserve(static_cast<std::size_t>(count));
    display.ends.reserve(static_cast<std::size_t>(count));
    for (int e = 0; e < count; ++e) {
        const QZVElement& element = *m_fePart->GetElement(e);
        QZVPoint3D direction(0.0, 0.0, 0.0);
        // The segment shrinks to a point instead of being left out, so that entry e still belongs
        // to element e.
        if (ComputeElementDirection(&element, m_results->GetElementAverage(e, kStrainAngle), direction) != 0)
            direction = QZVPoint3D(0.0, 0.0, 0.0);
        const QZVPoint3D centre = NodeMean(element);
        const double scale =
            largest > 0.00001 ? std::fabs(m_results->GetElementAverage(e, kMajorStrain)) / largest : 1.0;
        display.starts.push_back(PointOf(centre + direction * scale));
        display.ends.push_back(PointOf(centre - direction * scale));
    }
    return count;
}

// Joins each boundary node of the part with the node of the same index in the blank. If a binder
// exists but the initial positions cannot be built, the method returns and the previous display
// stays.
void PartModel::BuildDrawInDisplay()
{
    // With a curved binder the blank edge started on the binder, at the initial positions.
    std::unique_ptr<QZVFEModel> initial;
    if (m_feBinder) initial = BuildInitialPositionPart();
    const QZVFEModel* source = m_feBinder ? initial.get() : m_feBlank;
    if (!source || !m_fePart) return;
    m_drawInDisplay = std::make_unique<LineSetDisplay>();
    LineSetDisplay& display = *m_drawInDisplay;
    display.colour = {1.0f, 0.0f, 0.0f};
    const double level = GetBlankDisplayLevel();
    const int count = std::min(m_fePart->GetNodeCount(), source->GetNodeCount());
    for (int i = 0; i < count; ++i) {
        const QZVNode* node = m_fePart->GetNode(i);
        if (!m_fePart->IsBoundaryNode(node)) continue;
        SegmentPoint start = PointOf(*source->GetNode(i));
        // A flat blank is drawn at its display height; with a binder the initial heights are kept.
        if (!initial) start[2] = level;
        display.starts.push_back(start);
        display.ends.push_back(PointOf(*node));
    }
}
