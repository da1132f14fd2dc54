/*
 * Cures single faults of elements and nodes by deleting, merging, collapsing or splitting. The
 * functions work directly on the MeshRecord they are given, which also supplies the limits and
 * tolerance, and most measure angles, sides or area first to choose the mildest edit that fits.
 * Replacement elements are added while the old one still exists, because it serves as their
 * reference, and the old one is deleted afterwards. Merges can change or remove further elements,
 * so longer repairs gather their node pairs first and test them again before each merge. Element
 * numbers start at 1, while several measuring helpers take an index from 0.
 */
#include "MeshRepairSteps.h"

#include "MeshChecks.h"
#include "MeshEdit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

int Angles(const MeshRecord& r, int e, double a[4]) { return ElementAngles(r, e - 1, a); }

// The distinct nodes of an element in node order.
std::vector<int> DistinctNodes(const MeshElement& m)
{
    // The first occurrence of each node is kept, so the order round the element survives: 5, 7, 7,
    // 9 gives 5, 7, 9.
    std::vector<int> nodes;
    for (int k = 0; k < m.nodeCount; ++k)
        if (std::find(nodes.begin(), nodes.end(), m.nodeList[k]) == nodes.end()) nodes.push_back(m.nodeList[k]);
    return nodes;
}

// The elements, area and box of a piece of live elements.
MeshPiece DescribePiece(const MeshRecord& r, const std::vector<int>& piece)
{
    MeshPiece d;
    // The box starts inverted so that the first node sets both limits. A piece without live
    // elements leaves it that way, with a count of 0.
    std::fill(d.lo, d.lo + 3, DBL_MAX);
    std::fill(d.hi, d.hi + 3, -DBL_MAX);
    for (int x : piece) {
        const MeshElement* m = r.Element(x);
        if (m == nullptr) continue;
        ++d.elements;
        d.area += ElementArea(r, x - 1);
        for (int k = 0; k < m->nodeCount; ++k)
            if (const MeshNode* n = r.Node(m->nodeList[k])) {
                const double p[3] = {n->x, n->y, n->z};
                for (int c = 0; c < 3; ++c) d.lo[c] = std::min(d.lo[c], p[c]), d.hi[c] = std::max(d.hi[c], p[c]);
            }
    }
    return d;
}

void ReplaceByTriangle(MeshRecord& r, int e)
{
    const std::vector<int> n = DistinctNodes(*r.Element(e));
    // With other than three distinct nodes no triangle is made, and the element is just deleted.
    if (n.size() == 3) AddTriangleLike(r, e, n[0], n[1], n[2], r.Element(e)->propertyId);
    DeleteElement(r, e);
}

void SplitQuadAwayFromSmallestAngle(MeshRecord& r, int e)
{
    double a[4];
    Angles(r, e, a);
    // The diagonal joins the two neighbours of the sharpest corner, so the small angle is not
    // divided further. For corner 1 the triangles are n1-n2-n0 and n2-n3-n0.
    const int k = ExtremeAngleCorner(a, 4, false);
    const MeshElement* m = r.Element(e);
    const int* n = m->nodeList;
    const int property = m->propertyId;
    AddTriangleLike(r, e, n[k], n[(k + 1) % 4], n[(k + 3) % 4], property);
    AddTriangleLike(r, e, n[(k + 1) % 4], n[(k + 2) % 4], n[(k + 3) % 4], property);
    DeleteElement(r, e);
}

// A side of an element: its edge and its two nodes in the element's node order.
struct Side {
    // An edge of -1 means that no usable side was found.
    int edge = -1, a = 0, b = 0;
};

