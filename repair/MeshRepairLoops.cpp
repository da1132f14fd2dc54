// Repair steps of the edge kinds: non-manifold edges, gaps, slits and small
// holes in the free edges, and folds.
#include "MeshChecks.h"
#include "MeshEdit.h"
#include "MeshRepairSteps.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

namespace {

bool IsFreeEdge(const MeshEdge* e) { return e != nullptr && e->elementList.size() == 1; }

int OtherEnd(const MeshEdge& e, int n) { return e.node1 == n ? e.node2 : e.node1; }

bool LiveWithElements(const MeshRecord& r, int n) { return r.Node(n) != nullptr && !r.Node(n)->elementList.empty(); }

int CountedFreeEdges(const MeshRecord& r, int e)
{
    const MeshElement* m = r.Element(e);
    int count = 0;
    if (m == nullptr) return 0;
    for (int ed : m->edgeList)
        if (const MeshEdge* x = r.Edge(ed); IsFreeEdge(x) && std::abs(x->freeLoop) != 2) ++count;
    return count;
}

// Summed area of the sheet reached from e through unlisted elements without a group.
double SheetArea(MeshRecord& r, int e, std::vector<int>& group, int label)
{
    double area = 0;
    std::vector<int> stack{e};
    group[static_cast<size_t>(e)] = label;
    while (!stack.empty()) {
        const int x = stack.back();
        stack.pop_back();
        area += ElementArea(r, x - 1);
        for (int ed : r.Element(x)->edgeList) {
            const MeshEdge* edge = r.Edge(ed);
            if (edge == nullptr) continue;
            for (int y : edge->elementList) {
                const MeshElement* m = r.Element(y);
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
    double best = -1;
    for (int ed : r.Node(node)->edgeList) {
        const MeshEdge* e = r.Edge(ed);
        if (!IsFreeEdge(e) || std::abs(e->freeLoop) != label) continue;
        const double d = NodeDistance(r, node, OtherEnd(*e, node));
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
        if (std::fabs(q->y - p->y) > t || std::fabs(q->z - p->z) > t) return;
        bool onLoop = false;
        for (int ed : q->edgeList)
            if (const MeshEdge* e = r.Edge(ed); e != nullptr && std::abs(e->freeLoop) == label) onLoop = true;
        const double d = NodeDistance(r, node, n);
        if (onLoop && d <= t && d <= bestDistance) {
            bestDistance = d;
            best = n;
        }
    };
    for (int n = p->prevSorted; n != 0 && std::fabs(r.Node(n)->x - p->x) <= t; n = r.Node(n)->prevSorted) consider(n);
    for (int n = p->nextSorted; n != 0 && std::fabs(r.Node(n)->x - p->x) <= t; n = r.Node(n)->nextSorted) consider(n);
    return best;
}

// Merges listed nodes onto close nodes of the loop; returns the number of merges.
int MergeNearLoopNodes(MeshRecord& r, const std::vector<int>& nodes, int label, bool skipFirst, bool loopEdges)
{
    std::vector<std::pair<int, int>> pairs;
    const size_t room = nodes.size() > 4 ? nodes.size() - 4 : 0;
    for (size_t i = skipFirst ? 1 : 0; i < nodes.size() && pairs.size() < room; ++i) {
        const int a = nodes[i];
        if (r.Node(a) == nullptr) continue;
        const double shortest = loopEdges ? ShortestLoopEdgeAtNode(r, a, label) : ShortestEdgeAtNode(r, a);
        if (shortest <= 0) continue;
        const int b = NearestLoopNode(r, a, label, 0.95 * shortest);
        if (b > 0) pairs.emplace_back(a, b);
    }
    int merges = 0;
    for (const auto& [a, b] : pairs)
        if (LiveWithElements(r, a) && LiveWithElements(r, b) && a != b) {
            MergeNodes(r, a, b);
            ++merges;
        }
    return merges;
}

// Walks the free loop of the edge (label L) from its first node; the nodes in walk order.
int TraceFreeLoop(MeshRecord& r, int edge, int label, std::vector<int>& nodes, std::vector<int>& edges)
{
    MeshEdge* e = r.Edge(edge);
    nodes.assign(1, e->node1);
    edges.assign(1, edge);
    e->freeLoop = -label;
    int previous = e->node2, current = e->node1;
    bool closed = false, open = false;
    for (int steps = 0; steps <= r.nodeCount; ++steps) {
        int next = -1;
        const int ed = NextFreeEdgeByAngle(r, current, previous, label, next);
        if (ed < 0) {
            // Arrived back at the pending edge's other end?
            if (current != e->node2) {
                for (int x : r.Node(current)->edgeList)
                    if (x != edges.back() && r.Edge(x) && OtherEnd(*r.Edge(x), current) == e->node2 &&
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
    return open ? -n : n;
}

// Closes a slit with its sharp corner at s, one side starting along s-a.
int ZipSlit(MeshRecord& r, int s, int a, int label, double limit)
{
    int b = -1;
    if (NextFreeEdgeByAngle(r, s, a, label, b) < 0 || b <= 0) return 0;
    std::vector<int> side[2] = {{a}, {b}};
    for (int k = 0; k < 2; ++k) {
        int previous = s, current = side[k][0];
        const int other = side[1 - k][0];
        for (int steps = 0; steps < r.nodeCount - 2; ++steps) {
            int x = -1;
            if (NextFreeEdgeByAngle(r, current, previous, label, x) < 0 || x <= 0 || x == s) break;
            if (AngleAtNode(r, x, s, other) > limit || 180.0 - AngleAtNode(r, previous, current, x) > 15.0) break;
            side[k].push_back(x);
            previous = current;
            current = x;
        }
    }
    const std::vector<int>& longer = side[0].size() >= side[1].size() ? side[0] : side[1];
    const int merged = MergeNearLoopNodes(r, longer, label, false, false);
    if (merged > 0) return merged;
    const size_t n = std::min(side[0].size(), side[1].size());
    int count = 0;
    for (size_t j = 0; j < n; ++j)
        if (LiveWithElements(r, side[0][j]) && LiveWithElements(r, side[1][j]) && side[0][j] != side[1][j]) {
            MergeNodes(r, side[0][j], side[1][j]);
            ++count;
        }
    return count;
}

// The slit step at the edge u-w of a loop.
int CloseSlitAt(MeshRecord& r, int u, int w, int label)
{
    const bool uSharp = SmallestFreeEdgeAngle(r, u, w) <= 50.0, wSharp = SmallestFreeEdgeAngle(r, w, u) <= 50.0;
    if (uSharp && !wSharp) return ZipSlit(r, u, w, label, 50.0) < 0 ? 1 : 0;
    if (wSharp && !uSharp) return ZipSlit(r, w, u, label, 50.0) < 0 ? 1 : 0;
    if (!uSharp) return 0;
    int x = -1, y = -1;
    NextFreeEdgeByAngle(r, u, w, label, x);
    NextFreeEdgeByAngle(r, w, u, label, y);
    if (x <= 0 || y <= 0) return label == 2 ? 1 : 0;
    const double xu = NodeDistance(r, x, u), uw = NodeDistance(r, u, w), wy = NodeDistance(r, w, y);
    if (xu <= uw && xu <= wy) MergeNodes(r, x, u);
    else if (uw <= wy) MergeNodes(r, u, w);
    else MergeNodes(r, y, w);
    return 0;
}

}  // namespace

int RepairBifurcation(MeshRecord& r, int edge)
{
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
        if (group[static_cast<size_t>(firstUnlisted[i])] == 0) {
            const double area = SheetArea(r, firstUnlisted[i], group, label);
            if (area > keptArea) {
                keptArea = area;
                kept = label;
            }
        }
    }
    for (size_t i = 0; i < listed.size(); ++i) {
        group[static_cast<size_t>(listed[i])] =
            firstUnlisted[i] != 0 ? group[static_cast<size_t>(firstUnlisted[i])] : static_cast<int>(i) + 1;
        r.Element(listed[i])->meshRegion = -r.Element(listed[i])->meshRegion;
    }
    std::vector<char> action(static_cast<size_t>(r.elementCount) + 1, 0);  // 1 delete, 2 collapse
    for (int e = 1; e <= r.elementCount; ++e)
        if (r.Element(e) != nullptr && group[static_cast<size_t>(e)] != 0 && group[static_cast<size_t>(e)] != kept)
            action[static_cast<size_t>(e)] = 1;
    for (const std::vector<int>& elements : perEdge) {
        bool marked = false;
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
        if (best != 0) action[static_cast<size_t>(best)] = 1;
        else if (const int smallest = SmallestAreaElement(r, elements)) action[static_cast<size_t>(smallest)] = 2;
    }
    for (int e = r.elementCount; e >= 1; --e) {
        if (r.Element(e) == nullptr) continue;
        if (action[static_cast<size_t>(e)] == 1) DeleteElement(r, e);
        else if (action[static_cast<size_t>(e)] == 2) CollapseShortestSide(r, e);
    }
    return 0;
}

int RepairConnectivity(MeshRecord& r, int edge)
{
    MeshEdge* e = r.Edge(edge);
    if (!IsFreeEdge(e) || e->freeLoop == 0) return 0;
    const int label = std::abs(e->freeLoop);
    std::vector<int> nodes, edges;
    const int n = std::abs(TraceFreeLoop(r, edge, label, nodes, edges));
    if (label == 2) return CloseSlitAt(r, e->node1, e->node2, 2);
    if (n <= 2) return 0;
    if (MergeNearLoopNodes(r, nodes, label, true, true) > 0) return 0;
    if (n == 3 || n == 4) {
        int reference = 0;
        FindEdgeBetween(r, nodes[0], nodes[1], reference);
        int added = n == 3 ? AddTriangleLike(r, reference, nodes[0], nodes[1], nodes[2], 0)
                           : AddQuadLike(r, reference, nodes[0], nodes[1], nodes[2], nodes[3], 0);
        if (added == 0) return 1;
        InferPropertyId(r, added);
        // The patch faces like its neighbours.
        const MeshElement* ref = r.Element(reference);
        const MeshElement* m = r.Element(added);
        if (ref != nullptr && ref->normalX * m->normalX + ref->normalY * m->normalY + ref->normalZ * m->normalZ < 0)
            FlipAndMarkElement(r, added);
        return 0;
    }
    // A longer loop: collapse its shortest edge, or zip it from its sharpest corner.
    if (n <= 6) {
        size_t shortest = 0;
        for (size_t i = 1; i < nodes.size(); ++i)
            if (NodeDistance(r, nodes[i], nodes[(i + 1) % nodes.size()]) <
                NodeDistance(r, nodes[shortest], nodes[(shortest + 1) % nodes.size()]))
                shortest = i;
        MergeNodes(r, nodes[shortest], nodes[(shortest + 1) % nodes.size()]);
        return 0;
    }
    size_t sharpest = 0;
    double smallest = 361;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const double a = AngleAtNode(r, nodes[(i + nodes.size() - 1) % nodes.size()], nodes[i], nodes[(i + 1) % nodes.size()]);
        if (a < smallest) {
            smallest = a;
            sharpest = i;
        }
    }
    const int from = nodes[(sharpest + nodes.size() - 1) % nodes.size()];
    CloseSlitAt(r, from, nodes[sharpest], label);
    return 0;
}

int RepairFolded(MeshRecord& r, int signedEdge)
{
    const int f = std::abs(signedEdge);
    const MeshEdge* e = r.Edge(f);
    if (e == nullptr || e->elementList.empty() || !IsFoldedEdge(r, f)) return 0;
    if (signedEdge < 0) {
        const int a = e->elementList[0], b = e->elementList.size() > 1 ? e->elementList[1] : 0;
        DeleteElement(r, a);
        DeleteElement(r, b);
        return 0;
    }
    // Sliver triangles along the fold collapse; otherwise the element that
    // folded over (the one with more free edges off the outer loop, else the
    // smaller) goes, and the gap it leaves is closed by the connectivity step.
    for (int x : e->elementList) {
        const MeshElement* m = r.Element(x);
        if (m == nullptr || m->nodeCount != 3) continue;
        int apex = 0;
        for (int k = 0; k < 3; ++k)
            if (m->nodeList[k] != e->node1 && m->nodeList[k] != e->node2) apex = m->nodeList[k];
        if (AngleAtNode(r, e->node1, apex, e->node2) <= r.triMinAngle) {
            MergeNodes(r, e->node1, e->node2);
            return 0;
        }
    }
    std::vector<int> elements(e->elementList.begin(), e->elementList.begin() + std::min<size_t>(2, e->elementList.size()));
    int chosen = 0, most = 0;
    for (int x : elements)
        if (CountedFreeEdges(r, x) > most) {
            most = CountedFreeEdges(r, x);
            chosen = x;
        }
    if (chosen == 0) chosen = SmallestAreaElement(r, elements);
    DeleteElement(r, chosen);
    return 0;
}
