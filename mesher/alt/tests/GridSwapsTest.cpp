// Grid bands, band levels and the diagonal swaps along the parameter grid.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "DomainFixture.h"
#include "TestSurfaces.h"
#include "alt/GridSwaps.h"

using namespace pellum::alt;
using pellum::alt::test::conformityFault;
using pellum::alt::test::DomainFixture;

namespace {

// Grid lines with their half bands.
struct Grid {
  std::vector<float> u, v, uUp, uLow, vUp, vLow;
  Grid(std::vector<float> us, std::vector<float> vs)
      : u(std::move(us)), v(std::move(vs)), uUp(u.size()), uLow(u.size()), vUp(v.size()), vLow(v.size()) {
    set_half_bands(static_cast<int>(u.size()), u.data(), uUp.data(), uLow.data());
    set_half_bands(static_cast<int>(v.size()), v.data(), vUp.data(), vLow.data());
  }
  GridSwapSetting setting() const {
    GridSwapSetting s;
    s.grid = GridLines{u.data(), v.data(), uUp.data(), uLow.data(), vUp.data(), vLow.data(),
                       static_cast<int>(u.size()), static_cast<int>(v.size())};
    return s;
  }
};

float rad(float deg) { return deg * 3.14159265f / 180; }

TEST(GridSwaps, BandsAndLevels) {
  const float g[3] = {0, 1, 3};
  float up[3], low[3];
  set_half_bands(3, g, up, low);
  EXPECT_FLOAT_EQ(low[1], 0.5f);
  EXPECT_FLOAT_EQ(up[1], 0.9f);
  EXPECT_FLOAT_EQ(up[0], 0.5f);
  EXPECT_FLOAT_EQ(low[0], 0.0005f);
  EXPECT_FLOAT_EQ(up[2], 0.0005f);
  EXPECT_FLOAT_EQ(low[2], 1.0f);
  set_third_bands(3, g, up, low);
  EXPECT_FLOAT_EQ(low[1], 0.33f);
  EXPECT_FLOAT_EQ(up[1], 0.66f);
  // One line alone has no gap to take a band from.
  set_half_bands(1, g, up, low);
  EXPECT_FLOAT_EQ(up[0], 0.0005f);
  EXPECT_FLOAT_EQ(low[0], 0.0005f);

  const Grid grid({0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5});
  const GridLines& lines = grid.setting().grid;
  struct Case {
    float ua, ub, va, vb;
    int level, uLevel, vLevel;
  };
  const Case cases[] = {
      {1.2f, 1.8f, 2.2f, 2.4f, 0, 0, 0},  // inside one cell
      {0.6f, 4.6f, 2.2f, 2.4f, 3, 3, 0},  // into the bands of five u-lines
      {1.2f, 1.8f, 0.6f, 3.6f, 2, 0, 2},  // four v-lines
      {2.4f, 0.4f, 1.2f, 1.3f, 1, 1, 0},  // three lines, ends in either order
  };
  for (const Case& c : cases) {
    int lu = -1, lv = -1;
    EXPECT_EQ(grid_band_levels(lines, c.ua, c.ub, c.va, c.vb, lu, lv), c.level);
    EXPECT_EQ(lu, c.uLevel);
    EXPECT_EQ(lv, c.vLevel);
  }
  EXPECT_EQ(axis_line_kind(1, 1.000005f, 0, 2), 1);
  EXPECT_EQ(axis_line_kind(0, 2, 1, 1), 2);
  EXPECT_EQ(axis_line_kind(0, 2, 0, 2), 0);
}

// The kite A = (-1, 0), B = (1, 0), corner C below with the given angle, K above (and
// 0.05 to the side) with the given angle; flat, nodes at the (u, v).  Vertices C 0, A 1,
// B 2, K 3.
void kite(DomainFixture& f, float angleC, float angleK) {
  const float h = std::tan(rad(90 - angleC / 2)), H = 1 / std::tan(rad(angleK / 2));
  f.vertex(0, -h), f.vertex(-1, 0), f.vertex(1, 0), f.vertex(0.05f, H);
  f.triangle(0, 1, 2);
  f.triangle(2, 1, 3);
  f.link();
}

TEST(GridSwaps, AcrossGridLinesByLevelAndAngleTable) {
  const Grid level1({-0.9f, 0, 0.9f}, {-1, 0, 0.7f, 1.4f});
  const Grid level2({-0.9f, -0.3f, 0.3f, 0.9f}, {-0.6f, 0, 0.6f, 1.2f, 6});
  struct Case {
    const char* what;
    const Grid& grid;
    float angleC, angleK;
    int y, x;
    bool swapped;
  };
  const Case cases[] = {
      {"165 facing 85 (row 160/90)", level1, 165, 85, 1, 1, true},
      {"145 facing 75 stays (140/70 needs below 70)", level1, 145, 75, 1, 1, false},
      {"145 with both at level 2 (row 135)", level2, 145, 75, 2, 2, true},
  };
  for (const Case& c : cases) {
    DomainFixture f;
    kite(f, c.angleC, c.angleK);
    const GridSwapSetting s = c.grid.setting();
    int lu = 0, lv = 0;
    ASSERT_EQ(grid_band_levels(s.grid, -1, 1, 0, 0, lu, lv), c.y) << c.what;
    ASSERT_EQ(grid_band_levels(s.grid, 0, 0.05f, f.v(0)->y, f.v(3)->y, lu, lv), c.x) << c.what;
    bool changed = false;
    EXPECT_EQ(swap_across_grid_lines(f.mesh, s, changed), 1);
    EXPECT_EQ(changed, c.swapped) << c.what;
    EXPECT_EQ(f.hasSide(0, 3), c.swapped) << c.what;
    EXPECT_EQ(conformityFault(f.mesh), "");
  }
}

TEST(GridSwaps, LevelTwoSideGoesRegardlessOfAngles) {
  // In space the corner at C is acute (about 82 degrees): only the grid decides.
  const Grid grid({0, 1, 2, 3}, {0, 1, 2, 3});
  DomainFixture f;
  const float uv[4][2] = {{1.5f, 1.1f}, {0.1f, 1.5f}, {2.9f, 1.5f}, {1.5f, 1.9f}};
  for (const auto& p : uv) f.vertex(p[0], p[1], p[0], 4 * p[1], 0);
  f.triangle(0, 1, 2);
  f.triangle(2, 1, 3);
  f.link();
  bool changed = false;
  EXPECT_EQ(swap_across_grid_lines(f.mesh, grid.setting(), changed), 1);
  EXPECT_TRUE(changed);
  EXPECT_TRUE(f.hasSide(0, 3));
  EXPECT_EQ(conformityFault(f.mesh), "");
}

TEST(GridSwaps, PoleApexTakesTheCornersU) {
  // K is the pole node at v = 0 (u 0.3 as the domain triangulation left it).  Moved to
  // C's u, the diagonal C-K becomes a u-line inside the bands and replaces the side of
  // level 2; left where it is, C-K crosses lines too and the acute corner keeps the side.
  const Grid grid({0, 1, 2, 3, 4}, {0, 1, 2, 3, 4});
  for (const int degenerate : {0, 1}) {
    DomainFixture f;
    const float uv[4][2] = {{2, 1.3f}, {0.5f, 1}, {3.5f, 1}, {0.3f, 0}};
    for (const auto& p : uv) f.vertex(p[0], p[1], p[0], 10 * p[1], 0);
    f.triangle(0, 1, 2);
    f.triangle(2, 1, 3);
    f.link();
    GridSwapSetting s = grid.setting();
    s.degenerate = degenerate, s.degenerateSide = 1, s.pole = 3;
    s.range = DefinitionRange{0, 4, 0, 4};
    bool changed = false;
    EXPECT_EQ(swap_across_grid_lines(f.mesh, s, changed), 1);
    EXPECT_EQ(f.hasSide(0, 3), degenerate == 1) << degenerate;
    EXPECT_EQ(conformityFault(f.mesh), "");
  }
}

TEST(GridSwaps, FanOverAStripEndsAlignedWithTheGrid) {
  // A strip of four unit cells triangulated as two fans: long sides cross grid lines.
  const int n = 4;
  DomainFixture f;
  for (int i = 0; i <= n; ++i) f.vertex(static_cast<float>(i), 0);
  for (int i = 0; i <= n; ++i) f.vertex(static_cast<float>(i), 1);
  const int t0 = n + 1, bn = n;
  for (int i = 0; i < n; ++i) f.triangle(t0, i, i + 1);
  for (int i = 0; i < n; ++i) f.triangle(t0 + i, bn, t0 + i + 1);
  f.link();
  ASSERT_EQ(conformityFault(f.mesh), "");
  const double area = f.uvArea();
  std::vector<float> us, vs = {0, 1};
  for (int i = 0; i <= n; ++i) us.push_back(static_cast<float>(i));
  const Grid grid(us, vs);
  const GridSwapSetting s = grid.setting();
  bool changed = true;
  for (int pass = 0; pass < 10 && changed; ++pass) ASSERT_EQ(swap_across_grid_lines(f.mesh, s, changed), 1);
  EXPECT_EQ(conformityFault(f.mesh), "");
  EXPECT_NEAR(f.uvArea(), area, 1e-5);
  for (TriaElem2d* t = f.mesh.list->first; t != nullptr; t = t->next)
    for (int j = 0; j < 3; ++j) {
      const TriaVert2d *a = t->v[j], *b = t->v[(j + 1) % 3];
      int lu = 0, lv = 0;
      EXPECT_EQ(grid_band_levels(s.grid, a->x, b->x, a->y, b->y, lu, lv), 0)
          << a->x << "," << a->y << " - " << b->x << "," << b->y;
    }
}

TEST(GridSwaps, SpanPassSwapsAChordViolatingSide) {
  // z = u^2: the short side X-Z along u leaves the surface by 0.0159, the long diagonal
  // Y-K along v not at all; the swap makes a 128-degree corner.
  const auto plate = pellum::alt::test::bentPlate(1, 1, 1);
  const SurfaceEval surface = [&](int, float u, float v, float* p) { plate->evaluate(u, v, p); };
  const Grid none({}, {});
  for (const float tol : {0.01f, 0.03f}) {
    DomainFixture f;
    for (const auto& uv : {std::array<float, 2>{0.35f, 0.5f}, {0.65f, 0.5f}, {0.5f, 0.1f}, {0.5f, 0.9f}}) {
      float p[3];
      plate->evaluate(uv[0], uv[1], p);
      f.vertex(uv[0], uv[1], p[0], p[1], p[2]);
    }
    f.triangle(0, 1, 2);
    f.triangle(1, 0, 3);
    f.link();
    bool changed = false;
    EXPECT_EQ(swap_by_grid_span(f.mesh, surface, 1, none.setting(), tol, 15, -0.766044f, changed), 1);
    EXPECT_EQ(changed, tol < 0.02f) << tol;
    EXPECT_EQ(f.hasSide(2, 3), tol < 0.02f) << tol;
    EXPECT_EQ(conformityFault(f.mesh), "");
  }
}

TEST(GridSwaps, SpanPassWeighsTheFitToTheNeighbours) {
  // The diamond C, A, B, K with K raised by tan 40 degrees inside a flat square; the
  // outer triangles on K's side lean the other way.  Old pair: worst neighbour angle
  // 54 degrees; new pair: 30.7 degrees, a gain of 23.3 degrees.
  const float h = std::tan(rad(40));
  const SurfaceEval flat = [](int, float u, float v, float* p) { p[0] = u, p[1] = v, p[2] = 0; };
  const Grid none({}, {});
  struct Case {
    float limit;
    bool swapped;
  };
  for (const Case c : {Case{15, true}, Case{25, false}}) {
    DomainFixture f;
    const int C = f.vertex(0, -1), A = f.vertex(-1, 0), B = f.vertex(1, 0);
    const int K = f.vertex(0, 1, 0, 1, h);
    const int p3 = f.vertex(-1, -1), p4 = f.vertex(1, -1), p1 = f.vertex(-1, 1), p2 = f.vertex(1, 1);
    f.triangle(C, A, B), f.triangle(B, A, K);
    f.triangle(C, A, p3), f.triangle(B, C, p4), f.triangle(A, K, p1), f.triangle(K, B, p2);
    f.link();
    bool changed = false;
    EXPECT_EQ(swap_by_grid_span(f.mesh, flat, 1, none.setting(), 100.0f, c.limit, -0.766044f, changed), 1);
    EXPECT_EQ(f.hasSide(C, K), c.swapped) << c.limit;
    EXPECT_EQ(conformityFault(f.mesh), "");
  }
}

TEST(GridSwaps, GridSwapAdmission) {
  const float n[3] = {0, 0, 1};
  const float C[3] = {0, -1, 0}, A[3] = {-1, 0, 0}, B[3] = {1, 0, 0};
  const auto unit = [](const float* p, const float* q, float* r) {
    float l = 0;
    for (int i = 0; i < 3; ++i) r[i] = p[i] - q[i], l += r[i] * r[i];
    for (int i = 0; i < 3; ++i) r[i] /= std::sqrt(l);
  };
  struct Case {
    const char* what;
    float K[3];
    float uA;  // u of A in the parameter domain
    double cosLimit;
    int expected;
  };
  const Case cases[] = {
      {"square", {0, 1, 0}, -1, -0.766044, 1},
      {"folds over C-A", {-2, 0.5f, 0}, -1, -0.766044, -1},
      {"new corner at A of 141 degrees", {-1.1f, 1, 0}, -1, -0.766044, -1},
      {"the same without the corner limit", {-1.1f, 1, 0}, {-1}, -1.0, 1},
      {"C, A and K share u in the domain", {0, 1, 0}, 0, -0.766044, -1},
  };
  for (const Case& c : cases) {
    float eCA[3], eCB[3], eKA[3], eKB[3];
    unit(C, A, eCA), unit(C, B, eCB), unit(c.K, A, eKA), unit(c.K, B, eKB);
    const float uv[4][2] = {{C[0], C[1]}, {c.uA, A[1]}, {B[0], B[1]}, {c.K[0], c.K[1]}};
    EXPECT_EQ(check_grid_swap(n, C, A, B, c.K, eCA, eCB, eKA, eKB, uv, c.cosLimit), c.expected)
        << c.what;
  }
}

}  // namespace
