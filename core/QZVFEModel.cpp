/*
 * Owns the nodes and elements of a mesh and derives edges, boundary loops and boundary normals
 * from them. The path runs from BuildEdges through CollectFreeSides and ChainLoops to
 * ComputeBoundaryNormals. AddNode and AddElement mark the edges as stale and the boundaries as not
 * built, and the non-const boundary queries rebuild them on demand. The derived objects point to
 * nodes and elements, so they are dropped before their owners are deleted or flipped. The
 * remaining methods search the mesh, measure it, move its nodes or compute normals and centers.
 */
#include "QZVFEModel.h"

#include "BoundingBox.h"
#include "DrawFacing.h"
#include "QZVBoundary.h"
#include "QZVEdge.h"
#include "QZVElement.h"
#include "QZVException.h"
#include "QZVNode.h"
#include "QZVString.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <new>
#include <utility>

namespace {

// Shared bounds check of the index getters; what names the kind of object, so a bad index 7 gives
// the detail "node 7". A null entry inside the range is returned as it is.
template <typename T>
T* CheckedIndex(const std::vector<T*>& list, int i, const char* what)
{
    if (i < 0 || i >= static_cast<int>(list.size()))
        throw QZVExceptionOutOfRange(std::string(what) + " " + std::to_string(i));
    return list[static_cast<size_t>(i)];
}

// A free element side, in the direction of its element's node order.
struct FreeSide {
    QZVNode* from;
    QZVNode* to;
    QZVEdge* edge;
    QZVElement* element;
};

// Chains free sides into closed loops. At a node the side that continues in
// element order is preferred, else the first unused side touching the node.
// Open chains are dropped. The loop of largest perimeter is moved to the front.
std::vector<QZVBoundary*> ChainLoops(const std::vector<FreeSide>& sides)
{
    // Lists each side under both of its end nodes, so that a chain can also continue over a side
    // that runs against the walking direction.
    std::unordered_map<const QZVNode*, std::vector<size_t>> touching;
    for (size_t s = 0; s < sides.size(); ++s) {
        touching[sides[s].from].push_back(s);
        touching[sides[s].to].push_back(s);
    }
    std::vector<bool> used(sides.size(), false);
    std::vector<QZVBoundary*> loops;
    for (size_t start = 0; start < sides.size(); ++start) {
        if (used[start])
            continue;
        used[start] = true;
        std::vector<QZVNode*> nodes{sides[start].from};
        std::vector<QZVEdge*> edges{sides[start].edge};
        // The loop is closed when the walk returns to this node. It is not pushed a second time,
        // so nodes and edges have equal length and edges[i] joins nodes[i] to nodes[i + 1], with
        // the last edge leading back to nodes[0].
        QZVNode* const first = sides[start].from;
        QZVNode* current = sides[start].to;
        bool closed = false;
        while (true) {
            if (current == first) {
                closed = true;
                break;
            }
            const std::vector<size_t>& candidates = touching[current];
            size_t next = sides.size();
            for (size_t c : candidates) {
                if (!used[c] && sides[c].from == current) {
                    next = c;
                    break;
                }
            }
            // No unused side starts here, so accept one that ends here. This happens where
            // neighboring elements have opposite node orders.
            if (next == sides.size()) {
                for (size_t c : candidates) {
                    if (!used[c]) {
                        next = c;
                        break;
                    }
                }
            }
            // Dead end: the chain stays open and is dropped below, but its sides remain marked as
            // used and start no further chain.
            if (next == sides.size())
                break;
            used[next] = true;
            nodes.push_back(current);
            edges.push_back(sides[next].edge);
            // Step to the other end of the side, whichever direction it is stored in.
            current = sides[next].from == current ? sides[next].to : sides[next].from;
        }
        if (!closed)
            continue;
        QZVBoundary* loop = new QZVBoundary();
        loop->Nodes() = std::move(nodes);
        loop->Edges() = std::move(edges);
        loops.push_back(loop);
    }
    if (loops.size() > 1) {
        size_t outer = 0;
        // Starting below zero lets even a loop of perimeter 0 be chosen; with equal perimeters the
        // earlier loop wins.
        double longest = -1.0;
        for (size_t i = 0; i < loops.size(); ++i) {
            const double perimeter = loops[i]->GetPerimeter();
            if (perimeter > longest) {
                longest = perimeter;
                outer = i;
            }
        }
        // Moves one loop to the front and keeps the order of the others: with outer = 2, loops A,
        // B, C become C, A, B.
        std::rotate(loops.begin(), loops.begin() + static_cast<long>(outer),
                    loops.begin() + static_cast<long>(outer) + 1);
    }
    // IDs are given after the reordering, so the loop at index 0 has ID 1.
    for (size_t i = 0; i < loops.size(); ++i)
        loops[i]->SetID(static_cast<int>(i) + 1);
    return loops;
}

// Free sides of the elements accepted by the filter: sides whose edge has
// exactly one accepted element.
template <typename Filter>
std::vector<FreeSide> CollectFreeSides(const std::vector<QZVElement*>& elements, Filter accept)
{
    std::vector<FreeSide> sides;
    for (QZVElement* element : elements) {
        if (element == nullptr)
            throw QZVExceptionNullPointer("element");
        if (!accept(element))
            continue;
        const int count = element->GetNodeCount();
        const std::vector<QZVEdge*>& edges = element->GetEdges();
        // Side k runs from node k to node k + 1, and edges[k] belongs to it because BuildEdges
        // appends the edges in this order.
        for (int k = 0; k < count && k < static_cast<int>(edges.size()); ++k) {
            QZVEdge* edge = edges[static_cast<size_t>(k)];
            // Counts accepted elements only. An edge between an element of property 1 and one of
            // property 2 is inside the mesh, yet free when the filter accepts property 1 alone.
            int accepted = 0;
            for (QZVElement* other : edge->GetElements())
                accepted += accept(other) ? 1 : 0;
            // A side whose two ends are the same node has no length and would form a loop of its
            // own, so it is left out.
            if (accepted == 1 && element->GetNode(k) != element->GetNode((k + 1) % count))
                sides.push_back({element->GetNode(k), element->GetNode((k + 1) % count), edge, element});
        }
    }
    return sides;
}

} // namespace

