// pellum end to end on trimmed planes with holes, a disc and a sharp tip:
// the general route of the per-surface mesher from the LIN file to
// "velt.dat", judged by the mesh checker.
#include "PellumProgram.h"
#include "PlaneLin.h"
#include "TempDir.h"
#include "meshcheck.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <algorithm>
#include <string>
#include <vector>

using namespace pellum::testing;
namespace fs = std::filesystem;

namespace {

using P = PlanePoint;
using Line = PlaneLine;

struct PellumRun {
    int rc = -1;
    MeshData mesh;
    std::string error, msg;
};

PellumRun runPellum(const std::string& name, const std::string& lin, const std::string& size)
{
    std::vector<std::string> args;
    std::istringstream words(size);
    for (std::string w; words >> w;) args.push_back(w);
    args.insert(args.end(), {"-s", "0"});
    PellumOutput out = runPellumOnLin("front_" + name, lin, args);
    EXPECT_TRUE(out.run.started && !out.run.timedOut) << out.run.describe();
    PellumRun r;
    r.rc = out.run.exitCode;
    r.mesh = std::move(out.mesh);
    r.error = out.error;
    r.msg = out.msg;
    // The planes' (u, v) are x and y scaled by positive factors: the turn of
    // an element in (u, v) is its turn in x, y.
    r.mesh.uv.clear();
    for (const auto& p : r.mesh.xyz) r.mesh.uv.push_back({p[0], p[1]});
    // The figures of the run, and whether the route's net filled the surface.
    std::size_t quads = 0;
    for (const auto& e : r.mesh.elems) quads += e.size() == 4;
    const bool net = r.msg.find(" FILLED") != std::string::npos;
    std::printf("%-20s %-8s %5zu elements %5zu quads  net %s\n", name.c_str(), size.c_str(), r.mesh.elems.size(),
                quads, net ? "yes" : "no");
    return r;
}

// Conforming, one orientation, the free-edge loops expected, no skipped surface.
void expectSound(const PellumRun& r, std::size_t loops, const MeshReport& rep)
{
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.msg.find("SKIP SURFACE"), std::string::npos) << r.msg;
    EXPECT_TRUE(rep.conforming()) << rep.summary();
    EXPECT_EQ(rep.freeLoops.size(), loops) << rep.summary();
    EXPECT_EQ(rep.invertedUV, 0) << rep.summary();
}

// The region's area: the outer polygon less the hole polygons.
double regionArea(const MeshData& m)
{
    const auto a = freeLoopAreas(m);
    double r = a.empty() ? 0.0 : a[0];
    for (std::size_t k = 1; k < a.size(); ++k) r -= a[k];
    return r;
}

TEST(PellumFront, PlateWithHole)
{
    const auto r = runPellum("plate_hole",
                             planeLin(0, 200, 0, 100, {rectangle(0, 0, 200, 100), circle(100, 50, 20, 64)}),
                             "-u 5");
    ASSERT_TRUE(r.error.empty()) << r.error << r.msg;
    const auto rep = checkMesh(r.mesh);
    expectSound(r, 2, rep);
    const auto loops = freeLoopAreas(r.mesh);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_NEAR(loops[0], 20000.0, 1e-6 * 20000.0);
    const double expect = 20000.0 - loops[1];
    EXPECT_NEAR(rep.area, expect, 0.005 * expect) << rep.summary();
    EXPECT_GT(rep.quads, rep.triangles) << rep.summary();
}

TEST(PellumFront, Disc)
{
    const auto r = runPellum("disc", planeLin(-50, 50, -50, 50, {circle(0, 0, 40, 96)}), "-u 5");
    ASSERT_TRUE(r.error.empty()) << r.error << r.msg;
    const auto rep = checkMesh(r.mesh);
    expectSound(r, 1, rep);
    const double expect = regionArea(r.mesh);
    EXPECT_GT(expect, 0.97 * M_PI * 40 * 40);
    EXPECT_NEAR(rep.area, expect, 0.005 * expect) << rep.summary();
}

