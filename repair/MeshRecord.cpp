/*
 * Holds one current mesh record and turns flat coordinate and node-number arrays into nodes,
 * elements and edges that refer to each other by numbers counted from 1. A record is built first,
 * then prepared: normals, incidences, edges, centroids, the sorted node chain and a common
 * orientation, in that order, because the orientation walk needs the edges and the upward turn
 * needs the normals. The fetch functions pack the live entities back into arrays. The second half
 * is the defect registry, which keeps a pending and a touched list for each entity class, each a
 * linked list with an index by entity number, along with one running count per check kind.
 */
#include "MeshRecord.h"

#include "MeshChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace {

// The functions without a record parameter work on this pointer. BuildMeshRecord sets it and
// FreeMeshRecord clears it, so a reference taken from it ends with that call.
MeshRecord* g_current = nullptr;

// Local node positions of side j: positions j and j + 1 of a row of five.
const int kLocalEdges[6][5] = {
    {0, 0, 0, 0, 0}, {0, 1, 2, 3, 0}, {0, 1, 2, 0, 0}, {0, 0, 0, 0, 0}, {0, 2, 4, 6, 0}, {0, 2, 4, 0, 0}};

// The index holds the same pointers as the chain, so both are emptied together; next is read
// before its entry is deleted.
void FreeDefectList(DefectList& list)
{
    DefectEntry* e = list.head;
    while (e != nullptr) {
        DefectEntry* next = e->next;
        delete e;
        e = next;
    }
    list.head = nullptr;
    list.index.clear();
}

// Takes the entry out of the chain only; the caller must also erase it from the index or move it
// to another list. The entry must belong to this list, since one without a predecessor is taken to
// be the head.
void Unlink(DefectList& list, DefectEntry* e)
{
    if (e->prev != nullptr) e->prev->next = e->next;
    else list.head = e->next;
    if (e->next != nullptr) e->next->prev = e->prev;
    e->next = e->prev = nullptr;
}

// New entries go to the front, so a walk from the head meets the latest one first.
void PushFront(DefectList& list, DefectEntry* e)
{
    e->prev = nullptr;
    e->next = list.head;
    if (list.head != nullptr) list.head->prev = e;
    list.head = e;
}

DefectEntry* Find(const DefectList& list, int entity)
{
    const auto it = list.index.find(entity);
    return it == list.index.end() ? nullptr : it->second;
}

float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Orders by x, then y, then z with exact comparison and no tolerance, so two nodes are equal here
// only when all three coordinates are.
bool LessXyz(const MeshNode& a, const MeshNode& b)
{
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.z < b.z;
}

}  // namespace

// The record owns its entities and defect entries. Empty slots are null, and deleting null does
// nothing.
MeshRecord::~MeshRecord()
{
    for (MeshEdge* e : edges) delete e;
    for (MeshElement* e : elements) delete e;
    for (MeshNode* n : nodes) delete n;
    for (int c = 0; c < 3; ++c) {
        FreeDefectList(pending[c]);
        FreeDefectList(touched[c]);
    }
}

// Chooses which of the three list pairs a check kind uses: 19 goes to the nodes, 5 to the edges,
// and any number not listed, such as 8, to the elements.
MeshEntityClass CheckKindClass(int kind)
{
    switch (kind) {
    case 1:
    case 2:
    case 3:
    case 19: return kNodeClass;
    case 4:
    case 5:
    case 6:
    case 7: return kEdgeClass;
    default: return kElementClass;
    }
}

MeshRecord* CurrentMeshRecord() { return g_current; }

// Expects four node numbers per element; a fourth equal to the first means a triangle. So 5 6 7 5
// becomes type 2 with three nodes and 5 6 7 8 type 1 with four. The numbers are stored without a
// range check. Returns 0 on success and 1 on bad input or lack of memory.
int BuildMeshRecord(int nodeCount, int elementCount, const double* coordinates, const int* elementNodes)
{
    if (nodeCount <= 0 || elementCount <= 0 || coordinates == nullptr || elementNodes == nullptr) return 1;
    MeshRecord* record = new (std::nothrow) MeshRecord;
    if (record == nullptr) return 1;
    try {
        // Room for half as many again lets repairs add entities before the vectors reallocate. It
        // also means the push_back calls below cannot throw and lose an entity just created.
        record->nodes.reserve(static_cast<size_t>(nodeCount) * 3 / 2);
        record->elements.reserve(static_cast<size_t>(elementCount) * 3 / 2);
        for (int i = 0; i < nodeCount; ++i) {
            MeshNode* n = new MeshNode;
            // Coordinates are narrowed to float here, so a later fetch returns doubles with float
            // precision only.
            n->x = static_cast<float>(coordinates[3 * i]);
            n->y = static_cast<float>(coordinates[3 * i + 1]);
            n->z = static_cast<float>(coordinates[3 * i + 2]);
            record->nodes.push_back(n);
        }
        record->nodeCount = nodeCount;
        for (int e = 0; e < elementCount; ++e) {
            MeshElement* m = new MeshElement;
            record->elements.push_back(m);
            const int* c = elementNodes + 4 * static_cast<size_t>(e);
            for (int k = 0; k < 4; ++k) m->nodeList[k] = c[k];
            const bool triangle = c[3] == c[0];
            m->type = triangle ? 2 : 1;
            m->nodeCount = triangle ? 3 : 4;
            m->edgeCount = m->nodeCount;
        }
        record->elementCount = elementCount;
    } catch (const std::bad_alloc&) {
        // The destructor releases the nodes and elements added so far.
        delete record;
        g_current = nullptr;
        return 1;
    }
    g_current = record;
    return 0;
}

