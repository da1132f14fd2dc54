#include "BSplineSurface.h"
#include "OccSurface.h"
#include "SurfaceFixtures.h"
#include "SurfaceProjector.h"

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

namespace {

std::array<double, 3> point_at(const SurfaceProjector& projector, double u, double v) {
    float p[3];
    EXPECT_EQ(projector.Evaluate(float(u), float(v), p), 0);
    return {p[0], p[1], p[2]};
}

double distance(const std::array<double, 3>& a, const gp_Pnt& b) {
    return std::sqrt(std::pow(a[0] - b.X(), 2) + std::pow(a[1] - b.Y(), 2) + std::pow(a[2] - b.Z(), 2));
}

// Uniform degree-1 knot vector with the given number of knots.
std::vector<double> uniform_knots(int count) {
    std::vector<double> k{0.0};
    for (int i = 0; i < count - 2; ++i) k.push_back(double(i) / (count - 3));
    k.push_back(1.0);
    return k;
}

}  // namespace

TEST(SurfaceProjector, SampleTableSize) {
    std::unique_ptr<BSplineSurface> flat(fixtures::plane(3, 2));
    SurfaceProjector a(flat.get());
    a.BuildSamples();
    EXPECT_EQ(a.samples.size(), 31u * 31u);  // 8 x 4 - 8 = 24 raised to 30 cells
    EXPECT_DOUBLE_EQ(a.du, 0.1);
    EXPECT_EQ(a.sortAxis, 0);  // the plane is widest in x

    std::vector<fixtures::Pole> poles;
    for (int j = 0; j < 28; ++j)
        for (int i = 0; i < 28; ++i) poles.push_back({double(i), 2.0 * j, 0.0, 1.0});
    std::unique_ptr<BSplineSurface> fine(fixtures::make_surface(1, 1, uniform_knots(30), uniform_knots(30), poles));
    SurfaceProjector b(fine.get());
    b.BuildSamples();
    EXPECT_EQ(b.samples.size(), 200u * 200u);  // 8 x 30 - 8 = 232 lowered to 199
    EXPECT_EQ(b.sortAxis, 1);
    for (size_t k = 1; k < b.samples.size(); ++k) ASSERT_LE(b.samples[k - 1].y, b.samples[k].y);

    b.BuildWindowSamples(0.25, 0.5, 0.0, 1.0);
    EXPECT_EQ(b.samples.size(), 25u);
    EXPECT_DOUBLE_EQ(b.du, 0.0625);
}

TEST(SurfaceProjector, ExactSampleAndToleranceZero) {
    std::unique_ptr<BSplineSurface> s(fixtures::bump());
    SurfaceProjector projector(s.get());
    const auto corner = point_at(projector, 1.0, 0.0);
    double uv[2] = {-1, -1};
    EXPECT_EQ(projector.Project(corner.data(), uv), 0);
    EXPECT_EQ(uv[0], 1.0);
    EXPECT_EQ(uv[1], 0.0);

    const double above[3] = {4.0, 6.0, 9.0};
    const int passes = projector.Project(above, uv);
    EXPECT_GE(passes, 1);
    EXPECT_LE(passes, 26);

    // A window search replaces the table by its 25 samples.
    SurfaceProjector window(s.get());
    window.tolerance = 1e-6;
    const auto inside = point_at(window, 0.3, 0.7);
    const float p[3] = {float(inside[0]), float(inside[1]), float(inside[2])};
    const float ur[2] = {0.2f, 0.4f}, vr[2] = {0.6f, 0.8f};
    float fuv[2];
    EXPECT_EQ(window.ProjectInWindow(p, ur, vr, fuv), 0);
    EXPECT_EQ(window.samples.size(), 25u);
    EXPECT_NEAR(fuv[0], 0.3f, 1e-6);
    EXPECT_NEAR(fuv[1], 0.7f, 1e-6);
}

