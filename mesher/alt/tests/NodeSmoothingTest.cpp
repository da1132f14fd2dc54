// Interior-node smoothing on patches of a plane and a curved plate with the interior
// nodes pushed off their places, on rings that are already good or centred, and the
// acceptance rule of a move on a hand-set ring.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "FrontMeshFixture.h"
#include "TestSurfaces.h"
#include "alt/NodeSmoothing.h"

using namespace pellum::alt;
using namespace pellum::alt::test;

namespace {

// S(u, v) = (a u, b v, c u^2) and its patch of equilateral triangles of side 1.
struct PlatePatch {
  float a = 10, b = 10, c;
  std::unique_ptr<TestSurface> surface;
  FrontMesh m;
  std::vector<std::vector<int>> id;
  explicit PlatePatch(float bend) : c(bend), surface(bend == 0 ? planeSurface(10, 10) : bentPlate(10, 10, bend)) {
    id = equilateralPatch(m, 6, 6, 1.0f, [&](float x, float y) {
      const float u = x / a, v = y / b;
      float n[3] = {-2 * c * u * b, 0, a * b};
      const float len = std::sqrt(n[0] * n[0] + n[2] * n[2]);
      return Placement{{x, y, c * u * u}, u, v, {n[0] / len, 0, n[2] / len}};
    });
  }
  void place(ElemNode* e) {
    float* p = &m.xyz[3 * e->node];
    p[0] = a * e->u, p[1] = b * e->v, p[2] = c * e->u * e->u;
  }
  // Moves every interior node along the surface by up to amount in each direction.
  void jitter(float amount, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-amount, amount);
    for (ElemNode* e : m.byId)
      if (e != nullptr && e->loop == 0) {
        e->u += d(rng) / a, e->v += d(rng) / b;
        place(e);
      }
  }
  int smooth() {
    int error = 7;
    smooth_interior_nodes(surface->handles(), m.list, m.table.data(), m.fill, error, m.coordinates(), m.mover());
    return error;
  }
  double worstQuality() const {
    float worst = 1;
    for (const SurfElem* t = m.list; t != nullptr; t = t->next) {
      float q = 0, c0 = 0;
      triangle_shape_quality(&m.xyz[3 * t->node[0]->node], &m.xyz[3 * t->node[1]->node],
                             &m.xyz[3 * t->node[2]->node], q, c0);
      worst = std::min(worst, q);
    }
    return worst;
  }
};

}  // namespace

TEST(NodeSmoothing, InteriorNodesMoveOnTheSurfaceAndBoundaryNodesStay) {
  for (const float bend : {0.0f, 4.0f}) {
    SCOPED_TRACE(bend);
    PlatePatch p(bend);
    p.jitter(0.3f, 5);
    const std::vector<float> start = p.m.xyz;
    const auto triangles = p.m.triangles();
    const auto r0 = checkFront(p.m);
    ASSERT_TRUE(r0.sound()) << r0.summary();
    const double worst = p.worstQuality(), uv = p.m.uvArea();
    EXPECT_EQ(p.smooth(), 0);
    EXPECT_GT(p.m.moves, 0);
    EXPECT_GT(p.worstQuality(), worst);
    EXPECT_EQ(p.m.triangles(), triangles);
    EXPECT_NEAR(p.m.uvArea(), uv, 1e-5);
    const auto r = checkFront(p.m, [&](const std::array<double, 3>& x) {
      return std::fabs(x[2] - p.c * (x[0] / p.a) * (x[0] / p.a));
    });
    EXPECT_TRUE(r.sound()) << r.summary();
    EXPECT_EQ(r.invertedUV, 0);
    EXPECT_LT(r.maxSurfDist, 1e-4);
    EXPECT_NEAR(r.area, r0.area, 0.01 * r0.area);
    for (std::size_t i = 1; i < p.m.byId.size(); ++i) {
      const ElemNode* e = p.m.byId[i];
      const float* x = &p.m.xyz[3 * i];
      if (e->loop != 0) {
        EXPECT_EQ(x[0], start[3 * i]);
        EXPECT_EQ(x[1], start[3 * i + 1]);
        continue;
      }
      // The stored (u, v) is the node's place on the surface, with its normal.
      EXPECT_NEAR(x[0], p.a * e->u, 1e-4);
      EXPECT_NEAR(x[1], p.b * e->v, 1e-4);
      EXPECT_EQ(e->geometry, 1);
      const float nx = -2 * p.c * e->u * p.b, nz = p.a * p.b, len = std::sqrt(nx * nx + nz * nz);
      EXPECT_NEAR(e->normal[0], nx / len, 1e-3);
      EXPECT_NEAR(e->normal[2], nz / len, 1e-3);
      EXPECT_EQ(p.m.table[e->index].interior, -1);
    }
  }
}

