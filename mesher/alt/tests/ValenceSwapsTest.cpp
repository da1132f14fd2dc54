// Valence-driven swapping on patches of equilateral triangles (every node worth six) on
// a plane and a curved plate, with edges flipped by hand to unbalance them: the passes
// restore the balance only by swaps that pay the pass value and keep the geometry.
#include <gtest/gtest.h>

#include <cmath>

#include "FrontMeshFixture.h"
#include "alt/SurfElemOps.h"
#include "alt/ValenceSwaps.h"

using namespace pellum::alt;
using namespace pellum::alt::test;

namespace {

struct Patch {
  FrontMesh m;
  std::vector<std::vector<int>> id;
  Patch(float bend = 0, int n = 8) {
    // S(u, v) = (u, v, bend u^2 / 8).
    id = equilateralPatch(m, n, n, 1.0f, [&](float x, float y) {
      const float nx = -bend * x / 4, len = std::sqrt(nx * nx + 1);
      return Placement{{x, y, bend * x * x / 8}, x, y, {nx / len, 0, 1 / len}};
    });
  }
  int at(int i, int j) const { return id[i][j]; }
  // Swaps the side p-q by hand.
  void flip(int p, int q) {
    for (SurfElem* t = m.list; t != nullptr; t = t->next)
      for (int i = 0; i < 3; ++i)
        if (t->node[i]->node == p && t->node[(i + 1) % 3]->node == q) return swap_diagonal(t, t->neighbour[i]);
    ADD_FAILURE() << "no side " << p << "-" << q;
  }
  // Sum over the interior nodes of (triangles - 6)^2, counted from the element list.
  int imbalance() const {
    const std::vector<int> k = m.trianglesAt();
    int s = 0;
    for (std::size_t i = 1; i < k.size(); ++i)
      if (m.byId[i]->loop == 0) s += (k[i] - 6) * (k[i] - 6);
    return s;
  }
};

int pass(FrontMesh& m, int value) {
  int error = 7;
  swap_by_valence(m.list, value, error, m.coordinates());
  return error;
}

void expectSound(const FrontMesh& m, double uvArea, double area3) {
  EXPECT_EQ(m.brokenLinks(), "");
  const auto r = checkFront(m);
  EXPECT_TRUE(r.sound()) << r.summary();
  EXPECT_EQ(r.invertedUV, 0) << r.summary();
  EXPECT_NEAR(m.uvArea(), uvArea, 1e-4);
  EXPECT_NEAR(r.area, area3, 0.002 * area3);
}

}  // namespace

TEST(ValenceSwaps, FlippedEdgeBetweenTwoSevensComesBackInTheFirstPass) {
  for (const float bend : {0.0f, 1.0f}) {
    SCOPED_TRACE(bend);
    Patch p(bend);
    const auto lattice = p.m.triangles();
    const double uv = p.m.uvArea(), area = checkFront(p.m).area;
    p.flip(p.at(3, 3), p.at(4, 3));
    const std::vector<int> k = p.m.trianglesAt();
    EXPECT_EQ(k[p.at(3, 3)], 5);
    EXPECT_EQ(k[p.at(3, 4)], 7);
    EXPECT_EQ(p.imbalance(), 4);
    EXPECT_EQ(pass(p.m, 3), 0);
    EXPECT_EQ(p.m.triangles(), lattice);
    expectSound(p.m, uv, area);
  }
}

TEST(ValenceSwaps, AGainOfTwoWaitsForThePassOfTwo) {
  Patch p;
  const auto lattice = p.m.triangles();
  const double uv = p.m.uvArea(), area = checkFront(p.m).area;
  // After both flips every swap that helps gains exactly 2.
  p.flip(p.at(3, 3), p.at(4, 3));
  p.flip(p.at(4, 4), p.at(5, 3));
  const auto flipped = p.m.triangles();
  const int before = p.imbalance();
  EXPECT_EQ(pass(p.m, 3), 0);
  EXPECT_EQ(p.m.triangles(), flipped);
  EXPECT_EQ(pass(p.m, 2), 0);
  EXPECT_LT(p.imbalance(), before);
  EXPECT_EQ(pass(p.m, 1), 0);
  EXPECT_EQ(p.imbalance(), 0);
  EXPECT_EQ(p.m.triangles(), lattice);
  expectSound(p.m, uv, area);
}

