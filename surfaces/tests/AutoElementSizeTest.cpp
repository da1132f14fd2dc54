#include "AutoElementSize.h"
#include "BSplineSurface.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "SurfaceFixtures.h"
#include "SurfaceModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// (u, v) corners of a regular polygon of n corners: a circle of radius r about c.
std::vector<std::array<double, 2>> circle(double cx, double cy, double r, int n) {
    std::vector<std::array<double, 2>> points;
    for (int k = 0; k < n; ++k) points.push_back({cx + r * std::cos(2 * M_PI * k / n), cy - r * std::sin(2 * M_PI * k / n)});
    return points;
}

// The chord whose sagitta on a circle of radius rho is 0.0015.
float chord(double rho) {
    const double x = double(0.0015f);
    return float(2 * std::sqrt(2 * rho * x - x * x));
}

// A model of n flat surfaces, each with its area already cached.
void add_cached(SurfaceModel& model, int n, double area) {
    for (int k = 0; k < n; ++k) {
        BSplineSurface* s = fixtures::with_natural_loop(fixtures::plane(1, 1));
        s->area = area;
        surface_model_append_surface(s, &model);
    }
}

}  // namespace

TEST(AutoElementSize, FromAreaAndCount) {
    const struct {
        int surfaces;
        double area;  // each
        float first;
    } cases[] = {{10, 100000.0, 2.0f}, {1000, 1500.0, 2.0f}, {20000, 1.0, float(0.2 * std::sqrt(20000.0 / 300000))}};
    for (const auto& c : cases) {
        SurfaceModel model;
        add_cached(model, c.surfaces, c.area);
        float s1 = -1, s2 = -1;
        ASSERT_EQ(auto_element_size(model.firstSurface, &s1, &s2, 0), 0);
        EXPECT_FLOAT_EQ(s1, c.first) << c.surfaces;
        EXPECT_FLOAT_EQ(s2, 10 * c.first) << c.surfaces;
    }
    float s1 = -1, s2 = -1;
    ASSERT_EQ(auto_element_size(nullptr, &s1, &s2, 1), 0);  // no surfaces
    EXPECT_EQ(s1, 0.0f);
    EXPECT_EQ(s2, 0.0f);
}

TEST(AutoElementSize, LoopCurvature) {
    // Circle of radius 10 in 72 points: every triple gives the radius 10.
    std::unique_ptr<BSplineSurface> disc(fixtures::with_loop(fixtures::plane(30, 30), circle(15, 15, 10, 72)));
    float size = 0;
    ASSERT_EQ(loop_curvature_size(0.0015f, disc->firstLoop, &size), 0);
    EXPECT_NEAR(size, 0.3464, 1e-4);
    EXPECT_NEAR(size, chord(10), 2e-5 * size);  // float positions

    // A square loop of five points: the corners after the first give radius side/sqrt(2).
    std::unique_ptr<BSplineSurface> square(fixtures::with_loop(fixtures::plane(30, 30), {{0, 0}, {30, 0}, {30, 30}, {0, 30}}));
    ASSERT_EQ(loop_curvature_size(0.0015f, square->firstLoop, &size), 0);
    EXPECT_NEAR(size, chord(30 / std::sqrt(2.0)), 2e-6);

    // Two points, and a straight line: no estimate.
    ModelCurve line;
    for (int k = 0; k < 5; ++k) {
        auto* p = new ModelPoint;
        p->x = float(k);
        model_curve_append_point(p, &line);
        if (k == 1) {
            EXPECT_EQ(loop_curvature_size(0.0015f, &line, &size), 1);
        }
    }
    EXPECT_EQ(loop_curvature_size(0.0015f, &line, &size), 1);

    ModelPoint a, b, c;
    a.x = 1, b.y = 1, c.x = -1;
    double centre[3];
    float radius = 0;
    ASSERT_EQ(circle_through_points(&a, &b, &c, centre, &radius), 0);
    EXPECT_FLOAT_EQ(radius, 1.0f);
    EXPECT_NEAR(centre[0], 0.0, 1e-15);
    EXPECT_NEAR(centre[1], 0.0, 1e-15);
    EXPECT_EQ(circle_through_points(&a, &a, &c, centre, &radius), 1);
    ModelPoint d;
    d.x = 3;
    EXPECT_EQ(circle_through_points(&a, &c, &d, centre, &radius), 1);
}

// Test parts: a plate 1000 x 1000 with and without a hole of radius 10, and the
// same plates at 30 x 30, whose area-based size is below the curvature sizes. The
// straight sides of the natural loop are straight only to float precision: their
// triples give circles of huge radius, so that a plate without holes gets a
// curvature size far above the area-based one.
TEST(AutoElementSize, TestParts) {
    struct Case {
        double width;
        bool withHole;
        bool curvatureWins;
        float secondFactor;  // s2 / s1
    } cases[] = {
        {1000, false, false, 10.0f},  // curvature size larger, one loop: 10 s1 stands
        {1000, true, true, 6.7f},     // the hole's estimate, about the chord of radius 10
        {30, false, false, 10.0f},
        {30, true, false, 6.7f},      // larger, but two loops with an estimate: s2 = 6.7 s1
    };
    for (const Case& c : cases) {
        SurfaceModel model;
        BSplineSurface* s = fixtures::with_natural_loop(fixtures::plane(c.width, c.width));
        if (c.withHole) fixtures::with_loop(s, circle(c.width / 2, c.width / 2, 10, 72));
        surface_model_append_surface(s, &model);
        float a1 = 0, a2 = 0;
        ASSERT_EQ(auto_element_size(model.firstSurface, &a1, &a2, 0), 0);
        EXPECT_NEAR(a1, 0.2 * std::sqrt(s->area / 10000), 1e-6);  // the evaluator's area
        EXPECT_FLOAT_EQ(a2, 10 * a1);
        float s1 = 0, s2 = 0;
        ASSERT_EQ(auto_element_size(model.firstSurface, &s1, &s2, 1), 0);
        if (c.curvatureWins) {
            EXPECT_NEAR(s1, chord(10), 1e-3 * s1) << c.width;
            EXPECT_EQ(s2, s1 * 6.7f) << c.width;
        } else {
            EXPECT_EQ(s1, a1) << c.width;
            EXPECT_EQ(s2, c.secondFactor == 10.0f ? a2 : float(double(a1) * 6.7)) << c.width;
        }
        std::printf("element size plate %g%s: area %.6g, sizes %.6g %.6g, with curvature %.6g %.6g\n", c.width,
                    c.withHole ? " with hole r 10" : "", s->area, a1, a2, s1, s2);
    }
}
