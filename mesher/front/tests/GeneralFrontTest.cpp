// The rows of the general route on the test stand-in: a cylinder panel with
// a hole, whose (u, v) are far from lengths, meshed through MESH_SURF.
#include "FrontRows.h"
#include "LoopBuilder.h"
#include "MeshSurf.h"
#include "PatchMesh.h"
#include "meshcheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

using namespace pellum;
using namespace pellum::testing;

namespace {

// MESH_SURF over the loops with the rows of the general route at one size; its status.
int meshByRows(TestHost& h, LoopArrays& a, int* loopEnd, int loops, float size, front::GeneralFront& rows)
{
    const float sizes[4] = {size, size, size, size};
    int word15 = 0, status = -1;
    patch::PatchRoute patches;
    surf::MESH_SURF(h, 1, a, loopEnd, loops, sizes, 1, 1, word15, 0, status, patches, &rows);
    return status;
}

TEST(GeneralFront, CylinderPanelWithHole)
{
    const float R = 50, L = 100, half = 0.25f * 3.14159265f;
    TestHost h(cylinder(R));
    auto a = std::make_unique<LoopArrays>();
    int loopEnd[3] = {};
    // The panel: a quarter turn by 100, 8 elements of about 10 along each side.
    loopEnd[1] = buildLoop(h, *a, 1, {{0, 0}, {2 * half, 0}, {2 * half, L}, {0, L}}, {8, 10, 8, 10});
    // A hole of radius 15 in the developed panel, running the other way.
    const int n = 12;
    int p = loopEnd[1];
    const int first = p + 1;
    for (int i = 0; i < n; ++i) {
        const float t = -2.0f * 3.14159265f * float(i) / float(n);
        const float u = half + 15.0f * std::cos(t) / R, v = 0.5f * L + 15.0f * std::sin(t);
        ++p;
        a->ids[p] = h.boundaryNode(u, v), a->u[p] = u, a->v[p] = v;
    }
    ++p;
    a->copy(first, p);
    loopEnd[2] = p;
    h.startSurface();
    front::GeneralFront rows(h);
    ASSERT_EQ(meshByRows(h, *a, loopEnd, 2, 10, rows), 0);
    const auto rep = checkMesh(meshOf(h), [R](const std::array<double, 3>& x) {
        return std::fabs(std::hypot(x[0], x[1]) - R);
    });
    EXPECT_TRUE(rep.conforming()) << rep.summary();
    EXPECT_EQ(rep.freeLoops.size(), 2u) << rep.summary();
    EXPECT_EQ(rep.invertedUV, 0) << rep.summary();
    EXPECT_LT(rep.maxSurfDist, 1e-3) << rep.summary();
    // Flat elements on the curved panel: the area lies a little below the
    // developed panel less the hole's polygon.
    const double hole = 0.5 * n * 15.0 * 15.0 * std::sin(2 * M_PI / n);
    const double developed = 2 * half * R * L - hole;
    EXPECT_LT(rep.area, developed) << rep.summary();
    EXPECT_GT(rep.area, 0.99 * developed) << rep.summary();
    // Rows were laid, nothing had to be filled, and quads make a good part
    // of the mesh.
    EXPECT_GT(rows.rows(), 0);
    EXPECT_EQ(rows.fills(), 0);
    EXPECT_GT(2 * rep.quads, rep.triangles) << rep.summary();
}

// A band whose loop is pinched: its two sides took the same nodes of a neighbour along
// a stretch (from x = 3 to 10 on y = 0; the second pass stands 0.02 off in (u, v), as
// where the sides' curves run apart), so that the loop runs there and back over them
// between the band beyond x = 10 and the tip before x = 3.  Meshed as the two regions
// the stretch joins (the rows laid elements of no area across it before); a tip that
// no neighbour borders is a flap lying over where the neighbours meet, and is left out.
TEST(GeneralFront, LoopPinchedAlongANeighboursNodesIsMeshedAsItsRegions)
{
    for (const bool bordered : {true, false}) {
        SCOPED_TRACE(bordered ? "tip bordered" : "tip a flap");
        TestHost h(planeXY());
        auto a = std::make_unique<LoopArrays>();
        int p = 0;
        auto put = [&](int id, float u, float v) { ++p, a->ids[p] = id, a->u[p] = u, a->v[p] = v; };
        auto node = [&](float u, float v) {
            const int id = h.boundaryNode(u, v);
            put(id, u, v);
            return id;
        };
        // Along y = 0 from the tip to x = 20: the tip's side, then the stretch.
        const int tip = node(0, 0);
        std::vector<int> tipSide{tip, node(1, 0), node(2, 0)}, stretch;
        for (int x = 3; x <= 10; ++x) stretch.push_back(node(float(x), 0));
        for (int x = 11; x <= 20; ++x) node(float(x), 0);
        node(20, 1), node(20, 2);
        for (int x = 19; x >= 12; --x) node(float(x), 2);
        node(11, 1);
        // Back over the stretch, then the tip's other side.
        for (auto it = stretch.rbegin(); it != stretch.rend(); ++it) put(*it, h.xyz(*it)[0], 0.02f);
        node(2, 0.5f), node(1, 0.5f);
        put(tip, 0, 0);
        int loopEnd[2] = {0, p};
        for (int id : stretch) h.sharedNodes.insert(id);
        h.sharedNodes.insert(tip);
        if (bordered)
            for (int id : tipSide) h.sharedNodes.insert(id);
        h.startSurface();
        front::GeneralFront rows(h);
        ASSERT_EQ(meshByRows(h, *a, loopEnd, 1, 1, rows), 0) << (h.messages.empty() ? "" : h.messages.back());
        const auto rep = checkMesh(meshOf(h));
        EXPECT_TRUE(rep.sound()) << rep.summary();
        EXPECT_EQ(rep.invertedUV, 0) << rep.summary();
        // The band beyond the stretch (18) and the tip (1).
        EXPECT_EQ(rep.freeLoops.size(), bordered ? 2u : 1u) << rep.summary();
        EXPECT_NEAR(rep.area, bordered ? 19.0 : 18.0, 1e-3) << rep.summary();
    }
}

TEST(GeneralFront, OpenLoopsAreFilled)
{
    // A square with a square hole, both ways round: the largest loop is the
    // outer one, the others holes inside it.
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        TestHost h(planeXY());
        auto loop = [&](std::vector<std::pair<float, float>> pts) {
            if (reversed) std::reverse(pts.begin(), pts.end());
            surf::OpenLoop l;
            for (const auto& [u, v] : pts) l.ids.push_back(h.boundaryNode(u, v)), l.u.push_back(u), l.v.push_back(v);
            return l;
        };
        std::vector<std::pair<float, float>> outer, hole;
        for (int i = 0; i < 8; ++i) outer.push_back({5.0f * i, 0});
        for (int i = 0; i < 8; ++i) outer.push_back({40, 5.0f * i});
        for (int i = 0; i < 8; ++i) outer.push_back({40 - 5.0f * i, 40});
        for (int i = 0; i < 8; ++i) outer.push_back({0, 40 - 5.0f * i});
        hole = {{15, 15}, {15, 25}, {25, 25}, {25, 15}};
        h.startSurface();
        auto f = std::make_unique<surf::FrontLists>();
        f->ns = 1, f->part = 1, f->hsurf = 5;
        front::GeneralFront g(h);
        ASSERT_EQ(g.fillOpen(*f, {loop(outer), loop(hole)}), 0);
        EXPECT_EQ(g.fills(), 1);
        const auto rep = checkMesh(meshOf(h));
        EXPECT_TRUE(rep.conforming()) << rep.summary();
        EXPECT_EQ(rep.freeLoops.size(), 2u) << rep.summary();
        EXPECT_EQ(rep.invertedUV, 0) << rep.summary();
        EXPECT_NEAR(rep.area, 1500.0, 1e-2) << rep.summary();
    }
}

