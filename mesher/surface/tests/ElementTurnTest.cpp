// The turn of elements in (u, v) and its setting right.
#include "ElementTurn.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace pellum;
using namespace pellum::testing;

namespace {

TEST(ElementTurn, TurnedWayTellsSoundElementsFromCrossedOnes)
{
    const struct {
        const char* what;
        std::vector<double> u, v;
        bool turned;
    } cases[] = {
        {"triangle", {0, 1, 0}, {0, 0, 1}, true},
        {"triangle turned over", {0, 0, 1}, {0, 1, 0}, false},
        {"square", {0, 1, 1, 0}, {0, 0, 1, 1}, true},
        {"quad with a corner over 180 degrees", {0, 2, 0.5, 0}, {0, 0, 0.5, 2}, true},
        {"square turned over", {0, 0, 1, 1}, {0, 1, 1, 0}, false},
        // Two sides cross; the positive lobe is larger, so the area is positive.
        {"bow tie", {0, 2, 0, 1}, {0, 0, 1, -0.2}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(turnedWay(c.u.data(), c.v.data(), int(c.u.size()), 1.0), c.turned) << c.what;
    // The same square seen against a region turned the other way.
    const double u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
    EXPECT_FALSE(turnedWay(u, v, 4, -1.0));
}

// Four quads on a plane round a new node; the node lies beyond the ring's
// right side, so the two quads on that side cross themselves.
struct TangledRing {
    TestHost h{planeXY()};
    int centre = 0;
    LoopArrays loop;
    int loopEnd[2] = {0, 0};
    explicit TangledRing(bool centreOnBoundary)
    {
        int g[3][3];
        const int ring[8][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
        for (const auto& r : ring) g[r[0]][r[1]] = h.boundaryNode(10.0f * (r[0] - 1), 10.0f * (r[1] - 1));
        if (centreOnBoundary) centre = h.boundaryNode(12, 0);
        h.startSurface();
        if (!centreOnBoundary) {
            const float p[3] = {12, 0, 0};
            h.addNode(1, p, 12, 0, 0, centre);
        }
        g[1][1] = centre;
        for (int k = 0; k < 8; ++k) loop.ids[k + 1] = g[ring[k][0]][ring[k][1]];
        loop.ids[9] = loop.ids[1];
        loopEnd[1] = 9;
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                const int q[4] = {g[i][j], g[i + 1][j], g[i + 1][j + 1], g[i][j + 1]};
                h.linkElm(q, 4, h.addElm(q, 4, 1), 0);
            }
    }
};

TEST(ElementTurn, InnerNodeOfCrossedQuadsMovesToTheMiddleOfItsNeighbours)
{
    TangledRing r(false);
    EXPECT_EQ(UNTANGLE_QUADS(r.h, 1, r.loop, r.loopEnd, 1, 0, 1.0), 0);
    float u = 0, v = 0;
    ASSERT_EQ(r.h.getNodeUV(r.centre, u, v), 0);
    EXPECT_FLOAT_EQ(u, 0.0f);
    EXPECT_FLOAT_EQ(v, 0.0f);
    // The point follows the (u, v) onto the surface.
    EXPECT_FLOAT_EQ(r.h.xyz(r.centre)[0], 0.0f);
    EXPECT_FLOAT_EQ(r.h.xyz(r.centre)[1], 0.0f);
}

TEST(ElementTurn, BoundaryNodesStayAndTheCrossedQuadsAreCounted)
{
    TangledRing r(true);
    EXPECT_EQ(UNTANGLE_QUADS(r.h, 1, r.loop, r.loopEnd, 1, 0, 1.0), 2);
    EXPECT_FLOAT_EQ(r.h.xyz(r.centre)[0], 12.0f);
}

// Two quads fill the rectangle c x a b and share two sides at a new node d: the
// quads' corners at d make a full turn, so wherever d lies one quad has a corner
// of 180 degrees or more, or crosses itself (d beyond their region), and smoothing
// cannot move d (its two neighbours give it no normal). d goes, crossed or not.
TEST(ElementTurn, NodePinchedBetweenTwoQuadsGoesAndLeavesTwoTriangles)
{
    const struct {
        const char* where;
        float u, v;
    } cases[] = {
        {"beyond the region: quad (a, b, c, d) crosses itself", 12, 12},
        {"on the diagonal c-a: both quads straight at d", 10, 5},
        {"below the diagonal: quad (d, c, x, a) bent in at d", 12, 5},
        {"above the diagonal: quad (a, b, c, d) bent in at d", 8, 5},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.where);
        TestHost h{planeXY()};
        const int c = h.boundaryNode(0, 0), x = h.boundaryNode(20, 0), a = h.boundaryNode(20, 10),
                  b = h.boundaryNode(0, 10);
        h.startSurface();
        int d = 0;
        const float p[3] = {k.u, k.v, 0};
        h.addNode(1, p, k.u, k.v, 0, d);
        LoopArrays loop;
        const int ring[5] = {c, x, a, b, c};
        for (int i = 0; i < 5; ++i) loop.ids[i + 1] = ring[i];
        const int loopEnd[2] = {0, 5};
        const int q1[4] = {a, b, c, d}, q2[4] = {d, c, x, a};
        h.linkElm(q1, 4, h.addElm(q1, 4, 1), 0);
        h.linkElm(q2, 4, h.addElm(q2, 4, 1), 0);

        EXPECT_EQ(UNTANGLE_QUADS(h, 1, loop, loopEnd, 1, 0, 1.0), 0);
        EXPECT_LE(h.nodeStatus(d), 0);
        std::vector<std::vector<int>> left;
        for (int e = 1; e <= h.elemCount(); ++e)
            if (h.elm(e)[0] > 0) left.emplace_back(h.elm(e) + 2, h.elm(e) + 2 + h.elmNodeCount(e));
        const std::vector<std::vector<int>> expected{{a, b, c}, {c, x, a}};
        EXPECT_EQ(left, expected);
        for (int e = 1; e <= h.elemCount(); ++e) {
            if (h.elm(e)[0] > 0) {
                EXPECT_TRUE(keepsTurn(h, e, 1.0, true)) << "element " << e;
            }
        }
    }
}

// Rows from the bottom and the top of a 40 x 20 strip met in its middle column and left a
// kite between them turned over: from the bottom node b1 it runs by c, the new node to
// the left, to the top node t1 and back by a, the new node to the right.  The elements on
// the left hold a, those on the right c, so each side reaches over the kite by its area.
struct TurnedKite {
    TestHost h{planeXY()};
    int b0, b1, b2, t0, t1, t2, l, r, a = 0, c = 0, kite = 0;
    std::set<int> boundary;
    TurnedKite(float au, float av, float cu, float cv)
    {
        b0 = h.boundaryNode(0, 0), b1 = h.boundaryNode(20, 0), b2 = h.boundaryNode(40, 0);
        t0 = h.boundaryNode(0, 20), t1 = h.boundaryNode(20, 20), t2 = h.boundaryNode(40, 20);
        l = h.boundaryNode(0, 10), r = h.boundaryNode(40, 10);
        boundary = {b0, b1, b2, r, t2, t1, t0, l};
        h.startSurface();
        const float pa[3] = {au, av, 0}, pc[3] = {cu, cv, 0};
        h.addNode(1, pa, au, av, 0, a);
        h.addNode(1, pc, cu, cv, 0, c);
        for (const std::vector<int>& q : std::vector<std::vector<int>>{
                 {b0, b1, a, l}, {l, a, t1, t0}, {b1, b2, r, c}, {c, r, t2, t1}, {b1, c, t1, a}})
            kite = h.addElm(q.data(), 4, 1), h.linkElm(q.data(), 4, kite, 0);
    }
    // The elements left, each turned the strip's way, and their area.
    double area()
    {
        double sum = 0;
        for (int e = 1; e <= h.elemCount(); ++e) {
            const int* w = h.elm(e);
            if (w[0] <= 0) continue;
            EXPECT_TRUE(keepsTurn(h, e, 1.0, true)) << "element " << e;
            const int nn = h.elmNodeCount(e);
            for (int k = 0; k < nn; ++k) {
                float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
                h.getNodeUV(w[2 + k], u0, v0);
                h.getNodeUV(w[2 + (k + 1) % nn], u1, v1);
                sum += 0.5 * (double(u0) * v1 - double(u1) * v0);
            }
        }
        return sum;
    }
};

TEST(ElementTurn, TurnedSliverQuadGoesWithItsShortDiagonalMerged)
{
    TurnedKite k(20.5f, 10, 19.5f, 10);
    ASSERT_FALSE(keepsTurn(k.h, k.kite, 1.0, false));
    ASSERT_TRUE(MERGE_TURNED_SLIVER(k.h, 1, k.kite, 1.0, k.boundary));
    EXPECT_LE(k.h.elm(k.kite)[0], 0);
    // The two new nodes are one, at their middle, and the four quads tile the strip.
    const int kept = k.h.nodeStatus(k.a) > 0 ? k.a : k.c;
    EXPECT_LE(k.h.nodeStatus(kept == k.a ? k.c : k.a), 0);
    float u = 0, v = 0;
    ASSERT_EQ(k.h.getNodeUV(kept, u, v), 0);
    EXPECT_FLOAT_EQ(u, 20.0f);
    EXPECT_FLOAT_EQ(v, 10.0f);
    EXPECT_NEAR(k.area(), 800.0, 1e-3);
}

TEST(ElementTurn, TurnedQuadsTheSliverRuleLeaves)
{
    const struct {
        const char* what;
        float au, av, cu, cv;
        bool boundaryNodes;
    } cases[] = {
        // The short diagonal from (28, 10) to (12, 10) is 16 of the long one's 20.
        {"a turned quad nearly as wide as it is long", 28, 10, 12, 10, false},
        {"both nodes of the short diagonal on the boundary loops", 20.5f, 10, 19.5f, 10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TurnedKite k(c.au, c.av, c.cu, c.cv);
        if (c.boundaryNodes) k.boundary.insert({k.a, k.c});
        EXPECT_FALSE(MERGE_TURNED_SLIVER(k.h, 1, k.kite, 1.0, k.boundary));
        EXPECT_GT(k.h.elm(k.kite)[0], 0);
        EXPECT_GT(k.h.nodeStatus(k.a), 0);
        EXPECT_GT(k.h.nodeStatus(k.c), 0);
    }
}

}  // namespace
