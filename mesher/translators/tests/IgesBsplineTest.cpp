// B-spline basis values and the curve samplers.
#include "IgesCurves.h"
#include "IgesTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace translators;

namespace {

float basis(const IgesState& s, int k, int i) { return s.BSPBAS[k * (MAXBSPBAS + 1) + i]; }

// Knots are one-based: element 0 is unused.
std::vector<float> knots(std::initializer_list<float> k) {
  std::vector<float> v{0.0f};
  v.insert(v.end(), k);
  return v;
}

// A non-rational curve of degree M through control points (i, i^2 / 10, 0)
// on the uniform clamped knot vector with K - M + 1 spans.
void setCurve(IgesState& s, int K, int M, int closed = 0) {
  Crv126& c = s.CRV126;
  c.K = K;
  c.M = M;
  c.closed = closed;
  c.T.assign(static_cast<size_t>(K + M + 3), 0.0f);
  const int spans = K - M + 1;
  for (int i = 1; i <= K + M + 2; ++i)
    c.T[i] = static_cast<float>(std::clamp(i - M - 1, 0, spans));
  c.V0 = 0;
  c.V1 = static_cast<float>(spans);
  c.W.assign(static_cast<size_t>(K + 2), 1.0f);
  c.X.assign(static_cast<size_t>(K + 2), 0.0f);
  c.Y = c.Z = c.X;
  for (int i = 1; i <= K + 1; ++i) {
    c.X[i] = static_cast<float>(i);
    c.Y[i] = static_cast<float>(i * i) / 10.0f;
  }
  if (closed) {
    c.X[K + 1] = c.X[1];
    c.Y[K + 1] = c.Y[1];
  }
}

}  // namespace