// The side of a quadrilateral that joins the two corners not on the given side; edge -1 when there is none.
Side OppositeSide(const MeshRecord& r, int element, const Side& side)
{
    const MeshElement* m = r.Element(element);
    Side opposite;
    // Edge k is taken to join corners k and k+1, which needs exactly four entries in edgeList.
    if (m == nullptr || m->nodeCount != 4 || m->edgeList.size() != 4) return opposite;
    for (int k = 0; k < 4; ++k) {
        const int p = m->nodeList[k], q = m->nodeList[(k + 1) % 4];
        if ((p == side.a && q == side.b) || (p == side.b && q == side.a)) {
            // For the side at corners 0 and 1 this gives corners 2 and 3 and edge entry 2. The
            // given side may run in either direction.
            opposite.a = m->nodeList[(k + 2) % 4];
            opposite.b = m->nodeList[(k + 3) % 4];
            opposite.edge = m->edgeList[static_cast<size_t>((k + 2) % 4)];
            if (r.Edge(opposite.edge) == nullptr) opposite.edge = -1;
            return opposite;
        }
    }
    return opposite;
}

void MergeShortestSide(MeshRecord& r, int e)
{
    int a = 0, b = 0;
    ShortestElementSide(r, e, a, b);
    MergeNodes(r, a, b);
}

}  // namespace

int RepairDuplicateNode(MeshRecord& r, int e)
{
    const MeshElement* m = r.Element(e);
    if (m == nullptr) return 0;
    if (m->nodeCount == 3) {
        // A triangle is deleted without looking for the repeated node, so this must be called only
        // for elements known to have one.
        DeleteElement(r, e);
        return 0;
    }
    int pairs = 0, first = -1;
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (m->nodeList[i] == m->nodeList[j]) {
                // first keeps the position of the first repeated node, for the test of the
                // diagonal below.
                if (pairs++ == 0) first = i;
            }
    if (pairs == 0) return 0;
    // Nodes 5, 5, 7, 9 still make the triangle 5-7-9. With 5, 7, 5, 9 the equal nodes lie
    // diagonally and the shape folds onto itself, and with several equal pairs too few nodes are
    // left, so both are deleted.
    if (pairs > 1 || m->nodeList[(first + 2) % 4] == m->nodeList[first]) {
        DeleteElement(r, e);
        return 0;
    }
    ReplaceByTriangle(r, e);
    return 0;
}

int RepairFreeNode(MeshRecord& r, int n)
{
    if (r.Node(n) != nullptr && r.Node(n)->elementList.empty()) DeleteNode(r, n);
    return 0;
}

int RepairCoincidentNode(MeshRecord& r, int n)
{
    const MeshNode* p = r.Node(n);
    if (p == nullptr || p->elementList.empty()) return 0;
    const double t = r.coincidenceTolerance;
    // Two cursors step outwards from n through the nodes sorted by x, one on each side in turn.
    int back = p->prevSorted, forward = p->nextSorted, found = 0;
    auto within = [&](int x) {
        const MeshNode* q = r.Node(x);
        // Closeness is tested on each axis separately, not as a straight distance.
        return std::fabs(q->x - p->x) <= t && std::fabs(q->y - p->y) <= t && std::fabs(q->z - p->z) <= t;
    };
    while (found == 0 && (back != 0 || forward != 0)) {
        if (back != 0) {
            // Once a node differs by more than t in x, those beyond it do too, so this direction
            // is finished and its cursor becomes 0.
            if (std::fabs(r.Node(back)->x - p->x) > t) back = 0;
            else if (within(back)) found = back;
            else back = r.Node(back)->prevSorted;
        }
        if (found == 0 && forward != 0) {
            if (std::fabs(r.Node(forward)->x - p->x) > t) forward = 0;
            else if (within(forward)) found = forward;
            else forward = r.Node(forward)->nextSorted;
        }
    }
    // The node found is merged into n, and only one partner is handled per call. One without
    // elements is left alone.
    if (found > 0 && found <= r.nodeCount && !r.Node(found)->elementList.empty()) MergeNodes(r, found, n);
    return 0;
}

