// pellum end to end on surfaces that gather one side of their parameters into a point
// (a pole): flat surfaces fanned out from the pole, each written as the translator writes
// an untrimmed surface (its natural boundary in space and in (u, v)), meshed whole with
// their exact area.
#include "PellumProgram.h"
#include "meshcheck.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace pellum::testing;

namespace {

using P = std::array<double, 3>;

// A flat surface fanned out from the apex to a rim (a B-spline curve of the given
// degree, knots and optional weights): u runs from the apex (u = 0, the pole) to the rim,
// v along the rim.
struct Fan {
    P apex;
    std::vector<P> rim;
    std::vector<double> weights;  // empty: not rational
    int degree = 1;
    std::vector<double> knots;

    // The rim's B-spline basis function i of degree p at t.
    double basis(int i, int p, double t) const
    {
        if (p == 0) {
            const bool last = t == knots.back() && knots[i] < t && t <= knots[i + 1];
            return (knots[i] <= t && t < knots[i + 1]) || last ? 1.0 : 0.0;
        }
        double b = 0;
        if (knots[i + p] > knots[i]) b += (t - knots[i]) / (knots[i + p] - knots[i]) * basis(i, p - 1, t);
        if (knots[i + p + 1] > knots[i + 1])
            b += (knots[i + p + 1] - t) / (knots[i + p + 1] - knots[i + 1]) * basis(i + 1, p - 1, t);
        return b;
    }
    P rimAt(double t) const
    {
        P x{0, 0, 0};
        double wsum = 0;
        for (std::size_t i = 0; i < rim.size(); ++i) {
            const double b = basis(int(i), degree, t) * (weights.empty() ? 1.0 : weights[i]);
            for (int k = 0; k < 3; ++k) x[k] += b * rim[i][k];
            wsum += b;
        }
        for (double& c : x) c /= wsum;
        return x;
    }
    P at(double u, double v) const
    {
        const P r = rimAt(v);
        return {apex[0] + u * (r[0] - apex[0]), apex[1] + u * (r[1] - apex[1]), apex[2] + u * (r[2] - apex[2])};
    }

