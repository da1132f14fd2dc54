// The structured patch mesher and its finishing meshers on test surfaces,
// judged by the mesh checker; the grid mesher against gmsh's transfinite mesh.
#include "LoopBuilder.h"
#include "PatchMesh.h"
#include "PatchMeshers.h"
#include "Peers.h"
#include "RunProgram.h"
#include "meshcheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

using namespace pellum;
using namespace pellum::patch;
using namespace pellum::testing;

namespace {

// Meshes one loop with PATCH_MESH as the per-surface mesher hands it over.
struct PatchRunResult {
    int giveup = 0, err = 0;
    MeshReport report;
    bool boundaryKept = true;  // no boundary node moved
};

PatchRunResult runPatch(TestHost& h, const std::vector<Corner2>& corners,
                        const std::vector<int>& counts, float size)
{
    auto a = std::make_unique<LoopArrays>();
    const int end0 = buildLoop(h, *a, 1, corners, counts);
    h.startSurface();
    std::vector<std::array<float, 3>> before;
    for (int n = 1; n <= h.nodeCount(); ++n) before.push_back({h.xyz(n)[0], h.xyz(n)[1], h.xyz(n)[2]});
    int end = prepareLoop(h, *a, 1, end0, size);
    float sizes[4] = {size, size, size, size};
    PatchRunResult r;
    PATCH_MESH(h, 1, 1, end, *a, sizes, 1, 1, 0, h.nodeOffset(), r.giveup, r.err);
    r.report = checkMesh(meshOf(h));
    for (std::size_t n = 1; n <= before.size(); ++n)
        for (int k = 0; k < 3; ++k) r.boundaryKept = r.boundaryKept && h.xyz(int(n))[k] == before[n - 1][k];
    return r;
}

TEST(PatchMesh, RectangleIsOneGrid)
{
    TestHost h(planeXY());
    const auto r = runPatch(h, {{0, 0}, {100, 0}, {100, 50}, {0, 50}}, {10, 5, 10, 5}, 10.0f);
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(r.giveup, 0);
    EXPECT_EQ(r.report.quads, 50) << r.report.summary();
    EXPECT_EQ(r.report.triangles, 0);
    EXPECT_EQ(r.report.nodesUsed, 66);
    EXPECT_TRUE(r.report.conforming()) << r.report.summary();
    ASSERT_EQ(r.report.freeLoops.size(), 1u);
    EXPECT_EQ(r.report.freeLoops[0], 30);
    EXPECT_EQ(r.report.invertedUV, 0);
    EXPECT_NEAR(r.report.area, 5000.0, 1e-3);
}

TEST(PatchMesh, TrapezoidWithTwoRowTransitions)
{
    TestHost h(planeXY());
    const auto r = runPatch(h, {{0, 0}, {100, 0}, {80, 50}, {20, 50}}, {10, 5, 6, 5}, 10.0f);
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(r.giveup, 0);
    EXPECT_EQ(r.report.triangles, 0) << r.report.summary();
    EXPECT_GT(r.report.quads, 0);
    EXPECT_TRUE(r.report.conforming()) << r.report.summary();
    EXPECT_EQ(r.report.invertedUV, 0) << r.report.summary();
    EXPECT_NEAR(r.report.area, 4000.0, 4.0) << r.report.summary();
}

TEST(PatchMesh, UnequalSidesOfManyKindsCoverTheirArea)
{
    // Side counts that take the plans' layer, corner, row-peel and strip
    // steps; every patch must be covered exactly and consistently.
    struct Case {
        std::vector<int> counts;
    };
    const Case cases[] = {{{8, 5, 4, 5}}, {{3, 3, 5, 3}}, {{6, 8, 8, 8}}, {{1, 4, 3, 2}},
                          {{2, 6, 5, 2}}, {{7, 3, 4, 3}}, {{5, 1, 3, 1}}, {{12, 9, 6, 7}},
                          {{4, 4, 6, 6}}, {{3, 3, 2, 2}}, {{9, 2, 5, 2}}, {{20, 3, 12, 3}},
                          {{15, 10, 4, 12}}, {{6, 6, 2, 3}}};
    for (const auto& c : cases) {
        TestHost h(planeXY());
        const auto r = runPatch(h, {{0, 0}, {60, 0}, {60, 40}, {0, 40}}, c.counts, 8.0f);
        const std::string tag = "sides " + std::to_string(c.counts[0]) + "," +
                                std::to_string(c.counts[1]) + "," + std::to_string(c.counts[2]) +
                                "," + std::to_string(c.counts[3]);
        EXPECT_EQ(r.err, 0) << tag;
        EXPECT_EQ(r.giveup, 0) << tag;
        EXPECT_TRUE(r.boundaryKept) << tag;
        EXPECT_TRUE(r.report.conforming()) << tag << ": " << r.report.summary();
        EXPECT_EQ(r.report.invertedUV, 0) << tag << ": " << r.report.summary();
        EXPECT_NEAR(r.report.area, 2400.0, 0.5) << tag << ": " << r.report.summary();
    }
}

TEST(PatchMesh, ConvexQuadsOfManySideCountsAreMeshedOrHandedBack)
{
    // Skewed quadrilaterals with side counts 1 to 14: every patch is either
    // handed back whole or covered exactly, conforming and without an
    // element turned over.
    unsigned seed = 12345u;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % unsigned(n));
    };
    int meshed = 0;
    for (int it = 0; it < 150; ++it) {
        const std::vector<int> counts = {1 + next(14), 1 + next(14), 1 + next(14), 1 + next(14)};
        const std::vector<Corner2> q = {{float(next(10)), 0},
                                        {float(95 + next(10)), float(next(6))},
                                        {float(90 + next(20)), float(55 + next(10))},
                                        {float(next(15) - 5), float(58 + next(5))}};
        TestHost h(planeXY());
        const auto r = runPatch(h, q, counts, 8.0f);
        ASSERT_EQ(r.err, 0);
        if (r.giveup) continue;
        ++meshed;
        double area = 0;
        for (int k = 0; k < 4; ++k) area += q[k].u * q[(k + 1) % 4].v - q[(k + 1) % 4].u * q[k].v;
        const std::string tag = "sides " + std::to_string(counts[0]) + "," + std::to_string(counts[1]) +
                                "," + std::to_string(counts[2]) + "," + std::to_string(counts[3]);
        EXPECT_TRUE(r.boundaryKept) << tag;
        EXPECT_TRUE(r.report.conforming()) << tag << ": " << r.report.summary();
        EXPECT_EQ(r.report.invertedUV, 0) << tag << ": " << r.report.summary();
        EXPECT_EQ(r.report.freeLoops.size(), 1u) << tag << ": " << r.report.summary();
        EXPECT_NEAR(r.report.area, 0.5 * area, 1e-3 * area) << tag << ": " << r.report.summary();
    }
    EXPECT_GT(meshed, 120);
}