TEST(PellumFront, FiveCloseHoles)
{
    // Holes 6 apart from each other and from the border at size 4.
    std::vector<Line> lines{rectangle(0, 0, 80, 40)};
    for (int i = 0; i < 5; ++i) lines.push_back(circle(10 + 15 * i, i % 2 ? 26 : 14, 4.5, 12));
    const auto r = runPellum("five_holes", planeLin(0, 80, 0, 40, lines), "-u 4");
    ASSERT_TRUE(r.error.empty()) << r.error << r.msg;
    const auto rep = checkMesh(r.mesh);
    expectSound(r, 6, rep);
    // The rows mesh it: the net neither fills gaps nor the surface anew.
    EXPECT_EQ(r.msg.find(" FILLED"), std::string::npos) << r.msg;
    const double expect = regionArea(r.mesh);
    EXPECT_NEAR(rep.area, expect, 0.005 * expect) << rep.summary();
}

TEST(PellumFront, TwentyDegreeTip)
{
    // A pointed plate: the tip at the origin, sides at +-10 degrees, closed by an arc.
    Line l{{0, 0, 0}};
    const double R = 100, a = 10 * M_PI / 180;
    for (int i = 0; i <= 8; ++i) {
        const double t = -a + 2 * a * i / 8;
        l.push_back({R * std::cos(t), R * std::sin(t), 0});
    }
    l.push_back({0, 0, 0});
    const auto r = runPellum("tip20", planeLin(0, 100, -20, 20, {l}), "-v 1,10,0.05");
    ASSERT_TRUE(r.error.empty()) << r.error << r.msg;
    const auto rep = checkMesh(r.mesh);
    expectSound(r, 1, rep);
    double area = 0;
    for (int i = 0; i < 8; ++i) area += 0.5 * R * R * std::sin(2 * a / 8);
    EXPECT_NEAR(rep.area, area, 0.005 * area) << rep.summary();
}

// A flat ring, as the flange of a drawn cup: round outer loop, round hole.
// At fine sizes the rows left a sliver of three nodes turned a hair against
// the ring (its neighbours overlapping by its area), closed by a triangle
// turned over, and the whole ring was filled anew; or they stopped short of
// each other round a band up to two rows wide, which stayed open
// ("ERROR CODE = 101").  With a size range the rows, as long as the loops'
// sides (0.7 at -v 0.0875,0.875), stopped round a band 1.6 of them wide but
// more than two and a half surface sizes (half the largest size).
TEST(PellumFront, FlatRingEverySize)
{
    struct Ring {
        double outer, hole;
        int outerChords, holeChords;
        std::vector<const char*> sizes;
    };
    const Ring rings[] = {
        {72, 52, 144, 104, {"-u 1.1", "-u 1.132", "-u 1.4", "-u 2", "-u 3", "-u 4", "-u 5", "-u 6", "-u 8", "-u 10"}},
        // The flange of the flat-bottom cup, its loops as coarse as the translator's.
        {66, 46, 54, 36, {"-u 1.2", "-u 1.3", "-u 1.5"}},
        {20.41, 13.61, 40, 40, {"-v 0.0875,0.875,0.05"}},
        {20.41, 13.61, 80, 80, {"-v 0.11,1.1,0.05"}},
    };
    for (const Ring& g : rings) {
        const std::vector<Line> lines{circle(0, 0, g.outer, g.outerChords), circle(0, 0, g.hole, g.holeChords)};
        const auto polygon = [](double r, int n) { return 0.5 * n * r * r * std::sin(2 * M_PI / n); };
        const double area = polygon(g.outer, g.outerChords) - polygon(g.hole, g.holeChords);
        const double e = g.outer + 8;
        for (const char* size : g.sizes) {
            SCOPED_TRACE(std::to_string(g.outer) + " ring " + size);
            const auto r = runPellum("flat_ring", planeLin(-e, e, -e, e, lines), size);
            ASSERT_TRUE(r.error.empty()) << r.error << r.msg;
            const auto rep = checkMesh(r.mesh);
            expectSound(r, 2, rep);
            EXPECT_TRUE(rep.sound()) << rep.summary();
            EXPECT_EQ(r.msg.find(" FILLED"), std::string::npos) << r.msg;
            EXPECT_NEAR(rep.area, area, 0.005 * area) << rep.summary();
        }
    }
}