// Each id array may be null, and its ids then become kMeshNoId. The ids are matched by position,
// which works because the build keeps the input order.
int BuildMeshRecordWithIds(int nodeCount, int elementCount, const double* coordinates, const int* elementNodes,
                           const int* nodeIds, const int* elementIds, const int* propertyIds)
{
    const int code = BuildMeshRecord(nodeCount, elementCount, coordinates, elementNodes);
    if (code != 0) return code;
    for (int i = 0; i < nodeCount; ++i) g_current->nodes[static_cast<size_t>(i)]->nodeId = nodeIds ? nodeIds[i] : kMeshNoId;
    for (int e = 0; e < elementCount; ++e) {
        MeshElement* m = g_current->elements[static_cast<size_t>(e)];
        m->elementId = elementIds ? elementIds[e] : kMeshNoId;
        m->propertyId = propertyIds ? propertyIds[e] : kMeshNoId;
    }
    return 0;
}

// Frees the arrays passed in, so they must be null or come from malloc or calloc. On failure the
// pointers are null and the counts 0. Empty node slots are skipped but the node numbers in the
// elements are copied as they stand, so the two agree only when no node slot is empty, as after
// CompactNodes.
int FetchMeshArrays(int& nodeCount, int& elementCount, double*& coordinates, int*& elementNodes)
{
    std::free(coordinates);
    std::free(elementNodes);
    coordinates = nullptr;
    elementNodes = nullptr;
    nodeCount = elementCount = 0;
    const MeshRecord* r = g_current;
    if (r == nullptr) return 1;
    int live = 0;
    for (int n = 1; n <= r->nodeCount; ++n) live += r->Node(n) != nullptr;
    int liveElements = 0;
    for (int e = 1; e <= r->elementCount; ++e) {
        const MeshElement* m = r->Element(e);
        // The output has four node places per element, too few for six or nine nodes, so a single
        // quadratic element refuses the whole fetch.
        if (m != nullptr && IsQuadraticType(m->type)) return 1;
        liveElements += m != nullptr;
    }
    // At least one item is requested because calloc may return null for size zero, which would
    // look like a failure.
    double* xyz = static_cast<double*>(std::calloc(static_cast<size_t>(std::max(live, 1)) * 3, sizeof(double)));
    int* en = static_cast<int*>(std::calloc(static_cast<size_t>(std::max(liveElements, 1)) * 4, sizeof(int)));
    if (xyz == nullptr || en == nullptr) {
        std::free(xyz);
        std::free(en);
        return 1;
    }
    int k = 0;
    for (int n = 1; n <= r->nodeCount; ++n) {
        const MeshNode* p = r->Node(n);
        if (p == nullptr) continue;
        xyz[3 * k] = p->x;
        xyz[3 * k + 1] = p->y;
        xyz[3 * k + 2] = p->z;
        ++k;
    }
    k = 0;
    for (int e = 1; e <= r->elementCount; ++e) {
        const MeshElement* m = r->Element(e);
        if (m == nullptr) continue;
        // A triangle repeats its first node in the fourth place, the form BuildMeshRecord reads:
        // nodes 5 6 7 go out as 5 6 7 5.
        for (int j = 0; j < 4; ++j) en[4 * k + j] = j < m->nodeCount ? m->nodeList[j] : m->nodeList[0];
        ++k;
    }
    nodeCount = live;
    elementCount = liveElements;
    coordinates = xyz;
    elementNodes = en;
    return 0;
}