// Quads of a mesh in the (x, y) plane whose opposite sides cross (bow ties).
int crossedQuads(const MeshData& m)
{
    const auto side = [](const std::array<double, 3>& a, const std::array<double, 3>& b,
                         const std::array<double, 3>& p) {
        return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
    };
    const auto cross = [&](const std::array<double, 3>& a, const std::array<double, 3>& b,
                           const std::array<double, 3>& c, const std::array<double, 3>& d) {
        return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
    };
    int n = 0;
    for (const auto& e : m.elems) {
        if (e.size() != 4) continue;
        const auto &p = m.xyz[e[0]], &q = m.xyz[e[1]], &r = m.xyz[e[2]], &s = m.xyz[e[3]];
        n += cross(p, q, r, s) || cross(q, r, s, p);
    }
    return n;
}

TEST(PatchMesh, WedgeIsMeshedUnturnedOrHandedBackUntouched)
{
    // Loops whose first two sides close in at a sharp corner, as rows leave
    // them inside a cone (8, 9, 8 and 3 segments of about one size): the
    // rows of the steps ran across the side opposite and left quads turned
    // over or crossed in (u, v).  A patch is either meshed without any, or
    // handed back as it came, with no element and no new node left.
    struct Case {
        std::vector<Corner2> corners;
        std::vector<int> counts;
    };
    const Case cases[] = {
        {{{10.31f, 2.86f}, {0, 0}, {8.09f, -2.24f}, {13.48f, 0}}, {7, 8, 3, 4}},
        {{{9.89f, 4.82f}, {0, 0}, {7.91f, -3.86f}, {14.19f, -0.1f}}, {7, 9, 3, 2}},
        {{{6.51f, 2.83f}, {0, 0}, {10.0f, -4.35f}, {11.66f, -0.3f}}, {10, 5, 1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("sides " + std::to_string(c.counts[0]) + "," + std::to_string(c.counts[1]) + "," +
                     std::to_string(c.counts[2]) + "," + std::to_string(c.counts[3]));
        TestHost h(planeXY());
        auto a = std::make_unique<LoopArrays>();
        const int end0 = buildLoop(h, *a, 1, c.corners, c.counts);
        h.startSurface();
        int end = prepareLoop(h, *a, 1, end0, 1.2f);
        const std::vector<int> given(a->ids.begin() + 1, a->ids.begin() + end + 1);
        const int nodes = h.nodeCount();
        float sizes[4] = {1.2f, 1.2f, 1.2f, 1.2f};
        int giveup = 0, err = 0;
        PATCH_MESH(h, 1, 1, end, *a, sizes, 1, 1, 0, h.nodeOffset(), giveup, err);
        ASSERT_EQ(err, 0);
        const MeshReport r = checkMesh(meshOf(h));
        if (giveup == 0) {
            double area = 0;
            for (int k = 0; k < 4; ++k)
                area += c.corners[k].u * c.corners[(k + 1) % 4].v - c.corners[(k + 1) % 4].u * c.corners[k].v;
            EXPECT_EQ(r.invertedUV, 0) << r.summary();
            EXPECT_TRUE(r.conforming()) << r.summary();
            EXPECT_NEAR(r.area, 0.5 * area, 1e-3 * area) << r.summary();
            EXPECT_EQ(crossedQuads(meshOf(h)), 0);
            continue;
        }
        if (r.quads + r.triangles > 0) {
            // A remainder: what was meshed turns the loop's way.
            EXPECT_EQ(r.invertedUV, 0) << r.summary();
            continue;
        }
        EXPECT_EQ(std::vector<int>(a->ids.begin() + 1, a->ids.begin() + end + 1), given);
        int live = 0;
        for (int n = nodes + 1; n <= h.nodeCount(); ++n) live += h.nodeStatus(n) != 0;
        EXPECT_EQ(live, 0);
    }
}

TEST(PatchMesh, UnequalSidesOnACylinderKeepTheNodesOnIt)
{
    // (u, v) = (angle, height) on a cylinder of radius 50: every node, moved
    // by the peel steps and the smoothing, stays on the surface.
    TestHost h(cylinder(50.0f), 0.0f, 1.5708f, 0.0f, 100.0f);
    const auto r = runPatch(h, {{0, 0}, {1.5708f, 0}, {1.5708f, 100}, {0, 100}}, {8, 12, 5, 10}, 10.0f);
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(r.giveup, 0);
    EXPECT_TRUE(r.report.conforming()) << r.report.summary();
    MeshData m = meshOf(h);
    const auto rep = checkMesh(m, [](const std::array<double, 3>& p) {
        return std::fabs(std::hypot(p[0], p[1]) - 50.0);
    });
    EXPECT_LT(rep.maxSurfDist, 0.002) << rep.summary();
    EXPECT_EQ(rep.invertedUV, 0) << rep.summary();
}

TEST(PatchMesh, ElementTableFullEndsThePatchWithAFailure)
{
    TestHost h(planeXY());
    h.elemCap = 7;
    const auto r = runPatch(h, {{0, 0}, {100, 0}, {100, 50}, {0, 50}}, {10, 5, 10, 5}, 10.0f);
    EXPECT_GT(r.err, 0);
    ASSERT_FALSE(h.messages.empty());
    EXPECT_EQ(h.messages.back(), "No. of elems exceeds the limit");
    EXPECT_EQ(r.report.quads, 7);
}

TEST(MeshGrid, RowLongerThanItsListIsRefused)
{
    TestHost h(planeXY());
    PatchLoop l;
    l.n = 2002;
    PatchCtx c{h, 1, 1, 1.0f, 0};
    EXPECT_EQ(MESH_GRID(c, l, 1000, 1), kErrListFull);
    ASSERT_EQ(h.messages.size(), 1u);
    EXPECT_EQ(h.messages[0], "WORK LIST FULL IN MESH_GRID, SKIP SURFACE     1");
    EXPECT_EQ(h.elemCount(), 0);
}

TEST(PatchMesh, NewNodeTableFullEndsThePatchWithAFailure)
{
    TestHost h(planeXY());
    h.newNodeCap = 3;
    const auto r = runPatch(h, {{0, 0}, {100, 0}, {100, 50}, {0, 50}}, {10, 5, 10, 5}, 10.0f);
    EXPECT_EQ(r.err, 1);
}

// A patch loop of given (u, v) corner points with single segments.
PatchLoop loopOf(TestHost& h, const std::vector<Corner2>& pts, const std::vector<int>& corners)
{
    PatchLoop l;
    for (const auto& p : pts) l.push(h.boundaryNode(p.u, p.v), p.u, p.v);
    l.ncorner = int(corners.size());
    for (std::size_t k = 0; k < corners.size(); ++k) l.corners[k + 1] = corners[k];
    l.close();
    return l;
}

TEST(MeshCap, CapShapes)
{
    struct Case {
        std::vector<Corner2> pts;
        std::vector<int> corners;
        int quads, tris, fresh;
    };
    const Case cases[] = {
        // Four points: one quad.
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {1, 2, 3, 4}, 1, 0, 0},
        // Pentagon with its fifth point on side 2: rotated, a quad and a triangle.
        {{{0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}}, {1, 2, 4, 5}, 1, 1, 0},
        // Side 4 of three segments: two new nodes, four quads.
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 6.67f}, {0, 3.33f}}, {1, 2, 3, 4}, 4, 0, 2},
        // Side 4 of four segments: two new nodes, four quads and a triangle.
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 7.5f}, {0, 5}, {0, 2.5f}}, {1, 2, 3, 4}, 4, 1, 2},
    };
    for (const auto& c : cases) {
        TestHost h(planeXY());
        PatchLoop l = loopOf(h, c.pts, c.corners);
        h.startSurface();
        PatchCtx ctx{h, 1, 1, 5.0f, 0};
        EXPECT_EQ(MESH_CAP(ctx, l), 0);
        const auto r = checkMesh(meshOf(h));
        EXPECT_EQ(r.quads, c.quads) << r.summary();
        EXPECT_EQ(r.triangles, c.tris) << r.summary();
        EXPECT_EQ(h.nodeCount() - h.nodeOffset(), c.fresh);
        EXPECT_TRUE(r.conforming()) << r.summary();
        EXPECT_EQ(r.invertedUV, 0) << r.summary();
    }
}

