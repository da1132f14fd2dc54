// Boundary nodes of multi-surface models built of flat faces: a closed box of six faces
// and an open square cup.  Every edge two faces share carries one set of nodes on both
// sides, the spacing follows the element size, and each node's (u, v) is its point on
// its face.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "BdyNodeTable.h"
#include "BoundaryCylinder.h"
#include "alt/BdyNodeGeneration.h"

using namespace pellum::alt;
using namespace pellum::alt::test;

namespace {

using Corner = std::array<float, 3>;

// A bilinear face through p00, p10 (along u), p01 (along v) and p11.
BoundarySurface face(int number, int count, Corner p00, Corner p10, Corner p01, Corner p11) {
  BoundarySurface s;
  s.number = number, s.count = count;
  s.k1 = s.k2 = s.m1 = s.m2 = 1;
  s.uKnots = s.vKnots = {0, 0, 1, 1};
  s.net.n = s.net.m = 1;
  for (const Corner& c : {p00, p01, p10, p11}) s.net.xyz.insert(s.net.xyz.end(), c.begin(), c.end());
  return s;
}

struct Model {
  std::vector<BoundarySurface> faces;
  BdyNodeTable nodes{100000};
  std::vector<std::string> messages;
  BdyNodTables out;
  std::vector<int> surfaces;

  int generate(float es) {
    BdyNodeModel m;
    m.surface = [this](int n) { return n >= 1 && n <= static_cast<int>(faces.size()) ? &faces[n - 1] : nullptr; };
    m.msgout = [this](const char* t) { messages.emplace_back(t); };
    m.nodes = nodes.services();
    m.nodeXyz = nodes.xyz.data();
    m.nodeCount = [this] { return nodes.count; };
    std::vector<std::array<float, 6>> boxes;
    float model[6] = {1e9f, -1e9f, 1e9f, -1e9f, 1e9f, -1e9f};
    surfaces.clear();
    for (const BoundarySurface& f : faces) {
      std::array<float, 6> b = {1e9f, -1e9f, 1e9f, -1e9f, 1e9f, -1e9f};
      for (std::size_t i = 0; i < f.net.xyz.size(); ++i) {
        const std::size_t k = i % 3;
        b[2 * k] = std::min(b[2 * k], f.net.xyz[i]);
        b[2 * k + 1] = std::max(b[2 * k + 1], f.net.xyz[i]);
      }
      for (std::size_t k = 0; k < 6; k += 2) model[k] = std::min(model[k], b[k]), model[k + 1] = std::max(model[k + 1], b[k + 1]);
      boxes.push_back(b);
      surfaces.push_back(f.number);
    }
    int error = -1;
    generate_bdy_nodes(out, surfaces, boxes, model, es, 1, error, m);
    return error;
  }

