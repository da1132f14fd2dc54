/*
 * Meshes a flat region bounded by closed node loops and appends the triangles to the caller's
 * element table. The boundary nodes are carried into a local plane, checked for crossings and
 * inserted into a triangulation with constrained boundary edges. Cycles then classify the
 * triangles, propose points beside accepted sides and insert them, until none is proposed. Valence
 * swaps, smoothing, a Delaunay pass and the projection onto the surface follow in that order. The
 * steps share one Work record and pass results on through the triangle state: -1 outside, 1 too
 * coarse, 2 at the front, 10 accepted, 20 closed.
 */
#include "alt/RegionTrian.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "alt/AltConsole.h"
#include "alt/FrontSurface.h"
#include "alt/GeomTests.h"
#include "alt/LoopsCross2d.h"
#include "alt/TriaKernel2d.h"
#include "alt/ValenceSwaps.h"

namespace pellum::alt {

namespace {

constexpr int kMaxCycles = 10000;
constexpr int kMaxBoundaryNodes = 3000;
constexpr int kMaxLoops = 100;

float dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A frame at node cur of the first loop with neighbours prev and next, when they span one.
bool frameAt(const float* prev, const float* cur, const float* next, float* a1, float* a2,
             float* o, float& cosine, bool build) {
  // e1 points to next, and e2 is what remains of the direction to prev once its part along e1 is
  // removed. With next - cur = (2, 0, 0) and prev - cur = (1, 1, 0), e1 is (1, 0, 0), e2 is (0, 1,
  // 0) and cosine is 0.707. The axes and the origin are written only after the last check, so a
  // false return leaves them as they were.
  float e1[3], w[3], wu[3];
  for (int k = 0; k < 3; ++k) e1[k] = next[k] - cur[k], w[k] = prev[k] - cur[k], wu[k] = w[k];
  if (normalise3(e1, 0.0001f) != 1 || normalise3(wu, 0.0001f) != 1) return false;
  cosine = std::fabs(dot3(e1, wu));
  if (!build) return true;
  const float d = dot3(e1, w);
  float e2[3] = {w[0] - d * e1[0], w[1] - d * e1[1], w[2] - d * e1[2]};
  if (normalise3(e2, 0.0001f) != 1) return false;
  float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
  if (normalise3(n, 0.0001f) != 1) return false;
  std::copy_n(e1, 3, a1);
  std::copy_n(e2, 3, a2);
  std::copy_n(cur, 3, o);
  return true;
}

struct Candidate {
  float x, y;    // normalised
  float px, py;  // plane
  float h;
};

// Owns the working triangulation of one region, so that a return from triangulate_region at any
// later point releases it. A vertex that was refused is not on chain and must be deleted where it
// was made.
struct Work {
  TriaList2d* list = nullptr;
  TriaVert2d* chain = nullptr;
  TriaVert2d* corners[3] = {};
  // x = (px - xmin) / scale and y = (py - ymin) / scale, so the values must not change once a
  // vertex is in. One scale for both axes keeps the angles: a box from (10, 0) to (14, 2) has
  // scale 4 and puts (12, 1) at (0.5, 0.25).
  float xmin = 0, ymin = 0, scale = 1;
  ~Work() {
    free_tria_list2d(list);
    free_tria_vert_2d_list(chain);
    for (TriaVert2d* c : corners) delete c;
  }
};

float planeDistance(float ax, float ay, float bx, float by) { return std::hypot(bx - ax, by - ay); }

// The enclosing corners are told by negative node numbers. A new interior vertex has 0 until the
// node table numbers it, so the test must be strict.
bool hasCorner(const TriaElem2d* t) {
  return t->v[0]->node < 0 || t->v[1]->node < 0 || t->v[2]->node < 0;
}

// Side j runs from v[j] to v[(j + 1) % 3], with nb[j] across it. A constrained side is accepted
// whatever lies behind it, which starts the front at the boundary.
bool sideAccepted(const TriaElem2d* t, int j) {
  return t->cons[j] != 0 || (t->nb[j] != nullptr && t->nb[j]->state >= 10);
}

// Sets open triangles to 10 when their edges fit the spacing and to 1 when one is too long.
// Spacings 1, 1 and 1.3 have the mean 1.1 and allow 1.65, so an edge of 1.7 gives 1. Closed
// triangles (20) are not measured again.
void classifyByEdgeLength(TriaList2d& list) {
  for (TriaElem2d* t = list.first; t != nullptr; t = t->next) {
    if (t->state <= 0 || t->state == 20) continue;
    const float m = (t->v[0]->spacing + t->v[1]->spacing + t->v[2]->spacing) / 3.0f;
    int state = 10;
    for (int j = 0; j < 3; ++j) {
      const TriaVert2d *a = t->v[j], *b = t->v[(j + 1) % 3];
      if (a->node < 0 || b->node < 0) break;
      if (planeDistance(a->px, a->py, b->px, b->py) > 1.5f * m) {
        state = 1;
        break;
      }
    }
    t->state = state;
  }
}

// Must follow classifyByEdgeLength, which turns last cycle's 2 back into 1 or 10. A coarse
// triangle with one or two accepted sides becomes 2 and may propose a point; with none it waits at
// 1; with three it is accepted as it is. States change during the walk, so a triangle accepted
// early already counts for neighbours later in the list.
void classifyByNeighbours(TriaList2d& list) {
  for (TriaElem2d* t = list.first; t != nullptr; t = t->next) {
    if (t->state < 1 || t->state > 19) continue;
    int k = 0;
    for (int j = 0; j < 3; ++j) k += sideAccepted(t, j) ? 1 : 0;
    if (t->state < 10)
      t->state = k == 3 ? 10 : k == 0 ? 1 : 2;
    else if (k == 3)
      t->state = 20;
  }
}

// The candidate point of a triangle of state 2 (plane coordinates), false for none.
bool candidatePoint(const TriaElem2d* t, float& px, float& py) {
  for (const TriaVert2d* v : t->v)
    if (v->spacing < 1e-7f) return false;
  const float m = (t->v[0]->spacing + t->v[1]->spacing + t->v[2]->spacing) / 3.0f;
  float sx = 0, sy = 0;
  int count = 0;
  for (int j = 0; j < 3; ++j) {
    if (!sideAccepted(t, j)) continue;
    const TriaVert2d *a = t->v[j], *b = t->v[(j + 1) % 3];
    const float dx = b->px - a->px, dy = b->py - a->py, L = std::hypot(dx, dy);
    if (L < 1e-7f) continue;
    // The height of an equilateral triangle on the side, held to 1.1 m. With m = 1, a side of 1
    // gives 0.866, while a side of 2 would give 1.73 and gets 1.1, so a long side does not throw
    // its point far ahead.
    const float d = std::min(0.866025f * L, 1.1f * m);
    // Clockwise triangles: the inside lies to the right of each edge.
    sx += 0.5f * (a->px + b->px) + d * dy / L;
    sy += 0.5f * (a->py + b->py) - d * dx / L;
    ++count;
  }
  if (count == 0 || count == 3) return false;
  px = sx / count, py = sy / count;
  return true;
}

// Each vertex is weighted by the area the point spans with the other two, over the whole area;
// spacings 1, 2 and 3 give 2 at the centroid. The areas are absolute, so the point must lie in t,
// or the weights would exceed 1 in sum.
float interpolateSpacing(const TriaElem2d* t, float px, float py) {
  const auto area = [](float ax, float ay, float bx, float by, float cx, float cy) {
    return std::fabs((bx - ax) * (cy - ay) - (by - ay) * (cx - ax));
  };
  const TriaVert2d *a = t->v[0], *b = t->v[1], *c = t->v[2];
  const float A = area(a->px, a->py, b->px, b->py, c->px, c->py);
  if (A < 1e-8f) return (a->spacing + b->spacing + c->spacing) / 3.0f;
  return (a->spacing * area(px, py, b->px, b->py, c->px, c->py) +
          b->spacing * area(a->px, a->py, px, py, c->px, c->py) +
          c->spacing * area(a->px, a->py, b->px, b->py, px, py)) / A;
}

// Candidates of one cycle, thinned so that no two lie closer than 0.7 of the larger
// spacing (the one with the larger spacing gives way), through a hash grid.
std::vector<Candidate> cycleCandidates(Work& w) {
  std::vector<Candidate> all;
  for (TriaElem2d* t = w.list->first; t != nullptr; t = t->next) {
    if (t->state != 2) continue;
    float px = 0, py = 0;
    if (!candidatePoint(t, px, py)) continue;
    const float x = (px - w.xmin) / w.scale, y = (py - w.ymin) / w.scale;
    // The point may lie beyond the triangle that proposed it, so distances and spacing come from
    // the triangle c that contains it. It is dropped when c is outside the region, closed or
    // touches an enclosing corner.
    TriaElem2d* c = locate_point2d_from(*w.list, t, x, y);
    if (c == nullptr || c->region <= 0 || c->state <= 0 || c->state == 20 || hasCorner(c)) continue;
    bool far = true;
    for (const TriaVert2d* v : c->v) far = far && planeDistance(v->px, v->py, px, py) >= 0.7f * v->spacing;
    if (!far) continue;
    all.push_back({x, y, px, py, interpolateSpacing(c, px, py)});
  }
  if (all.empty()) return all;
  float hmax = 0;
  for (const Candidate& c : all) hmax = std::max(hmax, c.h);
  // Two points clash only below 0.7 of their larger spacing, which is at most 0.7 hmax. With cells
  // this wide, the 3 x 3 cells around a point therefore hold every kept point it can clash with.
  const float cell = std::max(0.7f * hmax, 1e-6f);
  // Smaller spacings first: a point that must give way to a closer, smaller one does.
  std::stable_sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) { return a.h < b.h; });
  std::unordered_map<long long, std::vector<int>> grid;
  // Different cells may share a key; that only brings more points into the distance test.
  const auto key = [&](long long i, long long j) { return i * 73856093LL ^ j * 19349663LL; };
  std::vector<Candidate> kept;
  for (const Candidate& c : all) {
    const long long ci = static_cast<long long>(std::floor(c.px / cell)),
                    cj = static_cast<long long>(std::floor(c.py / cell));
    bool clash = false;
    for (long long i = ci - 1; i <= ci + 1 && !clash; ++i)
      for (long long j = cj - 1; j <= cj + 1 && !clash; ++j) {
        auto it = grid.find(key(i, j));
        if (it == grid.end()) continue;
        // Spacings 1 and 2 at a distance of 1.2 have the limit 0.7 * 2 = 1.4, so the point of
        // spacing 2, which comes later, is dropped.
        for (int k : it->second)
          if (planeDistance(kept[k].px, kept[k].py, c.px, c.py) < 0.7f * std::max(kept[k].h, c.h)) {
            clash = true;
            break;
          }
      }
    if (clash) continue;
    grid[key(ci, cj)].push_back(static_cast<int>(kept.size()));
    kept.push_back(c);
  }
  return kept;
}

