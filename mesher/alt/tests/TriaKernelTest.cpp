// The triangulation kernel against brute force: random point sets give a valid
// Delaunay triangulation (every circumcircle empty), constrained polygon edges are kept
// and the flood fill separates inside from outside as a point-in-polygon scan does.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "alt/TriaKernel2d.h"

using namespace pellum::alt;

namespace {

struct Mesh {
  TriaVert2d* corners[3] = {};
  TriaList2d* list = nullptr;
  TriaVert2d* chain = nullptr;
  Mesh() {
    EXPECT_TRUE(make_enclosing_corners(corners));
    list = new_tria_list2d(corners[0], corners[1], corners[2]);
  }
  ~Mesh() {
    free_tria_list2d(list);
    free_tria_vert_2d_list(chain);
    for (TriaVert2d* c : corners) delete c;
  }
  TriaVert2d* add(double x, double y, int node) {
    TriaVert2d* v = create_tria_vert_2d(static_cast<float>(x), static_cast<float>(y), 0, 0, node, 1);
    TriaVert2d* in = insert_bdy_vertex2d(*list, v);
    if (in == v)
      push_tria_vert_2d(chain, v);
    else
      delete v;
    return in;
  }
};

double orient(const TriaVert2d* a, const TriaVert2d* b, const TriaVert2d* c) {
  return (double(b->x) - a->x) * (double(c->y) - a->y) - (double(b->y) - a->y) * (double(c->x) - a->x);
}

// Every triangle clockwise, neighbours mutual across the same edge, constrained flags
// equal on both sides.
void checkTopology(const TriaList2d& list) {
  int n = 0;
  for (const TriaElem2d* t = list.first; t != nullptr; t = t->next, ++n) {
    ASSERT_LT(orient(t->v[0], t->v[1], t->v[2]), 0.0) << "inverted triangle";
    for (int j = 0; j < 3; ++j) {
      const TriaElem2d* u = t->nb[j];
      if (u == nullptr) continue;
      const int k = neighbour_index(u, t);
      ASSERT_GE(k, 0);
      ASSERT_EQ(u->v[k], t->v[(j + 1) % 3]);
      ASSERT_EQ(u->v[(k + 1) % 3], t->v[j]);
      ASSERT_EQ(u->cons[k], t->cons[j]);
    }
  }
  ASSERT_EQ(n, list.count);
}

bool inCircle(const TriaElem2d* t, const TriaVert2d* p) {
  // Clockwise triangle: p strictly inside the circumcircle when the determinant < 0.
  double m[3][3];
  for (int i = 0; i < 3; ++i) {
    const double dx = double(t->v[i]->x) - p->x, dy = double(t->v[i]->y) - p->y;
    m[i][0] = dx, m[i][1] = dy, m[i][2] = dx * dx + dy * dy;
  }
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  return det < -1e-9;
}

#ifdef MESHER_ALT_LARGE_SETS
TEST(TriaKernel, LargeRandomPointsGiveADelaunayTriangulation) {
  for (const int n : {100000}) {
#else
TEST(TriaKernel, RandomPointsGiveADelaunayTriangulation) {
  for (const int n : {10, 100, 1000, 20000}) {
#endif
    SCOPED_TRACE(n);
    Mesh m;
    std::mt19937 rng(n);
    std::uniform_real_distribution<double> at(0, 1);
    std::vector<TriaVert2d*> pts;
    for (int i = 0; i < n; ++i) pts.push_back(m.add(at(rng), at(rng), i + 1));
    ASSERT_EQ(m.list->count, 2 * n + 1);  // n points inside the enclosing triangle
    checkTopology(*m.list);
    // Empty circumcircles: all pairs for the small sets, the local test otherwise.
    for (const TriaElem2d* t = m.list->first; t != nullptr; t = t->next) {
      if (n <= 1000) {
        for (const TriaVert2d* p : pts) ASSERT_FALSE(inCircle(t, p));
      } else {
        for (int j = 0; j < 3; ++j) {
          const TriaElem2d* u = t->nb[j];
          if (u == nullptr) continue;
          const int k = neighbour_index(u, t);
          ASSERT_FALSE(inCircle(t, u->v[(k + 2) % 3]) && t->v[0]->node > 0 && t->v[1]->node > 0 &&
                       t->v[2]->node > 0);
        }
      }
    }
  }
}

#ifndef MESHER_ALT_LARGE_SETS
// A star-shaped polygon with a random radius per vertex, random points inside and out.
TEST(TriaKernel, ConstrainedPolygonAndFloodFill) {
  for (const int n : {12, 200, 3000}) {
    SCOPED_TRACE(n);
    Mesh m;
    std::mt19937 rng(100 + n);
    std::uniform_real_distribution<double> at(0, 1), r(0.15, 0.45);
    std::vector<double> px, py;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * M_PI * i / n, rr = r(rng);
      px.push_back(0.5 + rr * std::cos(a));
      py.push_back(0.5 + rr * std::sin(a));
    }
    for (int i = 0; i < 3 * n; ++i) m.add(at(rng), at(rng), 100000 + i);
    std::vector<TriaVert2d*> poly;
    for (int i = 0; i < n; ++i) poly.push_back(m.add(px[i], py[i], i + 1));
    for (int i = 0; i < n; ++i) ASSERT_TRUE(insert_constrained_edge2d(*m.list, poly[i], poly[(i + 1) % n])) << i;
    checkTopology(*m.list);
    int constrainedSides = 0;
    for (const TriaElem2d* t = m.list->first; t != nullptr; t = t->next)
      for (int c : t->cons) constrainedSides += c;
    EXPECT_EQ(constrainedSides, 2 * n);
    mark_region_triangles2d(*m.list);
    for (const TriaElem2d* t = m.list->first; t != nullptr; t = t->next) {
      const double cx = (t->v[0]->x + t->v[1]->x + t->v[2]->x) / 3.0,
                   cy = (t->v[0]->y + t->v[1]->y + t->v[2]->y) / 3.0;
      bool inside = false;
      for (int i = 0, j = n - 1; i < n; j = i++)
        if ((poly[i]->y > cy) != (poly[j]->y > cy) &&
            cx < (poly[j]->x - poly[i]->x) * (cy - poly[i]->y) / (poly[j]->y - poly[i]->y) + poly[i]->x)
          inside = !inside;
      ASSERT_EQ(t->region, inside ? 1 : 0);
    }
  }
}

TEST(TriaKernel, CoincidentPointsAndBadEdges) {
  Mesh m;
  TriaVert2d* a = m.add(0.1, 0.1, 1);
  EXPECT_EQ(m.add(0.1 + 1e-7, 0.1, 2), a);  // the boundary variant gives the vertex there
  TriaVert2d* twin = create_tria_vert_2d(0.1f, 0.1f, 0, 0, 3, 1);
  EXPECT_EQ(insert_vertex_in_region2d(*m.list, twin), 0);
  delete twin;
  TriaVert2d* b = m.add(0.9, 0.9, 4);
  TriaVert2d* c = m.add(0.1, 0.9, 5);
  TriaVert2d* d = m.add(0.9, 0.1, 6);
  TriaVert2d* mid = m.add(0.5, 0.5, 7);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(insert_constrained_edge2d(*m.list, a, b));  // passes through node 7
  EXPECT_NE(testing::internal::GetCapturedStdout().find("node 7 lies on the edge 1-4"), std::string::npos);
  ASSERT_TRUE(insert_constrained_edge2d(*m.list, c, mid));
  ASSERT_TRUE(insert_constrained_edge2d(*m.list, mid, d));
  ASSERT_TRUE(insert_constrained_edge2d(*m.list, c, mid));  // already there: flags only
  TriaVert2d* e = m.add(0.2, 0.85, 8);
  TriaVert2d* f = m.add(0.85, 0.2, 9);
  (void)f;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(insert_constrained_edge2d(*m.list, e, a) && insert_constrained_edge2d(*m.list, a, b));
  testing::internal::GetCapturedStdout();
  checkTopology(*m.list);
  // A swap across a constrained edge is refused.
  for (TriaElem2d* t = m.list->first; t != nullptr; t = t->next)
    for (int j = 0; j < 3; ++j)
      if (t->cons[j] != 0) {
        EXPECT_FALSE(swap_diagonal2d(t, j));
      }
}

#endif

}  // namespace
