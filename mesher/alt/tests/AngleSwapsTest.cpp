// The swap primitive and the angle-driven swapping of the front's triangles on kites of
// two triangles with their outer neighbours, flat and folded, and on a jittered patch of
// a curved plate, checked by the independent mesh checker and the (u, v) area.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "FrontMeshFixture.h"
#include "TestSurfaces.h"
#include "alt/AngleSwaps.h"
#include "alt/SurfElemOps.h"

using namespace pellum::alt;
using namespace pellum::alt::test;

namespace {

using P3 = std::array<float, 3>;

P3 plus(const P3& a, const P3& b, const P3& c) { return {a[0] + b[0] - c[0], a[1] + b[1] - c[1], a[2] + b[2] - c[2]}; }

// T = (a, c, b) and N = (a, b, q) sharing a-b, clockwise about +z in (u, v) = (x, y);
// with outer, the four triangles beyond c-a, b-c, a-q and q-b with the given far points.
struct Kite {
  FrontMesh m;
  int a, b, c, q;
  SurfElem *T, *N;
  Kite(const P3& A, const P3& B, const P3& C, const P3& Q, const std::vector<P3>& outer = {}) {
    const float up[3] = {0, 0, 1};
    a = m.node(A, A[0], A[1], 0, up), b = m.node(B, B[0], B[1], 0, up);
    c = m.node(C, C[0], C[1], 0, up), q = m.node(Q, Q[0], Q[1], 0, up);
    if (!outer.empty()) {
      const int o[4] = {m.node(outer[0], outer[0][0], outer[0][1], 0, up), m.node(outer[1], outer[1][0], outer[1][1], 0, up),
                        m.node(outer[2], outer[2][0], outer[2][1], 0, up), m.node(outer[3], outer[3][0], outer[3][1], 0, up)};
      m.tri(c, a, o[0]), m.tri(b, c, o[1]), m.tri(a, q, o[2]), m.tri(q, b, o[3]);
    }
    T = m.tri(a, c, b);
    N = m.tri(a, b, q);
    m.link();
  }
  bool swapped() const {
    const auto t = m.triangles();
    bool hasAB = false, hasCQ = false;
    for (const auto& x : t)
      for (int i = 0; i < 3; ++i) {
        const int u = x[i], v = x[(i + 1) % 3];
        hasAB |= (u == a && v == b) || (u == b && v == a);
        hasCQ |= (u == c && v == q) || (u == q && v == c);
      }
    EXPECT_NE(hasAB, hasCQ);
    return hasCQ;
  }
};

void expectSound(const FrontMesh& m, double uvArea) {
  EXPECT_EQ(m.brokenLinks(), "");
  const auto r = checkFront(m);
  EXPECT_TRUE(r.conforming()) << r.summary();
  EXPECT_EQ(r.invertedUV, 0) << r.summary();
  EXPECT_NEAR(m.uvArea(), uvArea, 1e-5 * std::fabs(uvArea) + 1e-6);
}

int anglePass(FrontMesh& m, int pole, float limit, float cosLimit) {
  int passes = 0;
  for (int changed = 1; changed == 1 && passes < 10; ++passes) {
    changed = 0;
    swap_by_angles(m.list, pole, limit, cosLimit, changed, m.coordinates());
  }
  return passes;
}

}  // namespace

TEST(SwapDiagonal, KeepsOrientationAndRelinksTheOuterNeighbours) {
  const P3 A{0, 0, 0}, B{2, 0, 0}, C{1, 1, 0}, Q{1, -1, 0};
  Kite k(A, B, C, Q, {plus(C, A, B), plus(B, C, A), plus(A, Q, B), plus(Q, B, A)});
  const double area = k.m.uvArea();
  swap_diagonal(k.T, k.N);
  EXPECT_TRUE(k.swapped());
  expectSound(k.m, area);
  // T becomes (c, a, q), N (c, q, b); the shared side is c-q.
  EXPECT_EQ(k.T->node[0]->node, k.c);
  EXPECT_EQ(k.T->node[2]->node, k.q);
  EXPECT_EQ(opposite_vertex_index(k.N, k.T), 2);
  // A neighbour that does not hold the side the other way round is left alone.
  ElemNode* keep = k.N->node[1];
  k.N->node[1] = k.N->node[2];
  SurfElem before = *k.T;
  swap_diagonal(k.T, k.N);
  k.N->node[1] = keep;
  EXPECT_EQ(k.T->node[0], before.node[0]);
  EXPECT_EQ(k.T->node[1], before.node[1]);
  EXPECT_EQ(opposite_vertex_index(k.T, k.T), -1);
}

