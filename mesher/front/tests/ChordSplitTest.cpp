// The chord split of a front loop and the region checks of a point.
#include "ChordSplit.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace pellum;
using namespace pellum::testing;

namespace {

using UV = std::pair<float, float>;

struct Lists {
    TestHost h{planeXY()};
    std::unique_ptr<surf::FrontLists> f = std::make_unique<surf::FrontLists>();

    // Appends a front loop (closed here) with its tag.
    void front(const std::vector<UV>& pts, int tag)
    {
        auto& a = f->front;
        int p = f->nfront > 0 ? f->frontEnd[f->nfront] : 0;
        const int first = p + 1;
        for (const auto& [u, v] : pts) ++p, a.ids[p] = h.boundaryNode(u, v), a.u[p] = u, a.v[p] = v;
        ++p;
        a.copy(first, p);
        f->frontEnd[++f->nfront] = p;
        f->fgroup[f->nfront] = tag;
    }
    // Appends a completed new loop with its tag.
    void newLoop(const std::vector<UV>& pts, int tag)
    {
        auto& a = f->newf;
        const int first = f->newfcnt + 1;
        for (const auto& [u, v] : pts)
            ++f->newfcnt, a.ids[f->newfcnt] = h.boundaryNode(u, v), a.u[f->newfcnt] = u, a.v[f->newfcnt] = v;
        ++f->newfcnt;
        a.ids[f->newfcnt] = a.ids[first], a.u[f->newfcnt] = a.u[first], a.v[f->newfcnt] = a.v[first];
        f->newfEnd[++f->nnewf] = f->newfcnt;
        f->nfgroup[f->nnewf] = tag;
    }
    void serve(int k)
    {
        f->ifront = k;
        f->loopFirst = f->frontFirst = k == 1 ? 1 : f->frontEnd[k - 1] + 1;
        f->loopLast = f->frontEnd[k] - 1;
    }
    std::vector<int> loopIds(int k) const
    {
        std::vector<int> ids;
        for (int p = k == 1 ? 1 : f->newfEnd[k - 1] + 1; p <= f->newfEnd[k]; ++p) ids.push_back(f->newf.ids[p]);
        return ids;
    }
};

// A bay: the vertex at position 3 lies next to position 1, two places back.
const std::vector<UV> kBay{{0, 0}, {10, 0}, {1, 2}, {10, 4}, {10, 20}, {0, 20}};

TEST(ChordSplit, NearestTwoAwayLeavesATriangleAndTheRest)
{
    Lists l;
    l.front(kBay, 0);
    l.serve(1);
    int st = -1, res = -1;
    front::CHORD_SPLIT(l.h, *l.f, 1, 3, st, res);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(res, 1);
    ASSERT_EQ(l.f->nnewf, 2);
    // With no new row the new loops start at entry 1: the rest, then the
    // triangle 1, 2, 3.
    EXPECT_EQ(l.f->newfEnd[1], 6);
    const auto& ids = l.f->front.ids;
    EXPECT_EQ(l.loopIds(1), (std::vector<int>{ids[1], ids[3], ids[4], ids[5], ids[6], ids[1]}));
    EXPECT_EQ(l.loopIds(2), (std::vector<int>{ids[1], ids[2], ids[3], ids[1]}));
    EXPECT_EQ(l.f->nfgroup[1], 0);
    EXPECT_EQ(l.f->nfgroup[2], 0);
}

// The vertex at position 5 lies on a straight side, and the nearest node is further
// along that side (two or three places on): a chord to it cuts off nodes on one line,
// no region, which the rebuild joins back into the loop, and the rows split it off
// again pass after pass until the surface's node table ran full. The split goes to
// the nearest node off that side: a triangle with the corner (10, 10), and the rest.
TEST(ChordSplit, NoSplitAlongAStraightSide)
{
    const std::vector<std::vector<UV>> fronts{
        {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 6}, {0, 3}},
        {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 8}, {0, 5}, {0, 3}},
    };
    for (const auto& pts : fronts) {
        SCOPED_TRACE(pts.size());
        Lists l;
        l.front(pts, 0);
        l.serve(1);
        int st = -1, res = -1;
        front::CHORD_SPLIT(l.h, *l.f, 1, 5, st, res);
        ASSERT_EQ(st, 0);
        ASSERT_EQ(res, 1);
        ASSERT_EQ(l.f->nnewf, 2);
        const auto& ids = l.f->front.ids;
        std::vector<int> rest{ids[1], ids[2], ids[3]};
        for (int p = 5; p <= int(pts.size()); ++p) rest.push_back(ids[p]);
        rest.push_back(ids[1]);
        EXPECT_EQ(l.loopIds(1), rest);
        EXPECT_EQ(l.loopIds(2), (std::vector<int>{ids[3], ids[4], ids[5], ids[3]}));
    }
}

