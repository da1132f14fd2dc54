// Arc-length parameter distributions on analytic surfaces: x = u^2 has equal arcs at
// u = sqrt(k / n); a uniform line needs no sweep; one interval evaluates nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "alt/SurfaceParms.h"

using namespace pellum::alt;

namespace {

TEST(SurfaceParms, EqualArcsOnAQuadraticLine) {
  int evaluations = 0;
  const SurfacePoint surface = [&](float u, float v, float* p) {
    ++evaluations;
    p[0] = u * u, p[1] = 3 * v, p[2] = 0;
  };
  const int nu = 5, nv = 4;
  float uval[nu + 1], vval[nv + 1];
  get_2d_surf_parms(surface, 0.0f, 1.0f, 0.0f, 2.0f, nu, 0.0f, nv, 0.5f, uval, vval);
  EXPECT_EQ(uval[0], 0.0f);
  EXPECT_EQ(uval[nu], 1.0f);
  for (int k = 1; k < nu; ++k) EXPECT_NEAR(uval[k], std::sqrt(k / 5.0), 5e-4) << k;
  for (int k = 0; k <= nv; ++k) EXPECT_NEAR(vval[k], k / 4.0, 1e-6) << k;

  float* u = nullptr;
  float* v = nullptr;
  get_surface_param(surface, 0, 1, 0, 2, nu, 0, nv, 0.5, u, v);
  for (int k = 0; k <= nu; ++k) EXPECT_EQ(u[k], uval[k]) << k;
  for (int k = 0; k <= nv; ++k) EXPECT_EQ(v[k], vval[k]) << k;
  delete[] u;
  delete[] v;

  evaluations = 0;
  float one[2];
  get_2d_surf_parms(surface, 0.0f, 1.0f, 0.0f, 1.0f, 1, 0.0f, 1, 0.0f, one, one);
  EXPECT_EQ(evaluations, 0);
  EXPECT_EQ(one[0], 0.0f);
  EXPECT_EQ(one[1], 1.0f);
}

TEST(SurfaceParms, AFlatStretchGetsNoPiece) {
  // Constant in u beyond 0.5: every piece moves into the first half.
  const SurfacePoint surface = [](float u, float, float* p) {
    p[0] = u < 0.5f ? u : 0.5f, p[1] = 0, p[2] = 0;
  };
  float uval[5], vval[2];
  get_2d_surf_parms(surface, 0.0f, 1.0f, 0.0f, 1.0f, 4, 0.0f, 1, 0.0f, uval, vval);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(uval[k], 0.125 * k, 1e-3) << k;
}

}  // namespace
