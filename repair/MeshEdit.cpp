/*
 * Edits a surface mesh in place: finds, adds, moves, deletes, merges and splits its nodes, edges
 * and elements, and finally closes the gaps. An id is one more than the slot index, 0 or -1 means
 * none, and deletion empties a slot without renumbering, so ids hold until a compaction moves the
 * last entries into the holes. Nodes, edges and elements name each other by id in both directions,
 * so an edit has to update both ends of a link. The larger operations are built from AddElement,
 * DeleteElement and MergeNodes, which keep these links and the touched marks in step.
 */
#include "MeshEdit.h"

#include "MeshChecks.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

namespace {

// Removes every occurrence of v, the last entry moving into each hole.
void RemoveValue(std::vector<int>& list, int v)
{
    // The index stays put after a removal, because the entry moved into the hole has not been
    // tested yet. Removing 5 from {5, 2, 5} first copies the last 5 into slot 0, then the 2, and
    // leaves {2}. The order of the list is not kept.
    for (size_t i = 0; i < list.size();) {
        if (list[i] == v) {
            list[i] = list.back();
            list.pop_back();
        } else {
            ++i;
        }
    }
}

bool Contains(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

// Looks at the first nodeCount entries; the padding that AddElement puts in a triangle's fourth
// slot is left out.
bool ElementHas(const MeshElement& m, int n)
{
    for (int k = 0; k < m.nodeCount; ++k)
        if (m.nodeList[k] == n) return true;
    return false;
}

// The sign is what callers use: negative means that turning from u to v runs against the element's
// stored normal.
double CrossDotNormal(const double u[3], const double v[3], const MeshElement& m)
{
    const double c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    return c[0] * m.normalX + c[1] * m.normalY + c[2] * m.normalZ;
}

// Moves node n, sorts it anew into the chain, refreshes the centroids of its
// elements and marks it touched with its edges and elements.
void MoveNode(MeshRecord& r, int n, double x, double y, double z)
{
    // The pointer is used unchecked, so n must be a live node.
    MeshNode* p = r.Node(n);
    p->x = static_cast<float>(x);
    p->y = static_cast<float>(y);
    p->z = static_cast<float>(z);
    // Must follow the new coordinates, since they decide the place in the chain.
    // FindNearestFreeNode stops walking at the first x that is too far away and would miss nodes
    // if the chain were out of order.
    ResortMeshNode(r, n);
    MarkTouched(r, kNodeClass, n);
    for (int ed : p->edgeList) MarkTouched(r, kEdgeClass, ed);
    for (int e : p->elementList)
        if (MeshElement* m = r.Element(e)) {
            ComputeElementCentroid(r, *m);
            MarkTouched(r, kElementClass, e);
        }
}

}  // namespace

// ---- queries ----

int FindEdgeBetween(const MeshRecord& r, int a, int b, int& element)
{
    // Walks the edges listed at a and takes the first whose other end is b. The element output is
    // the first nonzero id on that edge and stays 0 if it has none, even though the edge is still
    // returned.
    element = 0;
    const MeshNode* p = r.Node(a);
    if (p == nullptr) return -1;
    for (int ed : p->edgeList) {
        const MeshEdge* e = r.Edge(ed);
        if (e == nullptr || OtherEdgeEnd(*e, a) != b) continue;
        for (int x : e->elementList)
            if (x != 0) {
                element = x;
                break;
            }
        return ed;
    }
    return -1;
}

// With c zero, this is FindEdgeBetween with the extra demand that the edge has an element.
// Otherwise c is a node to avoid, and the first element on the edge that lacks c is returned:
// passing a triangle's third node gives the element on the far side of a-b. A result of -1 leaves
// element at 0.
int FindEdgeElement(const MeshRecord& r, int a, int b, int& element, int c)
{
    element = 0;
    int first = 0;
    const int ed = FindEdgeBetween(r, a, b, first);
    if (ed < 0) return -1;
    if (c == 0) {
        element = first;
        return first != 0 ? ed : -1;
    }
    for (int x : r.Edge(ed)->elementList) {
        const MeshElement* m = r.Element(x);
        if (m != nullptr && !ElementHas(*m, c)) {
            element = x;
            return ed;
        }
    }
    return -1;
}

// Gives the neighbour of a within the element that is not b, the following node being tried first.
// In a quad (1, 2, 3, 4), a = 2 and b = 3 give 1, while a = 2 and b = 1 give 3. Comparing with a
// as well passes over a node repeated in the list.
int OtherSideNode(const MeshRecord& r, int a, int b, int element)
{
    const MeshElement* m = r.Element(element);
    if (m == nullptr) return -1;
    const int n = m->nodeCount;
    for (int k = 0; k < n; ++k) {
        if (m->nodeList[k] != a) continue;
        const int next = m->nodeList[(k + 1) % n], prev = m->nodeList[(k + n - 1) % n];
        if (next != b && next != a) return next;
        if (prev != b && prev != a) return prev;
    }
    return -1;
}

// Returns 1 when b directly follows a, -1 when it directly precedes it and 0 when they are not
// neighbours, as at opposite corners of a quad. The list is treated as a ring: in (1, 2, 3), a = 1
// and b = 3 give -1.
int NodeOrderInElement(const MeshRecord& r, int element, int a, int b)
{
    const MeshElement* m = r.Element(element);
    if (m == nullptr) return 0;
    const int n = m->nodeCount;
    for (int k = 0; k < n; ++k) {
        if (m->nodeList[k] != a) continue;
        if (m->nodeList[(k + n - 1) % n] == b) return -1;
        if (m->nodeList[(k + 1) % n] == b) return 1;
    }
    return 0;
}

// Picks, among the edges at n whose freeLoop equals label, the one making the smallest angle at n
// with the direction to k. Edges that touch k are skipped, so a walk arriving from k does not turn
// straight back. Without a candidate, both the result and node are -1.
int NextFreeEdgeByAngle(const MeshRecord& r, int n, int k, int label, int& node)
{
    node = -1;
    const MeshNode* p = r.Node(n);
    if (p == nullptr) return -1;
    int best = -1;
    // Starts above a full turn in degrees, so the first candidate is accepted.
    double smallest = 361.0;
    for (int ed : p->edgeList) {
        const MeshEdge* e = r.Edge(ed);
        if (e == nullptr || e->freeLoop != label) continue;
        const int x = OtherEdgeEnd(*e, n);
        if (x == k || e->node1 == k || e->node2 == k) continue;
        const double a = AngleAtNode(r, k, n, x);
        if (a < smallest) {
            smallest = a;
            best = ed;
            node = x;
        }
    }
    return best;
}

// Searches outwards from the node along the sorted chain in both directions and returns the
// closest node within t that lies on a free edge, or -1. A negative t ends both walks at their
// first step, which is how an isolated node fares when MergeCloseFreeNodes passes on the -1 of
// ShortestEdgeAtNode.
int FindNearestFreeNode(const MeshRecord& r, int node, double t)
{
    const MeshNode* p = r.Node(node);
    if (p == nullptr) return -1;
    int best = -1;
    double bestDistance = DBL_MAX;
    auto consider = [&](int n) {
        const MeshNode* q = r.Node(n);
        // Differences in y and z are cheap to test and rule out many nodes before the distance and
        // the edge list are looked at.
        if (std::fabs(q->y - p->y) > t || std::fabs(q->z - p->z) > t) return;
        const double d = NodeDistance(r, node, n);
        if (d > t || d > bestDistance) return;
        // A node counts as free when at least one of its edges belongs to exactly one element.
        bool free = false;
        for (int ed : q->edgeList)
            if (const MeshEdge* e = r.Edge(ed); e != nullptr && e->elementList.size() == 1) free = true;
        if (!free) return;
        bestDistance = d;
        best = n;
    };
    // The chain is ordered by x, so once one node is more than t away in x, the rest in that
    // direction are too and the walk can end.
    for (int n = p->prevSorted; n != 0; n = r.Node(n)->prevSorted) {
        if (std::fabs(r.Node(n)->x - p->x) > t) break;
        consider(n);
    }
    for (int n = p->nextSorted; n != 0; n = r.Node(n)->nextSorted) {
        if (std::fabs(r.Node(n)->x - p->x) > t) break;
        consider(n);
    }
    return best;
}

// Gives the ends of the shortest side in the element's own node order. Of equally short sides the
// first wins; both outputs are -1 when the element does not exist.
void ShortestElementSide(const MeshRecord& r, int element, int& a, int& b)
{
    a = b = -1;
    const MeshElement* m = r.Element(element);
    if (m == nullptr) return;
    double best = DBL_MAX;
    for (int k = 0; k < m->nodeCount; ++k) {
        const int p = m->nodeList[k], q = m->nodeList[(k + 1) % m->nodeCount];
        const double d = NodeDistance(r, p, q);
        if (d < best) {
            best = d;
            a = p;
            b = q;
        }
    }
}

double LongestElementSide(const MeshRecord& r, int element, int& a, int& b)
{
    a = b = -1;
    const MeshElement* m = r.Element(element);
    if (m == nullptr) return 0.0;
    // Starts below zero so that an element with all its nodes in one place still yields a side,
    // with length 0.
    double best = -1.0;
    for (int k = 0; k < m->nodeCount; ++k) {
        const int p = m->nodeList[k], q = m->nodeList[(k + 1) % m->nodeCount];
        const double d = NodeDistance(r, p, q);
        if (d > best) {
            best = d;
            a = p;
            b = q;
        }
    }
    return best;
}

// Finds the shortest side, then the shortest of the others by skipping that position. With side
// lengths 3, 1, 2, 1 the sides at positions 1 and 3 are chosen. Unlike ShortestElementSide, each
// pair is given with the smaller id first, so it does not tell the direction round the element.
void TwoShortestSides(const MeshRecord& r, int element, int& a, int& b, int& c, int& d)
{
    a = b = c = d = -1;
    const MeshElement* m = r.Element(element);
    if (m == nullptr) return;
    int first = -1;
    double best = DBL_MAX;
    for (int k = 0; k < m->nodeCount; ++k) {
        const double l = NodeDistance(r, m->nodeList[k], m->nodeList[(k + 1) % m->nodeCount]);
        if (l < best) {
            best = l;
            first = k;
        }
    }
    int second = -1;
    best = DBL_MAX;
    for (int k = 0; k < m->nodeCount; ++k) {
        if (k == first) continue;
        const double l = NodeDistance(r, m->nodeList[k], m->nodeList[(k + 1) % m->nodeCount]);
        if (l < best) {
            best = l;
            second = k;
        }
    }
    a = std::min(m->nodeList[first], m->nodeList[(first + 1) % m->nodeCount]);
    b = std::max(m->nodeList[first], m->nodeList[(first + 1) % m->nodeCount]);
    if (second >= 0) {
        c = std::min(m->nodeList[second], m->nodeList[(second + 1) % m->nodeCount]);
        d = std::max(m->nodeList[second], m->nodeList[(second + 1) % m->nodeCount]);
    }
}

// Returns -1 rather than a length when the node is missing or has no live edge; callers must be
// ready for the negative value.
double ShortestEdgeAtNode(const MeshRecord& r, int node)
{
    const MeshNode* p = r.Node(node);
    if (p == nullptr || p->edgeList.empty()) return -1.0;
    double best = DBL_MAX;
    for (int ed : p->edgeList)
        if (const MeshEdge* e = r.Edge(ed)) best = std::min(best, NodeDistance(r, node, OtherEdgeEnd(*e, node)));
    return best == DBL_MAX ? -1.0 : best;
}

int SmallestAreaElement(const MeshRecord& r, const std::vector<int>& elements)
{
    int best = 0;
    double smallest = DBL_MAX;
    for (int e : elements) {
        if (r.Element(e) == nullptr) continue;
        // ElementArea takes an index counted from 0, while the list holds ids counted from 1.
        const double a = ElementArea(r, e - 1);
        if (a < smallest) {
            smallest = a;
            best = e;
        }
    }
    return best;
}

// ---- building ----

int AddNode(MeshRecord& r, float x, float y, float z, bool sorted)
{
    // FLT_MAX in x stands for a missing position; the answer 0 is no valid id.
    if (x == FLT_MAX) return 0;
    MeshNode* p = new MeshNode;
    p->x = x;
    p->y = y;
    p->z = z;
    // Trims or pads the table to exactly nodeCount slots, so the pushed pointer lands in the slot
    // that matches its id: with seven nodes the new one goes to index 7 and becomes id 8.
    r.nodes.resize(static_cast<size_t>(r.nodeCount));
    r.nodes.push_back(p);
    const int n = ++r.nodeCount;
    // A node added with sorted false is not put in the chain, so searches along the chain cannot
    // find it.
    if (sorted) ResortMeshNode(r, n);
    MarkTouched(r, kNodeClass, n);
    return n;
}

// Sums in double and divides by the number of nodes. At least two are required, otherwise 0 is
// returned, and each must be live because its pointer is used unchecked.
int AddCentroidNode(MeshRecord& r, const int* nodes, int count)
{
    if (count < 2) return 0;
    double s[3] = {0, 0, 0};
    for (int k = 0; k < count; ++k) {
        const MeshNode* p = r.Node(nodes[k]);
        s[0] += p->x;
        s[1] += p->y;
        s[2] += p->z;
    }
    return AddNode(r, static_cast<float>(s[0] / count), static_cast<float>(s[1] / count),
                   static_cast<float>(s[2] / count), true);
}

int AddMidpointNode(MeshRecord& r, int a, int b)
{
    const int nodes[2] = {a, b};
    return AddCentroidNode(r, nodes, 2);
}

namespace {

// The type of the record's first element, 0 when it has none. The record
// never mixes linear and quadratic elements, so this tells which it holds.
int FirstElementType(const MeshRecord& r)
{
    for (int e = 1; e <= r.elementCount; ++e)
        if (const MeshElement* m = r.Element(e)) return m->type;
    return 0;
}

}  // namespace

// Creates the element, links it to its nodes, gives each side a new edge and then merges those
// edges with ones already there. It returns 0 for a node count other than 3, 4, 6 or 9, for a
// missing node, or for a linear element in a quadratic record and the reverse. These checks come
// before the first allocation, so a refusal leaves the record unchanged.
int AddElement(MeshRecord& r, const int* nodes, int count, int propertyId)
{
    const int type = count == 3 ? 2 : count == 4 ? 1 : count == 6 ? 5 : count == 9 ? 4 : 0;
    if (type == 0) return 0;
    for (int k = 0; k < count; ++k)
        if (r.Node(nodes[k]) == nullptr) return 0;
    const int present = FirstElementType(r);
    if (present != 0 && IsQuadraticType(present) != IsQuadraticType(type)) return 0;
    MeshElement* m = new MeshElement;
    m->type = type;
    m->nodeCount = count;
    m->edgeCount = CornerCount(*m);
    // Fills at least four slots; a triangle repeats its first node in the fourth, so 7, 8, 9 is
    // stored as 7, 8, 9, 7. Code that renames nodes therefore has to go over the whole array and
    // not just nodeCount entries.
    for (int k = 0; k < std::max(count, 4); ++k) m->nodeList[k] = nodes[k < count ? k : 0];
    m->propertyId = propertyId;
    r.elements.resize(static_cast<size_t>(r.elementCount));
    r.elements.push_back(m);
    const int e = ++r.elementCount;
    float c[3] = {0, 0, 0};
    for (int k = 0; k < count; ++k) {
        MeshNode* p = r.Node(nodes[k]);
        MarkTouched(r, kNodeClass, nodes[k]);
        c[0] += p->x;
        c[1] += p->y;
        c[2] += p->z;
        // A node given twice lists the element twice, which is why removal takes out all
        // occurrences.
        p->elementList.push_back(e);
    }
    m->centroidX = c[0] / static_cast<float>(count);
    m->centroidY = c[1] / static_cast<float>(count);
    m->centroidZ = c[2] / static_cast<float>(count);
    ComputeElementNormal(r, *m);
    MarkTouched(r, kElementClass, e);
    m->edgeList.assign(static_cast<size_t>(m->edgeCount), 0);
    for (int j = 0; j < m->edgeCount; ++j) {
        int a = 0, b = 0;
        SideNodes(*m, j, a, b);
        // A side shared with a neighbour also gets an edge of its own here; for the moment two
        // edges join the same nodes.
        MeshEdge* x = new MeshEdge;
        x->node1 = m->nodeList[a];
        x->midNode = SideMidNode(*m, j);
        x->node2 = m->nodeList[b];
        x->elementList.push_back(e);
        r.edges.resize(static_cast<size_t>(r.edgeCount));
        r.edges.push_back(x);
        const int ed = ++r.edgeCount;
        m->edgeList[static_cast<size_t>(j)] = ed;
        r.Node(x->node1)->edgeList.push_back(ed);
        // The checks here and below keep the edge from being listed twice at one node when ends or
        // mid-side node coincide.
        if (x->node2 != x->node1) r.Node(x->node2)->edgeList.push_back(ed);
        if (x->midNode > 0 && x->midNode != x->node1 && x->midNode != x->node2)
            r.Node(x->midNode)->edgeList.push_back(ed);
        MarkTouched(r, kEdgeClass, ed);
    }
    // The new edge survives the merge and the older one is deleted, so the ids just stored in this
    // element stay valid while the neighbour's entry is renamed.
    for (int j = 0; j < m->edgeCount; ++j) MergeDuplicateEdges(r, m->edgeList[static_cast<size_t>(j)]);
    return e;
}

// Adds the triangle facing the same way as the reference element, reversing the order if its
// normal would oppose it. With a reference normal of (0, 0, 1) and a, b, c at (0, 0), (0, 1), (1,
// 0), the product is -1 and c, b, a is stored. The reference must still exist at the call, since
// its normal is read; without one the given order is kept.
int AddTriangleLike(MeshRecord& r, int reference, int a, int b, int c, int propertyId)
{
    const MeshElement* ref = r.Element(reference);
    double u[3], v[3];
    NodeVector(r, a, b, u);
    NodeVector(r, a, c, v);
    const int nodes[3] = {a, b, c};
    const int reversed[3] = {c, b, a};
    return AddElement(r, ref != nullptr && CrossDotNormal(u, v, *ref) < 0 ? reversed : nodes, 3, propertyId);
}

// Same rule as AddTriangleLike, with the cross product of the two diagonals giving the direction
// of the quad. Exchanging a and c reverses the way round while keeping the same four sides.
int AddQuadLike(MeshRecord& r, int reference, int a, int b, int c, int d, int propertyId)
{
    const MeshElement* ref = r.Element(reference);
    double u[3], v[3];
    NodeVector(r, a, c, u);
    NodeVector(r, b, d, v);
    const int nodes[4] = {a, b, c, d};
    const int reversed[4] = {c, b, a, d};
    return AddElement(r, ref != nullptr && CrossDotNormal(u, v, *ref) < 0 ? reversed : nodes, 4, propertyId);
}

// ---- deleting ----

void DeleteEdge(MeshRecord& r, int ed)
{
    // Takes the edge out of the lists of its nodes and empties its slot. Edge lists of elements
    // are not changed, so callers must first see that no remaining element names the edge, as
    // RemoveElementFromEdge and MergeDuplicateEdges do.
    MeshEdge* e = r.Edge(ed);
    if (e == nullptr) return;
    for (int n : {e->node1, e->node2, e->midNode})
        if (MeshNode* p = r.Node(n)) {
            RemoveValue(p->edgeList, ed);
            MarkTouched(r, kNodeClass, n);
        }
    DropEntityDefects(r, kEdgeClass, ed);
    delete e;
    r.edges[static_cast<size_t>(ed - 1)] = nullptr;
}

// An edge lives as long as some element uses it: removing the last one deletes the edge, so ed may
// be gone on return.
void RemoveElementFromEdge(MeshRecord& r, int element, int ed)
{
    MeshEdge* e = r.Edge(ed);
    if (e == nullptr) return;
    RemoveValue(e->elementList, element);
    if (e->elementList.empty()) {
        DeleteEdge(r, ed);
        return;
    }
    MarkTouched(r, kEdgeClass, ed);
    // The remaining elements are marked too, because a side of theirs may just have become free.
    for (int x : e->elementList) MarkTouched(r, kElementClass, x);
}

// Unlinks the element from its nodes and edges before freeing it. Edges without another element go
// with it, but nodes stay even when nothing uses them any more; DeleteFreeNodes clears those.
void DeleteElement(MeshRecord& r, int element)
{
    MeshElement* m = r.Element(element);
    if (m == nullptr) return;
    for (int k = 0; k < m->nodeCount; ++k)
        if (MeshNode* p = r.Node(m->nodeList[k])) {
            RemoveValue(p->elementList, element);
            MarkTouched(r, kNodeClass, m->nodeList[k]);
        }
    const std::vector<int> edges = m->edgeList;
    for (int ed : edges) RemoveElementFromEdge(r, element, ed);
    DropEntityDefects(r, kElementClass, element);
    delete m;
    r.elements[static_cast<size_t>(element - 1)] = nullptr;
}

// Takes the node out of the sorted chain and frees it. Edges and elements that name it are not
// updated, so they must have been renamed or removed beforehand, as MergeNodes does.
void DeleteNode(MeshRecord& r, int node)
{
    MeshNode* p = r.Node(node);
    if (p == nullptr) return;
    DropEntityDefects(r, kNodeClass, node);
    // Joins the two neighbours: in a chain 3, 5, 9, deleting 5 links 3 and 9 to each other. The
    // first and last entries of the record change only if they name this node, so a node outside
    // the chain does not disturb them.
    if (p->prevSorted != 0) r.Node(p->prevSorted)->nextSorted = p->nextSorted;
    else if (r.firstSortedNode == node) r.firstSortedNode = p->nextSorted;
    if (p->nextSorted != 0) r.Node(p->nextSorted)->prevSorted = p->prevSorted;
    else if (r.lastSortedNode == node) r.lastSortedNode = p->prevSorted;
    delete p;
    r.nodes[static_cast<size_t>(node - 1)] = nullptr;
}

void FlipAndMarkElement(MeshRecord& r, int element)
{
    MeshElement* m = r.Element(element);
    if (m == nullptr) return;
    FlipElement(r, element);
    m->flipMark = 1;
    MarkTouched(r, kElementClass, element);
    for (int ed : m->edgeList) MarkTouched(r, kEdgeClass, ed);
}

// ---- merging and splitting ----

void MergeDuplicateEdges(MeshRecord& r, int ed)
{
    // Looks for one other edge with the same ends, in either direction, and folds it into ed,
    // which survives. If edge 4 of element 1 and a new edge 9 of element 2 join the same nodes, 9
    // ends up with elements 2 and 1, element 1 names 9 instead of 4, and 4 is deleted.
    MeshEdge* e = r.Edge(ed);
    if (e == nullptr) return;
    const int p = e->node1, q = e->node2;
    // Sides with different mid-side nodes are different edges.
    int duplicate = 0;
    // Searching at one end is enough, since an edge is listed at both of its ends. A negative
    // mid-side node is taken as unknown and matches any other.
    for (int x : r.Node(p)->edgeList) {
        const MeshEdge* d = r.Edge(x);
        if (x != ed && d != nullptr && ((d->node1 == p && d->node2 == q) || (d->node1 == q && d->node2 == p)) &&
            (d->midNode == e->midNode || d->midNode < 0 || e->midNode < 0)) {
            duplicate = x;
            break;
        }
    }
    if (duplicate == 0) return;
    MarkTouched(r, kNodeClass, p);
    MarkTouched(r, kNodeClass, q);
    MeshEdge* d = r.Edge(duplicate);
    // The surviving edge takes over the mid-side node it lacked, and that node must list it in
    // turn, because deleting the duplicate removes the old entry.
    if (e->midNode < 0 && d->midNode > 0) {
        e->midNode = d->midNode;
        if (MeshNode* mid = r.Node(e->midNode); mid != nullptr && !Contains(mid->edgeList, ed))
            mid->edgeList.push_back(ed);
    }
    for (int x : d->elementList) {
        MeshElement* m = r.Element(x);
        if (m == nullptr) continue;
        // Has to happen before the duplicate is deleted, or the neighbouring elements would keep
        // the id of an empty slot.
        std::replace(m->edgeList.begin(), m->edgeList.end(), duplicate, ed);
        e->elementList.push_back(x);
        MarkTouched(r, kElementClass, x);
    }
    MarkTouched(r, kEdgeClass, ed);
    d->elementList.clear();
    DeleteEdge(r, duplicate);
}

// Merges a into b: b keeps its position and a disappears. Elements with a alone are renamed, and
// elements holding both collapse. Edges are renamed afterwards and those that now coincide are
// joined. Missing or equal nodes make the call do nothing.
void MergeNodes(MeshRecord& r, int a, int b)
{
    if (a == b || a <= 0 || b <= 0 || r.Node(a) == nullptr || r.Node(b) == nullptr) return;
    MarkTouched(r, kNodeClass, a);
    MarkTouched(r, kNodeClass, b);
    // A reference to a's own list, which shrinks as DeleteElement removes entries. The index
    // therefore advances only past elements that were renamed.
    std::vector<int>& list = r.Node(a)->elementList;
    for (size_t i = 0; i < list.size();) {
        const int e = list[i];
        MeshElement* m = r.Element(e);
        if (m == nullptr) {
            list[i] = list.back();
            list.pop_back();
            continue;
        }
        MarkElementTouched(r, e);
        if (ElementHas(*m, b)) {
            bool repeated = false;
            for (int x = 0; x < m->nodeCount; ++x)
                for (int y = x + 1; y < m->nodeCount; ++y) repeated |= m->nodeList[x] == m->nodeList[y];
            // A quad whose side a-b closes up still has three distinct corners and lives on as a
            // triangle. A triangle, a quad with a and b at opposite corners, or an element that
            // already repeats a node is deleted instead.
            if (m->nodeCount == 4 && !repeated && NodeOrderInElement(r, e, a, b) != 0) {
                int k = 0;
                while (!((m->nodeList[k] == a || m->nodeList[k] == b) &&
                         (m->nodeList[(k + 1) % 4] == a || m->nodeList[(k + 1) % 4] == b)))
                    ++k;
                // k is the position where the side a-b starts. For quad (1, 2, 3, 4) with a = 2
                // and b = 3, k is 1 and the triangle is 3, 4, 1, so the direction is kept. The ids
                // and the property are copied out because DeleteElement frees m.
                const int tri[3] = {b, m->nodeList[(k + 2) % 4], m->nodeList[(k + 3) % 4]};
                const int property = m->propertyId;
                DeleteElement(r, e);
                AddElement(r, tri, 3, property);
            } else {
                DeleteElement(r, e);
            }
            continue;  // the element left a's list; its place holds the next one
        }
        // Covers all slots of the array, so the repeated first node of a triangle is renamed as
        // well.
        for (int& n : m->nodeList)
            if (n == a) n = b;
        r.Node(b)->elementList.push_back(e);
        ComputeElementNormal(r, *m);
        ++i;
    }
    MeshNode* pa = r.Node(a);
    MeshNode* pb = r.Node(b);
    for (int ed : pa->edgeList) {
        MeshEdge* e = r.Edge(ed);
        if (e == nullptr) continue;
        if (e->node1 == a) e->node1 = b;
        if (e->node2 == a) e->node2 = b;
        if (e->midNode == a) e->midNode = b;
        if (!Contains(pb->edgeList, ed)) pb->edgeList.push_back(ed);
    }
    // The elements and edges belong to b now; a's lists are emptied before the node is deleted.
    pa->edgeList.clear();
    pa->elementList.clear();
    DeleteNode(r, a);
    // A copy is needed because merging removes entries from b's list during the loop. Ids in the
    // copy whose edge has already been merged away are skipped by MergeDuplicateEdges.
    const std::vector<int> edges = r.Node(b)->edgeList;
    for (int ed : edges) MergeDuplicateEdges(r, ed);
}

namespace {

// Whether the diagonal a-c is longer than the diagonal b-d.
bool FirstDiagonalLonger(const MeshRecord& r, int a, int c, int b, int d)
{
    double u[3], v[3];
    NodeVector(r, a, c, u);
    NodeVector(r, b, d, v);
    // Squared lengths order the same way as lengths, so no root is needed.
    return u[0] * u[0] + u[1] * u[1] + u[2] * u[2] > v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
}

// Two six-node triangles along the shorter corner diagonal, the centre node
// becoming the diagonal's mid-side node at its middle.
void SplitNineNodeQuad(MeshRecord& r, int element)
{
    const MeshElement* m = r.Element(element);
    int n[9];
    std::copy(m->nodeList, m->nodeList + 9, n);
    // Corners sit at even and mid-side nodes at odd positions of the ring of eight. Turning it by
    // two keeps that pattern, leaves the centre at 8 and brings the shorter diagonal to positions
    // 0 and 4.
    if (FirstDiagonalLonger(r, n[0], n[4], n[2], n[6])) std::rotate(n, n + 2, n + 8);
    const int property = m->propertyId;
    DeleteElement(r, element);
    const MeshNode* a = r.Node(n[0]);
    const MeshNode* b = r.Node(n[4]);
    // The centre node becomes the mid-side node of the new diagonal, so it moves to the middle of
    // that line. This follows the deletion, when the old quad no longer lists the node.
    MoveNode(r, n[8], 0.5 * (double(a->x) + b->x), 0.5 * (double(a->y) + b->y), 0.5 * (double(a->z) + b->z));
    // Both triangles hold the centre node between n[4] and n[0], so their diagonal edges match and
    // AddElement joins them into one.
    const int t1[6] = {n[0], n[1], n[2], n[3], n[4], n[8]}, t2[6] = {n[4], n[5], n[6], n[7], n[0], n[8]};
    AddElement(r, t1, 6, property);
    AddElement(r, t2, 6, property);
}

}  // namespace

// Replaces each listed quad by two triangles along its shorter diagonal, with the same property
// and direction; elements of other types and missing ones are passed over. The triangles get new
// ids at the end of the table, so the ids still waiting in the list remain valid.
void SplitQuads(MeshRecord& r, const int* elements, int count)
{
    for (int i = 0; i < count; ++i) {
        const MeshElement* m = r.Element(elements[i]);
        if (m == nullptr) continue;
        if (m->type == 4) {
            SplitNineNodeQuad(r, elements[i]);
            continue;
        }
        if (m->type != 1) continue;
        int n[4];
        std::copy(m->nodeList, m->nodeList + 4, n);
        // After this, n[0]-n[2] is the shorter diagonal. If 10-12 is the longer one in 10, 11, 12,
        // 13, the order becomes 11, 12, 13, 10 and the triangles are 11, 12, 13 and 13, 10, 11.
        if (FirstDiagonalLonger(r, n[0], n[2], n[1], n[3])) std::rotate(n, n + 1, n + 4);
        const int property = m->propertyId;
        DeleteElement(r, elements[i]);
        const int t1[3] = {n[0], n[1], n[2]}, t2[3] = {n[2], n[3], n[0]};
        AddElement(r, t1, 3, property);
        AddElement(r, t2, 3, property);
    }
}

// Cuts a four-node quad from its widest corner to the opposite one, which halves the worst angle
// into two parts. With corner 1 chosen in 10, 11, 12, 13, the triangles are 12, 13, 11 and 10, 11,
// 13.
void SplitQuadAtLargestAngle(MeshRecord& r, int element)
{
    const MeshElement* m = r.Element(element);
    if (m == nullptr || m->type != 1) return;
    double angles[4];
    ElementAngles(r, element - 1, angles);
    const int k = ExtremeAngleCorner(angles, 4, true);
    const int* n = m->nodeList;
    const int property = m->propertyId;
    AddTriangleLike(r, element, n[(k + 1) % 4], n[(k + 2) % 4], n[k], property);
    AddTriangleLike(r, element, n[(k + 3) % 4], n[k], n[(k + 2) % 4], property);
    // Comes last because the two calls above still read the quad's nodes and its normal.
    DeleteElement(r, element);
}

// Removes a thin triangle without leaving a gap, in one of two ways. A triangle with a short side
// collapses that side. A flat one, whose third node lies close to its longest side, has that side
// split so that the element across takes in the third node.
void RemoveSliverTriangle(MeshRecord& r, int element)
{
    const MeshElement* m = r.Element(element);
    if (m == nullptr || m->nodeCount != 3) return;
    const int n[3] = {m->nodeList[0], m->nodeList[1], m->nodeList[2]};
    int longest = 0, shortest = 0;
    double len[3];
    for (int k = 0; k < 3; ++k) {
        len[k] = NodeDistance(r, n[k], n[(k + 1) % 3]);
        if (len[k] > len[longest]) longest = k;
        if (len[k] < len[shortest]) shortest = k;
    }
    // B and L are the ends of the longest side and apex is the node opposite it.
    const int B = n[longest], L = n[(longest + 1) % 3], apex = n[(longest + 2) % 3];
    // A shortest side of length zero gives the largest ratio and so leads to collapsing that side.
    const double ratio = len[shortest] > 0 ? len[longest] / len[shortest] : DBL_MAX;
    int small = 0;
    // Counts the corners of at most 25 degrees. Two of them with a side ratio below 8 mean a flat
    // triangle; a needle with a ratio of 8 or more is collapsed even if it has two.
    for (int k = 0; k < 3; ++k) small += AngleAtNode(r, n[(k + 2) % 3], n[k], n[(k + 1) % 3]) <= 25.0;
    if (!(small == 2 && ratio < 8.0)) {
        const int s1 = n[shortest], s2 = n[(shortest + 1) % 3];
        // Keeps the end that lies on the longest side, so that side does not move.
        if (s1 == B || s1 == L) MergeNodes(r, s2, s1);
        else MergeNodes(r, s1, s2);
    } else {
        int across = 0;
        // Passing apex as the node to avoid yields the neighbour across B-L and not the sliver
        // itself.
        FindEdgeElement(r, B, L, across, apex);
        const MeshElement* x = r.Element(across);
        if (x == nullptr) {
            const int mid = AddMidpointNode(r, B, L);
            MergeNodes(r, mid, apex);
        } else if (x->nodeCount == 3) {
            int X = 0;
            for (int k = 0; k < 3; ++k)
                if (x->nodeList[k] != B && x->nodeList[k] != L) X = x->nodeList[k];
            const int property = x->propertyId;
            const int mid = AddMidpointNode(r, B, L);
            // The neighbour B, L, X becomes the quad B, mid, L, X, and merging mid into apex turns
            // it into B, apex, L, X. It is added before the neighbour is deleted because the
            // neighbour's normal sets its direction.
            AddQuadLike(r, across, B, mid, L, X, property);
            DeleteElement(r, across);
            MergeNodes(r, mid, apex);
        } else {
            const int X = OtherSideNode(r, B, L, across), Y = OtherSideNode(r, L, B, across);
            const int property = x->propertyId;
            const int mid = AddMidpointNode(r, B, L);
            // The neighbour is a quad B, L, Y, X here and is divided at mid into a triangle and a
            // quad. The cut leaves the larger of the angles at L and B in the new quad and the
            // smaller in the triangle.
            if (AngleAtNode(r, mid, L, Y) > AngleAtNode(r, mid, B, X)) {
                AddTriangleLike(r, across, B, mid, X, property);
                AddQuadLike(r, across, mid, L, Y, X, property);
            } else {
                AddTriangleLike(r, across, L, Y, mid, property);
                AddQuadLike(r, across, mid, Y, X, B, property);
            }
            DeleteElement(r, across);
            MergeNodes(r, mid, apex);
        }
    }
    // If the short side was collapsed, MergeNodes has already deleted the triangle and this finds
    // an empty slot; new elements go to the end of the table, so the id cannot have been taken
    // again.
    DeleteElement(r, element);
}

// Closes the shortest side of a triangle, or the two shortest sides of a quad, preferring to keep
// the ends of the longest side where they are. Each merge can delete the element or replace it
// under a new id, so after the first one the code works with node ids.
void CollapseShortestSide(MeshRecord& r, int element)
{
    const MeshElement* m = r.Element(element);
    if (m == nullptr) return;
    int L1 = 0, L2 = 0;
    LongestElementSide(r, element, L1, L2);
    auto onLongest = [&](int v) { return v == L1 || v == L2; };
    if (m->nodeCount == 3) {
        int s1 = 0, s2 = 0;
        ShortestElementSide(r, element, s1, s2);
        if (onLongest(s1)) MergeNodes(r, s2, s1);
        else MergeNodes(r, s1, s2);
        return;
    }
    if (m->nodeCount != 4) return;
    int s1, s2, t1, t2;
    TwoShortestSides(r, element, s1, s2, t1, t2);
    auto otherNeighbour = [&](int v, int not_) {
        const MeshElement* q = r.Element(element);
        if (q == nullptr) return -1;
        for (int k = 0; k < q->nodeCount; ++k) {
            if (q->nodeList[k] != v) continue;
            const int next = q->nodeList[(k + 1) % q->nodeCount], prev = q->nodeList[(k + q->nodeCount - 1) % q->nodeCount];
            return next != not_ ? next : prev;
        }
        return -1;
    };
    int survivor = 0, removed = 0;
    if (onLongest(s1)) {
        survivor = s1;
        removed = s2;
    } else if (onLongest(s2)) {
        survivor = s2;
        removed = s1;
    } else {
        // The shortest side touches neither end of the longest, so it lies opposite. Both
        // neighbours are read before the first merge changes the quad. In 1, 2, 3, 4 with longest
        // side 1-2 and shortest 3-4, node 3 goes to 2 and node 4 to 1.
        const int n1 = otherNeighbour(s1, s2), n2 = otherNeighbour(s2, s1);
        if (n1 > 0) MergeNodes(r, s1, n1);
        if (n2 > 0 && NodeHasElements(r, s2) && NodeHasElements(r, n2)) MergeNodes(r, s2, n2);
        return;
    }
    MergeNodes(r, removed, survivor);
    // The second side may have named the node just removed, and then it continues with the
    // survivor. If its two ends are now the same node, there is nothing left to close.
    if (t1 == removed) t1 = survivor;
    if (t2 == removed) t2 = survivor;
    if (t1 == t2 || !NodeHasElements(r, t1) || !NodeHasElements(r, t2)) return;
    if (onLongest(t1)) MergeNodes(r, t2, t1);
    else if (onLongest(t2)) MergeNodes(r, t1, t2);
}

// Spreads from the start element across shared edges, using a stack instead of recursion. Elements
// reached have a positive meshRegion, which becomes -label, so with a positive label none is
// collected twice. The start element is not added at the outset; it joins out only if a neighbour
// finds it still positive. freeElement is the first visited element with a free edge, or 0.
int CollectMeshRegion(MeshRecord& r, int element, std::vector<int>& out, int label, int& freeElement)
{
    freeElement = 0;
    out.clear();
    std::vector<int> stack{element};
    while (!stack.empty()) {
        const int e = stack.back();
        stack.pop_back();
        const MeshElement* m = r.Element(e);
        if (m == nullptr) continue;
        for (int ed : m->edgeList) {
            const MeshEdge* edge = r.Edge(ed);
            if (edge == nullptr) continue;
            if (edge->elementList.size() == 1 && freeElement == 0) freeElement = e;
            for (int x : edge->elementList) {
                if (x == e) continue;
                MeshElement* o = r.Element(x);
                if (o != nullptr && o->meshRegion > 0) {
                    o->meshRegion = -label;
                    out.push_back(x);
                    stack.push_back(x);
                }
                // Only the first other element of an edge is considered, so where three or more
                // meet, the walk follows one of them from here.
                break;
            }
        }
    }
    return static_cast<int>(out.size());
}

// First collects the pairs for the whole list and then merges, so the distances are measured on
// the mesh as it was.
int MergeCloseFreeNodes(MeshRecord& r, const std::vector<int>& nodes)
{
    std::vector<std::pair<int, int>> pairs;
    for (int a : nodes) {
        if (r.Node(a) == nullptr) continue;
        // The limit stays just under the node's own shortest edge, so that nodes joined to it by
        // an edge of positive length are out of reach: with a shortest edge of 2.0 the search goes
        // to 1.9.
        const int b = FindNearestFreeNode(r, a, 0.95 * ShortestEdgeAtNode(r, a));
        if (b > 0) pairs.emplace_back(a, b);
    }
    for (const auto& [a, b] : pairs)
        if (NodeHasElements(r, a) && NodeHasElements(r, b)) MergeNodes(r, a, b);
    // Counts two nodes for each pair found, including pairs passed over in the loop above.
    return 2 * static_cast<int>(pairs.size());
}

// ---- further operations ----

int SplitAllQuads()
{
    // Works on the current record; returns 0 when done, also if there was no quad, and 1 if there
    // is no record or memory runs out.
    MeshRecord* r = CurrentMeshRecord();
    if (r == nullptr) return 1;
    try {
        bool split = false;
        // The count grows while the loop runs, but the added triangles fail the type test, so the
        // loop ends.
        for (int e = 1; e <= r->elementCount; ++e) {
            const MeshElement* m = r->Element(e);
            if (m == nullptr || m->type != 1) continue;
            SplitQuads(*r, &e, 1);
            split = true;
        }
        if (split) {
            // Compaction renumbers, so it has to wait until the loop over ids is finished.
            CompactEdges(*r);
            CompactElements(*r);
        }
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

void DeleteFreeNodes(MeshRecord& r)
{
    // Takes every node that no element lists. The slots stay empty and the other ids unchanged
    // until the nodes are compacted.
    for (int n = 1; n <= r.nodeCount; ++n)
        if (const MeshNode* p = r.Node(n); p != nullptr && p->elementList.empty()) DeleteNode(r, n);
}

// Puts each listed node at the middle between the ends of the first edge that has it as mid-side
// node. Nodes that are no edge's mid-side node stay where they are.
void CentreMidSideNodes(MeshRecord& r, const int* nodes, int count)
{
    for (int i = 0; i < count; ++i) {
        const int n = nodes[i];
        MeshNode* p = r.Node(n);
        if (p == nullptr) continue;
        const MeshEdge* side = nullptr;
        for (int ed : p->edgeList)
            if (const MeshEdge* e = r.Edge(ed); e != nullptr && e->midNode == n) {
                side = e;
                break;
            }
        if (side == nullptr) continue;
        const MeshNode* a = r.Node(side->node1);
        const MeshNode* b = r.Node(side->node2);
        if (a == nullptr || b == nullptr) continue;
        MoveNode(r, n, 0.5f * (a->x + b->x), 0.5f * (a->y + b->y), 0.5f * (a->z + b->z));
    }
}

// Handles listed nodes that are the ninth node of a nine-node quad and skips others.
void PlaceCentreNodes(MeshRecord& r, const int* nodes, int count)
{
    for (int i = 0; i < count; ++i) {
        const int n = nodes[i];
        const MeshNode* p = r.Node(n);
        if (p == nullptr) continue;
        const MeshElement* quad = nullptr;
        for (int e : p->elementList)
            if (const MeshElement* m = r.Element(e); m != nullptr && m->type == 4 && m->nodeList[8] == n) {
                quad = m;
                break;
            }
        if (quad == nullptr) continue;
        // The centre of the quadratic map through the boundary: 1/2 the mid-side nodes less 1/4 the corners.
        double c[3] = {0, 0, 0};
        for (int k = 0; k < 8; ++k) {
            const MeshNode* q = r.Node(quad->nodeList[k]);
            // Odd positions are mid-side nodes and even ones corners; the weights add up to 4 *
            // 0.5 - 4 * 0.25 = 1. For a square from 0 to 2, the corner x values sum to 4 and so do
            // the mid-side ones, giving 2 - 1 = 1, the middle.
            const double w = k % 2 == 1 ? 0.5 : -0.25;
            c[0] += w * q->x;
            c[1] += w * q->y;
            c[2] += w * q->z;
        }
        MoveNode(r, n, c[0], c[1], c[2]);
    }
}

namespace {

// The pair's shared side as (a, b) in the order of element 1's nodes: the
// positions of a and b in element 1; false when the two share no side.
bool SharedSide(const MeshElement& first, const MeshElement& second, int& ia, int& ib)
{
    const int n = first.nodeCount;
    for (int k = 0; k < n; ++k) {
        const int a = first.nodeList[k], b = first.nodeList[(k + 1) % n];
        if (a != b && ElementHas(second, a) && ElementHas(second, b)) {
            ia = k;
            ib = (k + 1) % n;
            return true;
        }
    }
    return false;
}

}  // namespace

// Moves the side shared by two linear elements one step round their common outline, keeping the
// node count of each. Triangles 1, 2, 3 and 1, 3, 4 have the outline 1, 2, 3, 4 and become 2, 3, 4
// and 4, 1, 2, so side 1-3 is replaced by 2-4. False means that nothing was changed.
bool SwapSharedSide(MeshRecord& r, const int pair[2])
{
    const MeshElement* m1 = r.Element(pair[0]);
    const MeshElement* m2 = r.Element(pair[1]);
    if (m1 == nullptr || m2 == nullptr || pair[0] == pair[1]) return false;
    if ((m1->type != 1 && m1->type != 2) || (m2->type != 1 && m2->type != 2)) return false;
    int shared = 0;
    // Exactly two common nodes are required; with three or more, the outline would pass a node
    // twice.
    for (int k = 0; k < m1->nodeCount; ++k) shared += ElementHas(*m2, m1->nodeList[k]);
    int ia = 0, ib = 0;
    if (shared != 2 || !SharedSide(*m1, *m2, ia, ib)) return false;
    const int n1 = m1->nodeCount, n2 = m2->nodeCount;
    const int a = m1->nodeList[ia], b = m1->nodeList[ib];
    // The outline in element 1's direction: b round element 1 to a, then on
    // through element 2 away from a until b.
    std::vector<int> outline;
    for (int k = 0; k < n1; ++k) outline.push_back(m1->nodeList[(ib + k) % n1]);
    int j2 = 0;
    while (m2->nodeList[j2] != a) ++j2;
    // Element 2 may run either way round. If b follows a there, stepping by n2 - 1 modulo n2 goes
    // backwards, away from b.
    const int step = m2->nodeList[(j2 + 1) % n2] == b ? n2 - 1 : 1;
    // Adds just the nodes of element 2 between a and b, since both ends are in the outline
    // already.
    for (int k = 1; k < n2 - 1; ++k) outline.push_back(m2->nodeList[(j2 + k * step) % n2]);
    const int size = static_cast<int>(outline.size());
    std::vector<int> first, second;
    for (int k = 1; k <= n1; ++k) first.push_back(outline[static_cast<size_t>(k % size)]);
    // Starts at the last node of the first element and wraps round to position 1, where the first
    // element began; these two nodes form the new shared side.
    for (int k = n1; k < n1 + n2; ++k) second.push_back(outline[static_cast<size_t>(k % size)]);
    const int e1 = pair[0], e2 = pair[1];
    DeleteElement(r, e1);
    DeleteElement(r, e2);
    AddElement(r, first.data(), n1, kMeshNoId);
    AddElement(r, second.data(), n2, kMeshNoId);
    // Ids can change from here on, so the pair passed in must not be used again by the caller.
    CompactEdges(r);
    CompactElements(r);
    return true;
}

// Replaces two triangles with a common side by one quad. Triangles 1, 2, 3 and 1, 3, 4 share 3-1,
// so x is 2, y is 4 and the quad is 2, 3, 4, 1. False means that nothing was changed; after
// success the compaction may have given elements and edges new ids.
bool MergeTrianglePair(MeshRecord& r, const int pair[2])
{
    const MeshElement* t1 = r.Element(pair[0]);
    const MeshElement* t2 = r.Element(pair[1]);
    if (t1 == nullptr || t2 == nullptr || t1->type != 2 || t2->type != 2) return false;
    int shared = 0;
    for (int k = 0; k < 3; ++k) shared += ElementHas(*t2, t1->nodeList[k]);
    int ia = 0, ib = 0;
    if (shared != 2 || !SharedSide(*t1, *t2, ia, ib)) return false;
    const int a = t1->nodeList[ia], b = t1->nodeList[ib], x = t1->nodeList[(ib + 1) % 3];
    int y = 0;
    for (int k = 0; k < 3; ++k)
        if (t2->nodeList[k] != a && t2->nodeList[k] != b) y = t2->nodeList[k];
    // The first triangle must still exist, as its normal decides the direction of the quad.
    const int quad = AddQuadLike(r, pair[0], x, a, y, b, kMeshNoId);
    InferPropertyId(r, quad);
    DeleteElement(r, pair[0]);
    DeleteElement(r, pair[1]);
    CompactEdges(r);
    CompactElements(r);
    return true;
}

// ---- compaction ----

namespace {

// Fills every empty node slot with the last node; renumberDefects also renames
// it in the defect lists.
void CompactNodeSlots(MeshRecord& r, bool renumberDefects)
{
    // Empty slots at the end are dropped first, so the last node is live and lies beyond the hole.
    // With slots 2 and 5 of five empty, slot 5 is cut off and node 4 moves to slot 2, leaving
    // three nodes. The order of ids is not kept.
    for (int hole = 1; hole <= r.nodeCount; ++hole) {
        while (r.nodeCount > 0 && r.nodes[static_cast<size_t>(r.nodeCount - 1)] == nullptr) --r.nodeCount;
        if (hole > r.nodeCount) break;
        if (r.nodes[static_cast<size_t>(hole - 1)] != nullptr) continue;
        const int last = r.nodeCount;
        MeshNode* p = r.nodes[static_cast<size_t>(last - 1)];
        r.nodes[static_cast<size_t>(hole - 1)] = p;
        r.nodes[static_cast<size_t>(last - 1)] = nullptr;
        --r.nodeCount;
        if (renumberDefects) RenumberInLists(r, kNodeClass, last, hole);
        // Every place that holds the old id has to follow: the chain neighbours and ends, then the
        // elements and edges that the node lists.
        if (p->prevSorted != 0) r.Node(p->prevSorted)->nextSorted = hole;
        if (p->nextSorted != 0) r.Node(p->nextSorted)->prevSorted = hole;
        if (r.firstSortedNode == last) r.firstSortedNode = hole;
        if (r.lastSortedNode == last) r.lastSortedNode = hole;
        for (int e : p->elementList)
            if (MeshElement* m = r.Element(e))
                for (int& n : m->nodeList)
                    if (n == last) n = hole;
        for (int ed : p->edgeList)
            if (MeshEdge* e = r.Edge(ed)) {
                if (e->node1 == last) e->node1 = hole;
                if (e->node2 == last) e->node2 = hole;
                if (e->midNode == last) e->midNode = hole;
            }
    }
    while (r.nodeCount > 0 && r.nodes[static_cast<size_t>(r.nodeCount - 1)] == nullptr) --r.nodeCount;
    r.nodes.resize(static_cast<size_t>(r.nodeCount));
}
}  // namespace

void CompactNodes(MeshRecord& r) { CompactNodeSlots(r, true); }

// Leaves the defect lists with their old node ids, unlike CompactNodes.
void CompactNodeTable(MeshRecord& r) { CompactNodeSlots(r, false); }

// Works like the node compaction. A moved edge is renamed in the defect lists and in the edge
// lists of its end nodes, mid-side node and elements, so edge ids held elsewhere are no longer
// reliable afterwards.
void CompactEdges(MeshRecord& r)
{
    for (int hole = 1; hole <= r.edgeCount; ++hole) {
        while (r.edgeCount > 0 && r.edges[static_cast<size_t>(r.edgeCount - 1)] == nullptr) --r.edgeCount;
        if (hole > r.edgeCount) break;
        if (r.edges[static_cast<size_t>(hole - 1)] != nullptr) continue;
        const int last = r.edgeCount;
        MeshEdge* e = r.edges[static_cast<size_t>(last - 1)];
        r.edges[static_cast<size_t>(hole - 1)] = e;
        r.edges[static_cast<size_t>(last - 1)] = nullptr;
        --r.edgeCount;
        RenumberInLists(r, kEdgeClass, last, hole);
        for (int n : {e->node1, e->node2, e->midNode})
            if (MeshNode* p = r.Node(n)) std::replace(p->edgeList.begin(), p->edgeList.end(), last, hole);
        for (int x : e->elementList)
            if (MeshElement* m = r.Element(x)) std::replace(m->edgeList.begin(), m->edgeList.end(), last, hole);
    }
    while (r.edgeCount > 0 && r.edges[static_cast<size_t>(r.edgeCount - 1)] == nullptr) --r.edgeCount;
    r.edges.resize(static_cast<size_t>(r.edgeCount));
}

// Works like the other compactions; a moved element is renamed in the defect lists, at its nodes
// and at its edges. Loops over element ids must be finished before this is called.
void CompactElements(MeshRecord& r)
{
    for (int hole = 1; hole <= r.elementCount; ++hole) {
        while (r.elementCount > 0 && r.elements[static_cast<size_t>(r.elementCount - 1)] == nullptr) --r.elementCount;
        if (hole > r.elementCount) break;
        if (r.elements[static_cast<size_t>(hole - 1)] != nullptr) continue;
        const int last = r.elementCount;
        MeshElement* m = r.elements[static_cast<size_t>(last - 1)];
        r.elements[static_cast<size_t>(hole - 1)] = m;
        r.elements[static_cast<size_t>(last - 1)] = nullptr;
        --r.elementCount;
        RenumberInLists(r, kElementClass, last, hole);
        for (int k = 0; k < m->nodeCount; ++k)
            if (MeshNode* p = r.Node(m->nodeList[k]))
                std::replace(p->elementList.begin(), p->elementList.end(), last, hole);
        for (int ed : m->edgeList)
            if (MeshEdge* e = r.Edge(ed)) std::replace(e->elementList.begin(), e->elementList.end(), last, hole);
    }
    while (r.elementCount > 0 && r.elements[static_cast<size_t>(r.elementCount - 1)] == nullptr) --r.elementCount;
    // Brings the table to the length of the count, so that the next element added takes the id
    // after the last live one.
    r.elements.resize(static_cast<size_t>(r.elementCount));
}