TEST(GeneralFront, FillInTheSizeRangeFollowsTheLoopsSides)
{
    // In the size range the surface's one size is half the largest; a fill
    // at it would put four nodes where the loops ask for one.  A square
    // 60 by 60 divided at the largest size 1 fits a node table of 10000 when
    // filled at its sides' size (about 3600 nodes), not at 0.5 (about 14400).
    // A trapezoid divided at 0.25 along its foot and at 2 along its top keeps
    // the small elements at the foot and the large ones at the top.
    struct Case {
        const char* name;
        float largest;
        std::vector<std::pair<float, float>> corners;
        std::vector<float> sides;  // the division of each side; 0: graded between its neighbours'
    };
    for (const Case& c : {Case{"square at the largest size", 1, {{0, 0}, {60, 0}, {60, 60}, {0, 60}}, {1, 1, 1, 1}},
                          Case{"graded trapezoid", 2, {{0, 0}, {40, 0}, {30, 20}, {10, 20}}, {0.25f, 0, 2, 0}}}) {
        SCOPED_TRACE(c.name);
        TestHost h(planeXY());
        h.mode = 1, h.sizemin = 0.1f, h.sizemax = c.largest;
        surf::OpenLoop l;
        auto put = [&](float u, float v) { l.ids.push_back(h.boundaryNode(u, v)), l.u.push_back(u), l.v.push_back(v); };
        const std::size_t n = c.corners.size();
        for (std::size_t k = 0; k < n; ++k) {
            const auto [u0, v0] = c.corners[k];
            const auto [u1, v1] = c.corners[(k + 1) % n];
            const float len = std::hypot(u1 - u0, v1 - v0);
            // A slanted side of the trapezoid grows from its start's size to its end's.
            const float s0 = c.sides[k] > 0 ? c.sides[k] : c.sides[(k + n - 1) % n];
            const float s1 = c.sides[k] > 0 ? c.sides[k] : c.sides[(k + 1) % n];
            for (float t = 0; t < len - 0.5f * s1;) {
                put(u0 + (u1 - u0) * t / len, v0 + (v1 - v0) * t / len);
                t += s0 + (s1 - s0) * t / len;
            }
        }
        h.startSurface();
        auto f = std::make_unique<surf::FrontLists>();
        f->ns = 1, f->part = 1, f->hsurf = 0.5f * h.sizemax;
        front::GeneralFront g(h);
        ASSERT_EQ(g.fillOpen(*f, {l}), 0);
        const MeshData m = meshOf(h);
        const auto rep = checkMesh(m);
        EXPECT_TRUE(rep.conforming()) << rep.summary();
        EXPECT_EQ(rep.invertedUV, 0) << rep.summary();
        // The largest element beside the foot (v = 0) and beside the top.
        double foot = 0, top = 0;
        for (const auto& e : m.elems) {
            double a = 0, vmin = 1e9, vmax = -1e9;
            for (std::size_t k = 0; k < e.size(); ++k) {
                const auto& p = m.xyz[e[k]];
                const auto& q = m.xyz[e[(k + 1) % e.size()]];
                a += 0.5 * (p[0] * q[1] - q[0] * p[1]);
                vmin = std::min(vmin, p[1]), vmax = std::max(vmax, p[1]);
            }
            if (vmin < 1e-6) foot = std::max(foot, a);
            if (vmax > c.corners[2].second - 1e-6) top = std::max(top, a);
        }
        if (c.sides[1] > 0) {
            EXPECT_LT(h.nodeCount() - h.nodeOffset(), 5000);
        } else {
            // At half the largest size both ends had elements of about 1.4.
            EXPECT_LT(foot, 4 * 0.25 * 0.25);
            EXPECT_GT(top, 2.0);
        }
    }
}