TEST(NodeSmoothing, GoodOrCentredRingsAndNoInteriorNodeLeaveEverythingInPlace) {
  {
    PlatePatch p(0);  // equilateral: every ring quality is 1
    EXPECT_EQ(p.smooth(), 0);
    EXPECT_EQ(p.m.moves, 0);
  }
  {
    // A node in the middle of a square ring of right triangles (quality 0.87): the
    // centre is where it stands.
    auto plane = planeSurface(10, 10);
    FrontMesh m;
    const float up[3] = {0, 0, 1};
    const int c = m.node({1, 1, 0}, 0.1f, 0.1f, 0, up);
    const int s[4] = {m.node({0, 0, 0}, 0, 0, 1, up), m.node({0, 2, 0}, 0, 0.2f, 1, up),
                      m.node({2, 2, 0}, 0.2f, 0.2f, 1, up), m.node({2, 0, 0}, 0.2f, 0, 1, up)};
    for (int k = 0; k < 4; ++k) m.tri(c, s[k], s[(k + 1) % 4]);
    m.link();
    ASSERT_TRUE(checkFront(m).sound());
    int error = 7;
    smooth_interior_nodes(plane->handles(), m.list, m.table.data(), m.fill, error, m.coordinates(), m.mover());
    EXPECT_EQ(error, 0);
    EXPECT_EQ(m.moves, 0);
    // Off the centre it moves back.
    m.xyz[3 * c] = 1.3f;
    m.byId[c]->u = 0.13f;
    smooth_interior_nodes(plane->handles(), m.list, m.table.data(), m.fill, error, m.coordinates(), m.mover());
    EXPECT_EQ(m.moves, 1);
    EXPECT_NEAR(m.xyz[3 * c], 1.0f, 1e-4);
    EXPECT_NEAR(m.byId[c]->u, 0.1f, 1e-5);
  }
  {
    FrontMesh m;
    const int a = m.node({0, 0, 0}, 0, 0, 1), b = m.node({1, 0, 0}, 0.1f, 0, 1), c = m.node({0, 1, 0}, 0, 0.1f, 1);
    m.tri(a, c, b);
    auto plane = planeSurface(10, 10);
    int error = 7;
    smooth_interior_nodes(plane->handles(), m.list, m.table.data(), m.fill, error, m.coordinates(), m.mover());
    EXPECT_EQ(error, 0);
    EXPECT_EQ(m.moves, 0);
  }
}

TEST(NodeSmoothing, NoMoveThatTurnsARingTriangleOver) {
  // A ring with a notch at D: the centre of the ring nodes lies outside it, above D.
  auto plane = planeSurface(10, 10);
  FrontMesh m;
  const float up[3] = {0, 0, 1};
  const std::array<float, 3> ring[5] = {{0, 0, 0}, {0, 3, 0}, {2, 0.5f, 0}, {4, 3, 0}, {4, 0, 0}};
  int id[5];
  for (int k = 0; k < 5; ++k) id[k] = m.node(ring[k], ring[k][0] / 10, ring[k][1] / 10, 1, up);
  const int c = m.node({2, 0.2f, 0}, 0.2f, 0.02f, 0, up);
  for (int k = 0; k < 5; ++k) m.tri(c, id[k], id[(k + 1) % 5]);
  m.link();
  ASSERT_EQ(checkFront(m).invertedUV, 0);
  int error = 7;
  smooth_interior_nodes(plane->handles(), m.list, m.table.data(), m.fill, error, m.coordinates(), m.mover());
  EXPECT_EQ(error, 0);
  EXPECT_EQ(m.moves, 0);
  const auto r = checkFront(m);
  EXPECT_TRUE(r.sound()) << r.summary();
  EXPECT_EQ(r.invertedUV, 0);
}