bool insertBoundary(const RegionBoundary& b, Work& w, const std::vector<float>& px,
                    const std::vector<float>& py) {
  int start = 0;
  for (std::size_t l = 0; l < b.loopEnds.size(); ++l) {
    const int end = b.loopEnds[l];  // one-based last index of the loop
    struct Seg {
      int from, to;
      float len;
    };
    std::vector<Seg> segs;
    int prev = start;
    const auto seg = [&](int i, int j) {
      segs.push_back({i, j, planeDistance(px[i], py[i], px[j], py[j])});
    };
    for (int i = start + 1; i < end - 1; ++i) {
      if (b.nodes[i] == b.nodes[prev]) continue;
      seg(prev, i);
      prev = i;
    }
    // The last entry normally repeats the first and adds no vertex: nodes 1 2 3 4 1 give the
    // segments 1-2, 2-3, 3-4 and 4-1. A different node at least 0.003 away becomes a vertex of its
    // own, and one more segment closes the loop.
    const int last = end - 1;
    const float* pl = b.coordinates(b.nodes[last]);
    const float* pf = b.coordinates(b.nodes[start]);
    if (b.nodes[last] == b.nodes[start] || std::sqrt(dist_squared3(pl, pf)) < 0.003f) {
      seg(prev, start);
    } else {
      seg(prev, last);
      seg(last, start);
    }
    if (segs.size() <= 2) {
      altPrintf("triangulate_region: loop %d has %d segments\n", static_cast<int>(l) + 1,
                  static_cast<int>(segs.size()));
      return false;
    }
    TriaVert2d* first = nullptr;
    TriaVert2d* before = nullptr;
    for (std::size_t k = 0; k < segs.size(); ++k) {
      const int i = segs[k].from;
      // The spacing is the mean of the two segments meeting at the node; lengths 1 and 3 give 2.
      // The first node takes the loop's last segment as the one before it.
      const float h = 0.5f * (segs[(k + segs.size() - 1) % segs.size()].len + segs[k].len);
      TriaVert2d* v = create_tria_vert_2d((px[i] - w.xmin) / w.scale, (py[i] - w.ymin) / w.scale,
                                          px[i], py[i], b.nodes[i], h);
      if (v == nullptr) return false;
      v->bdy = 1;
      // Returns v when it was inserted, another vertex when one already lies there, and null on
      // failure. Only an inserted v goes on the chain; otherwise it still belongs to this function
      // and is deleted.
      TriaVert2d* in = insert_bdy_vertex2d(*w.list, v);
      if (in == v) {
        push_tria_vert_2d(w.chain, v);
      } else {
        delete v;
        if (in == nullptr) return false;
        altPrintf("triangulate_region: node %d coincides with node %d\n", b.nodes[i], in->node);
      }
      if (in == before) continue;
      if (before != nullptr && !insert_constrained_edge2d(*w.list, before, in)) return false;
      if (first == nullptr) first = in;
      before = in;
    }
    if (before != first && !insert_constrained_edge2d(*w.list, before, first)) return false;
    start = end;
  }
  return true;
}

