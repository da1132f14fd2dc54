// The chord crossing check with its loop split and hole bridge.
#include "ChordCheck.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace pellum;
using namespace pellum::testing;
using front::CHECK_CHORD;
using front::SEG_CROSS_CHECK;
using front::ChordLoops;

namespace {

using Pts = std::vector<std::pair<float, float>>;

// Builds the loop sets by hand. The loop under test is the one that primary() added last: ids is
// reset on each call, and check() works on loop l.f.
struct Fixture {
    TestHost h{planeXY()};
    ChordLoops l;
    std::vector<int> ids{0};  // node ids of the current loop's points by position

    void primary(const Pts& pts, int tag)
    {
        std::vector<int> loop;
        for (const auto& p : pts) loop.push_back(h.boundaryNode(p.first, p.second));
        // k runs one past the last point, so the modulo appends the first point again as the
        // closing entry that pend refers to.
        for (std::size_t k = 0; k <= loop.size(); ++k) {
            const auto& p = pts[k % pts.size()];
            l.pid.push_back(loop[k % loop.size()]), l.pu.push_back(p.first), l.pv.push_back(p.second);
            l.act.push_back(1);
        }
        ++l.f;
        l.pend.push_back(int(l.pid.size()) - 1);
        l.ptag.push_back(tag);
        ids = {0};
        for (int id : loop) ids.push_back(id);
    }
    void secondary(const Pts& pts, int owner)
    {
        std::vector<int> loop;
        for (const auto& p : pts) loop.push_back(h.boundaryNode(p.first, p.second));
        for (std::size_t k = 0; k <= loop.size(); ++k) {
            const auto& p = pts[k % pts.size()];
            l.sid.push_back(loop[k % loop.size()]), l.su.push_back(p.first), l.sv.push_back(p.second);
        }
        l.send.push_back(int(l.sid.size()) - 1);
        l.sown.push_back(owner);
        l.b = int(l.send.size()) - 1;
    }
    int check(int pa, int pb)
    {
        h.startSurface();
        // Positions count from 1, so s - 1 + pa is the index in the primary arrays.
        const int s = l.first(l.f), e = l.pend[l.f] - 1;
        return CHECK_CHORD(h, 1, l, s - 1 + pa, s - 1 + pb, {{ids[pa], ids[pb]}}, 10.0f, s, e);
    }
    double loopArea(int k) const
    {
        double a = 0;
        // At the last side p + 1 reads the closing entry. Counter-clockwise loops come out
        // positive.
        for (int p = l.first(k); p < l.pend[k]; ++p) a += l.pu[p] * l.pv[p + 1] - l.pu[p + 1] * l.pv[p];
        return 0.5 * a;
    }
};

// kU and kSquare run counter-clockwise, kHole clockwise. kU is 30 by 20 with a notch 10 wide and
// 15 deep, so its area is 450, and its chord between 8 and 3 runs along y = 20 over the notch.
const Pts kU{{0, 0}, {30, 0}, {30, 20}, {20, 20}, {20, 5}, {10, 5}, {10, 20}, {0, 20}};
const Pts kSquare{{0, 0}, {30, 0}, {30, 30}, {0, 30}};
const Pts kHole{{10, 10}, {10, 20}, {20, 20}, {20, 10}};

// The chord from 8 to 3 touches kU at (20, 20) and (10, 20), on the sides from 3 to 8. Asked as 3
// to 8, those sides are exempt and the others meet it only at its ends. The square's diagonal
// passes through kHole from (10, 10) to (20, 20), which counts only under tag -1.
TEST(ChordCheck, StatusTable)
{
    struct Case {
        const char* what;
        const Pts* outer;
        int tag;
        bool hole;
        int pa, pb;
        int status;
    } cases[] = {
        {"diagonal meets the loop only at its ends", &kSquare, 0, false, 1, 3, 0},
        {"a hole is not looked at for a loop alone", &kSquare, 0, true, 1, 3, 0},
        {"a hole of the region is bridged in", &kSquare, -1, true, 1, 3, -1},
        {"the loop's own side touched at a point", &kU, 0, false, 8, 3, 1},
        {"the sides from pa to pb are not tested", &kU, 0, false, 3, 8, 0},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.primary(*c.outer, c.tag);
        f.l.uenc = 1;
        if (c.hole) f.secondary(kHole, 1);
        EXPECT_EQ(f.check(c.pa, c.pb), c.status) << c.what;
    }
}

TEST(ChordCheck, NoPointBetweenTheEndsEndsWithoutChange)
{
    Fixture f;
    f.primary(kSquare, -1);
    f.l.uenc = 1;
    f.secondary({{10, -5}, {10, 5}, {20, 5}, {20, -5}}, 1);  // across the side 1-2
    // Positions 1 and 2 are neighbours, so there is no third point between them to lead a diagonal
    // to, although the hole crosses the side at x = 10 and x = 20.
    EXPECT_EQ(f.check(1, 2), -10);
    EXPECT_EQ(f.l.f, 1);
}

TEST(ChordCheck, CrossedLoopIsSplitAlongTheShortestTurnedDiagonal)
{
    Fixture f;
    f.primary(kU, 0);
    ASSERT_EQ(f.check(8, 3), 1);
    ASSERT_EQ(f.l.f, 2);
    // The diagonal from (20, 5) to (30, 0): the U's left part and the right leg.
    std::vector<int> one, two;
    for (int p = f.l.first(1); p < f.l.pend[1]; ++p) one.push_back(f.l.pid[p]);
    for (int p = f.l.first(2); p < f.l.pend[2]; ++p) two.push_back(f.l.pid[p]);
    EXPECT_EQ(one, (std::vector<int>{f.ids[1], f.ids[2], f.ids[5], f.ids[6], f.ids[7], f.ids[8]}));
    EXPECT_EQ(two, (std::vector<int>{f.ids[2], f.ids[3], f.ids[4], f.ids[5]}));
    // The parts measure 275 and 175. Both hold the diagonal's ends, points 2 and 5, which is why 8
    // points give 6 + 4 entries.
    EXPECT_NEAR(f.loopArea(1) + f.loopArea(2), 450.0, 1e-3);
    EXPECT_GT(f.loopArea(1), 0);
    EXPECT_GT(f.loopArea(2), 0);
}

TEST(ChordCheck, BridgedHoleWalksTheBridgeInAndOut)
{
    Fixture f;
    f.primary(kSquare, -1);
    f.l.uenc = 1;
    f.secondary(kHole, 1);
    ASSERT_EQ(f.check(1, 3), -1);
    ASSERT_EQ(f.l.f, 1);
    // Four outer points, four hole points, and the two bridge ends met again on the way back. The
    // two passes over the bridge cancel in the area.
    EXPECT_EQ(f.l.pend[1] - f.l.first(1), 4 + 4 + 2);
    // One loop bounds the region: the outer area less the hole's.
    EXPECT_NEAR(f.loopArea(1), 900.0 - 100.0, 1e-3);
    EXPECT_EQ(f.l.ptag[1], 0);
}

TEST(SegCrossCheck, ReportsWithoutChangingTheLoops)
{
    struct Case {
        const Pts* outer;
        int tag;
        int hole;  // 0 none, 3 a primary hole loop, 4 a secondary loop
        int pa, pb;
        int status;
    } cases[] = {
        {&kSquare, 0, 0, 1, 3, 0}, {&kSquare, 0, 4, 1, 3, 0}, {&kSquare, -1, 4, 1, 3, 4},
        {&kU, 0, 0, 8, 3, 1},      {&kU, 0, 0, 3, 8, 0},      {&kSquare, 1, 3, 1, 3, 3},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.l.uenc = 1;
        if (c.hole == 3) {
            // The outer loop 1 leads; the current loop is a hole of it, the
            // hole crossed is another of its holes.
            f.primary({{-10, -10}, {40, -10}, {40, 40}, {-10, 40}}, -1);
            f.primary(kHole, 1);
            // ids now belongs to this third loop, whose diagonal from (0, 0) to (30, 30) runs
            // through kHole; c.outer is not read in this case.
            f.primary({{0, 0}, {0, 30}, {30, 30}, {30, 0}}, c.tag);
        } else {
            f.primary(*c.outer, c.tag);
            if (c.hole == 4) f.secondary(kHole, 1);
        }
        const auto before = f.l.pid;
        f.h.startSurface();
        const int s = f.l.first(f.l.f), e = f.l.pend[f.l.f] - 1;
        EXPECT_EQ(SEG_CROSS_CHECK(f.h, f.l, s - 1 + c.pa, s - 1 + c.pb, {{f.ids[c.pa], f.ids[c.pb]}}, s, e),
                  c.status);
        EXPECT_EQ(f.l.pid, before);
    }
    // No segments, or a loop without two points: nothing is crossed.
    Fixture f;
    f.primary(kU, 0);
    EXPECT_EQ(SEG_CROSS_CHECK(f.h, f.l, 8, 3, {}, 1, 8), 0);
    EXPECT_EQ(SEG_CROSS_CHECK(f.h, f.l, 8, 3, {{f.ids[8], f.ids[3]}}, 8, 8), 0);
}

}  // namespace