// Feet against Open CASCADE's GeomAPI_ProjectPointOnSurf on the same float data.
// Most points lie at a height h along the normal over chosen parameters, so that
// the nearest point is that orthogonal foot at distance |h|. On the surface the feet
// agree to float precision; off it the distance is flat about the foot and float
// evaluation noise moves our foot by about sqrt(2 h noise), while the distances still
// agree. Close to a pole the peer's own answer can be the farther one: there the
// known foot decides.
TEST(SurfaceProjector, AgreesWithOpenCascade) {
    struct Target {
        double u, v, h;
    };
    struct Case {
        const char* name;
        BSplineSurface* surface;
        double size;
        std::vector<Target> targets;                // besides the random ones
        std::vector<std::array<double, 3>> points;  // given directly
    } cases[] = {
        {"bump", fixtures::bump(), 10.0, {{0.5, 0.5, 0}, {0.5, 0.5, 2}, {0.1, 0.9, -0.5}}, {}},
        // On and beside the seam u = 0 / 1.
        {"cup wall", fixtures::cylinder_wall(50, 40), 100.0,
         {{0, 0.5, 0}, {1e-4, 0.3, 0}, {1 - 1e-4, 0.3, 0}, {0, 0.5, -5}, {1e-4, 0.7, 10}, {0.9999, 0.2, -20}},
         {{60 * std::cos(1e-3), 60 * std::sin(1e-3), 20}, {60 * std::cos(-1e-3), 60 * std::sin(-1e-3), 20}}},
        // At the pole (v = 0) and close beside it.
        {"dome", fixtures::dome(100, M_PI / 3), 173.0, {{0.3, 1e-4, 0}, {0.7, 1e-3, 0}, {0.4, 0.01, 5}},
         {{0, 0, 100}, {0, 0, 130}, {0, 0, 70}, {0.5, -0.3, 110}}},
    };
    std::mt19937 random(11);
    std::uniform_real_distribution<double> param(0.05, 0.95);
    for (Case& c : cases) {
        std::unique_ptr<BSplineSurface> s(c.surface);
        Handle(Geom_BSplineSurface) peer = fixtures::occ_surface(s.get());
        std::uniform_real_distribution<double> height(-0.1 * c.size, 0.1 * c.size);
        for (int k = 0; k < 10; ++k) c.targets.push_back({param(random), param(random), k < 5 ? 0.0 : height(random)});
        struct Query {
            gp_Pnt point;
            gp_Pnt foot;
            double h;  // -1: unknown
        };
        std::vector<Query> queries;
        for (const Target& t : c.targets) {
            GeomLProp_SLProps props(peer, t.u, t.v, 1, 1e-9);
            gp_Pnt p = props.Value();
            if (t.h != 0.0) p.Translate(gp_Vec(props.Normal()) * t.h);
            queries.push_back({p, props.Value(), std::fabs(t.h)});
        }
        for (const auto& p : c.points) queries.push_back({gp_Pnt(p[0], p[1], p[2]), gp_Pnt(), -1.0});

        SurfaceProjector projector(s.get());
        double worstOn = 0.0, worstOff = 0.0, worstDistance = 0.0;
        int peerFarther = 0;
        const double eps = 1e-6 * c.size;
        for (const Query& q : queries) {
            const double p[3] = {q.point.X(), q.point.Y(), q.point.Z()};
            double uv[2];
            projector.Project(p, uv);
            const auto mine = point_at(projector, uv[0], uv[1]);
            const double myDistance = distance(mine, q.point);
            GeomAPI_ProjectPointOnSurf occ(q.point, peer);
            ASSERT_GT(occ.NbPoints(), 0) << c.name;
            const double peerDistance = occ.LowerDistance();
            const std::string where = std::string(c.name) + " at " + std::to_string(p[0]) + " " +
                                      std::to_string(p[1]) + " " + std::to_string(p[2]);
            EXPECT_LT(myDistance, peerDistance + eps) << where;  // never farther than the peer
            if (myDistance < peerDistance - eps) ++peerFarther;
            const double h = q.h >= 0.0 ? q.h : peerDistance;
            const double gap = q.h == 0.0 ? distance(mine, q.foot) : distance(mine, occ.NearestPoint());
            worstDistance = std::max(worstDistance, std::fabs(myDistance - h));
            EXPECT_NEAR(myDistance, h, eps) << where;
            if (h < eps) {
                worstOn = std::max(worstOn, gap);
                EXPECT_LT(gap, eps) << where;
            } else {
                worstOff = std::max(worstOff, gap);
                EXPECT_LT(gap, 2 * std::sqrt(2 * h * 1e-7 * c.size)) << where;
            }
        }
        std::printf("projection %-8s of the size: feet on the surface %.1e, off it %.1e; distances %.1e; "
                    "%d of %zu points nearer than GeomAPI_ProjectPointOnSurf's\n",
                    c.name, worstOn / c.size, worstOff / c.size, worstDistance / c.size, peerFarther, queries.size());
    }
}

