// Edge splitting of triangles and quads on the plane stand-in.
#include "EdgeSplit.h"
#include "TestHost.h"

#include <gtest/gtest.h>

using namespace pellum;
using namespace pellum::testing;
using front::SPLIT_EDGE;
using front::SPLIT_EDGE_MID;
using front::SPLIT_EDGE_PULL;

namespace {

// Adds the element and links it under the number addElm returned. The node order matters: the
// tests pass b directly before a, so the element runs against the direction a -> b.
void addElem(TestHost& h, std::vector<int> q)
{
    const int e = h.addElm(q.data(), int(q.size()), 1);
    h.linkElm(q.data(), int(q.size()), e, 0);
}

TEST(SplitEdge, TriangleQuadAndFreeEdgeTable)
{
    // Splitting a -> b at its middle turns a triangle into two triangles and a quad into a
    // triangle and a quad. With no element on the edge the node is still made and the mesh stays
    // empty.
    struct Case {
        int nn;        // nodes of the owning element, 0 none
        int tris, quads;
    } cases[] = {{3, 2, 0}, {4, 1, 1}, {0, 0, 0}};
    for (const auto& c : cases) {
        TestHost h(planeXY());
        const int a = h.boundaryNode(0, 0), b = h.boundaryNode(10, 0);
        const int x = h.boundaryNode(10, 10), y = h.boundaryNode(0, 10);
        h.startSurface();
        // The element holds b just before a: it lies beyond a -> b.
        if (c.nn == 3) addElem(h, {b, a, x});
        if (c.nn == 4) addElem(h, {b, a, y, x});
        // The same point as u = 5, v = 0, since the plane has x = u and y = v.
        const float p[3] = {5, 0, 0};
        // Preset to values that success does not give, so a call that leaves them untouched fails
        // the checks.
        int node = 0, status = -1;
        SPLIT_EDGE(h, 1, 1, a, b, 5, 0, p, node, status);
        EXPECT_EQ(status, 0);
        EXPECT_GT(node, 0);
        const auto rep = checkMesh(meshOf(h));
        EXPECT_EQ(rep.triangles, c.tris);
        EXPECT_EQ(rep.quads, c.quads);
        // A node on the straight edge must not change the covered area: 50 for the triangle, 100
        // for the square.
        if (c.nn != 0) {
            EXPECT_TRUE(rep.conforming()) << rep.summary();
            EXPECT_EQ(rep.invertedUV, 0);
            EXPECT_NEAR(rep.area, c.nn == 3 ? 50.0 : 100.0, 1e-4);
        }
    }
}

TEST(SplitEdge, MidNodesSitAtQuarters)
{
    // The edge is 8 long and the given point is its middle. Mode 1 adds the quarter towards b
    // (nodes at 4 and 6), mode 0 the quarter towards a (2 and 4); either way p1 is the node nearer
    // a.
    for (int mode : {1, 0}) {
        for (int nn : {3, 4}) {
            TestHost h(planeXY());
            const int a = h.boundaryNode(0, 0), b = h.boundaryNode(8, 0);
            const int x = h.boundaryNode(8, 8), y = h.boundaryNode(0, 8);
            h.startSurface();
            if (nn == 3) addElem(h, {b, a, x});
            else addElem(h, {b, a, y, x});
            const float p[3] = {4, 0, 0};
            int p1 = 0, p2 = 0, status = -1;
            SPLIT_EDGE_MID(h, 1, 1, 8.0f, a, b, 4, 0, p, p1, p2, status, mode);
            ASSERT_EQ(status, 0);
            float u1, v1, u2, v2;
            h.getNodeUV(p1, u1, v1);
            h.getNodeUV(p2, u2, v2);
            EXPECT_FLOAT_EQ(u1, mode == 1 ? 4.0f : 2.0f);
            EXPECT_FLOAT_EQ(u2, mode == 1 ? 6.0f : 4.0f);
            const auto rep = checkMesh(meshOf(h));
            EXPECT_TRUE(rep.conforming()) << rep.summary();
            EXPECT_EQ(rep.invertedUV, 0);
            EXPECT_NEAR(rep.area, nn == 3 ? 32.0 : 64.0, 1e-3) << rep.summary();
            // One outline remains, with two more edges than the element had: the split side now
            // counts as three.
            ASSERT_EQ(rep.freeLoops.size(), 1u);
            EXPECT_EQ(rep.freeLoops[0], nn + 2);
        }
    }
}

TEST(SplitEdge, PulledNodeTable)
{
    struct Case {
        int nn, mode;
        float u, v;   // where the new node goes
        int tris, quads;
    } cases[] = {
        {3, 0, 5, 0, 2, 0},    {3, 1, 5, 0, 2, 0},          {3, 2, 6.66666f, 0, 2, 0},
        {4, 0, 5, 0, 1, 1},    {4, 1, 3.33333f, 3.33333f, 1, 1},  // a third from a towards c
        {4, 2, 6.66666f, 3.33333f, 1, 1},                          // a third from b towards d
    };
    for (const auto& c : cases) {
        TestHost h(planeXY());
        const int a = h.boundaryNode(0, 0), b = h.boundaryNode(10, 0);
        const int x = h.boundaryNode(10, 10), y = h.boundaryNode(0, 10);
        h.startSurface();
        // The element holds b just before a; from a it runs a, y, x, b.
        if (c.nn == 3) addElem(h, {b, a, x});
        else addElem(h, {b, a, y, x});
        int node = 0, err = -1;
        SPLIT_EDGE_PULL(h, 1, 1, a, b, node, c.mode, err);
        ASSERT_EQ(err, 0);
        float u, v;
        h.getNodeUV(node, u, v);
        EXPECT_NEAR(u, c.u, 1e-4f) << c.nn << " " << c.mode;
        EXPECT_NEAR(v, c.v, 1e-4f) << c.nn << " " << c.mode;
        // The open triangle has base 10 and height v, so its area is 5 v: in the pulled quad cases
        // 100 - 5 * 3.33333 leaves about 83.33. Where v is 0 nothing is left open.
        const auto rep = checkMesh(meshOf(h));
        EXPECT_EQ(rep.triangles, c.tris);
        EXPECT_EQ(rep.quads, c.quads);
        EXPECT_TRUE(rep.conforming()) << rep.summary();
        EXPECT_EQ(rep.invertedUV, 0) << rep.summary();
        // A pulled node leaves the triangle a, N, b open for the caller's front.
        EXPECT_NEAR(rep.area, (c.nn == 3 ? 50.0 : 100.0) - 5.0 * c.v, 1e-3) << rep.summary();
    }
}

TEST(SplitEdge, RefusedNodeLeavesTheElement)
{
    TestHost h(planeXY());
    const int a = h.boundaryNode(0, 0), b = h.boundaryNode(10, 0), x = h.boundaryNode(10, 10);
    h.startSurface();
    // Set after the corners exist, so the refusal hits the node that the split asks for.
    h.newNodeCap = 0;
    addElem(h, {b, a, x});
    int node = -1, err = 0;
    SPLIT_EDGE_PULL(h, 1, 1, a, b, node, 1, err);
    EXPECT_EQ(err, 1);
    // The old element must survive with its nodes in the same order, so a failed split leaves no
    // hole in the mesh.
    EXPECT_EQ(h.liveElements(), (std::vector<std::vector<int>>{{b, a, x}}));
}

}  // namespace