// Twice the signed area in the normalised x, y (not px, py), negative for a clockwise triangle.
// Double keeps the sign for nearly flat ones better than float.
double orientPlane(const TriaVert2d* a, const TriaVert2d* b, const TriaVert2d* c) {
  return (double(b->x) - a->x) * (double(c->y) - a->y) - (double(b->y) - a->y) * (double(c->x) - a->x);
}

// The triangles around v starting at t, in rotation order; false when the walk does not
// come back to t within 500 steps.
bool starAround(const TriaVert2d* v, TriaElem2d* t, std::vector<TriaElem2d*>& star) {
  // Leaving over the side that starts at v turns around v in one direction. At a boundary vertex
  // the star includes triangles outside the region, which valenceBase skips.
  star.clear();
  TriaElem2d* first = t;
  for (int step = 0; step < 500 && t != nullptr; ++step) {
    int i = 0;
    while (i < 3 && t->v[i] != v) ++i;
    if (i == 3) return false;
    star.push_back(t);
    t = t->nb[i];
    if (t == first) return true;
  }
  return false;
}

// Angle at v of a star triangle in the plane; false for an edge shorter than 0.0001.
bool angleAt(const TriaElem2d* t, const TriaVert2d* v, double& angle) {
  int i = 0;
  while (i < 3 && t->v[i] != v) ++i;
  const TriaVert2d *a = t->v[(i + 1) % 3], *b = t->v[(i + 2) % 3];
  float e1[2] = {a->px - v->px, a->py - v->py}, e2[2] = {b->px - v->px, b->py - v->py};
  int s1 = 0, s2 = 0;
  normalise2d(e1, s1, 0.0001);
  normalise2d(e2, s2, 0.0001);
  if (s1 != 1 || s2 != 1) return false;
  angle = std::clamp(std::acos(std::clamp(double(e1[0]) * e2[0] + double(e1[1]) * e2[1], -1.0, 1.0)), 0.0, M_PI);
  return true;
}

