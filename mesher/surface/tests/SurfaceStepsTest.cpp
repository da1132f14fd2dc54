// Corner node placement, the sharp-corner treatment, the triangle check and
// node balancing.
#include "CornerNode.h"
#include "LoopRoutines.h"
#include "NodeMerge.h"
#include "SharpCorners.h"
#include "TestHost.h"
#include "meshcheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace pellum;
using namespace pellum::testing;

namespace {

TEST(CornerNode, HalvesARightAngleAtTheTargetDistance)
{
    TestHost h(planeXY(), -100, 100, -100, 100);
    const int c = h.boundaryNode(0, 0);
    const float e1[2] = {0, 1}, e2[2] = {1, 0};
    const float t1[3] = {0, 1, 0}, t2[3] = {1, 0, 0};
    CornerNodeIn in{e1, 8.0f, e2, 8.0f, t1, 8.0f, t2, 8.0f, 5.0f, 5.0f, 1, 0.0f, 0.0f, c,
                    0, 3, 0.5f, 1, 4};
    float step = 0, u = 0, v = 0, p[3];
    int status = -1;
    CORNER_NODE(h, 1, in, step, u, v, p, status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(std::hypot(p[0], p[1]), 5.0f, 0.25f);
    // Half the right angle between the two axes is 45 degrees, 0.785398 rad; the tolerance allows
    // about 3.4 degrees either way.
    EXPECT_NEAR(std::atan2(p[1], p[0]), 0.785398f, 0.06f);
    EXPECT_FLOAT_EQ(u, p[0]);
}

TEST(CornerNode, NoSurfaceNumberLeavesTheStatus)
{
    TestHost h(planeXY());
    const float e[2] = {1, 0}, t[3] = {1, 0, 0};
    CornerNodeIn in{e, 1, e, 1, t, 1, t, 1, 1, 1, 1, 0, 0, 1, 0, 3, 0.5f, 1, 4};
    float step = 0, u = 0, v = 0, p[3];
    // 7 is a marker: finding it again after the call with surface number 0 shows that the status
    // was not written.
    int status = 7;
    CORNER_NODE(h, 0, in, step, u, v, p, status);
    EXPECT_EQ(status, 7);
}

TEST(SharpCorners, FortyFiveDegreeCornerIsCutThenTheRestClosed)
{
    TestHost h(planeXY());
    auto a = std::make_unique<LoopArrays>();
    // The last point lies 30 from the origin at 45 degrees (21.2132 * sqrt 2 = 30), so the sharp
    // corner has two equal sides. Cutting it off as a triangle leaves the other four points for
    // the one quad expected below.
    const float pts[5][2] = {{0, 0}, {30, 0}, {40, 15}, {35, 30}, {21.2132f, 21.2132f}};
    for (int k = 0; k < 5; ++k) {
        a->ids[k + 1] = h.boundaryNode(pts[k][0], pts[k][1]);
        a->u[k + 1] = pts[k][0];
        a->v[k + 1] = pts[k][1];
    }
    h.startSurface();
    int last = 5, sharp = 0;
    float longest = 0, total = 0;
    PREP_LOOP(h, *a, 1, last, sharp, 10.0f, 0, 1, 1, longest, total);
    ASSERT_EQ(sharp, 1);
    int result = -1, status = -1;
    SHARP_CORNERS(h, 1, *a, 1, last, 2, 10.0f, 0, 0, result, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(result, 0);
    const auto r = checkMesh(meshOf(h));
    EXPECT_EQ(r.triangles, 1) << r.summary();
    EXPECT_EQ(r.quads, 1) << r.summary();
    EXPECT_TRUE(r.conforming()) << r.summary();
    // Shoelace area of the pentagon.
    double area = 0;
    // The modulo joins the last point to the first. The sum is twice the area, about 1231.07, so
    // the mesh must cover about 615.53.
    for (int k = 0; k < 5; ++k)
        area += pts[k][0] * pts[(k + 1) % 5][1] - pts[(k + 1) % 5][0] * pts[k][1];
    EXPECT_NEAR(r.area, 0.5 * area, 0.01);
}

TEST(SharpCorners, FiftyFiveDegreeCornerIsLeftAlone)
{
    TestHost h(planeXY());
    auto a = std::make_unique<LoopArrays>();
    const float c55 = std::cos(55.0f * 3.14159265f / 180.0f), s55 = std::sin(55.0f * 3.14159265f / 180.0f);
    // The last point is 25 from the origin at 55 degrees, which makes the origin the narrowest
    // corner; the next, at (30, 40), has about 65 degrees.
    const float pts[5][2] = {{0, 0}, {30, 0}, {40, 20}, {30, 40}, {25 * c55, 25 * s55}};
    for (int k = 0; k < 5; ++k) {
        a->ids[k + 1] = h.boundaryNode(pts[k][0], pts[k][1]);
        a->u[k + 1] = pts[k][0];
        a->v[k + 1] = pts[k][1];
    }
    int last = 5, sharp = 0;
    float longest = 0, total = 0;
    PREP_LOOP(h, *a, 1, last, sharp, 10.0f, 0, 1, 1, longest, total);
    int result = 0, status = 0;
    SHARP_CORNERS(h, 1, *a, 1, last, 2, 10.0f, 0, 0, result, status);
    EXPECT_EQ(h.elemCount(), 0);
    EXPECT_EQ(last, 5);
}

TEST(CheckTri, SliverIsCollapsedNotAdded)
{
    TestHost h(planeXY());
    h.startSurface();
    int n[3];
    // Edge 2-3 is 1 long against 10 and about 10.05 for the others, leaving about 5.7 degrees at
    // the first point.
    const float p[3][2] = {{0, 0}, {10, 0}, {10, 1}};
    for (int k = 0; k < 3; ++k) {
        const float x[3] = {p[k][0], p[k][1], 0};
        h.addNode(1, x, p[k][0], p[k][1], 0, n[k]);
    }
    int result = 0;
    CHECK_TRI(h, 1, n, result, 1, 10.0f);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(h.elemCount(), 0);
    // The short edge 2-3 collapsed into one node at its midpoint.
    int alive = 0;
    // Merging two nodes retires one id, so exactly two of the three keep a positive status.
    for (int k = 0; k < 3; ++k) alive += h.nodeStatus(n[k]) > 0;
    EXPECT_EQ(alive, 2);
}

TEST(BalanceNode, NearlyEvenNodeStays)
{
    TestHost h(planeXY());
    // The node at 10 will have spans of 10 and 12, only 1 short of the middle at 11.
    const int a = h.boundaryNode(0, 0), b = h.boundaryNode(22, 0);
    h.startSurface();
    const float x[3] = {10, 0, 0};
    int m = 0;
    h.addNode(1, x, 10, 0, 0, m);
    BALANCE_NODE(h, 1, a, m, b);
    EXPECT_FLOAT_EQ(h.xyz(m)[0], 10.0f);
    // Far from even: it moves towards the farther neighbour.
    const int c = h.boundaryNode(40, 0);
    // Relies on the node still being at 10: the spans are now 10 and 30, the middle is 20, and the
    // move must exceed 4.
    BALANCE_NODE(h, 1, a, m, c);
    EXPECT_GT(h.xyz(m)[0], 14.0f);
}

TEST(RelaxNode3, ThreeNeighboursUnderAWideAngleMoveTheNode)
{
    TestHost h(planeXY());
    const int a = h.boundaryNode(-10, 0), b = h.boundaryNode(10, 0), c = h.boundaryNode(0, 10);
    h.startSurface();
    const float x[3] = {0, 0.5f, 0};
    int m = 0;
    h.addNode(1, x, 0, 0.5f, 0, m);
    // The triangles fan round m, each counter-clockwise with m last. The angle at m facing a-b is
    // about 174 degrees, twice atan(10 / 0.5).
    const int t1[3] = {a, b, m}, t2[3] = {b, c, m}, t3[3] = {c, a, m};
    for (const int* t : {t1, t2, t3}) {
        const int e = h.addElm(t, 3, 1);
        // RELAX_NODE3 is given only the node, so its neighbours have to come from the elements
        // linked here.
        h.linkElm(t, 3, e, 0);
    }
    RELAX_NODE3(h, 1, m);
    EXPECT_GT(h.xyz(m)[1], 2.0f);
}

}  // namespace
