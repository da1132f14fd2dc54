// Repair steps of the edge kinds: non-manifold edges, and gaps, slits and
// small holes in the free edges.
#include "MeshChecks.h"
#include "MeshEdit.h"
#include "MeshRepairSteps.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// A free edge is one with exactly one element. The null test lets callers pass the result of
// r.Edge straight in.
bool IsFreeEdge(const MeshEdge* e) { return e != nullptr && e->elementList.size() == 1; }

// Summed area of the sheet reached from e through unlisted elements without a group.
double SheetArea(MeshRecord& r, int e, std::vector<int>& group, int label)
{
    double area = 0;
    std::vector<int> stack{e};
    // The label is set when an element is pushed, not when it is popped, so an element reachable
    // over several edges enters the stack, and the area, once.
    group[static_cast<size_t>(e)] = label;
    while (!stack.empty()) {
        const int x = stack.back();
        stack.pop_back();
        // Element numbers run from 1, while ElementArea takes an index that starts at 0.
        area += ElementArea(r, x - 1);
        for (int ed : r.Element(x)->edgeList) {
            const MeshEdge* edge = r.Edge(ed);
            if (edge == nullptr) continue;
            for (int y : edge->elementList) {
                const MeshElement* m = r.Element(y);
                // RepairBifurcation negates meshRegion of the elements on overloaded edges before
                // it calls this, so the sign test keeps the walk from crossing them into another
                // sheet.
                if (m == nullptr || m->meshRegion <= 0 || group[static_cast<size_t>(y)] != 0) continue;
                group[static_cast<size_t>(y)] = label;
                stack.push_back(y);
            }
        }
    }
    return area;
}

double ShortestLoopEdgeAtNode(const MeshRecord& r, int node, int label)
{
    // Stays -1 when the node has no free edge of this loop; MergeNearLoopNodes then skips the
    // node.
    double best = -1;
    for (int ed : r.Node(node)->edgeList) {
        const MeshEdge* e = r.Edge(ed);
        // The sign of freeLoop is ignored because TraceFreeLoop uses it as a temporary mark.
        if (!IsFreeEdge(e) || std::abs(e->freeLoop) != label) continue;
        const double d = NodeDistance(r, node, OtherEdgeEnd(*e, node));
        if (best < 0 || d < best) best = d;
    }
    return best;
}

int NearestLoopNode(const MeshRecord& r, int node, int label, double t)
{
    const MeshNode* p = r.Node(node);
    int best = -1;
    double bestDistance = DBL_MAX;
    auto consider = [&](int n) {
        const MeshNode* q = r.Node(n);
        // The callers of this lambda have already bounded x, so y and z complete a box test that
        // rejects far nodes before their edges are scanned.
        if (std::fabs(q->y - p->y) > t || std::fabs(q->z - p->z) > t) return;
        bool onLoop = false;
        for (int ed : q->edgeList)
            if (const MeshEdge* e = r.Edge(ed); e != nullptr && std::abs(e->freeLoop) == label) onLoop = true;
        const double d = NodeDistance(r, node, n);
        // Both tests allow equality, so among nodes at the same distance the last one considered
        // wins, and the backward walk comes first.
        if (onLoop && d <= t && d <= bestDistance) {
            bestDistance = d;
            best = n;
        }
    };
    // The sorted links order the nodes by x. Each walk can therefore stop at the first node more
    // than t away in x, and 0 marks the end of the list. Starting from the neighbours leaves the
    // node itself out.
    for (int n = p->prevSorted; n != 0 && std::fabs(r.Node(n)->x - p->x) <= t; n = r.Node(n)->prevSorted) consider(n);
    for (int n = p->nextSorted; n != 0 && std::fabs(r.Node(n)->x - p->x) <= t; n = r.Node(n)->nextSorted) consider(n);
    return best;
}

