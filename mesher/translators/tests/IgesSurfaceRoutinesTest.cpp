// Evaluation and boundary routines of the B-spline surface store and the
// surface of revolution, against analytic values: unit vectors, points along
// iso-parameter lines, the repairing domain fit, chordal refinement of
// caller-held polylines, turning about an axis and the wire-frame drawing.
#include "IgesCurves.h"
#include "IgesRecords.h"
#include "IgesSurfaces.h"
#include "IgesTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace translators;

namespace {

// A quarter of a cylinder of radius 10 about z, 20 high: a rational quadratic
// arc in u (0..1) from (10, 0) to (0, 10), linear in v (0..1) from z = 0 to 20.
void quarterCylinder(BspSrf& b) {
  b = BspSrf{};
  b.K1 = 2, b.K2 = 1, b.M1 = 2, b.M2 = 1;
  b.PROP3 = 0;
  b.U0 = 0, b.U1 = 1, b.V0 = 0, b.V1 = 1;
  b.S = {0, 0, 0, 0, 1, 1, 1};
  b.T = {0, 0, 0, 1, 1};
  const float h = std::sqrt(0.5f);
  const float x[3] = {10, 10, 0}, y[3] = {0, 10, 10}, w[3] = {1, h, 1};
  b.W.assign(7, 1.0f);
  b.X.assign(7, 0.0f);
  b.Y = b.X;
  b.Z = b.X;
  for (int j = 1; j <= 2; ++j)
    for (int i = 1; i <= 3; ++i) {
      const size_t k = static_cast<size_t>(GRID_INDEX(2, 1, i, j));
      b.X[k] = x[i - 1], b.Y[k] = y[i - 1], b.Z[k] = j == 1 ? 0.0f : 20.0f, b.W[k] = w[i - 1];
    }
}

class SurfaceRoutines : public ::testing::Test {
 protected:
  SurfaceRoutines() : dir_("surface-routines") {
    igestest::openWorkFiles(s, dir_);
    std::fputs("VELT DATA (LARGE FORMAT)\n", s.lin);
    quarterCylinder(s.BSPSRF);
  }
  ~SurfaceRoutines() override { igestest::closeWorkFiles(s); }
  void put(int de, int prec, int type, const std::string& params) { igestest::putEntity(s, de, prec, type, params); }
  std::string trans() {
    std::fflush(s.msg);
    return igestest::slurp(dir_ / "trans.msg");
  }
  igestest::LinFile lines() {
    std::fflush(s.lin);
    return igestest::readLin(dir_ / "out.lin");
  }
  igestest::ScratchDir dir_;
  IgesState s;
};

float radius(const float* p) { return std::hypot(p[0], p[1]); }

}  // namespace

TEST(UnitVector, NormalisesAboveTheToleranceOnly) {
  float v[3] = {3, 4, 0}, len = 0;
  int st = 0;
  UNITV3SQ(v, st, len);
  EXPECT_EQ(st, 1);
  EXPECT_FLOAT_EQ(len, 5.0f);
  EXPECT_FLOAT_EQ(v[0], 0.6f);
  EXPECT_FLOAT_EQ(v[1], 0.8f);
  float w[3] = {0.001f, 0.001f, 0.001f};
  UNITV3SQ(w, st, len);
  EXPECT_EQ(st, -1);
  EXPECT_NEAR(len, 3e-6f, 1e-9f);
  EXPECT_FLOAT_EQ(w[0], 0.001f);
}