TEST(SwapByAngles, KitesOnAPlane) {
  const float h = 0.268f;  // apex angle 150 degrees over a base of 2
  struct Case {
    const char* what;
    P3 C, Q;
    int pole;  // 0: none, 1: a, 3: c
    bool swapped;
  } cases[] = {
      {"150-degree corners become corners of at most 110 degrees", {1, h, 0}, {1, -h, 0}, 0, true},
      {"the pole node at the far corner of T does not stop it", {1, h, 0}, {1, -h, 0}, 3, true},
      {"a side at the pole node is never swapped", {1, h, 0}, {1, -h, 0}, 1, false},
      {"a swap that would fold over a is refused", {1, h, 0}, {-1, -0.05f, 0}, 0, false},
      {"a square stays", {1, 1, 0}, {1, -1, 0}, 0, false},
      {"a flat triangle goes across its longest side", {1, 0, 0}, {1, -1, 0}, 0, true},
      {"a flat triangle goes even at the pole node", {1, 0, 0}, {1, -1, 0}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kite k({0, 0, 0}, {2, 0, 0}, c.C, c.Q);
    const double area = k.m.uvArea();
    const int pole = c.pole == 1 ? k.a : c.pole == 3 ? k.c : -1;
    int changed = 0;
    swap_by_angles(k.m.list, pole, 10.0f, -0.707169f, changed, k.m.coordinates());
    EXPECT_EQ(k.swapped(), c.swapped);
    EXPECT_EQ(changed, c.swapped ? 1 : 0);
    expectSound(k.m, area);
  }
}

// The kite a = (0, 0), b = (2, 0) with c and q off the x axis, folded along a-b (the
// faces z = k |y|) or along c-q (z = k |x - 1|), with outer neighbours in the faces.
TEST(SwapByAngles, NormalDeviationToTheNeighboursDecidesFirst) {
  struct Case {
    const char* what;
    float y;      // c = (1, y), q = (1, -y)
    bool alongAB;  // fold line
    float k;
    bool swapped;
  } cases[] = {
      {"flat: the 150-degree pair is swapped by its angles", 0.268f, true, 0.0f, true},
      {"folded along the diagonal: the swap would bend it across the fold", 0.268f, true, 1.0f, false},
      {"flat square: no reason to swap", 1.0f, false, 0.0f, false},
      {"square folded along c-q: the diagonal goes along the fold", 1.0f, false, 0.5f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto z = [&](float x, float y) { return c.alongAB ? c.k * std::fabs(y) : c.k * std::fabs(x - 1); };
    const auto at = [&](float x, float y) { return P3{x, y, z(x, y)}; };
    const P3 A = at(0, 0), B = at(2, 0), C = at(1, c.y), Q = at(1, -c.y);
    // Far points by parallelogram completion inside each face.
    std::vector<P3> outer;
    if (c.alongAB)
      outer = {plus(C, A, B), plus(B, C, A), plus(A, Q, B), plus(Q, B, A)};
    else
      outer = {plus(C, A, Q), plus(B, C, Q), plus(A, Q, C), plus(Q, B, C)};
    Kite k(A, B, C, Q, outer);
    const double area = k.m.uvArea();
    int changed = 0;
    swap_by_angles(k.m.list, -1, 10.0f, -0.707169f, changed, k.m.coordinates());
    EXPECT_EQ(k.swapped(), c.swapped);
    expectSound(k.m, area);
  }
}

TEST(SwapByAngles, JitteredPatchOnACurvedPlate) {
  // S(u, v) = (4 u, 4 v, 1.5 u^2).
  const float a = 4, b = 4, cz = 1.5f;
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
  FrontMesh m;
  const float h = 0.4f;
  const int n = 6, mc = 6;
  const auto id = equilateralPatch(m, n, mc, h, [&](float x, float y) {
    const float u = x / a, v = y / b;
    const float nz = a * b, nx = -2 * cz * u * b, len = std::sqrt(nx * nx + nz * nz);
    return Placement{{x, y, cz * u * u}, u, v, {nx / len, 0, nz / len}};
  });
  // Interior nodes move along the surface by up to 0.3 h.
  for (int j = 1; j < mc; ++j)
    for (int i = 1; i < n; ++i) {
      ElemNode* e = m.byId[id[i][j]];
      e->u += jitter(rng) * h / a, e->v += jitter(rng) * h / b;
      float* p = &m.xyz[3 * e->node];
      p[0] = a * e->u, p[1] = b * e->v, p[2] = cz * e->u * e->u;
    }
  const auto largestAngle = [&]() {
    double worst = 1;
    for (const SurfElem* t = m.list; t != nullptr; t = t->next)
      for (int k = 0; k < 3; ++k) {
        const float *P = &m.xyz[3 * t->node[k]->node], *Q = &m.xyz[3 * t->node[(k + 1) % 3]->node],
                    *R = &m.xyz[3 * t->node[(k + 2) % 3]->node];
        double d1[3], d2[3], l1 = 0, l2 = 0, dot = 0;
        for (int i = 0; i < 3; ++i) d1[i] = Q[i] - P[i], d2[i] = R[i] - P[i];
        for (int i = 0; i < 3; ++i) l1 += d1[i] * d1[i], l2 += d2[i] * d2[i], dot += d1[i] * d2[i];
        worst = std::min(worst, dot / std::sqrt(l1 * l2));
      }
    return std::acos(worst) * 180 / M_PI;
  };
  const double area = m.uvArea();
  const double before = largestAngle();
  const auto first = m.triangles();
  const int pole = m.byId[id[3][3]]->node;
  std::set<std::array<int, 3>> atPole;
  for (const auto& t : first)
    if (t[0] == pole || t[1] == pole || t[2] == pole) atPole.insert(t);
  const int passes = anglePass(m, pole, 10.0f, -0.707169f);
  EXPECT_GT(passes, 1);
  EXPECT_NE(m.triangles(), first);
  EXPECT_LT(largestAngle(), before);
  expectSound(m, area);
  const auto r = checkFront(m, [&](const std::array<double, 3>& p) {
    return std::fabs(p[2] - cz * (p[0] / a) * (p[0] / a));
  });
  EXPECT_EQ(r.folded, 0) << r.summary();
  // The pole's fan is untouched.
  std::set<std::array<int, 3>> now;
  for (const auto& t : m.triangles())
    if (t[0] == pole || t[1] == pole || t[2] == pole) now.insert(t);
  EXPECT_EQ(now, atPole);
}
