/*
 * Turns the boundary loops of a surface into the starting front: front nodes in a table, linked to
 * their neighbours, and one heap segment per link. Each node is created, recorded in the table and
 * given its surface geometry before a segment may use it, since linking works through that table.
 * The repair of parameters on a degenerate side is a separate step that edits u and v in place, so
 * it has to run before the nodes copy those values. The first error ends the insertion, and what
 * was entered up to then stays in the heap and table.
 */
#include "alt/InitialFront.h"

#include <cmath>

#include "alt/AltConsole.h"
#include "alt/FrontSurface.h"
#include "alt/GeomTests.h"

namespace pellum::alt {

int same_param_point(double ua, double va, double ub, double vb) {
  // The limit applies to the squared distance, so the points match when they are less than about
  // 3.2e-6 apart.
  const double du = ua - ub, dv = va - vb;
  return du * du + dv * dv < 1e-11 ? 1 : 0;
}

void fix_degenerate_side_params(const int* nodes, int nloops, const int* loopEnds, float* u,
                                float* v, int side, const DefinitionRange& range, int& pole) {
  pole = -1;
  if (side < 1 || side > 4) return;
  const bool acrossV = side == 1 || side == 3;  // the side is a line of constant v
  const float value = side == 1 ? range.v0 : side == 2 ? range.u0 : side == 3 ? range.v1 : range.u1;
  float* across = acrossV ? v : u;
  float* along = acrossV ? u : v;
  int start = 0;
  for (int l = 0; l < nloops; ++l) {
    const int end = loopEnds[l];
    const int last = end - 1;
    const bool closed = last > start && nodes[start] == nodes[last];
    for (int i = start; i <= last; ++i) {
      if (!(std::fabs(across[i] - value) < 0.0001f)) continue;
      pole = nodes[i];
      int prev = i - 1, next = i + 1;
      // In a closed loop the first and last positions hold the same node, so the true neighbour
      // lies one position further in. With positions 0 to 4, position 0 looks back to 3 and
      // position 4 looks ahead to 1.
      if (i == start) prev = closed ? last - 1 : last;
      if (i == last) next = closed ? start + 1 : start;
      if (prev < start || prev > last) prev = i;
      if (next < start || next > last) next = i;
      // A neighbour on the same side differs by about 0 and has no useful direction, so the
      // neighbour leaving the side wins. With dPrev 0 and dNext 0.3 the node takes the next node's
      // value; a tie also takes the next.
      const float dPrev = std::fabs(across[prev] - across[i]);
      const float dNext = std::fabs(across[next] - across[i]);
      along[i] = dNext >= dPrev ? along[next] : along[prev];
    }
    start = end;
  }
}

namespace {

// Normal and metric of a new front node where the surface gives them; a failure leaves
// the node without (geometry -1) and is no error.
void nodeGeometry(const SurfaceHandles& h, ElemNode* n) {
  float S[3], Su[3], Sv[3];
  int err = 0;
  surf_point_and_derivs(h, n->u, n->v, S, Su, Sv, err);
  if (err != 0) return;
  int status = 0;
  surf_unit_normal_from_derivs(Su, Sv, n->normal, status, 0.002);
  if (status != 0) return;
  surf_metric_from_derivs(Su, Sv, n->E, n->F, n->G, err);
  // Set last, so that 1 means both normal and metric are stored; an earlier return may leave a
  // normal without a metric.
  if (err == 0) n->geometry = 1;
}

// A front node entered in the table; nullptr (after the message) when it cannot be made.
ElemNode* newFrontNode(const SurfaceHandles& h, FrontNodeEntry* table, int& fill, int node,
                       float u, float v, int loop, const char* message, int& error) {
  ElemNode* n = create_new_elem_node(u, v, node, loop, fill);
  if (n == nullptr) {
    altFputs(message);
    error = 1;
    return nullptr;
  }
  record_elem_node_data(table, fill, n, error);
  if (error != 0) {
    delete n;
    return nullptr;
  }
  nodeGeometry(h, n);
  return n;
}

// Joins p to q along the front and pushes the segment.
bool addSegment(FrontHeap& heap, FrontNodeEntry* table, int fill, ElemNode* p, ElemNode* q,
                float key, int& error) {
  connect_two_elem_nodes(table, fill, p, q, error);
  if (error != 0) return false;
  push_boundary_segment(heap, p, q, nullptr, key, -1, error);
  return error == 0;
}

}  // namespace

void insert_boundary_segments(const SurfaceHandles& h, const NodeCoordinates& xyz,
                              FrontHeap& heap, FrontNodeEntry* table, int& fill,
                              const int* nodes, int nloops, const int* loopEnds, const float* u,
                              const float* v, const float* segLengths, const int* segCounts,
                              int& error) {
  error = 0;
  int start = 0, segStart = 0;
  for (int l = 0; l < nloops; ++l) {
    const int end = loopEnds[l];
    const int segments = segCounts[l] - segStart;
    // A loop of 5 positions needs 4 lengths, because a closed loop repeats its first node at the
    // end.
    if (end - start != segments + 1) {
      error = 1;
      return;
    }
    ElemNode* first = newFrontNode(h, table, fill, nodes[start], u[start], v[start], l + 1,
                                   "insert_boundary_segments ... : out of memory.\n", error);
    if (first == nullptr) return;
    ElemNode* prev = first;
    const int last = end - 1;
    for (int k = start + 1; k <= last; ++k) {
      const float key = segLengths[segStart + (k - 1 - start)];
      // Matching ids are not enough: a node met again at another (u, v), as on a seam, gets a
      // second front node so that each keeps its own parameters.
      const bool closes = k == last && nodes[k] == first->node &&
                          same_param_point(u[k], v[k], first->u, first->v) == 1;
      ElemNode* n = closes ? first
                           : newFrontNode(h, table, fill, nodes[k], u[k], v[k], l + 1,
                                          "insert_boundary_segments ... : out of memory\n", error);
      if (n == nullptr) return;
      if (!addSegment(heap, table, fill, prev, n, key, error)) return;
      prev = n;
      // A loop that ends on a different node is joined back to its first, unless the two ends
      // nearly coincide in space.
      if (k == last && nodes[k] != first->node) {
        const float d2 = dist_squared3(xyz(nodes[k]), xyz(first->node));
        if (d2 > 0.00001f && !addSegment(heap, table, fill, n, first, d2, error)) return;
      }
    }
    start = end;
    segStart = segCounts[l];
  }
}

}  // namespace pellum::alt