// Merges listed nodes onto close nodes of the loop; returns the number of merges.
int MergeNearLoopNodes(MeshRecord& r, const std::vector<int>& nodes, int label, bool skipFirst, bool loopEdges)
{
    std::vector<std::pair<int, int>> pairs;
    // At most nodes.size() - 4 pairs are taken: a list of 6 allows 2, and a list of 4 or fewer
    // allows none. That is why a four-node hole passes through here unchanged and gets filled
    // instead.
    const size_t room = nodes.size() > 4 ? nodes.size() - 4 : 0;
    for (size_t i = skipFirst ? 1 : 0; i < nodes.size() && pairs.size() < room; ++i) {
        const int a = nodes[i];
        if (r.Node(a) == nullptr) continue;
        // With loopEdges the search radius comes from the free edges of this loop alone, otherwise
        // from ShortestEdgeAtNode.
        const double shortest = loopEdges ? ShortestLoopEdgeAtNode(r, a, label) : ShortestEdgeAtNode(r, a);
        if (shortest <= 0) continue;
        // The factor keeps the radius below the shortest edge, so the node's own neighbours along
        // those edges are not found. A shortest edge of 2.0 gives a radius of 1.9.
        const int b = NearestLoopNode(r, a, label, 0.95 * shortest);
        if (b > 0) pairs.emplace_back(a, b);
    }
    int merges = 0;
    // Pairs are collected first and merged afterwards, so the searches see unchanged geometry. An
    // earlier merge may have used up a node of a later pair, hence the renewed test for elements.
    for (const auto& [a, b] : pairs)
        if (NodeHasElements(r, a) && NodeHasElements(r, b) && a != b) {
            MergeNodes(r, a, b);
            ++merges;
        }
    return merges;
}

// Walks the free loop of the edge (label L) from its first node; the nodes in walk order.
int TraceFreeLoop(MeshRecord& r, int edge, int label, std::vector<int>& nodes, std::vector<int>& edges)
{
    MeshEdge* e = r.Edge(edge);
    // nodes[i] is the node reached over edges[i], and the starting edge counts as the one that
    // reached node1. For a triangle with starting edge 1-2 and third node 3, nodes becomes 1, 3, 2
    // and edges becomes 1-2, 1-3, 3-2. CloseLoop relies on this pairing.
    nodes.assign(1, e->node1);
    edges.assign(1, edge);
    // Walked edges carry the negated label until the end of the function, where the positive label
    // is put back on all of them.
    e->freeLoop = -label;
    // Taking node2 as the previous node sends the walk away from the starting edge, so node2 is
    // where a closed loop ends.
    int previous = e->node2, current = e->node1;
    bool closed = false, open = false;
    // The step bound ends the walk even if it never gets back to node2.
    for (int steps = 0; steps <= r.nodeCount; ++steps) {
        int next = -1;
        const int ed = NextFreeEdgeByAngle(r, current, previous, label, next);
        if (ed < 0) {
            // Arrived back at the pending edge's other end?
            if (current != e->node2) {
                // The walk has no way on, but the loop still counts as closed if another edge of
                // the same loop joins this node to node2. Walked edges are negative by now, so the
                // label is compared without its sign.
                for (int x : r.Node(current)->edgeList)
                    if (x != edges.back() && r.Edge(x) && OtherEdgeEnd(*r.Edge(x), current) == e->node2 &&
                        std::abs(r.Edge(x)->freeLoop) == label) {
                        closed = true;
                    }
            }
            open = !closed;
            break;
        }
        r.Edge(ed)->freeLoop = -label;
        edges.push_back(ed);
        if (next == e->node2) {
            nodes.push_back(next);
            closed = true;
            break;
        }
        nodes.push_back(next);
        previous = current;
        current = next;
    }
    for (int x : edges) r.Edge(x)->freeLoop = label;
    const int n = static_cast<int>(nodes.size());
    // A negative count tells the caller that the loop is open. CloseLoop drops the sign and
    // handles both kinds alike.
    return open ? -n : n;
}

