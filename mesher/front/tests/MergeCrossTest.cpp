// The merge of a row with a crossed loop at the crossed edge: the joined
// loop, its group tags and the overflow of the new-loop lists.
#include "MergeFixture.h"

#include <algorithm>

// This file's helpers and tests keep to their own namespace: the tests of
// this folder are compiled together.
namespace merge_cross_test {

using namespace pellum;
using namespace pellum::front;
using testfix::Scene;
using testfix::TestHost;

namespace {

using Pts = std::vector<std::array<float, 2>>;
const Pts kHole{{6, 3}, {3, 3}, {3, 5}, {6, 5}};  // clockwise, bottom edge first

TEST(MergeAtCrossing, RowJoinsHoleFrontLoop)
{
    Scene sc(kHole);
    auto& ho = sc.ho;
    int n = ho.n, p = ho.split, c = ho.newNode;
    ASSERT_EQ(MERGE_AT_CROSSING(sc.h, *sc.f, ho.list, n, p, c, 4, 2, sc.holeAt(0), 2.0f), 0);
    // s goes into the nearer end B of the crossed edge; the loop runs from the
    // row into the hole at B, once round it and back out at B.
    EXPECT_EQ(sc.h.nodeStatus(sc.s), 0);
    const int a = sc.hole[0], b = sc.hole[1];
    EXPECT_EQ(sc.newLoop(1), (std::vector<int>{sc.r0, sc.r1, b, sc.hole[2], sc.hole[3], a, b, sc.b2,
                                               sc.b3, sc.b4, sc.b5}));
    // The joined loop leads the group; the far hole follows as its member.
    EXPECT_EQ(sc.f->nfgroup[1], -1);
    EXPECT_EQ(sc.f->gleader, 1);
    sc.fillAndCheck(1, 6.0);
}

TEST(MergeAtCrossing, RowJoinsCompletedNewLoop)
{
    // The hole's own row is done: it is new loop 1 (leading the group), the
    // far hole new loop 2; the row under construction follows them.
    Scene sc(kHole);
    surf::FrontLists& f = *sc.f;
    f.nfront = 1;
    f.nnewf = 0;
    int used = 0;
    testfix::pushLoop(sc.h, f.newf, f.newfEnd.data(), f.nnewf, used, sc.hole, f.nfgroup.data(), -1);
    testfix::pushLoop(sc.h, f.newf, f.newfEnd.data(), f.nnewf, used, sc.far, f.nfgroup.data(), 1);
    f.gleader = 1;
    f.newf.ids[used + 1] = sc.r1, f.newf.ids[used + 2] = sc.s;
    f.newfcnt = used + 2;
    auto& ho = sc.ho;
    int n = ho.n, p = ho.split, c = ho.newNode;
    ASSERT_EQ(MERGE_AT_CROSSING(sc.h, f, ho.list, n, p, c, 3, 1, 1, 2.0f), 0);
    const int a = sc.hole[0], b = sc.hole[1];
    EXPECT_EQ(sc.newLoop(1), (std::vector<int>{sc.r0, sc.r1, b, sc.hole[2], sc.hole[3], a, b, sc.b2,
                                               sc.b3, sc.b4, sc.b5}));
    EXPECT_EQ(f.nfgroup[1], -1);
    EXPECT_EQ(f.gleader, 1);
    sc.fillAndCheck(1, 6.0);
}

TEST(MergeAtCrossing, FullNewLoopListsGiveTheSurfaceUp)
{
    struct Case {
        int ends, loops;
    } cases[] = {{2995, 1}, {20, surf::kFrontLoops}};
    for (const auto& k : cases) {
        Scene sc(kHole);
        surf::FrontLists& f = *sc.f;
        f.nnewf = k.loops;
        for (int q = 1; q <= k.loops; ++q) f.newfEnd[q] = k.ends;
        f.newfcnt = k.ends;
        f.rowResult = -1;
        auto& ho = sc.ho;
        int n = ho.n, p = ho.split, c = ho.newNode;
        EXPECT_EQ(MERGE_AT_CROSSING(sc.h, f, ho.list, n, p, c, 4, 2, sc.holeAt(0), 2.0f), 2);
        ASSERT_EQ(sc.h.messages.size(), 1u);
        EXPECT_EQ(sc.h.messages[0], "WORK LIST FULL IN MERGE_AT_CROSSING, SKIP SURFACE     1");
        EXPECT_EQ(f.rowResult, -10);
    }
}

TEST(MergeAtCrossing, NodeOfSeveralElementsChangesNothing)
{
    Scene sc(kHole);
    testfix::addElem(sc.h, {sc.s, sc.b2, sc.b3});
    const auto before = sc.h.liveElements();
    auto& ho = sc.ho;
    int n = ho.n, p = ho.split, c = ho.newNode;
    EXPECT_EQ(MERGE_AT_CROSSING(sc.h, *sc.f, ho.list, n, p, c, 4, 2, sc.holeAt(0), 2.0f), 1);
    EXPECT_EQ(sc.h.liveElements(), before);
    EXPECT_EQ(sc.f->nnewf, 0);
    EXPECT_EQ(sc.f->newfcnt, 2);
}

TEST(SplitAtCrossing, GapOfThreeClosedByTriangleAfterJoin)
{
    // The rectangle 0..8 x 0..2 with the new node C = (4, 1.8) in place of
    // its bottom middle node; C's quad lies below.  C crossed the top edge
    // (8, 2)-(4, 2) and joins its nearer end (4, 2); the two front nodes
    // between them are closed by a triangle and the rest stays one loop.
    TestHost h(pellum::testing::planeXY());
    const int b0 = h.boundaryNode(0, 0), x = h.boundaryNode(4, -1), b2 = h.boundaryNode(8, 0);
    const int b3 = h.boundaryNode(8, 2), b4 = h.boundaryNode(4, 2), b5 = h.boundaryNode(0, 2);
    h.startSurface();
    const float pc[3] = {4, 1.8f, 0};
    int c = 0;
    h.addNode(1, pc, 4, 1.8f, 0, c);
    testfix::addElem(h, {b0, x, b2, c});
    auto f = std::make_unique<surf::FrontLists>();
    f->ns = 1, f->part = 1, f->hrow = 2;
    std::vector<int> l{0, b0, c, b2, b3, b4, b5};
    int n = 6, p = 2;
    ASSERT_EQ(SPLIT_AT_CROSSING(h, *f, l, n, p, c, 4, 2.0f), 0);
    EXPECT_EQ(h.nodeStatus(c), 0);
    ASSERT_EQ(f->nnewf, 1);
    EXPECT_EQ(f->newfEnd[1], 4);
    EXPECT_EQ((std::vector<int>{f->newf.ids[1], f->newf.ids[2], f->newf.ids[3], f->newf.ids[4]}),
              (std::vector<int>{b0, b4, b5, b0}));
    EXPECT_EQ(f->nfgroup[1], 0);
    std::vector<FrontPt> rest{{b0, 0, 0, 0, 0}, {b4, 4, 2, 4, 2}, {b5, 0, 2, 0, 2}};
    ASSERT_EQ(FILL_REGION(h, 1, rest, {}), 0);
    const auto rep = pellum::testing::checkMesh(pellum::testing::meshOf(h));
    EXPECT_TRUE(rep.conforming()) << rep.summary();
    EXPECT_EQ(rep.invertedUV, 0) << rep.summary();
    EXPECT_EQ(rep.freeLoops.size(), 1u) << rep.summary();
    EXPECT_NEAR(rep.area, 20.0, 1e-4);
}

TEST(MergeAtCrossing, TieAndZipTable)
{
    struct Case {
        const char* what;
        Pts hole;
        int j;                   // hole corner starting the crossed edge
        float size;
        std::vector<int> loop;   // expected new loop 1: -1..-7 r0, r1, b2 .. b5; k >= 0 hole corner k
        bool r1Gone;
    } cases[] = {
        // s = (4, 2) lies as far from A = (5, 3) as from B = (3, 3): A (B lies
        // along r1's direction from A but not nearer r1 than the size 1).
        {"tie joins A", {{5, 3}, {3, 3}, {3, 5}, {5, 5}}, 0, 1.0f,
         {-1, -2, 0, 1, 2, 3, 0, -3, -4, -5, -6}, false},
        // After s joined (3.5, 2.6) the hole's next corner (2.2, 2.4) lies
        // along the row's previous edge and nearer than the size: r1 is
        // zipped onto it and the hole's bottom edge is closed.
        {"zip on the previous side", {{3.5f, 2.6f}, {2.2f, 2.4f}, {2.2f, 5}, {3.5f, 5}}, 3, 2.0f,
         {-1, 1, 2, 3, 0, -3, -4, -5, -6}, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Scene sc(k.hole);
        auto& ho = sc.ho;
        int n = ho.n, p = ho.split, c = ho.newNode;
        ASSERT_EQ(MERGE_AT_CROSSING(sc.h, *sc.f, ho.list, n, p, c, 4, 2, sc.holeAt(k.j), k.size), 0);
        const int fixed[] = {sc.r0, sc.r1, sc.b2, sc.b3, sc.b4, sc.b5};
        std::vector<int> want;
        for (int q : k.loop) want.push_back(q >= 0 ? sc.hole[q] : fixed[q == -1 ? 0 : q == -2 ? 1 : -q - 1]);
        EXPECT_EQ(sc.newLoop(1), want);
        EXPECT_EQ(sc.h.nodeStatus(sc.r1) == 0, k.r1Gone);
        sc.fillAndCheck(1, -sc.loopArea(sc.hole));
    }
}

TEST(MergeAtCrossing, ListPositionOtherThanTheNewNode)
{
    // The hand-over's position holds the front node b2 after s: s still
    // goes into B, and the gap beside the joint gets no element naming a
    // node twice.
    Scene sc(kHole);
    auto& ho = sc.ho;
    int n = ho.n, p = 4, c = ho.newNode;
    ASSERT_EQ(MERGE_AT_CROSSING(sc.h, *sc.f, ho.list, n, p, c, 4, 2, sc.holeAt(0), 2.0f), 0);
    EXPECT_EQ(sc.h.nodeStatus(sc.s), 0);
    const auto rep = pellum::testing::checkMesh(pellum::testing::meshOf(sc.h));
    EXPECT_TRUE(rep.conforming()) << rep.summary();
    EXPECT_EQ(rep.degenerate, 0);
    const auto loop = sc.newLoop(1);
    for (int k : sc.hole) EXPECT_GE(std::count(loop.begin(), loop.end(), k), 1);
}

}  // namespace

}  // namespace merge_cross_test