TEST(GeneralFront, RandomPolygonWithHoleNeedsNoFill)
{
    // A polygon with reflex corners and a hole, its sides divided at about
    // the element size: the rows cover it without any fill.
    const std::vector<Corner2> outer{{89.1f, 74.8f}, {23.2f, 56.1f}, {15.2f, 44.5f}, {28.0f, 40.4f},
                                     {27.1f, 20.2f}, {29.6f, 15.4f}, {39.4f, 17.4f}, {32.7f, 11.3f},
                                     {121.4f, 18.0f}, {117.3f, 25.5f}, {126.0f, 31.8f}, {113.3f, 39.2f}};
    std::vector<Corner2> hole;
    for (int i = 0; i < 10; ++i) {
        const float t = -2.0f * 3.14159265f * float(i) / 10.0f;
        hole.push_back({88.0f + 4.5f * std::cos(t), 60.2f + 4.5f * std::sin(t)});
    }
    const float size = 5;
    auto counts = [size](const std::vector<Corner2>& c) {
        std::vector<int> n;
        for (std::size_t i = 0; i < c.size(); ++i) {
            const Corner2& a = c[i];
            const Corner2& b = c[(i + 1) % c.size()];
            n.push_back(std::max(1, int(std::lround(std::hypot(b.u - a.u, b.v - a.v) / size))));
        }
        return n;
    };
    TestHost h(planeXY());
    auto a = std::make_unique<LoopArrays>();
    int loopEnd[3] = {};
    loopEnd[1] = buildLoop(h, *a, 1, outer, counts(outer));
    loopEnd[2] = buildLoop(h, *a, loopEnd[1] + 1, hole, counts(hole));
    h.startSurface();
    front::GeneralFront rows(h);
    ASSERT_EQ(meshByRows(h, *a, loopEnd, 2, size, rows), 0);
    const auto rep = checkMesh(meshOf(h));
    EXPECT_TRUE(rep.conforming()) << rep.summary();
    EXPECT_EQ(rep.freeLoops.size(), 2u) << rep.summary();
    EXPECT_EQ(rep.invertedUV, 0) << rep.summary();
    EXPECT_EQ(rows.fills(), 0);
}

}  // namespace