// Closes a slit with its sharp corner at s, one side starting along s-a.
int ZipSlit(MeshRecord& r, int s, int a, int label, double limit)
{
    int b = -1;
    // b becomes the loop node on the other side of s, so the two sides of the slit start at a and
    // b.
    if (NextFreeEdgeByAngle(r, s, a, label, b) < 0 || b <= 0) return 0;
    std::vector<int> side[2] = {{a}, {b}};
    for (int k = 0; k < 2; ++k) {
        int previous = s, current = side[k][0];
        const int other = side[1 - k][0];
        for (int steps = 0; steps < r.nodeCount - 2; ++steps) {
            int x = -1;
            if (NextFreeEdgeByAngle(r, current, previous, label, x) < 0 || x <= 0 || x == s) break;
            // A side grows while it stays within limit degrees of the other side's first node,
            // seen from s, and while it runs nearly straight. An angle of 170 at current is a bend
            // of 10 and goes on; 160 is a bend of 20 and stops the side.
            if (AngleAtNode(r, x, s, other) > limit || 180.0 - AngleAtNode(r, previous, current, x) > 15.0) break;
            side[k].push_back(x);
            previous = current;
            current = x;
        }
    }
    // The longer side is tried first against nearby loop nodes, which suits sides with unequal
    // spacing. With 4 nodes or fewer that call makes no merge, and the pairwise zip below takes
    // over.
    const std::vector<int>& longer = side[0].size() >= side[1].size() ? side[0] : side[1];
    const int merged = MergeNearLoopNodes(r, longer, label, false, false);
    if (merged > 0) return merged;
    // Nodes are paired by their position counted from s, so the zip reaches only as far as the
    // shorter side. Surplus nodes of the longer side stay as they are.
    const size_t n = std::min(side[0].size(), side[1].size());
    int count = 0;
    for (size_t j = 0; j < n; ++j)
        if (NodeHasElements(r, side[0][j]) && NodeHasElements(r, side[1][j]) && side[0][j] != side[1][j]) {
            MergeNodes(r, side[0][j], side[1][j]);
            ++count;
        }
    return count;
}

// The slit step at the edge u-w of a loop.
int CloseSlitAt(MeshRecord& r, int u, int w, int label)
{
    // A corner of 50 degrees or less counts as sharp. One sharp end is zipped from that end, two
    // sharp ends lead to a single merge, and with none the loop is left alone.
    const bool uSharp = SmallestFreeEdgeAngle(r, u, w) <= 50.0, wSharp = SmallestFreeEdgeAngle(r, w, u) <= 50.0;
    if (uSharp && !wSharp) return ZipSlit(r, u, w, label, 50.0) < 0 ? 1 : 0;
    if (wSharp && !uSharp) return ZipSlit(r, w, u, label, 50.0) < 0 ? 1 : 0;
    if (!uSharp) return 0;
    int x = -1, y = -1;
    NextFreeEdgeByAngle(r, u, w, label, x);
    NextFreeEdgeByAngle(r, w, u, label, y);
    if (x <= 0 || y <= 0) return label == 2 ? 1 : 0;
    // With both ends sharp, the shortest of the three consecutive edges x-u, u-w and w-y is
    // collapsed. Lengths 3, 1 and 2 merge u into w; on a tie the earlier test wins.
    const double xu = NodeDistance(r, x, u), uw = NodeDistance(r, u, w), wy = NodeDistance(r, w, y);
    if (xu <= uw && xu <= wy) MergeNodes(r, x, u);
    else if (uw <= wy) MergeNodes(r, u, w);
    else MergeNodes(r, y, w);
    return 0;
}


// A new element on the given nodes, oriented like the reference element, its property id from its nodes.
int AddPatch(MeshRecord& r, int reference, const std::vector<int>& n)
{
    // The list must hold 3 or 4 nodes, since any size other than 3 is read as a quadrilateral. A
    // result of 0 means nothing was added, and callers turn that into their failure code 1.
    const int added = n.size() == 3 ? AddTriangleLike(r, reference, n[0], n[1], n[2], 0)
                                    : AddQuadLike(r, reference, n[0], n[1], n[2], n[3], 0);
    if (added > 0) InferPropertyId(r, added);
    return added;
}

