// Loop points inside a closing element, and the node move guard.
#include "LoopContain.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <vector>

using namespace pellum;
using namespace pellum::testing;
using namespace pellum::front;

namespace {

TEST(LoopContain, PointsInQuadAndTriangle)
{
    TestHost h(planeXY());
    // Corners of a 10 x 10 square, then the tested points.
    const int a = h.boundaryNode(0, 0), b = h.boundaryNode(10, 0), c = h.boundaryNode(10, 10),
              d = h.boundaryNode(0, 10);
    struct Case {
        float u, v;
        int active;
        int quad, tri;  // inside the square, inside the triangle a, b, c
    } cases[] = {
        {5, 2, 1, 1, 1},  {5, 8, 1, 1, 0},   {5, 2, 0, 0, 0},   // an inactive point never counts
        {15, 5, 1, 0, 0}, {-1, 5, 1, 0, 0},
        {5, 10, 1, 0, 0},  // on the square's side: the +v ray meets no side
        {2, 0, 1, 0, 1},   // on the bottom side: half-open ranges count it in the triangle
    };
    for (const auto& t : cases) {
        std::vector<int> ids{0, a, b, c, d, h.boundaryNode(t.u, t.v)};
        std::vector<float> u{0, 0, 10, 10, 0, t.u}, v{0, 0, 0, 10, 10, t.v};
        std::vector<int> act{0, 1, 1, 1, 1, t.active};
        EXPECT_EQ(LOOP_PT_IN_QUAD(h, a, b, c, d, ids.data(), 1, 5, act.data()), t.quad)
            << t.u << " " << t.v;
        EXPECT_EQ(LOOP_PT_IN_TRI(1, 2, 3, ids.data(), u.data(), v.data(), 1, 5, act.data()), t.tri)
            << t.u << " " << t.v;
    }
    // A corner's own node is never tested, and an empty range finds nothing.
    std::vector<int> ids{0, a, b, c, d};
    std::vector<int> act{0, 1, 1, 1, 1};
    EXPECT_EQ(LOOP_PT_IN_QUAD(h, a, b, c, d, ids.data(), 1, 4, act.data()), 0);
    EXPECT_EQ(LOOP_PT_IN_QUAD(h, a, b, c, d, ids.data(), 3, 2, act.data()), 0);
}

TEST(LoopContain, MoveThatTurnsAnElementOver)
{
    TestHost h(planeXY());
    const int a = h.boundaryNode(0, 0), b = h.boundaryNode(10, 0), c = h.boundaryNode(10, 10),
              d = h.boundaryNode(0, 10);
    h.startSurface();
    float p[3] = {5, 5, 0};
    int m = 0;
    h.addNode(1, p, 5, 5, 0, m);
    std::vector<std::vector<int>> elems{{a, b, m}, {b, c, d, m}};
    for (auto& e : elems) {
        const int id = h.addElm(e.data(), int(e.size()), 1);
        h.linkElm(e.data(), int(e.size()), id, 0);
    }
    struct Case {
        float x, y;
        int flips;
    } cases[] = {{4, 4, 0}, {5, -1, 1}, {5, 0, 1}, {11, 5, 1}, {6, 6, 0}};
    for (const auto& t : cases) {
        const float q[3] = {t.x, t.y, 0};
        EXPECT_EQ(MOVE_FLIPS_ELM(h, q, m), t.flips) << t.x << " " << t.y;
    }
    const float q[3] = {50, 50, 0};
    EXPECT_EQ(MOVE_FLIPS_ELM(h, q, d + 100), 0);  // a node without elements
}

}  // namespace
