// The parametric spline surface (114) routines: the patch of a parameter
// point, the unit normal, the sample grid with its LINE records and the
// offset, and the tangent-continuity test of the converted surface, all
// against the polynomial surface the patches were cut from.
#include "IgesFields.h"
#include "IgesSurfaces.h"
#include "IgesTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace translators;

namespace {

// A global bicubic x, y, z = sum A[c][a][b] u^a v^b.
struct Poly {
  double A[3][4][4] = {};
  std::array<double, 3> at(double u, double v) const {
    std::array<double, 3> r{};
    for (int c = 0; c < 3; ++c)
      for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b) r[c] += A[c][a][b] * std::pow(u, a) * std::pow(v, b);
    return r;
  }
  // d/du and d/dv.
  std::array<double, 3> du(double u, double v) const {
    std::array<double, 3> r{};
    for (int c = 0; c < 3; ++c)
      for (int a = 1; a < 4; ++a)
        for (int b = 0; b < 4; ++b) r[c] += a * A[c][a][b] * std::pow(u, a - 1) * std::pow(v, b);
    return r;
  }
  std::array<double, 3> dv(double u, double v) const {
    std::array<double, 3> r{};
    for (int c = 0; c < 3; ++c)
      for (int a = 0; a < 4; ++a)
        for (int b = 1; b < 4; ++b) r[c] += b * A[c][a][b] * std::pow(u, a) * std::pow(v, b - 1);
    return r;
  }
};

// The polynomial cut at the breakpoints into patches of local coefficients
// (s = u - TU(i-1), t = v - TV(j-1)), with the unused end slot of each row.
Spline114 cut(const Poly& P, std::vector<float> TU, std::vector<float> TV) {
  Spline114 sp;
  sp.M = static_cast<int>(TU.size()) - 1;
  sp.N = static_cast<int>(TV.size()) - 1;
  sp.TU = TU;
  sp.TV = TV;
  sp.C.assign(static_cast<size_t>(48 * sp.M * (sp.N + 1)), 0.0f);
  const double binom[4][4] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 1}};
  for (int i = 1; i <= sp.M; ++i)
    for (int j = 1; j <= sp.N; ++j) {
      const double u0 = TU[static_cast<size_t>(i - 1)], v0 = TV[static_cast<size_t>(j - 1)];
      const size_t o = static_cast<size_t>(((i - 1) * (sp.N + 1) + (j - 1)) * 48);
      for (int c = 0; c < 3; ++c)
        for (int p = 0; p < 4; ++p)
          for (int q = 0; q < 4; ++q) {
            double v = 0;
            for (int a = p; a < 4; ++a)
              for (int b = q; b < 4; ++b)
                v += P.A[c][a][b] * binom[a][p] * binom[b][q] * std::pow(u0, a - p) * std::pow(v0, b - q);
            sp.C[o + static_cast<size_t>(16 * c + p + 4 * q)] = static_cast<float>(v);
          }
    }
  return sp;
}

// x = u + 0.1 u v, y = v, z = 0.05 u^3 + 0.02 v^3 + 0.1 u^2 v.
Poly curved() {
  Poly P;
  P.A[0][1][0] = 1;
  P.A[0][1][1] = 0.1;
  P.A[1][0][1] = 1;
  P.A[2][3][0] = 0.05;
  P.A[2][0][3] = 0.02;
  P.A[2][2][1] = 0.1;
  return P;
}

std::array<double, 3> unitNormal(const Poly& P, double u, double v) {
  const auto a = P.du(u, v), b = P.dv(u, v);
  std::array<double, 3> n{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  const double l = std::hypot(n[0], n[1], n[2]);
  for (double& x : n) x /= l;
  return n;
}

std::vector<float> breaks(int n) {
  std::vector<float> b;
  for (int i = 0; i <= n; ++i) b.push_back(static_cast<float>(i) * 0.5f);
  return b;
}

}  // namespace

