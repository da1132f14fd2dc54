// The binder batch entry against analytic parts: the surface it writes is read back
// with the LIN reader and evaluated with Open CASCADE.
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "BinderBatch.h"
#include "BinderTranslational.h"
#include "LinFormat.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

// A structured quad mesh over (i, j) in [0, ni] x [0, nj] placed by f, as batch input.
std::string GridMesh(int ni, int nj, const std::function<void(int, int, double&, double&, double&)>& f)
{
    std::ostringstream out;
    // The stream's default of 6 significant digits would round the coordinates and move nodes off
    // the analytic shape.
    out.precision(9);
    out << (ni + 1) * (nj + 1) << " " << ni * nj << "\n";
    for (int j = 0; j <= nj; ++j)
        for (int i = 0; i <= ni; ++i) {
            double x, y, z;
            f(i, j, x, y, z);
            // Nodes are numbered from 1 with i running fastest; the element loop below relies on
            // this order.
            out << j * (ni + 1) + i + 1 << " " << x << " " << y << " " << z << "\n";
        }
    int e = 0;
    for (int j = 0; j < nj; ++j)
        for (int i = 0; i < ni; ++i) {
            // The node at (i, j); the quad goes on through (i+1, j), (i+1, j+1) and (i, j+1). With
            // ni = 20 the first element is 1 2 23 22.
            const int a = j * (ni + 1) + i + 1;
            out << ++e << " 0 0 0 1 " << a << " " << a + 1 << " " << a + ni + 2 << " " << a + ni + 1 << "\n";
        }
    return out.str();
}

constexpr double kR = 40.0, kL = 100.0;

std::string HalfCylinder()
{
    // 100 steps of 1 along x and 126 steps around the half circle, each an arc of pi * 40 / 126,
    // about 1.0, so the quads are nearly square. y runs from 40 down to -40, and the crest z = 40
    // falls on node row j = 63.
    return GridMesh(100, 126, [](int i, int j, double& x, double& y, double& z) {
        const double t = M_PI * j / 126.0;
        x = kL * i / 100.0, y = kR * std::cos(t), z = kR * std::sin(t);
    });
}

BinderPicks CrestPicks()
{
    // Two points on the crest line, 20 apart along the axis: p[0..2] is the first pick and p[3..5]
    // the second. The error cases start from these picks and spoil single values.
    BinderPicks p;
    p.p[0] = 50.0f, p.p[1] = 0.0f, p.p[2] = static_cast<float>(kR);
    p.p[3] = 70.0f, p.p[4] = 0.0f, p.p[5] = static_cast<float>(kR);
    return p;
}

lin::Document ReadLin(const fs::path& path)
{
    std::FILE* f = std::fopen(path.c_str(), "r");
    EXPECT_NE(f, nullptr);
    lin::Document d = lin::Parse(f, 1.0);
    std::fclose(f);
    return d;
}

// The one surface of a binder LIN file, after its header records; its one trim loop.
lin::Surface OneBinderSurface(const fs::path& path)
{
    // The header is compared as raw text because its trailing blanks and column spacing are part
    // of what is tested.
    std::ifstream text(path);
    std::string l1, l2, l3, l4;
    std::getline(text, l1), std::getline(text, l2), std::getline(text, l3), std::getline(text, l4);
    EXPECT_EQ(l1, "VELT DATA (LARGE FORMAT) ");
    EXPECT_EQ(l2, "PART GEOMET ");
    EXPECT_EQ(l3, "SURF      1 ");
    EXPECT_EQ(l4, "    1    0    1     0 ");
    const lin::Document doc = ReadLin(path);
    EXPECT_EQ(doc.surfaces.size(), 1u);
    // The gtest ASSERT macros work only in functions returning void, so an empty document is
    // reported by the EXPECT above and a default surface is returned; the tests assert on
    // controlPoints before using it.
    if (doc.surfaces.empty()) return {};
    EXPECT_EQ(doc.surfaces[0].boundary.size(), 1u);
    return doc.surfaces[0];
}