QZVFEModel::QZVFEModel() = default;

QZVFEModel::QZVFEModel(const QZVFEModel& other) : QZVObject(other)
{
    try {
        CopyFrom(other);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the nodes and
        // elements copied so far have to be deleted here.
        Clear();
        throw;
    }
}

QZVFEModel::~QZVFEModel()
{
    QZVFEModel::Clear();
}

QZVFEModel* QZVFEModel::Create()
{
    QZVFEModel* model = new (std::nothrow) QZVFEModel();
    if (model == nullptr)
        throw QZVExceptionMemory();
    return model;
}

// Reports a failed allocation anywhere in the copy as QZVExceptionMemory; other exceptions, such
// as the one for a null node, pass through unchanged.
QZVFEModel* QZVFEModel::CreateCopy(const QZVFEModel& model)
{
    try {
        return new QZVFEModel(model);
    } catch (const std::bad_alloc&) {
        throw QZVExceptionMemory();
    }
}

QZVString QZVFEModel::ToString() const
{
    return QZVString("QZVFEModel: " + std::to_string(m_nodes.size()) + " nodes, " +
                     std::to_string(m_elements.size()) + " elements");
}

void QZVFEModel::CopyFrom(const QZVFEModel& other)
{
    m_nodes.reserve(other.m_nodes.size());
    // Maps each source node to its copy, so that the copied elements refer to nodes of this model.
    // The nodes must therefore be copied before the elements.
    std::unordered_map<const QZVNode*, QZVNode*> nodeMap;
    for (const QZVNode* node : other.m_nodes) {
        if (node == nullptr)
            throw QZVExceptionNullPointer("node");
        QZVNode* copy = new QZVNode(*node);
        m_nodes.push_back(copy);
        nodeMap[node] = copy;
    }
    m_elements.reserve(other.m_elements.size());
    for (const QZVElement* element : other.m_elements) {
        if (element == nullptr)
            throw QZVExceptionNullPointer("element");
        QZVElement* copy = QZVElement::Create(element->GetType(), element->GetID(), element->GetLabel());
        m_elements.push_back(copy);
        copy->SetPropertyID(element->GetPropertyID());
        // Hands on the same material pointer; no new material is created here.
        copy->SetMaterial(element->GetMaterial());
        for (int k = 0; k < element->GetNodeCount(); ++k) {
            const QZVNode* node = element->GetNode(k);
            if (node != nullptr)
                copy->SetNode(k, nodeMap.at(node));
        }
        copy->SetNormal(element->GetNormal());
        copy->SetCenter(element->GetCenter());
    }
    // Edges and loops point to the nodes and elements of their own model, so they are rebuilt from
    // the copies instead of being copied, and only if the source had them.
    if (!other.m_edges.empty())
        BuildEdges();
    if (other.m_boundariesBuilt)
        BuildBoundaries();
}

