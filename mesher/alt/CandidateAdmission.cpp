/*
 * Decides whether a triangle on a front segment with a proposed apex may be accepted. The entry
 * points turn a node or an offset point into one Apex, refuse some triangles that are reversed in
 * (u, v), and hand over to admit. That picks (u, v) or space for the orientation check and calls
 * frontCrosses, which collects nearby front segments from the tree and tests them in (u, v), in
 * the triangle's own plane or in both. Results run opposite ways: 1 from the admission tests
 * accepts, 1 from the crossing tests refuses.
 */
#include "alt/CandidateAdmission.h"

#include <algorithm>

#include "alt/BdySegmentList.h"
#include "alt/FrontSurface.h"
#include "alt/FrontTreeSearch.h"
#include "alt/GeomTests.h"
#include "alt/Intersect2d.h"
#include "alt/Nurbs.h"
#include "alt/Vec3Ops.h"

namespace pellum::alt {

namespace {

// The apex as both admissibility tests see it.
struct Apex {
  const ElemNode* node = nullptr;  // none for an offset point
  float u = 0, v = 0;
  const float* point = nullptr;
  const float* normal = nullptr;   // none when the apex carries no normal
  bool interior = false;           // counts as interior in the per-edge (u, v) rule
};

// A 2-D segment with its box.
struct Seg2 {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

bool interior(const ElemNode* n) { return n->loop == 0; }

float areaOf(const FrontSegmentData& s, const Apex& x) {
  return signed_area_2d(s.a->u, s.a->v, s.b->u, s.b->v, x.u, x.v);
}

// 1 when the segment q crosses the edge e: both boxes within boxTol, then the 2-D test.
int edgeCrosses(const Seg2& e, const Seg2& q, double boxTol, double det, double end, double par) {
  const double xmin = std::min(e.x0, e.x1), xmax = std::max(e.x0, e.x1);
  const double ymin = std::min(e.y0, e.y1), ymax = std::max(e.y0, e.y1);
  if (segment_box_overlap(xmin, xmax, ymin, ymax, q.x1 - q.x0, q.y1 - q.y0, q.x1, q.y1, q.x0, q.y0,
                          boxTol) == 0)
    return 0;
  return segments_intersect_2d_tol(e.x1 - e.x0, e.y1 - e.y0, q.x0 - q.x1, q.y0 - q.y1, e.x0, e.y0,
                                   e.x1, e.y1, q.x0, q.y0, q.x1, q.y1, 0, det, end, par);
}

int crossesUv(const Seg2& e, const Seg2& q) { return edgeCrosses(e, q, 0.001, 1e-6, 1e-5, 1e-5); }

// The triangle in (u, v) after the pole rule: A, B, the apex on edge A-apex and on edge
// B-apex (they differ only for a pole apex, whose triangle is then the quadrilateral).
struct UvTriangle {
  double a[2], b[2], xa[2], xb[2];
  double lo[2], hi[2];

  // With two apex positions the shape is a quadrilateral, tested as A, B, xb and A, xb, xa; with
  // one position the second triangle is empty and is left out.
  int contains(double x, double y) const {
    if (point_in_triangle_2d(x, y, a[0], a[1], b[0], b[1], xb[0], xb[1]) == 1) return 1;
    if (xa[0] == xb[0] && xa[1] == xb[1]) return 0;
    return point_in_triangle_2d(x, y, a[0], a[1], xb[0], xb[1], xa[0], xa[1]);
  }
};

UvTriangle uvTriangle(const FrontApexContext& c, const FrontSegmentData& s, const Apex& x) {
  UvTriangle t{{s.a->u, s.a->v}, {s.b->u, s.b->v}, {x.u, x.v}, {x.u, x.v}, {}, {}};
  // A pole is one point in space but a whole side in (u, v), so its free coordinate is borrowed
  // from another corner. With an odd side, a pole apex, A at u = 0.2 and B at u = 0.6, xa gets u
  // 0.2 and xb gets 0.6.
  if (c.degenerate == 1) {
    const int k = c.side % 2 == 1 ? 0 : 1;
    if (s.a->node == c.pole) t.a[k] = k == 0 ? x.u : x.v;
    if (s.b->node == c.pole) t.b[k] = k == 0 ? x.u : x.v;
    if (x.node != nullptr && x.node->node == c.pole) t.xa[k] = t.a[k], t.xb[k] = t.b[k];
  }
  for (int k = 0; k < 2; ++k) {
    t.lo[k] = std::min({t.a[k], t.b[k], t.xa[k], t.xb[k]});
    t.hi[k] = std::max({t.a[k], t.b[k], t.xa[k], t.xb[k]});
  }
  return t;
}

// The plane through M spanned by the triangle; ok false when a normalisation failed.
struct LocalPlane {
  bool ok = false;
  float e1[3], e2[3], n[3];
  const float* origin = nullptr;

