/*
 * Builds node, element and edge records from a display mesh, turns loaded integration-point values
 * into node values, and answers range, probe, picking and cut queries. Build comes first, since it
 * creates the records that the result values are copied into; FinishLoading then averages those
 * values to the nodes and renews the z range. ProjectToScreen must have run for the current view
 * before a blank node is sought by window position. Stored node, element and edge numbers are
 * 1-based while the arrays start at 0, hence the many subtractions of 1.
 */
#include "ResultData.h"

#include "DisplayMesh.h"
#include "FormingLimit.h"
#include "GeometryUtilities.h"
#include "MeshMeasures.h"
#include "MessageSink.h"
#include "QZVElement.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "StandardCutHolder.h"
#include "Units.h"
#include "ViewState.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// The largest finite float; minima start at it and maxima at its negative, so the first value met
// replaces either.
constexpr float kBig = 3.4028235e38f;

std::size_t Sz(int i) { return static_cast<std::size_t>(i); }

// Zero entries out, then every repeat of an earlier entry; order kept.
void Compact(std::vector<int>& list)
{
    std::vector<int> out;
    out.reserve(list.size());
    for (int v : list)
        if (v != 0 && std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
    list.swap(out);
}

}  // namespace

NodeResult::~NodeResult() = default;
ElementResult::~ElementResult() = default;
ResultEdge::~ResultEdge() = default;

float Distance3f(const float a[3], const float b[3])
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The data ranges start inverted, so that the first value sets both ends. The display ranges are
// copies, which relies on dataMax and dataMin being declared before them in the class; quantities
// 1, 2 and 10 then get fixed limits, which ComputeRanges later replaces.
ResultData::ResultData() : dataMax(-kBig, -20), dataMin(kBig, 20), displayMax(dataMax), displayMin(dataMin)
{
    for (int& f : flags) f = 1;
    displayMin.values[1] = -20.0f;
    displayMax.values[1] = 10.0f;
    displayMin.values[2] = 0.0f;
    displayMax.values[2] = 40.0f;
    displayMin.values[10] = -25.0f;
    displayMax.values[10] = 10.0f;
}

ResultData::~ResultData() = default;