TEST(MeshCap, TwoLongSidesAreLeftAlone)
{
    TestHost h(planeXY());
    PatchLoop l = loopOf(h, {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {5, 10}, {0, 10}}, {1, 3, 4, 6});
    PatchCtx ctx{h, 1, 1, 5.0f, 0};
    EXPECT_EQ(MESH_CAP(ctx, l), 0);
    EXPECT_EQ(h.elemCount(), 0);
}

TEST(MeshSmallLoop, HexagonSplits)
{
    // A rectangle with one extra node on each long side: two quads through them.
    TestHost h(planeXY());
    PatchLoop r = loopOf(h, {{0, 0}, {10, 0}, {20, 0}, {20, 10}, {10, 10}, {0, 10}}, {});
    h.startSurface();
    PatchCtx ctx{h, 1, 1, 10.0f, 0};
    EXPECT_EQ(MESH_SMALL_LOOP(ctx, r), 0);
    auto rep = checkMesh(meshOf(h));
    EXPECT_EQ(rep.quads, 2) << rep.summary();
    EXPECT_TRUE(rep.conforming());
    EXPECT_EQ(h.nodeCount() - h.nodeOffset(), 0);
    EXPECT_EQ(rep.invertedUV, 0);
}

TEST(MeshSmallLoop, HexagonWithSidesThreeOneOneOne)
{
    // Corners at 1, 4, 5, 6: two new nodes and four quads.
    TestHost h(planeXY());
    PatchLoop l = loopOf(h, {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {30, 10}, {0, 10}}, {});
    h.startSurface();
    PatchCtx ctx{h, 1, 1, 10.0f, 0};
    EXPECT_EQ(MESH_SMALL_LOOP(ctx, l), 0);
    const auto rep = checkMesh(meshOf(h));
    EXPECT_EQ(rep.quads, 4) << rep.summary();
    EXPECT_EQ(h.nodeCount() - h.nodeOffset(), 2);
    EXPECT_TRUE(rep.conforming()) << rep.summary();
    EXPECT_EQ(rep.invertedUV, 0) << rep.summary();
    EXPECT_NEAR(rep.area, 300.0, 1e-3);
}