Handle(Geom_BSplineSurface) ToOcct(const lin::Surface& s)
{
    // Open CASCADE wants distinct knots with multiplicities, while the file repeats them: 0 0 0 0
    // 1 2 2 2 2 becomes 0 1 2 with 4 1 4. Exact comparison is enough, as repeated knots are read
    // from equal text.
    auto knots = [](const std::vector<double>& flat, std::vector<double>& k, std::vector<int>& m) {
        for (double v : flat) {
            if (!k.empty() && v == k.back()) ++m.back();
            else k.push_back(v), m.push_back(1);
        }
    };
    std::vector<double> ku, kv;
    std::vector<int> mu, mv;
    knots(s.knotsU, ku, mu);
    knots(s.knotsV, kv, mv);
    // k1 and k2 are the highest control point indices, so there is one more point than that in
    // each direction.
    const int nu = s.k1 + 1, nv = s.k2 + 1;
    TColgp_Array2OfPnt poles(1, nu, 1, nv);
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            // The net is stored with u running fastest, so point (i, j) is at j * nu + i; the Open
            // CASCADE arrays count from 1.
            const auto& c = s.controlPoints[static_cast<size_t>(j * nu + i)];
            poles.SetValue(i + 1, j + 1, gp_Pnt(c[0], c[1], c[2]));
        }
    TColStd_Array1OfReal uk(1, static_cast<int>(ku.size())), vk(1, static_cast<int>(kv.size()));
    TColStd_Array1OfInteger um(1, static_cast<int>(mu.size())), vm(1, static_cast<int>(mv.size()));
    for (size_t k = 0; k < ku.size(); ++k) uk.SetValue(static_cast<int>(k) + 1, ku[k]), um.SetValue(static_cast<int>(k) + 1, mu[k]);
    for (size_t k = 0; k < kv.size(); ++k) vk.SetValue(static_cast<int>(k) + 1, kv[k]), vm.SetValue(static_cast<int>(k) + 1, mv[k]);
    // The constructor raises an exception when degrees, multiplicities and pole counts do not fit
    // together, so a badly sized knot row also fails the test.
    return new Geom_BSplineSurface(poles, uk, vk, um, vm, s.m1, s.m2);
}

}  // namespace

TEST(BinderBatch, HalfCylinderSurfaceLiesOnTheCylinder)
{
    testsupport::TempDir dir;
    const fs::path in = dir.path() / "cyl.txt", out = dir.path() / "cyl.lin";
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the batch run opens it.
    std::ofstream(in) << HalfCylinder();
    ASSERT_EQ(RunBinderBatch(in.string(), 1, 0, 0.0f, CrestPicks(), out.string(), 60.0, 0), 0);
    const lin::Surface s = OneBinderSurface(out);
    EXPECT_EQ(s.m1, 3);
    EXPECT_EQ(s.m2, 3);
    ASSERT_FALSE(s.controlPoints.empty());
    Handle(Geom_BSplineSurface) g = ToOcct(s);
    int checked = 0;
    for (int a = 0; a <= 60; ++a)
        for (int b = 0; b <= 60; ++b) {
            const gp_Pnt p = g->Value(s.u0 + (s.u1 - s.u0) * a / 60.0, s.v0 + (s.v1 - s.v0) * b / 60.0);
            // The surface may reach past the part, so only points above it count. Limiting |y| to
            // 32 also leaves out the steep flanks: the cylinder's slope there is asin(0.8), about
            // 53 degrees, under the 60 passed to the run.
            if (p.X() < 0.0 || p.X() > kL || std::fabs(p.Y()) > 0.8 * kR) continue;
            ++checked;
            // The distance from the x axis has to be 40 within 1 percent, that is 0.4.
            EXPECT_NEAR(std::hypot(p.Y(), p.Z()), kR, 0.01 * kR) << p.X() << " " << p.Y() << " " << p.Z();
        }
    // Without this the test would pass if the filter skipped all 3721 samples.
    EXPECT_GT(checked, 100);
}

