/*
 * Finds out whether any two boundary segments cross by storing them all in a tree and then
 * querying the tree with each one in turn. The tree is complete before the first query, so the
 * order of loops does not affect which pairs are compared. Filling and querying walk the loops
 * through the same helper and therefore see the same segments. The tree only narrows the
 * candidates by box; the exact test decides, and the first crossing ends the work.
 */
#include "alt/LoopsCross2d.h"

#include <algorithm>
#include <cmath>

#include "alt/Intersect2d.h"

namespace pellum::alt {

namespace {

constexpr float kTol = 0.00001f;

bool samePoint(const float* a, const float* b) {
  return std::fabs(a[0] - b[0]) < kTol && std::fabs(a[1] - b[1]) < kTol;
}

// Calls f(i, j) for the segment from point i to point j of every loop, j running over
// the points whose node id differs from the last one kept; stops when f returns false.
template <class F>
bool forEachSegment(int loops, const int* loopEnds, const int* nodes, F f) {
  int first = 0;
  for (int l = 0; l < loops; ++l) {
    // Compares with the last point kept, not just the previous one, so a run of repeats collapses:
    // ids 7, 7, 8, 9 give the segments 0-2 and 2-3. No segment is added from the last point to the
    // first, so a closed loop must repeat its first point.
    int kept = first;
    for (int j = first + 1; j < loopEnds[l]; ++j) {
      if (nodes[j] == nodes[kept]) continue;
      if (!f(kept, j)) return false;
      kept = j;
    }
    first = loopEnds[l];
  }
  return true;
}

void segmentBox(const float* p, const float* q, double* key) {
  const double ends[4] = {p[0], p[1], q[0], q[1]};
  segmentKey<2>(ends, 2, key);
}

}  // namespace

void loops_cross_2d(double xmin, double ymin, double xmax, double ymax, int loops,
                    const int* loopEnds, const float* xy, const int* nodes, int& crossing,
                    int& failure) {
  crossing = 0, failure = 0;
  const double lo[2] = {xmin, ymin}, hi[2] = {xmax, ymax};
  double low[4], high[4];
  segmentRootRegion<2>(lo, hi, 10.0, low, high);
  Seg2dTree tree;
  if (!tree.init(low, high)) {
    // On failure crossing stays 0 without having been tested, so callers must look at failure
    // first.
    failure = 1;
    return;
  }
  fill_seg2d_tree(tree, loops, loopEnds, xy, nodes, failure);
  if (failure != 0) return;
  // Minimum pair first, then maximum pair: the search reads the upper corner at box + 2.
  const double box[4] = {xmin, ymin, xmax, ymax};
  forEachSegment(loops, loopEnds, nodes, [&](int i, int j) {
    const double pq[4] = {xy[2 * i], xy[2 * i + 1], xy[2 * j], xy[2 * j + 1]};
    search_for_crossing_seg2d(tree, box, pq, nodes[i], nodes[j], crossing);
    return crossing == 0;
  });
}

void fill_seg2d_tree(Seg2dTree& tree, int loops, const int* loopEnds, const float* xy,
                     const int* nodes, int& failure) {
  failure = 0;
  forEachSegment(loops, loopEnds, nodes, [&](int i, int j) {
    double key[4];
    segmentBox(&xy[2 * i], &xy[2 * j], key);
    int err = 0;
    tree.insert(key, Seg2dItem{xy[2 * i], xy[2 * i + 1], xy[2 * j], xy[2 * j + 1], nodes[i], nodes[j]}, err);
    if (err != 0) failure = 1;
    return err == 0;
  });
}

void search_for_crossing_seg2d(const Seg2dTree& tree, const double* box, const double* pq,
                               int a, int b, int& crossing) {
  crossing = 0;
  const double ends[4] = {pq[0], pq[1], pq[2], pq[3]};
  double key[4], ql[4], qh[4];
  segmentKey<2>(ends, 2, key);
  overlapQuery<2>(box, box + 2, key, key + 2, 0.0, ql, qh);
  const float P[2] = {float(pq[0]), float(pq[1])}, Q[2] = {float(pq[2]), float(pq[3])};
  tree.search(ql, qh, [&](const Seg2dTree::Node& n) {
    const Seg2dItem& s = n.item;
    // Skips the segment itself, which is also in the tree, and another with the same two nodes in
    // either direction, such as an edge the loops run along twice.
    if ((s.node0 == a && s.node1 == b) || (s.node0 == b && s.node1 == a)) return true;
    const float R[2] = {s.x0, s.y0}, S[2] = {s.x1, s.y1};
    if (segments_cross_2d(P, Q, R, S) == 1) crossing = 1;
    // Returning true continues the tree search; false ends it at the first crossing.
    return crossing == 0;
  });
}

int segments_cross_2d(const float* P, const float* Q, const float* R, const float* S) {
  const float slack = 0.001f;
  if (std::max(P[0], Q[0]) + slack < std::min(R[0], S[0]) || std::max(R[0], S[0]) < std::min(P[0], Q[0]) - slack ||
      std::max(P[1], Q[1]) + slack < std::min(R[1], S[1]) || std::max(R[1], S[1]) < std::min(P[1], Q[1]) - slack)
    return 0;
  const double d1x = double(Q[0]) - P[0], d1y = double(Q[1]) - P[1];
  // This direction runs from S to R, and the signs in D, t and s rely on it. For P (0,0), Q (4,0),
  // R (1,-1), S (1,3), D is 16 and t = s = 0.25.
  const double d2x = double(R[0]) - S[0], d2y = double(R[1]) - S[1];
  const double D = d1y * d2x - d2y * d1x;
  const double ex = double(P[0]) - R[0], ey = double(P[1]) - R[1];
  const bool pr = samePoint(P, R), ps = samePoint(P, S), qr = samePoint(Q, R), qs = samePoint(Q, S);
  if (std::fabs(D) >= kTol) {
    const double t = (ex * d2y - ey * d2x) / D, s = (ey * d1x - ex * d1y) / D;
    const bool within = t >= -0.0001 && t <= 1.0001 && s >= -0.0001 && s <= 1.0001;
    // Shared ends are recognised by coordinates, not node ids. An end touching the middle of the
    // other segment does count as a crossing.
    return within && !(pr || ps || qr || qs) ? 1 : 0;
  }
  // From here the segments are nearly parallel. Two shared ends mean the same segment, and one
  // shared end leaves only the question whether both run the same way from it.
  if ((pr && qs) || (ps && qr)) return 0;
  if (pr) return collinear_overlap_at_shared_end(P, Q, S);
  if (ps) return collinear_overlap_at_shared_end(P, Q, R);
  if (qr) return collinear_overlap_at_shared_end(Q, P, S);
  if (qs) return collinear_overlap_at_shared_end(Q, P, R);
  if (distance_point_to_line_2d(P[0], P[1], Q[0], Q[1], R[0], R[1], kTol) < kTol)
    return point_strictly_inside_extent(P, Q, R, kTol) == 1 || point_strictly_inside_extent(P, Q, S, kTol) == 1 ? 1 : 0;
  return 0;
}

int collinear_overlap_at_shared_end(const float* X, const float* A, const float* B) {
  // X is the point tested and A-B the span. With X at 0, A at 1 and B at 3, X is outside and the
  // result is 1; with B at -2 it lies between them and the result is 0.
  return point_outside_segment_span(X[0], X[1], A[0], A[1], B[0], B[1], kTol);
}

int point_strictly_inside_extent(const float* A, const float* B, const float* X, float tol) {
  // Measures extent only, so the caller must first establish that X is close to the line.
  return point_within_segment_span(A[0], A[1], B[0], B[1], X[0], X[1], tol);
}

}  // namespace pellum::alt