// A regular pentagon ring of radius 1 about the origin; the stored qualities are set by
// hand against the qualities with the node at P.
TEST(NodeSmoothing, MoveAcceptance) {
  FrontMesh m;
  std::vector<ElemNode*> ring;
  for (int k = 0; k < 5; ++k) {
    const float t = static_cast<float>(2 * M_PI * k / 5);
    ring.push_back(m.byId[m.node({std::cos(t), std::sin(t), 0}, 0, 0, 1)]);
  }
  InternalNodeRecord r;
  std::vector<std::unique_ptr<PolySeg>> segs;
  for (int k = 0; k < 5; ++k) {
    segs.emplace_back(create_poly_seg_ptr(ring[(k + 1) % 5], ring[k], nullptr));
    segs.back()->next = r.ring;
    r.ring = segs.back().get();
    ++r.count;
  }
  const auto qualityAt = [&](const float* P, const PolySeg* s) {
    float q = 0, c = 0;
    triangle_shape_quality(m.coordinates()(s->first->node), P, m.coordinates()(s->second->node), q, c);
    return q;
  };
  const float centre[3] = {0, 0, 0};
  // Near the middle of one side: a corner of almost 180 degrees at the node.
  const float side[3] = {0.5f * (1 + std::cos(float(2 * M_PI / 5))) - 0.02f, 0.5f * std::sin(float(2 * M_PI / 5)), 0};
  struct Case {
    const char* what;
    const float* P;
    float changes[5];  // new quality minus stored quality per ring triangle
    float worstOld;
    int accept;
  } cases[] = {
      {"four better by 0.3, one worse by 0.5", centre, {0.3f, 0.3f, 0.3f, 0.3f, -0.5f}, 0.5f, 1},
      {"all worse by 0.45", centre, {-0.45f, -0.45f, -0.45f, -0.45f, -0.45f}, 0.5f, 0},
      {"two worse by 0.4 against one better by 0.25", centre, {0.26f, -0.41f, -0.41f, 0.1f, 0.1f}, 0.5f, 0},
      {"one worse by 0.4 against one better by 0.25", centre, {0.26f, -0.41f, 0.1f, 0.1f, 0.1f}, 0.5f, 1},
      {"unchanged", centre, {0, 0, 0, 0, 0}, 0.5f, 1},
      {"a corner near 180 degrees", side, {0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, 0.5f, 0},
      {"a corner near 180 degrees where the ring had one above 100", side, {0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, -0.2f, 1},
  };
  for (const Case& c : cases) {
    int k = 0;
    for (PolySeg* s = r.ring; s != nullptr; s = s->next) s->quality = qualityAt(c.P, s) - c.changes[k++];
    int allGood = 0;
    EXPECT_EQ(ring_quality_accept(r, c.P, c.worstOld, allGood, m.coordinates()), c.accept) << c.what;
    EXPECT_EQ(allGood, 0) << c.what;
  }
}

TEST(NodeSmoothing, ShapeQuality) {
  const float a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, e[3] = {0.5f, std::sqrt(3.0f) / 2, 0}, r[3] = {0, 1, 0},
              l[3] = {2, 0, 0};
  float q = 0, c = 0;
  triangle_shape_quality(a, b, e, q, c);
  EXPECT_NEAR(q, 1.0f, 1e-5);
  EXPECT_NEAR(c, 0.5f, 1e-5);
  triangle_shape_quality(a, b, r, q, c);
  EXPECT_NEAR(q, 3.4641016f / 4, 1e-5);
  EXPECT_NEAR(c, 0.0f, 1e-5);
  triangle_shape_quality(a, b, l, q, c);  // collinear
  EXPECT_EQ(q, 0.0f);
  EXPECT_EQ(c, -1.0f);
}