int RepairOrientation(MeshRecord& r, int e)
{
    FlipAndMarkElement(r, e);
    return 0;
}

int RepairDuplicateElement(MeshRecord& r, int signedElement)
{
    int e = std::abs(signedElement);
    if (r.Element(e) == nullptr) return 0;
    int d = FindDuplicateElement(r, e - 1);
    if (d == 0) return 0;
    // The sign of the argument chooses the cure: a negative number removes both copies, a positive
    // one keeps a single element.
    if (signedElement < 0) {
        DeleteElement(r, e);
        DeleteElement(r, d);
        return 0;
    }
    while (d != 0) {
        const int fe = CountedFreeEdges(r, e), fd = CountedFreeEdges(r, d);
        int gone = 0;
        // The copy with more counted free edges goes, as it is less well joined to its
        // surroundings. On equal counts the smaller one goes, and on equal areas e.
        if (fe != fd) gone = fe > fd ? e : d;
        else gone = ElementArea(r, d - 1) < ElementArea(r, e - 1) ? d : e;
        const int survivor = gone == e ? d : e;
        DeleteElement(r, gone);
        // The survivor is compared again, so three or more copies are reduced to one.
        e = survivor;
        d = FindDuplicateElement(r, e - 1);
    }
    return 0;
}

int RepairWarpage(MeshRecord& r, int e)
{
    if (r.Element(e) != nullptr) SplitQuads(r, &e, 1);
    return 0;
}

int RepairAspectRatio(MeshRecord& r, int e)
{
    const MeshElement* m = r.Element(e);
    if (m == nullptr || ElementAspectRatio(r, e - 1, r.coincidenceTolerance) < r.aspectRatioLimit) return 0;
    if (m->nodeCount != 3 && m->nodeCount != 4) return 0;
    const float limit = r.aspectRatioLimit;
    // Neighbours are collapsed along with the element when they come within 1 of the limit: a
    // limit of 5 gives a threshold of 4, while 1.5 stays 1.5.
    const double threshold = limit >= 2 ? limit - 1.0 : limit;
    auto ratioTo = [&](int element, const Side& side) {
        int l1 = 0, l2 = 0;
        // The ratio is the element's longest side over the given side; the tiny minimum avoids a
        // division by zero.
        return LongestElementSide(r, element, l1, l2) / std::max(NodeDistance(r, side.a, side.b), 1e-30);
    };
    // The node of a side that stays: its second node when that lies on the element's longest side.
    auto staysOnLongest = [&](int element, const Side& side) {
        int l1 = 0, l2 = 0;
        LongestElementSide(r, element, l1, l2);
        // The pair is ordered as moving node, staying node. Keeping a node of the longest side in
        // place disturbs the long edge less.
        return side.b == l1 || side.b == l2 ? std::make_pair(side.a, side.b) : std::make_pair(side.b, side.a);
    };
    Side crossing;
    ShortestElementSide(r, e, crossing.a, crossing.b);
    int unused = 0;
    crossing.edge = FindEdgeBetween(r, crossing.a, crossing.b, unused);
    if (crossing.edge < 0) return 0;
    // For a triangle there is no opposite side, so its edge stays -1 and the collapse runs in one
    // direction only.
    const Side startOpposite = OppositeSide(r, e, crossing);

    std::vector<std::pair<int, int>> pairs;  // moving, staying
    std::vector<int> queue;
    int farSide = 0;
    auto queueElementsOn = [&](const Side& side, int current) {
        bool first = true;
        for (int x : r.Edge(side.edge)->elementList) {
            if (x == current || x == e) continue;
            // A current of 0 marks the call for the start element's opposite side. The first
            // element found there is remembered, so the walk can tell when it changes to that
            // direction.
            if (first && current == 0) farSide = x;
            first = false;
            queue.push_back(x);
        }
    };
    // If the opposite side is short too, it is collapsed as well. Its neighbours are queued first
    // and, since the queue is read from the back, visited last.
    if (startOpposite.edge > 0 && ratioTo(e, startOpposite) > threshold) {
        pairs.push_back(staysOnLongest(e, startOpposite));
        queueElementsOn(startOpposite, 0);
    }
    const std::pair<int, int> firstPair = pairs.empty() ? std::make_pair(0, 0) : pairs.front();
    std::pair<int, int> previous = firstPair;
    int current = e;
    for (int steps = 0, walking = 1; walking != 0 && steps <= r.elementCount; ++steps) {
        queueElementsOn(crossing, current);
        const MeshElement* c = r.Element(current);
        std::pair<int, int> pair;
        if (c->nodeCount == 4 && previous.first != 0) {
            // The node that moves must be joined to the one that moved on the previous side, or
            // the strip would twist. In a quadrilateral 1-2-3-4 where 1 moved onto 2, node 4 moves
            // onto 3.
            const int moving = OtherSideNode(r, previous.first, previous.second, current);
            if (moving != crossing.a && moving != crossing.b) break;
            pair = {moving, moving == crossing.a ? crossing.b : crossing.a};
        } else {
            pair = staysOnLongest(current, crossing);
        }
        pairs.push_back(pair);
        previous = pair;
        walking = 0;
        while (!queue.empty() && walking == 0) {
            const int x = queue.back();
            queue.pop_back();
            const MeshElement* q = r.Element(x);
            // Only quadrilaterals pass the collapse on to a further side, so a triangle ends the
            // strip.
            if (x == e || q == nullptr || q->nodeCount != 4) continue;
            // The walk now starts on the other side of the start element, so the crossing side and
            // the pair go back to those of its opposite side.
            if (x == farSide) {
                crossing = startOpposite;
                previous = firstPair;
            }
            const Side next = OppositeSide(r, x, crossing);
            // The strip ends where there is no opposite side, where it would come back to the
            // start, or where the next element is no longer narrow enough.
            if (next.edge <= 0 || next.edge == startOpposite.edge || ratioTo(x, next) <= threshold) continue;
            crossing = next;
            current = x;
            walking = 1;
        }
    }
    // The merges wait until the walk is over because it reads the sides and elements as they
    // stand. A node may have vanished in an earlier merge, hence the test.
    for (const auto& [moving, staying] : pairs)
        if (NodeHasElements(r, moving) && NodeHasElements(r, staying) && moving != staying)
            MergeNodes(r, moving, staying);
    return 0;
}

