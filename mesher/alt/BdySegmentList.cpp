/*
 * Measures how near a point lies to a surface's boundary, in the (u, v) plane and in space. For
 * the plane, loops become segments appended to a list, which must be sorted before a distance is
 * asked for; one list keyed by minimum u and one by minimum v serve too_close_to_bdy. For space,
 * the tree is made over the loops' box, filled with the same segments and searched around the
 * point. Both ways pass over segments lying on the sides of the untrimmed parameter rectangle.
 */
#include "alt/BdySegmentList.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "alt/AltConsole.h"
#include "alt/AltExit.h"
#include "alt/DoubleLinks.h"
#include "alt/GeomTests.h"
#include "base/SegmentDistance.h"

namespace pellum::alt {

namespace {

constexpr float kBig = 1e9f;
constexpr float kTol = 0.00001f;

// A segment lying on a side of the untrimmed parameter rectangle.
bool onDefinitionSide(const DefinitionRange& r, float uA, float vA, float uB, float vB) {
  // Both ends must lie on the same side; a segment that merely touches a side with one end still
  // counts as boundary.
  const auto near = [](float a, float b, float side) {
    return std::fabs(a - side) < kTol && std::fabs(b - side) < kTol;
  };
  return near(uA, uB, r.u0) || near(uA, uB, r.u1) || near(vA, vB, r.v0) || near(vA, vB, r.v1);
}

// The distance along u (alongU) or along v from (qu, qv) to the segments of a list sorted
// by the other coordinate's minimum.
float distanceAlong(const BdySegmentList& list, const DefinitionRange& range, float qu, float qv,
                    int exclude, int node, bool alongU) {
  // a: the coordinate measured along, b: the one the list is sorted by.
  const float qa = alongU ? qu : qv, qb = alongU ? qv : qu;
  float best = kBig;
  for (const BdySegment* s = list.first; s != nullptr; s = s->next) {
    // Keys ascend, so no later segment can reach qb either. On an unsorted list this would stop
    // too early.
    if (s->key > qb + kTol) break;
    const float bmin = alongU ? s->vmin : s->umin, bmax = alongU ? s->vmax : s->umax;
    if (!(bmin <= qb && qb <= bmax)) continue;
    if (onDefinitionSide(range, s->uA, s->vA, s->uB, s->vB)) continue;
    // A point at a boundary node would otherwise measure about zero to the segments that meet
    // there.
    if (exclude == 1 && (s->start == node || s->end == node)) continue;
    const float a0 = alongU ? s->uA : s->vA, b0 = alongU ? s->vA : s->uA;
    const float a1 = alongU ? s->uB : s->vB, b1 = alongU ? s->vB : s->uB;
    const float aExtent = alongU ? s->umax - s->umin : s->vmax - s->vmin;
    float d;
    // A segment almost parallel to the measuring direction has no usable slope, so its nearer end
    // is taken. Otherwise the segment is cut at qb: from (a, b) = (0, 0) to (4, 2) with qb = 1 the
    // cut is at a = 2, and qa = 5 gives 3.
    if (bmax - bmin < kTol)
      d = std::min(std::fabs(a0 - qa), std::fabs(a1 - qa));
    else if (aExtent < kTol)
      d = std::fabs(a0 - qa);
    else
      d = std::fabs(a0 + (a1 - a0) / (b1 - b0) * (qb - b0) - qa);
    best = std::min(best, d);
  }
  return best;
}

}  // namespace

BdySegment* creat_bdy_segment(int start, int end, float uA, float vA, float uB, float vB,
                              int keyChoice) {
  BdySegment* s = new (std::nothrow) BdySegment;
  if (s == nullptr) {
    altFputs("creat_bdy_segment: not enough menory\n");
    return nullptr;
  }
  s->start = start, s->end = end;
  s->uA = uA, s->vA = vA, s->uB = uB, s->vB = vB;
  s->umin = std::min(uA, uB), s->umax = std::max(uA, uB);
  s->vmin = std::min(vA, vB), s->vmax = std::max(vA, vB);
  // Any choice other than 0 keys by minimum v.
  s->key = keyChoice == 0 ? s->umin : s->vmin;
  return s;
}

void build_bdy_segment_list1(BdySegmentList& list, const int* nodes, int loops,
                             const int* loopEnds, const float* u, const float* v, int keyChoice) {
  int first = 0;
  for (int l = 0; l < loops; ++l) {
    // Segments join consecutive nodes within a loop. Loop ends {4, 7} give 0-1, 1-2, 2-3, 4-5 and
    // 5-6: nothing joins 3 to 4, and no segment is added from a loop's last node to its first, so
    // a closed loop must repeat its first node.
    for (int j = first + 1; j < loopEnds[l]; ++j) {
      BdySegment* s = creat_bdy_segment(nodes[j - 1], nodes[j], u[j - 1], v[j - 1], u[j], v[j], keyChoice);
      if (s == nullptr) {
        altFputs("build_bdy_segment_list1: no enough memory\n");
        altExit(1);
      }
      insert_into_bdy_segment_list(list, s);
    }
    first = loopEnds[l];
  }
}

// Appends whatever the key, so the order is right only after sort_bdy_segment_list.
void insert_into_bdy_segment_list(BdySegmentList& list, BdySegment* segment) {
  append_linked(list.first, list.last, segment);
}

void sort_bdy_segment_list(BdySegmentList& list) {
  // A stable sort gives the insertion sort's order without its quadratic time.
  std::vector<BdySegment*> all;
  // The pointers are gathered first because relinking changes the next links this walk follows.
  for (BdySegment* s = list.first; s != nullptr; s = s->next) all.push_back(s);
  std::stable_sort(all.begin(), all.end(), [](const BdySegment* a, const BdySegment* b) { return a->key < b->key; });
  list.first = list.last = nullptr;
  for (BdySegment* s : all) insert_into_bdy_segment_list(list, s);
}

void free_bdy_segment_list(BdySegmentList& list) { free_linked(list.first, list.last); }

float distance_to_bdy_along_u(const BdySegmentList& byV, const DefinitionRange& range, float qu,
                              float qv, int exclude, int node) {
  return distanceAlong(byV, range, qu, qv, exclude, node, true);
}

float distance_to_bdy_along_v(const BdySegmentList& byU, const DefinitionRange& range, float qu,
                              float qv, int exclude, int node) {
  return distanceAlong(byU, range, qu, qv, exclude, node, false);
}

int too_close_to_bdy(const BdySegmentList& byU, const BdySegmentList& byV,
                     const DefinitionRange& range, float qu, float qv, float clearU,
                     float clearV, int exclude, int node) {
  const float du = distance_to_bdy_along_u(byV, range, qu, qv, exclude, node);
  const float dv = distance_to_bdy_along_v(byU, range, qu, qv, exclude, node);
  // Being somewhat near counts only in both directions, being very near in either. With both
  // clearances 1, distances 0.9 and 0.9 are too close, 0.9 and 2 are not, and 0.7 and 2 are. A
  // direction without segments yields 1e9 and so passes for any ordinary clearance.
  if ((du < clearU && dv < clearV) || du < 0.8f * clearU || dv < 0.8f * clearV) return 1;
  return -1;
}

void loops_3d_box(const NodeCoordinates& xyz, const int* nodes, int loops, const int* loopEnds,
                  float& xmin, float& ymin, float& zmin, float& xmax, float& ymax, float& zmax) {
  float lo[3] = {kBig, kBig, kBig}, hi[3] = {-kBig, -kBig, -kBig};
  // Loop ends are cumulative, so the last one is the node total. Without nodes the box comes back
  // inverted, minimum 1e9 and maximum -1e9.
  const int total = loops > 0 ? loopEnds[loops - 1] : 0;
  for (int j = 0; j < total; ++j) {
    const float* p = xyz(nodes[j]);
    for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
  }
  xmin = lo[0], ymin = lo[1], zmin = lo[2], xmax = hi[0], ymax = hi[1], zmax = hi[2];
}

bool make_bdy_segment_tree(BdySegmentTree& tree, const float* lo, const float* hi) {
  const double l[3] = {lo[0], lo[1], lo[2]}, h[3] = {hi[0], hi[1], hi[2]};
  double low[6], high[6];
  segmentRootRegion<3>(l, h, 10.0, low, high);
  return tree.init(low, high);
}

void fill_bdy_segment_tree(BdySegmentTree& tree, const NodeCoordinates& xyz, const int* nodes,
                           int loops, const int* loopEnds, const float* u, const float* v) {
  int first = 0;
  for (int l = 0; l < loops; ++l) {
    for (int j = first + 1; j < loopEnds[l]; ++j) {
      const float *a = xyz(nodes[j - 1]), *b = xyz(nodes[j]);
      // Both end points together form the six-number key, which is why the tree's region has six
      // dimensions.
      const double ends[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
      double key[6];
      segmentKey<3>(ends, 2, key);
      int err = 0;
      tree.insert(key, BdySegmentItem{nodes[j - 1], nodes[j], u[j - 1], v[j - 1], u[j], v[j]}, err);
    }
    first = loopEnds[l];
  }
}

float get_the_distance_to_3d_boundary(const BdySegmentTree* tree, const NodeCoordinates& xyz,
                                      const DefinitionRange& range, const float* P, float qu,
                                      float qv, float radius, const double* lower,
                                      const double* upper) {
  // A missing or empty tree reports 1e9, the same value as a search that meets no counting
  // segment, so callers see the point as far away.
  if (tree == nullptr || tree->root() == nullptr) {
    altFputs("get_the_distance_to_3d_boundary: BST == NULL\n");
    return kBig;
  }
  const double p[3] = {P[0], P[1], P[2]};
  double ql[6], qh[6];
  overlapQuery<3>(lower, upper, p, p, 1.2 * radius, ql, qh);
  float best = kBig;
  tree->search(ql, qh, [&](const BdySegmentTree::Node& n) {
    const BdySegmentItem& s = n.item;
    if (onDefinitionSide(range, s.u0, s.v0, s.u1, s.v1)) return true;
    // The area is positive to the left of the segment's direction, so loops must run with the
    // surface on their left. For (0, 0) to (1, 0), the point (0.5, -0.1) gives -0.1 and hence
    // distance 0. Points practically on the line also get 0.
    const float d = signed_area_2d(s.u0, s.v0, s.u1, s.v1, qu, qv) >= 0.00002f
                        ? point_segment_distance3d(P, xyz(s.start), xyz(s.end))
                        : 0.0f;
    best = std::min(best, d);
    return true;
  });
  return best;
}

// Equal ids answer 1 here, unlike in bdy_nodes_coincide, and the tolerance is a straight distance
// of 0.003 rather than a limit per coordinate.
int nodes_coincide(const NodeCoordinates& xyz, int a, int b) {
  if (a == b) return 1;
  return std::sqrt(dist_squared3(xyz(a), xyz(b))) < 0.003f ? 1 : 0;
}

// The remainder keeps the key's sign: 27 gives 7, but -3 gives -3, so an array index needs a
// non-negative key.
int bucket_of_key(int key) { return key % 10; }

float absolute_value(float x) { return std::fabs(x); }

// Twice the triangle's area, positive when A, B, q turn counter-clockwise: (0, 0), (1, 0), (0, 1)
// gives 1.
float signed_area_2d(float uA, float vA, float uB, float vB, float qu, float qv) {
  return uA * vB - vA * uB + vA * qu - uA * qv + uB * qv - vB * qu;
}

}  // namespace pellum::alt