// Merges the shortest side of an element and deletes the triangle that replaced it.
void MergeShortestSideDroppingNewest(MeshRecord& r, int quad)
{
    int a = 0, b = 0;
    ShortestElementSide(r, quad, a, b);
    MergeNodes(r, a, b);
    // The quadrilateral is expected to be the highest-numbered element on entry, as it is right
    // after AddPatch. A different elementCount then shows that the merge appended an element, and
    // removing it opens the hole again for a new trace.
    if (r.elementCount != quad && r.Element(r.elementCount) != nullptr) DeleteElement(r, r.elementCount);
}

// Judges a quadrilateral just made to close a four-node hole: 0 cured in place,
// 1 removed again (the hole is to be traced anew), 2 well shaped.
int FixFilledQuad(MeshRecord& r, int quad)
{
    const MeshElement* m = r.Element(quad);
    if (m == nullptr) return 1;
    double a[4];
    const int corners = ElementAngles(r, quad - 1, a);
    if (corners == 3) {
        DeleteElement(r, quad);
        return 1;
    }
    if (corners != 4) return 2;
    int degenerate = 0, flat = 0, reflex = 0, flatCorner = -1;
    for (int k = 0; k < 4; ++k) {
        // The classes overlap: a corner of 200 degrees is both reflex and flat, and one of 350 is
        // degenerate as well. The tests below depend on that and on their order.
        degenerate += a[k] <= 15.0 || a[k] >= 345.0;
        reflex += a[k] >= 180.0;
        if (a[k] > 165.0) {
            ++flat;
            flatCorner = k;
        }
    }
    int s1 = 0, s2 = 0;
    ShortestElementSide(r, quad, s1, s2);
    if (degenerate >= 3) {
        MergeNodes(r, s1, s2);
        return 1;
    }
    if (degenerate == 2) {
        // Two needle corners facing two nearly straight ones, such as 10, 170, 10, 170, make a
        // thin strip that can be collapsed in place.
        if (flat >= 2 || (flat == 1 && reflex == 0)) {
            CollapseShortestSide(r, quad);
            return 0;
        }
        if (flat == 1) {
            int first = -1, second = -1;
            // Here the shape is an arrow such as 10, 200, 10, 140. The two corners that are not
            // degenerate, 200 and 140, are merged, which folds the arrow shut.
            for (int k = 0; k < 4; ++k)
                if (!(a[k] <= 15.0 || a[k] >= 345.0)) (first < 0 ? first : second) = k;
            if (second >= 0) MergeNodes(r, m->nodeList[first], m->nodeList[second]);
            return 0;
        }
        // Equal ends mean that the shortest side joins a node to itself, so there is nothing to
        // merge.
        if (s1 == s2) {
            const std::vector<int> n = [&] {
                std::vector<int> distinct;
                for (int k = 0; k < 4; ++k)
                    if (std::find(distinct.begin(), distinct.end(), m->nodeList[k]) == distinct.end())
                        distinct.push_back(m->nodeList[k]);
                return distinct;
            }();
            if (n.size() == 3) {
                const int added = AddTriangleLike(r, quad, n[0], n[1], n[2], m->propertyId);
                if (added > 0) DeleteElement(r, added);
            }
            DeleteElement(r, quad);
            return 1;
        }
        MergeShortestSideDroppingNewest(r, quad);
        return 1;
    }
    // One clearly concave corner is moved onto the corner diagonally opposite, which leaves no
    // area between them.
    if (flat == 1 && a[flatCorner] > 190.0) {
        MergeNodes(r, m->nodeList[flatCorner], m->nodeList[(flatCorner + 2) % 4]);
        return 0;
    }
    if (flat == 1 || reflex == 2) {
        MergeShortestSideDroppingNewest(r, quad);
        return 1;
    }
    return 2;
}