int PairTriangleIntoQuad(MeshRecord& r, int e)
{
    const MeshElement* m = r.Element(e);
    if (m == nullptr || m->nodeCount != 3) return 0;
    double a[4];
    Angles(r, e, a);
    const int k = ExtremeAngleCorner(a, 3, true);
    // d is the corner with the largest angle, so b-c is the longest side.
    const int d = m->nodeList[k], b = m->nodeList[(k + 1) % 3], c = m->nodeList[(k + 2) % 3];
    struct Candidate {
        int element = 0, far = 0, p = 0, q = 0, opposite = 0;
    };
    // Across b-c (opposite d), c-d (opposite b), d-b (opposite c).
    Candidate cand[3] = {{0, 0, b, c, d}, {0, 0, c, d, b}, {0, 0, d, b, c}};
    double best = DBL_MAX;
    int chosen = -1;
    bool t1LargestAtFar = false;
    for (int i = 0; i < 3; ++i) {
        int x = 0;
        // Naming the opposite corner excludes e itself, so x becomes the element across the side.
        FindEdgeElement(r, cand[i].p, cand[i].q, x, cand[i].opposite);
        const MeshElement* t = r.Element(x);
        if (t == nullptr || t->nodeCount != 3) continue;
        cand[i].element = x;
        for (int j = 0; j < 3; ++j)
            if (t->nodeList[j] != cand[i].p && t->nodeList[j] != cand[i].q) cand[i].far = t->nodeList[j];
        const int s = cand[i].far, p = cand[i].p, q = cand[i].q, o = cand[i].opposite;
        const double atS = AngleAtNode(r, p, s, q), atO = AngleAtNode(r, p, o, q);
        // The common side disappears in the joined shape, so its angles at p and q are the sums of
        // both triangles' angles there.
        const double atP = AngleAtNode(r, o, p, q) + AngleAtNode(r, q, p, s);
        const double atQ = AngleAtNode(r, o, q, p) + AngleAtNode(r, p, q, s);
        if (i == 0) {
            double ta[4];
            Angles(r, x, ta);
            // Noted for the neighbour across the longest side only, since the diagonal swap
            // further down uses no other.
            t1LargestAtFar = std::fabs(atS - std::max({ta[0], ta[1], ta[2]})) <= 0.001;
        }
        const bool valid = atS >= 20 && atS <= 160 && atO >= 20 && atO <= 160 && atP >= 20 && atP <= 160 && atQ >= 20 &&
                           atQ <= 160;
        if (!valid) continue;
        // The score is the difference between the two diagonals, so the most even shape wins.
        // Diagonals of 5 and 4.5 score 0.5 and beat 5 and 3.
        const double score = std::fabs(NodeDistance(r, p, q) - NodeDistance(r, o, s));
        if (score < best) {
            best = score;
            chosen = i;
        }
    }
    const int property = m->propertyId > 0 ? m->propertyId : 1;
    if (chosen >= 0) {
        const Candidate& t = cand[chosen];
        // (d, b, s1, c), (b, c, s2, d) or (c, d, s3, b): the opposite corner, p's side, far corner, q's side.
        AddQuadLike(r, e, t.opposite, t.p, t.far, t.q, property);
        DeleteElement(r, t.element);
        DeleteElement(r, e);
        return 1;
    }
    // When no quadrilateral qualifies, the shared side b-c can be swapped for d-s1 if that is at
    // least a tenth shorter. With b-c of 10, a new diagonal of 8 is taken and 9.5 is not.
    if (cand[0].element != 0 && t1LargestAtFar && NodeDistance(r, d, cand[0].far) <= 0.9 * NodeDistance(r, b, c)) {
        const int s1 = cand[0].far, t1 = cand[0].element;
        AddTriangleLike(r, e, d, b, s1, property);
        AddTriangleLike(r, e, d, s1, c, property);
        DeleteElement(r, t1);
        DeleteElement(r, e);
        return 2;
    }
    return 0;
}