// What the valence of a vertex is measured from: the interior triangle count, or the
// inside triangles k and their angle sum A at a boundary vertex.
struct ValenceBase {
  bool boundary = false;
  int k = 0;
  double A = 0;
};

// False means the valence is unknown and no swap may rest on it: the star is open, an edge is too
// short for an angle, or a boundary vertex has no inside angle.
bool valenceBase(const TriaVert2d* v, TriaElem2d* t, ValenceBase& base) {
  std::vector<TriaElem2d*> star;
  if (!starAround(v, t, star)) return false;
  base = ValenceBase{};
  base.boundary = v->bdy != 0;
  if (!base.boundary) {
    base.k = static_cast<int>(star.size());
    return true;
  }
  for (const TriaElem2d* s : star) {
    if (s->region <= 0) continue;
    double a = 0;
    if (!angleAt(s, v, a)) return false;
    base.A += a, ++base.k;
  }
  if (base.A < 1e-7) return false;
  base.A = std::min(base.A, 6.2831855);
  return true;
}

// The equivalent valence with dk triangles more (or fewer) than now.
int base_valence(const ValenceBase& b, int dk) {
  // dk tries a swap without making it: -1 at the ends of the old diagonal, +1 at those of the new
  // one. A boundary count is converted so that it compares with 6 too.
  const int k = b.k + dk;
  return b.boundary ? equivalent_valence(b.A, k) : k;
}