void QZVFEModel::Clear()
{
    // Must come first, because it still calls into the nodes and elements to remove their edge
    // references.
    ClearTopology();
    for (QZVElement* element : m_elements)
        delete element;
    m_elements.clear();
    for (QZVNode* node : m_nodes)
        delete node;
    m_nodes.clear();
}

void QZVFEModel::ClearTopology()
{
    for (QZVBoundary* loop : m_boundaries)
        delete loop;
    m_boundaries.clear();
    m_boundaryNodes.clear();
    m_boundaryNormals.clear();
    m_boundariesBuilt = false;
    // The edge lists of nodes and elements are emptied before the edges are deleted, so that no
    // dangling pointers stay behind. Without edges in the model this pass is skipped.
    if (!m_edges.empty()) {
        for (QZVNode* node : m_nodes) {
            if (node != nullptr)
                node->ClearEdges();
        }
        for (QZVElement* element : m_elements) {
            if (element != nullptr)
                element->Edges().clear();
        }
        for (QZVEdge* edge : m_edges)
            delete edge;
        m_edges.clear();
    }
}

QZVNode* QZVFEModel::GetNode(int i) const
{
    return CheckedIndex(m_nodes, i, "node");
}

QZVElement* QZVFEModel::GetElement(int i) const
{
    return CheckedIndex(m_elements, i, "element");
}

QZVEdge* QZVFEModel::GetEdge(int i) const
{
    return CheckedIndex(m_edges, i, "edge");
}

void QZVFEModel::ReserveNodes(int n)
{
    m_nodes.reserve(static_cast<size_t>(std::max(n, 0)));
}

void QZVFEModel::ReserveElements(int n)
{
    m_elements.reserve(static_cast<size_t>(std::max(n, 0)));
}

void QZVFEModel::ReserveEdges(int n)
{
    m_edges.reserve(static_cast<size_t>(std::max(n, 0)));
}

// The model takes over the node and deletes it in Clear. Existing edges are kept but marked stale,
// so the next boundary build creates them anew.
void QZVFEModel::AddNode(QZVNode* node)
{
    if (node == nullptr)
        throw QZVExceptionNullPointer("node");
    m_nodes.push_back(node);
    m_boundariesBuilt = false;
    m_edgesStale = true;
}

void QZVFEModel::AddElement(QZVElement* element)
{
    if (element == nullptr)
        throw QZVExceptionNullPointer("element");
    m_elements.push_back(element);
    m_boundariesBuilt = false;
    m_edgesStale = true;
}

QZVNode* QZVFEModel::CreateNode(int label, double x, double y, double z)
{
    // IDs follow the list position: the first node created in an empty model gets ID 1 at index 0.
    // FindNodeByID uses this for its shortcut.
    QZVNode* node = new (std::nothrow) QZVNode(GetNodeCount() + 1, label, x, y, z);
    if (node == nullptr)
        throw QZVExceptionMemory();
    AddNode(node);
    return node;
}

QZVElement* QZVFEModel::CreateElement(int type, int label, const int* nodeIds, int propertyId)
{
    if (nodeIds == nullptr)
        throw QZVExceptionNullPointer("element nodes");
    QZVElement* element = QZVElement::Create(type, GetElementCount() + 1, label);
    try {
        // nodeIds holds 1-based list positions, so 1 stands for the node at index 0. It needs at
        // least as many entries as the element type has nodes; an ID outside the list makes
        // GetNode throw.
        for (int k = 0; k < element->GetNodeCount(); ++k)
            element->SetNode(k, GetNode(nodeIds[k] - 1));
    } catch (...) {
        // The element is not yet in the model's list, so nothing else would delete it.
        delete element;
        throw;
    }
    element->SetPropertyID(propertyId);
    AddElement(element);
    return element;
}