int RepairTriMinAngle(MeshRecord& r, int e)
{
    const MeshElement* m = r.Element(e);
    if (m == nullptr || m->nodeCount != 3) return 0;
    double a[4];
    Angles(r, e, a);
    const int k = ExtremeAngleCorner(a, 3, false);
    if (a[k] > r.triMinAngle) return 0;
    // Below 4 degrees the triangle is removed as a sliver without trying its neighbours.
    if (a[k] >= 4.0) {
        const int corner = m->nodeList[k], p = m->nodeList[(k + 1) % 3], q = m->nodeList[(k + 2) % 3];
        int across = 0;
        FindEdgeElement(r, p, q, across, corner);
        const MeshElement* t = r.Element(across);
        if (t != nullptr && t->nodeCount == 3) {
            int far = 0;
            for (int j = 0; j < 3; ++j)
                if (t->nodeList[j] != p && t->nodeList[j] != q) far = t->nodeList[j];
            // The triangle across the short side is just as sharp there, so merging p into q
            // collapses both of them at once.
            if (AngleAtNode(r, p, far, q) <= r.triMinAngle) {
                MergeNodes(r, p, q);
                return 0;
            }
        }
        // Triangles of reasonable size are paired with a neighbour. If no pairing fits, the
        // element is left as it is.
        if (AreaRatioToNeighbours(r, e) > 0.2) return PairTriangleIntoQuad(r, e) == -1 ? 1 : 0;
    }
    RemoveSliverTriangle(r, e);
    return 0;
}