TEST(ChordSplit, OutcomesOfTheChecks)
{
    const std::vector<UV> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}};
    {
        SCOPED_TRACE("no node to join");
        Lists l;
        l.front({{0, 0}, {10, 0}, {0, 10}}, 0);
        l.serve(1);
        int st = -1, res = -1;
        front::CHORD_SPLIT(l.h, *l.f, 1, 1, st, res);
        EXPECT_EQ(st, 1);
        EXPECT_EQ(res, 0);
    }
    {
        SCOPED_TRACE("a hole around a region node");
        Lists l;
        l.front(square, -1);
        l.front({{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}, 1);
        l.serve(1);
        int st = -1, res = -1;
        front::CHORD_SPLIT(l.h, *l.f, 1, 5, st, res);
        EXPECT_EQ(st, 12);
        EXPECT_EQ(res, 0);
        EXPECT_EQ(front::FRONT_PT_CHECK(*l.f, 0.5f, 0.5f), 12);
        EXPECT_EQ(front::FRONT_PT_CHECK(*l.f, 5, 5), 0);
    }
    {
        SCOPED_TRACE("a hole outside its group's new loops");
        Lists l;
        l.front({{-10, -10}, {50, -10}, {50, 50}, {-10, 50}}, -1);
        l.front(square, 1);
        l.newLoop({{-5, -5}, {40, -5}, {40, 40}, {-5, 40}}, -1);
        l.newLoop({{20, 20}, {21, 20}, {21, 21}}, 1);
        l.f->gleader = 1;
        l.serve(2);
        int st = -1, res = -1;
        front::CHORD_SPLIT(l.h, *l.f, l.f->loopFirst, l.f->loopFirst + 4, st, res);
        EXPECT_EQ(st, 10);
        EXPECT_EQ(front::FRONT_PT_CHECK(*l.f, 5, 5), 10);
    }
}

TEST(ChordSplit, NearestOnAnotherLoopDropsTheNewRow)
{
    Lists l;
    // The vertex (0, 20) lies next to a hole of the group.
    l.front({{0, 0}, {40, 0}, {40, 40}, {0, 40}, {0, 20}}, -1);
    l.front({{1, 19}, {1, 21}, {3, 21}, {3, 19}}, 1);
    l.serve(1);
    l.newLoop({{50, 50}, {60, 50}, {60, 60}}, 0);  // an earlier loop of the pass
    // The new row under construction: two nodes inside.
    for (const UV& p : {UV{35, 5}, UV{35, 35}}) {
        ++l.f->newfcnt;
        l.f->newf.ids[l.f->newfcnt] = l.h.boundaryNode(p.first, p.second);
        l.f->newf.u[l.f->newfcnt] = p.first, l.f->newf.v[l.f->newfcnt] = p.second;
    }
    int st = -1, res = -1;
    front::CHORD_SPLIT(l.h, *l.f, 3, 5, st, res);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(res, 2);
    EXPECT_EQ(l.f->newfcnt, 4);
    EXPECT_EQ(l.f->nnewf, 1);
}

// A hole of the group grown up to 2 from its leader's new loop: the hole's
// vertex (2, 20) finds its nearest node (0, 20) on that loop, and the hole
// joins the loop there by a bridge walked there and back.  A bridge that
// would cross another hole is not made.
TEST(ChordSplit, HoleNearItsOuterLoopJoinsItByABridge)
{
    for (const bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "bridge crosses a hole" : "bridge free");
        Lists l;
        l.front({{0, 0}, {40, 0}, {40, 40}, {0, 40}}, -1);
        l.front({{2, 17}, {2, 20}, {2, 23}, {10, 23}, {10, 17}}, 1);
        if (blocked) l.front({{0.8f, 17}, {0.8f, 23}, {1.2f, 23}, {1.2f, 17}}, 1);
        l.newLoop({{0, 0}, {40, 0}, {40, 40}, {0, 40}, {0, 20}}, -1);
        l.f->gleader = 1;
        l.serve(2);
        const int vertex = l.f->frontEnd[1] + 2;
        const std::vector<int> outer = l.loopIds(1);
        int st = -1, res = -1;
        front::CHORD_SPLIT(l.h, *l.f, l.f->frontFirst, vertex, st, res);
        EXPECT_EQ(st, 0);
        ASSERT_EQ(l.f->nnewf, 1);
        if (blocked) {
            EXPECT_EQ(res, 2);
            EXPECT_EQ(l.loopIds(1), outer);
            continue;
        }
        EXPECT_EQ(res, 1);
        // (0, 20) round the outer loop, then the hole from (2, 20) round.
        std::vector<int> want{outer[4], outer[0], outer[1], outer[2], outer[3], outer[4]};
        const int h0 = l.f->frontEnd[1] + 1;
        for (int p : {1, 2, 3, 4, 0, 1}) want.push_back(l.f->front.ids[h0 + p]);
        want.push_back(outer[4]);
        EXPECT_EQ(l.loopIds(1), want);
        double area = 0;
        const auto& a = l.f->newf;
        for (int p = 1; p < l.f->newfEnd[1]; ++p) area += 0.5 * (a.u[p] * a.v[p + 1] - a.u[p + 1] * a.v[p]);
        EXPECT_NEAR(area, 1600 - 48, 1e-3);
    }
}

TEST(ChordSplit, HoleInsideAHalfGoesWithIt)
{
    Lists l;
    // A dumbbell: the chord from (0, 10) joins (20, 10) across the waist,
    // whose left part holds a hole.
    l.front({{0, 0}, {20, 0}, {20, 9}, {30, 9}, {30, 0}, {50, 0}, {50, 20}, {30, 20},
             {30, 11}, {20, 11}, {20, 20}, {0, 20}, {0, 10}},
            -1);
    l.front({{5, 5}, {5, 8}, {8, 8}, {8, 5}}, 1);
    l.serve(1);
    int st = -1, res = -1;
    front::CHORD_SPLIT(l.h, *l.f, 1, 3, st, res);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(res, 1);
    // Loop A (1 .. 3 and 10 .. 13) holds the hole; loop B (3 .. 10) does not.
    ASSERT_EQ(l.f->nnewf, 3);
    EXPECT_EQ(l.f->nfgroup[1], -1);
    EXPECT_EQ(l.f->nfgroup[2], 1);   // the hole, tagged with its leader
    EXPECT_EQ(l.loopIds(2).size(), 5u);
    EXPECT_EQ(l.f->nfgroup[3], 0);
    EXPECT_EQ(l.f->gleader, 3);  // the later half became the leader number
    EXPECT_EQ(l.f->fgroup[2], -10);
}

}  // namespace