namespace {

// A comb of teeth 1 wide, 2 apart, in a plate 60 by 30, its (u, v) the
// plate's box stretched to the unit square.  At size 5 the rows leave a loop
// whose corner the rebuild would cut by an edge that crosses the loop itself:
// the chord check splits that loop and the rebuild starts again from its first
// new loop.  The mesh stays sound and covers the comb.
TEST(GeneralFront, RebuildStartsAgainAfterACornerStepSplitsALoop)
{
    TestHost h([](float u, float v) { return std::array<float, 3>{-1 + 62 * u, -1 + 32 * v, 0}; });
    std::vector<std::array<float, 2>> xy{{0, 0}, {60, 0}, {60, 30}};
    const float w = 1, gap = 2, size = 5;
    for (float x = 60; x > 4; x -= 3 * w + gap)
        for (const auto& p : {std::array<float, 2>{x - w, 30}, {x - w, 5}, {x - 2 * w - gap, 5}, {x - 2 * w - gap, 30}})
            xy.push_back(p);
    xy.push_back({0, 30});
    std::vector<Corner2> corners;
    std::vector<int> counts;
    double area = 0;
    for (std::size_t k = 0; k < xy.size(); ++k) {
        const auto& p = xy[k];
        const auto& q = xy[(k + 1) % xy.size()];
        corners.push_back({(p[0] + 1) / 62, (p[1] + 1) / 32});
        counts.push_back(std::max(1, int(std::lround(std::hypot(q[0] - p[0], q[1] - p[1]) / size))));
        area += 0.5 * (double(p[0]) * q[1] - double(q[0]) * p[1]);
    }
    auto a = std::make_unique<LoopArrays>();
    int loopEnd[2] = {0, buildLoop(h, *a, 1, corners, counts)};
    h.startSurface();
    front::GeneralFront rows(h);
    ASSERT_EQ(meshByRows(h, *a, loopEnd, 1, size, rows), 0);
    EXPECT_GT(rows.repairs(), 0);
    const auto rep = checkMesh(meshOf(h));
    EXPECT_TRUE(rep.sound()) << rep.summary();
    EXPECT_EQ(rep.freeLoops.size(), 1u) << rep.summary();
    EXPECT_EQ(rep.invertedUV, 0) << rep.summary();
    EXPECT_NEAR(rep.area, area, 1e-3 * area) << rep.summary();
}

}  // namespace