int RepairTriMaxAngle(MeshRecord& r, int e)
{
    const MeshElement* m = r.Element(e);
    if (m == nullptr || m->nodeCount != 3) return 0;
    double a[4];
    Angles(r, e, a);
    int sharp = 0;
    double largest = 0;
    for (int j = 0; j < 3; ++j) {
        if (a[j] < 8.0) ++sharp;
        largest = std::max(largest, a[j]);
    }
    for (int j = 0; j < 3; ++j)
        if (a[j] < 4.0) sharp = 3;
    if (largest < r.triMaxAngle) return 0;
    // Angles of 170, 5 and 5 give two sharp corners and lead to removal. With 130, 40 and 10 none
    // is sharp, and the area ratio decides.
    if (sharp >= 2 || AreaRatioToNeighbours(r, e) <= 0.2) RemoveSliverTriangle(r, e);
    return 0;
}

int RepairQuadMinAngle(MeshRecord& r, int e)
{
    const MeshElement* m = r.Element(e);
    if (m == nullptr || m->nodeCount != 4) return 0;
    double a[4];
    Angles(r, e, a);
    const double smallest = *std::min_element(a, a + 4);
    if (r.quadMinAngle < smallest) return 0;
    // From 10 degrees up, two triangles are still usable; below that they would be needles, so the
    // shortest side is merged instead.
    if (smallest >= 10.0) SplitQuadAwayFromSmallestAngle(r, e);
    else MergeShortestSide(r, e);
    return 0;
}

int RepairQuadMaxAngle(MeshRecord& r, int e)
{
    const MeshElement* m = r.Element(e);
    if (m == nullptr || m->nodeCount != 4) return 0;
    // The size test comes before the angle test, so a quadrilateral that is tiny beside its
    // neighbours is collapsed whatever its angles are.
    if (AreaRatioToNeighbours(r, e) <= 0.2) {
        CollapseShortestSide(r, e);
        return 0;
    }
    double a[4];
    Angles(r, e, a);
    const double largest = *std::max_element(a, a + 4), smallest = *std::min_element(a, a + 4);
    if (largest < r.quadMaxAngle) return 0;
    const int above = static_cast<int>(std::count_if(a, a + 4, [&](double x) { return x > r.quadMaxAngle; }));
    // A split needs exactly two corners above the limit, one above 165 degrees, or one of 20 or
    // less. With a limit of 150, the angles 155, 100, 60 and 45 are left alone.
    if (above != 2 && largest <= 165.0 && smallest > 20.0) return 0;
    SplitQuadAtLargestAngle(r, e);
    return 0;
}

int RepairJacobianRatio(MeshRecord& r, int e)
{
    const MeshElement* m = r.Element(e);
    if (m == nullptr) return 0;
    // The ratio is not measured here, so the caller decides which elements need this.
    if (m->nodeCount == 3) CollapseShortestSide(r, e);
    else SplitQuadAtLargestAngle(r, e);
    return 0;
}

