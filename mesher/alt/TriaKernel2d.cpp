/*
 * Builds and edits a planar triangulation in place: points are inserted with Delaunay swaps, given
 * edges are forced in and marked, and region flags are spread from the outside in. Triangles run
 * clockwise, and edge j goes from v[j] to v[(j + 1) % 3] with its neighbour in nb[j] and its
 * constraint flag in cons[j]; the point tests, splits and swaps rest on that layout. Point
 * location finds the triangle to change, and splitting and swapping keep the links mutual. The
 * flood belongs after the constrained edges, since it reads their flags.
 */
#include "alt/TriaKernel2d.h"

#include <cmath>
#include <deque>
#include <tuple>
#include <utility>
#include <vector>

#include "alt/AltConsole.h"

namespace pellum::alt {

namespace {

// Twice the signed area of a, b, c (positive counter-clockwise), in double.
double orient(const TriaVert2d* a, const TriaVert2d* b, const TriaVert2d* c) {
  return (static_cast<double>(b->x) - a->x) * (static_cast<double>(c->y) - a->y) -
         (static_cast<double>(b->y) - a->y) * (static_cast<double>(c->x) - a->x);
}

double orientXY(const TriaVert2d* a, const TriaVert2d* b, double x, double y) {
  return (static_cast<double>(b->x) - a->x) * (y - a->y) - (static_cast<double>(b->y) - a->y) * (x - a->x);
}

int indexOf(const TriaElem2d* t, const TriaVert2d* v) {
  for (int i = 0; i < 3; ++i)
    if (t->v[i] == v) return i;
  return -1;
}

void relink(TriaElem2d* n, const TriaElem2d* from, TriaElem2d* to) {
  if (n == nullptr) return;
  for (TriaElem2d*& b : n->nb)
    if (b == from) b = to;
}

// True when segments p-q and r-s cross at a point inside both.
bool properCross(const TriaVert2d* p, const TriaVert2d* q, const TriaVert2d* r, const TriaVert2d* s) {
  // Strict signs mean that a shared end point, or a vertex lying on the other segment, is no
  // crossing.
  const double a = orient(p, q, r), b = orient(p, q, s), c = orient(r, s, p), d = orient(r, s, q);
  return ((a > 0 && b < 0) || (a < 0 && b > 0)) && ((c > 0 && d < 0) || (c < 0 && d > 0));
}

// The triangle with directed edge p -> q and the edge's index, found by a walk to the
// edge's middle and a look at the neighbours there.
std::pair<TriaElem2d*, int> findEdge(const TriaList2d& list, TriaElem2d* hint, TriaVert2d* p,
                                     TriaVert2d* q) {
  // The middle lies on the edge, so the walk may stop on either side of it or, after rounding,
  // close by; hence the look at the neighbours and then the full list. Of the edge's two triangles
  // one has it directed p -> q, the other q -> p.
  TriaElem2d* t = locate_point2d_from(list, hint, 0.5f * (p->x + q->x), 0.5f * (p->y + q->y));
  if (t == nullptr) return {nullptr, -1};
  for (TriaElem2d* c : {t, t->nb[0], t->nb[1], t->nb[2]}) {
    if (c == nullptr) continue;
    const int i = indexOf(c, p);
    if (i >= 0 && c->v[(i + 1) % 3] == q) return {c, i};
  }
  for (TriaElem2d* c = list.first; c != nullptr; c = c->next) {
    const int i = indexOf(c, p);
    if (i >= 0 && c->v[(i + 1) % 3] == q) return {c, i};
  }
  return {nullptr, -1};
}

}  // namespace

bool make_enclosing_corners(TriaVert2d* corners[3]) {
  // The order is clockwise, as the kernel expects. The negative node numbers given below are what
  // mark_region_triangles2d later looks for.
  const float xy[3][2] = {{1, 101}, {101, -101}, {-101, -101}};
  for (int i = 0; i < 3; ++i) {
    corners[i] = create_tria_vert_2d(xy[i][0], xy[i][1], 0, 0, -(i + 1), static_cast<float>(-(i + 1)));
    if (corners[i] == nullptr) {
      for (int k = 0; k < i; ++k) delete corners[k], corners[k] = nullptr;
      return false;
    }
  }
  return true;
}

bool is_ccw2d(const TriaVert2d* a, const TriaVert2d* b, const TriaVert2d* c) {
  return (c->y - a->y) * (b->x - a->x) > (b->y - a->y) * (c->x - a->x);
}

bool same_point2d(const TriaVert2d* p, const TriaVert2d* q) {
  const float dx = p->x - q->x, dy = p->y - q->y;
  return std::sqrt(dx * dx + dy * dy) < 1e-6f;
}

// Compares the angle A at vertex j with the angle B at p, both facing the shared edge, and asks
// for a swap when A + B exceeds 180 degrees. In the mixed case the last line takes the sign of
// sin(A + B). For v = (0, 0), e1 = (0, 1), e2 = (1, 0) and p = (0.6, 0.6) it gets 0 * 0.2 -
// (-0.48) * (-1) = -0.48 and swaps; with p = (1, 1) both cosines are 0 and the edge stays.
bool needs_swap2d(const TriaElem2d* t, int j, const TriaVert2d* p) {
  const TriaVert2d* v = t->v[j];
  const TriaVert2d* e1 = t->v[(j + 1) % 3];
  const TriaVert2d* e2 = t->v[(j + 2) % 3];
  const float x13 = e1->x - v->x, y13 = e1->y - v->y, x23 = e2->x - v->x, y23 = e2->y - v->y;
  const float x1p = e1->x - p->x, y1p = e1->y - p->y, x2p = e2->x - p->x, y2p = e2->y - p->y;
  const float cosA = x13 * x23 + y13 * y23, cosB = x2p * x1p + y1p * y2p;
  if (cosA >= 0 && cosB >= 0) return false;
  if (cosA < 0 && cosB < 0) return true;
  const float crossV = x13 * y23 - x23 * y13, crossP = x1p * y2p - x2p * y1p;
  return cosA * crossP - cosB * crossV < 0;
}

TriaElem2d* locate_point2d_from(const TriaList2d& list, TriaElem2d* start, float x, float y) {
  TriaElem2d* t = start != nullptr ? start : list.first;
  // A walk in a constrained triangulation can circle; past the bound every triangle is
  // looked at instead.
  const long bound = 4L * list.count + 16;
  for (long step = 0; t != nullptr && step < bound; ++step) {
    int out = -1;
    // The inside of a clockwise triangle is to the right of each edge, so a positive value puts
    // the point beyond edge j. Zero does not count as outside, which keeps a point on an edge from
    // being passed back and forth.
    for (int j = 0; j < 3 && out < 0; ++j)
      if (orientXY(t->v[j], t->v[(j + 1) % 3], x, y) > 0) out = j;
    if (out < 0) return t;
    t = t->nb[out];
  }
  if (t == nullptr) return nullptr;
  for (TriaElem2d* c = list.first; c != nullptr; c = c->next) {
    bool inside = true;
    for (int j = 0; j < 3 && inside; ++j) inside = orientXY(c->v[j], c->v[(j + 1) % 3], x, y) <= 0;
    if (inside) return c;
  }
  return nullptr;
}

TriaElem2d* locate_point2d(const TriaList2d& list, float x, float y) {
  return locate_point2d_from(list, list.first, x, y);
}

int neighbour_index(const TriaElem2d* t, const TriaElem2d* n) {
  for (int j = 0; j < 3; ++j)
    if (t->nb[j] == n) return j;
  return -1;
}

bool split_tria_elem2d(TriaList2d& list, TriaElem2d* t, TriaVert2d* p) {
  TriaVert2d *v0 = t->v[0], *v1 = t->v[1], *v2 = t->v[2];
  // Both new triangles exist before t is touched, so running out of memory leaves the
  // triangulation as it was.
  TriaElem2d* b = create_tria_elem2d(p, v1, v2);
  TriaElem2d* c = b == nullptr ? nullptr : create_tria_elem2d(p, v2, v0);
  if (c == nullptr) {
    delete b;
    return false;
  }
  TriaElem2d *n0 = t->nb[0], *n1 = t->nb[1], *n2 = t->nb[2];
  const int c0 = t->cons[0], c1 = t->cons[1], c2 = t->cons[2];
  // t itself becomes the first piece. In each piece p is vertex 0 and the old outer edge is edge
  // 1, which insertPoint counts on when it reads nb[1].
  t->v[0] = p, t->v[1] = v0, t->v[2] = v1;
  t->nb[0] = c, t->nb[1] = n0, t->nb[2] = b;
  t->cons[0] = 0, t->cons[1] = c0, t->cons[2] = 0;
  b->nb[0] = t, b->nb[1] = n1, b->nb[2] = c;
  b->cons[1] = c1;
  c->nb[0] = b, c->nb[1] = n2, c->nb[2] = t;
  c->cons[1] = c2;
  relink(n1, t, b);
  relink(n2, t, c);
  b->region = c->region = t->region;
  append_tria_elem2d(list, b);
  append_tria_elem2d(list, c);
  return true;
}

bool swap_diagonal2d(TriaElem2d* t, int j) {
  TriaElem2d* u = t->nb[j];
  if (u == nullptr || t->cons[j] != 0) return false;
  // With a-b the shared edge and c, d the far corners, (a, b, c) and (b, a, d) become (c, a, d)
  // and (c, d, b). The new diagonal is edge 2 of t and edge 0 of u. The shape is not tested here:
  // the caller must know that the quadrilateral is convex, or a swapped triangle would turn over.
  TriaVert2d *a = t->v[j], *b = t->v[(j + 1) % 3], *c = t->v[(j + 2) % 3];
  const int k = indexOf(u, b);
  if (k < 0 || u->v[(k + 1) % 3] != a) return false;
  TriaVert2d* d = u->v[(k + 2) % 3];
  TriaElem2d *tn1 = t->nb[(j + 1) % 3], *tn2 = t->nb[(j + 2) % 3];
  TriaElem2d *un1 = u->nb[(k + 1) % 3], *un2 = u->nb[(k + 2) % 3];
  const int tc1 = t->cons[(j + 1) % 3], tc2 = t->cons[(j + 2) % 3];
  const int uc1 = u->cons[(k + 1) % 3], uc2 = u->cons[(k + 2) % 3];
  t->v[0] = c, t->v[1] = a, t->v[2] = d;
  t->nb[0] = tn2, t->nb[1] = un1, t->nb[2] = u;
  t->cons[0] = tc2, t->cons[1] = uc1, t->cons[2] = 0;
  u->v[0] = c, u->v[1] = d, u->v[2] = b;
  u->nb[0] = t, u->nb[1] = un2, u->nb[2] = tn1;
  u->cons[0] = 0, u->cons[1] = uc2, u->cons[2] = tc1;
  relink(un1, u, t);
  relink(tn1, t, u);
  return true;
}

namespace {

// Insertion shared by the variants; region spreads flag and state.  coincident gets
// the vertex p coincides with.
int insertPoint(TriaList2d& list, TriaVert2d* p, bool region, TriaVert2d** coincident) {
  // The last triangle made lies at the last point inserted: callers insert in order.
  TriaElem2d* t = locate_point2d_from(list, list.last, p->x, p->y);
  if (t == nullptr) return 0;
  for (TriaVert2d* v : t->v)
    if (same_point2d(p, v)) {
      if (coincident != nullptr) *coincident = v;
      return 0;
    }
  if (!split_tria_elem2d(list, t, p)) return 0;
  TriaElem2d* made[3] = {t, list.last->prev, list.last};
  if (region && t->region == 1)
    for (TriaElem2d* m : made) m->region = 1, m->state = 1;
  std::vector<TriaElem2d*> stack;
  for (TriaElem2d* m : made)
    if (m->nb[1] != nullptr) stack.push_back(m);
  while (!stack.empty()) {
    TriaElem2d* s = stack.back();
    stack.pop_back();
    // The triangles on the stack have p as a vertex, so the edge to test is the one opposite p.
    const int i = indexOf(s, p);
    if (i < 0) return 0;
    const int e = (i + 1) % 3;
    TriaElem2d* u = s->nb[e];
    if (u == nullptr || s->cons[e] != 0) continue;
    const int back = neighbour_index(u, s);
    if (back < 0) return 0;
    if (!needs_swap2d(u, (back + 2) % 3, p)) continue;
    if (!swap_diagonal2d(s, e)) return 0;
    if (region)
      for (TriaElem2d* m : {s, u})
        if (m->region == 1) m->state = 1;
    // The swap puts p at vertex 0 of both triangles, since p takes the part of c in
    // swap_diagonal2d. Edge 1 is therefore the outer edge again, and these two edges are the next
    // to test.
    for (TriaElem2d* m : {s, u})
      if (m->nb[1] != nullptr) stack.push_back(m);
  }
  return 1;
}

}  // namespace

int insert_vertex_in_region2d(TriaList2d& list, TriaVert2d* p) {
  return insertPoint(list, p, true, nullptr);
}

// When a different vertex comes back, p was not put in and is still the caller's to free.
TriaVert2d* insert_bdy_vertex2d(TriaList2d& list, TriaVert2d* p) {
  TriaVert2d* same = nullptr;
  if (insertPoint(list, p, false, &same) == 1) return p;
  return same;
}

// Works in stages: turn around a to the first crossed edge, walk to b collecting the others, swap
// them away, then mark a-b and repair the edges made. A failure in the first two stages leaves the
// triangles unchanged, since swapping begins after the walk.
bool insert_constrained_edge2d(TriaList2d& list, TriaVert2d* a, TriaVert2d* b) {
  TriaElem2d* t = locate_point2d_from(list, list.last, a->x, a->y);
  if (t != nullptr && indexOf(t, a) < 0)
    for (TriaElem2d* c : t->nb)
      if (c != nullptr && indexOf(c, a) >= 0) t = c;
  if (t == nullptr || indexOf(t, a) < 0)
    for (t = list.first; t != nullptr && indexOf(t, a) < 0;) t = t->next;
  if (t == nullptr) {
    altPuts("insert_constrained_edge2d: start vertex not found");
    return false;
  }
  // Turn around a to the triangle whose far edge the segment enters (or that has b).
  std::deque<std::pair<TriaVert2d*, TriaVert2d*>> crossing;
  TriaElem2d* fan = t;
  for (int step = 0;; ++step) {
    const int i = indexOf(fan, a);
    TriaVert2d *p = fan->v[(i + 1) % 3], *q = fan->v[(i + 2) % 3];
    if (p == b || q == b) {
      const int j = p == b ? i : (i + 2) % 3;
      fan->cons[j] = 1;
      TriaElem2d* u = fan->nb[j];
      if (u != nullptr) u->cons[neighbour_index(u, fan)] = 1;
      return true;
    }
    if (properCross(a, b, p, q)) {
      crossing.emplace_back(p, q);
      break;
    }
    const double op = orient(a, b, p), oq = orient(a, b, q);
    if ((op == 0 && (p->x - a->x) * (b->x - a->x) + (p->y - a->y) * (b->y - a->y) > 0) ||
        (oq == 0 && (q->x - a->x) * (b->x - a->x) + (q->y - a->y) * (b->y - a->y) > 0)) {
      altPrintf("insert_constrained_edge2d: node %d lies on the edge %d-%d\n",
                  op == 0 ? p->node : q->node, a->node, b->node);
      return false;
    }
    // Edge i runs from a to p, so this turns to the next triangle around a.
    fan = fan->nb[i];
    if (fan == nullptr || step > list.count) {
      altPuts("insert_constrained_edge2d: no triangle entered by the edge");
      return false;
    }
  }
  // Walk along a-b collecting every crossed edge (directed as seen from its triangle).
  TriaElem2d* cur = fan;
  for (long step = 0;; ++step) {
    auto [p, q] = crossing.back();
    const int i = indexOf(cur, p);
    TriaElem2d* u = cur->nb[i];
    if (u == nullptr || step > list.count) {
      altPuts("insert_constrained_edge2d: walk left the triangulation");
      return false;
    }
    if (cur->cons[i] != 0) {
      altPrintf("insert_constrained_edge2d: edge %d-%d crosses a constrained edge\n", a->node, b->node);
      return false;
    }
    const int k = indexOf(u, q);
    TriaVert2d* r = u->v[(k + 2) % 3];
    if (r == b) break;
    if (orient(a, b, r) == 0) {
      altPrintf("insert_constrained_edge2d: node %d lies on the edge %d-%d\n", r->node, a->node, b->node);
      return false;
    }
    // u holds q -> p, p -> r, r -> q: the segment leaves through one of the last two.
    if (properCross(a, b, p, r))
      crossing.emplace_back(p, r);
    else
      crossing.emplace_back(r, q);
    cur = u;
  }
  // Remove the crossings by swaps of convex quadrilaterals (Sloan).
  std::vector<std::pair<TriaVert2d*, TriaVert2d*>> made;
  TriaElem2d* hint = fan;
  long guard = 0;
  const long limit = 64L * static_cast<long>(crossing.size()) * static_cast<long>(crossing.size()) + 1024;
  while (!crossing.empty()) {
    if (++guard > limit) {
      altPuts("insert_constrained_edge2d: crossing edges cannot be removed");
      return false;
    }
    // The pair is copied, since pop_front destroys it. Its triangle is searched for again because
    // earlier swaps may have moved the edge into another one.
    auto [p, q] = crossing.front();
    crossing.pop_front();
    auto [s, j] = findEdge(list, hint, p, q);
    if (s == nullptr) {
      altPuts("insert_constrained_edge2d: crossing edge lost");
      return false;
    }
    TriaElem2d* u = s->nb[j];
    const int k = u == nullptr ? -1 : indexOf(u, q);
    if (k < 0) return false;
    TriaVert2d* c = s->v[(j + 2) % 3];
    TriaVert2d* d = u->v[(k + 2) % 3];
    // A quadrilateral that is not convex cannot take the other diagonal; its edge waits at the
    // back of the queue until swaps around it have changed the shape.
    if (!properCross(c, d, p, q)) {
      crossing.emplace_back(p, q);
      continue;
    }
    if (!swap_diagonal2d(s, j)) return false;
    hint = s;
    // The new diagonal d -> c is the edge of s from its vertex 2 to vertex 0.
    if (properCross(a, b, c, d))
      crossing.emplace_back(d, c);
    else
      made.emplace_back(d, c);
  }
  // Mark a-b, then restore the Delaunay property on the edges made.
  auto [s, j] = findEdge(list, hint, a, b);
  if (s == nullptr) std::tie(s, j) = findEdge(list, hint, b, a);
  if (s == nullptr) {
    altPuts("insert_constrained_edge2d: edge missing after the swaps");
    return false;
  }
  s->cons[j] = 1;
  if (TriaElem2d* u = s->nb[j]; u != nullptr) u->cons[neighbour_index(u, s)] = 1;
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (auto& [p, q] : made) {
      if ((p == a && q == b) || (p == b && q == a)) continue;
      auto [e, i] = findEdge(list, hint, p, q);
      if (e == nullptr || e->cons[i] != 0 || e->nb[i] == nullptr) continue;
      TriaElem2d* u = e->nb[i];
      const int back = neighbour_index(u, e);
      if (back < 0 || !needs_swap2d(u, (back + 2) % 3, e->v[(i + 2) % 3])) continue;
      TriaVert2d* c = e->v[(i + 2) % 3];
      TriaVert2d* d = u->v[(back + 2) % 3];
      if (!properCross(c, d, p, q) || !swap_diagonal2d(e, i)) continue;
      // The entry now names the new diagonal, so the next round tests an edge that exists.
      p = d, q = c;
      swapped = true;
    }
  }
  return true;
}

// A negative region means not yet reached, so the flags must be negative beforehand and a triangle
// is not entered twice. Crossing a constrained edge turns 0 into 1 and 1 into 0: starting with 0
// outside, the area within an outer loop gets 1 and a hole in it 0 again.
void flood_region_flag2d(TriaElem2d* t, int f) {
  std::vector<std::pair<TriaElem2d*, int>> stack{{t, f}};
  t->region = f;
  while (!stack.empty()) {
    auto [s, g] = stack.back();
    stack.pop_back();
    for (int j = 0; j < 3; ++j) {
      TriaElem2d* n = s->nb[j];
      if (n == nullptr || n->region >= 0) continue;
      n->region = s->cons[j] != 0 ? 1 - g : g;
      stack.emplace_back(n, n->region);
    }
  }
}

// One triangle at an enclosing corner is enough to start from, because the flood follows the
// neighbour links from there; without such a triangle no flag changes.
void mark_region_triangles2d(TriaList2d& list) {
  for (TriaElem2d* t = list.first; t != nullptr; t = t->next)
    for (TriaVert2d* v : t->v)
      if (v->node <= 0) return flood_region_flag2d(t, 0);
}

}  // namespace pellum::alt