TEST(MeshSmallLoop, PentagonSplitsAtItsLargestAngle)
{
    TestHost h(planeXY());
    PatchLoop l = loopOf(h, {{0, 0}, {20, 0}, {20, 10}, {10, 16}, {0, 10}}, {});
    h.startSurface();
    PatchCtx ctx{h, 1, 1, 10.0f, 0};
    EXPECT_EQ(MESH_SMALL_LOOP(ctx, l), 0);
    const auto rep = checkMesh(meshOf(h));
    EXPECT_EQ(rep.quads, 1);
    EXPECT_EQ(rep.triangles, 1);
    EXPECT_TRUE(rep.conforming());
    EXPECT_NEAR(rep.area, 260.0, 1e-3);
}

TEST(MeshStrip, TrianglesSpreadAlongTheRow)
{
    // Side 1 of 5 segments against side 3 of 3: quad, triangle, quad,
    // triangle, quad.
    TestHost h(planeXY());
    std::vector<Corner2> pts;
    for (int i = 0; i <= 5; ++i) pts.push_back({float(4 * i), 0});
    pts.push_back({20, 4});
    pts.push_back({13.33f, 4});
    pts.push_back({6.67f, 4});
    pts.push_back({0, 4});
    PatchLoop l = loopOf(h, pts, {1, 6, 7, 10});
    h.startSurface();
    PatchCtx ctx{h, 1, 1, 4.0f, 0};
    int nofit = 0;
    EXPECT_EQ(MESH_STRIP(ctx, l, 1, nofit), 0);
    EXPECT_EQ(nofit, 0);
    auto rep = checkMesh(meshOf(h));
    EXPECT_EQ(rep.quads, 3) << rep.summary();
    EXPECT_EQ(rep.triangles, 2);
    EXPECT_TRUE(rep.conforming()) << rep.summary();
    EXPECT_EQ(rep.invertedUV, 0);
    const auto el = h.liveElements();
    ASSERT_EQ(el.size(), 5u);
    EXPECT_EQ(el[0].size(), 4u);
    EXPECT_EQ(el[1].size(), 3u);
    EXPECT_EQ(el[2].size(), 4u);
    EXPECT_EQ(el[3].size(), 3u);
    EXPECT_EQ(el[4].size(), 4u);
}