  // The node ids of one surface list position, loop by loop.
  std::vector<std::vector<int>> loops(int pos) const {
    std::vector<std::vector<int>> result;
    const int firstLine = pos == 0 ? 0 : out.surfaceLastLine[static_cast<std::size_t>(pos) - 1] + 1;
    for (int l = firstLine; l <= out.surfaceLastLine[static_cast<std::size_t>(pos)]; ++l) {
      const int a = l == 0 ? 0 : out.lineLastNode[static_cast<std::size_t>(l) - 1];
      result.emplace_back(out.nodeIds.begin() + a, out.nodeIds.begin() + out.lineLastNode[static_cast<std::size_t>(l)]);
    }
    return result;
  }
};

Model box() {
  Model m;
  const int n = 6;
  m.faces = {face(1, n, {0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}),
             face(2, n, {0, 0, 10}, {10, 0, 10}, {0, 10, 10}, {10, 10, 10}),
             face(3, n, {0, 0, 0}, {10, 0, 0}, {0, 0, 10}, {10, 0, 10}),
             face(4, n, {0, 10, 0}, {10, 10, 0}, {0, 10, 10}, {10, 10, 10}),
             face(5, n, {0, 0, 0}, {0, 10, 0}, {0, 0, 10}, {0, 10, 10}),
             face(6, n, {10, 0, 0}, {10, 10, 0}, {10, 0, 10}, {10, 10, 10})};
  return m;
}

Model cup() {
  Model m;
  const int n = 5;
  m.faces = {face(1, n, {0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}),
             face(2, n, {0, 0, 0}, {10, 0, 0}, {0, 0, 5}, {10, 0, 5}),
             face(3, n, {10, 0, 0}, {10, 10, 0}, {10, 0, 5}, {10, 10, 5}),
             face(4, n, {10, 10, 0}, {0, 10, 0}, {10, 10, 5}, {0, 10, 5}),
             face(5, n, {0, 10, 0}, {0, 0, 0}, {0, 10, 5}, {0, 0, 5})};
  return m;
}

float onSegment(const float* p, const Corner& a, const Corner& b) {
  float d[3], w[3], len2 = 0, t = 0;
  for (int k = 0; k < 3; ++k) d[k] = b[k] - a[k], w[k] = p[k] - a[k], len2 += d[k] * d[k], t += w[k] * d[k];
  t = std::clamp(t / len2, 0.0f, 1.0f);
  float dist2 = 0;
  for (int k = 0; k < 3; ++k) dist2 += (w[k] - t * d[k]) * (w[k] - t * d[k]);
  return std::sqrt(dist2);
}

// Checks one model: closed loops, (u, v) on the faces, spacing, and one node set per
// shared edge.  sharedEdges lists each edge with the two faces (list positions) on it.
void checkModel(Model& m, float es, const std::vector<std::tuple<Corner, Corner, int, int>>& sharedEdges) {
  ASSERT_EQ(m.generate(es), 0);
  ASSERT_EQ(m.surfaces.size(), m.faces.size());
  for (int pos = 0; pos < static_cast<int>(m.faces.size()); ++pos) {
    const auto loops = m.loops(pos);
    ASSERT_EQ(loops.size(), 1u) << pos;
    const std::vector<int>& loop = loops[0];
    ASSERT_GT(loop.size(), 4u);
    EXPECT_EQ(loop.front(), loop.back()) << "loop of face " << pos << " closes";
    for (std::size_t i = 1; i < loop.size(); ++i) {
      const float* a = m.nodes.at(loop[i - 1]);
      const float* b = m.nodes.at(loop[i]);
      const float d = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
      EXPECT_GT(d, 0.75f * es) << "face " << pos << " node " << i;
      EXPECT_LT(d, 1.5f * es) << "face " << pos << " node " << i;
    }
  }
  // (u, v) of every node is its place on its face.
  for (int pos = 0; pos < static_cast<int>(m.faces.size()); ++pos) {
    const int first = pos == 0 ? 0 : m.out.lineLastNode[static_cast<std::size_t>(m.out.surfaceLastLine[static_cast<std::size_t>(pos) - 1])];
    const int last = m.out.lineLastNode[static_cast<std::size_t>(m.out.surfaceLastLine[static_cast<std::size_t>(pos)])];
    for (int i = first; i < last; ++i) {
      float p[3];
      ASSERT_TRUE(surface_point(m.faces[static_cast<std::size_t>(pos)], m.out.u[static_cast<std::size_t>(i)], m.out.v[static_cast<std::size_t>(i)], p));
      const float* q = m.nodes.at(m.out.nodeIds[static_cast<std::size_t>(i)]);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], q[k], 1e-3f);
    }
  }
  for (const auto& [a, b, f, g] : sharedEdges) {
    std::set<int> onF, onG;
    for (const auto& [pos, set] : {std::pair{f, &onF}, std::pair{g, &onG}})
      for (const auto loops = m.loops(pos); int id : loops[0])
        if (onSegment(m.nodes.at(id), a, b) < 1e-3f) set->insert(id);
    EXPECT_EQ(onF, onG) << "faces " << f << " and " << g;
    float len = 0;
    for (int k = 0; k < 3; ++k) len += (b[k] - a[k]) * (b[k] - a[k]);
    const int pieces = static_cast<int>(std::sqrt(len) / es + 0.5f);
    EXPECT_EQ(static_cast<int>(onF.size()), pieces + 1) << "faces " << f << " and " << g;
  }
}

}  // namespace

TEST(BdyNodeGeneration, BoxOfSixFacesSharesEveryEdge) {
  for (const float es : {2.5f, 2.0f, 3.0f}) {
    Model m = box();
    using E = std::tuple<Corner, Corner, int, int>;
    const std::vector<E> edges = {
        E{{0, 0, 0}, {10, 0, 0}, 0, 2},    E{{0, 10, 0}, {10, 10, 0}, 0, 3}, E{{0, 0, 0}, {0, 10, 0}, 0, 4},
        E{{10, 0, 0}, {10, 10, 0}, 0, 5},  E{{0, 0, 10}, {10, 0, 10}, 1, 2}, E{{0, 10, 10}, {10, 10, 10}, 1, 3},
        E{{0, 0, 10}, {0, 10, 10}, 1, 4},  E{{10, 0, 10}, {10, 10, 10}, 1, 5}, E{{0, 0, 0}, {0, 0, 10}, 2, 4},
        E{{10, 0, 0}, {10, 0, 10}, 2, 5},  E{{0, 10, 0}, {0, 10, 10}, 3, 4}, E{{10, 10, 0}, {10, 10, 10}, 3, 5}};
    SCOPED_TRACE(es);
    checkModel(m, es, edges);
    // Corners once: 8 corners and the inner nodes of 12 edges, nothing else.
    const int pieces = static_cast<int>(10.0f / es + 0.5f);
    EXPECT_EQ(std::set<int>(m.out.nodeIds.begin(), m.out.nodeIds.end()).size(),
              static_cast<std::size_t>(8 + 12 * (pieces - 1)));
  }
}