TEST(BinderBatch, FlatPlateGivesAFlatNet)
{
    testsupport::TempDir dir;
    const fs::path in = dir.path() / "plate.txt", out = dir.path() / "plate.lin";
    // A plate of 100 by 50 at z = 5; both picks lie on it, 15 apart in y.
    std::ofstream(in) << GridMesh(20, 10, [](int i, int j, double& x, double& y, double& z) {
        x = 5.0 * i, y = 5.0 * j, z = 5.0;
    });
    BinderPicks p;
    p.p[0] = 50.0f, p.p[1] = 25.0f, p.p[2] = 5.0f, p.p[3] = 50.0f, p.p[4] = 40.0f, p.p[5] = 5.0f;
    for (int mode : {1, 2}) {
        ASSERT_EQ(RunBinderBatch(in.string(), mode, 1, 10.0f, p, out.string(), 45.0, 0), 0) << mode;
        const lin::Document doc = ReadLin(out);
        ASSERT_EQ(doc.surfaces.size(), 1u);
        ASSERT_FALSE(doc.surfaces[0].controlPoints.empty());
        // A B-spline surface stays within the hull of its control points, so a net at z = 5 means
        // that the whole surface is at z = 5.
        for (const auto& c : doc.surfaces[0].controlPoints) EXPECT_NEAR(c[2], 5.0, 1e-5) << mode;
    }
}

// A dome over [-50, 50]^2, 20 high.
std::string DomeMesh()
{
    return GridMesh(40, 40, [](int i, int j, double& x, double& y, double& z) {
        // The comma operator evaluates from left to right, so z uses the x and y just assigned.
        // The height is 20 at the centre and still about 1.24 at the middle of an edge, so the rim
        // is not quite flat.
        x = -50.0 + 2.5 * i, y = -50.0 + 2.5 * j, z = 20.0 * std::exp(-(x * x + y * y) / 900.0);
    });
}

// The two-pick binder (variant 1 parallel, 0 outline) on the dome, sections at x = -20
// and x = 20; its one trim loop runs around the whole grid.
lin::Surface TwoPickDomeBinder(const testsupport::TempDir& dir, int variant)
{
    const fs::path in = dir.path() / "dome.txt", out = dir.path() / "dome.lin";
    std::ofstream(in) << DomeMesh();
    BinderPicks p;
    // Only the values that differ from the BinderPicks defaults are set.
    p.p[0] = -20.0f, p.p[2] = 20.0f, p.p[3] = 20.0f;
    EXPECT_EQ(RunBinderBatch(in.string(), 2, variant, 0.0f, p, out.string(), 60.0, 0), 0);
    const lin::Surface s = OneBinderSurface(out);
    EXPECT_EQ(s.m1, 3);
    EXPECT_EQ(s.m2, 3);
    EXPECT_EQ(s.boundary.size(), 1u);
    if (!s.boundary.empty()) {
        // Each side of the net gives one loop point per control point, with the corners counted on
        // both sides they join: a net of 5 by 7 gives 24 points.
        EXPECT_EQ(s.boundary[0].points.size(), static_cast<size_t>(2 * (s.k1 + 1) + 2 * (s.k2 + 1)));
    }
    for (const auto& c : s.controlPoints) EXPECT_TRUE(std::isfinite(c[2]));
    return s;
}

TEST(BinderBatch, ParallelBinderOnADome)
{
    testsupport::TempDir dir;
    // The helper makes the other checks; this one is needed because its loop over the control
    // points also passes on an empty net.
    EXPECT_FALSE(TwoPickDomeBinder(dir, 1).controlPoints.empty());
}

