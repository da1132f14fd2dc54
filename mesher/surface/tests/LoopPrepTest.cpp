// Loop preparation and the loop routines of the per-surface mesher.
#include "LoopBuilder.h"
#include "LoopPrep.h"
#include "LoopRoutines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <utility>

using namespace pellum;
using namespace pellum::testing;

namespace {

struct Prepared {
    std::unique_ptr<LoopArrays> a = std::make_unique<LoopArrays>();
    int last = 0, sharp = 0;
};

Prepared prepare(TestHost& h, const std::vector<Corner2>& pts, int spike = 1, float size = 10.0f)
{
    Prepared p;
    for (std::size_t k = 0; k < pts.size(); ++k) {
        p.a->ids[k + 1] = h.boundaryNode(pts[k].u, pts[k].v);
        p.a->u[k + 1] = pts[k].u;
        p.a->v[k + 1] = pts[k].v;
    }
    p.last = int(pts.size());
    float longest = 0, total = 0;
    PREP_LOOP(h, *p.a, 1, p.last, p.sharp, size, 0, 1, spike, longest, total);
    return p;
}

TEST(VertexClass, TableOfAngles)
{
    struct Case {
        float s, c;
        int cls;
    };
    const Case cases[] = {{1, 0.9f, 1}, {1, 0.6f, 2}, {1, 0.0f, 3}, {1, -0.6f, 4},
                          {1, -0.9f, 5}, {-1, -0.9f, 5}, {-1, -0.6f, 6}, {-1, 0.0f, 7},
                          {-1, 0.6f, 8}, {-1, 0.9f, 9}};
    for (const auto& c : cases) EXPECT_EQ(vertexClass(c.s, c.c), c.cls) << c.s << " " << c.c;
}

TEST(PrepLoop, RectangleCornersAreClassThreeAndStayFirst)
{
    TestHost h(planeXY());
    auto p = prepare(h, {{0, 0}, {10, 0}, {10, 5}, {0, 5}});
    ASSERT_EQ(p.last, 4);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(p.a->cls[i], 3);
    EXPECT_FLOAT_EQ(p.a->u[1], 0.0f);
    EXPECT_EQ(p.sharp, 0);
}

TEST(PrepLoop, BackTrackLosesTheSpikeAndItsBase)
{
    TestHost h(planeXY());
    const int A = h.boundaryNode(0, 0), B = h.boundaryNode(5, 5), C = h.boundaryNode(10, 0),
              D = h.boundaryNode(10, 10);
    auto a = std::make_unique<LoopArrays>();
    const int ids[5] = {A, B, A, C, D};
    for (int k = 0; k < 5; ++k) {
        a->ids[k + 1] = ids[k];
        h.getNodeUV(ids[k], a->u[k + 1], a->v[k + 1]);
    }
    int last = 5, sharp = 0;
    float longest = 0, total = 0;
    PREP_LOOP(h, *a, 1, last, sharp, 10.0f, 0, 1, 0, longest, total);
    ASSERT_EQ(last, 3);
    // A, C, D in some rotation.
    std::vector<int> got = {a->ids[1], a->ids[2], a->ids[3]};
    std::rotate(got.begin(), std::find(got.begin(), got.end(), A), got.end());
    EXPECT_EQ(got, (std::vector<int>{A, C, D}));
}

TEST(PrepLoop, RotatesToTheFirstCorner)
{
    TestHost h(planeXY());
    auto p = prepare(h, {{5, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 0}});
    EXPECT_FLOAT_EQ(p.a->u[1], 10.0f);
    EXPECT_FLOAT_EQ(p.a->v[1], 0.0f);
    EXPECT_EQ(p.a->cls[5], 5);
}

TEST(PrepLoop, CircleIsNotRotated)
{
    TestHost h(planeXY());
    std::vector<Corner2> pts;
    for (int k = 0; k < 36; ++k)
        pts.push_back({10 * std::cos(k * 0.17453292f), 10 * std::sin(k * 0.17453292f)});
    auto p = prepare(h, pts, 1, 1.0f);
    for (int i = 1; i <= p.last; ++i) EXPECT_EQ(p.a->cls[i], 5);
    EXPECT_FLOAT_EQ(p.a->u[1], 10.0f);
}

TEST(PrepLoop, TwoVerticesEndAsClassThree)
{
    TestHost h(planeXY());
    const int A = h.boundaryNode(0, 0), B = h.boundaryNode(4, 3);
    auto a = std::make_unique<LoopArrays>();
    const int ids[3] = {A, B, A};
    for (int k = 0; k < 3; ++k) {
        a->ids[k + 1] = ids[k];
        h.getNodeUV(ids[k], a->u[k + 1], a->v[k + 1]);
    }
    int last = 3, sharp = 0;
    float longest = 0, total = 0;
    PREP_LOOP(h, *a, 1, last, sharp, 10.0f, 0, 1, 1, longest, total);
    ASSERT_EQ(last, 2);
    EXPECT_EQ(a->cls[1], 3);
    EXPECT_EQ(a->cls[2], 3);
    EXPECT_FLOAT_EQ(a->cosv[1], 1.0f);
    EXPECT_FLOAT_EQ(a->seg[1], 5.0f);
    EXPECT_FLOAT_EQ(a->seg[2], 5.0f);
    EXPECT_FLOAT_EQ(longest, -100.0f);
}

// A needle 20 long sticks out of a rectangle side with its tip at (40, w / 2).
// At size 10 one of no area (w = 0.02, 0.2 square) goes; a tab of 1 degree
// (w = 1, area 10) is part of the surface and stays.  The needle of no area as the
// tip of a sliver between two other surfaces: where another surface holds the vertex
// after the tip (the neighbours took the nodes of the needle's two sides), it stays, as
// cut away it would leave a hole between them; where others hold only its tip (the
// neighbours met at one node beside it), it goes.
TEST(PrepLoop, SharpSpikeGoesUnlessItEnclosesAreaOrANeighbourHoldsItsSide)
{
    struct Case {
        float w;
        std::set<int> shared;
        bool kept;
    };
    // The boundary nodes are numbered from 1 in the order given: the tip is node 3, the
    // vertex after it node 4.
    for (const Case& c : {Case{0.02f, {}, false}, Case{1.0f, {}, true}, Case{0.02f, {3, 4}, true},
                          Case{0.02f, {3}, false}}) {
        SCOPED_TRACE(::testing::Message() << c.w << " shared " << c.shared.size());
        TestHost h(planeXY());
        h.sharedNodes = c.shared;
        auto p = prepare(h, {{0, 0}, {20, 0}, {40, 0.5f * c.w}, {20, c.w}, {20, 10}, {0, 10}});
        ASSERT_FLOAT_EQ(h.xyz(3)[0], 40.0f);
        bool tip = false;
        for (int i = 1; i <= p.last; ++i) tip = tip || p.a->u[i] == 40.0f;
        EXPECT_EQ(tip, c.kept);
        EXPECT_EQ(p.last, c.kept ? 6 : 4);
    }
}

// PREP_LOOP2 on a rectangle side with a needle of base width w at (40, w / 2): the
// needle's tip stays, goes alone, or goes with the vertex after it by the distance
// of a neighbour from the other edge; a vertex of a removed node stays.
TEST(PrepLoop2, NeedleByItsWidthAndRemovedNodesStay)
{
    struct Case {
        float w;
        int last;  // vertices left of the six
    };
    for (const Case& c : {Case{1.0f, 6}, Case{0.05f, 5}, Case{0.004f, 4}}) {
        SCOPED_TRACE(c.w);
        TestHost h(planeXY());
        const std::vector<Corner2> pts{{0, 0}, {20, 0}, {40, 0.5f * c.w}, {20, c.w}, {20, 10}, {0, 10}};
        int ids[8] = {}, last = int(pts.size()), sharp = 0;
        float u[8] = {}, v[8] = {}, longest = 0, total = 0;
        for (std::size_t k = 0; k < pts.size(); ++k) {
            ids[k + 1] = h.boundaryNode(pts[k].u, pts[k].v);
            u[k + 1] = pts[k].u, v[k + 1] = pts[k].v;
        }
        h.delNode(ids[6], 0);
        PREP_LOOP2(h, ids, 1, last, u, v, sharp, 30.0f, 0.5f, 0, 1, 1, longest, total);
        EXPECT_EQ(last, c.last);
        bool tip = false, removed = false;
        for (int i = 1; i <= last; ++i) tip = tip || u[i] == 40.0f, removed = removed || (v[i] == 10.0f && u[i] == 0.0f);
        EXPECT_EQ(tip, c.last == 6);
        EXPECT_TRUE(removed);
    }
}

TEST(PatchSides, ConvexQuadHasFourGoodSides)
{
    TestHost h(planeXY());
    auto a = std::make_unique<LoopArrays>();
    const int end0 = buildLoop(h, *a, 1, {{0, 0}, {100, 0}, {80, 50}, {20, 50}}, {10, 5, 6, 5});
    const int end = prepareLoop(h, *a, 1, end0, 10.0f);
    int sides = 0, corners = 0;
    PATCH_SIDES(*a, 1, end, sides, corners);
    EXPECT_EQ(corners, 4);
    EXPECT_EQ(sides, 4);
}

TEST(PatchSides, ReflexVertexGivesNothing)
{
    TestHost h(planeXY());
    auto a = std::make_unique<LoopArrays>();
    const int end0 =
        buildLoop(h, *a, 1, {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}, {2, 1, 1, 1, 1, 2});
    const int end = prepareLoop(h, *a, 1, end0, 10.0f);
    int sides = -1, corners = -1;
    PATCH_SIDES(*a, 1, end, sides, corners);
    EXPECT_EQ(sides, 0);
    EXPECT_EQ(corners, 0);
}

TEST(LoopLen, WholeLoopAndEmptyWalk)
{
    const float pts[] = {0, 0, 0, 3, 0, 0, 3, 4, 0, 0, 0, 0};
    EXPECT_FLOAT_EQ(LOOP_LEN(pts, 1, 4, 1, 4), 12.0f);
    EXPECT_FLOAT_EQ(LOOP_LEN(pts, 1, 1, 1, 4), 12.0f);
    EXPECT_FLOAT_EQ(LOOP_LEN(pts, 4, 1, 1, 4), 0.0f);
}

}  // namespace