Line polyline(std::vector<P> pts)
{
    pts.push_back(pts.front());
    return pts;
}

TEST(PellumFront, ShapesTable)
{
    struct Case {
        const char* name;
        double x1, y1;  // the plane's extent from the origin
        std::vector<Line> lines;
        const char* size;
    };
    std::vector<P> star;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 17.5 : 50, a = 2 * M_PI * i / 10;
        star.push_back({60 + r * std::cos(a), 60 + r * std::sin(a), 0});
    }
    const Case cases[] = {
        {"lshape_holes", 100, 100,
         {polyline({{0, 0, 0}, {100, 0, 0}, {100, 40, 0}, {40, 40, 0}, {40, 100, 0}, {0, 100, 0}}),
          circle(20, 20, 8, 16), circle(70, 20, 6, 12), circle(20, 70, 10, 20)},
         "-u 4"},
        // (u, v) ten times more stretched along x than along y.
        {"strip_hole", 200, 20, {rectangle(0, 0, 200, 20), circle(100, 10, 5, 16)}, "-u 3"},
        {"star", 120, 120, {polyline(star)}, "-u 3"},
        {"slot", 100, 50, {rectangle(0, 0, 100, 50), polyline({{20, 20, 0}, {20, 30, 0}, {80, 30, 0}, {80, 20, 0}})}, "-u 4"},
        {"comb", 100, 60,
         {polyline({{0, 0, 0}, {100, 0, 0}, {100, 60, 0}, {90, 60, 0}, {90, 20, 0}, {70, 20, 0},
                    {70, 60, 0}, {60, 60, 0}, {60, 20, 0}, {40, 20, 0}, {40, 60, 0}, {30, 60, 0},
                    {30, 20, 0}, {10, 20, 0}, {10, 60, 0}, {0, 60, 0}})},
         "-u 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = runPellum(c.name, planeLin(0, c.x1, 0, c.y1, c.lines), c.size);
        ASSERT_TRUE(r.error.empty()) << r.error << r.msg;
        const auto rep = checkMesh(r.mesh);
        expectSound(r, c.lines.size(), rep);
        // The rows mesh every shape: the net neither fills gaps nor the surface anew.
        EXPECT_EQ(r.msg.find(" FILLED"), std::string::npos) << r.msg;
        const double expect = regionArea(r.mesh);
        EXPECT_NEAR(rep.area, expect, 0.005 * expect) << rep.summary();
    }
}

// The lines by which the route tells that its net filled part of a surface.
bool netRan(const PellumRun& r)
{
    for (const char* t : {"GAPS FILLED", "FILLED ANEW", "OPEN REGIONS FILLED"})
        if (r.msg.find(t) != std::string::npos) return true;
    return false;
}

// Holes carried over behind a loop that a split ended stay in their group:
// none is closed over as a loop of its own, and the rows mesh the surface
// without the net.
TEST(PellumFront, CarriedOverHolesKeepTheirGroup)
{
    // An L-shape with two round holes in its upright arm and a square one
    // turned by 0.3 in its foot.
    const double a = 33.57515785419865, b = 31.76643120026065;
    std::vector<P> square;
    for (int i = 0; i < 4; ++i)
        square.push_back({70 + a / 4 * std::cos(0.3 + M_PI / 2 * i), a / 2 + a / 4 * std::sin(0.3 + M_PI / 2 * i), 0});
    const auto r = runPellum(
        "lshape_three_holes",
        planeLin(0, 100, 0, 80,
                 {polyline({{0, 0, 0}, {100, 0, 0}, {100, a, 0}, {b, a, 0}, {b, 80, 0}, {0, 80, 0}}),
                  circle(b / 2, a + 10, 5, 12), circle(b / 2, a + 30, 5, 12), polyline(square)}),
        "-u 3");
    ASSERT_TRUE(r.error.empty()) << r.error << r.msg;
    const auto rep = checkMesh(r.mesh);
    expectSound(r, 4, rep);
    EXPECT_FALSE(netRan(r)) << r.msg;
    const double expect = regionArea(r.mesh);
    EXPECT_NEAR(rep.area, expect, 0.005 * expect) << rep.summary();
}