TEST(BdyNodeGeneration, SquareCupSharesItsSeams) {
  Model m = cup();
  using E = std::tuple<Corner, Corner, int, int>;
  const std::vector<E> edges = {E{{0, 0, 0}, {10, 0, 0}, 0, 1},  E{{10, 0, 0}, {10, 10, 0}, 0, 2},
                                E{{0, 10, 0}, {10, 10, 0}, 0, 3}, E{{0, 0, 0}, {0, 10, 0}, 0, 4},
                                E{{10, 0, 0}, {10, 0, 5}, 1, 2},  E{{10, 10, 0}, {10, 10, 5}, 2, 3},
                                E{{0, 10, 0}, {0, 10, 5}, 3, 4},  E{{0, 0, 0}, {0, 0, 5}, 4, 1}};
  checkModel(m, 2.5f, edges);
  EXPECT_EQ(m.messages.front(), " ");
  EXPECT_EQ(m.messages[1], "FINDING NEIGHBORS FOR SURFACES...");
}

TEST(BdyNodeGeneration, NoSurfaceOrOnlyTinyOnes) {
  Model none;
  EXPECT_EQ(none.generate(2.0f), 1);
  Model tiny;
  tiny.faces = {face(1, 1, {0, 0, 0}, {0.001f, 0, 0}, {0, 0.001f, 0}, {0.001f, 0.001f, 0})};
  EXPECT_EQ(tiny.generate(2.0f), 1);
  EXPECT_TRUE(tiny.surfaces.empty());
}

TEST(BdyNodeGeneration, FullNodeTableFailsTheRun) {
  Model m = box();
  m.nodes.capacity = 10;
  testing::internal::CaptureStdout();
  EXPECT_EQ(m.generate(2.5f), 1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("exceeds the limit"), std::string::npos);
}

namespace {

// A cylinder of radius 1 about the z axis from z = 0 to 2, its seam at angle 0.
BoundarySurface cylinder(int number, int count) { return rational_cylinder(1.0f, 2.0f, false, number, count); }

// The plane z = 0 over -2..2 both ways, trimmed to the unit circle, which starts at
// angle 90 degrees.
BoundarySurface disc(int number, int count) {
  BoundarySurface s = face(number, count, {-2, -2, 0}, {2, -2, 0}, {-2, 2, 0}, {2, 2, 0});
  s.boundaryLines = 2;
  s.paramCurves = 1;
  const int n = 64;
  for (int line = 0; line < 2; ++line) {
    for (int i = 0; i <= n; ++i) {
      const float a = 1.5707963f + 6.2831853f * static_cast<float>(i % n) / n;
      const float x = std::cos(a), y = std::sin(a);
      if (line == 0)
        s.linePoints.insert(s.linePoints.end(), {x, y, 0});
      else
        s.linePoints.insert(s.linePoints.end(), {0.5f + 0.25f * x, 0.5f + 0.25f * y, 0});
    }
    s.lineEnds.push_back(static_cast<int>(s.linePoints.size() / 3));
  }
  s.umin = s.vmin = 0.25f, s.umax = s.vmax = 0.75f;
  return s;
}

}  // namespace

TEST(BdyNodeGeneration, CircleSharedByACylinderAndADisc) {
  Model m;
  m.faces = {cylinder(1, 2), disc(2, 2)};
  const float es = 0.5f;
  ASSERT_EQ(m.generate(es), 0);
  ASSERT_EQ(m.surfaces.size(), 2u);
  const auto cyl = m.loops(0), dsc = m.loops(1);
  ASSERT_EQ(cyl.size(), 1u);
  ASSERT_EQ(dsc.size(), 1u);
  const std::set<int> cylIds(cyl[0].begin(), cyl[0].end());
  // The disc's rim is the cylinder's bottom circle: the same ids, about 2 pi / 0.5 of them.
  std::set<int> rim;
  for (int id : dsc[0]) {
    EXPECT_TRUE(cylIds.count(id)) << id;
    const float* p = m.nodes.at(id);
    EXPECT_NEAR(std::hypot(p[0], p[1]), 1.0f, 2e-3f);
    EXPECT_NEAR(p[2], 0.0f, 1e-4f);
    rim.insert(id);
  }
  EXPECT_NEAR(static_cast<double>(rim.size()), 6.2831853 / es, 1.5);
  EXPECT_EQ(dsc[0].front(), dsc[0].back());
  // The seam is meshed once: every node on it appears twice in the cylinder's loop
  // (once going up, once coming down), the corner nodes aside.
  std::map<int, int> seen;
  for (std::size_t k = 1; k < cyl[0].size(); ++k) ++seen[cyl[0][k]];
  int seamNodes = 0;
  for (const auto& [id, times] : seen) {
    const float* p = m.nodes.at(id);
    if (std::fabs(p[0] - 1) < 1e-3f && std::fabs(p[1]) < 1e-3f && p[2] > 1e-3f && p[2] < 2 - 1e-3f) {
      EXPECT_EQ(times, 2) << "seam node at z = " << p[2];
      ++seamNodes;
    }
  }
  EXPECT_EQ(seamNodes, static_cast<int>(2.0f / es + 0.5f) - 1);
}