TEST(SurfaceProjector, NormalsAgreeWithOpenCascade) {
    std::unique_ptr<BSplineSurface> s(fixtures::bump());
    Handle(Geom_BSplineSurface) peer = fixtures::occ_surface(s.get());
    SurfaceProjector projector(s.get());
    // The four quadrants of the parameter range and the corners: same orientation.
    for (const auto& uv : std::vector<std::array<double, 2>>{
             {0.2, 0.3}, {0.3, 0.8}, {0.7, 0.2}, {0.9, 0.6}, {0, 0}, {1, 1}, {0.5, 0.5}}) {
        double n[3], a[3], b[3];
        ASSERT_EQ(projector.Normal(uv[0], uv[1], n, a, b, 1e-6), 0);
        GeomLProp_SLProps props(peer, uv[0], uv[1], 1, 1e-9);
        ASSERT_TRUE(props.IsNormalDefined());
        const gp_Dir d = props.Normal();
        // Differences over a hundredth of the range tilt the normal a little.
        EXPECT_GT(n[0] * d.X() + n[1] * d.Y() + n[2] * d.Z(), 0.995) << uv[0] << " " << uv[1];
        EXPECT_NEAR(a[0] * a[0] + a[1] * a[1] + a[2] * a[2], 1.0, 1e-12);
        EXPECT_NEAR(n[0] * a[0] + n[1] * a[1] + n[2] * a[2], 0.0, 1e-12);
    }
    double n[3] = {7, 7, 7}, a[3], b[3];
    EXPECT_EQ(projector.Normal(1.1, 0.5, n, a, b, 1e-6), 1);
    EXPECT_EQ(projector.Normal(0.5, -0.1, n, a, b, 1e-6), 1);
    EXPECT_EQ(n[0], 7.0);

    // A flat triangle: the edge u = 0 shrinks to the point (0, 0, 0).
    std::unique_ptr<BSplineSurface> tri(fixtures::make_surface(
        1, 1, {0, 0, 1, 1}, {0, 0, 1, 1}, {{0, 0, 0, 1}, {10, 0, 0, 1}, {0, 0, 0, 1}, {10, 10, 0, 1}}));
    SurfaceProjector t(tri.get());
    ASSERT_EQ(t.Normal(0.0, 0.3, n, a, b, 1e-6), 0);
    EXPECT_NEAR(n[2], 1.0, 1e-12);
    // Differences toward the points at u' on the lines v = 0 and v = 0.5.
    EXPECT_NEAR(a[0], 1.0, 1e-6);
    EXPECT_NEAR(a[1], 0.0, 1e-6);
    EXPECT_NEAR(b[0], 1 / std::sqrt(1.25), 1e-6);
    EXPECT_NEAR(b[1], 0.5 / std::sqrt(1.25), 1e-6);
}