// P1-P3 is the old diagonal, P2-P4 the new one. After the swap the whole angle at P1 and at P3
// lies in one triangle. Its sine must reach 0.052336, that of 3 degrees, which refuses angles
// under 3 or over 177 degrees and reflex ones.
bool swap_keeps_angles(const TriaVert2d* P1, const TriaVert2d* P2, const TriaVert2d* P3,
                       const TriaVert2d* P4) {
  const auto unit = [](const TriaVert2d* a, const TriaVert2d* b, float* e) {
    e[0] = b->px - a->px, e[1] = b->py - a->py;
    int status = 0;
    normalise2d(e, status, 0.01);
    return status == 1;
  };
  float a[2], b[2], c[2], d[2];
  if (!unit(P1, P2, a) || !unit(P1, P4, b) || !unit(P3, P4, c) || !unit(P3, P2, d)) return false;
  return cross2d(a, b) >= 0.052336f && cross2d(c, d) >= 0.052336f;
}

// One pass of swaps that bring the valences nearer to 6 by at least threshold.
void swap_edges_for_valence(TriaList2d& list, int threshold) {
  for (TriaElem2d* t = list.first; t != nullptr; t = t->next) {
    if (t->region <= 0) continue;
    ValenceBase base[3];
    int d[3];
    bool ok = true;
    for (int i = 0; i < 3 && ok; ++i) {
      ok = valenceBase(t->v[i], t, base[i]);
      d[i] = ok ? base_valence(base[i], 0) : 0;
      ok = ok && d[i] > 0;
    }
    if (!ok) continue;
    for (int j : {1, 2, 0}) {
      TriaElem2d* u = t->nb[j];
      if (u == nullptr || u->region <= 0 || t->cons[j] != 0) continue;
      const int back = neighbour_index(u, t);
      if (back < 0) continue;
      TriaVert2d* m = u->v[(back + 2) % 3];
      ValenceBase mb;
      if (!valenceBase(m, u, mb)) continue;
      const int dm = base_valence(mb, 0);
      if (dm <= 0) continue;
      const int a = j, b = (j + 1) % 3, c = (j + 2) % 3;
      // A boundary vertex keeps its last inside triangle.
      if ((base[a].boundary && base[a].k <= 1) || (base[b].boundary && base[b].k <= 1)) continue;
      // The swap takes a triangle from a and b and gives one to c and m. Interior valences 7, 7,
      // 5, 5 have a sum of squares of 4 before and 0 after, a gain of 4; 7, 7, 6, 6 become 6, 6,
      // 7, 7 and gain nothing.
      const auto sq = [](long long x) { return (x - 6) * (x - 6); };
      const long long before = sq(d[a]) + sq(d[b]) + sq(d[c]) + sq(dm);
      const long long after = sq(base_valence(base[a], -1)) + sq(base_valence(base[b], -1)) +
                        sq(base_valence(base[c], 1)) + sq(base_valence(mb, 1));
      if (before - after < threshold) continue;
      if (!swap_keeps_angles(t->v[a], t->v[c], t->v[b], m)) continue;
      // After a swap t has other vertices, so base and d no longer fit it and its remaining sides
      // must wait.
      if (swap_diagonal2d(t, j)) break;
    }
  }
}

