/*
 * Picks the third corner of the triangle over a front segment in stages, and the first stage that
 * settles on an apex ends the search. ApexChoice carries the outcome together with the local size,
 * midpoint and height that a second attempt reads, so the first attempt must have run on the same
 * object. error and failed stop the sequence at once, while kind None with neither set means that
 * nothing admissible was found. Lists from the searches are freed here, but a chosen offset point
 * passes to the caller.
 */
#include "alt/ApexChoice.h"

#include <algorithm>
#include <cmath>

#include "alt/CandidateAdmission.h"
#include "alt/FrontCandidates.h"
#include "alt/FrontTreeSearch.h"
#include "alt/GeomTests.h"
#include "alt/Vec3Ops.h"

namespace pellum::alt {

namespace {

// The front segments whose 3-D boxes overlap the cube of half-width w about p; false
// (choice failed) when the search ran out of memory.
bool segmentsNear(const FrontApexContext& c, const float* p, double w, IntNumber*& list,
                  ApexChoice& choice) {
  const double lo[3] = {p[0] - w, p[1] - w, p[2] - w}, hi[3] = {p[0] + w, p[1] + w, p[2] + w};
  int err = 0;
  search_for_intersecting_front_3d(*c.segment3dTree, c.boxLow, c.boxHigh, lo, hi, list, err);
  if (err != 0) choice.failed = 1;
  return err == 0;
}

// The best admissible end node of the front segments near p, or nullptr.
ElemNode* bestNodeNear(const FrontApexContext& c, const FrontSegmentData& s, const float* p, double w,
                       IntNumber*& segments, ApexChoice& choice) {
  // An empty search is no failure: it gives nullptr with both flags clear. The segment list is
  // left to the caller on every path, because chooseWithOffset still tests the offset point
  // against it.
  if (!segmentsNear(c, p, w, segments, choice) || segments == nullptr) return nullptr;
  ElemNodeCell* nodes = nullptr;
  int err = 0;
  get_adjacent_valid_front_nodes(*c.heap, segments, s.a, s.b, nodes, err);
  ElemNode* best = nullptr;
  if (err != 0)
    choice.error = 1;
  else
    get_best_front_node_candidate(c, s, nodes, best);
  free_cell_list(nodes);
  return best;
}

void takeNode(ApexChoice& choice, ElemNode* n) {
  choice.kind = ApexKind::Node;
  choice.node = n;
}

bool stopped(const ApexChoice& choice) { return choice.error != 0 || choice.failed != 0; }

// The wider search about the chord midpoint.
void widerSearch(const FrontApexContext& c, const FrontSegmentData& s, ApexChoice& choice) {
  IntNumber* segments = nullptr;
  ElemNode* n = bestNodeNear(c, s, s.m, 2.0 * c.size, segments, choice);
  free_value_list(segments);
  if (n != nullptr && !stopped(choice)) takeNode(choice, n);
}

// The offset point O against the best nearby front node N, then the wider search.  O is
// the choice's when taken, freed otherwise.
void chooseWithOffset(const FrontApexContext& c, const FrontSegmentData& s, OffsetPoint* O,
                      ApexChoice& choice) {
  const double size = c.size;
  // The target size leans partly on the segment's own length: size 10 and length 20 give hq = 7 +
  // 6 = 13 and dmin = 6.5.
  const double hq = 0.7 * size + 0.3 * s.length;
  const double dmin = hq / 2;
  IntNumber* segments = nullptr;
  ElemNode* N = bestNodeNear(c, s, O->point, 1.5 * std::max<double>(choice.g, size), segments, choice);
  if (stopped(choice)) {
    free_value_list(segments);
    delete O;
    return;
  }
  // Without a node numbered 1 or more the rival quality stays -1, so a valid offset point wins
  // with any quality above that.
  float qN = -1.0f;
  if (N != nullptr && N->node >= 1) qN = triangle_quality_with_size(s.pa, c.coordinates(N->node), s.pb, hq);
  bool okO = valid_offset_point(c, s, O, segments, dmin) == 1;
  if (!okO && N != nullptr) {
    const float* pn = c.coordinates(N->node);
    if (v3::distance(pn, s.pa) > 1.2 * size || v3::distance(pn, s.pb) > 1.2 * size) {
      // At most eleven pulls towards the midpoint, each asking for 0.9 of the current parameter
      // offset: 1.0 asks for 0.9 and, once moved there, for 0.81. They are tried only when N is
      // farther than 1.2 sizes from an end; a closer N is taken at once.
      for (int k = 0; k <= 10 && !okO; ++k) {
        int refused = 0;
        move_offset_point(*c.h, choice.midU + 0.9 * (O->u - choice.midU),
                          choice.midV + 0.9 * (O->v - choice.midV), s.m, dmin, *O, refused);
        if (refused == 1) break;
        okO = valid_offset_point(c, s, O, segments, dmin) == 1;
      }
    }
  }
  free_value_list(segments);
  if (okO && (N == nullptr || triangle_quality_with_size(s.pa, O->point, s.pb, hq) > qN)) {
    // From here the choice owns O; every other path through this function deletes it.
    choice.kind = ApexKind::Offset;
    choice.offset = O;
    return;
  }
  delete O;
  if (N != nullptr) return takeNode(choice, N);
  widerSearch(c, s, choice);
}

// Height correction of (u, v), the offset point there, and the choice with it.
void chooseFromIdealPoint(const FrontApexContext& c, const FrontSegmentData& s, double u, double v,
                          ApexChoice& choice) {
  int status = 0;
  correct_ideal_height(*c.h, choice.midU, choice.midV, choice.mid, choice.height, u, v, status);
  if (status != 0) {
    choice.failed = 1;
    return;
  }
  OffsetPoint* O = nullptr;
  int err = 0;
  make_offset_point(*c.h, u, v, O, err);
  if (err != 0) {
    choice.error = 1;
    return;
  }
  chooseWithOffset(c, s, O, choice);
}

// Keeps g, the midpoint and the height for the new attempt. The offset is dropped without a
// delete, so the choice must not still own a point.
void clearOutcome(ApexChoice& choice) {
  choice.kind = ApexKind::None;
  choice.node = nullptr;
  choice.offset = nullptr;
  choice.error = choice.failed = 0;
}

}  // namespace

void choose_front_apex(const FrontApexContext& c, const FrontSegmentData& s, ApexChoice& choice) {
  choice = ApexChoice{};
  ElemNode* C = nullptr;
  get_candidate_from_adjacent_fronts(c, s, C, choice.error);
  if (choice.error != 0) return;
  const double reach = 1.8 * c.size;
  if (C != nullptr) {
    const float* pc = c.coordinates(C->node);
    if (v3::distance(pc, s.pa) <= reach && v3::distance(pc, s.pb) <= reach) return takeNode(choice, C);
  }
  float mean = 0;
  int count = 0;
  mean_front_edge_length(c.nodes, c.fill, c.coordinates, s.pa, s.pb, s.a, s.b, mean, count);
  choice.g = local_front_size(mean, count, s.length, c.size);
  int status = 0;
  segment_surface_midpoint(*c.h, s.pa, s.pb, s.a->u, s.a->v, s.b->u, s.b->v, choice.midU, choice.midV,
                           choice.mid, status);
  if (status != 0) {
    choice.error = 1;
    return;
  }
  double u = 0, v = 0;
  ideal_point_param(*c.h, choice.g, s.a, s.b, choice.midU, choice.midV, c.size, u, v, choice.height,
                    status);
  if (status != 0) {
    choice.failed = 1;
    return;
  }
  // kind stays None with no failure flag, which leaves the second ideal point to be tried; g,
  // midpoint and height are already filled for it.
  if (param_in_surface_box(*c.h, u, v) == 0) {
    choice.outside = 1;
    return;
  }
  chooseFromIdealPoint(c, s, u, v, choice);
}

void choose_apex_at_second_ideal_point(const FrontApexContext& c, const FrontSegmentData& s,
                                       double u, double v, ApexChoice& choice) {
  clearOutcome(choice);
  // Unlike in the first attempt, a point outside the parameter box goes straight to the wider
  // search and leaves outside unchanged.
  if (param_in_surface_box(*c.h, u, v) == 0) return widerSearch(c, s, choice);
  chooseFromIdealPoint(c, s, u, v, choice);
}

void choose_apex_by_wider_search(const FrontApexContext& c, const FrontSegmentData& s,
                                 ApexChoice& choice) {
  clearOutcome(choice);
  widerSearch(c, s, choice);
}

}  // namespace pellum::alt
