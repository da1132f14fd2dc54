// Boundary edges turned into nodes on a plane and a cylinder: piece counts from the
// element size, closed edges, the node table filling up, vertex nodes found around a
// corner, an edge copying its opposite-running mate, and the parameters of a point on a
// surface chord.  The polyline division is the mesher's own.
#include <gtest/gtest.h>

#include <cmath>

#include "BdyFixture.h"
#include "BdyNodeTable.h"
#include "alt/BdyEdgeMeshing.h"

using namespace pellum::alt;
using namespace pellum::alt::test;

namespace {

struct MeshCase {
  BdyFixture fx;
  BdyNodeTable nodes;
  BdyNodeServices services;
  EdgeWorkArrays work;
  const SurfaceEval* surface;
  explicit MeshCase(int capacity = 10000, const SurfaceEval* s = &kPlaneUv) : nodes(capacity), surface(s) {
    services = nodes.services();
    fx.pts->nodes = nodes.xyz.data();
  }
  static constexpr float kBox[4] = {-10000, 10000, -10000, 10000};
  BdyEdgeMeshing ctx() { return {*fx.table, *fx.pts, services, *surface, kBox}; }
  SurfBdyEdge* line(int surf, float x0, float y0, float x1, float y1, int points) {
    std::vector<P3> p;
    std::vector<std::array<float, 2>> uv;
    for (int i = 0; i < points; ++i) {
      const float f = static_cast<float>(i) / static_cast<float>(points - 1);
      p.push_back({x0 + f * (x1 - x0), y0 + f * (y1 - y0), 0});
      uv.push_back({p.back()[0], p.back()[1]});
    }
    return fx.edge(surf, p, uv);
  }
  int mesh(SurfBdyEdge* e, SurfBdyEdge* m, float es, int r = 0) {
    int error = -1;
    mesh_boundary_edge(e, m, work, es, r, error, ctx());
    return error;
  }
};

std::vector<int> numbers(const SurfBdyEdge* e) {
  std::vector<int> n;
  for (const SurfBdyPoint* c = e->first; c != nullptr; c = c->next) n.push_back(c->data->number);
  return n;
}

// Links edges into one chain in the given order.
void chain(std::initializer_list<SurfBdyEdge*> edges) {
  SurfBdyEdge* prev = nullptr;
  for (SurfBdyEdge* e : edges) {
    e->prev = prev;
    if (prev != nullptr) prev->next = e;
    prev = e;
  }
}

}  // namespace

TEST(BdyEdgeMeshing, PiecesFollowTheElementSize) {
  const struct {
    float length;
    int inner;
  } cases[] = {{10.4f, 4}, {10.0f, 4}, {11.0f, 5}, {0.9f, 0}, {2000.0f, 499}};
  for (const auto& c : cases) {
    MeshCase mc;
    SurfBdyEdge* e = mc.line(1, 0, 0, c.length, 0, 7);
    ASSERT_EQ(mc.mesh(e, nullptr, 2.0f), 0) << c.length;
    const std::vector<int> n = numbers(e);
    ASSERT_EQ(static_cast<int>(n.size()), c.inner + 2) << c.length;
    EXPECT_EQ(e->num_of_points, c.inner + 2);
    EXPECT_EQ(e->meshed, 1);
    EXPECT_EQ(mc.nodes.count, c.inner + 2);
    // Equal pieces along the edge, (u, v) on the plane where the nodes lie.
    const float step = c.length / static_cast<float>(c.inner + 1);
    int k = 0;
    for (const SurfBdyPoint* p = e->first; p != nullptr; p = p->next, ++k) {
      ASSERT_LT(p->data->number, 0);
      const float* x = mc.fx.pts->at(p->data->number);
      EXPECT_NEAR(x[0], step * static_cast<float>(k), 1e-3f * c.length) << c.length;
      EXPECT_NEAR(p->data->u, x[0], 1e-3f * c.length);
    }
  }
}

TEST(BdyEdgeMeshing, ClosedEdgeGetsThreePiecesAndOneEndNode) {
  MeshCase mc;
  std::vector<P3> p;
  std::vector<std::array<float, 2>> uv;
  for (int i = 0; i <= 16; ++i) {
    const float a = 2.0f * 3.14159265f * static_cast<float>(i % 16) / 16.0f;
    p.push_back({0.2f * std::cos(a), 0.2f * std::sin(a), 0});
    uv.push_back({p.back()[0], p.back()[1]});
  }
  SurfBdyEdge* e = mc.fx.edge(1, p, uv);
  // The loop's closing point data sits in both end cells.
  delete e->last->data;
  e->last->data = e->first->data;
  ASSERT_EQ(mc.mesh(e, nullptr, 20.0f), 0);
  EXPECT_EQ(numbers(e).size(), 4u);
  EXPECT_EQ(mc.nodes.count, 3);
  EXPECT_EQ(e->first->data->number, e->last->data->number);
  e->last->data = nullptr;  // released once, through the first cell
}

TEST(BdyEdgeMeshing, BadEdgesAndFullNodeTable) {
  MeshCase mc(3);
  SurfBdyEdge* twoPoints = mc.line(1, 0, 0, 10, 0, 2);
  EXPECT_EQ(mc.mesh(nullptr, nullptr, 2.0f), 1);
  SurfBdyEdge* tiny = mc.line(1, 0, 0, 0.00001f, 0, 2);
  EXPECT_EQ(mc.mesh(tiny, nullptr, 2.0f), 1);
  int error = -1;
  mesh_boundary_edge_using_its_mate(twoPoints, nullptr, 0, error, mc.ctx());
  EXPECT_EQ(error, 1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(mc.mesh(twoPoints, nullptr, 2.0f), 2);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("exceeds the limit"), std::string::npos);
  EXPECT_EQ(twoPoints->meshed, 0);
}

