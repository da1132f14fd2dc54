// Polygon filling with end merge and the triangle transition rows, on the
// test stand-in's plane (x = u, y = v).
#include "FillPolygon.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <vector>

// This file's helpers and tests keep to their own namespace: the tests of
// this folder are compiled together.
namespace fill_polygon_test {

using namespace pellum;
using namespace pellum::testing;
using front::FILL_POLYGON;
using front::TRI_TRANSITION;

namespace {

using Elems = std::vector<std::vector<int>>;

// The tests call this after startSurface, which makes a node the end merge may remove; nodes from
// boundaryNode, made before it, stay.
int newNode(TestHost& h, float u, float v)
{
    float p[3] = {u, v, 0};
    int id = 0;
    h.addNode(1, p, u, v, 0, id);
    return id;
}

void addElem(TestHost& h, std::vector<int> q)
{
    const int e = h.addElm(q.data(), int(q.size()), 1);
    h.linkElm(q.data(), int(q.size()), e, 0);
}

TEST(FillPolygon, StyleOneIsTwoFansAndOneQuad)
{
    // Each case has one quad and n - 4 triangles, the quad joining the two fans. For n = 6 the fan
    // at position 2 gives 2, 3, 4, then comes the quad 1, 2, 4, 5, and the fan at position 1 gives
    // 1, 5, 6. A seventh point only lengthens the fan at 1.
    struct Case {
        int n;
        Elems expect;  // in polygon positions
    } cases[] = {
        {4, {{1, 2, 3, 4}}},
        {5, {{1, 2, 3, 4}, {1, 4, 5}}},
        {6, {{2, 3, 4}, {1, 2, 4, 5}, {1, 5, 6}}},
        {7, {{2, 3, 4}, {1, 2, 4, 5}, {1, 5, 6}, {1, 6, 7}}},
    };
    for (const auto& c : cases) {
        TestHost h(planeXY());
        // Slot 0 is filler: polygon positions count from 1, so L[p] is the node at position p.
        std::vector<int> L{0};
        // The points lie on the parabola v = u * u, so the polygon is strictly convex and no
        // expected element is flat.
        for (int i = 0; i < c.n; ++i) L.push_back(h.boundaryNode(float(i), float(i * i)));
        h.startSurface();
        int merged = -1, err = -1;
        FILL_POLYGON(h, 1, L.data(), c.n, 10.0f, 1, 1, 1, merged, 0, err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(merged, 0);
        Elems want;
        for (const auto& e : c.expect) {
            std::vector<int> q;
            for (int p : e) q.push_back(L[p]);
            want.push_back(q);
        }
        // The comparison is exact: it also fixes the order of the elements and the node each one
        // starts from.
        EXPECT_EQ(h.liveElements(), want) << "n = " << c.n;
    }
}

TEST(FillPolygon, FanAndReversedOrder)
{
    TestHost h(planeXY());
    std::vector<int> L{0, h.boundaryNode(0, 0), h.boundaryNode(1, 0), h.boundaryNode(1, 1),
                       h.boundaryNode(0, 1)};
    h.startSurface();
    int merged = 0, err = 0;
    FILL_POLYGON(h, 1, L.data(), 4, 10.0f, 1, 0, 2, merged, 0, err);
    // Both triangles start at the first node and run against the polygon: (0, 0), (1, 1), (1, 0)
    // is clockwise, while L runs counterclockwise.
    EXPECT_EQ(h.liveElements(), (Elems{{L[1], L[3], L[2]}, {L[1], L[4], L[3]}}));
}

// A polygon whose ends lie d apart, its first edge on a triangle of the mesh.
struct EndMerge {
    TestHost h{planeXY()};
    std::vector<int> L{0};
    // Each flag decides whether that end is made before startSurface, as a boundary node, or after
    // it, as a node the merge may remove.
    EndMerge(float d, bool newFirst, bool newLast)
    {
        const int b2 = h.boundaryNode(10, 0), b3 = h.boundaryNode(10, 10), apex = h.boundaryNode(5, -8);
        int b1 = 0, bn = 0;
        if (!newFirst) b1 = h.boundaryNode(0, 0);
        if (!newLast) bn = h.boundaryNode(0, d);
        h.startSurface();
        if (newFirst) b1 = newNode(h, 0, 0);
        if (newLast) bn = newNode(h, 0, d);
        L = {0, b1, b2, b3, bn};
        addElem(h, {b1, apex, b2});
    }
};

TEST(FillPolygon, EndMergeTable)
{
    struct Case {
        float d;
        bool newFirst, newLast;
        // Which end goes: 1 the last, 2 the first, 0 neither. At size 10 the limit is 0.2 * 10 = 2
        // and the distance must be below it. If both ends are new, the last one goes.
        int merged;
    } cases[] = {
        {2.0f, false, true, 0},   // exactly 0.2 h apart: no merge
        {1.9f, false, true, 1},
        {1.9f, true, false, 2},
        {1.9f, true, true, 1},
        {1.9f, false, false, 0},  // boundary nodes never merge
    };
    for (const auto& c : cases) {
        EndMerge m(c.d, c.newFirst, c.newLast);
        int merged = -1, err = -1;
        FILL_POLYGON(m.h, 1, m.L.data(), 4, 10.0f, 1, 0, 1, merged, 1, err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(merged, c.merged) << c.d << " " << c.newFirst << c.newLast;
        const auto rep = checkMesh(meshOf(m.h));
        EXPECT_TRUE(rep.conforming()) << rep.summary();
        EXPECT_EQ(rep.degenerate, 0);
        if (c.merged != 0) {
            // The first-edge triangle is made again with the polygon: one free loop.
            EXPECT_EQ(rep.freeLoops.size(), 1u) << rep.summary();
        }
    }
}

TEST(FillPolygon, MergeOfATriangleRemovesANodeAndMakesNoElement)
{
    TestHost h(planeXY());
    const int b2 = h.boundaryNode(10, 0), apex = h.boundaryNode(5, -8), b1 = h.boundaryNode(0, 0);
    h.startSurface();
    // The node is about 0.71 from b1, under the limit of 2. Once it is merged into b1 only two
    // corners are left, so there is nothing to fill.
    const int n3 = newNode(h, 0.5f, 0.5f);
    addElem(h, {b1, apex, b2});
    std::vector<int> L{0, b1, b2, n3};
    int merged = 0, err = 0;
    FILL_POLYGON(h, 1, L.data(), 3, 10.0f, 1, 0, 1, merged, 1, err);
    EXPECT_EQ(merged, 1);
    EXPECT_EQ(h.liveElements().size(), 1u);
    EXPECT_EQ(h.nodeAttr(n3), -1);  // deleted
}

TEST(FillPolygon, MergeBesideAQuadHandsTheCapMesherTheLoop)
{
    TestHost h(planeXY());
    const int q4 = h.boundaryNode(0, -10), q3 = h.boundaryNode(10, -10);
    const int b1 = h.boundaryNode(0, 0), b2 = h.boundaryNode(10, 0), b3 = h.boundaryNode(10, 10);
    h.startSurface();
    const int n4 = newNode(h, 0, 1.0f);
    addElem(h, {b1, q4, q3, b2});
    std::vector<int> L{0, b1, b2, b3, n4};
    int merged = 0, err = 0;
    FILL_POLYGON(h, 1, L.data(), 4, 10.0f, 1, 0, 1, merged, 1, err);
    EXPECT_EQ(merged, 1);
    EXPECT_EQ(err, 0);
    const auto rep = checkMesh(meshOf(h));
    EXPECT_TRUE(rep.conforming()) << rep.summary();
    EXPECT_EQ(rep.freeLoops.size(), 1u) << rep.summary();
    // The quad gives 100 and the triangle b1, b2, b3 left by the merge 50; with n4 kept the
    // polygon would cover 55. How the area is divided into elements is left open.
    EXPECT_NEAR(rep.area, 100.0 + 50.0, 1e-3) << rep.summary();
}

TEST(TriTransition, TriangleBecomesTwoNMinusThreeElements)
{
    for (int n : {2, 3, 4, 6}) {
        TestHost h(planeXY());
        const int a = h.boundaryNode(0, 0), c = h.boundaryNode(5, 8), b = h.boundaryNode(10, 0);
        h.startSurface();
        addElem(h, {a, c, b});
        std::vector<int> out(n + 1, 0);
        int err = -1;
        TRI_TRANSITION(h, 1, 1, a, b, n, out.data(), err);
        ASSERT_EQ(err, 0);
        const auto live = h.liveElements();
        // For n = 2 the formula would give 1, but the triangle is split in two, so that case is
        // set apart. n = 6 gives 9.
        EXPECT_EQ(int(live.size()), n == 2 ? 2 : 2 * n - 3) << "n = " << n;
        const auto rep = checkMesh(meshOf(h));
        EXPECT_TRUE(rep.conforming()) << rep.summary();
        EXPECT_EQ(rep.invertedUV, 0) << rep.summary();
        // The row of new nodes lies open towards a-b: the region between is
        // the caller's, so the elements cover the triangle less that band.
        float u1, v1;
        h.getNodeUV(out[1], u1, v1);
        EXPECT_NEAR(v1, 8.0f / 3.0f, 1e-4f);
        if (n >= 3) {
            // That is n - 1 quads, which leaves n - 2 triangles: 5 and 4 for n = 6.
            EXPECT_EQ(rep.quads, 2 + (n - 3)) << rep.summary();
        }
    }
}

TEST(TriTransition, EdgeOfAQuadIsRefused)
{
    TestHost h(planeXY());
    const int a = h.boundaryNode(0, 0), b = h.boundaryNode(10, 0), c = h.boundaryNode(10, 10),
              d = h.boundaryNode(0, 10);
    h.startSurface();
    addElem(h, {a, d, c, b});
    std::vector<int> out(4, 0);
    int err = 0;
    TRI_TRANSITION(h, 1, 1, a, b, 3, out.data(), err);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(h.liveElements().size(), 1u);
    // A refusal must leave the mesh as it was: one quad and its four corners.
    EXPECT_EQ(h.nodeCount(), 4);
}

}  // namespace

}  // namespace fill_polygon_test