namespace {

// A plate 60 by 40 with four small pentagonal and hexagonal holes close to
// each other and to its left side, its (u, v) the plate's box stretched to
// the unit square, its outline divided into 15 by 10.  At size 4.5 the rows
// leave a loop between two holes and the side whose corner pair the rebuild
// would close by an edge that crosses the loop: the chord check splits the
// loop and the rebuild starts again (a corner pair that only reported the
// crossing left no split).  The mesh stays sound and covers the plate less
// the holes, by the rows alone.
TEST(GeneralFront, RebuildStartsAgainAfterACornerPairSplitsALoop)
{
    TestHost h([](float u, float v) { return std::array<float, 3>{60 * u, 40 * v, 0}; });
    h.surfaceFlag = 1;
    // The holes run against the outline.
    const std::vector<std::vector<Corner2>> holes{
        {{0.064913f, 0.494502f}, {0.097960f, 0.557016f}, {0.147809f, 0.529189f}, {0.145569f, 0.449477f},
         {0.094337f, 0.428040f}},
        {{0.275551f, 0.916998f}, {0.324168f, 0.861735f}, {0.316570f, 0.770948f}, {0.260355f, 0.735425f},
         {0.211738f, 0.790688f}, {0.219336f, 0.881475f}},
        {{0.307651f, 0.652692f}, {0.322970f, 0.575097f}, {0.285831f, 0.516399f}, {0.233371f, 0.535296f},
         {0.218052f, 0.612891f}, {0.255192f, 0.671589f}},
        {{0.082137f, 0.199733f}, {0.137987f, 0.207391f}, {0.170334f, 0.138668f}, {0.146830f, 0.062287f},
         {0.090979f, 0.054629f}, {0.058633f, 0.123352f}}};
    auto a = std::make_unique<LoopArrays>();
    int loopEnd[6] = {};
    loopEnd[1] = buildLoop(h, *a, 1, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {15, 10, 15, 10});
    double area = 60.0 * 40.0;
    for (std::size_t k = 0; k < holes.size(); ++k) {
        const auto& p = holes[k];
        for (std::size_t i = 0; i < p.size(); ++i) {
            const auto& q = p[(i + 1) % p.size()];
            area += 0.5 * 60 * 40 * (double(p[i].u) * q.v - double(q.u) * p[i].v);
        }
        loopEnd[k + 2] = buildLoop(h, *a, loopEnd[k + 1] + 1, p, std::vector<int>(p.size(), 1));
    }
    h.startSurface();
    front::GeneralFront rows(h);
    ASSERT_EQ(meshByRows(h, *a, loopEnd, 5, 4.5f, rows), 0);
    EXPECT_GT(rows.repairs(), 0);
    EXPECT_EQ(rows.fills(), 0);
    const auto rep = checkMesh(meshOf(h));
    EXPECT_TRUE(rep.sound()) << rep.summary();
    EXPECT_EQ(rep.freeLoops.size(), 5u) << rep.summary();
    EXPECT_EQ(rep.invertedUV, 0) << rep.summary();
    EXPECT_NEAR(rep.area, area, 1e-3 * area) << rep.summary();
}

}  // namespace

