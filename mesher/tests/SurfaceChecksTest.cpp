// Geometry services on the current surface: derivatives against finite differences of
// the evaluation, tangents and normals of planes and cylinders, the planarity and
// collapsed-side tests of control nets, the border lengths, the chord test and the nearest
// grid point.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MesherFixture.h"
#include "base/MesherState.h"
#include "geom/BSpline.h"
#include "geom/SurfaceChecks.h"
#include "store/VecUtil.h"

using namespace pellum;
using namespace pellum::test;

namespace {

// A bicubic 4 x 4 net over 30 x 30 at z = 0, with control point (i, j) lifted by lift.
LinSurface cubicNet(int id, int i0, int j0, double lift) {
  LinSurface s = plate(id, 0, 30, 0, 30, 0, false);
  s.k1 = s.k2 = s.m1 = s.m2 = 3;
  s.uknots = s.vknots = {0, 0, 0, 0, 1, 1, 1, 1};
  s.cps.clear();
  for (int j = 0; j <= 3; ++j)
    for (int i = 0; i <= 3; ++i) s.cps.push_back({10.0 * i, 10.0 * j, i == i0 && j == j0 ? lift : 0.0});
  return s;
}

TEST(SurfaceChecks, DerivativesMatchTheEvaluation) {
  LinSurface warped = cubicNet(1, 1, 2, 6.0);
  auto cm = withSurfaces({warped});
  Mesher& m = *cm->m;
  LOAD_SURF(m, 1);
  std::vector<float> net(3 * 400 * 400);
  COPY_CTRL_NET(m, 1, m.cur.K1, m.cur.K2, net.data());
  const float h = 1e-3f;
  for (const auto& [u, v] : {std::pair{0.3f, 0.6f}, {0.0f, 0.0f}, {0.9f, 0.25f}}) {
    float skl[kMaxDerivOrder + 1][kMaxDerivOrder + 1][3];
    int st = -1;
    surf_derivs(m.cur.UKNOT, m.cur.K1, m.cur.M1, m.cur.VKNOT, m.cur.K2, m.cur.M2, net.data(), u, v,
                2, skl, st);
    ASSERT_EQ(st, 0);
    float p[3], pu0[3], pu1[3], pv0[3], pv1[3];
    EVAL_SURF(m, 1, 1, u, v, p);
    EVAL_SURF(m, 1, 1, std::fmax(u - h, 0.0f), v, pu0);
    EVAL_SURF(m, 1, 1, std::fmin(u + h, 1.0f), v, pu1);
    EVAL_SURF(m, 1, 1, u, std::fmax(v - h, 0.0f), pv0);
    EVAL_SURF(m, 1, 1, u, std::fmin(v + h, 1.0f), pv1);
    const float du = std::fmin(u + h, 1.0f) - std::fmax(u - h, 0.0f);
    const float dv = std::fmin(v + h, 1.0f) - std::fmax(v - h, 0.0f);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(skl[0][0][k], p[k], 1e-3f);
      EXPECT_NEAR(skl[1][0][k], (pu1[k] - pu0[k]) / du, 0.05f);
      EXPECT_NEAR(skl[0][1][k], (pv1[k] - pv0[k]) / dv, 0.05f);
    }
  }
}