// The nodes joined to m around its fan, from t's element on to b (both left out);
// false when the fan does not run from t to b.
bool FanAround(const MeshRecord& r, int m, int t, int b, std::vector<int>& chain)
{
    chain.clear();
    int x = 0;
    // x receives an element on the edge m-t, and the walk turns around m from there.
    if (FindEdgeBetween(r, m, t, x) < 0 || x <= 0) return false;
    int previous = t;
    for (int steps = 0; steps <= r.elementCount; ++steps) {
        const MeshElement* e = r.Element(x);
        if (e == nullptr || (e->nodeCount != 3 && e->nodeCount != 4)) return false;
        const int joined = OtherSideNode(r, m, previous, x);
        if (joined <= 0) return false;
        int before = previous;
        // A quadrilateral also contributes its corner diagonal to m. If b is that corner, no edge
        // m-b ends the fan here, so the walk gives up.
        if (e->nodeCount == 4) {
            int across = 0;
            for (int k = 0; k < 4; ++k)
                if (e->nodeList[k] != m && e->nodeList[k] != previous && e->nodeList[k] != joined)
                    across = e->nodeList[k];
            if (across == 0 || across == b) return false;
            chain.push_back(across);
            before = across;
        }
        if (joined == b) return true;
        chain.push_back(joined);
        int next = 0;
        // The element on the other side of edge m-joined is found by excluding the one that holds
        // before, a corner of the present element off that edge. Triangles m-t-p, m-p-q and m-q-b
        // give the chain p, q.
        if (FindEdgeElement(r, m, joined, next, before) < 0 || next <= 0 || next == x) return false;
        previous = joined;
        x = next;
    }
    return false;
}

// True when, seen from a, the angle between o and each listed node never grows along the list.
bool NeverGrows(const MeshRecord& r, int a, int o, const std::vector<int>& nodes, bool reversed)
{
    // 361 exceeds any angle, so the first node passes, and an empty list gives true.
    double last = 361.0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const double angle = AngleAtNode(r, o, a, nodes[reversed ? nodes.size() - 1 - i : i]);
        if (angle > last) return false;
        last = angle;
    }
    return true;
}

