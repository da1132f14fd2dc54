// The crossing search of a new row edge: which crossing wins.
#include "FrontCross.h"

#include <gtest/gtest.h>

#include <vector>

// This file's helpers and tests keep to their own namespace: the tests of
// this folder are compiled together.
namespace front_cross_test {

using namespace pellum::front;

namespace {

// A front of loops (each given by its points, closed here) and a row being built.
struct Lists {
    std::vector<int> fid{0}, E{0}, link{0}, qid{0}, R{0}, rowLink{0};
    std::vector<float> fu{0}, fv{0}, qu{0}, qv{0};
    int nextId = 1;

    void loop(const std::vector<std::pair<float, float>>& pts, int lk)
    {
        const std::size_t first = fid.size();
        for (const auto& p : pts) fid.push_back(nextId++), fu.push_back(p.first), fv.push_back(p.second);
        fid.push_back(fid[first]), fu.push_back(fu[first]), fv.push_back(fv[first]);
        E.push_back(int(fid.size()) - 1);
        link.push_back(lk);
    }
    void row(const std::vector<std::pair<float, float>>& pts)
    {
        for (const auto& p : pts) qid.push_back(nextId++), qu.push_back(p.first), qv.push_back(p.second);
    }
    CrossLists lists(float nu, float nv, int r)
    {
        rowLink.resize(8, 0);
        R.resize(8, 0);
        CrossLists c;
        c.fid = fid.data(), c.fu = fu.data(), c.fv = fv.data(), c.E = E.data();
        c.nl = int(E.size()) - 1, c.lp = 1, c.r = r;
        c.qid = qid.data(), c.qu = qu.data(), c.qv = qv.data(), c.R = R.data();
        c.nq = int(qid.size()) - 1, c.nr = 0;
        c.nu = nu, c.nv = nv, c.nid = 9999, c.H = 0, c.t = 0;
        c.loopLink = link.data(), c.rowLink = rowLink.data(), c.w = 0;
        return c;
    }
};

// The outer loop: a 100 x 100 square of 4 points per side, the row being
// laid one inward along its bottom side.
Lists square(int link)
{
    Lists l;
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i < 4; ++i) pts.push_back({25.0f * i, 0});
    for (int i = 0; i < 4; ++i) pts.push_back({100, 25.0f * i});
    for (int i = 0; i < 4; ++i) pts.push_back({100 - 25.0f * i, 100});
    for (int i = 0; i < 4; ++i) pts.push_back({0, 100 - 25.0f * i});
    l.loop(pts, link);
    return l;
}

TEST(FrontCross, PriorityAndTable)
{
    struct Case {
        const char* what;
        int link;
        bool hole;
        std::vector<std::pair<float, float>> row;
        float nu, nv;
        int r;
        int kind;
    } cases[] = {
        {"no crossing", 0, false, {{5, 10}, {25, 10}}, 45, 10, 1, 0},
        {"touches only at G", 0, false, {{5, 10}, {25, 10}}, 25, 30, 1, 0},
        {"the row being built", 0, false, {{5, 10}, {25, 10}, {45, 10}, {45, 30}}, 20, 0.5f, 1, 1},
        // Crosses both the row being built and a hole of the group: the hole wins.
        {"row and hole", -1, true, {{30, 50}, {55, 50}, {55, 30}, {45, 30}}, 45, 70, 1, 4},
        {"hole not linked", 0, true, {{30, 50}, {55, 50}, {55, 30}, {45, 30}}, 45, 70, 1, 1},
        {"r at the loop's end", -1, true, {{5, 10}, {25, 10}}, 30, 80, 16, 0},
    };
    for (const auto& c : cases) {
        Lists l = square(c.link);
        if (c.hole) l.loop({{40, 40}, {40, 60}, {60, 60}, {60, 40}}, 1);
        l.row(c.row);
        EdgeCrossing x;
        FIND_EDGE_CROSSING(l.lists(c.nu, c.nv, c.r), x);
        EXPECT_EQ(x.kind, c.kind) << c.what;
    }
}

TEST(FrontCross, TwoCrossingsOfOneLoopTakeTheNearerStart)
{
    // The new edge runs from G through the hole: it crosses its sides at
    // u = 40 (start node (40, 40)) and u = 60 (start (60, 60)).
    Lists l = square(-1);
    l.loop({{40, 40}, {40, 60}, {60, 60}, {60, 40}}, 1);
    l.row({{5, 10}, {25, 50}});
    EdgeCrossing x;
    FIND_EDGE_CROSSING(l.lists(80, 50, 1), x);
    EXPECT_EQ(x.kind, 4);
    EXPECT_EQ(x.loop, 2);
    // Starts of the crossed sides: (40, 40) first, (60, 60) next; the first is nearer G.
    EXPECT_EQ(x.pos, l.E[1] + 1);
    EXPECT_FALSE(x.pointSet);

    // From the other side the second crossing's start is the nearer one.
    Lists m = square(-1);
    m.loop({{40, 40}, {40, 60}, {60, 60}, {60, 40}}, 1);
    m.row({{5, 10}, {75, 55}});
    FIND_EDGE_CROSSING(m.lists(20, 55, 1), x);
    EXPECT_EQ(x.kind, 4);
    EXPECT_EQ(x.pos, m.E[1] + 3);  // the side (60, 60) - (60, 40)
    EXPECT_TRUE(x.pointSet);
    EXPECT_NEAR(x.u, 60.0f, 1e-3f);
    EXPECT_NEAR(x.v, 55.0f, 1e-3f);
}

}  // namespace