TEST(SurfaceChecks, TangentsAndNormals) {
  auto cm = withSurfaces({plate(1, 0, 100, 0, 50, 0, false), quarterCylinder(2, 50, 80, false)});
  Mesher& m = *cm->m;
  LOAD_SURF(m, 1);
  float tu[3], tv[3], n[3];
  int su = 0, sv = 0, st = -1;
  SURF_TANGENTS(m, 1, 0.4f, 0.7f, tu, tv, su, sv);
  EXPECT_EQ(su, 1);
  EXPECT_EQ(sv, 1);
  EXPECT_NEAR(tu[0], 1.0f, 1e-5f);
  EXPECT_NEAR(tv[1], 1.0f, 1e-5f);
  SURF_NORMAL_DERIV(m, 1, 0.4f, 0.7f, n, st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(std::fabs(n[2]), 1.0f, 1e-5f);
  // The rational cylinder: no tangents from the derivatives, the normal from the
  // evaluation, along the radius.
  LOAD_SURF(m, 2);
  SURF_TANGENTS(m, 2, 0.5f, 0.5f, tu, tv, su, sv);
  EXPECT_EQ(su, -1);
  EXPECT_EQ(sv, -1);
  EXPECT_NE(cm->console().find(" NON BSPL SURF"), std::string::npos) << cm->console();
  SURF_NORMAL_DERIV(m, 2, 0.5f, 0.5f, n, st);
  EXPECT_EQ(st, 0);
  float p[3];
  EVAL_SURF(m, 2, 1, 0.5f, 0.5f, p);
  const float r = std::sqrt(p[0] * p[0] + p[1] * p[1]);
  EXPECT_NEAR(std::fabs(n[0] * p[0] + n[1] * p[1]) / r, 1.0f, 1e-3f);
}

TEST(SurfaceChecks, PlanarAndCollapsedNets) {
  LinSurface collapsed = cubicNet(4, -1, -1, 0);
  for (int i = 0; i <= 3; ++i) collapsed.cps[i] = {0, 0, 0};  // the first row one point
  collapsed.lines = {{{0, 0, 0}, {30, 30, 0}, {0, 30, 0}, {0, 0, 0}}};  // its outline then
  auto cm = withSurfaces({plate(1, 0, 10, 0, 10, 0, false), cubicNet(2, -1, -1, 0),
                          cubicNet(3, 1, 2, 0.1 * 30), collapsed});
  Mesher& m = *cm->m;
  struct Case {
    int ns, plane, degenerate, side;
  };
  for (const Case& c : {Case{1, 1, 0, 0}, Case{2, 1, 0, 0}, Case{3, 0, 0, 0}, Case{4, 1, 1, 1}}) {
    SCOPED_TRACE(c.ns);
    LOAD_SURF(m, c.ns);
    EXPECT_EQ(CHECK_PLANE(m, c.ns), c.plane);
    int flag = -1, side = -1;
    DEGEN_SIDE(m, c.ns, flag, side);
    EXPECT_EQ(flag, c.degenerate);
    EXPECT_EQ(side, c.side);
  }
  EXPECT_EQ(CHECK_PLANE(m, 0), 0);
}

TEST(SurfaceChecks, ExtentsChordAndNearestGridPoint) {
  auto cm = withSurfaces({plate(1, 0, 100, 0, 50, 0, false)});
  Mesher& m = *cm->m;
  LOAD_SURF(m, 1);
  float lu = 0, lv = 0;
  SURF_EXTENTS(m, 1, lu, lv);
  EXPECT_NEAR(lu, 100.0f, 1e-3f);
  EXPECT_NEAR(lv, 50.0f, 1e-3f);
  const float along[3] = {1, 0, 0}, across[3] = {0, 1, 0}, back[3] = {-0.8f, 0.6f, 0};
  EXPECT_EQ(U_CHORD_CHECK(m, 1, along), 1);
  EXPECT_EQ(U_CHORD_CHECK(m, 1, across), 2);
  EXPECT_EQ(U_CHORD_CHECK(m, 1, back), 1);
  const float p[3] = {37.3f, 12.1f, 5.0f};
  float u = -1, v = -1;
  NEAREST_UV_GRID(m, 1, p, u, v);
  EXPECT_NEAR(u, 0.373f, 0.005f);
  EXPECT_NEAR(v, 0.242f, 0.005f);
  EXPECT_FLOAT_EQ(m.cur.UMAX, 1.0f);  // the box is given back
}

// The borders of the parameter box measured on a plate (analytic) and a rational quarter
// cylinder (its arc).
TEST(SurfaceChecks, BorderLengths) {
  const double r = 50, len = 80;
  auto cm = withSurfaces({plate(1, 0, 100, 0, 50, 0, false), quarterCylinder(2, r, len, false)});
  Mesher& m = *cm->m;
  float d = 0;
  DIST2_XY(1, 2, 4, 6, d);
  EXPECT_FLOAT_EQ(d, 5.0f);

  LOAD_SURF(m, 1);
  float lu = 0, vat = -1, lv = 0, uat = -1;
  BOX_EDGE_LEN(m, 1, lu, vat, lv, uat);
  EXPECT_NEAR(lu, 100.0f, 1e-3f);
  EXPECT_NEAR(lv, 50.0f, 1e-3f);
  EXPECT_FLOAT_EQ(vat, m.cur.VMIN);  // equal borders: the first one
  EXPECT_FLOAT_EQ(uat, m.cur.UMAX);

  LOAD_SURF(m, 2);
  BOX_EDGE_LEN(m, 2, lu, vat, lv, uat);
  EXPECT_NEAR(lu, M_PI / 2 * r, 0.001 * r);
  EXPECT_NEAR(lv, len, 1e-3);
}

}  // namespace
