// NURBS evaluation against analytic surfaces: z = u^2 as a quadratic Bezier patch, the
// rational quarter cylinder (exact circle, radial normals), and the flatness and
// degenerate-side tests on small nets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "alt/Nurbs.h"

using namespace pellum::alt;

namespace {

const float kQuadKnots[6] = {0, 0, 0, 1, 1, 1};
const float kLinKnots[4] = {0, 0, 1, 1};

// x = u, y = v, z = scale * u^2 over [0, 1]^2: degree 2 in u, 1 in v.
NurbsNet parabolaNet(float scale) {
  NurbsNet net;
  net.n = 2, net.m = 1;
  const float z[3] = {0, 0, scale};
  for (int i = 0; i <= 2; ++i)
    for (int j = 0; j <= 1; ++j) net.xyz.insert(net.xyz.end(), {0.5f * i, float(j), z[i]});
  return net;
}

NurbsSurface parabolaSurface() {
  NurbsSurface s;
  s.n = 2, s.p = 2, s.m = 1, s.q = 1, s.U = kQuadKnots, s.V = kLinKnots;
  return s;
}

// Quarter cylinder of radius 10 about z, height 5: rational quadratic in u.
NurbsNet cylinderNet() {
  NurbsNet net;
  net.n = 2, net.m = 1;
  const float xy[3][2] = {{10, 0}, {10, 10}, {0, 10}}, w[3] = {1, float(M_SQRT1_2), 1};
  for (int i = 0; i <= 2; ++i)
    for (int j = 0; j <= 1; ++j) {
      net.xyz.insert(net.xyz.end(), {xy[i][0], xy[i][1], 5.0f * j});
      net.weights.push_back(w[i]);
    }
  return net;
}

BinomialTable linearBinomials() {
  BinomialTable bin;
  allocate_memory_for_bin(1, bin);
  fill_binomial_table(1, bin);
  return bin;
}

TEST(Nurbs, SpanAndBasis) {
  const float U[8] = {0, 0, 0, 0.5f, 0.5f, 1, 1, 1};
  EXPECT_EQ(find_knot_span(4, 2, 1.0, U), 4);
  EXPECT_EQ(find_knot_span(4, 2, 1.0 - 5e-7, U), 4);
  EXPECT_EQ(find_knot_span(4, 2, 0.5, U), 4);
  EXPECT_EQ(find_knot_span(4, 2, 0.25, U), 2);
  std::vector<float> N;
  int err = 0;
  compute_basis_func(2, 0.25, 2, 2, U, N, err);
  ASSERT_EQ(err, 0);
  float sum = 0, dsum = 0;
  for (int r = 0; r <= 2; ++r) sum += N[r], dsum += N[3 + r];
  EXPECT_NEAR(sum, 1.0f, 1e-6f);
  EXPECT_NEAR(dsum, 0.0f, 1e-5f);
}

TEST(Nurbs, DerivativesOfAParabola) {
  const NurbsSurface s = parabolaSurface();
  const NurbsNet net = parabolaNet(3);
  for (const double u : {0.0, 0.3, 1.0}) {
    Skl SKL;
    int err = 0;
    calculate_derivatives(s, net, u, 0.4, 2, SKL, err);
    ASSERT_EQ(err, 0);
    EXPECT_NEAR(SKL[0][0][2], 3 * u * u, 1e-5);
    EXPECT_NEAR(SKL[0][0][1], 0.4, 1e-6);
    EXPECT_NEAR(SKL[1][0][2], 6 * u, 1e-4);
    EXPECT_NEAR(SKL[2][0][2], 6, 1e-3);
    EXPECT_NEAR(SKL[0][1][1], 1, 1e-6);
    EXPECT_EQ(SKL[0][2][1], 0.0f);  // beyond the degree in v
  }
  Skl SKL;
  int err = 0;
  calculate_derivatives(s, net, 0.5, 0.5, 10, SKL, err);
  EXPECT_EQ(err, 0);
  testing::internal::CaptureStdout();
  calculate_derivatives(s, net, 0.5, 0.5, 11, SKL, err);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "calculate_derivatives ... : d > 10\n");
  EXPECT_EQ(err, 1);
}