int RepairIllShaped(MeshRecord& r, int e)
{
    const MeshElement* m = r.Element(e);
    if (m == nullptr) return 0;
    double a[4];
    const int n = Angles(r, e, a);
    if (n == 3) {
        bool tested = false;
        for (int k = 0; k < 3; ++k) {
            if (a[k] <= 8.0) {
                CollapseShortestSide(r, e);
                return 0;
            }
            // The area ratio belongs to the whole element, so it is tested once. The loop still
            // goes on, because a later corner may be 8 degrees or less.
            if (a[k] <= 15.0 && !tested) {
                tested = true;
                if (AreaRatioToNeighbours(r, e) <= 0.15) {
                    CollapseShortestSide(r, e);
                    return 0;
                }
            }
        }
        return 0;
    }
    if (n != 4) return 0;
    int degenerate = 0, flat = 0, reflex = 0;
    for (int k = 0; k < 4; ++k) {
        // A corner can fall into several classes: 200 degrees is both flat and reflex. The
        // branches below rely on that.
        degenerate += a[k] <= 15.0 || a[k] >= 345.0;
        flat += a[k] > 165.0;
        reflex += a[k] >= 180.0;
    }
    int s1 = 0, s2 = 0;
    ShortestElementSide(r, e, s1, s2);
    if (degenerate >= 3) {
        MergeNodes(r, s1, s2);
    } else if (degenerate == 2) {
        if (flat == 0 && s1 == s2) {
            ReplaceByTriangle(r, e);
        } else if (flat == 0) {
            MergeNodes(r, s1, s2);
        } else if (flat == 1 && reflex >= 1) {
            int first = -1, second = -1;
            for (int k = 0; k < 4; ++k)
                if (!(a[k] <= 15.0 || a[k] >= 345.0)) (first < 0 ? first : second) = k;
            if (first >= 0 && second >= 0) MergeNodes(r, m->nodeList[first], m->nodeList[second]);
        } else {
            CollapseShortestSide(r, e);
        }
    } else if (flat == 1) {
        SplitQuadAtLargestAngle(r, e);
    } else if (reflex == 2) {
        MergeNodes(r, s1, s2);
    } else {
        SplitQuadAtLargestAngle(r, e);
    }
    return 0;
}

int RepairMultipleMesh(MeshRecord& r, int e)
{
    MeshElement* m = r.Element(e);
    if (m == nullptr || m->meshRegion < 0) return 0;
    const int label = m->meshRegion;
    // The negative region marks the element as handled, so a second call for it returns at once.
    m->meshRegion = -label;
    std::vector<int> piece;
    int freeElement = 0;
    CollectMeshRegion(r, e, piece, label, freeElement);
    if (std::find(piece.begin(), piece.end(), e) == piece.end()) piece.push_back(e);
    int live = 0;
    for (int x = 1; x <= r.elementCount; ++x) live += r.Element(x) != nullptr;
    const double share = 0.6 * live;
    // A piece above 60 percent of the live elements is taken for the main mesh and refused with
    // -1: of 100 elements, 60 pass and 61 do not. Up to 6 live elements the share is at most 4,
    // and the limit becomes the full count.
    if (static_cast<double>(piece.size()) > (share <= 4 ? live : share)) return -1;
    if (freeElement != 0) {
        // The nodes of the piece's free loop, merged onto free nodes of the mesh close by.
        std::vector<int> loop;
        const MeshElement* f = r.Element(freeElement);
        int start = 0;
        for (int ed : f->edgeList)
            if (r.Edge(ed) && r.Edge(ed)->elementList.size() == 1) {
                start = ed;
                break;
            }
        if (start != 0) {
            const MeshEdge* s = r.Edge(start);
            const int label2 = s->freeLoop;
            int previous = s->node2, current = s->node1;
            loop.push_back(current);
            for (int steps = 0; steps < r.nodeCount; ++steps) {
                int next = -1;
                NextFreeEdgeByAngle(r, current, previous, label2, next);
                // No marks are left on the edges, so meeting a node already in the list is what
                // ends the walk.
                if (next <= 0 || next == loop.front() || std::find(loop.begin(), loop.end(), next) != loop.end()) break;
                loop.push_back(next);
                previous = current;
                current = next;
            }
        }
        // More than two merges count as joining the piece to the mesh, and it is kept. With fewer
        // it is dropped below.
        if (MergeCloseFreeNodes(r, loop) > 2) return 0;
    }
    // The description must come before the deletion, because DescribePiece skips elements that no
    // longer exist.
    r.droppedPieces.push_back(DescribePiece(r, piece));
    for (int x : piece) DeleteElement(r, x);
    return 0;
}