int QZVFEModel::GetMaxNodeLabel() const
{
    // Starting at 0 means that an empty model, or one with only negative labels, returns 0.
    int maximum = 0;
    for (const QZVNode* node : m_nodes)
        maximum = std::max(maximum, node->GetLabel());
    return maximum;
}

int QZVFEModel::GetMaxElementLabel() const
{
    int maximum = 0;
    for (const QZVElement* element : m_elements)
        maximum = std::max(maximum, element->GetLabel());
    return maximum;
}

QZVNode* QZVFEModel::FindNodeByID(int id) const
{
    // Tries the position that CreateNode would have given this ID, for example index 4 for ID 5.
    // Nodes added through AddNode can carry other IDs, so a linear search follows.
    if (id >= 1 && id <= GetNodeCount() && m_nodes[static_cast<size_t>(id - 1)]->GetID() == id)
        return m_nodes[static_cast<size_t>(id - 1)];
    for (QZVNode* node : m_nodes) {
        if (node->GetID() == id)
            return node;
    }
    return nullptr;
}

// Linear search over all nodes; the earlier node wins a tie, and an empty model gives null.
QZVNode* QZVFEModel::FindNearestNode(const QZVPoint3D& p) const
{
    QZVNode* best = nullptr;
    double bestDistance = std::numeric_limits<double>::max();
    for (QZVNode* node : m_nodes) {
        const double d = node->DistanceTo(p);
        if (d < bestDistance) {
            bestDistance = d;
            best = node;
        }
    }
    return best;
}

QZVNode* QZVFEModel::FindFarthestNode(const QZVPoint3D* p) const
{
    if (p == nullptr)
        return nullptr;
    QZVNode* best = nullptr;
    // Negative start value, so that a node lying exactly on p is still accepted when there is no
    // farther one.
    double bestDistance = -1.0;
    for (QZVNode* node : m_nodes) {
        const double d = node->DistanceTo(*p);
        if (d > bestDistance) {
            bestDistance = d;
            best = node;
        }
    }
    return best;
}

QZVNode* QZVFEModel::FindHighestNode() const
{
    QZVNode* best = nullptr;
    for (QZVNode* node : m_nodes) {
        // The null test takes the first node whatever its height, so a model entirely below z = 0
        // also gets a result.
        if (best == nullptr || node->GetZ() > best->GetZ())
            best = node;
    }
    return best;
}

// Asks each element for its distance to p and the matching local coordinates. Without a result it
// returns null and leaves xi and eta untouched.
QZVElement* QZVFEModel::FindNearestElement(const QZVPoint3D& p, double& xi, double& eta) const
{
    QZVElement* best = nullptr;
    double bestDistance = std::numeric_limits<double>::max();
    for (QZVElement* element : m_elements) {
        double x = 0.0, e = 0.0;
        const double d = element->FindLocalCoords(p, x, e);
        if (d < bestDistance) {
            bestDistance = d;
            best = element;
            xi = x;
            eta = e;
            // A distance this small counts as a hit, so the rest of the elements are not searched.
            // On a shared side the element that comes first in the list is returned.
            if (d <= 1e-10)
                break;
        }
    }
    return best;
}

// Appends to the caller's list without clearing it, so several properties can be gathered by
// repeated calls.
void QZVFEModel::CollectElementsWithProperty(int propertyId, std::vector<QZVElement*>& elements) const
{
    for (QZVElement* element : m_elements) {
        if (element != nullptr && element->GetPropertyID() == propertyId)
            elements.push_back(element);
    }
}

void QZVFEModel::SetMaterial(QZVMaterial* material)
{
    for (QZVElement* element : m_elements) {
        if (element == nullptr)
            throw QZVExceptionNullPointer("element");
        element->SetMaterial(material);
    }
}