TEST(Nurbs, RationalCylinderIsExact) {
  NurbsSurface s = parabolaSurface();
  s.rational = true;
  const NurbsNet net = cylinderNet();
  const BinomialTable bin = linearBinomials();
  for (const double u : {0.0, 0.2, 0.5, 0.9, 1.0}) {
    Skl SKL;
    int err = 0;
    calculate_derivatives_of_nurbs(s, net, bin, u, 0.3, 1, SKL, err);
    ASSERT_EQ(err, 0);
    EXPECT_NEAR(std::hypot(SKL[0][0][0], SKL[0][0][1]), 10.0, 1e-4) << u;
    EXPECT_NEAR(SKL[0][0][2], 1.5, 1e-5);
    float nrm[3];
    get_surface_unit_normal(s, &net, &bin, u, 0.3, nrm, err, 0.002f);
    ASSERT_EQ(err, 0);
    // Radial (outwards or inwards by the parametrisation's sense).
    EXPECT_NEAR(std::fabs(nrm[0] * SKL[0][0][0] + nrm[1] * SKL[0][0][1]) / 10.0, 1.0, 1e-4) << u;
    EXPECT_NEAR(nrm[2], 0.0, 1e-5);
  }
  // A zero weight where the surface is evaluated fails the normal.
  NurbsNet zero = net;
  for (float& w : zero.weights) w = 0;
  float nrm[3];
  int err = 0;
  get_surface_unit_normal(s, &zero, &bin, 0.5, 0.5, nrm, err, 0.002f);
  EXPECT_EQ(err, 1);
  get_surface_unit_normal(s, &net, nullptr, 0.5, 0.5, nrm, err, 0.002f);
  EXPECT_EQ(err, 1);
  get_surface_unit_normal(s, nullptr, &bin, 0.5, 0.5, nrm, err, 0.002f);
  EXPECT_EQ(err, 1);
}

TEST(Nurbs, Flatness) {
  int flat = -1;
  // One bilinear patch is flat without a test, even twisted.
  NurbsSurface bilinear;
  bilinear.n = bilinear.p = bilinear.m = bilinear.q = 1;
  check_net_flatness(bilinear, nullptr, nullptr, flat);
  EXPECT_EQ(flat, 1);
  NurbsSurface cyl = parabolaSurface();
  cyl.rational = true;
  const NurbsNet cnet = cylinderNet();
  const BinomialTable bin = linearBinomials();
  check_net_flatness(cyl, &cnet, &bin, flat);
  EXPECT_EQ(flat, 0);
  // A ripple of 0.02 over a unit plate: control points within 0.05 in cosine, normals agree.
  const NurbsSurface s = parabolaSurface();
  const NurbsNet ripple = parabolaNet(0.02f);
  check_net_flatness(s, &ripple, nullptr, flat);
  EXPECT_EQ(flat, 1);
  const NurbsNet bent = parabolaNet(0.3f);
  check_net_flatness(s, &bent, nullptr, flat);
  EXPECT_EQ(flat, 0);
}

TEST(Nurbs, DegenerateSides) {
  // A 2 x 1 net whose first row (v = 0) collapses to a point: side 1.
  NurbsNet net = parabolaNet(0);
  for (int i = 0; i <= 2; ++i) net.xyz[3 * (i * 2)] = 0, net.xyz[3 * (i * 2) + 1] = 0;
  int deg = 0, side = 0;
  find_degenerate_side(&net, deg, side);
  EXPECT_EQ(deg, 1);
  EXPECT_EQ(side, 1);
  // Side 1 closed: length 0.02 back to its start (degenerate), or 0.04 (not).
  for (const auto& [len, expected] : {std::pair{0.02f, 1}, {0.04f, 0}}) {
    NurbsNet closed = parabolaNet(0);
    closed.xyz[3 * 0 + 0] = 0, closed.xyz[3 * 2 + 0] = len / 2, closed.xyz[3 * 4 + 0] = 0;
    find_degenerate_side(&closed, deg, side);
    EXPECT_EQ(deg, expected) << len;
  }
  find_degenerate_side(nullptr, deg, side);
  EXPECT_EQ(deg, 0);
}

}  // namespace