// The id arrays follow the same order as the arrays of FetchMeshArrays, since both skip empty
// slots in number order. If only the id allocation fails, coordinates and elementNodes stay filled
// and still belong to the caller.
int FetchMeshRecord(int& nodeCount, int& elementCount, double*& coordinates, int*& elementNodes, int*& nodeIds,
                    int*& elementIds, int*& propertyIds)
{
    std::free(nodeIds);
    std::free(elementIds);
    std::free(propertyIds);
    nodeIds = elementIds = propertyIds = nullptr;
    if (FetchMeshArrays(nodeCount, elementCount, coordinates, elementNodes) != 0) return 1;
    // Not null here, because FetchMeshArrays has already returned 1 when there is no current
    // record.
    MeshRecord& r = *g_current;
    nodeIds = static_cast<int*>(std::calloc(static_cast<size_t>(std::max(nodeCount, 1)), sizeof(int)));
    elementIds = static_cast<int*>(std::calloc(static_cast<size_t>(std::max(elementCount, 1)), sizeof(int)));
    propertyIds = static_cast<int*>(std::calloc(static_cast<size_t>(std::max(elementCount, 1)), sizeof(int)));
    if (nodeIds == nullptr || elementIds == nullptr || propertyIds == nullptr) {
        std::free(nodeIds);
        std::free(elementIds);
        std::free(propertyIds);
        nodeIds = elementIds = propertyIds = nullptr;
        return 1;
    }
    int k = 0;
    for (int n = 1; n <= r.nodeCount; ++n)
        if (const MeshNode* p = r.Node(n)) nodeIds[k++] = p->nodeId;
    k = 0;
    for (int e = 1; e <= r.elementCount; ++e) {
        MeshElement* m = r.Element(e);
        if (m == nullptr) continue;
        elementIds[k] = m->elementId;
        // InferPropertyId stores its answer in the record, so fetching can change it, and an id
        // inferred for one element counts in the vote for later ones.
        propertyIds[k] = (m->propertyId == kMeshNoId || m->propertyId <= 0) ? InferPropertyId(r, e) : m->propertyId;
        ++k;
    }
    return 0;
}

int FreeMeshRecord()
{
    if (g_current == nullptr) return 1;
    delete g_current;
    g_current = nullptr;
    return 0;
}

// Stops at the first number outside 1 to nodeCount. The element comes back counted from 0 and the
// node as the offending number itself; both stay unchanged when the result is false.
bool FindMissingElementNode(int nodeCount, int elementCount, const int* elementNodes, int& element, int& node)
{
    for (int e = 0; e < elementCount; ++e)
        for (int j = 0; j < 4; ++j) {
            const int n = elementNodes[4 * static_cast<std::size_t>(e) + j];
            if (n >= 1 && n <= nodeCount) continue;
            element = e;
            node = n;
            return true;
        }
    return false;
}