// A triangular hole t, b, m with a sharp corner: m's fan is refilled without m
// when t and b both see it, else the element on t-b takes a middle node merged into m.
int CloseSharpTriangle(MeshRecord& r, int t, int b, int m)
{
    int y = 0;
    FindEdgeBetween(r, t, b, y);
    std::vector<int> chain;
    // The chain is checked from t in its own order and from b in reverse. Angles that never grow
    // mean that both ends see the chain without it folding back.
    if (FanAround(r, m, t, b, chain) && NeverGrows(r, t, b, chain, false) && NeverGrows(r, b, t, chain, true)) {
        // The list is copied because its elements are deleted while it is being walked.
        const std::vector<int> fan = r.Node(m)->elementList;
        for (int x : fan) DeleteElement(r, x);
        DeleteNode(r, m);
        std::vector<int> polygon{t};
        polygon.insert(polygon.end(), chain.begin(), chain.end());
        polygon.push_back(b);
        // Triangles are cut alternately at the t end and the b end until four nodes or fewer
        // remain. With t, p, q, r, b the triangle t-p-q goes first and t, q, r, b is left as a
        // quadrilateral.
        for (bool fromT = true; polygon.size() > 4; fromT = !fromT) {
            const size_t n = polygon.size();
            if (fromT) {
                if (AddPatch(r, y, {polygon[0], polygon[1], polygon[2]}) == 0) return 1;
                polygon.erase(polygon.begin() + 1);
            } else {
                if (AddPatch(r, y, {polygon[n - 3], polygon[n - 2], polygon[n - 1]}) == 0) return 1;
                polygon.erase(polygon.begin() + static_cast<long>(n) - 2);
            }
        }
        return AddPatch(r, y, polygon) == 0 ? 1 : 0;
    }
    const MeshElement* ye = r.Element(y);
    if (ye == nullptr || (ye->nodeCount != 3 && ye->nodeCount != 4)) return 0;
    // The element on t-b is rebuilt with a node o in the middle of that side, so the side gains a
    // node that can be moved onto m.
    const int o = AddMidpointNode(r, t, b);
    if (o == 0) return 1;
    const int property = ye->propertyId;
    if (ye->nodeCount == 4) {
        const int j = OtherSideNode(r, t, b, y), i = OtherSideNode(r, b, t, y);
        // j is the neighbour of t and i the neighbour of b in the old quadrilateral. The triangle
        // goes to the end with the smaller angle: with 100 degrees at b and 80 at t it is t-o-j,
        // and o-b-i-j remains.
        if (AngleAtNode(r, o, b, i) > AngleAtNode(r, o, t, j)) {
            if (AddTriangleLike(r, y, t, o, j, property) == 0 || AddQuadLike(r, y, o, b, i, j, property) == 0) return 1;
        } else if (AddTriangleLike(r, y, b, i, o, property) == 0 || AddQuadLike(r, y, o, i, j, t, property) == 0) {
            return 1;
        }
    } else {
        const int j = OtherSideNode(r, t, b, y);
        if (AddQuadLike(r, y, t, o, b, j, property) == 0) return 1;
    }
    // The old element goes only after its replacements exist, because they take their orientation
    // from it. Merging o into m then lays t-o-b over the two other sides of the hole.
    DeleteElement(r, y);
    MergeNodes(r, o, m);
    return 0;
}

