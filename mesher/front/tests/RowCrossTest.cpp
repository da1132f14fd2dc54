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
