// pellum end to end on a plane whose B-spline parameter runs far from zero (u from
// 1437351.88 over a span of 6.5, as a CAD system wrote a small trimmed face): its
// trim loop in (u, v) must keep its shape, not be rounded to the float's steps of
// 0.125 there (a fiftieth of the span), which crossed the loop and folded its elements.
#include "PellumProgram.h"
#include "meshcheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace pellum::testing;

namespace {

std::string field3(double a, double b, double c)
{
    char t[80];
    std::snprintf(t, sizeof t, "%20.9E%20.9E%20.9E\n", a, b, c);
    return t;
}

std::string values(const std::vector<double>& v)
{
    std::string t;
    for (std::size_t i = 0; i < v.size(); i += 3) {
        char r[80] = "";
        for (std::size_t k = i; k < i + 3 && k < v.size(); ++k)
            std::snprintf(r + std::strlen(r), sizeof r - std::strlen(r), "%20.9E", v[k]);
        t += std::string(r) + "\n";
    }
    return t;
}

// A plane 4 x 4 mm (z = 0) parametrised in u over [u0, u0 + 6.5] and in v over
// [0, 13.0650663], trimmed by a circle of radius r (n chords) about its middle.
std::string farPlane(double u0, double r, int n, double& area)
{
    const double su = 6.5, sv = 13.0650663, side = 4.0;
    std::string t = "VELT DATA (LARGE FORMAT)\nPART GEOMET\nSURF      1\n";
    char h[80];
    std::snprintf(h, sizeof h, "%5d%5d%5d%6d\n%5d%5d%5d%5d%5d\n", 1, 1, 2, 0, 1, 1, 1, 1, 1);
    t += h;
    t += values({u0, u0, u0 + su, u0 + su}) + values({0, 0, sv, sv});
    t += field3(0, 0, 0) + field3(side, 0, 0) + field3(0, side, 0) + field3(side, side, 0);
    t += values({u0, u0 + su}) + values({0, sv});
    std::vector<std::array<double, 2>> loop;
    for (int i = 0; i <= n; ++i) {
        const double a = 2 * M_PI * (i % n) / n;
        loop.push_back({side / 2 + r * std::cos(a), side / 2 + r * std::sin(a)});
    }
    t += "LINE\n";
    for (const auto& p : loop) t += field3(p[0], p[1], 0);
    t += "LINE\n";
    for (const auto& p : loop) t += field3(u0 + p[0] / side * su, p[1] / side * sv, 0);
    area = 0.5 * n * r * r * std::sin(2 * M_PI / n);
    return t;
}

TEST(PellumParameterOrigin, FarParametersKeepTheTrimLoop)
{
    double area = 0;
    const std::string lin = farPlane(1437351.88, 1.8, 64, area);
    for (const char* size : {"0.24", "0.06"}) {
        SCOPED_TRACE(size);
        const PellumOutput out = runPellumOnLin(std::string("far_") + size, lin, {"-u", size});
        ASSERT_TRUE(out.run.started && !out.run.timedOut) << out.run.describe();
        EXPECT_EQ(out.run.exitCode, 0) << out.msg;
        ASSERT_TRUE(out.read) << out.error << out.msg;
        const MeshReport rep = checkMesh(out.mesh);
        EXPECT_TRUE(rep.sound()) << rep.summary();
        EXPECT_EQ(rep.freeLoops.size(), 1u) << rep.summary();
        EXPECT_NEAR(rep.area, area, 0.01 * area) << rep.summary();
    }
}

}  // namespace
