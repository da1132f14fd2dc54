// The crossing tests of new row points on the work lists of the general
// route: which crossing is reported and which one the row acts on.
#include "RowCross.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace pellum;
using namespace pellum::front;

namespace {

using Pt = std::pair<float, float>;

// A 100 x 100 square front loop (4 segments a side, counter-clockwise from
// (0, 0)), optionally a hole of its group, and the row being built.
struct Lists {
    std::unique_ptr<surf::FrontLists> f = std::make_unique<surf::FrontLists>();
    int nextId = 1;

    Lists(int group, const std::vector<Pt>& hole, const std::vector<Pt>& row)
    {
        std::vector<Pt> sq;
        for (int i = 0; i < 4; ++i) sq.push_back({25.0f * i, 0});
        for (int i = 0; i < 4; ++i) sq.push_back({100, 25.0f * i});
        for (int i = 0; i < 4; ++i) sq.push_back({100 - 25.0f * i, 100});
        for (int i = 0; i < 4; ++i) sq.push_back({0, 100 - 25.0f * i});
        loop(sq, group);
        if (!hole.empty()) loop(hole, 1);
        f->ifront = 1, f->frontFirst = 1, f->ncorner = 4;
        for (const auto& p : row) {
            ++f->newfcnt;
            f->newf.ids[f->newfcnt] = nextId++;
            f->newf.u[f->newfcnt] = p.first, f->newf.v[f->newfcnt] = p.second;
        }
    }
    void loop(const std::vector<Pt>& pts, int group)
    {
        int p = f->nfront > 0 ? f->frontEnd[f->nfront] : 0;
        const int first = p + 1;
        for (const auto& q : pts) {
            ++p;
            f->front.ids[p] = nextId++;
            f->front.u[p] = q.first, f->front.v[p] = q.second;
        }
        ++p;
        f->front.copy(first, p);
        f->frontEnd[++f->nfront] = p;
        f->fgroup[f->nfront] = group;
    }
};

// Both segments crossing: another loop of the group before the current row
// or loop, the row edge within one class.
TEST(RowCross, CombinationRule)
{
    struct Case {
        int k1, k2, taken;  // taken: 0 none, 1 the rung, 2 the row edge
    } cases[] = {
        {0, 0, 0}, {0, 2, 2}, {3, 0, 1}, {1, 1, 2}, {4, 4, 2}, {3, 1, 1}, {4, 2, 1},
        {1, 3, 2}, {2, 4, 2}, {3, 4, 2}, {4, 3, 2}, {1, 2, 2}, {2, 1, 2},
    };
    for (const auto& c : cases) {
        RowCrossing rung, edge;
        rung.kind = c.k1, rung.index = 11;
        edge.kind = c.k2, edge.index = 22;
        const RowCrossing& x = COMBINE_CROSSINGS(rung, edge);
        const int taken = x.kind == 0 ? 0 : x.index == 11 ? 1 : 2;
        EXPECT_EQ(taken, c.taken) << c.k1 << " " << c.k2;
    }
}

// The row edge from G = (45, 30) to (45, 90) crosses the row being built at
// (45, 50) and the hole: the new points' test reports the nearer crossing,
// the closing edge's test (the front edge crossing search) the other loop.
TEST(RowCross, NearestRegionAgainstHighestKind)
{
    const std::vector<Pt> row{{30, 50}, {55, 50}, {55, 30}, {45, 30}};
    struct Case {
        const char* what;
        std::vector<Pt> hole;
        int group;
        int nearKind, endKind;
    } cases[] = {
        {"hole beyond the row", {{40, 60}, {60, 60}, {60, 80}, {40, 80}}, -1, 1, 4},
        {"hole before the row", {{40, 35}, {60, 35}, {60, 45}, {40, 45}}, -1, 4, 4},
        {"loop standing alone", {{40, 60}, {60, 60}, {60, 80}, {40, 80}}, 0, 1, 1},
    };
    for (const auto& c : cases) {
        Lists l(c.group, c.hole, row);
        RowCrossing rung, edge;
        NEWPT_CROSS2(*l.f, 1, 0, 45, 90, rung, edge);
        EXPECT_EQ(edge.kind, c.nearKind) << c.what;
        EXPECT_EQ(rung.start, l.f->front.ids[2]) << c.what;
        EXPECT_EQ(edge.start, l.f->newf.ids[4]) << c.what;
        const RowCrossing end = ROW_END_CROSS(*l.f, 1, 0, 45, 90, 999);
        EXPECT_EQ(end.kind, c.endKind) << c.what;
        EXPECT_NEAR(end.u, 45.0f, 1e-3f) << c.what;
    }
}

// A segment that crosses one loop twice is refined to the crossed edge whose
// start lies nearer its own start; the crossing point follows.
TEST(RowCross, RefinementToTheNearerEdgeStart)
{
    // Hole corners (40, 40), (60, 40), (60, 60), (40, 60): the row edge from
    // (75, 50) to (20, 50) crosses the side starting at (60, 40) first, then
    // the side starting at (40, 60), whose start is farther.  (At a corner's
    // middle point the rung starts at front(s) = (0, 0) and crosses nothing.)
    const std::vector<Pt> hole{{40, 40}, {60, 40}, {60, 60}, {40, 60}};
    {
        Lists l(-1, hole, {{5, 60}, {75, 50}});
        RowCrossing rung, edge;
        NEWPT_CROSS2(*l.f, 1, 1, 20, 50, rung, edge);
        EXPECT_EQ(rung.kind, 0);
        ASSERT_EQ(edge.kind, 4);
        EXPECT_EQ(edge.loop, 2);
        EXPECT_EQ(edge.index, l.f->frontEnd[1] + 2);
        EXPECT_NEAR(edge.u, 60.0f, 1e-3f);
    }
    {
        // From the other side the later side's start is the nearer one.
        Lists l(-1, hole, {{5, 10}, {25, 55}});
        RowCrossing rung, edge;
        NEWPT_CROSS2(*l.f, 1, 0, 80, 55, rung, edge);
        EXPECT_EQ(rung.kind, 0);
        ASSERT_EQ(edge.kind, 4);
        EXPECT_EQ(edge.index, l.f->frontEnd[1] + 4);
        EXPECT_NEAR(edge.u, 40.0f, 1e-3f);
    }
}

// NEWPT_CROSS1 takes the row edge first and the rung only when the row edge
// crosses nothing.
TEST(RowCross, RowEdgeBeforeRung)
{
    const std::vector<Pt> hole{{40, 40}, {60, 40}, {60, 60}, {40, 60}};
    // Row edge (5, 10) - (50, 70) crosses the hole; the rung from (25, 0) too.
    Lists a(-1, hole, {{5, 10}});
    RowCrossing x = NEWPT_CROSS1(*a.f, 1, 0, 50, 70);
    EXPECT_EQ(x.kind, 4);
    EXPECT_EQ(x.start, a.f->newf.ids[1]);
    // Row edge (90, 40) - (50, 70) passes beside the hole; the rung from
    // (25, 0) crosses the row's edge back to front(1) (before the hole).
    Lists b(-1, hole, {{90, 40}});
    x = NEWPT_CROSS1(*b.f, 1, 0, 50, 70);
    EXPECT_EQ(x.kind, 1);
    EXPECT_EQ(x.index, 1);
    EXPECT_EQ(x.start, b.f->front.ids[2]);
    // A rung that touches the front only at its start crosses nothing.
    Lists c(0, {}, {{5, 10}});
    EXPECT_EQ(NEWPT_CROSS1(*c.f, 1, 0, 25, 10).kind, 0);
}

}  // namespace

