// The improvement sequence the advancing front runs on its triangles before writing
// them (angle swaps, valence swaps 3, 2, 1, smoothing, angle swaps), on a jittered patch
// of a curved plate with flipped edges: the result is sound, covers the same area, keeps
// its nodes on the surface and is written whole.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "FrontMeshFixture.h"
#include "TestSurfaces.h"
#include "alt/AngleSwaps.h"
#include "alt/NodeSmoothing.h"
#include "alt/SurfElemOps.h"
#include "alt/SurfElemOutput.h"
#include "alt/ValenceSwaps.h"

using namespace pellum::alt;
using namespace pellum::alt::test;

// One mesh goes through every step in place, so each pass works on the triangles and positions the
// previous one left. Shape, (u, v) area and surface distance are measured after the jitter and the
// hand flips, which makes that disturbed mesh the baseline for the closing checks. The accessor
// xyz reads the fixture's live coordinates, so positions moved by smoothing reach the last angle
// swaps without a new accessor.
TEST(FrontImprovement, WholeSequenceOnACurvedPlate) {
  const float a = 10, b = 10, c = 3;
  auto surface = bentPlate(a, b, c);
  FrontMesh m;
  const auto id = equilateralPatch(m, 8, 8, 1.0f, [&](float x, float y) {
    const float u = x / a, v = y / b, nx = -2 * c * u * b, nz = a * b, len = std::sqrt(nx * nx + nz * nz);
    return Placement{{x, y, c * u * u}, u, v, {nx / len, 0, nz / len}};
  });
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> d(-0.25f, 0.25f);
  for (ElemNode* e : m.byId)
    if (e != nullptr && e->loop == 0) {
      // Dividing by a and b turns a shift of up to 0.25 in x and y, a quarter of the triangle
      // side, into parameters. The point is then recomputed from the new (u, v), so node and
      // surface still agree.
      e->u += d(rng) / a, e->v += d(rng) / b;
      float* p = &m.xyz[3 * e->node];
      p[0] = a * e->u, p[1] = b * e->v, p[2] = c * e->u * e->u;
    }
  // Unbalance a few edges by hand.
  for (const auto& [i, j] : {std::pair{2, 2}, std::pair{5, 3}, std::pair{4, 6}})
    for (SurfElem* t = m.list; t != nullptr; t = t->next)
      if (t->node[0]->node == id[i][j] && t->neighbour[0] != nullptr) {
        swap_diagonal(t, t->neighbour[0]);
        break;
      }
  const auto surfDist = [&](const std::array<double, 3>& x) { return std::fabs(x[2] - c * (x[0] / a) * (x[0] / a)); };
  const auto r0 = checkFront(m, surfDist);
  ASSERT_TRUE(r0.sound()) << r0.summary();
  const double uv = m.uvArea();
  const NodeCoordinates xyz = m.coordinates();

  const auto angles = [&](float limit, float cosLimit) {
    for (int pass = 0, changed = 1; changed == 1 && pass < 10; ++pass) {
      changed = 0;
      swap_by_angles(m.list, -1, limit, cosLimit, changed, xyz);
    }
  };
  angles(10.0f, -0.707169f);
  for (const int value : {3, 2, 1}) {
    // Seeded non-zero so that a call which never writes error fails the check.
    int error = 7;
    swap_by_valence(m.list, value, error, xyz);
    EXPECT_EQ(error, 0);
  }
  int error = 7;
  smooth_interior_nodes(surface->handles(), m.list, m.table.data(), m.fill, error, xyz, m.mover());
  EXPECT_EQ(error, 0);
  EXPECT_GT(m.moves, 0);
  angles(5.0f, -0.173648f);

  EXPECT_EQ(m.brokenLinks(), "");
  const auto r = checkFront(m, surfDist);
  EXPECT_TRUE(r.sound()) << r.summary();
  EXPECT_EQ(r.invertedUV, 0);
  EXPECT_LT(r.maxSurfDist, 1e-4);
  // The signed sum depends only on the border, so folded triangles would cancel out in it; the
  // invertedUV check above catches those.
  EXPECT_NEAR(m.uvArea(), uv, 1e-5);
  EXPECT_NEAR(r.area, r0.area, 0.005 * r0.area);

  std::vector<std::array<int, 3>> written;
  int full = 7;
  output_surf_elems(4, 2, m.list, full, [&](const int* n, int, int, int nnod, int& status) {
    status = 0;
    EXPECT_EQ(nnod, 3);
    EXPECT_EQ(n[3], n[2]);
    written.push_back({n[0], n[1], n[2]});
  });
  EXPECT_EQ(full, 0);
  // Counted before the set below merges duplicates, so a triangle written twice cannot hide.
  EXPECT_EQ(static_cast<int>(written.size()), m.count());
  std::set<std::array<int, 3>> unique;
  for (auto t : written) {
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    unique.insert(t);
  }
  EXPECT_EQ(unique, m.triangles());
}