TEST(Spline114, PatchOfAParameterPointAndTheNormal) {
  const Poly P = curved();
  const Spline114 sp = cut(P, {0, 1, 2.5f}, {0, 2, 3});
  int o = -1;
  float s = -1, t = -1;
  PATCH_LOCATE(sp, 1.0f, 2.5f, o, s, t);  // u on the inner breakpoint: the second patch
  EXPECT_EQ(o, ((2 - 1) * 3 + (2 - 1)) * 48);
  EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(t, 0.5f);
  PATCH_LOCATE(sp, -4.0f, 9.0f, o, s, t);  // before the first, beyond the last breakpoint
  EXPECT_EQ(o, (0 * 3 + 1) * 48);
  EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(t, 1.0f);
  for (float u : {0.0f, 0.3f, 1.0f, 1.7f, 2.5f})
    for (float v : {0.0f, 1.1f, 2.0f, 3.0f}) {
      PATCH_LOCATE(sp, u, v, o, s, t);
      float x, y, z;
      PATCH114(&sp.C[static_cast<size_t>(o)], s, t, x, y, z);
      const auto want = P.at(u, v);
      EXPECT_NEAR(x, want[0], 1e-5);
      EXPECT_NEAR(y, want[1], 1e-5);
      EXPECT_NEAR(z, want[2], 1e-5);
      float n[3];
      ASSERT_EQ(NORM114(sp, u, v, n), 0);
      const auto wn = unitNormal(P, u, v);
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(n[c], wn[c], 1e-5) << u << " " << v;
    }
  float n[3];
  EXPECT_EQ(NORM114(sp, 2.505f, 1.0f, n), 0);
  EXPECT_EQ(NORM114(sp, 2.52f, 1.0f, n), 1);
  EXPECT_EQ(NORM114(sp, 1.0f, -0.02f, n), 1);
  // A patch whose s derivative vanishes along t = 0 has no normal there.
  Poly pole;
  pole.A[0][1][1] = 1;  // x = u v
  pole.A[1][0][1] = 1;  // y = v
  EXPECT_EQ(NORM114(cut(pole, {0, 1}, {0, 1}), 0.5f, 0.0f, n), 1);
}

