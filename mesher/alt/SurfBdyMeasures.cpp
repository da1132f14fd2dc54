/*
 * Measures boundary edges: distances to their segments, cosines at corners and junctions, and
 * tests for closed, iso-parametric or very short edges. An edge's points carry numbers, and their
 * coordinates are looked up in the point table. The point-to-edge distances all run through
 * nearest_segment_in_cube, which projects onto one segment after another and keeps the nearest.
 */
#include "alt/SurfBdyMeasures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "alt/GeomTests.h"

namespace pellum::alt {

namespace {

// Cosine between the unit vectors from o to a and from o to b (both assumed distinct).
float cosineAt(const float* o, const float* a, const float* b) {
  float x[3], y[3];
  bdy_unit_from_to(o, a, 0.00001f, x);
  bdy_unit_from_to(o, b, 0.00001f, y);
  return bdy_dot3(x, y);
}

}  // namespace

std::vector<const float*> edge_point_coordinates(const SurfBdyEdge* edge, const BdyPointTable& pts) {
  std::vector<const float*> p;
  if (edge == nullptr) return p;
  // These are the table's own pointers, not copies, so they are good only while the table keeps
  // its coordinates in place.
  for (const SurfBdyPoint* c = edge->first; c != nullptr; c = c->next) p.push_back(pts.at(c->data->number));
  return p;
}

float min_candidate_edge_length(const IntNumber* candidates, const EdgeTable& table) {
  // Numbers without an edge in the table are passed over; if no edge is found, this start value is
  // returned.
  float best = 1000000000.0f;
  for (const IntNumber* c = candidates; c != nullptr; c = c->next)
    if (const SurfBdyEdge* e = table.edge(c->value)) best = std::min(best, e->length);
  return best;
}

float project_point_to_segment(const float* p, const float* a, const float* b, float* foot,
                               int& code) {
  float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const float len = std::sqrt(bdy_dot3(d, d));
  const float* end = a;
  // Too short to give a direction: a becomes the foot and the division by len is avoided.
  if (len <= 0.0001f) {
    code = -10;
  } else {
    for (float& x : d) x /= len;
    const float w[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
    // d has unit length, so s is the distance along the segment. With a = (0, 0, 0), b = (10, 0,
    // 0) and p = (4, 3, 0), s is 4, the foot (4, 0, 0) and the result 3; p = (12, 0, 0) gives s =
    // 12, code 1, foot b and result 2.
    const float s = bdy_dot3(w, d);
    if (s <= 0.0f) {
      code = -1;
    } else if (s >= len) {
      code = 1;
      end = b;
    } else {
      code = 0;
      for (int i = 0; i < 3; ++i) foot[i] = a[i] + s * d[i];
      return bdy_distance3(p, foot);
    }
  }
  std::copy(end, end + 3, foot);
  return bdy_distance3(p, foot);
}

float nearest_segment_in_cube(const float* x, const SurfBdyEdge* edge, float h, float* foot,
                              const SurfBdyPoint*& segment, const BdyPointTable& pts) {
  float best = 100000000.0f;
  segment = nullptr;
  if (edge == nullptr) return best;
  for (const SurfBdyPoint* c = edge->first; c != nullptr && c->next != nullptr; c = c->next) {
    const float* a = pts.at(c->data->number);
    const float* b = pts.at(c->next->data->number);
    // A negative h turns the filter off, so every segment is projected on.
    if (h >= 0 && !segment_box_meets_cube(a, b, x, h)) continue;
    float f[3];
    int code = 0;
    const float d = project_point_to_segment(x, a, b, f, code);
    // Strictly less, so of equally near segments the first along the edge wins. The foot is
    // written only here and keeps the caller's values when no segment qualifies.
    if (d < best) {
      best = d;
      segment = c;
      std::copy(f, f + 3, foot);
    }
  }
  return best;
}

float nearest_segment_on_edge(const float* p, const SurfBdyEdge* edge, float* foot,
                              PointData*& first, PointData*& second, const BdyPointTable& pts) {
  const SurfBdyPoint* segment = nullptr;
  // Without a segment, first and second are left as the caller set them.
  const float d = nearest_segment_in_cube(p, edge, -1.0f, foot, segment, pts);
  if (segment != nullptr) {
    first = segment->data;
    second = segment->next->data;
  }
  return d;
}

// A point on a face counts as inside. Outside is -1, so the result must be compared, not used as a
// truth value.
int point_in_box(const float* p, const float* boxMin, const float* boxMax) {
  for (int i = 0; i < 3; ++i)
    if (p[i] < boxMin[i] || p[i] > boxMax[i]) return -1;
  return 1;
}

bool segment_box_meets_cube(const float* a, const float* b, const float* p, float h) {
  for (int i = 0; i < 3; ++i)
    if (std::max(a[i], b[i]) < p[i] - h || std::min(a[i], b[i]) > p[i] + h) return false;
  return true;
}

bool boxes_meet(const float* a, const float* b) {
  // Each box is laid out as low, high per axis, unlike the two corners point_in_box takes. Boxes
  // that just touch do meet.
  for (int i = 0; i < 3; ++i)
    if (a[2 * i + 1] < b[2 * i] || b[2 * i + 1] < a[2 * i]) return false;
  return true;
}

float point_to_edge_distance(const float* p, const SurfBdyEdge* edge, float t,
                             const BdyPointTable& pts) {
  float foot[3];
  const SurfBdyPoint* segment = nullptr;
  return nearest_segment_in_cube(p, edge, 1.5f * t, foot, segment, pts);
}

float max_distance_to_edge(const SurfBdyEdge* a, const SurfBdyEdge* b, float t,
                           const BdyPointTable& pts) {
  // Stays 0 when a has no points; a point of a with no segment of b in its cube gives 100000000.0.
  float worst = 0.0f;
  for (const float* p : edge_point_coordinates(a, pts)) worst = std::max(worst, point_to_edge_distance(p, b, t, pts));
  return worst;
}

float edge_chord_length(const SurfBdyEdge* edge, const BdyPointTable& pts) {
  if (edge == nullptr || edge->first == nullptr) return 0.0f;
  return bdy_distance3(pts.at(edge->first->data->number), pts.at(edge->last->data->number));
}

int is_iso_parameter_edge(const SurfBdyEdge* edge) {
  if (edge == nullptr || edge->first == nullptr) return 0;
  // First u, then v. The mean deviation is tested, not the range, so a stray point can be averaged
  // away: 99 points at 0.5 and one at 0.54 give about 0.0008, which passes.
  for (int which = 0; which < 2; ++which) {
    double sum = 0;
    int n = 0;
    for (const SurfBdyPoint* c = edge->first; c != nullptr; c = c->next, ++n) sum += which == 0 ? c->data->u : c->data->v;
    const double mean = sum / n;
    double dev = 0;
    for (const SurfBdyPoint* c = edge->first; c != nullptr; c = c->next)
      dev += std::fabs((which == 0 ? c->data->u : c->data->v) - mean);
    if (dev / n <= 0.001) return 1;
  }
  return 0;
}

int is_closed_or_stubby_edge(const SurfBdyEdge* edge, const BdyPointTable& pts) {
  if (edge == nullptr || edge->first == nullptr) return 0;
  // Ends sharing one data point close the edge whatever their coordinates.
  if (edge->first->data == edge->last->data) return 1;
  const float chord = edge_chord_length(edge, pts);
  if (chord < 0.001f) return 1;
  // A chord of 0.1 with length 1.2 counts as stubby, with length 0.9 it does not.
  return chord < 0.2f && edge->length > 10.0f * chord ? 1 : 0;
}

float sharpest_corner_cosine(const SurfBdyEdge* edge, const BdyPointTable& pts) {
  std::vector<const float*> p = edge_point_coordinates(edge, pts);
  const int n = static_cast<int>(p.size());
  if (n < 3) return -1.0f;
  // Where an end has a node, the node's position replaces the end point; only the local list
  // changes.
  if (edge->first_node >= 0) p[0] = pts.at(edge->first_node);
  if (edge->last_node >= 0) p[static_cast<std::size_t>(n - 1)] = pts.at(edge->last_node);
  float best = -1.0f;
  for (int i = 1; i < n - 1; ++i) {
    int b = i - 1, f = i + 1;
    while (b >= 0 && bdy_distance3(p[static_cast<std::size_t>(b)], p[static_cast<std::size_t>(i)]) <= 0.0001f) --b;
    while (f < n && bdy_distance3(p[static_cast<std::size_t>(f)], p[static_cast<std::size_t>(i)]) <= 0.0001f) ++f;
    if (b < 0 || f >= n) continue;
    // The cosine is -1 on a straight run, 0 at a right angle and near 1 at a sharp fold, so the
    // largest is the sharpest.
    best = std::max(best, cosineAt(p[static_cast<std::size_t>(i)], p[static_cast<std::size_t>(b)], p[static_cast<std::size_t>(f)]));
  }
  return best;
}

float junction_cosine(const SurfBdyEdge* a, const SurfBdyEdge* b, const BdyPointTable& pts) {
  // A missing direction gives 1, the same value as a full fold back.
  if (a == nullptr || b == nullptr || a->last == nullptr || b->first == nullptr) return 1.0f;
  const float* end = pts.at(a->last->data->number);
  const SurfBdyPoint* back = a->last->prev;
  while (back != nullptr && bdy_distance3(pts.at(back->data->number), end) <= 0.0001f) back = back->prev;
  const SurfBdyPoint* on = b->first->next;
  while (on != nullptr && bdy_distance3(pts.at(on->data->number), end) <= 0.0001f) on = on->next;
  if (back == nullptr || on == nullptr) return 1.0f;
  return cosineAt(end, pts.at(back->data->number), pts.at(on->data->number));
}

int classify_short_meshed_edge(const SurfBdyEdge* edge, const BdyPointTable& pts) {
  if (edge == nullptr || edge->first == nullptr) return 0;
  // Written as a negation so that a length that is not a number is turned away too.
  if (!(edge->length < 1.0f) || edge->first_node < 0 || edge->last_node < 0) return 0;
  const float* F = pts.at(edge->first_node);
  const float* L = pts.at(edge->last_node);
  const float* P = pts.at(edge->first->data->number);
  const float* Q = pts.at(edge->last->data->number);
  const float fl = bdy_distance3(F, L), pq = bdy_distance3(P, Q);
  // Goes on only if the nodes are well apart while the edge's own ends nearly meet: length 0.8,
  // nodes 0.6 apart and ends 0.1 apart pass, as 0.2 <= 0.6 and 0.1 < 0.3.
  if (0.25f * edge->length > fl || pq >= 0.2f || !(pq < 0.5f * fl)) return 0;
  const float pl = bdy_distance3(P, L), pf = bdy_distance3(P, F);
  // 1 means the first point lies at the last node, 2 further down that the last point lies at the
  // first node. Being close is not enough: the other node must be over five times as far.
  if (pl < 0.05f && pl < 0.2f * pf) return 1;
  const float qf = bdy_distance3(Q, F), ql = bdy_distance3(Q, L);
  if (qf >= 0.05f) return 0;
  return qf < 0.2f * ql ? 2 : 0;
}

int surface_box_smaller_than(const float* box, float tol) {
  // The longest side decides, and a side equal to tol gives 0.
  const float extent = std::max({box[1] - box[0], box[3] - box[2], box[5] - box[4]});
  return tol > extent ? 1 : 0;
}

}  // namespace pellum::alt
