// The boundary-constrained parameter triangulation: every boundary segment is an edge
// constrained on both sides, the triangles conform (each edge shared by two triangles
// that name each other), and the inside triangles cover exactly the normalised domain.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "alt/ParamTriangulation.h"
#include "alt/TriaKernel2d.h"

using namespace pellum::alt;

namespace {

// Loops from closed polygons in (u, v); node ids count from 1, a polygon's first point
// is repeated at its end.
BoundaryLoops makeLoops(const std::vector<std::vector<std::pair<float, float>>>& polygons,
                        const std::vector<std::vector<int>>& ids = {}) {
  BoundaryLoops l;
  int id = 1;
  for (std::size_t p = 0; p < polygons.size(); ++p) {
    const auto& poly = polygons[p];
    for (std::size_t i = 0; i <= poly.size(); ++i) {
      const auto& q = poly[i % poly.size()];
      l.u.push_back(q.first);
      l.v.push_back(q.second);
      l.nodes.push_back(ids.empty() ? (i == poly.size() ? l.nodes[l.nodes.size() - poly.size()] : id++)
                                    : ids[p][i % poly.size()]);
    }
    l.ends.push_back(static_cast<int>(l.nodes.size()));
  }
  return l;
}

struct Triangulated {
  TriaVert2d* vertices = nullptr;
  TriaVert2d* corners[3] = {};
  TriaList2d* list = nullptr;
  int failed = -1;
  Triangulated(BoundaryLoops& loops, float umin, float umax, float vmin, float vmax) {
    list = triangulate_surf_via_bdy_params(vertices, loops, umin, umax, vmin, vmax, corners, failed);
  }
  ~Triangulated() {
    free_tria_list2d(list);
    free_tria_vert_2d_list(vertices);
    for (TriaVert2d* c : corners) delete c;
  }
  int vertexCount() const {
    int n = 0;
    for (const TriaVert2d* v = vertices; v != nullptr; v = v->next) ++n;
    return n;
  }
};

double area(const TriaElem2d* t) {
  const TriaVert2d *a = t->v[0], *b = t->v[1], *c = t->v[2];
  return 0.5 * std::fabs(double(b->x - a->x) * (c->y - a->y) - double(b->y - a->y) * (c->x - a->x));
}

// Conformity, the constrained boundary edges and the inside area.
void expectSound(const TriaList2d& list, const BoundaryLoops& loops, double insideArea) {
  std::map<std::pair<const TriaVert2d*, const TriaVert2d*>, std::pair<const TriaElem2d*, int>> edges;
  double total = 0;
  for (const TriaElem2d* t = list.first; t != nullptr; t = t->next) {
    total += area(t);
    for (int j = 0; j < 3; ++j) {
      const auto key = std::make_pair(t->v[j], t->v[(j + 1) % 3]);
      ASSERT_FALSE(edges.count(key)) << "edge used twice in one direction";
      edges[key] = {t, j};
    }
  }
  for (const auto& [key, side] : edges) {
    const auto other = edges.find({key.second, key.first});
    const TriaElem2d* nb = side.first->nb[side.second];
    if (other == edges.end()) {
      EXPECT_EQ(nb, nullptr);
      EXPECT_LT(key.first->node, 0);  // only the enclosing triangle's sides are free
      EXPECT_LT(key.second->node, 0);
    } else {
      EXPECT_EQ(nb, other->second.first);
      EXPECT_EQ(side.first->cons[side.second], other->second.first->cons[other->second.second]);
    }
  }
  EXPECT_NEAR(total, 202.0 * 202.0 / 2, 1e-3);  // the enclosing triangle
  // Every boundary segment is an edge, constrained on both sides.
  // Vertices by place: a node that coincides with an earlier one has that one's vertex.
  std::map<std::pair<float, float>, const TriaVert2d*> byPlace;
  for (const auto& e : edges) byPlace[{e.first.first->x, e.first.first->y}] = e.first.first;
  int start = 0;
  for (int end : loops.ends) {
    for (int i = start; i + 1 < end; ++i) {
      const TriaVert2d* a = byPlace[{loops.u[i], loops.v[i]}];
      const TriaVert2d* b = byPlace[{loops.u[i + 1], loops.v[i + 1]}];
      ASSERT_TRUE(a != nullptr && b != nullptr);
      if (a == b) continue;
      const auto ab = edges.find({a, b}), ba = edges.find({b, a});
      ASSERT_TRUE(ab != edges.end() && ba != edges.end()) << loops.nodes[i] << "-" << loops.nodes[i + 1];
      EXPECT_EQ(ab->second.first->cons[ab->second.second], 1);
      EXPECT_EQ(ba->second.first->cons[ba->second.second], 1);
    }
    start = end;
  }
  TriaList2d& marked = const_cast<TriaList2d&>(list);
  mark_region_triangles2d(marked);
  double inside = 0;
  for (const TriaElem2d* t = list.first; t != nullptr; t = t->next)
    if (t->region == 1) inside += area(t);
  EXPECT_NEAR(inside, insideArea, 1e-5);
}

TEST(ParamTriangulation, SquareWithHoleAndWideBox) {
  // Outer 2 x 1 box with points along its sides, a square hole in it: maps into
  // [0, 1] x [0, 0.5].
  std::vector<std::pair<float, float>> outer;
  for (int i = 0; i < 8; ++i) outer.emplace_back(0.25f * i, 0.0f);
  for (int i = 0; i < 4; ++i) outer.emplace_back(2.0f, 0.25f * i);
  for (int i = 8; i > 0; --i) outer.emplace_back(0.25f * i, 1.0f);
  for (int i = 4; i > 0; --i) outer.emplace_back(0.0f, 0.25f * i);
  const std::vector<std::pair<float, float>> hole{{0.5f, 0.25f}, {0.5f, 0.75f}, {1.0f, 0.75f}, {1.0f, 0.25f}};
  BoundaryLoops loops = makeLoops({outer, hole});
  Triangulated t(loops, 0, 2, 0, 1);
  ASSERT_NE(t.list, nullptr);
  EXPECT_EQ(t.failed, 0);
  EXPECT_FLOAT_EQ(loops.u[8], 1.0f);   // (2, 0) normalised
  EXPECT_FLOAT_EQ(loops.v[20], 0.5f);  // (2, 1)
  EXPECT_EQ(t.vertexCount(), 24 + 4);  // the repeated last nodes are no vertices
  expectSound(*t.list, loops, 0.5 - 0.25 * 0.25);
}

TEST(ParamTriangulation, CoincidentNodesShareOneVertex) {
  // Two squares touching at a corner: the second loop's node 9 lies where node 3 is.
  const std::vector<std::pair<float, float>> a{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const std::vector<std::pair<float, float>> b{{1, 1}, {2, 1}, {2, 2}, {1, 2}};
  BoundaryLoops loops = makeLoops({a, b}, {{1, 2, 3, 4}, {9, 6, 7, 8}});
  Triangulated t(loops, 0, 2, 0, 2);
  ASSERT_NE(t.list, nullptr);
  EXPECT_EQ(t.vertexCount(), 7);
  expectSound(*t.list, loops, 0.25 + 0.25);
}

TEST(ParamTriangulation, NoLoopsAndFailures) {
  BoundaryLoops none;
  Triangulated empty(none, 0, 1, 0, 1);
  ASSERT_NE(empty.list, nullptr);
  EXPECT_EQ(empty.list->count, 1);
  EXPECT_EQ(empty.list->first->v[0], empty.corners[0]);

  // The diagonal of the second loop runs through a vertex of the first.
  BoundaryLoops crossing = makeLoops({{{0.5f, 0.5f}, {0.6f, 0.5f}, {0.5f, 0.6f}}, {{0, 0}, {1, 1}, {0, 1}}});
  testing::internal::CaptureStdout();
  Triangulated t(crossing, 0, 1, 0, 1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(t.list, nullptr);
  EXPECT_EQ(t.failed, 1);

  // Loop ends beyond the nodes, and an empty box.
  BoundaryLoops broken = makeLoops({{{0, 0}, {1, 0}, {0, 1}}});
  broken.ends[0] = 99;
  testing::internal::CaptureStdout();
  Triangulated b(broken, 0, 1, 0, 1);
  EXPECT_EQ(b.list, nullptr);
  EXPECT_EQ(b.failed, 1);
  BoundaryLoops point = makeLoops({{{0, 0}, {0, 0}, {0, 0}}});
  Triangulated p(point, 0, 0, 0, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "triangulate_surf_via_bdy_params: loop ending at 99 is broken\n"
            "triangulate_surf_via_bdy_params: empty parameter box\n");
  EXPECT_EQ(p.failed, 1);
}

}  // namespace