TEST(BinderBatch, OutlineBinderOnADomeBlendsTheTwoProfiles)
{
    testsupport::TempDir dir;
    const lin::Surface s = TwoPickDomeBinder(dir, 0);
    // Asserted again because the helper only records a failure and goes on, while boundary[0] is
    // read below.
    ASSERT_EQ(s.boundary.size(), 1u);
    ASSERT_FALSE(s.controlPoints.empty());
    // The dome is symmetric about x = 0: both sections (x = 20 and x = -20) are the same
    // profile, the upper hull of the nodes z(y) = 20 exp(-(400 + y^2) / 900) on that grid
    // line, so the blend is that profile along y at every x (within what a bicubic net
    // through a grid of about 25 spacing holds of its peak).
    std::vector<std::pair<double, double>> hull;
    for (int j = 0; j <= 40; ++j) {
        const double y = -50.0 + 2.5 * j, z = 20.0 * std::exp(-(400.0 + y * y) / 900.0);
        // Keeps the last point only if it lies above the chord from the one before it to the new
        // one. For y = -50, -47.5, -45 the heights are about 0.80, 1.05 and 1.35; the cross
        // product is about +0.15, so -47.5 is dropped. The hollow flanks of the bell curve are
        // thus bridged by straight chords.
        while (hull.size() >= 2) {
            const auto& [y0, z0] = hull[hull.size() - 2];
            const auto& [y1, z1] = hull.back();
            if ((y1 - y0) * (z - z0) - (z1 - z0) * (y - y0) < 0.0) break;
            hull.pop_back();
        }
        hull.push_back({y, z});
    }
    // Interpolates linearly in the first hull segment whose right end reaches y; past the last
    // point it returns the last height.
    auto profile = [&](double y) {
        for (std::size_t k = 0; k + 1 < hull.size(); ++k)
            if (y <= hull[k + 1].first)
                return hull[k].second + (y - hull[k].first) * (hull[k + 1].second - hull[k].second) /
                                            (hull[k + 1].first - hull[k].first);
        return hull.back().second;
    };
    Handle(Geom_BSplineSurface) g = ToOcct(s);
    int checked = 0;
    for (int a = 1; a < 40; ++a)
        for (int b = 1; b < 40; ++b) {
            const gp_Pnt q = g->Value(s.u0 + (s.u1 - s.u0) * a / 40.0, s.v0 + (s.v1 - s.v0) * b / 40.0);
            ASSERT_TRUE(std::isfinite(q.Z()));
            // Points up to |x| = 60 are compared although the part ends at 50, since the expected
            // profile does not depend on x.
            if (std::fabs(q.Y()) > 30.0 || std::fabs(q.X()) > 60.0) continue;
            ++checked;
            // The profile peaks at 20 exp(-400 / 900), about 12.8, so 1.5 allows about 12 percent
            // of the peak.
            EXPECT_NEAR(q.Z(), profile(q.Y()), 1.5) << q.X() << " " << q.Y();
        }
    EXPECT_GT(checked, 50);
    // The trim loop stays inside the outline drawn around the part.
    for (const auto& pt : s.boundary[0].points) EXPECT_LT(std::hypot(pt[0], pt[1]), 200.0);
}

TEST(BinderBatch, AutomaticBinderOnADome)
{
    testsupport::TempDir dir;
    const fs::path in = dir.path() / "dome.txt", out = dir.path() / "dome.lin";
    std::ofstream(in) << DomeMesh();
    BinderPicks p;
    // The second pick is at x = 30, where the dome's exponent is -900 / 900, so its height is 20
    // exp(-1), about 7.36.
    p.p[2] = 20.0f, p.p[3] = 30.0f, p.p[5] = static_cast<float>(20.0 * std::exp(-1.0));
    // Variant 1 inside the bounding rectangle, variant 0 inside the shrink-wrapped hull.
    for (int variant : {1, 0}) {
    ASSERT_EQ(RunBinderBatch(in.string(), 3, variant, 0.0f, p, out.string(), 60.0, 0), 0) << variant;
    const lin::Surface s = OneBinderSurface(out);
    // Degree 1 with k1 = 1 means two control points across u, so the surface consists of straight
    // rulings; along v it is cubic.
    EXPECT_EQ(s.m1, 1);
    EXPECT_EQ(s.m2, 3);
    EXPECT_EQ(s.k1, 1);
    // A cubic needs only k2 = 3, so this asks for at least one control point more than a single
    // span has.
    EXPECT_GE(s.k2, 4);
    for (const auto& c : s.controlPoints) {
        ASSERT_TRUE(std::isfinite(c[2]));
        // The rulings are lowered below the dome and scaled to its height span at most.
        EXPECT_LE(c[2], 20.0 + 1e-3);
    }
    }
}