// Three passes moving every interior vertex to the mean of its star's vertices, when
// the new place lies in the star and leaves every star triangle clockwise.
void smoothInterior(Work& w) {
  // The start triangle of a vertex is looked up once. Smoothing moves vertices but swaps nothing,
  // so it stays in the star through all passes.
  std::vector<std::pair<TriaVert2d*, TriaElem2d*>> nodes;
  std::unordered_map<const TriaVert2d*, bool> seen;
  for (TriaElem2d* t = w.list->first; t != nullptr; t = t->next) {
    if (t->region <= 0) continue;
    for (TriaVert2d* v : t->v)
      if (v->node > 0 && v->bdy == 0 && seen.emplace(v, true).second) nodes.emplace_back(v, t);
  }
  std::vector<TriaElem2d*> star;
  for (int pass = 0; pass < 3; ++pass)
    for (auto& [v, first] : nodes) {
      star.clear();
      float sx = 0, sy = 0;
      int count = 0;
      TriaElem2d* t = first;
      for (int step = 0; step < 500 && t != nullptr; ++step) {
        int i = 0;
        while (i < 3 && t->v[i] != v) ++i;
        if (i == 3) break;
        star.push_back(t);
        const TriaVert2d* next = t->v[(i + 1) % 3];
        if (next->node > 0) sx += next->px, sy += next->py, ++count;
        t = t->nb[i];
        if (t == first) break;
      }
      if (t != first || count == 0) continue;
      const float px = sx / count, py = sy / count;
      const float x = (px - w.xmin) / w.scale, y = (py - w.ymin) / w.scale;
      TriaElem2d* c = locate_point2d_from(*w.list, first, x, y);
      if (std::find(star.begin(), star.end(), c) == star.end()) continue;
      const float old[4] = {v->x, v->y, v->px, v->py};
      // Both coordinate pairs move together. The orientation test reads the new x, y, so the move
      // comes first and is taken back if it fails.
      v->x = x, v->y = y, v->px = px, v->py = py;
      bool valid = true;
      for (const TriaElem2d* s : star) valid = valid && orientPlane(s->v[0], s->v[1], s->v[2]) < 0;
      if (!valid) v->x = old[0], v->y = old[1], v->px = old[2], v->py = old[3];
    }
}

// Swaps inside the region until every free edge passes the Delaunay swap test again.
void restoreDelaunay(Work& w) {
  // Valence swaps and smoothing can both break the Delaunay property. The limit of 100 ends the
  // work even if rounding keeps flipping a nearly cocircular pair back and forth.
  for (int pass = 0; pass < 100; ++pass) {
    bool swapped = false;
    for (TriaElem2d* t = w.list->first; t != nullptr; t = t->next) {
      if (t->region <= 0) continue;
      for (int j = 0; j < 3; ++j) {
        TriaElem2d* u = t->nb[j];
        if (u == nullptr || u->region <= 0 || t->cons[j] != 0) continue;
        const int back = neighbour_index(u, t);
        TriaVert2d* c = t->v[(j + 2) % 3];
        TriaVert2d* d = u->v[(back + 2) % 3];
        if (back < 0 || !needs_swap2d(u, (back + 2) % 3, c)) continue;
        // Only a convex quadrilateral: both new triangles clockwise.
        if (!(orientPlane(c, t->v[j], d) < 0 && orientPlane(c, d, t->v[(j + 1) % 3]) < 0)) continue;
        if (swap_diagonal2d(t, j)) {
          swapped = true;
          break;
        }
      }
    }
    if (!swapped) return;
  }
}

// The interior nodes at their plane places, or projected onto the surface when the
// boundary comes with one that can be evaluated.
void projectNodes(const RegionBoundary& b, const Work& w, const float* a1, const float* a2,
                  const float* o) {
  if (!b.moveNode) return;
  SurfaceHandles h;
  BinomialTable bin;
  // A surface lacking shape, net, points or evaluator, or the weights of a rational one, is not
  // used. h is a copy, so the pointer to the local bin does not reach the caller's handles.
  bool prepared = b.surface != nullptr && b.surface->shape != nullptr && b.surface->net != nullptr &&
                  !b.surface->net->xyz.empty() && b.surface->point;
  if (prepared) {
    h = *b.surface;
    if (h.shape->rational) {
      prepared = !h.net->weights.empty();
      allocate_memory_for_bin(1, bin);
      fill_binomial_table(1, bin);
      h.bin = &bin;
    }
  }
  double um = 0, vm = 0;
  float mid[3] = {0, 0, 0};
  if (prepared) {
    um = 0.5 * (double(h.shape->umin) + h.shape->umax), vm = 0.5 * (double(h.shape->vmin) + h.shape->vmax);
    h.point(static_cast<float>(um), static_cast<float>(vm), mid);
  }
  for (const TriaVert2d* v = w.chain; v != nullptr; v = v->next) {
    if (v->bdy != 0 || v->node <= 0) continue;
    float xyz[3];
    from_plane_coordinates(v->px, v->py, a1, a2, o, xyz);
    if (prepared) {
      float onSurface[3], u = 0, vv = 0;
      int err = 0;
      project_point_to_surface(h, xyz, um, vm, mid, onSurface, u, vv, err);
      // On an error the node gets its plane place instead.
      if (err == 0) std::copy_n(onSurface, 3, xyz);
    }
    b.moveNode(v->node, xyz);
  }
}