// The order matters: first the records, then the node-to-element lists, which also mend the node
// numbers, then the edges, which index the nodes by those numbers unchecked. Running out of memory
// is reported and not passed on.
void ResultData::Build(const DisplayMesh& mesh)
{
    elementCount = mesh.GetElementCount();
    nodeCount = mesh.GetNodeCount();
    try {
        nodes.clear();
        nodes.reserve(Sz(nodeCount));
        for (int i = 1; i <= nodeCount; ++i) {
            auto node = std::make_unique<NodeResult>();
            node->id = mesh.GetNodeId(i);
            const double* p = mesh.NodeCoords(i);
            const double* n = mesh.GetNodeNormal(i);
            for (int d = 0; d < 3; ++d) {
                node->part[d] = static_cast<float>(p[d]);
                node->normal[d] = static_cast<float>(n[d]);
            }
            nodes.push_back(std::move(node));
        }
        elements.clear();
        elements.reserve(Sz(elementCount));
        for (int e = 1; e <= elementCount; ++e) {
            auto element = std::make_unique<ElementResult>();
            element->id = mesh.GetElementId(e);
            for (int k = 0; k < 4; ++k) element->attributes[k] = mesh.GetAttributes(e)[k];
            element->nodeCount = element->attributes[3] == 2 ? 3 : 4;
            element->nodes.assign(mesh.ElementNodes(e), mesh.ElementNodes(e) + 4);
            const double* n = mesh.GetElementNormal(e);
            for (int d = 0; d < 3; ++d) element->normal[d] = element->normal2[d] = static_cast<float>(n[d]);
            for (int k = 0; k < 4; ++k) {
                const int v = element->nodes[Sz(k)];
                // Node numbers are still as the mesh gave them, so a corner outside the mesh keeps
                // a zero normal although the next loop sets its number to 1.
                if (v < 1 || v > nodeCount) continue;
                for (int d = 0; d < 3; ++d) element->nodeNormals[k][d] = static_cast<float>(mesh.GetNodeNormal(v)[d]);
            }
            elements.push_back(std::move(element));
        }
        // Node-to-element lists; a node number outside the mesh becomes 1.
        for (int e = 1; e <= elementCount; ++e) {
            ElementResult& element = *elements[Sz(e - 1)];
            for (int k = 0; k < element.nodeCount; ++k) {
                int& v = element.nodes[Sz(k)];
                if (v < 1 || v > nodeCount) v = 1;
                if (nodeCount > 0) nodes[Sz(v - 1)]->elements.push_back(e);
            }
        }
        // Edges, numbered from 1 in the order they are met.
        edges.clear();
        for (int e = 1; e <= elementCount && nodeCount > 0; ++e) {
            ElementResult& element = *elements[Sz(e - 1)];
            element.cornerCount = element.attributes[3] == 1 ? 4 : 3;
            element.edges.assign(Sz(element.cornerCount), 0);
            for (int j = 0; j < element.cornerCount; ++j) {
                int a = element.nodes[Sz(j)];
                int b = element.nodes[Sz((j + 1) % element.cornerCount)];
                // With the smaller node first, neighbours that run along an edge in opposite
                // directions find the same record. Elements (1, 2, 3, 4) and (2, 5, 6, 3) meet at
                // 2-3: the first numbers it 2, and the second arrives with 3-2, swaps it and finds
                // edge 2 again.
                if (a > b) std::swap(a, b);
                int number = 0;
                // Searching the list of node a alone is enough, since an edge is entered at both
                // its ends.
                for (int k : nodes[Sz(a - 1)]->edges) {
                    const ResultEdge& edge = *edges[Sz(k - 1)];
                    if (edge.first == a && edge.second == b) {
                        number = k;
                        break;
                    }
                }
                if (number == 0) {
                    edges.push_back(std::make_unique<ResultEdge>(a, b));
                    number = static_cast<int>(edges.size());
                    nodes[Sz(a - 1)]->edges.push_back(number);
                    // A repeated node, for example two bad numbers both set to 1, gives an edge
                    // with equal ends, which is listed just once at that node.
                    if (b != a) nodes[Sz(b - 1)]->edges.push_back(number);
                }
                element.edges[Sz(j)] = number;
                ResultEdge& edge = *edges[Sz(number - 1)];
                edge.elements.push_back(e);
                edge.elementCount = static_cast<int>(edge.elements.size());
            }
        }
        edgeCount = static_cast<int>(edges.size());
        longestEdge = -kBig;
        shortestEdge = kBig;
        for (const auto& edge : edges) {
            const float d = Distance3f(nodes[Sz(edge->first - 1)]->part, nodes[Sz(edge->second - 1)]->part);
            longestEdge = std::max(longestEdge, d);
            shortestEdge = std::min(shortestEdge, d);
        }
        for (auto& node : nodes) {
            Compact(node->edges);
            Compact(node->elements);
        }
        boundaryEdges.clear();
        // An edge used once lies on the rim: the two quadrilaterals of the example above have
        // seven edges, six of them boundary edges. The pointers refer to records owned by edges
        // and are valid only while those live.
        for (const auto& edge : edges)
            if (edge->elementCount == 1) boundaryEdges.push_back(edge.get());
        boundaryEdgeCount = static_cast<int>(boundaryEdges.size());
        boundaryChain.resize(boundaryEdges.size());
        for (std::size_t k = 0; k < boundaryChain.size(); ++k) boundaryChain[k] = static_cast<int>(k) + 1;
    } catch (const std::bad_alloc&) {
        ShowCoreMessage(QZV_MSG_NO_MEMORY, QZV_TEXT_NO_MEMORY);
    }
    ComputeZRange();
}

void ResultData::ComputeZRange()
{
    lowestZ = kBig;
    highestZ = -kBig;
    highestInitialZ = -kBig;
    for (const auto& node : nodes) {
        lowestZ = std::min(lowestZ, node->part[2]);
        highestZ = std::max(highestZ, node->part[2]);
        highestInitialZ = std::max(highestInitialZ, node->initial[2]);
    }
    // A tenth of the part's height: for z from 0 to 50 the offset is 5 and the blank is drawn at
    // -5.
    blankOffset = nodes.empty() ? 0.0f : 0.1f * std::fabs(highestZ - lowestZ);
}

