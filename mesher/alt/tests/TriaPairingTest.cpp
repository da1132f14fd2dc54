// Pairing of hand-built domain triangulations into quadrilaterals.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "DomainFixture.h"
#include "alt/TriaPairing.h"

using namespace pellum::alt;
using pellum::alt::test::DomainFixture;

namespace {

// Every pair covers one axis-parallel (u, v) cell: two distinct u and two distinct v.
bool pairsAreCells(const DomainMesh& mesh) {
  for (const auto& [t, p] : mesh.partners) {
    std::set<float> us, vs;
    for (const TriaElem2d* e : {t, static_cast<const TriaElem2d*>(p)})
      for (const TriaVert2d* v : e->v) us.insert(v->x), vs.insert(v->y);
    if (us.size() != 2 || vs.size() != 2) return false;
  }
  return true;
}

TEST(TriaPairing, QuadQualityOfShapes) {
  const float n[3] = {0, 0, 1};
  const float A[3] = {0, 0, 0}, W[3] = {0, 1, 0}, B[3] = {1, 1, 0}, C[3] = {1, 0, 0};
  EXPECT_NEAR(quad_quality(n, A, W, B, C), 1.0f, 1e-5f);  // square
  // A corner of 170 degrees at C fails the corner check.
  const float flat[3] = {0.5f, 0.5f - 0.5f * std::tan(0.0873f), 0};
  EXPECT_EQ(quad_quality(n, A, W, B, flat), -1.0f);
  // A rectangle's four corner triangles are congruent; a trapezoid's are not.
  const float W3[3] = {0, 3, 0}, B3[3] = {1, 3, 0}, C3[3] = {3, 0, 0};
  EXPECT_NEAR(quad_quality(n, A, W3, B3, C), 1.0f, 1e-5f);
  const float q = quad_quality(n, A, W, B, C3);
  EXPECT_GT(q, 0.02f);
  EXPECT_LT(q, 0.9f);
}

TEST(TriaPairing, GridOfRightTrianglesPairsIntoSquares) {
  DomainFixture f;
  f.grid(3, 3, 1.0f);
  pair_grid_rectangles(f.mesh, 0.02f, -1);
  EXPECT_EQ(f.mesh.partners.size(), 18u);
  EXPECT_TRUE(pairsAreCells(f.mesh));
  EXPECT_EQ(pellum::alt::test::conformityFault(f.mesh), "");
}

TEST(TriaPairing, PoleTrianglesStayAlone) {
  DomainFixture f;
  f.grid(3, 3, 1.0f);
  const int pole = 0;  // the corner (0, 0): both triangles of its cell touch it
  pair_grid_rectangles(f.mesh, 0.02f, pole);
  for (TriaElem2d* t = f.mesh.list->first; t != nullptr; t = t->next) {
    if (touches_node(t, pole)) {
      EXPECT_FALSE(f.mesh.has_partner(t));
    }
  }
  EXPECT_EQ(f.mesh.partners.size(), 16u);
  EXPECT_TRUE(pairsAreCells(f.mesh));
}

TEST(TriaPairing, AxisParallelSideIsNoGridRectangleAndStraightCornerNeverPairs) {
  DomainFixture f;
  const int a = f.vertex(0, 0), b = f.vertex(1, 1), c = f.vertex(1, 0), d = f.vertex(2, 0);
  f.triangle(a, b, c);
  f.triangle(c, b, d);
  f.link();
  pair_grid_rectangles(f.mesh, 0.02f, -1);
  EXPECT_TRUE(f.mesh.partners.empty());
  GridLines none;
  pair_triangles_by_quality(f.mesh, none, -0.5f, -1.0f, -1);  // 180-degree corner at c
  EXPECT_TRUE(f.mesh.partners.empty());
}

TEST(TriaPairing, QualityPairingFollowsCellsAndNormalLimit) {
  DomainFixture f;
  f.grid(2, 2, 1.0f);
  const float g[3] = {0, 1, 2}, up[3] = {0.5f, 0.5f, 0.0005f}, low[3] = {0.0005f, 0.5f, 0.5f};
  const GridLines grid{g, g, up, low, up, low, 3, 3};
  pair_triangles_by_quality(f.mesh, grid, 0.5f, std::cos(3.0f * 3.14159265f / 180), -1);
  EXPECT_EQ(f.mesh.partners.size(), 8u);
  EXPECT_TRUE(pairsAreCells(f.mesh));
  EXPECT_EQ(pellum::alt::test::conformityFault(f.mesh), "");

  // One square folded by 10 degrees along its diagonal: not within 8, within 13 degrees.
  for (const float limitDeg : {8.0f, 13.0f}) {
    DomainFixture s;
    const float lift = std::sqrt(2.0f) / 2 * std::tan(10.0f * 3.14159265f / 180);
    const int a = s.vertex(0, 0), b = s.vertex(1, 1), c = s.vertex(1, 0);
    const int w = s.vertex(0, 1, 0, 1, lift);
    s.triangle(a, b, c);
    s.triangle(a, w, b);
    s.link();
    GridLines noGrid;
    pair_triangles_by_quality(s.mesh, noGrid, 0.5f, std::cos(limitDeg * 3.14159265f / 180), -1);
    EXPECT_EQ(s.mesh.partners.size(), limitDeg > 10 ? 2u : 0u) << limitDeg;
  }
}

}  // namespace
