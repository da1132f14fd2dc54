// The turn of elements in (u, v) and its setting right.
#include "ElementTurn.h"
#include "TestHost.h"

#include <gtest/gtest.h>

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

}  // namespace