void QZVFEModel::ReplaceElementMaterial(const QZVMaterial* oldMaterial, QZVMaterial* newMaterial)
{
    for (QZVElement* element : m_elements) {
        if (element == nullptr)
            throw QZVExceptionNullPointer("element");
        // Compares pointers, not material data; a null oldMaterial selects the elements that have
        // no material.
        if (element->GetMaterial() == oldMaterial)
            element->SetMaterial(newMaterial);
    }
}

// Built from the nodes of the elements, so a node that no element uses does not enlarge the box.
BoundingBox QZVFEModel::GetBoundingBox() const
{
    BoundingBox box;
    for (const QZVElement* element : m_elements) {
        for (const QZVNode* node : element->GetNodes()) {
            if (node != nullptr)
                box.Add(*node);
        }
    }
    return box;
}

QZVPoint3D QZVFEModel::GetBoundingBoxMin() const
{
    const BoundingBox box = GetBoundingBox();
    return box.IsEmpty() ? QZVPoint3D() : box.GetMin();
}

QZVPoint3D QZVFEModel::GetBoundingBoxMax() const
{
    const BoundingBox box = GetBoundingBox();
    return box.IsEmpty() ? QZVPoint3D() : box.GetMax();
}

double QZVFEModel::GetDiagonalLength() const
{
    // For an empty box both corners are the same default point, which makes the length 0.
    return GetBoundingBoxMax().DistanceTo(GetBoundingBoxMin());
}

double QZVFEModel::GetHeight() const
{
    return GetBoundingBoxMax().GetZ() - GetBoundingBoxMin().GetZ();
}

void QZVFEModel::ComputeElementNormals()
{
    for (QZVElement* element : m_elements) {
        if (element == nullptr)
            throw QZVExceptionNullPointer("element");
        element->ComputeNormal();
    }
}

void QZVFEModel::ComputeElementCenters()
{
    for (QZVElement* element : m_elements) {
        if (element == nullptr)
            throw QZVExceptionNullPointer("element");
        element->ComputeCenter();
    }
}

// Sums the normals of the elements around each node and normalizes the sum. No weight for area or
// angle is applied here. Returns the number of nodes.
int QZVFEModel::ComputeNodeNormals()
{
    ComputeElementNormals();
    for (QZVNode* node : m_nodes) {
        if (node == nullptr)
            throw QZVExceptionNullPointer("node");
        QZVPoint3D sum;
        for (const QZVElement* element : node->GetElements())
            sum += element->GetNormal();
        sum.Normalize();
        node->SetNormal(sum);
    }
    return GetNodeCount();
}

void QZVFEModel::OrientNormalsUp()
{
    ComputeElementNormals();
    kestor::DrawFacingTally tally;
    for (const QZVElement* element : m_elements) {
        double corners[4][3];
        // Only the first four nodes are passed on, which is all the corners array can hold.
        const int count = std::min(element->GetNodeCount(), 4);
        for (int k = 0; k < count; ++k) {
            const QZVNode* node = element->GetNode(k);
            if (node == nullptr)
                throw QZVExceptionNullPointer("element " + std::to_string(element->GetID()) + " without node");
            corners[k][0] = node->GetX();
            corners[k][1] = node->GetY();
            corners[k][2] = node->GetZ();
        }
        tally.Add(corners, count);
    }
    if (!tally.Result().TurnOver())
        return;
    // Both states have to be read before ClearTopology, which empties the edges and resets the
    // boundary flag.
    const bool hadEdges = !m_edges.empty();
    const bool hadBoundaries = m_boundariesBuilt;
    ClearTopology();
    // Flipping happens while no edges exist; the rebuild below then lists each element's edges in
    // its current node order, as CollectFreeSides expects.
    for (QZVElement* element : m_elements)
        element->Flip();
    if (hadEdges)
        BuildEdges();
    if (hadBoundaries)
        BuildBoundaries();
}

void QZVFEModel::OffsetAlongNormals(double length)
{
    if (IsEmpty() || length == 0.0)
        return;
    // All node normals are computed before the first node moves, so the result does not depend on
    // the node order. A negative length moves the nodes against their normals.
    ComputeNodeNormals();
    for (QZVNode* node : m_nodes)
        *static_cast<QZVPoint3D*>(node) += node->GetNormal() * length;
    // The nodes have moved, so the centers and any existing boundary normals are computed again.
    ComputeElementCenters();
    if (m_boundariesBuilt)
        ComputeBoundaryNormals();
}