namespace {

using Pt = std::pair<float, float>;

// The hole's corners (40, 40), (60, 40), (60, 60), (40, 60) sit at front
// entries 18 to 21, so its edges are 18 bottom, 19 right, 20 top, 21 left.
const std::vector<Pt> kHole{{40, 40}, {60, 40}, {60, 60}, {40, 60}};

// FRONT_CROSS_BOTH walks the sets in order and tests each edge with the rung
// before the row edge, so the first crossing along the walk wins, whichever
// segment makes it and however near its start.
TEST(RowCross, BothReportsTheFirstCrossingOfTheWalk)
{
    struct Case {
        const char* what;
        int s, state, ncorner;
        std::vector<Pt> row;
        Pt x;
        int kind, index;
        bool byRung;
        float u;
    } cases[] = {
        // Rung (25, 0)-(50, 55) crosses the bottom, the row edge the left side.
        {"rung on an earlier edge", 1, 0, 4, {{5, 20}}, {50, 55}, 4, 18, true, 43.1818f},
        // Rung (0, 0)-(50, 55) crosses the left side, the row edge the bottom.
        {"row edge on an earlier edge", 1, 1, 0, {{50, 20}}, {50, 55}, 4, 18, false, 50.0f},
        {"both on one edge", 1, 1, 0, {{50, 20}}, {55, 45}, 4, 18, true, 48.8889f},
        // The row edge crosses the row before the rung's crossing with the hole.
        {"lower set first", 1, 1, 0, {{70, 60}, {70, 30}, {90, 50}}, {50, 55}, 1, 1, false, 70.0f},
        {"nothing at the loop's end", 16, 0, 4, {{5, 20}}, {50, 55}, 0, 0, false, 0.0f},
    };
    for (const auto& c : cases) {
        Lists l(-1, kHole, c.row);
        l.f->ncorner = c.ncorner;
        const CrossLists lists = rowCrossLists(*l.f, c.s, c.state, c.x.first, c.x.second);
        const RowCrossing x = FRONT_CROSS_BOTH(lists);
        EXPECT_EQ(x.kind, c.kind) << c.what;
        EXPECT_EQ(x.index, c.index) << c.what;
        if (c.kind == 0) continue;
        EXPECT_EQ(x.loop, c.kind == 4 ? 2 : 1) << c.what;
        EXPECT_NEAR(x.u, c.u, 1e-3f) << c.what;
        const int start = c.byRung ? l.f->front.ids[c.state == 0 ? c.s + 1 : c.s]
                                   : l.f->newf.ids[l.f->newfcnt];
        EXPECT_EQ(x.start, start) << c.what;
    }
}

// FRONT_CROSS_IN searches one set, and for sets 3 and 4 one loop, which must
// pass the group test.  The row edge (10, 55)-(110, 55) crosses the hole's
// right side (60, 55) and left side, a second hole's right side (80, 55) and
// the front loop's side at (100, 55) (entry 7).
TEST(RowCross, InSearchesOneSetAndLoop)
{
    const std::vector<Pt> hole2{{70, 40}, {80, 40}, {80, 60}, {70, 60}};  // entries 23 to 26
    struct Case {
        const char* what;
        int tag, tag2;  // group tags of the current loop and of the second hole
        int kind, loop;
        int found, index;
        float u;
    } cases[] = {
        {"the current loop alone", -1, 1, 2, 0, 2, 7, 100.0f},
        {"the first hole alone", -1, 1, 4, 2, 4, 19, 60.0f},
        {"the second hole alone", -1, 1, 4, 3, 4, 24, 80.0f},
        {"a leader against a loop of another group", -1, 5, 4, 3, 0, 0, 0.0f},
        {"the current loop is no later loop", -1, 1, 4, 1, 0, 0, 0.0f},
        {"a loop standing alone", 0, 1, 4, 2, 0, 0, 0.0f},
        {"a member against a member of its group", 3, 3, 4, 3, 4, 24, 80.0f},
        {"a member against the leader's loop", 3, 3, 4, 2, 0, 0, 0.0f},
        {"another negative tag against any later loop", -2, 5, 4, 3, 4, 24, 80.0f},
        {"no row edges to cross", -1, 1, 1, 0, 0, 0, 0.0f},
        {"no completed new loops", 3, 3, 3, 1, 0, 0, 0.0f},
    };
    for (const auto& c : cases) {
        Lists l(c.tag, kHole, {{10, 55}});
        l.loop(hole2, c.tag2);
        const CrossLists lists = rowCrossLists(*l.f, 1, 0, 110, 55);
        const RowCrossing x = FRONT_CROSS_IN(lists, 2, c.kind, c.loop);
        EXPECT_EQ(x.kind, c.found) << c.what;
        EXPECT_EQ(x.index, c.index) << c.what;
        if (c.found == 0) continue;
        EXPECT_NEAR(x.u, c.u, 1e-3f) << c.what;
        EXPECT_NEAR(x.v, 55.0f, 1e-3f) << c.what;
        EXPECT_EQ(x.start, l.f->newf.ids[1]) << c.what;
    }
}

// Set 3: the completed new loops of the group being built (led by new
// loop 1), each searched alone from its first entry.
TEST(RowCross, InSearchesOneCompletedNewLoop)
{
    // New loops 1 (entries 1 to 4), 2 (6 to 9) and 3 (11 to 14, edge 12 its
    // right side at u = 80); the row edge (10, 50)-(90, 50) crosses 1 and 3.
    const std::vector<std::vector<Pt>> loops{{{40, 40}, {60, 40}, {60, 60}, {40, 60}},
                                             {{40, 70}, {60, 70}, {60, 80}, {40, 80}},
                                             {{70, 40}, {80, 40}, {80, 60}, {70, 60}}};
    struct Case {
        const char* what;
        int tag, tag3;  // group tags of the current front loop and of new loop 3
        int loop;
        int found, index;
        float u;
    } cases[] = {
        {"the leader", 2, 7, 1, 3, 2, 60.0f},
        {"a member crossed nowhere", 2, 1, 2, 0, 0, 0.0f},
        {"a loop of another group", 2, 7, 3, 0, 0, 0.0f},
        {"a member of the group", 2, 1, 3, 3, 12, 80.0f},
        {"beyond the completed loops", 2, 1, 4, 0, 0, 0.0f},
        {"the front loop leads its group", -1, 1, 1, 0, 0, 0.0f},
    };
    for (const auto& c : cases) {
        Lists l(c.tag, {}, {});
        auto& f = *l.f;
        for (int k = 0; k < 3; ++k) {
            const int first = f.newfcnt + 1;
            for (const auto& p : loops[k]) {
                ++f.newfcnt;
                f.newf.ids[f.newfcnt] = l.nextId++;
                f.newf.u[f.newfcnt] = p.first, f.newf.v[f.newfcnt] = p.second;
            }
            f.newf.copy(first, ++f.newfcnt);
            f.newfEnd[++f.nnewf] = f.newfcnt;
            f.nfgroup[f.nnewf] = k == 0 ? 0 : k == 1 ? 1 : c.tag3;
        }
        f.gleader = 1;
        ++f.newfcnt;
        f.newf.ids[f.newfcnt] = l.nextId++;
        f.newf.u[f.newfcnt] = 10, f.newf.v[f.newfcnt] = 50;
        const CrossLists lists = rowCrossLists(f, 1, 0, 90, 50);
        const RowCrossing x = FRONT_CROSS_IN(lists, 2, 3, c.loop);
        EXPECT_EQ(x.kind, c.found) << c.what;
        EXPECT_EQ(x.index, c.index) << c.what;
        if (c.found == 0) continue;
        EXPECT_EQ(x.loop, c.loop) << c.what;
        EXPECT_NEAR(x.u, c.u, 1e-3f) << c.what;
    }
}

// NEWPT_CROSS3 tests the row edge first.  When it crosses, the rung is
// tested against the row edge's loop alone (its loop output left 0), and
// only a rung that crosses nothing there lets the row edge's crossing be
// refined.  The row edge (52, 30)-(66, 65) crosses the hole's bottom (at
// u = 56), then its right side (at v = 50), whose start (60, 40) lies nearer.
TEST(RowCross, RowEdgeLedTests)
{
    // A second hole across the rung from (75, 0) only.
    const std::vector<Pt> hole2{{65, 20}, {80, 20}, {80, 30}, {65, 30}};
    struct Case {
        const char* what;
        int s;
        bool hole2;
        int rungKind, rungIndex, edgeIndex;
        float rungU, edgeU;
        int rungKind2, rungLoop2, edgeIndex2;  // NEWPT_CROSS2 on the same lists
    } cases[] = {
        {"rung crossing nothing", 4, false, 0, 0, 19, 0.0f, 60.0f, 0, 0, 19},
        // The rung from (0, 50) crosses the hole's top at u = 44, then its left side.
        {"rung crossing the row edge's loop", 15, false, 4, 20, 18, 44.0f, 56.0f, 4, 2, 18},
        {"rung crossing another loop only", 4, true, 0, 0, 19, 0.0f, 60.0f, 4, 3, 18},
    };
    for (const auto& c : cases) {
        Lists l(-1, kHole, {{52, 30}});
        if (c.hole2) l.loop(hole2, 1);
        RowCrossing rung, edge;
        NEWPT_CROSS3(*l.f, c.s, 1, 66, 65, rung, edge);
        EXPECT_EQ(rung.kind, c.rungKind) << c.what;
        EXPECT_EQ(rung.index, c.rungIndex) << c.what;
        EXPECT_EQ(rung.loop, 0) << c.what;
        if (c.rungKind != 0) {
            EXPECT_NEAR(rung.u, c.rungU, 1e-3f) << c.what;
        }
        EXPECT_EQ(edge.kind, 4) << c.what;
        EXPECT_EQ(edge.loop, 2) << c.what;
        EXPECT_EQ(edge.index, c.edgeIndex) << c.what;
        EXPECT_NEAR(edge.u, c.edgeU, 1e-3f) << c.what;

        RowCrossing rung2, edge2;
        NEWPT_CROSS2(*l.f, c.s, 1, 66, 65, rung2, edge2);
        EXPECT_EQ(rung2.kind, c.rungKind2) << c.what;
        EXPECT_EQ(rung2.loop, c.rungLoop2) << c.what;
        EXPECT_EQ(edge2.index, c.edgeIndex2) << c.what;
    }
    // Without a row edge crossing the rung is tested and refined as in
    // NEWPT_CROSS2 (here it crosses the row's edge back to the front).
    Lists l(-1, kHole, {{90, 40}});
    RowCrossing rung, edge, rung2, edge2;
    NEWPT_CROSS3(*l.f, 1, 0, 50, 70, rung, edge);
    NEWPT_CROSS2(*l.f, 1, 0, 50, 70, rung2, edge2);
    EXPECT_EQ(edge.kind, 0);
    EXPECT_EQ(rung.kind, 1);
    EXPECT_EQ(rung.index, rung2.index);
    EXPECT_EQ(rung.loop, rung2.loop);
    EXPECT_EQ(rung.u, rung2.u);
}

}  // namespace
