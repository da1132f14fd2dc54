// Node smoothing on the surface.
#include "SmoothNode.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace pellum;
using namespace pellum::testing;

namespace {

// A node in the middle of a ring of four quads on a surface.
struct Ring {
    TestHost h;
    int centre = 0;
    int g[3][3];  // node (i, j) at ((i - 1) du, (j - 1) dv); the centre in the middle
    std::vector<int> quads;
    explicit Ring(SurfaceFn f, float cu, float cv, float du, float dv) : h(std::move(f), -10, 10, -200, 200)
    {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (!(i == 1 && j == 1)) g[i][j] = h.boundaryNode((i - 1) * du, (j - 1) * dv);
        h.startSurface();
        float p[3];
        h.evalSurf(1, cu, cv, p);
        h.addNode(1, p, cu, cv, 0, centre);
        g[1][1] = centre;
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                const int q[4] = {g[i][j], g[i + 1][j], g[i + 1][j + 1], g[i][j + 1]};
                const int e = h.addElm(q, 4, 1);
                h.linkElm(q, 4, e, 0);
                quads.push_back(e);
            }
    }
};

TEST(SmoothNode, CentredNodeOnAPlaneStays)
{
    Ring r(planeXY(), 0, 0, 10, 10);
    SMOOTH_NODE(r.h, 1, r.centre, 0);
    // Within the tolerances of the surface search.
    EXPECT_NEAR(r.h.xyz(r.centre)[0], 0.0f, 0.05f);
    EXPECT_NEAR(r.h.xyz(r.centre)[1], 0.0f, 0.05f);
    float u, v;
    r.h.getNodeUV(r.centre, u, v);
    EXPECT_FLOAT_EQ(u, r.h.xyz(r.centre)[0]);
    EXPECT_FLOAT_EQ(v, r.h.xyz(r.centre)[1]);
}

TEST(SmoothNode, DisplacedNodeOnACylinderReturnsOntoIt)
{
    Ring r(cylinder(50.0f), 0.05f, 3.0f, 0.2f, 10.0f);
    SMOOTH_NODE(r.h, 1, r.centre, 0);
    // The node moved (towards its farther neighbours, as the length weights
    // ask), lies on the cylinder and keeps (u, v) that belong to its point.
    const float* x = r.h.xyz(r.centre);
    EXPECT_NEAR(std::hypot(x[0], x[1]), 50.0f, 0.002f);
    EXPECT_GT(std::fabs(x[2] - 3.0f), 1.0f);
    float u, v;
    r.h.getNodeUV(r.centre, u, v);
    EXPECT_NEAR(u, std::atan2(x[1], x[0]), 1e-4f);
    EXPECT_NEAR(v, x[2], 1e-3f);
}

TEST(SmoothNode, BoundaryAndOpenRingNodesNeverMove)
{
    Ring r(planeXY(), 2, 2, 10, 10);
    // A boundary node (not above the node offset) stays.
    SMOOTH_NODE(r.h, 1, 1, 0);
    EXPECT_FLOAT_EQ(r.h.xyz(1)[0], -10.0f);
    // Remove one quad: the centre's ring is open.
    int list[10];
    r.h.getNodeElms(r.centre, list);
    const int e = list[0];
    r.h.linkElm(r.h.elm(e) + 2, 4, e, 1);
    r.h.elm(e)[0] = 0;
    SMOOTH_NODE(r.h, 1, r.centre, 0);
    EXPECT_FLOAT_EQ(r.h.xyz(r.centre)[0], 2.0f);
}

}  // namespace

TEST(SmoothNode, RingOfANodeInOrder)
{
    Ring r(planeXY(), 0, 0, 10, 10);
    const auto& g = r.g;
    // The edge neighbours in the order the elements meet them; diagonals stay out.
    const std::vector<int> around = {g[1][0], g[0][1], g[1][2], g[2][1]};
    EXPECT_EQ(NBR_NODES(r.h, r.centre), around);
    std::vector<int> order;
    // Chained from the first neighbour: bottom, left, top, right.
    EXPECT_EQ(RING_ORDER(r.h, r.centre, r.quads.data(), 4, order), 0);
    EXPECT_EQ(order, around);
    // Three of the four quads: the ring is open.
    EXPECT_EQ(RING_ORDER(r.h, r.centre, r.quads.data() + 1, 3, order), 1);
    EXPECT_EQ(order.size(), 4u);
    EXPECT_EQ(RING_ORDER(r.h, r.centre, r.quads.data(), 0, order), 1);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(RING_ORDER(r.h, r.centre, r.quads.data(), 101, order), 1);
    EXPECT_TRUE(order.empty());

    // Two closed fans of three triangles meeting only at the centre: as many
    // neighbours as elements, but the chain closes after the first fan.
    int fan[6];
    std::vector<int> tris;
    for (int k = 0; k < 6; ++k) fan[k] = r.h.boundaryNode(100.0f + k, 50.0f * (k % 3));
    for (int f = 0; f < 2; ++f)
        for (int k = 0; k < 3; ++k) {
            const int q[3] = {r.centre, fan[3 * f + k], fan[3 * f + (k + 1) % 3]};
            tris.push_back(r.h.addElm(q, 3, 1));
        }
    EXPECT_EQ(RING_ORDER(r.h, r.centre, tris.data(), 6, order), 2);
    EXPECT_EQ(order, (std::vector<int>{fan[1], fan[0], fan[2]}));

    // A node without elements has no neighbours.
    EXPECT_TRUE(NBR_NODES(r.h, fan[0]).empty());
}
