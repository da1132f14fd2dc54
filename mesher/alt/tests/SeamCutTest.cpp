// Loops winding round a closed surface cut at the seam: a cone (radius 40 at v = 0, its
// apex 30 up at v = 1, closed in u) and the same without its apex (a band).  The rim alone
// becomes one counter-clockwise loop along the seam to the apex; a loop that does not wind
// is left alone; a rim without a node on the seam, or a band without a pole, is refused.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "TestSurfaces.h"
#include "alt/Nurbs.h"
#include "alt/SeamCut.h"

using namespace pellum::alt;

namespace {

// A full circle in u (nine rational quadratic poles) swept to radius `top` at height H.
std::unique_ptr<test::TestSurface> coneSurface(float R, float H, float top) {
  auto s = std::make_unique<test::TestSurface>();
  s->U = {0, 0, 0, 0.25f, 0.25f, 0.5f, 0.5f, 0.75f, 0.75f, 1, 1, 1};
  s->V = {0, 0, 1, 1};
  s->shape.n = 8, s->shape.p = 2, s->shape.m = 1, s->shape.q = 1, s->shape.rational = true;
  s->shape.U = s->U.data(), s->shape.V = s->V.data();
  s->net.n = 8, s->net.m = 1;
  const float c[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 1; ++j) {
      const float r = j == 0 ? R : top;
      s->net.xyz.insert(s->net.xyz.end(), {r * c[i][0], r * c[i][1], H * j});
      s->net.weights.push_back(i % 2 == 0 ? 1.0f : float(M_SQRT1_2));
    }
  allocate_memory_for_bin(2, s->bin);
  fill_binomial_table(2, s->bin);
  return s;
}

struct Nodes {
  std::vector<std::array<float, 3>> xyz{{0, 0, 0}};
  AddNodeChk adder() {
    return [this](const float* p, int& id, int& status) {
      xyz.push_back({p[0], p[1], p[2]});
      id = static_cast<int>(xyz.size()) - 1, status = 0;
    };
  }
};

// The rim at v = 0 with n nodes from u = first, running round once (up in u), closed.
BoundaryLoops rim(Nodes& nodes, const test::TestSurface& s, int n, float first) {
  BoundaryLoops b;
  for (int k = 0; k < n; ++k) {
    const float u = std::fmod(first + static_cast<float>(k) / static_cast<float>(n), 1.0f);
    float p[3];
    s.evaluate(u, 0, p);
    int id = 0, status = 0;
    nodes.adder()(p, id, status);
    b.nodes.push_back(id), b.u.push_back(u), b.v.push_back(0);
  }
  b.nodes.push_back(b.nodes.front()), b.u.push_back(b.u.front()), b.v.push_back(0);
  b.ends.push_back(static_cast<int>(b.nodes.size()));
  return b;
}

BoundarySurface closedInU() {
  BoundarySurface s;
  s.closedU = true;
  return s;
}

}  // namespace

TEST(SeamCut, RimOfAConeRunsAlongTheSeamToTheApex) {
  const auto cone = coneSurface(40, 30, 0);
  Nodes nodes;
  BoundaryLoops b = rim(nodes, *cone, 24, 0);
  ASSERT_EQ(cut_loops_at_seam(cone->handles(), closedInU(), nodes.adder(), 10, b), SeamCut::Cut);
  ASSERT_EQ(b.ends.size(), 1u);
  const std::size_t n = b.nodes.size();
  EXPECT_EQ(b.nodes.front(), b.nodes.back());
  // The seam (50 long) in five pieces: four nodes, each on both sides, and the apex once.
  EXPECT_EQ(n, 25u + 2 * 4 + 1 + 1);
  int apex = 0, atU0 = 0, atU1 = 0;
  double area = 0;
  for (std::size_t k = 0; k + 1 < n; ++k) {
    const auto& p = nodes.xyz[static_cast<std::size_t>(b.nodes[k])];
    if (std::fabs(p[2] - 30) < 1e-3f) {
      ++apex;
      EXPECT_FLOAT_EQ(b.v[k], 1);
    }
    if (b.u[k] == 0) ++atU0;
    if (b.u[k] == 1) ++atU1;
    area += double(b.u[k]) * b.v[k + 1] - double(b.u[k + 1]) * b.v[k];
    // Every node lies where its parameters put it.
    float q[3];
    cone->evaluate(b.u[k], b.v[k], q);
    EXPECT_NEAR(std::hypot(q[0] - p[0], q[1] - p[1], q[2] - p[2]), 0, 1e-3) << k;
  }
  EXPECT_EQ(apex, 1);
  EXPECT_EQ(atU0, 1 + 4);
  EXPECT_EQ(atU1, 1 + 4 + 1);
  // Counter-clockwise over the parameter rectangle, less the half of the top strip that the
  // single apex entry cuts off (the apex is one point of the surface).
  EXPECT_NEAR(area / 2, 0.9, 0.01);
}

TEST(SeamCut, LoopsItLeavesOrRefuses) {
  const auto cone = coneSurface(40, 30, 0);
  const auto band = coneSurface(40, 30, 20);
  struct Case {
    const char* name;
    const test::TestSurface* surface;
    float first;        // u of the rim's first node
    bool winds;         // the rim runs round once; else a small loop that does not
    SeamCut expect;
  };
  const Case cases[] = {
      {"a loop that does not wind", cone.get(), 0, false, SeamCut::None},
      {"no rim node on the seam", cone.get(), 0.02f, true, SeamCut::Refused},
      {"a band without a pole", band.get(), 0, true, SeamCut::Refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Nodes nodes;
    BoundaryLoops b;
    if (c.winds) {
      b = rim(nodes, *c.surface, 24, c.first);
    } else {
      for (const auto& [u, v] : {std::pair{0.2f, 0.2f}, {0.4f, 0.2f}, {0.4f, 0.4f}, {0.2f, 0.4f}, {0.2f, 0.2f}}) {
        b.nodes.push_back(static_cast<int>(b.nodes.size()) + 1), b.u.push_back(u), b.v.push_back(v);
      }
      b.ends.push_back(5);
    }
    const BoundaryLoops before = b;
    EXPECT_EQ(cut_loops_at_seam(c.surface->handles(), closedInU(), nodes.adder(), 10, b), c.expect);
    EXPECT_EQ(b.nodes, before.nodes);
    EXPECT_EQ(b.u, before.u);
  }
}
