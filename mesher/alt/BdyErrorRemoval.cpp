/*
 * Rebuilds each boundary loop of a surface by way of a doubly linked chain of segments.
 * del_boundary_error checks the cumulative ends, then cleanLoop turns one loop after another into
 * a chain, merges coincident nodes, bridges breaks, drops folded segments and writes the chain to
 * a separate BoundaryLoops. The order matters: merging can break the chain, and the fold test
 * reads both neighbours of a segment. The caller's loops are replaced once the last loop has
 * succeeded, so a failure in between discards the partial result.
 */
#include "alt/BdyErrorRemoval.h"

#include "alt/AltConsole.h"
#include "alt/AltExit.h"
#include "alt/BdyNodeMerge.h"
#include "alt/BdySegmentList.h"
#include "alt/GeomTests.h"
#include "alt/Intersect2d.h"

namespace pellum::alt {

namespace {

// Appends a new segment; without memory the program stops with the caller's message.
void appendOrStop(BdySeg3dblList& list, int a, float ua, float va, int b, float ub, float vb,
                  const char* message) {
  BdySeg3dbl* s = creat_bdy_3dbl_seg(a, ua, va, b, ub, vb);
  if (s == nullptr) {
    altPuts(message);
    altExit(1);
  }
  append_bdy_3dbl_seg(list, s);
}

constexpr const char* kNoMemory = "del_boundary_error ...: not enough menory";

// The chain of loop [first, last] (zero-based, last repeating or ending near the first).
void buildChain(const BoundaryLoops& L, const NodeCoordinates& xyz, int first, int last,
                BdySeg3dblList& list) {
  // A loop of a single node leaves the chain empty, and cleanLoop then rejects it as too short.
  if (last - first < 1) return;
  for (int k = first + 1; k < last; ++k)
    appendOrStop(list, L.nodes[k - 1], L.u[k - 1], L.v[k - 1], L.nodes[k], L.u[k], L.v[k], kNoMemory);
  // With entries 0, 1, 2, 3 where 3 coincides with 0 the chain is 0-1, 1-2, 2-0 and the (u, v) of
  // entry 3 is dropped; where 3 lies elsewhere it is 0-1, 1-2, 2-3, 3-0.
  const int p = last - 1;
  if (nodes_coincide(xyz, L.nodes[last], L.nodes[first]) == 1) {
    appendOrStop(list, L.nodes[p], L.u[p], L.v[p], L.nodes[first], L.u[first], L.v[first], kNoMemory);
  } else {
    appendOrStop(list, L.nodes[p], L.u[p], L.v[p], L.nodes[last], L.u[last], L.v[last], kNoMemory);
    appendOrStop(list, L.nodes[last], L.u[last], L.v[last], L.nodes[first], L.u[first], L.v[first], kNoMemory);
  }
}

// Puts a segment between neighbours that no longer meet, then closes the ring from last to first.
// The gap is inserted before s, so the walk does not visit it again. The list must not be empty,
// since its ends are read without a test.
void reconnect(BdySeg3dblList& list, const NodeCoordinates& xyz) {
  for (BdySeg3dbl* s = list.first != nullptr ? list.first->next : nullptr; s != nullptr; s = s->next) {
    BdySeg3dbl* p = s->prev;
    if (nodes_coincide(xyz, p->end, s->start) == 1) continue;
    BdySeg3dbl* gap = creat_bdy_3dbl_seg(p->end, p->eu, p->ev, s->start, s->su, s->sv);
    if (gap == nullptr) {
      altPuts(kNoMemory);
      altExit(1);
    }
    insert_bdy_3dbl_seg_after(list, p, gap);
  }
  const BdySeg3dbl *a = list.first, *z = list.last;
  if (nodes_coincide(xyz, z->end, a->start) == 0)
    appendOrStop(list, z->end, z->eu, z->ev, a->start, a->su, a->sv,
                 "delete_intersecting_boundary ...: not enough menory");
}

// Takes out a segment t when its two neighbours cross in either test. The first and last segments
// are never candidates, as t needs a neighbour on both sides.
void removeFolds(const SurfaceHandles& surface, const BinomialTable* bin,
                 const NodeCoordinates& xyz, BdySeg3dblList& list) {
  BdySeg3dbl* t = list.first->next;
  while (t != nullptr && t->next != nullptr) {
    const int in3d = neighbour_segments_cross_3d(surface, bin, xyz, t);
    const int inUv = neighbour_segments_cross_uv(t);
    BdySeg3dbl* n = t->next;
    if (in3d == 1 || inUv == 1) {
      // n is made to start where p ends before t goes, so the chain stays connected; n is tested
      // next, against p as its new predecessor.
      const BdySeg3dbl* p = t->prev;
      n->start = p->end, n->su = p->eu, n->sv = p->ev;
      remove_bdy_3dbl_seg(list, t);
    }
    t = n;
  }
}

// Appends the chain's nodes to the work arrays; false when they would overflow.
bool writeChain(const BdySeg3dblList& list, const NodeCoordinates& xyz, BoundaryLoops& out) {
  const auto put = [&](int node, float u, float v) {
    if (static_cast<int>(out.nodes.size()) >= kMaxCleanedNodes) return false;
    out.nodes.push_back(node), out.u.push_back(u), out.v.push_back(v);
    return true;
  };
  const BdySeg3dbl* a = list.first;
  if (!put(a->start, a->su, a->sv)) return false;
  for (const BdySeg3dbl* s = a->next; s != nullptr; s = s->next) {
    const BdySeg3dbl* p = s->prev;
    if (nodes_coincide(xyz, p->end, s->start) == 0 && !put(p->end, p->eu, p->ev)) return false;
    if (!put(s->start, s->su, s->sv)) return false;
  }
  // The first node is written again to close the loop, so three segments give four nodes. The end
  // pushed below is the total over the loops so far, one past the zero-based last index.
  if (!put(a->start, a->su, a->sv)) return false;
  out.ends.push_back(static_cast<int>(out.nodes.size()));
  return true;
}

// The loop's cleaned chain into out; skip 1 when it is too short or out is full.
void cleanLoop(const SurfaceHandles& surface, const BinomialTable* bin, const NodeCoordinates& xyz,
               const BoundaryLoops& in, int first, int last, BoundaryLoops& out, int& skip) {
  BdySeg3dblList list;
  buildChain(in, xyz, first, last, list);
  merge_coincident_bdy_nodes(surface.point, xyz, list);
  if (list.count > 2) reconnect(list, xyz);
  if (list.count > 2) removeFolds(surface, bin, xyz, list);
  // Counted after the folds are gone, because each removal shortens the chain and two segments
  // enclose nothing.
  if (list.count <= 2) {
    skip = 1;
  } else if (!writeChain(list, xyz, out)) {
    altPrintf("del_boundary_error: more than %d boundary nodes\n", kMaxCleanedNodes);
    skip = 1;
  }
  free_bdy_3dbl_seg_list(list);
}

}  // namespace

void del_boundary_error(const SurfaceHandles& surface, const NodeCoordinates& xyz,
                        BoundaryLoops& loops, int& skip) {
  if (surface.shape == nullptr || surface.net == nullptr || surface.net->xyz.empty() || !surface.point) return;
  BinomialTable bin;
  if (surface.shape->rational) {
    if (surface.net->weights.empty()) return;
    allocate_memory_for_bin(1, bin);
    fill_binomial_table(1, bin);
  }
  // The returns above leave skip as the caller set it; from here on it is defined.
  skip = 0;
  const int count = static_cast<int>(loops.ends.size());
  if (count > kMaxCleanedLoops) {
    altPrintf("del_boundary_error: %d loops, more than %d\n", count, kMaxCleanedLoops);
    skip = 1;
    return;
  }
  for (int l = 0; l < count; ++l) {
    // Ends {4, 9} mean entries 0 to 3 and 4 to 8. An end that does not exceed the one before would
    // be an empty or backward loop, and one past the arrays would be read out of range.
    const int from = l == 0 ? 0 : loops.ends[l - 1];
    if (loops.ends[l] <= from || loops.ends[l] > static_cast<int>(loops.nodes.size()) ||
        loops.u.size() < loops.nodes.size() || loops.v.size() < loops.nodes.size()) {
      altPrintf("del_boundary_error: loop %d ends at %d, outside its boundary nodes\n", l + 1, loops.ends[l]);
      skip = 1;
      return;
    }
  }
  BoundaryLoops out;
  int first = 0;
  for (int l = 0; l < count; ++l) {
    cleanLoop(surface, surface.shape->rational ? &bin : nullptr, xyz, loops, first, loops.ends[l] - 1, out, skip);
    if (skip == 1) return;
    first = loops.ends[l];
  }
  loops = std::move(out);
}

int neighbour_segments_cross_uv(const BdySeg3dbl* seg) {
  const BdySeg3dbl *p = seg->prev, *n = seg->next;
  if (p == nullptr || n == nullptr) return 0;
  return segments_intersect_2d(p->su, p->sv, p->eu, p->ev, n->su, n->sv, n->eu, n->ev, 0);
}

int neighbour_segments_cross_3d(const SurfaceHandles& surface, const BinomialTable* bin,
                                const NodeCoordinates& xyz, const BdySeg3dbl* seg) {
  const BdySeg3dbl *p = seg->prev, *n = seg->next;
  if (p == nullptr || n == nullptr) return 0;
  // The tangent plane is taken at the surface point M of the segment's middle parameters. Without
  // a usable normal or axis the answer is 0, which leaves the decision to the (u, v) test.
  const float um = 0.5f * (seg->su + seg->eu), vm = 0.5f * (seg->sv + seg->ev);
  float N[3];
  int err = 0;
  get_surface_unit_normal(*surface.shape, surface.net, bin, um, vm, N, err, 0.002f);
  if (err != 0) return 0;
  float M[3], E[3], a1[3], a2[3];
  surface.point(um, vm, M);
  surface.point(seg->eu, seg->ev, E);
  for (int k = 0; k < 3; ++k) a1[k] = E[k] - M[k];
  if (normalise3(a1, 0.0001f) != 1) return 0;
  a2[0] = N[1] * a1[2] - N[2] * a1[1];
  a2[1] = N[2] * a1[0] - N[0] * a1[2];
  a2[2] = N[0] * a1[1] - N[1] * a1[0];
  // N x a1 is already perpendicular to a1 in exact arithmetic, so this takes out rounding before
  // a2 is scaled to unit length.
  const float along = a2[0] * a1[0] + a2[1] * a1[1] + a2[2] * a1[2];
  for (int k = 0; k < 3; ++k) a2[k] -= along * a1[k];
  if (normalise3(a2, 0.0001f) != 1) return 0;
  float x[4], y[4];
  const int ids[4] = {p->start, p->end, n->start, n->end};
  for (int i = 0; i < 4; ++i) {
    // The projection works in place on q, a copy, so the node itself does not move.
    const float* c = xyz(ids[i]);
    float q[3] = {c[0], c[1], c[2]};
    project_point_to_plane(M, N, q);
    to_plane_coordinates(q, a1, a2, M, x[i], y[i]);
  }
  return segments_intersect_2d(x[0], y[0], x[1], y[1], x[2], y[2], x[3], y[3], 0);
}

}  // namespace pellum::alt
