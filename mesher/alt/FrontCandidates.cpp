/*
 * Gathers existing front nodes as possible apexes for the segment A-B and picks the one that sees
 * it under the widest angle. Cells come either from the neighbour records of A and B, filtered as
 * they are collected, or from the end nodes of segments given by heap position, whose
 * admissibility is tested only at selection. Both ways use the same search for the smallest apex
 * cosine. The first frees its own list; the second adds to a list that the caller keeps.
 */
#include "alt/FrontCandidates.h"

#include <cmath>

#include "alt/AltConsole.h"
#include "alt/BdySegmentList.h"
#include "alt/CandidateAdmission.h"
#include "alt/GeomTests.h"
#include "base/SegmentDistance.h"
#include "alt/IdealPoint.h"
#include "alt/Vec3Ops.h"

namespace pellum::alt {

namespace {

// The angle gate of a neighbour C of A (side 1) or of B (side 2): C must lie on the
// unmeshed side and make at most 75 degrees with the segment at that end.
bool passesAngleGate(const FrontApexContext& c, const FrontSegmentData& s, const ElemNode* C, int side) {
  if (C->node < 1 || s.length < 0.001f) return false;
  constexpr float kCos75 = 0.258819f;
  const ElemNode* end = side == 1 ? s.a : s.b;
  // The segment's reference normal comes first, then the end node's own; with neither, the
  // distances below decide.
  const float* normal = s.nrefStatus == 1 ? s.nref : end->geometry == 1 ? end->normal : nullptr;
  const float* pc = c.coordinates(C->node);
  const float* pe = side == 1 ? s.pa : s.pb;
  if (normal != nullptr) {
    float v[3], w[3];
    v3::sub(pc, pe, v);
    if (normalise3(v, 0.001f) != 1) return false;
    const float back[3] = {-s.t[0], -s.t[1], -s.t[2]};
    // The operands swap with the side so that w points the same way at both ends: for A (0,0), B
    // (1,0) and C (0.5,1) both products point along +z.
    if (side == 1)
      v3::cross(s.t, v, w);
    else
      v3::cross(v, back, w);
    if (normalise3(w, 0.001f) != 1) return false;
    const float cosine = side == 1 ? v3::dot(s.t, v) : v3::dot(back, v);
    return v3::dot(w, normal) >= 0.0f && cosine >= kCos75;
  }
  // Law of cosines, so only the angle is tested: with L, dA and dB all 1 the cosine is 0.5 and C
  // passes, while dB = 1.3 gives 0.155 and C fails.
  const float L = s.length;
  const float dA = std::sqrt(dist_squared3(pc, s.pa)), dB = std::sqrt(dist_squared3(pc, s.pb));
  if (dA < 0.001f || dB < 0.001f) return false;
  const float cosine = side == 1 ? (L * L + dA * dA - dB * dB) / (2 * L * dA)
                                 : (L * L + dB * dB - dA * dA) / (2 * L * dB);
  return cosine >= kCos75;
}

// Puts the admissible neighbours of one end at the head of the list; false when a cell
// could not be made.
bool collectNeighbours(const FrontApexContext& c, const FrontSegmentData& s,
                       const FrontNodeEntry& e, int side, ElemNodeCell*& list) {
  for (const ElemNodeCell* n = e.neighbours; n != nullptr; n = n->next) {
    if (n->node == nullptr || !passesAngleGate(c, s, n->node, side)) continue;
    if (valid_node_candidate(c, s, n->node) == 0) continue;
    ElemNodeCell* cell = new (std::nothrow) ElemNodeCell;
    if (cell == nullptr) return false;
    cell->node = n->node;
    push_front_cell(list, cell);
  }
  return true;
}

// The node of the list with the smallest apex-angle cosine; a tie goes to the one
// nearer the head.  Nodes that fail accept are passed over.
template <class Accept>
ElemNode* widestApex(const FrontApexContext& c, const FrontSegmentData& s, const ElemNodeCell* list,
                     Accept accept) {
  ElemNode* best = nullptr;
  // Starts above any cosine, so a node whose degenerate edge scores 1 is still taken when the list
  // has nothing better.
  float bestCos = 2.0f;
  for (const ElemNodeCell* cell = list; cell != nullptr; cell = cell->next) {
    ElemNode* n = cell->node;
    if (n == nullptr || n->node < 1 || !accept(n)) continue;
    const float cosine = apex_angle_cosine(s.pa, c.coordinates(n->node), s.pb);
    if (cosine < bestCos) bestCos = cosine, best = n;
  }
  return best;
}

float uvArea(const ElemNode* a, const ElemNode* b, const ElemNode* n) {
  return signed_area_2d(a->u, a->v, b->u, b->v, n->u, n->v);
}

float uvDistanceToSegment(const ElemNode* a, const ElemNode* b, const ElemNode* n) {
  const float p[2] = {n->u, n->v}, pa[2] = {a->u, a->v}, pb[2] = {b->u, b->v};
  return point_segment_distance2d(p, pa, pb);
}

}  // namespace

void get_candidate_from_adjacent_fronts(const FrontApexContext& c, const FrontSegmentData& s,
                                        ElemNode*& result, int& error) {
  result = nullptr;
  error = 0;
  const FrontNodeEntry* ea = front_node_entry(c.nodes, c.fill, s.a);
  if (ea == nullptr) return;
  ElemNodeCell* list = nullptr;
  bool ok = collectNeighbours(c, s, *ea, 1, list);
  // B's neighbours are pushed after A's and so win ties. When B has no entry the result stays null
  // without an error.
  const FrontNodeEntry* eb = ok ? front_node_entry(c.nodes, c.fill, s.b) : nullptr;
  if (ok && eb != nullptr) {
    ok = collectNeighbours(c, s, *eb, 2, list);
    if (ok) result = widestApex(c, s, list, [](const ElemNode*) { return true; });
  }
  if (!ok) {
    altFputs("get_candidate_from_adjacent_fronts: out of memory.\n");
    error = 1;
  }
  // Reached after a failed allocation too, so a partly built list is released.
  free_cell_list(list);
}

void get_adjacent_valid_front_nodes(const FrontHeap& heap, const IntNumber* segments,
                                    const ElemNode* a, const ElemNode* b,
                                    ElemNodeCell*& candidates, int& error) {
  error = 0;
  for (const IntNumber* id = segments; id != nullptr; id = id->next) {
    // Heap positions count from 1; numbers outside the heap are skipped.
    if (id->value < 1 || id->value > heap.count) continue;
    const HeapEntry& e = heap.entry[id->value];
    for (ElemNode* n : {e.a, e.b}) {
      if (n == nullptr || n == a || n == b) continue;
      // Cells are matched by node id. Records closer than about 3e-6 in (u, v) count as the same;
      // otherwise the one on the positive side of A-B stays, or the nearer one when both lie on
      // the same side. With areas 0.5 for n and -0.5 for E, n replaces E.
      ElemNodeCell* found = find_neighbour_cell(candidates, n->node);
      if (found != nullptr) {
        const ElemNode* E = found->node;
        const float du = E->u - n->u, dv = E->v - n->v;
        if (du * du + dv * dv < 1e-11f) continue;
        const float aE = uvArea(a, b, E), aN = uvArea(a, b, n);
        const bool replace = (aN > 1e-6f && aE < -1e-6f) ||
                             (aN * aE > 0 && uvDistanceToSegment(a, b, n) < uvDistanceToSegment(a, b, E));
        if (!replace) continue;
        remove_neighbour_cells(candidates, E);
      }
      ElemNodeCell* cell = new (std::nothrow) ElemNodeCell;
      if (cell == nullptr) {
        altFputs("get_adjacent_valid_front_nodes: out of memory.\n");
        error = 1;
        // Cells made so far stay in the caller's list.
        return;
      }
      cell->node = n;
      push_front_cell(candidates, cell);
    }
  }
}

void get_best_front_node_candidate(const FrontApexContext& c, const FrontSegmentData& s,
                                   const ElemNodeCell* candidates, ElemNode*& result) {
  result = widestApex(c, s, candidates,
                      [&](const ElemNode* n) { return valid_node_candidate(c, s, n) == 1; });
}

float triangle_quality_with_size(const float* P, const float* Q, const float* R, double h) {
  float rp[3], rq[3], n[3];
  v3::sub(R, P, rp);
  v3::sub(R, Q, rq);
  v3::cross(rp, rq, n);
  const float k = v3::dot(n, n);
  if (k < 1e-10f) return 0.0f;
  const float l2[3] = {dist_squared3(P, Q), dist_squared3(Q, R), dist_squared3(R, P)};
  const float S = l2[0] + l2[1] + l2[2];
  if (S < 1e-9f) return 0.0f;
  // The root of k is twice the area, so the factor 2*sqrt(3) makes an equilateral triangle score
  // 1: side 1 gives 3.4641 * 0.866 / 3.
  const float shape = 3.4641016f * std::sqrt(k) / S;
  if (h < 1e-6) return shape;
  double deviation = 0;
  for (float l : l2) deviation += std::fabs(std::sqrt(l) - h) / h;
  // The mean relative length error damps the shape: an equilateral triangle of side 1 with h = 2
  // has deviation 1.5 and scores exp(-0.5), about 0.61.
  return static_cast<float>(shape * std::exp(-deviation / 3.0));
}

float apex_angle_cosine(const float* A, const float* X, const float* B) {
  float u1[3], u2[3];
  v3::sub(A, X, u1);
  v3::sub(B, X, u2);
  if (normalise3(u1, 0.001f) != 1 || normalise3(u2, 0.001f) != 1) return 1.0f;
  return v3::dot(u1, u2);
}

}  // namespace pellum::alt