// Closes the free loop of the edge: a slit of the outer boundary, or a hole or gap inside.
int CloseLoop(MeshRecord& r, int edge, int depth)
{
    MeshEdge* e = r.Edge(edge);
    if (!IsFreeEdge(e) || e->freeLoop == 0) return 0;
    const int label = std::abs(e->freeLoop);
    std::vector<int> nodes, edges;
    const int n = std::abs(TraceFreeLoop(r, edge, label, nodes, edges));
    if (label == 2) return CloseSlitAt(r, e->node1, e->node2, 2);
    if (n <= 2 || static_cast<int>(nodes.size()) != n) return 0;
    const size_t count = nodes.size();
    std::vector<double> angles(count);
    for (size_t i = 0; i < count; ++i)
        angles[i] = AngleAtNode(r, nodes[(i + count - 1) % count], nodes[i], nodes[(i + 1) % count]);
    // Side i runs from nodes[i] to the following node, with the last side wrapping round to
    // nodes[0].
    size_t longest = 0, shortest = 0;
    for (size_t i = 1; i < count; ++i) {
        const double d = NodeDistance(r, nodes[i], nodes[(i + 1) % count]);
        if (d > NodeDistance(r, nodes[longest], nodes[(longest + 1) % count])) longest = i;
        if (d < NodeDistance(r, nodes[shortest], nodes[(shortest + 1) % count])) shortest = i;
    }
    const int t = nodes[longest], b = nodes[(longest + 1) % count];
    // Goes on with the loop from one of its edges that is still free, if any.
    // Edges made by the fill carry no label yet: the free ones at the loop's nodes take the loop's.
    auto traceAgain = [&](int from) {
        // Nested calls stop at depth 4, so a hole that keeps reappearing cannot recurse without
        // end.
        if (depth >= 4) return 0;
        int free = 0;
        for (int x : nodes) {
            if (r.Node(x) == nullptr) continue;
            for (int ed : r.Node(x)->edgeList) {
                MeshEdge* f = r.Edge(ed);
                if (!IsFreeEdge(f) || (f->freeLoop != 0 && std::abs(f->freeLoop) != label)) continue;
                f->freeLoop = label;
                // The first free edge found serves as the start, unless the requested edge turns
                // up among them.
                if (free == 0 || ed == from) free = ed;
            }
        }
        return free > 0 ? CloseLoop(r, free, depth + 1) : 0;
    };
    if (n == 3) {
        // A triangular hole with every corner at 40 degrees or more is simply filled. The new
        // triangle is taken out again if its area ratio to its neighbours is below 0.25, and the
        // hole is then handled as a sharp one.
        if (*std::min_element(angles.begin(), angles.end()) >= 40.0) {
            int reference = 0;
            FindEdgeBetween(r, nodes[0], nodes[1], reference);
            const int added = AddPatch(r, reference, nodes);
            if (added == 0) return 1;
            if (AreaRatioToNeighbours(r, added) >= 0.25) return 0;
            DeleteElement(r, added);
        }
        // The third node is the corner opposite the longest side. With longest 1, t and b are
        // nodes 1 and 2 and the corner is node 0.
        return CloseSharpTriangle(r, t, b, nodes[(longest + 2) % count]);
    }
    const int merged = MergeNearLoopNodes(r, nodes, label, true, true);
    if (merged < 0) return 1;
    if (merged > 0) return 0;
    if (n == 4) {
        int reference = 0;
        FindEdgeBetween(r, nodes[0], nodes[1], reference);
        const int quad = AddPatch(r, reference, nodes);
        if (quad == 0) return 1;
        const int judged = FixFilledQuad(r, quad);
        if (judged == 1) return traceAgain(edge);
        if (judged != 2) return 0;
        double a[4];
        ElementAngles(r, quad - 1, a);
        // Even a well-shaped fill must have its first angle between 29 and 151 degrees and an area
        // ratio of at least 0.2, or it is undone.
        if (a[0] >= 29.0 && a[0] <= 151.0 && AreaRatioToNeighbours(r, quad) >= 0.2) return 0;
        DeleteElement(r, quad);
        // The two nodes away from the longest side are merged, which turns the hole into a
        // triangle on t-b. That edge is then traced again so the triangle gets closed too.
        MergeNodes(r, nodes[(longest + 3) % count], nodes[(longest + 2) % count]);
        int unused = 0;
        const int closing = FindEdgeBetween(r, t, b, unused);
        return closing > 0 ? traceAgain(closing) : 0;
    }
    if (n <= 6) {
        int from = nodes[shortest], to = nodes[(shortest + 1) % count];
        // The ends of the longest side stay in place, so if the node about to move is one of them,
        // the other end of the shortest side moves instead.
        if (from == t || from == b) std::swap(from, to);
        MergeNodes(r, from, to);
        return 0;
    }
    // Treated as a slit from the sharpest corner, along the loop edge that reached it.
    const size_t sharpest = static_cast<size_t>(std::min_element(angles.begin(), angles.end()) - angles.begin());
    // edges[sharpest] is the edge over which the trace reached the sharpest corner, so that corner
    // is one of its ends.
    const MeshEdge* reached = r.Edge(edges[sharpest]);
    return reached == nullptr ? 0 : CloseSlitAt(r, reached->node1, reached->node2, label);
}

}  // namespace