TEST(BdyEdgeMeshing, CornerNodeFoundAroundTheVertex) {
  // Surface 1: a then b meet at (10, 0); b's mate f on surface 2 already holds a node
  // there.  Meshing a finds that node through b and f; placed 2.0 away it is not used.
  for (const float offset : {0.5f, 2.0f}) {
    MeshCase mc;
    SurfBdyEdge* a = mc.line(1, 0, 0, 10, 0, 3);
    SurfBdyEdge* b = mc.line(1, 10, 0, 10, 10, 3);
    SurfBdyEdge* f = mc.line(2, 10, 10, 10, 0, 3);
    chain({a, b});
    mc.fx.chains = {a, f};
    b->mate = f->edge_num;
    const float there[3] = {10 + offset, 0, 0};
    int id = 0, status = 0;
    mc.services.addNodeChk(there, id, status);
    mc.fx.pts->nodeCount = id;
    f->last->data->number = -id;
    ASSERT_EQ(mc.mesh(a, nullptr, 2.0f), 0);
    if (offset < 2.0f)
      EXPECT_EQ(a->last->data->number, -id);
    else
      EXPECT_NE(a->last->data->number, -id);
  }
}

TEST(BdyEdgeMeshing, EdgeCopiesItsOppositeMate) {
  MeshCase mc;
  // e on surface 1 from x = 0 to 10; m on surface 2 runs back from x = 11.5 to -0.5, so
  // its node at 10.5 falls beyond e's last end.
  SurfBdyEdge* e = mc.line(1, 0, 0, 10, 0, 4);
  SurfBdyEdge* m = mc.line(2, 11.5f, 0, -0.5f, 0, 5);
  e->mate = m->edge_num, m->mate = e->edge_num;
  ASSERT_EQ(edge_orientation(e, m, *mc.fx.pts), 1);
  ASSERT_EQ(mc.mesh(m, e, 1.0f, 1), 0);
  int error = -1;
  mesh_boundary_edge_using_its_mate(e, m, 1, error, mc.ctx());
  ASSERT_EQ(error, 0);
  EXPECT_EQ(e->meshed, 1);
  std::vector<int> mateInner = numbers(m);
  std::vector<int> got = numbers(e);
  // The mate's inner nodes strictly inside 0..10, in reverse order, with the mate's end
  // nodes only where they lie at e's ends (here they do not).
  std::vector<int> expect;
  for (auto it = mateInner.rbegin() + 1; it + 1 != mateInner.rend(); ++it) {
    const float x = mc.fx.pts->at(*it)[0];
    if (x > 0 && x < 10) expect.push_back(*it);
  }
  ASSERT_EQ(got.size(), expect.size() + 2);
  for (std::size_t i = 0; i < expect.size(); ++i) {
    EXPECT_EQ(got[i + 1], expect[i]);
    const SurfBdyPoint* c = e->first;
    for (std::size_t k = 0; k <= i; ++k) c = c->next;
    EXPECT_NEAR(c->data->u, mc.fx.pts->at(expect[i])[0], 1e-3f);
  }
  // The ends of e took the mate's end numbers (the mate's nodes at x = -0.5 and 11.5).
  EXPECT_EQ(got.front(), mateInner.back());
  EXPECT_EQ(got.back(), mateInner.front());
  EXPECT_EQ(e->num_of_points, static_cast<int>(got.size()));
}

TEST(BdyEdgeMeshing, TwoPointMateLeavesNoInnerPoints) {
  MeshCase mc;
  SurfBdyEdge* e = mc.line(1, 0, 0, 10, 0, 6);
  SurfBdyEdge* m = mc.line(2, 0, 0, 10, 0, 2);
  ASSERT_EQ(mc.mesh(m, nullptr, 20.0f), 0);
  int error = -1;
  mesh_boundary_edge_using_its_mate(e, m, 0, error, mc.ctx());
  ASSERT_EQ(error, 0);
  EXPECT_EQ(numbers(e), numbers(m));
}

TEST(BdyEdgeMeshing, ParameterOnACylinderChord) {
  const SurfaceEval cylinder = [](int, float u, float v, float* p) {
    p[0] = std::cos(u), p[1] = std::sin(u), p[2] = v;
  };
  const float a[3] = {1, 0, 0}, b[3] = {0, 1, 1};
  const struct {
    float u;
  } cases[] = {{0.3f}, {0.785398f}, {1.2f}};
  for (const auto& c : cases) {
    // A point of the helix u = t, v = t / (pi / 2) between a and b.
    const float v = c.u / 1.5707963f;
    const float x[3] = {std::cos(c.u), std::sin(c.u), v};
    float u = 0, w = 0;
    get_parameter_on_segment(1, a, b, 0, 0, 1.5707963f, 1, x, u, w, 10, cylinder, kWideUvBox);
    EXPECT_NEAR(u, c.u, 2e-3f);
    EXPECT_NEAR(w, v, 2e-3f);
  }
  // A point at the chord's end gives that end's parameters at once.
  float u = 0, w = 0;
  get_parameter_on_segment(1, a, b, 0, 0, 1.5707963f, 1, b, u, w, 10, cylinder, kWideUvBox);
  EXPECT_EQ(u, 1.5707963f);
  EXPECT_EQ(w, 1.0f);
}