TEST(MeshStrip, LongStripStaysUnsheared)
{
    // A long strip one unit wide, A unit segments along side 1 against B
    // longer ones along side 3: the transitions spread evenly keep every
    // element within a couple of sizes; bunched at one end, the far side's
    // nodes fell several segments behind.
    struct Case {
        int a, b;
    };
    for (const Case cs : {Case{40, 26}, Case{40, 20}, Case{29, 11}, Case{31, 30}}) {
        TestHost h(planeXY());
        const float len = float(cs.a), step = len / float(cs.b);
        std::vector<Corner2> pts;
        for (int i = 0; i <= cs.a; ++i) pts.push_back({float(i), 0});
        for (int i = cs.b; i >= 0; --i) pts.push_back({i == cs.b ? len : float(i) * step, 1});
        PatchLoop l = loopOf(h, pts, {1, cs.a + 1, cs.a + 2, cs.a + cs.b + 2});
        h.startSurface();
        PatchCtx ctx{h, 1, 1, 1.0f, 0};
        int nofit = 0;
        ASSERT_EQ(MESH_STRIP(ctx, l, 1, nofit), 0) << cs.a << "/" << cs.b;
        const auto rep = checkMesh(meshOf(h));
        EXPECT_TRUE(rep.conforming()) << cs.a << "/" << cs.b << " " << rep.summary();
        EXPECT_EQ(rep.invertedUV, 0) << cs.a << "/" << cs.b;
        EXPECT_NEAR(rep.area, len, 1e-3) << cs.a << "/" << cs.b;
        float longest = 0;
        for (const auto& e : h.liveElements())
            for (std::size_t k = 0; k < e.size(); ++k) {
                const float* p = h.xyz(e[k]);
                const float* q = h.xyz(e[(k + 1) % e.size()]);
                longest = std::max(longest, std::hypot(p[0] - q[0], p[1] - q[1]));
            }
        EXPECT_LT(longest, 2.0f * step + 0.5f) << cs.a << "/" << cs.b;
    }
}

