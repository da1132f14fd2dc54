// Joining a row end to a crossed hole: far and near cases, the variants
// that make the row's last element first, and the merge step's dispatch.
#include "JoinFront.h"
#include "JoinLoop.h"
#include "MergeFixture.h"
#include "MeshRow.h"

#include <algorithm>

// This file's helpers and tests keep to their own namespace: the tests of
// this folder are compiled together.
namespace join_loop_test {

using namespace pellum;
using namespace pellum::front;
using testfix::Scene;

namespace {

using Pts = std::vector<std::array<float, 2>>;

// A clockwise rectangular hole whose bottom edge runs from (xa, y0) to
// (xb, y0) (xa > xb): corners A, B, (xb, y1), (xa, y1).
Pts rectHole(float xa, float xb, float y0 = 3, float y1 = 5)
{
    return {{xa, y0}, {xb, y0}, {xb, y1}, {xa, y1}};
}

float uOf(testfix::TestHost& h, int id)
{
    float u, v;
    h.getNodeUV(id, u, v);
    return u;
}

TEST(UvTurnSign, SignTimesSurfaceFactor)
{
    const float a[2] = {0, 0}, b[2] = {1, 0}, c[2] = {0, 1}, d[2] = {2, 0};
    struct Case {
        const float *p, *q, *r;
        int factor, sign;
    } cases[] = {
        {a, b, c, 0, 1},  {a, c, b, 0, -1}, {a, b, d, 0, 0},   // counter-clockwise, clockwise, in line
        {a, b, c, 1, 1},  {a, c, b, 1, -1},                     // surface turns counter-clockwise
        {a, b, c, -1, -1}, {a, c, b, -1, 1}, {a, b, d, -1, 0},  // surface turns clockwise
    };
    for (const auto& k : cases) EXPECT_EQ(UV_TURN_SIGN(k.p, k.q, k.r, k.factor), k.sign);
}

TEST(JoinLoopNear, MergeIntoNodeOrOneOrTwoNewNodes)
{
    struct Case {
        const char* what;
        float xa, xb;
        int p1, p2;       // hole corners of the two crossings
        float mu;         // u of the crossing points' midpoint (v = 3)
        int newNodes;     // nodes put on the crossed segment
        int joint;        // hole corner receiving s (-1: a new node)
        float ju;         // u of the joint
    } cases[] = {
        {"neighbouring segments", 6, 3, 0, 1, 4.5f, 0, 1, 3},
        {"two apart, nearer middle corner", 6, 3, 0, 2, 4.5f, 0, 1, 3},
        {"long segment, midpoint central", 9, 1, 0, 0, 5, 1, -1, 5},
        {"long segment, near A turning right", 9, 1, 0, 0, 8, 0, 0, 9},
        {"long segment, near B turning wrong", 9, 1, 0, 0, 1.5f, 2, -1, 1.5f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Scene sc(rectHole(k.xa, k.xb));
        auto& ho = sc.ho;
        ho.rung = {4, sc.holeAt(k.p1), 2, k.mu - 0.2f, 3};
        ho.edge = {4, sc.holeAt(k.p2), 2, k.mu + 0.2f, 3};
        const float uv[4] = {ho.rung.u, ho.rung.v, ho.edge.u, ho.edge.v};
        const int nodes0 = sc.h.nodeCount();
        int done = -1;
        ASSERT_EQ(JOIN_LOOP_NEAR(sc.h, *sc.f, ho, done, uv), 0);
        ASSERT_EQ(done, 0);
        EXPECT_EQ(sc.h.nodeCount() - nodes0, k.newNodes);
        EXPECT_EQ(sc.h.nodeStatus(sc.s), 0);  // s is merged away
        ASSERT_EQ(sc.f->nnewf, 2);
        const auto loop = sc.newLoop(1);
        // The joined loop: r0, r1, the joint, around the hole, back to the joint, b2 ...
        ASSERT_GE(loop.size(), 11u);
        EXPECT_EQ(loop[0], sc.r0);
        EXPECT_EQ(loop[1], sc.r1);
        const int joint = loop[2];
        if (k.joint >= 0) {
            EXPECT_EQ(joint, sc.hole[k.joint]);
        }
        EXPECT_NEAR(uOf(sc.h, joint), k.ju, 1e-5f);
        EXPECT_EQ(std::count(loop.begin(), loop.end(), joint), 2);
        for (int c : sc.hole) EXPECT_EQ(std::count(loop.begin(), loop.end(), c), c == joint ? 2 : 1);
        const std::vector<int> rest(loop.end() - 4, loop.end());
        EXPECT_EQ(rest, (std::vector<int>{sc.b2, sc.b3, sc.b4, sc.b5}));
        if (k.newNodes == 2) {
            // Z1 halfway between A and the joint, then the joint Z2.
            EXPECT_EQ(loop[loop.size() - 5], joint);
            EXPECT_NEAR(uOf(sc.h, loop[loop.size() - 6]), 0.5f * (k.xa + k.mu), 1e-4f);
        }
        sc.fillAndCheck(1, (k.xa - k.xb) * 2.0);
    }
}

TEST(JoinLoopFar, JoinsAtTheChosenPointOfTheCrossedLoop)
{
    struct Case {
        const char* what;
        Pts hole;
        int k1, p1, k2, p2;
        int best;   // hole corner joined
        bool mPrev; // the row's corner m follows the front part before the joint
    } cases[] = {
        // Row edge only: the crossing's end nearer to m (B).
        {"row edge crossing", rectHole(6, 3), 0, 0, 4, 0, 1, false},
        // Rung only: the same choice, nPrev dropped from the element.
        {"rung crossing", rectHole(6, 3), 4, 0, 0, 0, 1, true},
        // Both, three corners apart, the run wrapping from the last corner to
        // the first: the corner with its foot on r1-b1 nearest to it.
        {"wrapping run with a foot", {{5, 3}, {7, 3}, {7, 1}, {5, 1}}, 4, 3, 4, 0, 3, false},
        // Both, no corner of the run has a foot on r1-b1: the row edge's crossing.
        {"no foot", rectHole(6, 3), 4, 3, 4, 0, 0, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Scene sc(k.hole);
        auto& ho = sc.ho;
        ho.rung = {k.k1, k.k1 ? sc.holeAt(k.p1) : 0, k.k1 ? 2 : 0};
        ho.edge = {k.k2, k.k2 ? sc.holeAt(k.p2) : 0, k.k2 ? 2 : 0};
        int done = -1;
        ASSERT_EQ(JOIN_LOOP_FAR(sc.h, *sc.f, ho, done), 0);
        ASSERT_EQ(done, 0);
        ASSERT_EQ(sc.f->nnewf, 2);
        const int t = sc.hole[k.best];
        std::vector<int> want{sc.r0, sc.r1};
        if (k.mPrev) want.push_back(sc.b1);
        for (int q = 0; q <= 4; ++q) want.push_back(sc.hole[(k.best + q) % 4]);
        if (!k.mPrev) want.push_back(sc.b1);
        want.insert(want.end(), {sc.b2, sc.b3, sc.b4, sc.b5});
        EXPECT_EQ(sc.newLoop(1), want);
        EXPECT_EQ(sc.h.nodeStatus(sc.s), 0);
        // The row's last quad became a triangle at the joint.
        const auto elems = sc.h.liveElements();
        ASSERT_EQ(elems.size(), 2u);
        EXPECT_EQ(elems[1].size(), 3u);
        EXPECT_EQ(std::count(elems[1].begin(), elems[1].end(), t), 1);
        const double holeArea = -sc.loopArea(sc.hole);
        sc.fillAndCheck(1, holeArea);
    }
}

TEST(JoinLoopFar, TriangleHoldingTheDroppedCornerGoesToTheClosingStep)
{
    Scene sc(rectHole(6, 3), false);
    testfix::addElem(sc.h, {sc.b1, sc.b2, sc.s});
    sc.ho.edge = {4, sc.holeAt(0), 2};
    int done = 0;
    ASSERT_EQ(JOIN_LOOP_FAR(sc.h, *sc.f, sc.ho, done), 0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(sc.h.liveElements(), (std::vector<std::vector<int>>{{sc.b1, sc.b2, sc.s}}));
    EXPECT_EQ(sc.f->nnewf, 0);
}

// The row end's kept neighbour r1 lies inside the hole (just within its left
// side): joining it straight to the hole's corner (5, 1.5) would run the
// front, and the triangle left of the row's quad, through the hole.  The
// far join leaves such a row end to the closing step, nothing changed.
TEST(JoinLoopFar, JoinThroughTheHoleGoesToTheClosingStep)
{
    Scene sc({{1.8f, 1.5f}, {1.8f, 3.5f}, {5, 3.5f}, {5, 1.5f}});
    sc.ho.edge = {4, sc.holeAt(2), 2};
    const auto elems = sc.h.liveElements();
    int done = 0;
    ASSERT_EQ(JOIN_LOOP_FAR(sc.h, *sc.f, sc.ho, done), 0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(sc.h.liveElements(), elems);
    EXPECT_NE(sc.h.nodeStatus(sc.s), 0);
    EXPECT_EQ(sc.f->nnewf, 0);
}

// The crossed edge's end nearer to the row's corner b1 lies beyond the rung
// r1-b1 (x < 2): joining there would turn the triangle left of the row's
// quad over.  The far join takes the edge's other end, which keeps the turn.
TEST(JoinLoopFar, JointThatTurnsTheTriangleOverTakesTheEdgesOtherEnd)
{
    Scene sc({{1.5f, 1}, {1.6f, 1.4f}, {3.5f, 2.2f}});
    sc.ho.edge = {4, sc.holeAt(2), 2};
    int done = -1;
    ASSERT_EQ(JOIN_LOOP_FAR(sc.h, *sc.f, sc.ho, done), 0);
    ASSERT_EQ(done, 0);
    EXPECT_EQ(sc.h.nodeStatus(sc.s), 0);
    const auto elems = sc.h.liveElements();
    ASSERT_EQ(elems.size(), 2u);
    ASSERT_EQ(elems[1].size(), 3u);
    EXPECT_EQ(std::count(elems[1].begin(), elems[1].end(), sc.hole[2]), 1);
    EXPECT_GT(sc.loopArea(elems[1]), 0.0);
}

// The row's first node, crossing at once: its element is still to be made.
// The front list runs from the corner b0 (anchor) over b1 (the rung's
// start) round to r0 (the row edge's start).
void closingLayout(Scene& sc)
{
    sc.ho.list = {0, sc.b0, sc.b1, sc.b2, sc.b3, sc.b4, sc.b5, sc.r0};
    sc.ho.n = 7, sc.ho.split = 2;
    sc.ho.anchor = sc.b0, sc.ho.closing = 1;
}

TEST(JoinLoopVariant, QuadMadeThenNearJoin)
{
    Scene sc(rectHole(9, 1), false);
    closingLayout(sc);
    sc.ho.rung = {4, sc.holeAt(0), 2, 4.8f, 3, sc.b1};
    sc.ho.edge = {4, sc.holeAt(0), 2, 5.2f, 3, sc.r0};
    const float uv[4] = {4.8f, 3, 5.2f, 3};
    int done = -1;
    ASSERT_EQ(JOIN_LOOP_NEAR_QUAD(sc.h, *sc.f, sc.ho, done, uv, sc.b1, sc.r0, sc.b0), 0);
    ASSERT_EQ(done, 0);
    const auto loop = sc.newLoop(1);
    ASSERT_EQ(loop.size(), 12u);
    const int z = loop[6];
    EXPECT_NEAR(uOf(sc.h, z), 5.0f, 1e-5f);
    EXPECT_EQ(loop, (std::vector<int>{sc.b1, sc.b2, sc.b3, sc.b4, sc.b5, sc.r0, z, sc.hole[1],
                                      sc.hole[2], sc.hole[3], sc.hole[0], z}));
    EXPECT_EQ(sc.h.liveElements(), (std::vector<std::vector<int>>{{sc.r0, sc.b0, sc.b1, z}}));
    sc.fillAndCheck(1, 16.0);
}

TEST(JoinLoopVariant, TriangleMadeForFarJoin)
{
    Scene sc(rectHole(6, 3), false);
    closingLayout(sc);
    sc.ho.edge = {4, sc.holeAt(0), 2, 0, 0, sc.r0};
    int done = -1;
    ASSERT_EQ(JOIN_LOOP_FAR_TRI(sc.h, *sc.f, sc.ho, done, sc.b1, sc.r0, sc.b0), 0);
    ASSERT_EQ(done, 0);
    const int b = sc.hole[1];
    EXPECT_EQ(sc.newLoop(1), (std::vector<int>{sc.b0, sc.b1, sc.b2, sc.b3, sc.b4, sc.b5, sc.r0, b,
                                               sc.hole[2], sc.hole[3], sc.hole[0], b}));
    EXPECT_EQ(sc.h.liveElements(), (std::vector<std::vector<int>>{{b, sc.r0, sc.b0}}));
    sc.fillAndCheck(1, 6.0);
}

TEST(FrontMerge, ChoosesTheVariantAndDropsAnUnusedNewNode)
{
    // Closing at the row's first node: the triangle variant; s is not kept.
    Scene sc(rectHole(6, 3), false);
    closingLayout(sc);
    sc.ho.rung = {0, 0, 0, 0, 0, sc.b1};
    sc.ho.edge = {4, sc.holeAt(0), 2, 4, 3, sc.r0};
    sc.ho.pos = sc.holeAt(0);
    FRONT_MERGE(sc.h, *sc.f, sc.ho);
    EXPECT_EQ(sc.h.nodeStatus(sc.s), 0);
    EXPECT_EQ(sc.h.liveElements().size(), 1u);
    sc.fillAndCheck(1, 6.0);

    // A row end whose node has two elements: no join fits; the front and
    // the whole group are kept for the next pass, the failure is flagged.
    Scene sc2(rectHole(6, 3));
    testfix::addElem(sc2.h, {sc2.s, sc2.b2, sc2.b3});
    sc2.ho.rung = {4, sc2.holeAt(0), 2, 4, 3};
    sc2.ho.edge = {4, sc2.holeAt(0), 2, 4.2f, 3};
    sc2.ho.pos = sc2.holeAt(0);
    int fail = 0;
    FRONT_MERGE_ALT(sc2.h, *sc2.f, sc2.ho, fail);
    EXPECT_EQ(fail, 1);
    ASSERT_EQ(sc2.f->nnewf, 3);
    EXPECT_EQ(sc2.newLoop(1), (std::vector<int>{sc2.r0, sc2.r1, sc2.s, sc2.b2, sc2.b3, sc2.b4, sc2.b5}));
    EXPECT_EQ(sc2.newLoop(2), sc2.hole);
    EXPECT_EQ(sc2.newLoop(3), sc2.far);
    EXPECT_EQ(sc2.f->nfgroup[1], -1);
    EXPECT_EQ(sc2.f->gleader, 1);
    EXPECT_EQ(sc2.f->nfgroup[2], 1);
    EXPECT_EQ(sc2.f->nfgroup[3], 1);
}

// The row mesher's own hand-over: a row along the bottom of a 40 x 40
// square whose second row edge runs into a small hole.  The merge stores
// one loop through the hole's nodes that, filled, meshes the square less
// the hole conformingly.
TEST(FrontMerge, RowOfTheRowMesherJoinsAHole)
{
    testfix::TestHost h(pellum::testing::planeXY());
    auto f = std::make_unique<surf::FrontLists>();
    f->ns = 1, f->part = 1, f->ifront = 1, f->frontFirst = 1, f->nlFirst = 1, f->hrow = 10;
    const std::vector<std::array<float, 2>> outer{
        {0, 0},   {10, 0},  {20, 0},  {30, 0},  {40, 0},  {40, 10}, {40, 20}, {40, 30},
        {40, 40}, {30, 40}, {20, 40}, {10, 40}, {0, 40},  {0, 30},  {0, 20},  {0, 10}};
    const std::vector<std::array<float, 2>> hole{{14, 9.5f}, {14, 10.5f}, {16, 10.5f}, {16, 9.5f}};
    std::vector<int> ids, hids;
    for (const auto& p : outer) ids.push_back(h.boundaryNode(p[0], p[1]));
    for (const auto& p : hole) hids.push_back(h.boundaryNode(p[0], p[1]));
    h.startSurface();
    int used = 0;
    testfix::pushLoop(h, f->front, f->frontEnd.data(), f->nfront, used, ids, f->fgroup.data(), -1);
    testfix::pushLoop(h, f->front, f->frontEnd.data(), f->nfront, used, hids, f->fgroup.data(), 1);
    f->ncorner = 4;
    RowSide side;
    side.sideBeg = 1, side.sideEnd = 5, side.sideNo = 1;
    side.rowFirst = ids.back(), side.rowLast = ids[5];
    auto row = std::make_unique<RowPoints>();
    row->n = 3;
    for (int i = 1; i <= 3; ++i) {
        row->u[i] = 10.0f * float(i), row->v[i] = 10, row->flag[i] = 0;
        row->p(i)[0] = row->u[i], row->p(i)[1] = 10, row->p(i)[2] = 0;
    }
    int fail = 0, status = -1;
    MESH_ROW(h, *f, *row, side, 10, fail, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(f->rowResult, -1);
    ASSERT_EQ(f->nnewf, 1);
    const int from = 1, to = f->newfEnd[1] - 1;
    std::vector<FrontPt> pts;
    std::vector<int> loop;
    for (int p = from; p <= to; ++p) {
        loop.push_back(f->newf.ids[p]);
        pts.push_back({f->newf.ids[p], f->newf.u[p], f->newf.v[p], f->newf.u[p], f->newf.v[p]});
    }
    for (int c : hids) EXPECT_GE(std::count(loop.begin(), loop.end(), c), 1);
    ASSERT_EQ(FILL_REGION(h, 1, pts, {}), 0);
    const auto rep = pellum::testing::checkMesh(pellum::testing::meshOf(h));
    EXPECT_TRUE(rep.conforming()) << rep.summary();
    EXPECT_EQ(rep.invertedUV, 0) << rep.summary();
    EXPECT_EQ(rep.freeLoops.size(), 2u) << rep.summary();
    EXPECT_NEAR(rep.area, 1600.0 - 2.0, 1e-2) << rep.summary();
}

// Row ends whose quad the hole's corners come close to.
//  - The row's last edges cross a hole whose corner lies 0.11 from the row's
//    node r1: the near join merges s into the hole corner nearer to the row's
//    corner b1 (h1), and the loop would run r1, h1, h2 with r1 and h2 almost
//    one point, the quad (r1, b1, b2, h1) covering h2.  The needle is closed:
//    r1 goes into h2, and the filled loop meshes the square less the hole.
//  - The row's last quad crossed two sides of a hole that meet at corner h2,
//    0.1 above the row's old edge b1-b2, with h3 0.8 below r1: a merge of s
//    into h2 or h3 would make a quad over the other.  The quad is remade
//    through both corners, and the loop goes from r1 round the hole to b2.
TEST(JoinLoopNear, HoleCornersBesideTheRowEnd)
{
    struct Case {
        const char* what;
        Pts hole;
        int rungSide;
        float ru, rv;
        int edgeSide;
        float eu;
    } cases[] = {
        {"needle closed", {{5, 1}, {3, 1.3f}, {2.05f, 1.9f}, {2.05f, 4}, {5, 4}}, 0, 4, 1.15f, 2, 2.05f},
        {"quad remade through both corners",
         {{4.75f, 2.75f}, {5.1f, 0.96f}, {3.5f, 0.1f}, {2.2f, 1.25f}, {2.95f, 2.9f}}, 1, 4, 0.37f, 3,
         2.54f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Scene sc(k.hole);
        auto& ho = sc.ho;
        ho.rung = {4, sc.holeAt(k.rungSide), 2, k.ru, k.rv};
        ho.edge = {4, sc.holeAt(k.edgeSide), 2, k.eu, 2};
        const float uv[4] = {ho.rung.u, ho.rung.v, ho.edge.u, ho.edge.v};
        int done = -1;
        ASSERT_EQ(JOIN_LOOP_NEAR(sc.h, *sc.f, ho, done, uv), 0);
        ASSERT_EQ(done, 0);
        const auto& c = sc.hole;
        if (k.rungSide == 0) {
            EXPECT_EQ(sc.newLoop(1), (std::vector<int>{sc.r0, c[2], c[3], c[4], c[0], c[1], sc.b2,
                                                       sc.b3, sc.b4, sc.b5}));
            EXPECT_EQ(sc.h.nodeStatus(sc.r1), 0);
            EXPECT_EQ(sc.h.liveElements(), (std::vector<std::vector<int>>{
                                               {sc.r0, sc.b0, sc.b1, c[2]}, {c[2], sc.b1, sc.b2, c[1]}}));
        } else {
            EXPECT_EQ(sc.newLoop(1), (std::vector<int>{sc.r0, sc.r1, c[3], c[4], c[0], c[1], c[2],
                                                       sc.b2, sc.b3, sc.b4, sc.b5}));
            EXPECT_EQ(sc.h.nodeStatus(sc.s), 0);
        }
        sc.fillAndCheck(1, -sc.loopArea(sc.hole));
    }
}

// A crossing that the row end cannot reach (a rung tested from a node of
// another loop crossing the far hole): no join, the front and its group are
// kept as they were, the row's elements untouched.
TEST(FrontMerge, CrossingOutOfReachIsNotJoined)
{
    Scene sc(rectHole(6, 3));
    auto& ho = sc.ho;
    ho.size = 1;
    const int farFirst = sc.f->frontEnd[2] + 1;
    ho.kind = 4, ho.loop = 3, ho.pos = farFirst;
    ho.rung = {4, farFirst, 3, 8, 8.5f, sc.b5};
    ho.edge = {};
    ho.edge.start = sc.r1;
    const auto elems = sc.h.liveElements();
    FRONT_MERGE(sc.h, *sc.f, ho);
    EXPECT_EQ(sc.h.liveElements(), elems);
    EXPECT_NE(sc.h.nodeStatus(sc.s), 0);
    ASSERT_EQ(sc.f->nnewf, 3);
    EXPECT_EQ(sc.newLoop(1), (std::vector<int>{sc.r0, sc.r1, sc.s, sc.b2, sc.b3, sc.b4, sc.b5}));
    EXPECT_EQ(sc.newLoop(2), sc.hole);
    EXPECT_EQ(sc.newLoop(3), sc.far);
}

// Loops that stand alone or lead a group must turn like the fronts' outer
// loops: a clockwise or flat one is not written, by the split's store nor
// by the merge's; holes are written as they come.
TEST(LoopGuard, LoopThatEnclosesNoRegionIsNotWritten)
{
    Scene sc(rectHole(6, 3));
    surf::FrontLists& f = *sc.f;
    EXPECT_EQ(outerTurn(f), 1);
    const std::vector<int> ccw{sc.b1, sc.b2, sc.r1}, cw{sc.b1, sc.r1, sc.b2},
        flat{sc.b0, sc.b1, sc.b2};
    EXPECT_TRUE(turnsAsRegion(f, loopArea2(sc.h, ccw), 0));
    EXPECT_FALSE(turnsAsRegion(f, loopArea2(sc.h, cw), 0));
    EXPECT_FALSE(turnsAsRegion(f, loopArea2(sc.h, cw), -1));
    EXPECT_FALSE(turnsAsRegion(f, loopArea2(sc.h, flat), 0));
    EXPECT_TRUE(turnsAsRegion(f, loopArea2(sc.h, cw), 1));

    f.newfcnt = 0;
    ASSERT_EQ(storeFrontLoop(sc.h, f, cw, "TEST"), 0);
    ASSERT_EQ(storeFrontLoop(sc.h, f, flat, "TEST"), 0);
    EXPECT_EQ(f.nnewf, 0);
    ASSERT_EQ(storeFrontLoop(sc.h, f, ccw, "TEST"), 0);
    EXPECT_EQ(f.nnewf, 1);

    // A joined loop that runs clockwise: neither it nor the holes it would
    // lead are written.
    Scene sm(rectHole(6, 3));
    sm.f->newfcnt = 0;
    const auto& c = sm.hole;
    ASSERT_EQ(STORE_JOINED_LOOP(sm.h, *sm.f, 4, 2, {sm.r1, c[0], c[1], c[2], c[3], c[0], sm.b2}, "TEST"),
              0);
    EXPECT_EQ(sm.f->nnewf, 0);
    // Turned the fronts' way it is written, the far hole following it.
    ASSERT_EQ(STORE_JOINED_LOOP(sm.h, *sm.f, 4, 2,
                                {sm.r1, c[0], c[1], c[2], c[3], c[0], sm.b2, sm.b3, sm.b4, sm.b5, sm.r0},
                                "TEST"),
              0);
    EXPECT_EQ(sm.f->nnewf, 2);
    EXPECT_EQ(sm.newLoop(2), sm.far);
}

}  // namespace

}  // namespace join_loop_test