    std::string lin() const
    {
        std::string t = "VELT DATA (LARGE FORMAT)\nPART GEOMET\nSURF     1\n    1    1    2     0\n";
        char b[96];
        auto row = [&](const std::vector<double>& v) {
            for (std::size_t i = 0; i < v.size(); i += 3) {
                for (std::size_t k = i; k < v.size() && k < i + 3; ++k) {
                    std::snprintf(b, sizeof b, "%20.9E", v[k]);
                    t += b;
                }
                t += '\n';
            }
        };
        const int n2 = int(rim.size());
        std::snprintf(b, sizeof b, "%5d%5d%5d%5d%5d\n", 1, n2 - 1, 1, degree, weights.empty() ? 1 : 11);
        t += b;
        row({0, 0, 1, 1});
        row(knots);
        if (!weights.empty()) {
            std::vector<double> w;
            for (const double x : weights) w.push_back(x), w.push_back(x);
            row(w);
        }
        for (const P& r : rim) row({apex[0], apex[1], apex[2]}), row({r[0], r[1], r[2]});
        row({0, 1});
        row({knots.front(), knots.back()});
        // The natural boundary: v = 0 out from the apex, the rim, v = 1 back in, and the
        // collapsed side u = 0 in six steps.
        const double v0 = knots.front(), v1 = knots.back();
        std::vector<std::array<double, 2>> uv;
        const int n = 24;
        for (int k = 0; k < n; ++k) uv.push_back({double(k) / n, v0});
        for (int k = 0; k < 4 * n; ++k) uv.push_back({1, v0 + (v1 - v0) * k / (4 * n)});
        for (int k = 0; k < n; ++k) uv.push_back({1 - double(k) / n, v1});
        for (int k = 0; k < 6; ++k) uv.push_back({0, v1 - (v1 - v0) * k / 6});
        uv.push_back(uv.front());
        t += "LINE     1\n";
        for (const auto& q : uv) {
            const P x = at(q[0], q[1]);
            row({x[0], x[1], x[2]});
        }
        t += "LINE     2\n";
        for (const auto& q : uv) row({q[0], q[1], 0});
        return t;
    }
};

// Half of a w by h rectangle, the triangle under its diagonal from (0, h) to (w, 0), fanned
// out from the diagonal's middle: the pole lies on a straight border, and in space the
// surface's collapsed side turns 180 degrees round the corner (0, 0).
Fan halfRectangle(double w, double h)
{
    return Fan{{w / 2, h / 2, 0}, {{0, h, 0}, {0, 0, 0}, {w, 0, 0}}, {}, 1, {0, 0, 0.5, 1, 1}};
}

// A half disc of radius r fanned out from its centre (polar parameters): its pole lies on
// a straight border too, but its fan is round.
Fan halfDisc(double r)
{
    const double s = std::sqrt(0.5);
    return Fan{{0, 0, 0},
               {{r, 0, 0}, {r, r, 0}, {0, r, 0}, {-r, r, 0}, {-r, 0, 0}},
               {1, s, 1, s, 1},
               2,
               {0, 0, 0, 0.5, 0.5, 1, 1, 1}};
}

// A flat triangle fanned out from its apex at height h over the base from (-w, 0) to
// (w, 0): v runs evenly along the base, so a wide apex sweeps nearly all of its angle
// within a few hundredths of the middle of its collapsed side.
Fan triangle(double w, double h) { return Fan{{0, h, 0}, {{-w, 0, 0}, {w, 0, 0}}, {}, 1, {0, 0, 1, 1}}; }

TEST(PellumPole, FlatFansMeshWholeWithTheirArea)
{
    struct Case {
        const char* name;
        Fan fan;
        const char* size;
        double area, tolerance;
    };
    const Case cases[] = {
        // The route's elements joined nodes on either side of the pole through it, flat in
        // space: the pole is fanned by triangles of its own and the rest meshed anew.
        {"half rectangle 10 x 4", halfRectangle(10, 4), "0.1", 20, 1e-3},
        {"half rectangle 2 x 10", halfRectangle(2, 10), "1.313", 10, 1e-3},
        // Meshed soundly by the route: left as it was.
        {"half rectangle 10 x 4", halfRectangle(10, 4), "1.313", 20, 1e-3},
        {"half disc", halfDisc(10), "3", 0.5 * M_PI * 100, 0.02},
        {"half disc", halfDisc(10), "1", 0.5 * M_PI * 100, 0.005},
        // An apex seen at 169 degrees over its base: meshed in its chart, not as needles
        // across the whole triangle.
        {"triangle under an apex of 169 degrees", triangle(10, 1), "0.328", 10, 1e-3},
        {"triangle under an apex of 169 degrees", triangle(10, 1), "0.1", 10, 1e-3},
        // Smoothed in (u, v), its elements turned over at this size: smoothed in the chart.
        {"triangle under an apex of 169 degrees", triangle(10, 1), "0.05", 10, 1e-3},
        {"triangle under an apex of 169 degrees", triangle(10, 1), "0.0328,0.328,0.05", 10, 1e-3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at size " + c.size);
        // A size with commas is a size range.
        const bool range = std::string(c.size).find(',') != std::string::npos;
        const PellumOutput out = runPellumOnLin("pole-fan", c.fan.lin(), {range ? "-v" : "-u", c.size});
        EXPECT_EQ(out.run.exitCode, 0) << out.run.describe() << out.msg;
        ASSERT_TRUE(out.read) << out.error;
        const MeshReport r = checkMesh(out.mesh);
        EXPECT_TRUE(r.sound()) << r.summary();
        EXPECT_EQ(r.freeLoops.size(), 1u) << r.summary();
        EXPECT_NEAR(r.area, c.area, c.tolerance * c.area) << r.summary();
    }
}

}  // namespace