TEST(Bspline, BasisValues) {
  IgesState s;
  int span = 0;
  // Quadratic Bezier: at 0.5 the values are 1/4, 1/2, 1/4.
  const auto k2 = knots({0, 0, 0, 1, 1, 1});
  IGBSPLBAS(s, 2, 2, 0.5f, k2.data(), span);
  EXPECT_EQ(span, 3);
  EXPECT_FLOAT_EQ(basis(s, 3, 1), 0.25f);
  EXPECT_FLOAT_EQ(basis(s, 3, 2), 0.5f);
  EXPECT_FLOAT_EQ(basis(s, 3, 3), 0.25f);
  // At the last knot only the last function is 1.
  IGBSPLBAS(s, 2, 2, 1.0f, k2.data(), span);
  EXPECT_EQ(span, 3);
  EXPECT_FLOAT_EQ(basis(s, 3, 1), 0.0f);
  EXPECT_FLOAT_EQ(basis(s, 3, 2), 0.0f);
  EXPECT_FLOAT_EQ(basis(s, 3, 3), 1.0f);
  // Below the first knot: a row of zeros.
  IGBSPLBAS(s, 2, 2, -0.5f, k2.data(), span);
  for (int i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(basis(s, 3, i), 0.0f);
  // Cubic on five spans: a partition of unity over the whole row.
  const auto k3 = knots({0, 0, 0, 0, 1, 2, 3, 4, 5, 5, 5, 5});
  for (float t : {0.0f, 0.3f, 1.0f, 2.5f, 4.99f}) {
    IGBSPLBAS(s, 7, 3, t, k3.data(), span);
    float sum = 0;
    for (int i = 1; i <= 8; ++i) {
      EXPECT_GE(basis(s, 4, i), 0.0f);
      sum += basis(s, 4, i);
    }
    EXPECT_NEAR(sum, 1.0f, 1e-6) << t;
    EXPECT_GE(span, 4);
    EXPECT_LE(span, 8);
  }
}

TEST(Bspline, SingleCubicSpanGivesFourPoints) {
  IgesState s;
  setCurve(s, 3, 3);
  int npt = 0, level = 0, istat = -1;
  CURPTS126(s, 1, 200, npt, level, istat);
  EXPECT_EQ(istat, 0);
  EXPECT_EQ(level, 1);
  ASSERT_EQ(npt, 4);
  // Bezier values at t = 0, 1/3, 2/3 and the last control point.
  for (int p = 0; p < 3; ++p) {
    const double t = p / 3.0, u = 1 - t;
    const double b[4] = {u * u * u, 3 * t * u * u, 3 * t * t * u, t * t * t};
    double x = 0;
    for (int i = 0; i < 4; ++i) x += b[i] * (i + 1);
    EXPECT_NEAR(s.PX[1 + p], x, 1e-6);
  }
  EXPECT_FLOAT_EQ(s.PX[4], 4);
}

TEST(Bspline, LongCurveIsGrouped) {
  IgesState s;
  setCurve(s, 600, 1);
  int npt = 0, level = 1, istat = -1;
  CURPTS126(s, 1, 200, npt, level, istat);
  EXPECT_EQ(istat, 0);
  EXPECT_GE(npt, 150);
  EXPECT_LE(npt, 202);
  // The first and the last span are always kept.
  EXPECT_FLOAT_EQ(s.PX[1], 1);
  EXPECT_FLOAT_EQ(s.PX[npt], 601);
  for (int i = 2; i <= npt; ++i) EXPECT_GT(s.PX[i], s.PX[i - 1]);
}

TEST(Bspline, ClosedCurveEndsOnItsFirstPoint) {
  IgesState s;
  setCurve(s, 6, 2, 1);
  int npt = 0, level = 2, istat = -1;
  CURPTS126(s, 1, 200, npt, level, istat);
  ASSERT_EQ(istat, 0);
  EXPECT_EQ(level, 2);
  EXPECT_EQ(s.PX[npt], s.PX[1]);
  EXPECT_EQ(s.PY[npt], s.PY[1]);
  // An open one ends on its last control point.
  setCurve(s, 6, 2, 0);
  CURPTS126(s, 1, 200, npt, level, istat);
  EXPECT_FLOAT_EQ(s.PX[npt], 7);
}

TEST(Bspline, SamplerRefusals) {
  IgesState s;
  int npt = 0, level = 1, istat = 0;
  setCurve(s, 3, 3);
  s.CRV126.M = 50;
  CURPTS126(s, 1, 200, npt, level, istat);
  EXPECT_EQ(istat, 2);
  setCurve(s, 3, 3);
  CURPTS126(s, MAXPTBUF - 2, 200, npt, level, istat);   // the points do not fit
  EXPECT_EQ(istat, 2);
  EXPECT_EQ(npt, 0);
}

TEST(Bspline, CircularArcSamples) {
  IgesState s;   // identity matrix, centre at the origin
  float a1 = 0, a2 = 3.1415927f;
  int ilast = 0;
  ASSERT_TRUE(CIRCPTS(s, 2.0f, a1, a2, 0, 1, 1, ilast));
  EXPECT_EQ(ilast, 41);
  EXPECT_NEAR(s.PX[41], -2.0f, 1e-5);
  EXPECT_NEAR(s.PY[41], 0.0f, 1e-5);
  EXPECT_NEAR(s.PPAR[41], 3.1415927f, 1e-5);
  EXPECT_NEAR(s.PY[21], 2.0f, 1e-6);
  // Equal angles: a full circle whose last point meets the first.
  a1 = a2 = 1.0f;
  ASSERT_TRUE(CIRCPTS(s, 1.0f, a1, a2, 0, 1, 1, ilast));
  EXPECT_EQ(ilast, 41);
  EXPECT_NEAR(s.PX[41], s.PX[1], 1e-5);
  EXPECT_NEAR(s.PY[41], s.PY[1], 1e-5);
  // No room for 41 points.
  a1 = 0, a2 = 1;
  EXPECT_FALSE(CIRCPTS(s, 1.0f, a1, a2, 0, MAXPTBUF - 10, 1, ilast));
}