std::array<double, 3> ResultData::BlankDrawnPosition(const NodeResult& node, bool onBinder) const
{
    const double level = BlankDisplayLevel();
    if (!onBinder) return {node.blank[0], node.blank[1], level};
    // One shift for all nodes keeps the binder's shape. With the level at -5 and the highest
    // initial z at 12 the shift is -17, so a node at z 10 is drawn at -7.
    const double shift = level - static_cast<double>(highestInitialZ);
    return {node.initial[0], node.initial[1], node.initial[2] + shift};
}

const ResultRange* NodalPoint(const ElementResult& element, int k)
{
    const int points = element.PointCount();
    const bool quad = element.attributes[3] == 1;
    if (k < 0 || k >= element.nodeCount) return nullptr;
    if (quad && points == 4) return &element.points[Sz(k)];
    if (points == 1 && (quad || element.attributes[3] == 2)) return &element.points[0];
    return nullptr;
}

// Contributions are summed onto what the node records hold, so the values must be zero on entry,
// as Build leaves them; calling this twice on the same records would add to the averages.
void ResultData::FinishLoading(int status, int mode)
{
    if (status == 0 && mode != 1) {
        for (auto& element : elements) {
            const int points = element->PointCount();
            for (int j = 0; j < points; ++j) {
                ResultRange& point = element->points[Sz(j)];
                const double t1 = percent_to_true_strain(point.values[1]);
                const double t2 = percent_to_true_strain(point.values[2]);
                // Volume constancy makes the three true strains sum to zero, so the thickness
                // strain is minus the sum of the other two. A major strain of 25% with no minor
                // strain gives 1/1.25 - 1, or -20%.
                point.values[10] = static_cast<float>(true_strain_to_percent(-(t1 + t2)));
                for (int q = 0; q <= 11; ++q) {
                    dataMin.values[Sz(q)] = std::min(dataMin.values[Sz(q)], point.values[Sz(q)]);
                    dataMax.values[Sz(q)] = std::max(dataMax.values[Sz(q)], point.values[Sz(q)]);
                }
                displayMin.values[3] = dataMin.values[3];
                displayMax.values[3] = dataMax.values[3];
            }
            for (int k = 0; k < element->nodeCount; ++k) {
                const int v = element->nodes[Sz(k)];
                const ResultRange* given = NodalPoint(*element, k);
                if (v < 1 || v > nodeCount || !given) continue;
                NodeResult& node = *nodes[Sz(v - 1)];
                const ResultRange& point = *given;
                for (int q = 0; q < kResultQuantities; ++q)
                    if (q != 7 && q != 8) node.values.values[Sz(q)] += point.values[Sz(q)];
                node.weight += 1.0f;
            }
        }
        for (auto& node : nodes) {
            // A node that got no contribution has weight 0, and skipping it avoids a division by
            // zero. Contributions of 1.0, 1.2 and 1.4 give weight 3 and the value 1.2.
            if (node->weight <= 0.0f) continue;
            for (int q = 0; q < kResultQuantities; ++q)
                if (q != 7 && q != 8) node->values.values[Sz(q)] /= node->weight;
            node->weight = 0.0f;
        }
    }
    for (const auto& node : nodes) largestThinning = std::max(largestThinning, node->values.values[10]);
    ComputeZRange();
    standardCut = std::make_unique<StandardCutHolder>();
    standardCutState = 0;
}

void ResultData::MakeStandardCut(QZVFEModel* blank, int type)
{
    if (blank == nullptr) return;
    if (!standardCut) standardCut = std::make_unique<StandardCutHolder>();
    standardCut->Clear();
    BuildStandardCut(blank, type, *standardCut);
}

double ResultData::GetCutArea() const
{
    return standardCut ? standardCut->GetArea() : 0.0;
}

double ResultData::GetCutUtilisation() const
{
    return standardCut ? *standardCut->GetUtilisation() * 100.0 : 0.0;
}

void ResultData::GetRectangleCutSides(float& shorter, float& longer) const
{
    shorter = longer = 0.0f;
    if (HasRectangleCut()) standardCut->GetRectangleSides(longer, shorter);
}

void ResultData::GetCutBoundingBox(double& xmin, double& xmax, double& ymin, double& ymax) const
{
    xmin = xmax = ymin = ymax = 0.0;
    if (standardCut) standardCut->GetBoundingBox(xmin, xmax, ymin, ymax);
}