namespace {

// The rung from the side's front node P = front(r + 1) (front(r) at a
// corner's middle point) tests the row's last edge back to front(r) and
// leaves the row edge's skips out.
TEST(FrontCross, RungOfModeOne)
{
    struct Case {
        const char* what;
        std::vector<std::pair<float, float>> row;
        float nu, nv;
        int t;
        int kind, pos;
    } cases[] = {
        {"touches the front only at P", {{5, 10}}, 25, 10, 0, 0, 0},
        {"crosses the row's edge back to front(r)", {{5, 10}}, 2, 8, 0, 1, 1},
        {"that edge is no rung edge at a corner", {{5, 10}}, 2, 8, 1, 0, 0},
        {"crosses the row being built", {{5, 10}, {30, 10}, {55, 10}}, 40, 20, 0, 1, 2},
        {"crosses the hole of the group", {{5, 10}}, 50, 60, 0, 4, 0},
    };
    for (const auto& c : cases) {
        Lists l = square(-1);
        l.loop({{40, 40}, {40, 60}, {60, 60}, {60, 40}}, 1);
        l.row(c.row);
        CrossLists cl = l.lists(c.nu, c.nv, 1);
        cl.nid = 0;
        cl.t = c.t;
        CrossHit best[5];
        ASSERT_TRUE(FIRST_CROSSING(cl, 1, best)) << c.what;
        int kind = 0, pos = 0;
        for (int k = 1; k <= 4 && kind == 0; ++k)
            if (best[k].kind != 0) kind = best[k].kind, pos = best[k].pos;
        EXPECT_EQ(kind, c.kind) << c.what;
        if (c.kind == 1) {
            EXPECT_EQ(pos, c.pos) << c.what;
        }
        EXPECT_EQ(CROSS_START(cl, 1), l.fid[c.t == 0 ? 2 : 1]) << c.what;
    }
}

// The next crossing of the same set, and the point of the first one.
TEST(FrontCross, NextCrossingAndFirstPoint)
{
    Lists l = square(-1);
    l.loop({{40, 40}, {40, 60}, {60, 60}, {60, 40}}, 1);
    l.row({{5, 10}, {25, 50}});
    const CrossLists cl = l.lists(80, 50, 1);
    CrossHit best[5];
    ASSERT_TRUE(FIRST_CROSSING(cl, 2, best));
    ASSERT_EQ(best[4].kind, 4);
    EXPECT_NEAR(best[4].u, 40.0f, 1e-3f);
    EXPECT_NEAR(best[4].dist, 225.0f, 1e-2f);
    CrossHit next;
    ASSERT_TRUE(NEXT_CROSSING(cl, 2, best[4], next));
    EXPECT_EQ(next.pos, l.E[1] + 3);
    EXPECT_NEAR(next.u, 60.0f, 1e-3f);
    EXPECT_FALSE(NEARER_HIT(cl, 2, best[4], next));
    EdgeCrossing x;
    FIND_EDGE_CROSSING(cl, x);
    EXPECT_NEAR(x.firstU, 40.0f, 1e-3f);
    EXPECT_NEAR(x.firstV, 50.0f, 1e-3f);
}

}  // namespace

}  // namespace front_cross_test
