// The surface grid and the nearest-point search of node smoothing on part of a
// surface closed in u (a full rational cylinder, as the translator writes a
// surface of revolution), checked against the cylinder's analytic foot point.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MesherFixture.h"
#include "base/MesherState.h"
#include "geom/BSpline.h"
#include "run/MesherHost.h"
#include "surface/SmoothNode.h"

using namespace pellum;
using namespace pellum::test;

namespace {

constexpr double kR = 40.0, kLen = 30.0;

// The whole circle of radius r about the z axis, closed in u, length len along z.
LinSurface fullCylinder(double r, double len)
{
    LinSurface s;
    s.id = 1;
    s.k1 = 8, s.k2 = 1, s.m1 = 2, s.m2 = 1, s.kind = 12;
    s.uknots = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    s.vknots = {0, 0, 1, 1};
    const double w = std::sqrt(0.5);
    const double ring[9][2] = {{r, 0}, {r, r}, {0, r}, {-r, r}, {-r, 0},
                               {-r, -r}, {0, -r}, {r, -r}, {r, 0}};
    for (double z : {0.0, len})
        for (int i = 0; i < 9; ++i) {
            s.cps.push_back({ring[i][0], ring[i][1], z});
            s.weights.push_back(i % 2 == 1 ? w : 1.0);
        }
    std::vector<std::array<double, 3>> l3;
    const int n = 72;
    for (int i = 0; i <= n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        l3.push_back({r * std::cos(a), r * std::sin(a), 0});
    }
    for (int i = n; i >= 0; --i) {
        const double a = 2.0 * M_PI * i / n;
        l3.push_back({r * std::cos(a), r * std::sin(a), len});
    }
    l3.push_back({r, 0, 0});
    s.lines.push_back(l3);
    return s;
}

// The u of the cylinder's points at the given angle (0 to 360 degrees), by bisection.
float uAtAngle(Mesher& m, float degrees)
{
    float lo = 0.0f, hi = 1.0f;
    for (int k = 0; k < 40; ++k) {
        const float mid = 0.5f * (lo + hi);
        float p[3];
        EVAL_SURF(m, 1, 1, mid, 0.0f, p);
        float a = std::atan2(p[1], p[0]) * 180.0f / float(M_PI);
        if (a < 0.0f) a += 360.0f;
        if (mid > 0.5f && a < 90.0f) a = 360.0f;  // the seam at the end of the range
        (a < degrees ? lo : hi) = mid;
    }
    return 0.5f * (lo + hi);
}

}  // namespace

// A grid over part of the u range is the surface at its own values: the last
// row is not the seam's.
TEST(ClosedSurface, GridOverPartOfTheRangeIsTheSurface)
{
    auto cm = withSurfaces({fullCylinder(kR, kLen)});
    Mesher& m = *cm->m;
    LOAD_SURF(m, 1);
    ASSERT_EQ(m.cur.CLOSEU, 1);
    const float boxes[][2] = {{0.30f, 0.45f}, {0.0f, 0.2f}, {0.8f, 1.0f}, {0.0f, 1.0f}};
    static float x[200 * 200], y[200 * 200], z[200 * 200];
    for (const auto& b : boxes) {
        float uv[202] = {}, vv[202] = {};
        for (int i = 0; i <= 4; ++i) uv[i + 1] = b[0] + (b[1] - b[0]) * float(i) / 4.0f;
        for (int j = 0; j <= 2; ++j) vv[j + 1] = 0.5f * float(j);
        int nu = 4, nv = 2;
        SURF_GRID(m, 1, nu, nv, x, y, z, 3, uv, vv);
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 2; ++j) {
                float p[3];
                EVAL_SURF(m, 1, 1, uv[i + 1], vv[j + 1], p);
                const int k = j * 200 + i;
                EXPECT_NEAR(x[k], p[0], 1e-4f) << "u " << uv[i + 1] << " box " << b[0];
                EXPECT_NEAR(y[k], p[1], 1e-4f) << "u " << uv[i + 1] << " box " << b[0];
                EXPECT_NEAR(z[k], p[2], 1e-4f);
            }
    }
}

// A node just off the cylinder, searched in a small (u, v) box round it along
// the radial normal, lands on the cylinder's foot point, anywhere round it.
TEST(ClosedSurface, NearestPointIsTheFootPoint)
{
    auto cm = withSurfaces({fullCylinder(kR, kLen)});
    Mesher& m = *cm->m;
    LOAD_SURF(m, 1);
    MesherHost h(m);
    const int node = 1;
    // (angle in degrees, height, offset along the normal)
    const float cases[][3] = {{10, 12, 0.3f}, {100, 7, -0.4f}, {200, 20, 0.2f},
                              {300, 15, 0.5f}, {355, 3, -0.2f}, {48, 25, 0.05f}};
    for (const auto& c : cases) {
        const float a = c[0] * float(M_PI) / 180.0f;
        const float n[3] = {std::cos(a), std::sin(a), 0};
        const float t1[3] = {-std::sin(a), std::cos(a), 0}, t2[3] = {0, 0, 1};
        float* x = h.xyz(node);
        const float r = float(kR) + c[2];
        x[0] = r * n[0], x[1] = r * n[1], x[2] = c[1];
        // The (u, v) box: 5 degrees either side, 3 up and down.
        const float ulo = uAtAngle(m, c[0] - 5.0f), uhi = uAtAngle(m, c[0] + 5.0f);
        const float box[4] = {ulo, uhi, (c[1] - 3.0f) / float(kLen), (c[1] + 3.0f) / float(kLen)};
        int found = 0;
        float u = -1, v = -1;
        SURF_NEAREST(h, 1, node, t1, t2, n, found, box, u, v, 4.0f);
        ASSERT_EQ(found, 1) << "angle " << c[0];
        // Within the search's last cell: eight zooms of a 6 mm box.
        EXPECT_NEAR(x[0], float(kR) * n[0], 0.05f) << "angle " << c[0];
        EXPECT_NEAR(x[1], float(kR) * n[1], 0.05f) << "angle " << c[0];
        EXPECT_NEAR(x[2], c[1], 0.05f) << "angle " << c[0];
        float p[3];
        EVAL_SURF(m, 1, 1, u, v, p);
        EXPECT_NEAR(p[0], x[0], 1e-3f);
        EXPECT_NEAR(p[1], x[1], 1e-3f);
        EXPECT_NEAR(p[2], x[2], 1e-3f);
    }
}