bool ResultData::HasRectangleCut() const
{
    return standardCut && standardCut->GetType() == 0;
}

void ResultData::ComputeRanges()
{
    ComputeRangesOf(0, kResultQuantities - 1);
}

void ResultData::ComputeSpringbackRanges()
{
    ComputeRangesOf(24, 27);
}

// The range is found afresh from the node averages and replaces one taken from integration points,
// so peaks within an element can drop out of it. Without nodes it ends up inverted.
void ResultData::ComputeDataRange(int quantity)
{
    if (quantity < 0 || quantity >= kResultQuantities) return;
    const auto q = Sz(quantity);
    float lo = kBig, hi = -kBig;
    for (const auto& node : nodes) {
        lo = std::min(lo, node->values.values[q]);
        hi = std::max(hi, node->values.values[q]);
    }
    dataMin.values[q] = lo;
    dataMax.values[q] = hi;
}

// Display limits follow the data limits here, so the constructor's fixed ones are lost for the
// quantities covered.
void ResultData::ComputeRangesOf(int firstQuantity, int lastQuantity)
{
    for (int q = firstQuantity; q <= lastQuantity; ++q) {
        ComputeDataRange(q);
        displayMin.values[Sz(q)] = dataMin.values[Sz(q)];
        displayMax.values[Sz(q)] = dataMax.values[Sz(q)];
    }
}

// Elements are matched to the part's by position, so both must be in the same order. An exception
// ends the loop at that element: it is reported, later elements keep their codes, and the nodes
// are still filled from what is there.
void ResultData::ComputeFormingLimitValues(const QZVFEModel& part)
{
    try {
        for (int e = 0; e < elementCount && e < part.GetElementCount(); ++e) {
            const QZVMaterial* material = part.GetElement(e)->GetMaterial();
            if (material == nullptr) continue;
            ElementResult& element = *elements[Sz(e)];
            EvaluateFormingLimit(*material, GetElementAverage(e, 2), GetElementAverage(e, 1), element.zone,
                                 element.formability);
        }
    } catch (const QZVException& error) {
        ShowCoreMessage(error.GetCode(), error.what());
    }
    for (const auto& element : elements)
        for (int k = 0; k < element->nodeCount; ++k) {
            const int v = element->nodes[Sz(k)];
            if (v < 1 || v > nodeCount) continue;
            ResultRange& values = nodes[Sz(v - 1)]->values;
            // Codes are classes, so they are overwritten, not averaged: a node shared by elements
            // 4 and 9 ends with the codes of element 9, the last one visited.
            values.first = element->zone;
            values.second = element->formability;
            values.values[13] = static_cast<float>(element->zone);
            values.values[14] = static_cast<float>(element->formability);
        }
}

// Interpolates the node values, so it sees the averaged field and not the integration points. The
// element is 1-based here, whereas GetElementAverage takes a 0-based index.
float ResultData::EvaluateAtPoint(int quantity, int element, double r, double s) const
{
    if (element < 1 || element > elementCount || quantity < 0 || quantity >= kResultQuantities) return 0.0f;
    const ElementResult& e = *elements[Sz(element - 1)];
    double shape[24];
    shape_functions(r, s, e.nodeCount, shape);
    double value = 0.0;
    for (int k = 0; k < e.nodeCount; ++k) {
        const int v = e.nodes[Sz(k)];
        if (v >= 1 && v <= nodeCount) value += shape[k] * nodes[Sz(v - 1)]->values.values[Sz(quantity)];
    }
    return static_cast<float>(value);
}

float ResultData::GetElementAverage(int elementIndex, int quantity) const
{
    if (elementIndex < 0 || elementIndex >= elementCount || quantity < 0 || quantity >= kResultQuantities) return 0.0f;
    const ElementResult& e = *elements[Sz(elementIndex)];
    const int points = e.PointCount();
    if (points == 0) return 0.0f;
    double sum = 0.0;
    for (int j = 0; j < points; ++j) sum += e.points[Sz(j)].values[Sz(quantity)];
    return static_cast<float>(sum / static_cast<double>(points));
}

void ResultData::ProjectToScreen(const ViewState& view)
{
    for (auto& node : nodes) {
        view.ProjectToWindow(node->part, node->partWindow);
        // The z matches BlankDisplayLevel, so picking works on the flat blank; the position on the
        // binder is not used here.
        const float blank[3] = {node->blank[0], node->blank[1], lowestZ - blankOffset};
        view.ProjectToWindow(blank, node->blankWindow);
    }
}

