// Point mapping between two configurations of a mesh: local coordinates of
// triangles and quadrilaterals against the forward maps, the order of the
// element scan and the failure on a degenerate element.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "PlateDeck.h"
#include "binder/PointMapping.h"

using namespace kolvex;
using namespace kolvex::test;

namespace {

// A mesh with its two configurations: node i at search(.., i) and target(.., i).
struct Mesh {
  Table<double> search, target;
  Table<int> kinds, lnods, numbers;
  int nelem = 0;

  Mesh(int npoin, int elements) : nelem(elements) {
    search.allocate(3, npoin);
    target.allocate(3, npoin);
    kinds.allocate(elements);
    lnods.allocate(9, elements);
    numbers.allocate(elements);
  }
  void node(int i, double x, double y, double tx, double ty, double tz = 0.0) {
    search(1, i) = x, search(2, i) = y, search(3, i) = 0.0;
    target(1, i) = tx, target(2, i) = ty, target(3, i) = tz;
  }
  void element(int e, int kind, std::initializer_list<int> nodes, int number) {
    kinds(e) = kind;
    numbers(e) = number;
    int k = 1;
    for (int n : nodes) lnods(k++, e) = n;
  }
  int map(Solver& s, double x, double y, double out[3], int& status, double z = 0.0) {
    const double p[3] = {x, y, z};
    int found = -1;
    point_mapping(s, p, nelem, target, search, kinds, lnods, numbers, out, found, status);
    return found;
  }
};

void bilinear(const double c[4][2], double s, double t, double out[2]) {
  const double n[4] = {0.25 * (1 - s) * (1 - t), 0.25 * (1 + s) * (1 - t), 0.25 * (1 + s) * (1 + t),
                       0.25 * (1 - s) * (1 + t)};
  out[0] = out[1] = 0.0;
  for (int k = 0; k < 4; ++k) out[0] += n[k] * c[k][0], out[1] += n[k] * c[k][1];
}

TEST(PointInElement, TriangleBounds) {
  // Corners (0,0), (2,0), (0,2): s = x / 2, t = y / 2.
  const double block[27] = {0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
  struct Case {
    double x, y;
    int found;
  } cases[] = {
      {0.0, 0.7, 1},           // on the edge s = 0
      {-2e-9, 0.7, 0},         // s = -1e-9
      {1.0, 1.001, 1},         // s + t = 1.0005
      {1.0, 1.003, 0},         // s + t = 1.0015
      {0.5, 0.5, 1},
  };
  for (const Case& c : cases) {
    const double p[3] = {c.x, c.y, 0.0};
    double s = 9, t = 9;
    int found = -1, status = 0;
    point_in_element(p, 3, block, 3, s, t, found, status);
    EXPECT_EQ(found, c.found) << c.x << " " << c.y;
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(s, c.x / 2, 1e-15);
    EXPECT_NEAR(t, c.y / 2, 1e-15);
  }
}

// Random points of random parallelograms (one-root branch) and general
// quadrilaterals (two-root branch) are carried onto another quadrilateral at
// the same local coordinates, and carried back onto themselves.
TEST(PointMapping, QuadrilateralsForwardAndBack) {
  std::mt19937 rng(20261213);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  int checked = 0;
  for (int shape = 0; shape < 200; ++shape) {
    const bool parallelogram = shape % 2 == 0;
    double a[4][2], b[4][2];
    const double ox = 5 * u(rng), oy = 5 * u(rng);
    const double ex[2] = {2 + u(rng), 0.5 * u(rng)}, ey[2] = {0.5 * u(rng), 2 + u(rng)};
    const double corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int k = 0; k < 4; ++k) {
      const double cs = corner[k][0], ct = corner[k][1];
      a[k][0] = ox + cs * ex[0] + ct * ey[0] + (parallelogram ? 0.0 : 0.3 * u(rng));
      a[k][1] = oy + cs * ex[1] + ct * ey[1] + (parallelogram ? 0.0 : 0.3 * u(rng));
      b[k][0] = 1.5 * cs + 0.3 * u(rng) - 7.0;
      b[k][1] = 1.2 * ct + 0.3 * u(rng) + 3.0;
    }
    Mesh m(4, 1);
    for (int k = 0; k < 4; ++k) m.node(k + 1, a[k][0], a[k][1], b[k][0], b[k][1]);
    m.element(1, 1, {1, 2, 3, 4}, 11);
    Mesh back(4, 1);
    for (int k = 0; k < 4; ++k) back.node(k + 1, b[k][0], b[k][1], a[k][0], a[k][1]);
    back.element(1, 1, {1, 2, 3, 4}, 11);
    for (int i = 0; i < 20; ++i) {
      const double s = 0.999 * u(rng), t = 0.999 * u(rng);
      double p[2], q[2], out[3], home[3];
      bilinear(a, s, t, p);
      bilinear(b, s, t, q);
      Solver solver;
      int status = 0;
      ASSERT_EQ(m.map(solver, p[0], p[1], out, status, 123.0), 1) << shape << " " << s << " " << t;
      EXPECT_EQ(status, 0);
      EXPECT_NEAR(out[0], q[0], 1e-12);
      EXPECT_NEAR(out[1], q[1], 1e-12);
      ASSERT_EQ(back.map(solver, out[0], out[1], home, status), 1);
      EXPECT_NEAR(home[0], p[0], 1e-12);
      EXPECT_NEAR(home[1], p[1], 1e-12);
      ++checked;
    }
    // A point well outside is not found and maps to the origin.
    Solver solver;
    int status = 0;
    double out[3] = {1, 1, 1};
    EXPECT_EQ(m.map(solver, ox + 20.0, oy, out, status), 0);
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(status, 0);
  }
  EXPECT_EQ(checked, 4000);
}

// Two strips of elements on top of each other in the search configuration:
// elements 3 and 7 share an edge and a point on it goes through element 3.
// Higher-order kinds use their corners only; z plays no part.
TEST(PointMapping, ScanOrderAndHigherOrderKinds) {
  Mesh m(20, 8);
  // Nodes 1-4 and 5-8 occupy the same unit squares; their targets differ.
  const double sq[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int k = 0; k < 4; ++k) {
    m.node(1 + k, sq[k][0], sq[k][1], 10 + sq[k][0], sq[k][1], 1.0);
    m.node(5 + k, sq[k][0], sq[k][1], 20 + sq[k][0], sq[k][1], 2.0);
  }
  // Elements 1, 2 elsewhere (x 5..7), 3 the square through nodes 1-4, 7 the same square through 5-8.
  m.node(9, 5, 0, 0, 0), m.node(10, 6, 0, 0, 0), m.node(11, 6, 1, 0, 0), m.node(12, 7, 1, 0, 0);
  m.element(1, 2, {9, 10, 11}, 101);
  m.element(2, 2, {10, 12, 11}, 102);
  m.element(3, 1, {1, 2, 3, 4}, 103);
  m.element(4, 0, {}, 104);  // a kind without nodes is passed over
  m.element(5, 2, {9, 10, 11}, 105);
  m.element(6, 2, {9, 10, 11}, 106);
  m.element(7, 1, {5, -6, 7, 8}, 107);
  m.element(8, 2, {9, 10, 11}, 108);
  Solver s;
  int status = 0;
  double out[3];
  ASSERT_EQ(m.map(s, 1.0, 0.25, out, status, -50.0), 1);  // on the shared edge x = 1
  EXPECT_DOUBLE_EQ(out[0], 11.0);
  EXPECT_DOUBLE_EQ(out[2], 1.0);
  m.kinds(3) = 0;
  ASSERT_EQ(m.map(s, 1.0, 0.25, out, status), 1);
  EXPECT_DOUBLE_EQ(out[0], 21.0);

  // A nine-node quadrilateral whose mid-side and centre nodes lie far away:
  // only the corners in slots 1, 3, 5, 7 count.
  Mesh q(20, 1);
  const int corners[4] = {1, 3, 5, 7};
  for (int k = 0; k < 4; ++k) q.node(corners[k], 2 * sq[k][0], 2 * sq[k][1], 4 * sq[k][0], 2 * sq[k][1]);
  for (int n : {2, 4, 6, 8, 9}) q.node(n, 100.0 + n, -100.0, 500.0, 500.0, 500.0);
  q.element(1, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 1);
  ASSERT_EQ(q.map(s, 0.5, 1.5, out, status), 1);
  EXPECT_NEAR(out[0], 1.0, 1e-14);
  EXPECT_NEAR(out[1], 1.5, 1e-14);
  EXPECT_EQ(out[2], 0.0);
  EXPECT_EQ(status, 0);
}

TEST(PointMapping, CollapsedElementStopsWithStatus100) {
  const std::filesystem::path dir = test_folder("mapping");
  Mesh m(6, 3);
  m.node(1, 0, 0, 0, 0), m.node(2, 1, 0, 0, 0), m.node(3, 0, 1, 0, 0);
  m.node(4, 5, 5, 0, 0), m.node(5, 6, 6, 0, 0), m.node(6, 7, 7, 0, 0);  // on one line
  m.element(1, 2, {1, 2, 3}, 31);
  m.element(2, 2, {4, 5, 6}, 4711);
  m.element(3, 2, {1, 2, 3}, 33);
  Solver s;
  ASSERT_EQ(s.sum.create((dir / "map.sum").string()), 0);
  int status = 0;
  double out[3];
  EXPECT_EQ(m.map(s, 0.2, 0.2, out, status), 1);  // found before the collapsed element
  EXPECT_EQ(status, 0);
  EXPECT_EQ(m.map(s, 3.0, 0.2, out, status), 0);
  EXPECT_EQ(status, kMappingDegenerate);
  EXPECT_EQ(out[0], 0.0);
  // A collapsed quadrilateral (all corners on a line) stops the same way.
  Mesh q(4, 1);
  for (int k = 1; k <= 4; ++k) q.node(k, k, 2 * k, 0, 0);
  q.element(1, 1, {1, 2, 3, 4}, 77);
  int qstatus = 0;
  EXPECT_EQ(q.map(s, 0.5, 0.5, out, qstatus), 0);
  EXPECT_EQ(qstatus, kMappingDegenerate);
  ASSERT_TRUE(s.sum.close());
  EXPECT_EQ(read_text(dir / "map.sum"),
            " ERROR:Failure detected in mapping routines\n Elem 4711 is probably distorted\n"
            " ERROR:Failure detected in mapping routines\n Elem 77 is probably distorted\n");
}

}  // namespace