int RepairBifurcation(MeshRecord& r, int edge)
{
    // The edge number serves only as a check that the edge still exists; the pass below treats all
    // edges with more than two elements at once.
    if (r.Edge(edge) == nullptr) return 0;
    std::vector<int> listed, listedEdge;
    std::vector<std::vector<int>> perEdge;
    for (int ed = 1; ed <= r.edgeCount; ++ed) {
        const MeshEdge* e = r.Edge(ed);
        if (e == nullptr || e->elementList.size() <= 2) continue;
        perEdge.emplace_back();
        for (int x : e->elementList) {
            MeshElement* m = r.Element(x);
            if (m == nullptr) continue;
            if (m->meshRegion > 0) {
                // The negative region marks an element as listed, so one lying on several such
                // edges is listed once, and SheetArea treats it as a border. The sign is restored
                // further down.
                m->meshRegion = -m->meshRegion;
                listed.push_back(x);
            }
            perEdge.back().push_back(x);
        }
    }
    std::vector<int> group(static_cast<size_t>(r.elementCount) + 1, 0);
    std::vector<int> firstUnlisted(listed.size(), 0);
    int kept = 0;
    double keptArea = -1;
    for (size_t i = 0; i < listed.size(); ++i) {
        // For each listed element, look for a neighbour outside the list, which tells which sheet
        // it hangs on. Only the first other element on each edge is examined.
        const MeshElement* m = r.Element(listed[i]);
        for (int ed : m->edgeList) {
            const MeshEdge* e = r.Edge(ed);
            if (e == nullptr) continue;
            for (int x : e->elementList) {
                if (x == listed[i]) continue;
                if (r.Element(x) != nullptr && r.Element(x)->meshRegion > 0) firstUnlisted[i] = x;
                break;
            }
            if (firstUnlisted[i] != 0) break;
        }
        const int label = static_cast<int>(i) + 1;
        if (firstUnlisted[i] == 0) continue;
        // A sheet already labelled through another listed element is not measured again. The
        // largest area is kept, and on a tie the first sheet found.
        if (group[static_cast<size_t>(firstUnlisted[i])] == 0) {
            const double area = SheetArea(r, firstUnlisted[i], group, label);
            if (area > keptArea) {
                keptArea = area;
                kept = label;
            }
        }
    }
    for (size_t i = 0; i < listed.size(); ++i) {
        // A listed element joins its neighbour's sheet. Without such a neighbour it gets its own
        // label, which cannot equal kept, so it is marked for deletion below.
        group[static_cast<size_t>(listed[i])] =
            firstUnlisted[i] != 0 ? group[static_cast<size_t>(firstUnlisted[i])] : static_cast<int>(i) + 1;
        r.Element(listed[i])->meshRegion = -r.Element(listed[i])->meshRegion;
    }
    std::vector<char> action(static_cast<size_t>(r.elementCount) + 1, 0);  // 1 delete, 2 collapse
    // Group 0 means an element was not reached from any listed one; those stay untouched. With two
    // sheets of area 12 and 3, everything labelled for the second is deleted.
    for (int e = 1; e <= r.elementCount; ++e)
        if (r.Element(e) != nullptr && group[static_cast<size_t>(e)] != 0 && group[static_cast<size_t>(e)] != kept)
            action[static_cast<size_t>(e)] = 1;
    for (const std::vector<int>& elements : perEdge) {
        bool marked = false;
        // Marks set for earlier edges count here too, so an element shared by two overloaded edges
        // is not followed by a second removal.
        for (int x : elements) marked |= action[static_cast<size_t>(x)] != 0;
        if (marked || elements.empty()) continue;
        int best = 0, bestCount = 0;
        for (int x : elements) {
            const int c = CountedFreeEdges(r, x);
            if (c > bestCount) {
                bestCount = c;
                best = x;
            }
        }
        // Within the kept sheet the element with the most counted free edges goes, since it is the
        // most loosely attached. If none has any, the smallest element is collapsed so that no
        // hole is torn.
        if (best != 0) action[static_cast<size_t>(best)] = 1;
        else if (const int smallest = SmallestAreaElement(r, elements)) action[static_cast<size_t>(smallest)] = 2;
    }
    // Counting down from the present last element keeps elements appended by a collapse out of the
    // loop; action has no entry for them.
    for (int e = r.elementCount; e >= 1; --e) {
        if (r.Element(e) == nullptr) continue;
        if (action[static_cast<size_t>(e)] == 1) DeleteElement(r, e);
        else if (action[static_cast<size_t>(e)] == 2) CollapseShortestSide(r, e);
    }
    return 0;
}

int RepairConnectivity(MeshRecord& r, int edge) { return CloseLoop(r, edge, 0); }