// Works in two passes, counting the uses of each node to reserve its list exactly, then filling
// the lists in element order. An element that names a node twice is listed twice there until
// RemoveDuplicateIncidences. Live elements must not refer to an empty node slot, as the second
// pass uses the node without a test.
int BuildNodeElementIncidence(MeshRecord& r)
{
    try {
        std::vector<int> count(static_cast<size_t>(r.nodeCount) + 1, 0);
        for (int n = 1; n <= r.nodeCount; ++n)
            if (MeshNode* p = r.Node(n)) p->elementList.clear();
        for (int e = 1; e <= r.elementCount; ++e) {
            MeshElement* m = r.Element(e);
            if (m == nullptr) continue;
            for (int k = 0; k < m->nodeCount; ++k) {
                // A number out of range is replaced by 1 in the element itself, which keeps the
                // count index below and the later node lookups within bounds.
                if (m->nodeList[k] < 1 || m->nodeList[k] > r.nodeCount) m->nodeList[k] = 1;
                ++count[static_cast<size_t>(m->nodeList[k])];
            }
            // Renews the closing copy of the first node, which the line above may just have
            // changed.
            if (m->type == 2) m->nodeList[3] = m->nodeList[0];
        }
        for (int n = 1; n <= r.nodeCount; ++n)
            if (MeshNode* p = r.Node(n)) p->elementList.reserve(static_cast<size_t>(count[static_cast<size_t>(n)]));
        for (int e = 1; e <= r.elementCount; ++e) {
            const MeshElement* m = r.Element(e);
            if (m == nullptr) continue;
            for (int k = 0; k < m->nodeCount; ++k) r.Node(m->nodeList[k])->elementList.push_back(e);
        }
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

// Gives positions in nodeList, not node numbers. Side 3 of a nine-node quadrilateral (type 4)
// gives 6 and 0, the closing side from the last corner back to the first; side 2 of a triangle
// gives 2 and 0.
void SideNodes(const MeshElement& m, int side, int& a, int& b)
{
    a = kLocalEdges[m.type][side];
    b = kLocalEdges[m.type][side + 1];
}

// The mid-side node sits right after the side's first corner: side 3 of type 4 starts at position
// 6, so its mid-side node is at 7. Linear elements give -1, which also becomes the midNode of
// their edges.
int SideMidNode(const MeshElement& m, int side)
{
    return IsQuadraticType(m.type) ? m.nodeList[kLocalEdges[m.type][side] + 1] : -1;
}

// Rebuilds the edges from nothing, numbering them as they are first met. Triangles 1 2 3 and 3 2 4
// give edges 1-2, 2-3, 1-3, 2-4 and 3-4; the second triangle's edgeList is 2, 4, 5, as its side
// 3-2 finds edge 2. Old edge numbers are void afterwards, including any in the defect lists.
int BuildMeshEdges(MeshRecord& r)
{
    try {
        for (MeshEdge* e : r.edges) delete e;
        r.edges.clear();
        r.edgeCount = 0;
        for (int n = 1; n <= r.nodeCount; ++n)
            if (MeshNode* p = r.Node(n)) p->edgeList.clear();
        r.edges.reserve(static_cast<size_t>(r.elementCount) * 2 + 4);
        for (int e = 1; e <= r.elementCount; ++e) {
            MeshElement* m = r.Element(e);
            if (m == nullptr) continue;
            m->edgeCount = CornerCount(*m);
            m->edgeList.assign(static_cast<size_t>(m->edgeCount), 0);
            for (int j = 0; j < m->edgeCount; ++j) {
                int a = 0, b = 0;
                SideNodes(*m, j, a, b);
                int n1 = m->nodeList[a], n2 = m->nodeList[b];
                // Ordering the ends makes a side and its reverse the same edge. SideDirection
                // relies on node1 being the smaller number.
                if (n1 > n2) std::swap(n1, n2);
                const int mid = SideMidNode(*m, j);
                int found = 0;
                // Searching one end is enough, because a new edge is entered at both of its ends.
                for (int ed : r.Node(n1)->edgeList) {
                    const MeshEdge* x = r.Edge(ed);
                    // The mid-side node is part of the match, so two sides between the same
                    // corners with different mid-side nodes stay separate edges.
                    if (x != nullptr && x->node1 == n1 && x->node2 == n2 && x->midNode == mid) {
                        found = ed;
                        break;
                    }
                }
                if (found == 0) {
                    MeshEdge* x = new MeshEdge;
                    x->node1 = n1;
                    x->midNode = mid;
                    x->node2 = n2;
                    r.edges.push_back(x);
                    found = ++r.edgeCount;
                    r.Node(n1)->edgeList.push_back(found);
                    r.Node(n2)->edgeList.push_back(found);
                    if (mid > 0) r.Node(mid)->edgeList.push_back(found);
                }
                m->edgeList[static_cast<size_t>(j)] = found;
                r.Edge(found)->elementList.push_back(e);
            }
        }
        r.edges.shrink_to_fit();
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

// Keeps the first occurrence of each number and drops repeats and numbers out of range: 4 7 4
// becomes 4 7. Repeats come from elements that name a node twice, whose side between equal nodes
// enters its edge twice at that node.
void RemoveDuplicateIncidences(MeshRecord& r)
{
    // Marks by entity number keep this linear however many entries a node has.
    std::vector<int> seenEdge(static_cast<size_t>(r.edgeCount) + 1, 0);
    std::vector<int> seenElement(static_cast<size_t>(r.elementCount) + 1, 0);
    for (int n = 1; n <= r.nodeCount; ++n) {
        MeshNode* p = r.Node(n);
        if (p == nullptr) continue;
        auto dedupe = [n](std::vector<int>& list, std::vector<int>& seen) {
            size_t w = 0;
            for (int v : list) {
                // The mark is the number of the node being handled, so nothing has to be cleared
                // between nodes; the initial 0 matches none, as nodes start at 1.
                if (v <= 0 || static_cast<size_t>(v) >= seen.size() || seen[static_cast<size_t>(v)] == n) continue;
                seen[static_cast<size_t>(v)] = n;
                list[w++] = v;
            }
            list.resize(w);
        };
        dedupe(p->edgeList, seenEdge);
        dedupe(p->elementList, seenElement);
    }
}

// The incidences come first because that step corrects the node numbers which the edge step then
// looks up.
int BuildMeshTopology(MeshRecord& r)
{
    if (BuildNodeElementIncidence(r) != 0 || BuildMeshEdges(r) != 0) return 1;
    RemoveDuplicateIncidences(r);
    return 0;
}

// Uses the cross product of the diagonals for quadrilaterals and of two consecutive sides for
// triangles. The unit square 0 0, 1 0, 1 1, 0 1 has diagonals 1 1 and -1 1, giving z = 1 * 1 - 1 *
// (-1) = 2, so counter-clockwise seen from above points up. Other types keep the normal they had.
void ComputeElementNormal(MeshRecord& r, MeshElement& m)
{
    // From the corners; the mid-side and centre nodes do not tilt the normal.
    auto P = [&r, &m](int k) { return r.Node(CornerNode(m, k)); };
    float v[3];
    if (m.type == 1 || m.type == 4) {
        const MeshNode *a = P(0), *b = P(1), *c = P(2), *d = P(3);
        const float p[3] = {c->x - a->x, c->y - a->y, c->z - a->z};
        const float q[3] = {d->x - b->x, d->y - b->y, d->z - b->z};
        v[0] = p[1] * q[2] - p[2] * q[1];
        v[1] = p[2] * q[0] - p[0] * q[2];
        v[2] = p[0] * q[1] - p[1] * q[0];
    } else if (m.type == 2 || m.type == 5) {
        const MeshNode *a = P(0), *b = P(1), *c = P(2);
        const float p[3] = {b->x - a->x, b->y - a->y, b->z - a->z};
        const float q[3] = {c->x - b->x, c->y - b->y, c->z - b->z};
        v[0] = p[1] * q[2] - p[2] * q[1];
        v[1] = p[2] * q[0] - p[0] * q[2];
        v[2] = p[0] * q[1] - p[1] * q[0];
    } else {
        return;
    }
    const float len = std::sqrt(Dot(v, v));
    // An element collapsed to a line or point keeps its nearly zero vector instead of being
    // divided by zero.
    if (len > 1e-20f) {
        v[0] /= len;
        v[1] /= len;
        v[2] /= len;
    }
    m.normalX = v[0];
    m.normalY = v[1];
    m.normalZ = v[2];
}

void ComputeElementNormals(MeshRecord& r)
{
    for (int e = 1; e <= r.elementCount; ++e)
        if (MeshElement* m = r.Element(e)) ComputeElementNormal(r, *m);
}

// Averages all nodes, mid-side and centre ones included, unlike the normal, which uses the corners
// alone.
void ComputeElementCentroid(MeshRecord& r, MeshElement& m)
{
    float s[3] = {0, 0, 0};
    for (int k = 0; k < m.nodeCount; ++k) {
        const MeshNode* p = r.Node(m.nodeList[k]);
        s[0] += p->x;
        s[1] += p->y;
        s[2] += p->z;
    }
    m.centroidX = s[0] / static_cast<float>(m.nodeCount);
    m.centroidY = s[1] / static_cast<float>(m.nodeCount);
    m.centroidZ = s[2] / static_cast<float>(m.nodeCount);
}

void ComputeElementCentroids(MeshRecord& r)
{
    for (int e = 1; e <= r.elementCount; ++e)
        if (MeshElement* m = r.Element(e)) ComputeElementCentroid(r, *m);
}

// Returns 1 for success and 5 when memory runs out, unlike its neighbours, where 0 is success.
// Zero ends the chain on both sides: nodes 1, 2, 3 at x = 3, 1, 2 are chained 2, 3, 1.
int SortMeshNodes(MeshRecord& r)
{
    std::vector<int> order;
    try {
        order.reserve(static_cast<size_t>(r.nodeCount));
    } catch (const std::bad_alloc&) {
        return 5;
    }
    for (int n = 1; n <= r.nodeCount; ++n)
        if (r.Node(n) != nullptr) order.push_back(n);
    // Equal positions keep node order, so the chain is the same on every run.
    std::sort(order.begin(), order.end(), [&r](int a, int b) {
        const MeshNode& p = *r.Node(a);
        const MeshNode& q = *r.Node(b);
        if (LessXyz(p, q)) return true;
        if (LessXyz(q, p)) return false;
        return a < b;
    });
    r.firstSortedNode = order.empty() ? 0 : order.front();
    r.lastSortedNode = order.empty() ? 0 : order.back();
    for (size_t i = 0; i < order.size(); ++i) {
        MeshNode* p = r.Node(order[i]);
        p->prevSorted = i > 0 ? order[i - 1] : 0;
        p->nextSorted = i + 1 < order.size() ? order[i + 1] : 0;
    }
    return 1;
}

// Puts one moved or newly added node back in its place; its coordinates must be set before the
// call and the rest of the chain must be in order. The walk starts at the first node, so the cost
// grows with the chain. Among equal positions the node goes in front, whatever its number.
void ResortMeshNode(MeshRecord& r, int node)
{
    MeshNode* p = r.Node(node);
    if (p == nullptr) return;
    // Unlink.
    if (p->prevSorted != 0) r.Node(p->prevSorted)->nextSorted = p->nextSorted;
    else if (r.firstSortedNode == node) r.firstSortedNode = p->nextSorted;
    if (p->nextSorted != 0) r.Node(p->nextSorted)->prevSorted = p->prevSorted;
    else if (r.lastSortedNode == node) r.lastSortedNode = p->prevSorted;
    // A node that was never in the chain has zero links and is neither first nor last, so the
    // steps above left everything as it was.
    p->prevSorted = p->nextSorted = 0;
    int at = r.firstSortedNode;
    while (at != 0 && LessXyz(*r.Node(at), *p)) at = r.Node(at)->nextSorted;
    // No node is equal or greater, or the chain is empty: the node becomes the last, and also the
    // first in an empty chain.
    if (at == 0) {
        p->prevSorted = r.lastSortedNode;
        if (r.lastSortedNode != 0) r.Node(r.lastSortedNode)->nextSorted = node;
        else r.firstSortedNode = node;
        r.lastSortedNode = node;
        return;
    }
    MeshNode* q = r.Node(at);
    p->nextSorted = at;
    p->prevSorted = q->prevSorted;
    if (q->prevSorted != 0) r.Node(q->prevSorted)->nextSorted = node;
    else r.firstSortedNode = node;
    q->prevSorted = node;
}

// Returns 1 when the element runs the side from node1 to node2 of the edge, else -1. On edge 2-3
// the side 2-3 gives 1 and the side 3-2 gives -1. The edge lists must have been built, and a
// missing edge gives -1 too.
int SideDirection(const MeshRecord& r, const MeshElement& m, int side)
{
    int a = 0, b = 0;
    SideNodes(m, side, a, b);
    const MeshEdge* e = r.Edge(m.edgeList[static_cast<size_t>(side)]);
    return e != nullptr && m.nodeList[a] == e->node1 ? 1 : -1;
}

namespace {

// The side of element m that is edge ed, -1 when none.
int SideOfEdge(const MeshElement& m, int ed)
{
    for (int j = 0; j < m.edgeCount; ++j)
        if (m.edgeList[static_cast<size_t>(j)] == ed) return j;
    return -1;
}

// Walk over each connected piece; flip (or label) neighbours that run a shared edge the same way.
int WalkOrientation(MeshRecord& r, bool flip)
{
    std::vector<char> visited;
    std::vector<int> stack;
    // Orientation relative to the start element of the piece; used only when labelling, where the
    // elements themselves are not turned.
    std::vector<int> sign;
    try {
        visited.assign(static_cast<size_t>(r.elementCount) + 1, 0);
        sign.assign(static_cast<size_t>(r.elementCount) + 1, 1);
        stack.reserve(64);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    // An element not reached so far starts a new piece and sets the orientation the rest of that
    // piece follows.
    for (int seed = 1; seed <= r.elementCount; ++seed) {
        if (visited[static_cast<size_t>(seed)] || r.Element(seed) == nullptr) continue;
        visited[static_cast<size_t>(seed)] = 1;
        if (!flip) r.Element(seed)->flipMark = 1;
        stack.push_back(seed);
        while (!stack.empty()) {
            const int e = stack.back();
            stack.pop_back();
            MeshElement* m = r.Element(e);
            for (int j = 0; j < m->edgeCount; ++j) {
                const int ed = m->edgeList[static_cast<size_t>(j)];
                const MeshEdge* edge = r.Edge(ed);
                if (edge == nullptr) continue;
                int other = 0;
                // Only the first other element of the edge is looked at. Where three or more meet,
                // a further one is reached through another edge or becomes a start element itself.
                // On a border edge other stays 0 and counts as no element.
                for (int x : edge->elementList)
                    if (x != e) {
                        other = x;
                        break;
                    }
                MeshElement* o = r.Element(other);
                if (o == nullptr || visited[static_cast<size_t>(other)]) continue;
                // Marked before it is pushed, so an element enters the stack once and is flipped
                // at most once. By the time it is popped its direction is final and its neighbours
                // can be compared with it.
                visited[static_cast<size_t>(other)] = 1;
                const int side = SideOfEdge(*o, ed);
                // Consistent neighbours run the shared edge in opposite directions.
                const bool same = side >= 0 && SideDirection(r, *o, side) == SideDirection(r, *m, j);
                if (flip) {
                    if (same) FlipElement(r, other);
                } else {
                    const int s = sign[static_cast<size_t>(e)];
                    // Nothing is turned in this mode, so the sign is carried along the path: a
                    // neighbour running the edge the same way as an element of sign -1 gets 1.
                    sign[static_cast<size_t>(other)] = same ? -s : s;
                    o->flipMark = sign[static_cast<size_t>(other)];
                }
                stack.push_back(other);
            }
        }
    }
    return 0;
}

}  // namespace

int UnifyElementOrientation(MeshRecord& r) { return WalkOrientation(r, true); }

// Leaves nodes and edges alone and writes 1 or -1 into flipMark, relative to the lowest-numbered
// element of each piece walked.
int LabelElementOrientation(MeshRecord& r) { return WalkOrientation(r, false); }

// Keeps the first corner and reorders the edges with the nodes, so that edgeList[j] is still side
// j. Nodes 1 2 3 4 with edges 12 23 34 41 become 1 4 3 2 with edges 41 34 23 12. The size tests
// let it work before the edges are built.
void FlipElement(MeshRecord& r, int e)
{
    MeshElement* m = r.Element(e);
    if (m == nullptr) return;
    if (m->type == 1) {
        std::swap(m->nodeList[1], m->nodeList[3]);
        if (m->edgeList.size() == 4) {
            std::swap(m->edgeList[0], m->edgeList[3]);
            std::swap(m->edgeList[1], m->edgeList[2]);
        }
    } else if (m->type == 2) {
        std::swap(m->nodeList[1], m->nodeList[2]);
        if (m->edgeList.size() == 3) std::swap(m->edgeList[0], m->edgeList[2]);
    } else if (m->type == 4) {
        // The boundary ring runs backwards from corner 1; the centre stays.
        std::reverse(m->nodeList + 1, m->nodeList + 8);
        if (m->edgeList.size() == 4) std::reverse(m->edgeList.begin(), m->edgeList.end());
    } else if (m->type == 5) {
        // Corners and mid-side nodes swap as one ring, so each mid-side node still follows the
        // first corner of its side.
        std::reverse(m->nodeList + 1, m->nodeList + 6);
        if (m->edgeList.size() == 3) std::reverse(m->edgeList.begin(), m->edgeList.end());
    }
    ComputeElementNormal(r, *m);
}

// Takes the z part of the area-weighted mean normal and flips the whole mesh when it is negative.
// With area 3 facing down and area 1 facing up it is (-3 + 1) / 4 = -0.5, so all elements turn.
// Flipping all of them keeps neighbours consistent with each other.
void OrientMeshUpwards(MeshRecord& r)
{
    double s[3] = {0, 0, 0}, total = 0;
    for (int e = 1; e <= r.elementCount; ++e) {
        const MeshElement* m = r.Element(e);
        if (m == nullptr) continue;
        // ElementArea is given the element number counted from 0, unlike Element.
        const double a = ElementArea(r, e - 1);
        s[0] += a * m->normalX;
        s[1] += a * m->normalY;
        s[2] += a * m->normalZ;
        total += a;
    }
    // Dividing by a positive total cannot change the sign tested below, so skipping it for a tiny
    // area does not alter the decision.
    if (total > 1e-10) s[2] /= total;
    if (s[2] < 0)
        for (int e = 1; e <= r.elementCount; ++e) FlipElement(r, e);
}

int PrepareMeshRecord(MeshRecord& r)
{
    ComputeElementNormals(r);
    if (BuildMeshTopology(r) != 0) return 1;
    ComputeElementCentroids(r);
    // Compared with 5 because this step returns 1 on success.
    if (SortMeshNodes(r) == 5) return 1;
    if (UnifyElementOrientation(r) != 0) return 1;
    OrientMeshUpwards(r);
    return 0;
}

int PrepareMeshRecord() { return g_current == nullptr ? 1 : PrepareMeshRecord(*g_current); }

// The limits are read by position, so their order is part of the call. Any non-zero switch is
// stored as 1, and the coincidence tolerance goes back to 0 with each call.
void ApplyMeshCheckOptions(MeshRecord& r, const int enabled[kMeshCheckKinds], const double limits[10])
{
    for (int k = 0; k < kMeshCheckKinds; ++k) r.checkEnabled[k] = enabled[k] ? 1 : 0;
    r.foldedAngle = static_cast<float>(limits[0]);
    r.warpageAngle = static_cast<float>(limits[1]);
    r.triMinAngle = static_cast<float>(limits[2]);
    r.triMaxAngle = static_cast<float>(limits[3]);
    r.quadMinAngle = static_cast<float>(limits[4]);
    r.quadMaxAngle = static_cast<float>(limits[5]);
    r.curvatureLimit = static_cast<float>(limits[6]);
    r.aspectRatioLimit = static_cast<float>(limits[7]);
    r.areaRatioLimit = static_cast<float>(limits[8]);
    r.jacobianRatioLimit = static_cast<float>(limits[9]);
    r.coincidenceTolerance = 0.0f;
}

int ApplyMeshCheckOptions(const int enabled[kMeshCheckKinds], const double limits[10])
{
    if (g_current == nullptr) return 1;
    ApplyMeshCheckOptions(*g_current, enabled, limits);
    return 0;
}

// Gives zeros without a current record. A count includes defects whose entity has moved to the
// touched list, so it can exceed what NthDefect finds in the pending one.
void GetDefectCounts(int counts[kMeshCheckKinds])
{
    for (int k = 0; k < kMeshCheckKinds; ++k) counts[k] = g_current ? g_current->defectCount[k] : 0;
}

namespace {

// The most frequent value, ties to the later one; a winner kMeshNoId gives the first other value.
int MostFrequent(const std::vector<int>& values)
{
    int best = kMeshNoId, bestCount = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        const int c = static_cast<int>(std::count(values.begin(), values.end(), values[i]));
        // Accepting an equal count lets the later value win: 7 7 3 3 gives 3. An empty list leaves
        // kMeshNoId.
        if (c >= bestCount) {
            bestCount = c;
            best = values[i];
        }
    }
    if (best == kMeshNoId)
        for (int v : values)
            if (v != kMeshNoId) return v;
    return best;
}

}  // namespace

// Votes twice: each corner takes the most frequent id among its elements, then the corners vote,
// so corner results 7, 7, 9 give 7. It needs the node incidences, and kMeshNoId remains when no
// element around has an id. The result is stored in the element.
int InferPropertyId(MeshRecord& r, int e)
{
    MeshElement* m = r.Element(e);
    if (m == nullptr) return kMeshNoId;
    std::vector<int> perNode;
    for (int k = 0; k < CornerCount(*m); ++k) {
        std::vector<int> ids;
        for (int x : r.Node(CornerNode(*m, k))->elementList)
            if (const MeshElement* o = r.Element(x)) ids.push_back(o->propertyId <= 0 ? kMeshNoId : o->propertyId);
        perNode.push_back(MostFrequent(ids));
    }
    m->propertyId = MostFrequent(perNode);
    return m->propertyId;
}

// ---- defect registry ----

int AddDefect(MeshRecord& r, int kind, int entity)
{
    DefectList& list = r.pending[CheckKindClass(kind)];
    DefectEntry* e = Find(list, entity);
    if (e == nullptr) {
        e = new (std::nothrow) DefectEntry;
        if (e == nullptr) return 1;
        e->entity = entity;
        try {
            list.index.emplace(entity, e);
        } catch (const std::bad_alloc&) {
            delete e;
            return 1;
        }
        PushFront(list, e);
    }
    if ((e->kindBits & (1u << kind)) == 0) {
        e->kindBits |= 1u << kind;
        ++r.defectCount[kind];
    }
    return 0;
}

// Looks only in the pending list. An entry left without bits stays in place until
// PruneDefectLists, so a caller walking the list is not left on a deleted entry.
void RemoveDefect(MeshRecord& r, int kind, int entity)
{
    DefectEntry* e = Find(r.pending[CheckKindClass(kind)], entity);
    if (e != nullptr && (e->kindBits & (1u << kind)) != 0) {
        e->kindBits &= ~(1u << kind);
        --r.defectCount[kind];
    }
}

// Clears the kind in both lists, since the count covers both. An entry that loses its last bit is
// deleted, even a touched one; touched entries that never had this kind stay.
void ClearDefectKind(MeshRecord& r, int kind)
{
    if (r.defectCount[kind] == 0) return;
    r.defectCount[kind] = 0;
    const MeshEntityClass cls = CheckKindClass(kind);
    for (DefectList* list : {&r.pending[cls], &r.touched[cls]}) {
        DefectEntry* e = list->head;
        while (e != nullptr) {
            DefectEntry* next = e->next;
            if ((e->kindBits & (1u << kind)) != 0) {
                e->kindBits &= ~(1u << kind);
                if (e->kindBits == 0) {
                    Unlink(*list, e);
                    list->index.erase(e->entity);
                    delete e;
                }
            }
            e = next;
        }
    }
}

// Counts n from 0 over the pending entries of this kind, latest first, and returns 0 when there
// are fewer. The position shifts as soon as an entry is added, touched or cleared.
int NthDefect(const MeshRecord& r, int kind, int n)
{
    int i = 0;
    for (const DefectEntry* e = r.pending[CheckKindClass(kind)].head; e != nullptr; e = e->next)
        if ((e->kindBits & (1u << kind)) != 0 && i++ == n) return e->entity;
    return 0;
}

// Forgets an entity in both lists and takes each of its bits off the counts, so that its number
// can be given to another entity.
void DropEntityDefects(MeshRecord& r, MeshEntityClass cls, int entity)
{
    for (DefectList* list : {&r.pending[cls], &r.touched[cls]}) {
        DefectEntry* e = Find(*list, entity);
        if (e == nullptr) continue;
        for (int k = 0; k < kMeshCheckKinds; ++k)
            if ((e->kindBits & (1u << k)) != 0) --r.defectCount[k];
        Unlink(*list, e);
        list->index.erase(entity);
        delete e;
    }
}

// Moves a pending entry over with its bits, leaving the counts unchanged, so the entity is no
// longer offered by NthDefect. One without an entry gets an empty one, and one already touched
// stays as it is.
int MarkTouched(MeshRecord& r, MeshEntityClass cls, int entity)
{
    DefectList& pending = r.pending[cls];
    DefectList& touched = r.touched[cls];
    try {
        if (DefectEntry* e = Find(pending, entity)) {
            Unlink(pending, e);
            pending.index.erase(entity);
            touched.index.emplace(entity, e);
            PushFront(touched, e);
            return 0;
        }
        if (Find(touched, entity) != nullptr) return 0;
        DefectEntry* e = new DefectEntry;
        e->entity = entity;
        touched.index.emplace(entity, e);
        PushFront(touched, e);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

// Covers the element with its nodes and edges. A missing element is no error and gives 0; running
// out of memory gives 1 and leaves the marks made so far.
int MarkElementTouched(MeshRecord& r, int element)
{
    const MeshElement* m = r.Element(element);
    if (m == nullptr) return 0;
    if (MarkTouched(r, kElementClass, element) != 0) return 1;
    for (int k = 0; k < m->nodeCount; ++k)
        if (MarkTouched(r, kNodeClass, m->nodeList[k]) != 0) return 1;
    for (int ed : m->edgeList)
        if (MarkTouched(r, kEdgeClass, ed) != 0) return 1;
    return 0;
}

// The entry keeps its place in the chain; only its number and index key change. The new number
// must have no entry of its own in these lists, or its index slot would be overwritten.
void RenumberInLists(MeshRecord& r, MeshEntityClass cls, int from, int to)
{
    for (DefectList* list : {&r.pending[cls], &r.touched[cls]}) {
        DefectEntry* e = Find(*list, from);
        if (e == nullptr) continue;
        list->index.erase(from);
        e->entity = to;
        list->index[to] = e;
    }
}

// Only pending entries are removed. In the touched lists an entry without bits still has a
// meaning, as it marks a changed entity.
void PruneDefectLists(MeshRecord& r)
{
    for (DefectList& list : r.pending) {
        DefectEntry* e = list.head;
        while (e != nullptr) {
            DefectEntry* next = e->next;
            if (e->kindBits == 0) {
                Unlink(list, e);
                list.index.erase(e->entity);
                delete e;
            }
            e = next;
        }
    }
}

// Lists and counts are cleared together, because the counts are running totals of the bits in the
// entries.
void ResetDefects(MeshRecord& r)
{
    for (int c = 0; c < 3; ++c) {
        FreeDefectList(r.pending[c]);
        FreeDefectList(r.touched[c]);
    }
    for (int& c : r.defectCount) c = 0;
}