namespace {

// While the fronts are rebuilt the corner pair of a loop that leads a group
// only tests the new edge of its first pair against the loop and its holes,
// still new loops: a crossed hole is bridged in (a merge, result -1) and the
// pieces that take the loop's place hold the holes left, each led by the
// piece around it; with nothing crossed nothing is made.  The loop: a square
// of 40 with its top right corner cut off by one segment, the pair's new
// edge from (40, 27) to (27, 40) at size 10.
TEST(GeneralFront, RebuildCornerPairOfAGroupBridgesACrossedHoleIn)
{
    const std::vector<std::array<float, 2>> loop{{0, 0},   {10, 0},  {20, 0},  {30, 0},  {40, 0},  {40, 10},
                                                 {40, 20}, {40, 27}, {40, 34}, {34, 40}, {27, 40}, {20, 40},
                                                 {10, 40}, {0, 40},  {0, 30},  {0, 20},  {0, 10}};
    const std::vector<int> corners{0, 4, 8, 9, 13};
    // Holes (clockwise) across the new edge and away from it.
    const auto square = [](float cu, float cv) {
        return std::vector<std::array<float, 2>>{{cu - 1.5f, cv - 1.5f}, {cu - 1.5f, cv + 1.5f},
                                                 {cu + 1.5f, cv + 1.5f}, {cu + 1.5f, cv - 1.5f}};
    };
    const auto across = square(33.5f, 33.5f), away = square(12, 12);
    struct Case {
        const char* name;
        std::vector<std::vector<std::array<float, 2>>> holes;
        int result;
        std::vector<int> tags;  // of the pieces
    };
    const std::vector<Case> cases{{"across", {across}, -1, {0}},
                                  {"across and away", {across, away}, -1, {-1, 1}},
                                  {"away", {away}, 0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost h(planeXY());
        auto f = std::make_unique<surf::FrontLists>();
        f->ns = 1, f->part = 1, f->hsurf = 10;
        const int n = int(loop.size());
        for (int p = 1; p <= n + 1; ++p) {
            const auto& q = loop[std::size_t((p - 1) % n)];
            f->front.ids[p] = p <= n ? h.boundaryNode(q[0], q[1]) : f->front.ids[1];
            f->front.u[p] = q[0], f->front.v[p] = q[1];
            f->front.cls[p] = std::count(corners.begin(), corners.end(), (p - 1) % n) ? 3 : 5;
        }
        std::vector<int> holeNodes;
        for (const auto& hole : c.holes) {
            surf::OpenLoop l;
            for (const auto& q : hole) {
                l.ids.push_back(h.boundaryNode(q[0], q[1])), l.u.push_back(q[0]), l.v.push_back(q[1]);
                holeNodes.push_back(l.ids.back());
            }
            f->groupHoles.push_back(l);
        }
        h.startSurface();
        front::GeneralFront rows(h);
        int last = n, result = 0;
        ASSERT_EQ(rows.closeCornerPair(*f, f->front, 1, last, 2, result), 0);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(rows.merges(), c.result == -1 ? 1 : 0);
        EXPECT_EQ(f->pieceTags, c.tags);
        ASSERT_EQ(f->pieces.size(), c.tags.size());
        if (c.result == 0) {
            // Only tested: no element, the loop as it was.
            EXPECT_EQ(h.elemCount(), 0);
            EXPECT_EQ(last, n);
            continue;
        }
        // Every node of the loop and of the holes is in one piece.
        std::vector<int> inPieces;
        for (const auto& l : f->pieces) inPieces.insert(inPieces.end(), l.ids.begin(), l.ids.end());
        for (int p = 1; p <= n; ++p) EXPECT_TRUE(std::count(inPieces.begin(), inPieces.end(), f->front.ids[p]));
        for (int id : holeNodes) EXPECT_TRUE(std::count(inPieces.begin(), inPieces.end(), id));
        // The hole across the edge is part of the first piece now.
        const auto& merged = f->pieces[0].ids;
        EXPECT_EQ(std::count(merged.begin(), merged.end(), holeNodes[0]), 1);
    }
}

}  // namespace

namespace {

// A plate 60 by 40 with four pentagonal to hexagonal holes, two of them
// close to its right side, its (u, v) the plate's box stretched to the unit
// square.  At size 5 the rebuild splits a loop by a corner pair's new edge
// and bridges a hole into the loop that leads the holes (a merge), starting
// again after each; the mesh stays sound and covers the plate less the holes,
// by the rows alone.
TEST(GeneralFront, RebuildStartsAgainAfterASplitAndAMerge)
{
    TestHost h([](float u, float v) { return std::array<float, 3>{60 * u, 40 * v, 0}; });
    h.surfaceFlag = 1;
    // The holes in millimetres, running against the outline.
    const std::vector<std::vector<std::array<float, 2>>> holes{
        {{49.603058f, 31.007174f}, {52.327549f, 33.109966f}, {55.510868f, 31.801888f}, {55.969696f, 28.391014f},
         {53.245205f, 26.288219f}, {50.061886f, 27.596300f}},
        {{54.755314f, 17.854467f}, {56.125553f, 12.592616f}, {50.863705f, 11.222377f}, {49.493465f, 16.484226f}},
        {{24.480913f, 35.579613f}, {24.451021f, 32.460850f}, {21.735146f, 30.927357f}, {19.049166f, 32.512627f},
         {19.079058f, 35.631390f}, {21.794933f, 37.164883f}},
        {{20.925228f, 10.635190f}, {24.092041f, 9.994831f}, {25.120880f, 6.932112f}, {22.982906f, 4.509751f},
         {19.816093f, 5.150110f}, {18.787254f, 8.212831f}}};
    auto a = std::make_unique<LoopArrays>();
    int loopEnd[6] = {};
    loopEnd[1] = buildLoop(h, *a, 1, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {12, 8, 12, 8});
    double area = 60.0 * 40.0;
    for (std::size_t k = 0; k < holes.size(); ++k) {
        const auto& p = holes[k];
        std::vector<Corner2> corners;
        for (std::size_t i = 0; i < p.size(); ++i) {
            const auto& q = p[(i + 1) % p.size()];
            area += 0.5 * (double(p[i][0]) * q[1] - double(q[0]) * p[i][1]);
            corners.push_back({p[i][0] / 60, p[i][1] / 40});
        }
        loopEnd[k + 2] = buildLoop(h, *a, loopEnd[k + 1] + 1, corners, std::vector<int>(p.size(), 1));
    }
    h.startSurface();
    front::GeneralFront rows(h);
    ASSERT_EQ(meshByRows(h, *a, loopEnd, 5, 5, rows), 0);
    EXPECT_GE(rows.merges(), 1);
    EXPECT_GT(rows.repairs(), rows.merges());  // a split as well
    EXPECT_EQ(rows.fills(), 0);
    const auto rep = checkMesh(meshOf(h));
    EXPECT_TRUE(rep.sound()) << rep.summary();
    EXPECT_EQ(rep.freeLoops.size(), 5u) << rep.summary();
    EXPECT_EQ(rep.invertedUV, 0) << rep.summary();
    EXPECT_NEAR(rep.area, area, 1e-3 * area) << rep.summary();
}

}  // namespace