void QZVFEModel::Translate(double dx, double dy, double dz)
{
    const QZVPoint3D shift(dx, dy, dz);
    for (QZVNode* node : m_nodes)
        *static_cast<QZVPoint3D*>(node) += shift;
}

void QZVFEModel::BuildEdges()
{
    // Also drops the boundary loops, since they refer to the edges about to be deleted.
    ClearTopology();
    m_edgesStale = false;
    std::map<std::pair<int, int>, QZVEdge*> byNodes;
    // Position of each node in the list. Keys made from positions work even if node IDs repeat,
    // and a missing entry reveals an element node that is not part of this model.
    std::unordered_map<const QZVNode*, int> index;
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        if (m_nodes[i] == nullptr)
            throw QZVExceptionNullPointer("node");
        index[m_nodes[i]] = static_cast<int>(i);
    }
    m_edges.reserve(m_nodes.size() * 3);
    for (QZVElement* element : m_elements) {
        if (element == nullptr)
            throw QZVExceptionNullPointer("element");
        const int count = element->GetNodeCount();
        for (int k = 0; k < count; ++k) {
            QZVNode* a = element->GetNode(k);
            QZVNode* b = element->GetNode((k + 1) % count);
            if (a == nullptr || b == nullptr)
                throw QZVExceptionNullPointer("element " + std::to_string(element->GetID()) + " without node");
            const auto ia = index.find(a), ib = index.find(b);
            if (ia == index.end() || ib == index.end())
                throw QZVExceptionInput("element node outside the model");
            // The smaller index comes first, so neighbors that run along a side in opposite
            // directions find the same edge: 4 to 2 and 2 to 4 both give (2, 4).
            const std::pair<int, int> key(std::min(ia->second, ib->second), std::max(ia->second, ib->second));
            auto found = byNodes.find(key);
            QZVEdge* edge = nullptr;
            if (found == byNodes.end()) {
                edge = new QZVEdge(GetEdgeCount() + 1, a, b);
                m_edges.push_back(edge);
                byNodes.emplace(key, edge);
                a->AddEdge(edge);
                // A side with the same node at both ends registers its edge there only once.
                if (b != a)
                    b->AddEdge(edge);
            } else {
                edge = found->second;
            }
            // Runs for new and found edges alike; the elements gathered here let CollectFreeSides
            // tell free sides from shared ones.
            edge->AddElement(element);
            element->Edges().push_back(edge);
        }
    }
}

void QZVFEModel::BuildBoundaries()
{
    if (m_edges.empty() || m_edgesStale) {
        BuildEdges();
    } else {
        // The edges are still current, so only the boundary data is replaced.
        for (QZVBoundary* loop : m_boundaries)
            delete loop;
        m_boundaries.clear();
        m_boundaryNodes.clear();
        m_boundaryNormals.clear();
    }
    std::vector<FreeSide> sides = CollectFreeSides(m_elements, [](const QZVElement*) { return true; });
    m_boundaries = ChainLoops(sides);
    // ChainLoops puts the loop of largest perimeter first, so these are the nodes of the outer
    // loop; holes are reached through their loop index.
    if (!m_boundaries.empty())
        m_boundaryNodes = m_boundaries.front()->GetNodes();
    m_boundariesBuilt = true;
    ComputeBoundaryNormals();
}

QZVBoundary* QZVFEModel::GetBoundary(int i) const
{
    return CheckedIndex(m_boundaries, i, "boundary");
}

// Returns 0 on success and 1 if there are no boundary nodes, as in a closed surface.
int QZVFEModel::GetBoundaryNodes(std::vector<QZVNode*>& nodes)
{
    nodes.clear();
    if (!m_boundariesBuilt)
        BuildBoundaries();
    nodes = m_boundaryNodes;
    return nodes.empty() ? 1 : 0;
}

// The reference is to the model's own list, whose contents change with the next boundary build or
// Clear.
const std::vector<QZVNode*>& QZVFEModel::GetBoundaryNodeList()
{
    if (!m_boundariesBuilt)
        BuildBoundaries();
    return m_boundaryNodes;
}