// gmsh's transfinite mesh of a rectangle with graded sides; our grid mesher
// gets the same boundary nodes and must put the interior nodes where gmsh does.
TEST(MeshGrid, MatchesGmshTransfinite)
{
    DREVANTO_REQUIRE_PEER(testsupport::Peer::PythonGmsh);
    const std::string script =
        "import gmsh\n"
        "gmsh.initialize()\n"
        "gmsh.option.setNumber('General.Terminal', 0)\n"
        "W, H = 1.0, 0.6\n"
        "g = gmsh.model.geo\n"
        "p = [g.addPoint(0,0,0), g.addPoint(W,0,0), g.addPoint(W,H,0), g.addPoint(0,H,0)]\n"
        "b = g.addLine(p[0], p[1]); r = g.addLine(p[1], p[2])\n"
        "t = g.addLine(p[3], p[2]); l = g.addLine(p[0], p[3])\n"
        "s = g.addPlaneSurface([g.addCurveLoop([b, r, -t, -l])])\n"
        "g.mesh.setTransfiniteCurve(b, 8, 'Progression', 1.2)\n"
        "g.mesh.setTransfiniteCurve(t, 8, 'Progression', 1.2)\n"
        "g.mesh.setTransfiniteCurve(r, 5, 'Progression', 1.3)\n"
        "g.mesh.setTransfiniteCurve(l, 5, 'Progression', 1.3)\n"
        "g.mesh.setTransfiniteSurface(s, 'Left', p)\n"
        "g.mesh.setRecombine(2, s)\n"
        "g.synchronize()\n"
        "gmsh.model.mesh.generate(2)\n"
        "tags, xyz, _ = gmsh.model.mesh.getNodes()\n"
        "for i in range(len(tags)):\n"
        "    print('%.9f %.9f' % (xyz[3*i], xyz[3*i+1]))\n"
        "gmsh.finalize()\n";
    const testsupport::RunResult run = testsupport::runProgram({testsupport::kPython, "-c", script});
    ASSERT_TRUE(run.ok()) << run.describe();
    std::vector<std::pair<double, double>> gm;
    {
        std::istringstream in(run.out);
        double x, y;
        while (in >> x >> y) gm.push_back({x, y});
    }
    ASSERT_EQ(gm.size(), 40u);
    const double W = 1.0, H = 0.6, eps = 1e-9;
    std::vector<double> xs, ys;
    for (auto& p : gm) {
        if (std::fabs(p.second) < eps) xs.push_back(p.first);
        if (std::fabs(p.first) < eps) ys.push_back(p.second);
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    ASSERT_EQ(xs.size(), 8u);
    ASSERT_EQ(ys.size(), 5u);
    TestHost h(planeXY());
    std::vector<Corner2> pts;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) pts.push_back({float(xs[i]), 0});
    for (std::size_t j = 0; j + 1 < ys.size(); ++j) pts.push_back({float(W), float(ys[j])});
    for (std::size_t i = xs.size() - 1; i > 0; --i) pts.push_back({float(xs[i]), float(H)});
    for (std::size_t j = ys.size() - 1; j > 0; --j) pts.push_back({0, float(ys[j])});
    PatchLoop l = loopOf(h, pts, {1, 8, 12, 19});
    h.startSurface();
    PatchCtx ctx{h, 1, 1, 0.1f, 0};
    ASSERT_EQ(MESH_GRID(ctx, l, 7, 4), 0);
    EXPECT_EQ(h.nodeCount() - h.nodeOffset(), 6 * 3);
    for (int n = h.nodeOffset() + 1; n <= h.nodeCount(); ++n) {
        const float* x = h.xyz(n);
        double best = 1e9;
        for (auto& p : gm) best = std::min(best, std::hypot(p.first - x[0], p.second - x[1]));
        EXPECT_LT(best, 1e-6) << "node at " << x[0] << ", " << x[1];
    }
    const auto rep = checkMesh(meshOf(h));
    EXPECT_EQ(rep.quads, 28);
    EXPECT_TRUE(rep.conforming()) << rep.summary();
}

}  // namespace