// The bundled cup's trimmed B-spline faces through the IGES translator, at
// every size from 2 to 20: the rows mesh every surface, the fall-back fill
// never runs.
TEST(PellumFront, SquareCupFromIges)
{
    const testsupport::TempDir dir("pellum_front_cup");
    fs::copy_file(DREVANTO_SOURCE_DIR "/examples/square_cup.igs", dir / "square_cup.igs");
    testsupport::RunOptions in;
    in.workDir = dir.path();
    const auto velquor =
        testsupport::runProgram({testsupport::programPath("VELQUOR"), "-i", "square_cup.igs"}, in);
    ASSERT_TRUE(velquor.ok()) << velquor.describe();
    for (int size = 2; size <= 20; ++size) {
        SCOPED_TRACE(size);
        const auto pellum = testsupport::runProgram(
            {testsupport::programPath("pellum"), "-q", "-l", "square_cup.lin", "-u", std::to_string(size)}, in);
        ASSERT_TRUE(pellum.ok()) << pellum.describe();
        PellumRun r;
        r.rc = 0;
        ASSERT_TRUE(readNastran(dir / "velt.dat", r.mesh, r.error)) << r.error;
        std::ifstream msg(dir / "velt.msg");
        r.msg.assign(std::istreambuf_iterator<char>(msg), {});
        const auto rep = checkMesh(r.mesh);
        expectSound(r, 1, rep);
        EXPECT_EQ(r.msg.find(" FILLED"), std::string::npos) << r.msg;
        EXPECT_GT(rep.quads, rep.triangles) << rep.summary();
        // Flat elements on the fillets: the area lies a little below the
        // part's 27794.9 mm2.
        if (size == 5) {
            EXPECT_LT(rep.area, 27794.9) << rep.summary();
            EXPECT_GT(rep.area, 0.99 * 27794.9) << rep.summary();
        }
    }
}

