/*
 * Places mesh nodes along boundary edges so that an edge and its mate can carry the same node
 * numbers. One entry point cuts an edge into pieces about es long and makes new nodes; the other
 * copies the nodes of a mate and only works out their (u, v) on the edge's own surface. The sign
 * of a point number is the shared state: negative is a node id with its sign changed, zero or more
 * a plain boundary point. End nodes are found by walking from edge to mate around the vertex
 * before a new one is made.
 */
#include "alt/BdyEdgeMeshing.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "alt/AltConsole.h"
#include "alt/BdySeparation.h"
#include "alt/SurfBdyMeasures.h"

namespace pellum::alt {

namespace {

// A point of an edge's new interior: its number (minus a node id), (u, v) and its
// position along the edge (segment from 0 plus the fraction within it).
struct InnerPoint {
  int number;
  float u, v;
  double position;
};

// Replaces the interior cells of e by the points in order: existing cells are
// overwritten, missing ones inserted before the last cell, surplus ones released.
bool set_inner_points(SurfBdyEdge* e, const std::vector<InnerPoint>& inner, const char* message) {
  // With two inner cells and four points, two cells are overwritten and two added; with four cells
  // and one point, three are released. The first and last cells stay in place throughout.
  SurfBdyPoint* cell = e->first->next;
  std::size_t i = 0;
  for (; i < inner.size() && cell != e->last; ++i, cell = cell->next)
    *cell->data = PointData{inner[i].number, inner[i].u, inner[i].v};
  for (; i < inner.size(); ++i) {
    PointData* d = creat_point_data(inner[i].number, inner[i].u, inner[i].v);
    SurfBdyPoint* c = d == nullptr ? nullptr : creat_surf_bdy_point(d);
    if (c == nullptr) {
      delete d;
      altFputs(message);
      return false;
    }
    c->prev = e->last->prev;
    c->next = e->last;
    e->last->prev->next = c;
    e->last->prev = c;
    ++e->num_of_points;
  }
  while (cell != e->last) {
    SurfBdyPoint* next = cell->next;
    remove_surf_bdy_point(e, cell);
    cell = next;
  }
  return true;
}

int count_cells(const SurfBdyEdge* e) {
  int n = 0;
  for (const SurfBdyPoint* c = e->first; c != nullptr; c = c->next) ++n;
  return n;
}

bool cells_usable(const SurfBdyEdge* e) {
  return e != nullptr && e->first != nullptr && e->first->next != nullptr && e->last != nullptr;
}

// The neighbour of a in its chain at its last end (forward) or first end, and that
// neighbour's mate; nullptr when the walk around the vertex ends there.
SurfBdyEdge* vertex_neighbour_mate(SurfBdyEdge* a, const SurfBdyEdge* e, const SurfBdyEdge* m,
                                   bool forward, const EdgeTable& table) {
  if (a->prev == nullptr && a->next == nullptr) return nullptr;
  // At the open end of a chain the loop is taken to close, so the walk wraps round to the edge at
  // its other end.
  SurfBdyEdge* n = forward ? (a->next != nullptr ? a->next : loop_first_edge(a))
                           : (a->prev != nullptr ? a->prev : loop_last_edge(a));
  if (n == a || n == e || n == m || n->mate < 0) return nullptr;
  SurfBdyEdge* k = table.edge(n->mate);
  if (k == nullptr || k == e || k == m || k->first == nullptr || k->last == nullptr) return nullptr;
  return k;
}

// A node near p for an end of e: the mate's corresponding end or the vertex walks from
// the mate and from e; 0 when none lies within 2.0 of p.
int vertex_candidate(SurfBdyEdge* e, SurfBdyEdge* m, const PointData* mateEnd, bool mateForward,
                     bool edgeForward, const float* p, const BdyEdgeMeshing& ctx) {
  int candidate = 0;
  if (mateEnd != nullptr) {
    if (mateEnd->number < 0) {
      candidate = mateEnd->number;
    } else {
      float q[3];
      std::copy(ctx.pts.at(mateEnd->number), ctx.pts.at(mateEnd->number) + 3, q);
      int steps = 0;
      candidate = find_vertex_node(m, e, m, q, mateForward, steps, ctx);
    }
  }
  if (candidate == 0) {
    int steps = 0;
    candidate = find_vertex_node(e, e, m, p, edgeForward, steps, ctx);
  }
  // The distance is measured from e's own end, however the candidate was found; at 2.0 or more the
  // answer is 0 and node_at_end makes a new node.
  if (candidate != 0 && bdy_distance3(ctx.pts.at(candidate), p) < 2.0f) return candidate;
  return 0;
}

// Makes a node at p; its point number, or 0 when the table is full.
int new_node(const float* p, const BdyEdgeMeshing& ctx) {
  int id = 0, status = 0;
  ctx.nodes.addNodeChk(p, id, status);
  // Id 0 is refused as well, since its negative would read as a plain point; id 7 comes back as
  // -7.
  if (status != 0 || id <= 0) return 0;
  ctx.pts.nodeCount = std::max(ctx.pts.nodeCount, id);
  return -id;
}

// Gives an end cell that is not yet a node its node; false when the table is full.
bool node_at_end(SurfBdyEdge* e, SurfBdyEdge* m, PointData* end, int numberAtStart, bool last,
                 int r, const BdyEdgeMeshing& ctx) {
  float p[3];
  std::copy(ctx.pts.at(numberAtStart), ctx.pts.at(numberAtStart) + 3, p);
  const PointData* mateEnd = nullptr;
  bool mateForward = false;
  if (m != nullptr && m->first != nullptr && m->last != nullptr) {
    // e's first end meets m's last end when m runs opposite (r = 1).
    const bool mateLast = last ? r != 1 : r == 1;
    mateEnd = (mateLast ? m->last : m->first)->data;
    mateForward = mateLast;
  }
  int number = vertex_candidate(e, m, mateEnd, mateForward, last, p, ctx);
  if (number == 0) number = new_node(p, ctx);
  if (number == 0) return false;
  end->number = number;
  return true;
}

}  // namespace

// Returns 1 when b runs against a, 0 when it runs the same way, -1 on missing input. If a starts
// at 0 and b runs from 5 to 0, the distances are 5 and 0, giving 1; a tie also gives 1.
int edge_orientation(const SurfBdyEdge* a, const SurfBdyEdge* b, const BdyPointTable& pts) {
  if (a == nullptr || b == nullptr || a->first == nullptr || b->first == nullptr ||
      b->last == nullptr)
    return -1;
  const float* a1 = pts.at(a->first->data->number);
  const float d1 = bdy_distance3(a1, pts.at(b->first->data->number));
  const float d2 = bdy_distance3(a1, pts.at(b->last->data->number));
  return d1 >= d2 ? 1 : 0;
}

SurfBdyEdge* loop_first_edge(SurfBdyEdge* a) {
  SurfBdyEdge* e = a;
  // A chain that closes on itself has no first edge: the walk stops where it started.
  while (e->prev != nullptr && e->prev != a) e = e->prev;
  return e;
}

SurfBdyEdge* loop_last_edge(SurfBdyEdge* a) {
  SurfBdyEdge* e = a;
  while (e->next != nullptr && e->next != a) e = e->next;
  return e;
}

// Each step goes past a's end to the chain neighbour, crosses to its mate and takes the mate's end
// nearer the target. A node there is the answer; otherwise that end becomes the new target, so
// small gaps between edges are followed. steps counts on from the caller's value, so it must start
// at 0 to allow ten steps.
int find_vertex_node(SurfBdyEdge* a, const SurfBdyEdge* e, const SurfBdyEdge* m,
                     const float* p, bool forward, int& steps, const BdyEdgeMeshing& ctx) {
  float target[3] = {p[0], p[1], p[2]};
  while (++steps <= 10) {
    SurfBdyEdge* k = vertex_neighbour_mate(a, e, m, forward, ctx.table);
    if (k == nullptr) return 0;
    const float* first = ctx.pts.at(k->first->data->number);
    const float* last = ctx.pts.at(k->last->data->number);
    const bool atLast = bdy_distance3(last, target) <= bdy_distance3(first, target);
    const int number = (atLast ? k->last : k->first)->data->number;
    if (number < 0) return number;
    std::copy(atLast ? last : first, (atLast ? last : first) + 3, target);
    a = k;
    forward = atLast;
  }
  return 0;
}

// The same walk as find_vertex_node, but steered by the number from instead of by distance: it
// ends at the first mate that has from at neither end, so edges beyond that one keep their
// numbers.
void rename_vertex_node(SurfBdyEdge* a, const SurfBdyEdge* e, const SurfBdyEdge* m, int from,
                        int to, bool forward, const EdgeTable& table) {
  for (int steps = 1; steps <= 10; ++steps) {
    SurfBdyEdge* k = vertex_neighbour_mate(a, e, m, forward, table);
    if (k == nullptr) return;
    if (k->first->data->number == from) {
      k->first->data->number = to;
      forward = false;
    } else if (k->last->data->number == from) {
      k->last->data->number = to;
      forward = true;
    } else {
      return;
    }
    a = k;
  }
}

// t is left unclamped so that callers can see a point beyond the ends: with a at 0, b at 10 and x
// at 12 along the line, t is 1.2 and the distance 2.
float segment_fraction_distance(const float* x, const float* a, const float* b, float& t) {
  const float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const float len = std::sqrt(bdy_dot3(d, d));
  if (len <= 0.001f) {
    t = 0;
    return bdy_distance3(x, a);
  }
  const float w[3] = {x[0] - a[0], x[1] - a[1], x[2] - a[2]};
  t = bdy_dot3(w, d) / (len * len);
  if (t < 0) return bdy_distance3(x, a);
  if (t > 1) return bdy_distance3(x, b);
  const float f[3] = {a[0] + t * d[0], a[1] + t * d[1], a[2] + t * d[2]};
  return bdy_distance3(x, f);
}

// The strict comparison keeps the earlier segment on a tie: with corners at 0, 10 and 20, a point
// at 10 gives segment 0 and t = 1. Fewer than two points give segment 0 and t = 0.
int locate_point_on_edge(const float* x, const std::vector<const float*>& polyline, float& t) {
  float best = 1e8f;
  int segment = 0;
  t = 0;
  for (std::size_t i = 0; i + 1 < polyline.size(); ++i) {
    float ti = 0;
    const float d = segment_fraction_distance(x, polyline[i], polyline[i + 1], ti);
    if (d < best) {
      best = d;
      segment = static_cast<int>(i);
      t = ti;
    }
  }
  return segment;
}

// Closes in on x by sampling the chord, keeping the nearest piece and sampling that again, in up
// to four passes. uvBox holds the u range, then the v range, each lower bound first, as std::clamp
// needs.
void get_parameter_on_segment(int surf, const float* a, const float* b, float ua, float va,
                              float ub, float vb, const float* x, float& u, float& v, int n,
                              const SurfaceEval& surface, const float* uvBox) {
  if ((std::fabs(ua - ub) < 1e-6f && std::fabs(va - vb) < 1e-6f) || bdy_distance3(a, b) < 0.0001f) {
    u = ua;
    v = va;
    return;
  }
  ChordSample A{{a[0], a[1], a[2]}, std::clamp(ua, uvBox[0], uvBox[1]), std::clamp(va, uvBox[2], uvBox[3])};
  ChordSample B{{b[0], b[1], b[2]}, std::clamp(ub, uvBox[0], uvBox[1]), std::clamp(vb, uvBox[2], uvBox[3])};
  std::vector<ChordSample> s;
  float dA = 0, dB = 0;
  for (int pass = 1; pass <= 4; ++pass) {
    float foot[3] = {};
    int kept = 0, keptCode = 0;
    nearest_chord_piece(surf, A, B, pass == 1 ? std::max(n, 2) : 10, x, "get_parameter_on_segment: out of memory\n",
                        surface, s, kept, foot, keptCode);
    const ChordSample& start = s[static_cast<std::size_t>(kept)];
    const ChordSample& end = s[static_cast<std::size_t>(kept) + 1];
    dA = bdy_distance3(foot, start.p);
    dB = bdy_distance3(foot, end.p);
    const ChordSample* hit = nullptr;
    // A foot within 0.001 of a sample takes that sample's (u, v) unchanged. Past these tests dA
    // and dB are both at least 0.001, so the division after the loop has a nonzero divisor.
    if (keptCode == -10 || keptCode == -1 || dA < 0.001f) hit = &start;
    else if (keptCode == 1 || dB < 0.001f) hit = &end;
    if (hit != nullptr) {
      u = hit->u;
      v = hit->v;
      return;
    }
    A = start;
    B = end;
  }
  double r = dA / (dA + dB);
  refine_chord_ratio(surf, A.p, B.p, A.u, A.v, B.u, B.v, r, surface);
  u = static_cast<float>(A.u + (B.u - A.u) * r);
  v = static_cast<float>(A.v + (B.v - A.v) * r);
}

void mesh_boundary_edge(SurfBdyEdge* e, SurfBdyEdge* m, EdgeWorkArrays& work, float es, int r,
                        int& error, const BdyEdgeMeshing& ctx) {
  // Each stage sets its code beforehand, so an early return reports it: 1 for unusable input or
  // too many points, 2 for a node that could not be made, 3 for memory. Only full success sets 0.
  error = 1;
  if (!cells_usable(e) || !(e->length > 0.0001f)) return;
  const int count = count_cells(e);
  if (count > EDGE_WORK_POINTS || static_cast<std::size_t>(count) > work.u.size() ||
      3 * static_cast<std::size_t>(count) > work.xyz.size() ||
      static_cast<std::size_t>(count) > work.v.size()) {
    altPrintf("mesh_boundary_edge: edge %d has %d points, more than the %d of the work arrays\n",
                e->edge_num, count, EDGE_WORK_POINTS);
    return;
  }
  // Read before any end is renumbered: both ends may share one PointData, and the old numbers
  // still locate the polyline's ends.
  const int firstAtStart = e->first->data->number;
  const int lastAtStart = e->last->data->number;
  error = 2;
  if (firstAtStart >= 0 && !node_at_end(e, m, e->first->data, firstAtStart, false, r, ctx)) return;

  // The polyline, its ends at the edge's end points as they were on entry.
  int i = 0;
  for (const SurfBdyPoint* c = e->first; c != nullptr; c = c->next, ++i) {
    int number = c->data->number;
    // The cell may by now hold a matched node almost 2.0 away, which would pull the polyline off
    // the edge.
    if (c == e->first) number = e->first_node >= 0 ? e->first_node : firstAtStart;
    if (c == e->last) number = e->last_node >= 0 ? e->last_node : lastAtStart;
    std::copy(ctx.pts.at(number), ctx.pts.at(number) + 3, &work.xyz[3 * static_cast<std::size_t>(i)]);
    work.u[static_cast<std::size_t>(i)] = c->data->u;
    work.v[static_cast<std::size_t>(i)] = c->data->v;
  }
  const bool closed = count >= 2 && e->length > 0.1f &&
                      bdy_distance3(&work.xyz[0], &work.xyz[3 * static_cast<std::size_t>(count - 1)]) < 0.001f;
  // Clamped before the conversion: a huge or undefined length is no piece count.
  const float wanted = e->length / es + 0.5f;
  // Length 26 at es 10 gives 3.1 and so 3 pieces, length 24 gives 2.9 and so 2. An undefined value
  // fails both comparisons and gives 1.
  int pieces = wanted >= static_cast<float>(MAX_EDGE_PIECES) ? MAX_EDGE_PIECES
               : wanted >= 1.0f                              ? static_cast<int>(wanted)
                                                             : 1;
  // One piece would leave a closed edge running from a point back to itself with no inner node;
  // three give it two.
  if (closed && pieces == 1) pieces = 3;

  std::vector<InnerPoint> inner;
  if (pieces > 1) {
    std::vector<float> position(static_cast<std::size_t>(count)), ends(static_cast<std::size_t>(pieces) + 1);
    for (int k = 0; k < count; ++k) position[static_cast<std::size_t>(k)] = static_cast<float>(k);
    int status = 0;
    ctx.nodes.dividePoly(work.xyz.data(), position.data(), count, pieces, ends.data(), status);
    for (int k = 1; status == 0 && k < pieces; ++k) {
      const float t = ends[static_cast<std::size_t>(k)];
      // t is read as segment plus fraction: 2.25 lies a quarter of the way from point 2 to point
      // 3. With five points, t = 4 becomes segment 3 with g = 1, so that s + 1 stays within the
      // arrays.
      const auto s = static_cast<std::size_t>(std::clamp(static_cast<int>(t), 0, count - 2));
      const float g = std::clamp(t - static_cast<float>(s), 0.0f, 1.0f);
      const float* a = &work.xyz[3 * s];
      const float* b = &work.xyz[3 * s + 3];
      const float x[3] = {a[0] + g * (b[0] - a[0]), a[1] + g * (b[1] - a[1]), a[2] + g * (b[2] - a[2])};
      float q[3], u = 0, v = 0;
      get_parameter_and_projected_point(e->surf, a, b, work.u[s], work.v[s], work.u[s + 1],
                                        work.v[s + 1], x, q, u, v, 10, ctx.surface, ctx.uvBox);
      const int number = new_node(q, ctx);
      if (number == 0) return;
      inner.push_back({number, u, v, t});
    }
  }
  error = 3;
  // The cells change only after all inner nodes exist, so a full node table leaves the interior as
  // it was.
  if (!set_inner_points(e, inner, "mesh_boundary_edge: out of memory\n")) return;
  error = 2;
  // When both ends share one PointData, the first end's node already serves here, and a second
  // number would overwrite it.
  if (lastAtStart >= 0 && e->first->data != e->last->data &&
      !node_at_end(e, m, e->last->data, lastAtStart, true, r, ctx))
    return;
  e->num_of_points = static_cast<int>(inner.size()) + 2;
  e->meshed = 1;
  error = 0;
}

namespace {

// An end of e copied from the mate's corresponding end: a point that is not yet a node
// takes the mate's number; a node near a different mate node gives way to it around
// the vertex.
void copy_mate_end(SurfBdyEdge* e, SurfBdyEdge* m, PointData* end, int numberAtStart,
                   const PointData* mateEnd, bool forward, const BdyEdgeMeshing& ctx) {
  if (numberAtStart >= 0) {
    end->number = mateEnd->number;
    return;
  }
  const int d = end->number;
  if (mateEnd->number < 0 && mateEnd->number != d && d < 0 &&
      bdy_distance3(ctx.pts.at(d), ctx.pts.at(mateEnd->number)) < 0.5f)
    rename_vertex_node(e, e, m, d, mateEnd->number, forward, ctx.table);
}

}  // namespace

// Makes no nodes itself: the mate's inner nodes are located on e's polyline and given (u, v) on
// e's surface. The mate has to be meshed first, as its plain points are skipped; a mate with fewer
// than three cells leaves e without inner points.
void mesh_boundary_edge_using_its_mate(SurfBdyEdge* e, SurfBdyEdge* m, int r, int& error,
                                       const BdyEdgeMeshing& ctx) {
  error = 1;
  if (!cells_usable(e) || m == nullptr || m->first == nullptr || m->last == nullptr ||
      !(e->length > 0.0001f))
    return;
  const int firstAtStart = e->first->data->number;
  const int lastAtStart = e->last->data->number;
  copy_mate_end(e, m, e->first->data, firstAtStart, (r == 1 ? m->last : m->first)->data, false, ctx);

  std::vector<InnerPoint> inner;
  if (count_cells(m) >= 3) {
    std::vector<const float*> polyline;
    std::vector<const PointData*> data;
    try {
      for (const SurfBdyPoint* c = e->first; c != nullptr; c = c->next) {
        polyline.push_back(ctx.pts.at(c->data->number));
        data.push_back(c->data);
      }
      // At most one point per mate cell is added below, so with this room set aside the push_back
      // outside the try block does not allocate.
      inner.reserve(static_cast<std::size_t>(count_cells(m)) + 1);
    } catch (const std::bad_alloc&) {
      altFputs("mesh_boundary_edge_using_its_mate: out of memory\n");
      error = 3;
      return;
    }
    const int lastSegment = static_cast<int>(polyline.size()) - 2;
    const SurfBdyPoint* stop = r == 1 ? m->first : m->last;
    for (const SurfBdyPoint* c = r == 1 ? m->last->prev : m->first->next; c != nullptr && c != stop;
         c = r == 1 ? c->prev : c->next) {
      if (c->data->number >= 0) continue;
      const float* x = ctx.pts.at(c->data->number);
      float t = 0;
      const int s = locate_point_on_edge(x, polyline, t);
      // A point beyond either end of the whole edge is dropped; at an inner corner the overshoot
      // is only clamped, so t = 1.2 on a middle segment becomes 1.
      if ((s == 0 && t < 0) || (s == lastSegment && t > 1)) continue;
      t = std::clamp(t, 0.0f, 1.0f);
      const auto k = static_cast<std::size_t>(s);
      float u = 0, v = 0;
      get_parameter_on_segment(e->surf, polyline[k], polyline[k + 1], data[k]->u, data[k]->v,
                               data[k + 1]->u, data[k + 1]->v, x, u, v, 10, ctx.surface, ctx.uvBox);
      inner.push_back({c->data->number, u, v, s + static_cast<double>(t)});
    }
    // Positions such as 2.25, for segment 2 and t = 0.25, restore the order along e where the
    // nearest segments do not follow the mate's order.
    std::sort(inner.begin(), inner.end(),
              [](const InnerPoint& a, const InnerPoint& b) { return a.position < b.position; });
  }
  error = 3;
  // data points into the cells overwritten here, so every (u, v) must be worked out before this
  // call.
  if (!set_inner_points(e, inner, "mesh_boundary_edge_using_its_mate: out of memory\n")) return;
  copy_mate_end(e, m, e->last->data, lastAtStart, (r == 1 ? m->first : m->last)->data, true, ctx);
  e->num_of_points = count_cells(e);
  e->meshed = 1;
  error = 0;
}

}  // namespace pellum::alt