TEST(MeshSmallLoop, SpikeWithAreaIsClosedWithTheRest)
{
    // A square whose top side runs out to a spike of about 1.4 degrees at
    // (-10, 10.5) and back: its sides enclose 2.5, so the classification keeps
    // the tip; the square becomes a quad and the sliver between the tip's sides
    // a triangle.
    TestHost h(planeXY());
    PatchLoop l = loopOf(h, {{0, 0}, {10, 0}, {10, 10}, {-10, 10.5f}, {0, 10}}, {});
    const int tip = l.ids[4];
    h.startSurface();
    PatchCtx ctx{h, 1, 1, 10.0f, 0};
    EXPECT_EQ(MESH_SMALL_LOOP(ctx, l), 0);
    const auto rep = checkMesh(meshOf(h));
    EXPECT_EQ(rep.quads, 1) << rep.summary();
    EXPECT_EQ(rep.triangles, 1) << rep.summary();
    EXPECT_TRUE(rep.conforming()) << rep.summary();
    EXPECT_EQ(rep.invertedUV, 0) << rep.summary();
    EXPECT_NEAR(rep.area, 102.5, 1e-3);
    bool tipKept = false;  // in the loop that was left
    for (int i = 1; i <= l.n; ++i) tipKept = tipKept || l.ids[i] == tip;
    EXPECT_TRUE(tipKept);
}

TEST(MeshSmallLoop, DroppedRunIsClosedWithoutAFlatTriangle)
{
    // The classification kept 1, 4 and 5 of the loop 1 .. 5; the run 2, 3
    // between 1 and 4 is closed by a fan.  In (u, v) the loop bulges at 2, but
    // the surface's (u, v) are stretched unevenly there and in space 1, 2 and 3
    // lie on one line: the fan from 1 would start with a triangle of no area,
    // whose normal turns either way.  The fan from 2 has none.
    TestHost h(planeXY());
    PatchLoop l = loopOf(h, {{0, 0}, {1, -0.2f}, {2, 0}, {2, 1}, {0, 1}}, {});
    h.xyz(l.ids[2])[1] = 0.0f;
    h.startSurface();
    PatchCtx ctx{h, 1, 1, 1.0f, 0};
    const int kept[4] = {0, l.ids[1], l.ids[4], l.ids[5]};
    EXPECT_EQ(closeDroppedRuns(ctx, l.ids.data(), l.u.data(), l.v.data(), 5, kept, 3), 0);
    const MeshData mesh = meshOf(h);
    ASSERT_EQ(mesh.elems.size(), 2u);
    double area = 0;
    for (const auto& el : mesh.elems) {
        const auto &a = mesh.xyz[el[0]], &b = mesh.xyz[el[1]], &c = mesh.xyz[el[2]];
        const double twice = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
        EXPECT_GT(twice, 0.1) << "triangle " << el[0] << " " << el[1] << " " << el[2];
        area += 0.5 * twice;
    }
    EXPECT_NEAR(area, 1.0, 1e-6);  // the region 1-2-3-4 in space
}