// The die radius of a round cup: half of a torus ring (tube radius r about a circle
// of radius c + r, from the floor at radius c up to the wall at c + r), the rational
// surface of the whole ring trimmed to u in [pi, 2 pi], as the preparation leaves
// a closed ring cut in two.  The trim loop starts at (pi, pi / 2) and runs down
// its short side first, with n segments along each long side and m along each short one.
std::string dieRadiusLin(double c, double r, int n, int m)
{
    std::string t = "VELT DATA\nPART CUP\nSURF      1\n    1    1    2     0\n    6    2    2    2   12\n";
    char b[64];
    const auto values = [&](const std::vector<double>& v) {
        for (std::size_t i = 0; i < v.size(); i += 3) {
            for (std::size_t k = i; k < v.size() && k < i + 3; ++k) {
                std::snprintf(b, sizeof b, "%10.6f", v[k]);
                t += b;
            }
            t += '\n';
        }
    };
    const auto point = [&](double x, double y, double z) {
        std::snprintf(b, sizeof b, "%10.6f%10.6f%10.6f\n", x, y, z);
        t += b;
    };
    const double third = 2 * M_PI / 3, s3 = std::sqrt(3.0), h = std::sqrt(0.5);
    values({0, 0, 0, third, third, 2 * third, 2 * third, 2 * M_PI, 2 * M_PI, 2 * M_PI});
    values({0, 0, 0, M_PI / 2, M_PI / 2, M_PI / 2});
    // The circle of three 120-degree arcs (x, y, weight), swept along the quarter
    // circle of the tube (radius, z, weight).
    const double circle[7][3] = {{1, 0, 1}, {1, s3, 0.5}, {-0.5, s3 / 2, 1}, {-2, 0, 0.5},
                                 {-0.5, -s3 / 2, 1}, {1, -s3, 0.5}, {1, 0, 1}};
    const double tube[3][3] = {{c, 0, 1}, {c + r, 0, h}, {c + r, r, 1}};
    std::vector<double> weights;
    for (const auto& q : tube)
        for (const auto& p : circle) weights.push_back(q[2] * p[2]);
    values(weights);
    for (const auto& q : tube)
        for (const auto& p : circle) point(q[0] * p[0], q[0] * p[1], q[1]);
    values({0, 2 * M_PI});
    values({0, M_PI / 2});
    std::vector<std::array<double, 2>> uv;
    for (int i = 0; i < m; ++i) uv.push_back({M_PI, M_PI / 2 * (1 - double(i) / m)});
    for (int i = 0; i < n; ++i) uv.push_back({M_PI + M_PI * i / n, 0});
    for (int i = 0; i < m; ++i) uv.push_back({2 * M_PI, M_PI / 2 * i / m});
    for (int i = 0; i < n; ++i) uv.push_back({2 * M_PI - M_PI * i / n, M_PI / 2});
    uv.push_back(uv.front());
    t += "LINE\n";
    for (const auto& [u, v] : uv) {
        const double rho = c + r * std::sin(v);
        point(rho * std::cos(u), rho * std::sin(u), r - r * std::cos(v));
    }
    t += "LINE\n";
    for (const auto& [u, v] : uv) point(u, v, 0);
    return t;
}

// The die radius meshes whole in the desktop program's size range (a tenth of the size
// up to it, chord ratio 0.05): its rows meet in a band narrower than a row, where a row
// turns back towards the rest of the band before its end, and the triangle closing it
// there must not reach over that bend.  Its flat elements lie under the round surface,
// short of it by the chords' share (the chord ratio's elements on the tube of radius 6).
TEST(PellumFront, DieRadiusInTheSizeRange)
{
    const double c = 34, r = 6;
    const double area = M_PI * r * (c * M_PI / 2 + r);  // half the ring's quarter tube
    PellumOutput out = runPellumOnLin("front_die_radius", dieRadiusLin(c, r, 24, 6),
                                      {"-v", "0.4528,4.528,0.05", "-s", "0"});
    ASSERT_TRUE(out.run.started && !out.run.timedOut) << out.run.describe();
    EXPECT_EQ(out.run.exitCode, 0) << out.msg;
    ASSERT_TRUE(out.read) << out.error << out.msg;
    const MeshReport rep = checkMesh(out.mesh);
    EXPECT_TRUE(rep.sound()) << rep.summary();
    EXPECT_EQ(rep.freeLoops.size(), 1u) << rep.summary();
    EXPECT_LT(rep.area, area) << rep.summary();
    EXPECT_GT(rep.area, 0.98 * area) << rep.summary();
}

// Boundaries no region lies within: the surface is reported and the run fails.
TEST(PellumFront, UnmeshableRegionFailsTheRun)
{
    const std::vector<std::pair<const char*, std::vector<Line>>> cases{
        {"bowtie", {polyline({{0, 0, 0}, {100, 0, 0}, {0, 50, 0}, {100, 50, 0}})}},
        {"overlapping_holes", {rectangle(0, 0, 100, 50), circle(40, 25, 10, 16), circle(50, 25, 10, 16)}},
    };
    for (const auto& [name, lines] : cases) {
        SCOPED_TRACE(name);
        const auto r = runPellum(name, planeLin(0, 100, 0, 50, lines), "-u 5");
        EXPECT_NE(r.rc, 0);
        EXPECT_NE(r.msg.find("SKIP SURFACE     1 NOT MESHED"), std::string::npos) << r.msg;
    }
}

}  // namespace