// False, after a message, when the loops in the plane cross themselves or each other.
bool boundaryIsSimple(const RegionBoundary& b, const std::vector<float>& px,
                      const std::vector<float>& py, float xmin, float xmax, float ymin, float ymax) {
  std::vector<float> xy(2 * px.size());
  for (std::size_t i = 0; i < px.size(); ++i) xy[2 * i] = px[i], xy[2 * i + 1] = py[i];
  int crossing = 0, failure = 0;
  loops_cross_2d(xmin, ymin, xmax, ymax, static_cast<int>(b.loopEnds.size()), b.loopEnds.data(), xy.data(),
                 b.nodes.data(), crossing, failure);
  if (failure != 0) altPuts("triangulate_region: the boundary crossing test failed");
  if (crossing != 0) altPuts("triangulate_region: the boundary crosses itself");
  return failure == 0 && crossing == 0;
}

}  // namespace

// Takes the first node of the first loop whose cosine is below 0.98, more than about 11 degrees
// off a straight line, and failing that the node with the smallest cosine. status stays -1 when
// none spans a frame.
void get_coordinate_system_vectors(const RegionBoundary& b, float* axis1, float* axis2,
                                   float* origin, int& status) {
  status = -1;
  // The loop repeats its first node, so a loop end of 5 means n = 4 entries, and the neighbour
  // before entry 0 is entry n - 1.
  const int n = b.loopEnds.empty() ? 0 : b.loopEnds[0] - 1;
  if (n <= 1) {
    altPuts("get_coordinate_system_vectors: num of bdy nodes <= 1");
    return;
  }
  const auto P = [&](int i) { return b.coordinates(b.nodes[i]); };
  int best = -1;
  float bestCos = 2.0f;
  for (int i = 0; i <= n - 2; ++i) {
    float c = 0;
    const int pi = i == 0 ? n - 1 : i - 1;
    if (!frameAt(P(pi), P(i), P(i + 1), axis1, axis2, origin, c, false)) continue;
    if (c < 0.98f && frameAt(P(pi), P(i), P(i + 1), axis1, axis2, origin, c, true)) {
      status = 1;
      return;
    }
    if (c < bestCos) bestCos = c, best = i;
  }
  if (best >= 0) {
    float c = 0;
    if (frameAt(P(best == 0 ? n - 1 : best - 1), P(best), P(best + 1), axis1, axis2, origin, c, true))
      status = 1;
  }
}