int QZVFEModel::GetBoundaryLoopNodes(int loop, std::vector<QZVNode*>& nodes)
{
    nodes.clear();
    if (!m_boundariesBuilt)
        BuildBoundaries();
    // Returns 1 for a bad index instead of throwing as GetBoundary does; the list is then empty.
    if (loop < 0 || loop >= GetBoundaryCount())
        return 1;
    for (QZVNode* node : m_boundaries[static_cast<size_t>(loop)]->GetNodes()) {
        if (node == nullptr) {
            nodes.clear();
            return 1;
        }
        nodes.push_back(node);
    }
    return 0;
}

bool QZVFEModel::IsBoundaryNode(const QZVNode* node)
{
    if (node == nullptr)
        throw QZVExceptionNullPointer("node");
    return FindBoundaryLoopOf(node) >= 0;
}

// Index of the first loop that contains the node, or -1; 0 is the outer loop.
int QZVFEModel::FindBoundaryLoopOf(const QZVNode* node)
{
    if (!m_boundariesBuilt)
        BuildBoundaries();
    for (size_t i = 0; i < m_boundaries.size(); ++i) {
        if (m_boundaries[i]->Contains(node))
            return static_cast<int>(i);
    }
    return -1;
}

// Does not build anything: null means that the node is on no loop or that the boundaries are not
// built. The pointer leads into the map and becomes invalid when the normals are computed again.
const QZVPoint3D* QZVFEModel::GetBoundaryNormal(const QZVNode* node) const
{
    auto it = m_boundaryNormals.find(node);
    return it == m_boundaryNormals.end() ? nullptr : &it->second;
}

void QZVFEModel::ComputeBoundaryNormals()
{
    m_boundaryNormals.clear();
    for (const QZVBoundary* loop : m_boundaries) {
        const std::vector<QZVNode*>& nodes = loop->GetNodes();
        const std::vector<QZVEdge*>& edges = loop->GetEdges();
        const size_t n = nodes.size();
        // Outward in-plane normal of each loop side, pointing away from its element.
        std::vector<QZVPoint3D> sideNormals(n);
        for (size_t i = 0; i < n; ++i) {
            const QZVNode* a = nodes[i];
            const QZVNode* b = nodes[(i + 1) % n];
            QZVElement* element = edges[i]->GetElements().empty() ? nullptr : edges[i]->GetElements().front();
            if (element == nullptr)
                continue;
            const QZVPoint3D normal = element->ComputeNormal();
            const QZVPoint3D centre = element->ComputeCenter();
            // Perpendicular to the side and in the element's plane. For a side from (0,0,0) to
            // (1,0,0) with normal (0,0,1) this gives (0,-1,0).
            QZVPoint3D outward = (*b - *a).Cross(normal);
            const QZVPoint3D middle = (*a + *b) * 0.5;
            // The sign depends on the loop's direction, so it is checked against the line from the
            // element center to the middle of the side. With center (0.5,0.5,0) the product in the
            // example is 0.5 and the vector stays.
            if (outward.Dot(middle - centre) < 0.0)
                outward = -outward;
            outward.Normalize();
            sideNormals[i] = outward;
        }
        for (size_t i = 0; i < n; ++i) {
            // Node i lies between side i - 1 and side i; adding n before the modulo lets node 0
            // use the last side. Side normals (0,-1,0) and (-1,0,0) give about (-0.71,-0.71,0).
            QZVPoint3D sum = sideNormals[i] + sideNormals[(i + n - 1) % n];
            sum.Normalize();
            // A node that occurs more than once keeps the normal computed last.
            m_boundaryNormals[nodes[i]] = sum;
        }
    }
}

// Loops around the elements of one property. Loops already in the list are deleted first, so it
// may hold only loops the caller owns; the new ones belong to the caller too, while their nodes
// and edges stay with the model.
void QZVFEModel::GetRegionBoundaries(int propertyId, std::vector<QZVBoundary*>& loops)
{
    for (QZVBoundary* loop : loops)
        delete loop;
    loops.clear();
    if (m_edges.empty() || m_edgesStale)
        BuildEdges();
    std::vector<FreeSide> sides = CollectFreeSides(
        m_elements, [propertyId](const QZVElement* e) { return e->GetPropertyID() == propertyId; });
    loops = ChainLoops(sides);
}
