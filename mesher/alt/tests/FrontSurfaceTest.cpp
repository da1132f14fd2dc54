// Surface point services on a plane and a quarter cylinder, where points, metrics,
// lengths and projections are known in closed form.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSurfaces.h"
#include "alt/FrontSurface.h"

using namespace pellum::alt;
using pellum::alt::test::planeSurface;
using pellum::alt::test::quarterCylinder;

namespace {

TEST(FrontSurface, PointMetricAndLengthsOnAPlane) {
  const auto unit = planeSurface(1, 1);
  float E = 0, F = 0, G = 0;
  int err = -1;
  surf_metric_at(unit->handles(), 0.3, 0.6, E, F, G, err);
  EXPECT_EQ(err, 0);
  EXPECT_FLOAT_EQ(E, 1); EXPECT_FLOAT_EQ(F, 0); EXPECT_FLOAT_EQ(G, 1);
  float L = 0;
  metric_length(E, F, G, 0, 0, 3, 4, L, err);
  EXPECT_FLOAT_EQ(L, 5);
  metric_length(1, 2, 1, 0, 0, 1, -1, L, err);  // q = 1 - 4 + 1 < 0
  EXPECT_EQ(err, 1);
  EXPECT_EQ(L, 0);
  const float m0[3] = {1, 0, 1}, m1[3] = {4, 0, 4};
  mean_metric_length(m0, m1, 0, 0, 3, 4, L, err);
  EXPECT_FLOAT_EQ(L, 7.5f);

  const auto ten = planeSurface(10, 10);
  const double metric[3] = {100, 0, 100};
  for (double tol : {1.0, 0.01, 0.00005}) {
    surf_length_of_param_segment(ten->handles(), 1, 0, metric, nullptr, 0, 0, 0.3, 0.4, L, tol);
    EXPECT_NEAR(L, 5.0f, 1e-4) << tol;
  }
}

TEST(FrontSurface, LengthsAndNormalOnACylinder) {
  const float R = 10, H = 5;
  const auto cyl = quarterCylinder(R, H);
  const SurfaceHandles h = cyl->handles();
  float L = 0;
  surf_length_of_param_segment(h, 0, 0, nullptr, nullptr, 0, 0.5, 1, 0.5, L, 0.05);
  EXPECT_NEAR(L, M_PI * R / 2, 0.01);
  // Under the smallest tolerance: the two chords through the parameter midpoint.
  surf_length_of_param_segment(h, 0, 0, nullptr, nullptr, 0, 0.5, 1, 0.5, L, 0.00001);
  EXPECT_NEAR(L, 2 * R * std::sqrt(2 - std::sqrt(2.0)), 1e-3);
  // With a tolerance so fine that the piece store fills, the whole arc still counts.
  surf_length_of_param_segment(h, 0, 0, nullptr, nullptr, 0, 0.5, 1, 0.5, L, 0.0001);
  EXPECT_NEAR(L, M_PI * R / 2, 0.01);
  // Wanted only up to a bound, the arc is measured until the bound is passed: pieces
  // stay below the tolerance, so the length stops within one piece past it.
  for (const double tol : {0.05, 0.0001}) {
    surf_length_of_param_segment(h, 0, 0, nullptr, nullptr, 0, 0.5, 1, 0.5, L, tol, 5.0);
    EXPECT_GT(L, 5.0f) << tol;
    EXPECT_LT(L, 5.0f + 0.05f) << tol;
  }
  surf_length_of_param_segment(h, 0, 0, nullptr, nullptr, 0, 0.5, 1, 0.5, L, 0.05, 100.0);
  EXPECT_NEAR(L, M_PI * R / 2, 0.01);
  float S[3], Su[3], Sv[3], N[3];
  int err = -1, status = -1;
  surf_point_and_derivs(h, 0.5, 0.5, S, Su, Sv, err);
  ASSERT_EQ(err, 0);
  EXPECT_NEAR(std::hypot(S[0], S[1]), R, 1e-4);
  surf_unit_normal_from_derivs(Su, Sv, N, status, 0.0001);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(N[0] * S[0] + N[1] * S[1], R, 1e-4);  // outward, radial
  const float zero[3] = {0, 0, 0};
  surf_unit_normal_from_derivs(Su, zero, N, status, 0.0001);
  EXPECT_EQ(status, 1);
  SurfaceHandles noWeights = h;
  noWeights.bin = nullptr;
  surf_point_and_derivs(noWeights, 0.5, 0.5, S, Su, Sv, err);
  EXPECT_EQ(err, 1);
}

TEST(FrontSurface, Projection) {
  const auto ten = planeSurface(10, 10);
  const float start[3] = {0, 0, 0};
  float point[3], u = 0, v = 0;
  int err = -1;
  const float P[3] = {1, 2, 7};
  project_point_to_surface(ten->handles(), P, 0, 0, start, point, u, v, err);
  EXPECT_EQ(err, 0);
  EXPECT_FLOAT_EQ(u, 0.1f); EXPECT_FLOAT_EQ(v, 0.2f);
  EXPECT_FLOAT_EQ(point[0], 1); EXPECT_FLOAT_EQ(point[1], 2); EXPECT_EQ(point[2], 0);
  const float outside[3] = {14, 5, 1};
  project_point_to_surface(ten->handles(), outside, 0.5, 0.5, start, point, u, v, err);
  EXPECT_FLOAT_EQ(u, 1.0f);
  EXPECT_NEAR(v, 0.5f, 1e-6);

  const float R = 10, H = 5;
  const auto cyl = quarterCylinder(R, H);
  for (float theta : {0.2f, 0.7f, 1.3f}) {
    const float Q[3] = {2 * R * std::cos(theta), 2 * R * std::sin(theta), 1.5f};
    float s0[3];
    cyl->evaluate(0.5f, 0.5f, s0);
    project_point_to_surface(cyl->handles(), Q, 0.5, 0.5, s0, point, u, v, err);
    EXPECT_NEAR(point[0], R * std::cos(theta), 0.01) << theta;
    EXPECT_NEAR(point[1], R * std::sin(theta), 0.01) << theta;
    EXPECT_NEAR(point[2], 1.5f, 0.01) << theta;
  }
}

TEST(FrontSurface, TriangleSide) {
  const float N[3] = {0, 0, 1}, a[3] = {1, 0, 0}, Q[3] = {0, 0, 0}, R[3] = {0, 1, 0};
  EXPECT_EQ(triangle_normal_agrees(N, a, Q, R), 1);
  EXPECT_EQ(triangle_normal_agrees(N, a, R, Q), 0);
  const float along[3] = {2, 0, 0};
  EXPECT_EQ(triangle_normal_agrees(N, a, Q, along), 0);  // no normal
}

}  // namespace