TEST(BinderBatch, ErrorExitsWriteNoFile)
{
    testsupport::TempDir dir;
    const fs::path cyl = dir.path() / "cyl.txt";
    std::ofstream(cyl) << HalfCylinder();
    const fs::path nan = dir.path() / "nan.txt";
    // One triangle whose second node has the text nan as its x coordinate.
    std::ofstream(nan) << "3 1\n1 0 0 0\n2 nan 0 0\n3 0 1 0\n1 0 0 0 0 1 2 3\n";
    const fs::path badNode = dir.path() / "badnode.txt";
    // The same triangle, but its last corner names node 9 of a mesh with 3 nodes.
    std::ofstream(badNode) << "3 1\n1 0 0 0\n2 1 0 0\n3 0 1 0\n1 0 0 0 0 1 2 9\n";
    BinderPicks close = CrestPicks();
    // The picks end up 0.001 apart in x alone; a float near 50 still resolves that step, so they
    // are close but not equal.
    close.p[3] = close.p[0] + 0.001f;
    close.p[4] = close.p[1];
    BinderPicks away = CrestPicks();
    // Both picks move to x = 1000 and stay 20 apart in y, so they are distinct and yet far from a
    // part that ends at x = 100.
    away.p[0] = away.p[3] = 1000.0f;
    away.p[1] = 1000.0f, away.p[4] = 1020.0f;
    BinderPicks nanPick = CrestPicks();
    nanPick.p[1] = std::nanf("");
    // Each case spoils one input and keeps the rest valid, so the expected code can be put down to
    // that input. The angles lie just outside 0 to 90.
    struct Case {
        const char* what;
        fs::path input;
        BinderPicks picks;
        double angle;
        int code;
    } cases[] = {
        {"angle above 90", cyl, CrestPicks(), 90.5, 8},
        {"angle below 0", cyl, CrestPicks(), -0.1, 8},
        {"picks coincide", cyl, close, 60.0, 3},
        {"sections miss the part", cyl, away, 60.0, 4},
        {"missing input", dir.path() / "none.txt", CrestPicks(), 60.0, 2},
        {"coordinate not a number", nan, CrestPicks(), 60.0, 2},
        {"element names a missing node", badNode, CrestPicks(), 60.0, 1},
        {"pick not a number", cyl, nanPick, 60.0, 1},
    };
    for (const Case& c : cases) {
        // All cases share one output path, so a file written by one of them would make the later
        // cases fail as well.
        const fs::path out = dir.path() / "out.lin";
        EXPECT_EQ(RunBinderBatch(c.input.string(), 1, 0, 0.0f, c.picks, out.string(), c.angle, 0), c.code) << c.what;
        EXPECT_FALSE(fs::exists(out)) << c.what;
    }
    // Only the three input files may remain, which also catches a file left in the directory under
    // another name.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);
}

TEST(BinderSpline, KnotsAndInterpolation)
{
    SplineSurfaceRecord s;
    // Degree 3 both ways with highest indices 4 and 6 gives 4 + 3 + 2 = 9 and 6 + 3 + 2 = 11
    // knots. The end knots are repeated four times, so the surface starts and ends at its outer
    // control points.
    ASSERT_EQ(SetupBinderSurface(s, 3, 3, 4, 6), 0);
    EXPECT_EQ(s.knotsU, (std::vector<float>{0, 0, 0, 0, 1, 2, 2, 2, 2}));
    EXPECT_EQ(s.knotsV, (std::vector<float>{0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4}));
    const float bump[3] = {0, 6, 0}, flat[3] = {2, 2, 2};
    float out[3];
    InterpolateControlPoints(3, bump, out);
    // A uniform cubic passes its middle knot at (P0 + 4 P1 + P2) / 6. With both ends at 0 a height
    // of 6 needs P1 = 9; with equal heights of 2 the control point stays at 2.
    EXPECT_NEAR(out[1], 9.0f, 1e-3f);
    InterpolateControlPoints(3, flat, out);
    EXPECT_FLOAT_EQ(out[1], 2.0f);
}

TEST(BinderLin, KnotRowsAndHeaderOnly)
{
    BinderRecord empty;
    EXPECT_EQ(BinderSurfacesText(empty), "VELT DATA (LARGE FORMAT) \nPART GEOMET \n");
    BinderRecord r;
    // The result has to exist before a surface can be added; the record above without one gives
    // the two header lines only.
    EnsureBinderResult(r);
    SplineSurfaceRecord s;
    SetupBinderSurface(s, 3, 3, 4, 6);
    // These values are exact in binary, so the printed digits are certain, and they cover a
    // negative sign and both exponents. The row keeps its nine entries.
    s.knotsU = {1.5f, -0.25f, 0.125f, 0, 0, 0, 0, 0, 0};
    r.result->surfaces.push_back(s);
    // Three values go in a row, each 20 characters wide with no digit before the decimal point, so
    // 1.5 is written as .150000000E+01.
    const std::string text = BinderSurfacesText(r);
    EXPECT_NE(text.find("      .150000000E+01     -.250000000E+00      .125000000E+00\n"), std::string::npos);
    // 11 v knots: three full rows, then a row with two values.
    EXPECT_NE(text.find("      .400000000E+01      .400000000E+01\n      .000000000E+00"), std::string::npos);
}
