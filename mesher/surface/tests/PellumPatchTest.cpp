// pellum end to end on four-sided surfaces: the patch route of the
// per-surface mesher from the LIN file to "velt.dat", judged by the mesh checker.
#include "PellumProgram.h"
#include "meshcheck.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace pellum::testing;
namespace fs = std::filesystem;

namespace {

using P = std::array<double, 3>;

// Three columns of ten characters, five decimals. The width is only a minimum: a value from 10000
// up, or from -1000 down, takes more and shifts the columns behind it.
std::string pt(const P& p)
{
    char b[48];
    std::snprintf(b, sizeof b, "%10.5f%10.5f%10.5f\n", p[0], p[1], p[2]);
    return b;
}

// Three values to a line, the last line shorter: four knots give lines of three and one. An empty
// list writes nothing, not even a line end.
std::string values(const std::vector<double>& v)
{
    std::string s;
    for (std::size_t i = 0; i < v.size(); i += 3) {
        for (std::size_t k = i; k < v.size() && k < i + 3; ++k) {
            char b[16];
            std::snprintf(b, sizeof b, "%10.6f", v[k]);
            s += b;
        }
        s += '\n';
    }
    return s;
}

// One B-spline surface with one 3-D boundary line, in a part of its own.
std::string linFile(int k1, int k2, int m1, int m2, int kind, const std::vector<double>& uk,
                    const std::vector<double>& vk, const std::vector<double>& w,
                    const std::vector<P>& cps, const std::vector<P>& boundary)
{
    // The counts must fit the lists, as nothing here checks them: k1 + m1 + 2 knots in u, k2 + m2
    // + 2 in v, and (k1 + 1)(k2 + 1) control points, u running fastest. The cylinder below has k1
    // = 2, m1 = 2, so six knots in u, and with k2 = 1 six points.
    std::string t = "VELT DATA\nPART PLATE\n";
    // The three header lines take 60 characters and the terminator, so 64 bytes are enough while
    // every number stays within its field.
    char b[64];
    std::snprintf(b, sizeof b, "SURF%7d\n%5d%5d%5d%6d\n%5d%5d%5d%5d%5d\n", 1, 1, 0, 1, 0, k1, k2,
                  m1, m2, kind);
    t += b;
    t += values(uk) + values(vk);
    // Only kinds above 10 carry weights, one per control point; for the others the points follow
    // the knots directly.
    if (kind > 10) t += values(w);
    for (const auto& c : cps) t += pt(c);
    // Both parameter ranges are fixed at 0 to 1, so the knots passed in have to span just that.
    t += "  0.000000  1.000000\n  0.000000  1.000000\nLINE\n";
    for (const auto& p : boundary) t += pt(p);
    return t;
}

std::string bilinear(const std::array<P, 4>& c)
{
    // The corners come in order around the surface, but control points go row by row, hence c[3]
    // before c[2]. The boundary keeps the order around and repeats c[0] to close.
    return linFile(1, 1, 1, 1, 1, {0, 0, 1, 1}, {0, 0, 1, 1}, {}, {c[0], c[1], c[3], c[2]},
                   {c[0], c[1], c[2], c[3], c[0]});
}

struct Run {
    int rc = -1;
    MeshData mesh;
    std::string error;
};

Run runPellum(const std::string& name, const std::string& lin, const std::string& size = "10")
{
    PellumOutput out = runPellumOnLin("patch_" + name, lin, {"-u", size, "-s", "0"});
    // An EXPECT, since a fatal ASSERT can't be used in a function that returns a value; the
    // callers stop on rc and error instead.
    EXPECT_TRUE(out.run.started && !out.run.timedOut) << out.run.describe();
    Run r;
    r.rc = out.run.exitCode;
    r.mesh = std::move(out.mesh);
    r.error = out.error;
    return r;
}

class PellumPatch : public ::testing::Test {};

TEST_F(PellumPatch, PlateIsFiftyQuadsInOneOrientation)
{
    const auto r = runPellum("plate_100x50", bilinear({P{0, 0, 0}, {100, 0, 0}, {100, 50, 0}, {0, 50, 0}}));
    ASSERT_EQ(r.rc, 0);
    ASSERT_TRUE(r.error.empty()) << r.error;
    const auto rep = checkMesh(r.mesh);
    // At size 10 the plate is 10 by 5 quads with 11 x 6 = 66 nodes, and its rim has 2 x (10 + 5) =
    // 30 edges.
    EXPECT_EQ(rep.quads, 50) << rep.summary();
    EXPECT_EQ(rep.triangles, 0);
    // Nodes count from 1, so entry 0 of xyz is not a node.
    EXPECT_EQ(int(r.mesh.xyz.size()) - 1, 66);
    EXPECT_EQ(rep.nodesUsed, 66);
    EXPECT_TRUE(rep.conforming()) << rep.summary();
    ASSERT_EQ(rep.freeLoops.size(), 1u);
    EXPECT_EQ(rep.freeLoops[0], 30);
    EXPECT_NEAR(rep.area, 5000.0, 0.5);
}

TEST_F(PellumPatch, TrapezoidIsQuadsOnlyAndCoversItsArea)
{
    const auto r = runPellum("trapezoid", bilinear({P{0, 0, 0}, {100, 0, 0}, {80, 50, 0}, {20, 50, 0}}));
    ASSERT_EQ(r.rc, 0);
    ASSERT_TRUE(r.error.empty()) << r.error;
    const auto rep = checkMesh(r.mesh);
    EXPECT_GT(rep.quads, 0);
    EXPECT_EQ(rep.triangles, 0) << rep.summary();
    EXPECT_TRUE(rep.conforming()) << rep.summary();
    EXPECT_EQ(rep.freeLoops.size(), 1u);
    // (100 + 60) / 2 x 50 = 4000, within a thousandth.
    EXPECT_NEAR(rep.area, 4000.0, 4.0) << rep.summary();
}

TEST_F(PellumPatch, QuarterCylinderNodesStayOnTheRadius)
{
    // The cosine of 45 degrees, the middle weight that makes a quadratic of three points an exact
    // quarter circle.
    const double R = 50, L = 100, w = std::sqrt(0.5);
    std::vector<P> boundary;
    const int n = 30;
    for (int i = 0; i <= n; ++i)
        boundary.push_back({R * std::cos(i * M_PI / 2 / n), R * std::sin(i * M_PI / 2 / n), 0});
    boundary.push_back({0, R, L});
    // Starts at n - 1 because the point for n, (0, R, L), was just added by the straight side.
    for (int i = n - 1; i >= 0; --i)
        boundary.push_back({R * std::cos(i * M_PI / 2 / n), R * std::sin(i * M_PI / 2 / n), L});
    boundary.push_back({R, 0, 0});
    const std::string lin = linFile(2, 1, 2, 1, 11, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 1},
                                    {1, w, 1, 1, w, 1},
                                    {{R, 0, 0}, {R, R, 0}, {0, R, 0}, {R, 0, L}, {R, R, L}, {0, R, L}},
                                    boundary);
    const auto r = runPellum("quarter_cylinder", lin);
    ASSERT_EQ(r.rc, 0);
    ASSERT_TRUE(r.error.empty()) << r.error;
    // The distance from the z axis less the radius, so the checker measures how far nodes lie off
    // the true cylinder.
    const auto rep = checkMesh(r.mesh, [R](const std::array<double, 3>& p) {
        return std::fabs(std::hypot(p[0], p[1]) - R);
    });
    // The arc is about 78.5 long, which gives 8 elements at size 10, and the length of 100 gives
    // 10.
    EXPECT_EQ(rep.quads, 80) << rep.summary();
    EXPECT_EQ(rep.triangles, 0);
    EXPECT_TRUE(rep.conforming()) << rep.summary();
    EXPECT_LT(rep.maxSurfDist, 0.002) << rep.summary();
    // Eight chords of the quarter circle times the length: the smoothed nodes
    // went back to their own places on the surface.
    EXPECT_NEAR(rep.area, 8 * 2 * R * std::sin(M_PI / 32) * L, 1.0) << rep.summary();
}

TEST_F(PellumPatch, SmoothedPlateKeepsItsArea)
{
    // Size 7 divides neither 100 nor 50, so the test asks for no element count, only for a
    // conforming mesh of the full area.
    const auto r = runPellum("plate_7", bilinear({P{0, 0, 0}, {100, 0, 0}, {100, 50, 0}, {0, 50, 0}}), "7");
    ASSERT_EQ(r.rc, 0);
    ASSERT_TRUE(r.error.empty()) << r.error;
    const auto rep = checkMesh(r.mesh);
    EXPECT_TRUE(rep.conforming()) << rep.summary();
    EXPECT_NEAR(rep.area, 5000.0, 0.5) << rep.summary();
}

}  // namespace