  void coordinates(const float* p, double& x, double& y) const {
    float q[3] = {p[0], p[1], p[2]};
    project_point_to_plane(origin, n, q);
    float fx = 0, fy = 0;
    to_plane_coordinates(q, e1, e2, origin, fx, fy);
    x = fx, y = fy;
  }
};

LocalPlane localPlane(const FrontSegmentData& s, const float* apex) {
  LocalPlane p;
  p.origin = s.m;
  v3::sub(s.pb, s.m, p.e1);
  if (normalise3(p.e1, 0.0005f) != 1) return p;
  v3::sub(apex, s.m, p.e2);
  const float along = v3::dot(p.e2, p.e1);
  // Removing the part along e1 leaves e2 square to it; nothing is left for an apex on the line
  // M-B, and ok then stays false.
  for (int k = 0; k < 3; ++k) p.e2[k] -= along * p.e1[k];
  if (normalise3(p.e2, 0.0005f) != 1) return p;
  v3::cross(p.e1, p.e2, p.n);
  p.ok = normalise3(p.n, 0.0005f) == 1;
  return p;
}

int frontCrosses(const FrontApexContext& c, const FrontSegmentData& s, const Apex& x, int uvMode) {
  const FrontHeap& heap = *c.heap;
  // An empty front counts as crossed, so the triangle is refused.
  if (heap.count < 1) return 1;
  const ElemNode* A = s.a;
  const ElemNode* B = s.b;
  const bool aIn = interior(A), bIn = interior(B);
  // An offset apex has no node and counts as interior here, but not in edgeUvFirst, where its
  // interior flag is false.
  const bool triangleInterior = aIn && bIn && (x.node == nullptr || x.interior);
  if ((uvMode == 1 || triangleInterior) && areaOf(s, x) <= -1e-6f) return 1;

  const UvTriangle tri = uvTriangle(c, s, x);
  const Seg2 uvEdge[3] = {{tri.a[0], tri.a[1], tri.xa[0], tri.xa[1]},
                          {tri.b[0], tri.b[1], tri.xb[0], tri.xb[1]},
                          {tri.a[0], tri.a[1], tri.b[0], tri.b[1]}};
  const bool edgeUvFirst[3] = {aIn || x.interior, bIn || x.interior, aIn || bIn};

  LocalPlane plane;
  // In uvMode 1 the plane stays unset, which sends every segment below to the (u, v) test alone.
  if (uvMode == 0) plane = localPlane(s, x.point);
  double pa[2] = {}, pb[2] = {}, px[2] = {};
  if (plane.ok) {
    plane.coordinates(s.pa, pa[0], pa[1]);
    plane.coordinates(s.pb, pb[0], pb[1]);
    plane.coordinates(x.point, px[0], px[1]);
  }
  const Seg2 planeEdge[3] = {{pa[0], pa[1], px[0], px[1]},
                             {pb[0], pb[1], px[0], px[1]},
                             {pa[0], pa[1], pb[0], pb[1]}};

  double lo[2], hi[2];
  for (int k = 0; k < 2; ++k) {
    // The search box grows by a fifth of its extent on both sides, at least 0.001: a width of 0.5
    // is searched with 0.1 more at each end.
    const double w = std::max(0.2 * (tri.hi[k] - tri.lo[k]), 0.001);
    lo[k] = tri.lo[k] - w, hi[k] = tri.hi[k] + w;
  }
  IntNumber* found = nullptr;
  search_for_intersecting(*c.segmentTree, *c.h->shape, lo, hi, found);

  int result = 0;
  for (const IntNumber* cell = found; cell != nullptr && result == 0; cell = cell->next) {
    if (cell->value < 1 || cell->value > heap.count) continue;
    const ElemNode* S1 = heap.entry[cell->value].a;
    const ElemNode* S2 = heap.entry[cell->value].b;
    if (x.node != nullptr) {
      const auto joins = [&](const ElemNode* p, const ElemNode* q) {
        return (S1->node == p->node && S2->node == q->node) || (S1->node == q->node && S2->node == p->node);
      };
      // A front segment that is already an edge of the new triangle touches it by design and must
      // not count as a crossing.
      if (joins(A, x.node) || joins(x.node, B)) continue;
    }
    Seg2 q{S1->u, S1->v, S2->u, S2->v};
    if (c.degenerate == 1) {
      const bool onU = c.side % 2 == 1;
      double& q0 = onU ? q.x0 : q.y0;
      double& q1 = onU ? q.x1 : q.y1;
      // A segment end at the pole takes the other end's coordinate, like the triangle's corners
      // above.
      if (S1->node == c.pole) q0 = q1;
      if (S2->node == c.pole) q1 = q0;
    }
    const bool segInterior = interior(S1) || interior(S2);
    // The segment against the triangle in (u, v).
    const auto crossesInUv = [&] {
      if (segment_box_overlap(tri.lo[0], tri.hi[0], tri.lo[1], tri.hi[1], q.x1 - q.x0, q.y1 - q.y0, q.x1,
                              q.y1, q.x0, q.y0, 0.001) == 0)
        return 0;
      for (const Seg2& e : uvEdge)
        if (crossesUv(e, q) == 1) return 1;
      // A segment lying wholly inside the triangle crosses no edge, so its ends are tested too.
      return tri.contains(q.x0, q.y0) == 1 || tri.contains(q.x1, q.y1) == 1 ? 1 : 0;
    };
    // The segment against the triangle in the local plane.
    const auto crossesInPlane = [&] {
      Seg2 qp;
      plane.coordinates(c.coordinates(S1->node), qp.x0, qp.y0);
      plane.coordinates(c.coordinates(S2->node), qp.x1, qp.y1);
      for (int k = 0; k < 3; ++k) {
        if (edgeUvFirst[k] && segInterior && crossesUv(uvEdge[k], q) == 1) return 1;
        if (edgeCrosses(planeEdge[k], qp, 0.005, 0.0001, 0.001, 0.0005) == 1) return 1;
      }
      return point_in_triangle_2d(qp.x0, qp.y0, pa[0], pa[1], pb[0], pb[1], px[0], px[1]) == 1 ||
                     point_in_triangle_2d(qp.x1, qp.y1, pa[0], pa[1], pb[0], pb[1], px[0], px[1]) == 1
                 ? 1
                 : 0;
    };
    // With no plane, or with no loop node in either triangle or segment, (u, v) alone decides.
    if (!plane.ok || (triangleInterior && interior(S1) && interior(S2))) {
      result = crossesInUv();
      continue;
    }
    // The surface normal under the segment chooses the space; it is looked up only when
    // the two spaces disagree, since evaluating it costs more than both tests.
    const int inUv = crossesInUv(), inPlane = crossesInPlane();
    if (inUv == inPlane) {
      result = inUv;
      continue;
    }
    float ns[3];
    int err = 0;
    get_surface_unit_normal(*c.h->shape, c.h->net, c.h->bin, 0.5 * (q.x0 + q.x1), 0.5 * (q.y0 + q.y1),
                            ns, err, 0.002f);
    // A segment whose surface normal is about 72.5 degrees or more from the plane's is badly
    // foreshortened there, so the (u, v) answer wins; with no normal the plane's does.
    result = err == 0 && v3::dot(ns, plane.n) <= 0.3f ? inUv : inPlane;
  }
  free_value_list(found);
  return result;
}

// Steps shared by the two admissibility tests after their own pre-check.
int admit(const FrontApexContext& c, const FrontSegmentData& s, const Apex& x) {
  int uvMode = 0;
  if (x.normal != nullptr) {
    // With fold 1 nref is not used; the normal is taken from the surface at the segment's (u, v)
    // midpoint, and if that fails uvMode stays 0.
    if (s.fold == 1) {
      float n[3];
      int err = 0;
      get_surface_unit_normal(*c.h->shape, c.h->net, c.h->bin, 0.5 * (s.a->u + s.b->u),
                              0.5 * (s.a->v + s.b->v), n, err, 0.002f);
      if (err == 0 && v3::dot(n, x.normal) <= 0.3f) uvMode = 1;
    } else if (!(v3::dot(x.normal, s.nref) > 0.3f)) {
      uvMode = 1;
    }
  }
  // Orientation is checked in space only with fold 0 and uvMode 0; otherwise the (u, v) area must
  // be at least 1e-6, so a triangle of zero area is refused.
  if (s.fold == 0 && uvMode == 0) {
    if (triangle_normal_agrees(s.nref, s.t, s.pa, x.point) == 0) return 0;
  } else if (areaOf(s, x) < 1e-6f) {
    return 0;
  }
  return frontCrosses(c, s, x, uvMode) == 1 ? 0 : 1;
}

bool haveFront(const FrontApexContext& c, const FrontSegmentData& s) {
  return c.heap != nullptr && c.heap->count >= 1 && s.a != nullptr && s.b != nullptr;
}

Apex nodeApex(const FrontApexContext& c, const ElemNode* C) {
  Apex x;
  x.node = C, x.u = C->u, x.v = C->v, x.point = c.coordinates(C->node);
  x.interior = interior(C);
  // The pole gets no normal, so admit keeps uvMode 0 for it.
  if (C->geometry == 1 && C->node != c.pole) x.normal = C->normal;
  return x;
}

Apex offsetApex(const OffsetPoint* O) {
  Apex x;
  x.u = O->u, x.v = O->v, x.point = O->point;
  if (O->status == 1) x.normal = O->normal;
  return x;
}

}  // namespace

int valid_node_candidate(const FrontApexContext& c, const FrontSegmentData& s, const ElemNode* apex) {
  if (!haveFront(c, s) || apex == nullptr) return 0;
  const Apex x = nodeApex(c, apex);
  const int onLoops = (s.a->loop != 0) + (s.b->loop != 0) + (apex->loop != 0);
  // This early refusal needs at least two corners off the loops and no fold or pole; slightly
  // negative areas above -1e-5 pass on to admit.
  if (s.fold == 0 && c.degenerate == 0 && onLoops <= 1 && areaOf(s, x) <= -1e-5f) return 0;
  return admit(c, s, x);
}

int valid_offset_candidate(const FrontApexContext& c, const FrontSegmentData& s,
                           const OffsetPoint* apex) {
  if (!haveFront(c, s) || apex == nullptr) return 0;
  const Apex x = offsetApex(apex);
  if ((interior(s.a) || interior(s.b)) && areaOf(s, x) <= -1e-5f) return 0;
  return admit(c, s, x);
}

int valid_offset_point(const FrontApexContext& c, const FrontSegmentData& s, const OffsetPoint* apex,
                       const IntNumber* segments, double dmin) {
  // The distance check against the front runs only for candidates already admitted, which also
  // guarantees a heap to pass on.
  if (valid_offset_candidate(c, s, apex) == 0) return 0;
  return offset_point_near_front(*c.h, *c.heap, c.coordinates, segments, *apex, dmin) == 1 ? 0 : 1;
}

// Runs the crossing test without the admission checks, so heap, both segment nodes and apex must
// be set.
int front_crosses_node_triangle(const FrontApexContext& c, const FrontSegmentData& s,
                                const ElemNode* apex, int uvMode) {
  return frontCrosses(c, s, nodeApex(c, apex), uvMode);
}

// As for a node, but no front segment is skipped as a shared edge, since an offset point has no
// node.
int front_crosses_offset_triangle(const FrontApexContext& c, const FrontSegmentData& s,
                                  const OffsetPoint* apex, int uvMode) {
  return frontCrosses(c, s, offsetApex(apex), uvMode);
}

}  // namespace pellum::alt