bool triangulate_region(const RegionBoundary& b, std::vector<std::array<int, 3>>& triangles) {
  triangles.clear();
  float a1[3], a2[3], o[3];
  int status = -1;
  get_coordinate_system_vectors(b, a1, a2, o, status);
  if (status != 1) return false;
  const int total = b.loopEnds.empty() ? 0 : b.loopEnds.back();
  if (total > kMaxBoundaryNodes || static_cast<int>(b.nodes.size()) < total) {
    altPrintf("triangulate_region: %d boundary nodes, more than %d\n", total, kMaxBoundaryNodes);
    return false;
  }
  if (static_cast<int>(b.loopEnds.size()) > kMaxLoops) {
    altPrintf("triangulate_region: %d loops, more than %d\n", static_cast<int>(b.loopEnds.size()), kMaxLoops);
    return false;
  }
  // The ends must rise strictly from at least 1, because insertBoundary starts each loop where the
  // one before ended.
  for (std::size_t l = 0; l < b.loopEnds.size(); ++l)
    if (b.loopEnds[l] <= (l == 0 ? 0 : b.loopEnds[l - 1])) {
      altPrintf("triangulate_region: loop %d ends at %d\n", static_cast<int>(l) + 1, b.loopEnds[l]);
      return false;
    }
  std::vector<float> px(total), py(total);
  float xmin = 1e30f, xmax = -1e30f, ymin = 1e30f, ymax = -1e30f;
  for (int i = 0; i < total; ++i) {
    to_plane_coordinates(b.coordinates(b.nodes[i]), a1, a2, o, px[i], py[i]);
    xmin = std::min(xmin, px[i]), xmax = std::max(xmax, px[i]);
    ymin = std::min(ymin, py[i]), ymax = std::max(ymax, py[i]);
  }
  // Refuses only a region that shrinks to a point. One that is thin in a single direction passes,
  // and the longer side still gives a scale to divide by.
  if (xmax - xmin < 1e-7f && ymax - ymin < 1e-7f) return false;
  if (!boundaryIsSimple(b, px, py, xmin, xmax, ymin, ymax)) return false;
  Work w;
  if (!make_enclosing_corners(w.corners)) return false;
  w.list = new_tria_list2d(w.corners[0], w.corners[1], w.corners[2]);
  if (w.list == nullptr) return false;
  w.xmin = xmin, w.ymin = ymin, w.scale = std::max(xmax - xmin, ymax - ymin);
  if (!insertBoundary(b, w, px, py)) return false;
  mark_region_triangles2d(*w.list);
  for (TriaElem2d* t = w.list->first; t != nullptr; t = t->next) t->state = t->region == 1 ? 1 : -1;
  for (int cycle = 0; cycle < kMaxCycles; ++cycle) {
    classifyByEdgeLength(*w.list);
    classifyByNeighbours(*w.list);
    const std::vector<Candidate> cands = cycleCandidates(w);
    if (cands.empty()) break;
    for (const Candidate& c : cands) {
      float xyz[3];
      from_plane_coordinates(c.px, c.py, a1, a2, o, xyz);
      // Node number 0 for now: a number is asked for only after the insertion succeeded, so a
      // refused point takes no place in the node table.
      TriaVert2d* v = create_tria_vert_2d(c.x, c.y, c.px, c.py, 0, c.h);
      if (v == nullptr) return false;
      if (insert_vertex_in_region2d(*w.list, v) != 1) {
        delete v;
        continue;
      }
      push_tria_vert_2d(w.chain, v);
      int status = 0;
      b.addNodeChk(xyz, v->node, status);
      if (status != 0 || v->node <= 0) {
        altPuts("triangulate_region: node table full");
        return false;
      }
    }
    if (cycle == kMaxCycles - 1) altPuts("triangulate_region: interior points still wanted after 10000 cycles");
  }
  for (int threshold : {3, 2, 1}) swap_edges_for_valence(*w.list, threshold);
  // Smoothing needs the swapped triangles, the Delaunay pass the final plane places, and the
  // projection comes last because the steps before it work in the plane.
  smoothInterior(w);
  restoreDelaunay(w);
  projectNodes(b, w, a1, a2, o);
  for (const TriaElem2d* t = w.list->first; t != nullptr; t = t->next)
    if (t->region > 0 && !hasCorner(t)) triangles.push_back({t->v[0]->node, t->v[1]->node, t->v[2]->node});
  return true;
}

// Copies the caller's arrays into a RegionBoundary, triangulates it and appends the result. The
// returns before the room check leave status as it came in.
void mesh_surf_via_region_trian(int /*surf*/, int part, const int* nodes, int nloops,
                                const int* loopEnds, const float* /*u*/, const float* /*v*/,
                                float /*es*/, int& status, int& /*stop*/, const RegionTables& tables) {
  if (nloops <= 0 || nodes == nullptr || loopEnds == nullptr) return;
  RegionBoundary b;
  static_cast<RegionTables&>(b) = tables;
  b.loopEnds.assign(loopEnds, loopEnds + nloops);
  const int total = *std::max_element(b.loopEnds.begin(), b.loopEnds.end());
  if (total <= 0) return;
  b.nodes.assign(nodes, nodes + total);
  std::vector<std::array<int, 3>> triangles;
  if (!triangulate_region(b, triangles)) return;
  // A region goes into the element table whole or not at all.
  const int room = tables.elementRoom ? tables.elementRoom() : static_cast<int>(triangles.size());
  if (room < static_cast<int>(triangles.size())) {
    altPrintf("mesh_surf_via_region_trian: %d elements, room for %d\n", static_cast<int>(triangles.size()), room);
    status = 1;
    return;
  }
  for (const auto& t : triangles) {
    int st = 0;
    tables.addElmChk(t.data(), 4, part, 3, st);
    // Without elementRoom the check above cannot fail, so a refusal by the element table shows up
    // only here.
    status = st;
    if (st == 1) return;
  }
}

}  // namespace pellum::alt