TEST(ValenceSwaps, NoSwapThatOpensACornerBeyond160Degrees) {
  Patch p;
  p.flip(p.at(3, 3), p.at(4, 3));
  // Lower the seven at (3, 4) toward the line between the fives: the swap back would
  // make a corner of about 163 degrees there.
  const int r = p.at(3, 4);
  p.m.xyz[3 * r + 1] = 2.6f + 0.05f;
  p.m.byId[r]->v = p.m.xyz[3 * r + 1];
  const double uv = p.m.uvArea(), area = checkFront(p.m).area;
  const auto flipped = p.m.triangles();
  EXPECT_TRUE(checkFront(p.m).sound());
  EXPECT_EQ(pass(p.m, 3), 0);
  EXPECT_EQ(p.m.triangles(), flipped);
  expectSound(p.m, uv, area);
}

TEST(ValenceSwaps, ValenceOfBoundaryAndInteriorNodes) {
  Patch p(0, 4);
  const SurfElem* any = p.m.list;
  const auto fanOf = [&](int node) -> const SurfElem* {
    for (const SurfElem* t = p.m.list; t != nullptr; t = t->next)
      for (const ElemNode* n : t->node)
        if (n->node == node) return t;
    return nullptr;
  };
  struct Case {
    const char* what;
    int i, j;
    double angle;
    int count, valence;
  } cases[] = {
      {"side node: half a turn in three triangles", 2, 0, M_PI, 3, 6},
      {"60-degree corner in one triangle", 0, 0, M_PI / 3, 1, 6},
      {"120-degree corner in two triangles", 4, 0, 2 * M_PI / 3, 2, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int id = p.at(c.i, c.j);
    double A = 0;
    int k = 0, failure = 1;
    boundary_node_angle(p.m.byId[id], fanOf(id), A, k, failure, p.m.coordinates());
    EXPECT_EQ(failure, 0);
    EXPECT_NEAR(A, c.angle, 1e-5);
    EXPECT_EQ(k, c.count);
    EXPECT_EQ(equivalent_valence(A, k), c.valence);
    EXPECT_EQ(interior_node_valence(p.m.byId[id], fanOf(id)), 0);
  }
  const int inner = p.at(2, 2);
  EXPECT_EQ(interior_node_valence(p.m.byId[inner], fanOf(inner)), 6);
  double A = 0;
  int k = 0, failure = 0;
  boundary_node_angle(p.m.byId[inner], fanOf(inner), A, k, failure, p.m.coordinates());
  EXPECT_EQ(failure, 1) << "an interior node has no boundary fan";
  ElemNode* side = p.m.byId[p.at(2, 0)];
  side->geometry = -1;
  boundary_node_angle(side, fanOf(side->node), A, k, failure, p.m.coordinates());
  EXPECT_EQ(failure, 1) << "no normal to measure in";
  EXPECT_EQ(interior_node_valence(p.m.byId[inner], nullptr), 0);
  EXPECT_EQ(all_nodes_have_normals(any), 1);
}

TEST(ValenceSwaps, EquivalentValence) {
  struct Case {
    double A;
    int k, d;
  } cases[] = {
      {M_PI, 3, 6},          {2 * 6.283185308, 13, 6},  // 6.5 exactly rounds down
      {6.283185308 / 6.51, 1, 7}, {M_PI / 2, 2, 8},
      {M_PI, 0, 0},          {1e-8, 3, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(equivalent_valence(c.A, c.k), c.d) << c.A << " " << c.k;
}

// T = (c, a, b) clockwise about +z with a = (0, 0), b = (2, 0), c = (1, -1); the swap
// makes the side c-g.
TEST(ValenceSwaps, SwapGeometry) {
  const float n[3] = {0, 0, 1}, a[3] = {0, 0, 0}, b[3] = {2, 0, 0}, c[3] = {1, -1, 0};
  struct Case {
    const char* what;
    float g[3];
    int ok;
  } cases[] = {
      {"convex quadrilateral", {1, 1, 0}, 1},
      {"the new triangle at a would fold", {-1, 0.1f, 0}, -1},
      {"a corner of 165 degrees at a", {-0.5f, 0.866f, 0}, -1},
      {"a corner of 150 degrees at a passes", {-0.259f, 0.966f, 0}, 1},
  };
  for (const Case& k : cases) {
    const float uv[4][2] = {{c[0], c[1]}, {a[0], a[1]}, {b[0], b[1]}, {k.g[0], k.g[1]}};
    EXPECT_EQ(valence_swap_geometry_ok(n, c, a, b, k.g, uv), k.ok) << k.what;
  }
  // Three (u, v) of a new triangle on one iso-line.
  const float g[3] = {1, 1, 0}, uv[4][2] = {{1, -1}, {1, 0}, {2, 0}, {1, 1}};
  EXPECT_EQ(valence_swap_geometry_ok(n, c, a, b, g, uv), -1);
}