TEST(Spline114, SampleGridLinesAndOffset) {
  const Poly P = curved();
  // Rows per patch by the patch count: 3 up to 5 patches, 2 up to 10, then 1.
  for (const auto& [M, rows] : {std::pair{5, 16}, std::pair{6, 13}, std::pair{11, 12}}) {
    IgesState s;
    const Spline114 sp = cut(P, breaks(M), {0, 1});
    int NU = 0, NV = 0;
    ASSERT_EQ(GRID114(s, sp, 0, 0, 0, 1, 7, 0, 1, 0, nullptr, NU, NV), 0);
    EXPECT_EQ(NU, rows);
    EXPECT_EQ(NV, 4);
    const BspSrf& b = s.BSPSRF;
    for (int r = 1; r <= NU; ++r)
      for (int c = 1; c <= NV; ++c) {
        const double u = 0.5 * M * (r - 1) / (NU - 1), v = (c - 1) / 3.0;
        const auto want = P.at(u, v);
        const size_t k = static_cast<size_t>((r - 1) * NV + c);
        EXPECT_NEAR(b.X[k], want[0], 1e-4);
        EXPECT_NEAR(b.Y[k], want[1], 1e-4);
        EXPECT_NEAR(b.Z[k], want[2], 1e-4) << r << " " << c;
      }
  }
  // The LINE records: every row and column, or the four outer ones whole.
  const Spline114 sp = cut(P, {0, 1, 2.5f}, {0, 2, 3});
  for (int border : {0, 1}) {
    IgesState s;
    igestest::ScratchDir dir("grid114");
    s.lin = std::fopen((dir / "grid.lin").c_str(), "w");
    int NU = 0, NV = 0;
    ASSERT_EQ(GRID114(s, sp, 0, 0, 0, 0, 7, 0, 1, border, nullptr, NU, NV), 0);
    std::fclose(s.lin);
    EXPECT_EQ(NU, 7);
    EXPECT_EQ(NV, 7);
    const std::string text = igestest::slurp(dir / "grid.lin");
    size_t lines = 0, points = 0;
    for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at) ++points;
    for (size_t at = 0; (at = text.find("LINE  ", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, border ? 4u : 14u);
    EXPECT_EQ(points - lines, lines * 7);
    EXPECT_EQ(s.LINEID, static_cast<int>(lines));
  }
  // One point, moved 2 along the normal: the indicator points against the
  // normal at the middle, so the distance changes its sign.
  IgesState s;
  Offset140 off;
  off.D = 2;
  off.base = 7;
  const auto mid = unitNormal(P, 1.25, 1.5);
  for (int c = 0; c < 3; ++c) off.N[c] = static_cast<float>(-mid[c]);
  int NU = 0, NV = 0;
  ASSERT_EQ(GRID114(s, sp, 1.7f, 2.4f, 3, 0, 7, 0, 1, 0, &off, NU, NV), 0);
  EXPECT_EQ(NU * NV, 1);
  EXPECT_EQ(off.D, -2.0f);
  const auto p = P.at(1.7, 2.4), n = unitNormal(P, 1.7, 2.4);
  EXPECT_NEAR(s.BSPSRF.X[1], p[0] - 2 * n[0], 1e-4);
  EXPECT_NEAR(s.BSPSRF.Y[1], p[1] - 2 * n[1], 1e-4);
  EXPECT_NEAR(s.BSPSRF.Z[1], p[2] - 2 * n[2], 1e-4);
  // A sample without a normal ends the grid before any LINE is written.
  Poly pole;
  pole.A[0][1][1] = 1;
  pole.A[1][0][1] = 1;
  IgesState z;
  igestest::ScratchDir dir("grid114-zero");
  z.lin = std::fopen((dir / "grid.lin").c_str(), "w");
  z.msg = std::fopen((dir / "trans.msg").c_str(), "w");
  EXPECT_EQ(GRID114(z, cut(pole, {0, 1}, {0, 1}), 0, 0, 0, 0, 7, 0, 12, 0, &off, NU, NV), 1);
  std::fclose(z.lin);
  std::fclose(z.msg);
  EXPECT_EQ(igestest::slurp(dir / "grid.lin"), "");
  EXPECT_NE(igestest::slurp(dir / "trans.msg").find("ZERO NORMAL IN OFFSET SURFACE ON P RECORD"), std::string::npos);
}

TEST(Spline114, TangentContinuityOfTheConvertedSurface) {
  IgesState s;
  int st = -1;
  CONV114(s, cut(curved(), {0, 1, 2.5f}, {0, 2, 3}), 0, 0, 1, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(s.BSPSRF.M1, 3);
  EXPECT_EQ(C1TEST114(s.BSPSRF, 3), 1);
  EXPECT_EQ(C1TEST114(s.BSPSRF, 2), 0);  // not of that degree's knot pattern
  // A flat surface (z constant) is smooth: a coordinate that does not change
  // across a junction passes.
  Poly flat;
  flat.A[0][1][0] = 1;
  flat.A[1][0][1] = 1;
  flat.A[0][3][0] = 0.01;
  CONV114(s, cut(flat, {0, 1, 3}, {0, 1, 2}), 0, 0, 1, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(C1TEST114(s.BSPSRF, 3), 1);
  // A kink: the second patch in u runs twice as fast in x.
  Spline114 kink = cut(curved(), {0, 1, 2.5f}, {0, 2, 3});
  for (int j = 1; j <= kink.N; ++j) kink.C[static_cast<size_t>(((1 * (kink.N + 1)) + (j - 1)) * 48 + 1)] *= 2;
  CONV114(s, kink, 0, 0, 1, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(C1TEST114(s.BSPSRF, 3), 0);
}