// Points along u at a fixed v lie on the circle at that height and equal the
// surface's own points; the end of a closed direction wraps to its start, a
// degree over 49 gives its line and no point.
TEST_F(SurfaceRoutines, IsoLinePointsOnTheCylinder) {
  const BspSrf& b = s.BSPSRF;
  const int stride = b.K2 + b.M2 + 3;
  std::vector<float> B(static_cast<size_t>((b.M2 + 2) * stride));
  int span = 0;
  bsplineBasis(b.K2, b.M2, 0.25f, b.T.data(), B.data(), stride, span);
  const float* across = B.data() + (b.M2 + 1) * stride;
  for (float u : {0.0f, 0.3f, 0.5f, 1.0f}) {
    float p[3], q[3];
    int st = 0;
    ISOLINE128(s, 1, u, 0.25f, across, span, p, 7, st);
    EXPECT_EQ(st, 0);
    EXPECT_NEAR(radius(p), 10.0f, 1e-4f);
    EXPECT_NEAR(p[2], 5.0f, 1e-4f);
    SPOINT128(s, u, 0.25f, q, st);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], q[k], 1e-5f);
  }
  // Along v at u = 0.5: the point at 45 degrees, z from 0 to 20.
  const int strideU = b.K1 + b.M1 + 3;
  std::vector<float> BU(static_cast<size_t>((b.M1 + 2) * strideU));
  int spanU = 0;
  bsplineBasis(b.K1, b.M1, 0.5f, b.S.data(), BU.data(), strideU, spanU);
  float p[3];
  int st = 0;
  ISOLINE128(s, 2, 0.5f, 0.75f, BU.data() + (b.M1 + 1) * strideU, spanU, p, 7, st);
  EXPECT_NEAR(p[0], 10.0f / std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(p[1], p[0], 1e-4f);
  EXPECT_NEAR(p[2], 15.0f, 1e-4f);
  // Flagged closed in u: u = U1 is the start.
  s.BSPSRF.PROP1 = 1;
  ISOLINE128(s, 1, 1.0f, 0.25f, across, span, p, 7, st);
  EXPECT_NEAR(p[0], 10.0f, 1e-4f);
  EXPECT_NEAR(p[1], 0.0f, 1e-4f);
  s.BSPSRF.M1 = 50;
  p[0] = -1;
  ISOLINE128(s, 1, 0.5f, 0.25f, across, span, p, 7, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(p[0], -1);
  EXPECT_NE(trans().find("THE DEG OF B-SPLINE>49 ON P RECORD"), std::string::npos);
}

// Points just outside are clamped; a u far outside maps all u onto the range
// (after one line), v stays; u of no spread all become U0.
TEST_F(SurfaceRoutines, FitDomainRescalesInsteadOfRefusing) {
  std::vector<float> U{0, -1.0f, 0.5f, 3.0f, 1.0f}, V{0, 0.5f, 1.04f, -0.03f, 0.5f};
  int st = -1;
  FIT_DOMAIN(s, 4, U.data(), V.data(), 0, 2, 0, 1, st, 9, 128);
  EXPECT_EQ(st, 0);
  EXPECT_FLOAT_EQ(U[1], 0.0f);
  EXPECT_FLOAT_EQ(U[2], 0.75f);
  EXPECT_FLOAT_EQ(U[3], 2.0f);
  EXPECT_FLOAT_EQ(U[4], 1.0f);
  EXPECT_FLOAT_EQ(V[2], 1.0f);
  EXPECT_FLOAT_EQ(V[3], 0.0f);
  std::vector<float> U2{0, 5, 5}, V2{0, 0.2f, 0.4f};
  FIT_DOMAIN(s, 2, U2.data(), V2.data(), 0, 2, 0, 1, st, 9, 128);
  EXPECT_FLOAT_EQ(U2[1], 0.0f);
  EXPECT_FLOAT_EQ(U2[2], 0.0f);
  const std::string t = trans();
  EXPECT_NE(t.find("WARNNING: boundary point(s) outside the domain of p record 9 surface type 128"), std::string::npos)
      << t;
}

// An arc's chord is split until the surface point at the middle of every
// remaining interval lies within the tolerance of its chord; a loop at its
// capacity and a capacity over 500 get nothing; a line along the cylinder
// (straight on the surface) gets nothing.
TEST_F(SurfaceRoutines, RefinesCallerPolylinesOnTheSurface) {
  auto point = [&](float u, float v) {
    float p[3];
    int st = 0;
    SPOINT128(s, u, v, p, st);
    return std::vector<float>(p, p + 3);
  };
  std::vector<float> P = point(0, 0.5f), U{0, 1}, V{0.5f, 0.5f};
  const auto end = point(1, 0.5f);
  P.insert(P.end(), end.begin(), end.end());
  int ends[1] = {2}, st = -1;
  CHECK_SEG_ARR(s, P, ends, 1, U, V, 0.1f, 125, st);
  EXPECT_EQ(st, 0);
  ASSERT_GT(ends[0], 2);
  ASSERT_EQ(U.size(), static_cast<size_t>(ends[0]));
  for (int i = 0; i + 1 < ends[0]; ++i) {
    const float* a = &P[static_cast<size_t>(3 * i)];
    const float* b = &P[static_cast<size_t>(3 * i + 3)];
    EXPECT_NEAR(radius(a), 10.0f, 1e-3f);
    // Sagitta of the chord on the circle.
    const float c = std::hypot(b[0] - a[0], b[1] - a[1]);
    EXPECT_LT(10.0f - std::sqrt(100.0f - c * c / 4), 0.1f);
  }
  std::vector<float> P2 = point(0.5f, 0), U2{0.5f, 0.5f}, V2{0, 1};
  const auto top = point(0.5f, 1);
  P2.insert(P2.end(), top.begin(), top.end());
  int ends2[1] = {2};
  CHECK_SEG_ARR(s, P2, ends2, 1, U2, V2, 0.1f, 125, st);
  EXPECT_EQ(ends2[0], 2);
  std::vector<float> P3 = P2, U3{0, 1}, V3{0.5f, 0.5f};
  P3 = point(0, 0.5f);
  P3.insert(P3.end(), end.begin(), end.end());
  int ends3[1] = {2};
  CHECK_SEG_ARR(s, P3, ends3, 1, U3, V3, 0.1f, 2, st);
  EXPECT_EQ(ends3[0], 2);
  CHECK_SEG_ARR(s, P3, ends3, 1, U3, V3, 0.1f, 501, st);
  EXPECT_EQ(ends3[0], 2);
}

// Half of a coiled wire (a tube of radius 2.5 about a helix of radius 15, seven turns of
// pitch 10), cubic in both directions with 98 control points along the coil: the points
// of a curve running across and along it are found again on the surface.  The sampling
// grid has one row every tenth of a turn, and the grid search alone stopped up to half a
// millimetre short of some of them in the bent valley of the distance.
TEST_F(SurfaceRoutines, ProjectionFindsPointsOnACoiledSurface) {
  BspSrf& b = s.BSPSRF;
  b = BspSrf{};
  b.K1 = 6, b.K2 = 97, b.M1 = 3, b.M2 = 3;
  b.PROP3 = 1;
  const int nu = b.K1 + 1, nv = b.K2 + 1;
  b.U0 = 0, b.U1 = 1, b.V0 = 0, b.V1 = 1;
  auto knots = [](int k, int m) {
    std::vector<float> t(1, 0.0f);
    const int spans = k - m + 1;
    for (int i = 0; i <= m; ++i) t.push_back(0.0f);
    for (int i = 1; i < spans; ++i) t.push_back(static_cast<float>(i) / static_cast<float>(spans));
    for (int i = 0; i <= m; ++i) t.push_back(1.0f);
    return t;
  };
  b.S = knots(b.K1, b.M1);
  b.T = knots(b.K2, b.M2);
  const size_t n = static_cast<size_t>(nu * nv) + 1;
  b.X.assign(n, 0.0f), b.Y.assign(n, 0.0f), b.Z.assign(n, 0.0f), b.W.assign(n, 1.0f);
  const double R = 15, r = 2.5, pitch = 10, turns = 7;
  for (int j = 1; j <= nv; ++j)
    for (int i = 1; i <= nu; ++i) {
      const double a = 2 * M_PI * turns * (j - 1) / (nv - 1), c = M_PI * (i - 1) / (nu - 1);
      const double rad = R + r * std::cos(c);
      const size_t k = static_cast<size_t>(GRID_INDEX(b.K1, b.K2, i, j));
      b.X[k] = static_cast<float>(rad * std::cos(a));
      b.Y[k] = static_cast<float>(rad * std::sin(a));
      b.Z[k] = static_cast<float>(pitch * turns * (j - 1) / (nv - 1) + r * std::sin(c));
    }
  // The curve: across the half tube and along a tenth of the coil, back and forth.
  const int count = 400;
  std::vector<float> X(count + 1), Y(count + 1), Z(count + 1), P(3 * (count + 1));
  for (int i = 1; i <= count; ++i) {
    const float t = static_cast<float>(i - 1) / (count - 1);
    const float u = 0.5f + 0.45f * std::sin(6 * static_cast<float>(M_PI) * t), v = 0.05f + 0.9f * t;
    int st = 0;
    SPOINT128(s, u, v, &P[3 * static_cast<size_t>(i)], st);
    ASSERT_EQ(st, 0);
    X[i] = P[3 * i], Y[i] = P[3 * i + 1], Z[i] = P[3 * i + 2];
  }
  sampleGrid(s);
  int st = 0;
  PROJ_UV(s, count, X.data(), Y.data(), Z.data(), st);
  ASSERT_EQ(st, 0);
  float worst = 0;
  for (int i = 1; i <= count; ++i) {
    float q[3];
    SPOINT128(s, X[i], Y[i], q, st);
    worst = std::max(worst, std::hypot(q[0] - P[3 * i], q[1] - P[3 * i + 1], q[2] - P[3 * i + 2]));
  }
  EXPECT_LT(worst, 0.01f);
}

TEST(AxisRotation, TurnsAboutTheAxis) {
  const float A[3] = {0, 0, 0}, d[3] = {0, 0, 1}, P[3] = {10, 0, 5};
  float out[3];
  AXIS_ROT(A, d, P, static_cast<float>(M_PI / 2), out);
  EXPECT_NEAR(out[0], 0.0f, 1e-5f);
  EXPECT_NEAR(out[1], 10.0f, 1e-5f);
  EXPECT_NEAR(out[2], 5.0f, 1e-5f);
  AXIS_ROT(A, d, P, 0, out);
  EXPECT_NEAR(out[0], 10.0f, 1e-5f);
  const float near[3] = {5e-5f, 0, 3};
  AXIS_ROT(A, d, near, 1.0f, out);
  EXPECT_EQ(out[0], near[0]);
  EXPECT_EQ(out[2], 3.0f);
}

// A cylinder of radius 10 over a quarter turn: the axis, then circles through
// 11 positions (a quarter turn takes 10 steps) and copies of the generatrix;
// outline only gives five lines. A circle as generatrix is named and drawn not.
TEST_F(SurfaceRoutines, WireFrameOfASurfaceOfRevolution) {
  put(1, 1, 110, "0.,0.,0.,0.,0.,1.");
  put(3, 2, 110, "10.,0.,0.,10.,0.,20.");
  put(5, 3, 100, "0.,0.,0.,10.,0.,10.,0.");
  Rev120 r{1, 3, 0.0f, static_cast<float>(M_PI / 2)};
  int st = -1;
  GRID120(s, r, 4, 7, 0, false, st);
  EXPECT_EQ(st, 0);
  auto lin = lines();
  ASSERT_EQ(lin.lines.size(), 1u + 2u + 11u);
  EXPECT_EQ(lin.lines[0].pts.size(), 2u);
  for (size_t l = 1; l <= 2; ++l) {
    const auto& c = lin.lines[l].pts;
    ASSERT_EQ(c.size(), 11u);
    for (const auto& p : c) EXPECT_NEAR(std::hypot(p[0], p[1]), 10.0, 1e-4);
    EXPECT_NEAR(c.back()[0], 0.0, 1e-4);
    EXPECT_NEAR(c.back()[1], 10.0, 1e-4);
    EXPECT_NEAR(c[5][0], 10.0 * std::cos(M_PI / 4), 1e-4);
  }
  EXPECT_NEAR(lin.lines[2].pts[0][2], 20.0, 1e-4);
  GRID120(s, r, 4, 7, 0, true, st);
  EXPECT_EQ(lines().lines.size(), 14u + 5u);
  Rev120 arc{1, 5, 0.0f, 1.0f};
  GRID120(s, arc, 4, 7, 0, true, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(lines().lines.size(), 19u);
  const std::string t = trans();
  EXPECT_NE(t.find("the generatrix of type 120 on p record"), std::string::npos) << t;
  EXPECT_NE(t.find("is type 100"), std::string::npos) << t;
}