int ResultData::FindNearestBlankNode(int x, int y) const
{
    return NearestWindowPosition(static_cast<int>(nodes.size()), x, y,
                                 [this](int i) { return nodes[Sz(i - 1)]->blankWindow; });
}

double ResultData::BlankNodeDistance(int a, int b) const
{
    const int n = static_cast<int>(nodes.size());
    if (a < 1 || a > n || b < 1 || b > n) return -1.0;
    return Distance3f(nodes[Sz(a - 1)]->blank, nodes[Sz(b - 1)]->blank);
}

float ResultData::BlankNodeAngle(int a, int b, int c) const
{
    const int n = static_cast<int>(nodes.size());
    if (a < 1 || a > n || b < 1 || b > n || c < 1 || c > n) return -1.0f;
    return AngleAtPoint(nodes[Sz(a - 1)]->blank, nodes[Sz(b - 1)]->blank, nodes[Sz(c - 1)]->blank);
}

double ResultDisplayFactor(int q, int units)
{
    // Lengths are held in inches: a thickness of 0.04 becomes 1.016 in millimetres and stays 0.04
    // otherwise.
    if (q == 0 || (q >= 19 && q <= 27)) return units == QZV_UNIT_MILLIMETRE ? QZV_MM_PER_INCH : 1.0;
    if (q == 3) return units == QZV_UNIT_MILLIMETRE ? QZV_DISPLAY_MPA_PER_PSI : QZV_DISPLAY_KSI_PER_PSI;
    return 1.0;
}

bool IsPointOnLegend(int x, int y, int width, int height)
{
    return x >= width - 25 && x <= width - 5 && y >= 5 && y <= height - 30;
}

int ResultData::PickLegendEntry(int x, int y, int width, int height, const LegendLayout& legend)
{
    pickedLegendEntry = -1;
    // The legend keeps 5 free at the top edge and 30 at the bottom, which leaves height - 35.
    const double span = height - 35;
    const int n = legend.labelCount;
    const int bands = legend.bandCount;
    if (n > 0) {
        const double s = span / n;
        const double b = bands > 0 ? span / bands : span;
        for (int i = 0; i < n; ++i) {
            // Slots count from the bottom and take the labels from the end of the list, hence the
            // reversed index. In a window 800 by 635 with six labels, slot 0 begins at y 605 - 50
            // = 555; with five characters it is hit for x between 735 and 770 and gives 31.
            const int length = Sz(n - 1 - i) < legend.labelLengths.size() ? legend.labelLengths[Sz(n - 1 - i)] : 0;
            const double tx = width - length * 7 - 30;
            const double ty = (height - 30) - (i + 0.5) * s;
            if (tx < x && x < width - 30 && ty < y && y < ty + 10) pickedLegendEntry = 31 + i;
        }
        if (width - 25 < x && x < width - 5)
            for (int i = 0; i < n; ++i)
                if ((height - 30) - (i + 1) * b < y && y < (height - 30) - i * b) pickedLegendEntry = 31 + i;
    } else if (n < 0 && bands > 0) {
        // Without a label array the bands count from the top, starting at 0. With height 635 and
        // ten bands of 60, y 100 lies between 65 and 125 and picks 1.
        const double b = span / bands;
        const int left = static_cast<int>(std::floor(width - 25.0));
        for (int i = 0; i <= bands; ++i)
            if (left <= x && x <= left + 20 && 5 + i * b < y && y < 5 + (i + 1) * b) {
                pickedLegendEntry = i;
                break;
            }
    }
    return pickedLegendEntry;
}

void ResultData::Release()
{
    nodes.clear();
    elements.clear();
    // These pointers lead into edges, so they go first.
    boundaryEdges.clear();
    boundaryChain.clear();
    edges.clear();
    // The ranges keep their 37 values: a released object may still be asked.
    dataMax = ResultRange(-kBig, -20);
    dataMin = ResultRange(kBig, 20);
    nodeCount = elementCount = edgeCount = boundaryEdgeCount = 0;
    if (standardCut) standardCut->Clear();
    standardCut.reset();
    standardCutState = 0;
    probePoint = {-1, -1};
}
