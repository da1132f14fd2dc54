/*
 * Thins an edge's candidate list by geometry alone. Three screens share one list walk, which
 * unlinks and deletes a cell when a pair test gives 1; any other answer, including the -1 for
 * missing or degenerate data, keeps the candidate. The tests fetch the edges' points through the
 * point table and measure the points of one edge against the other. The touching test needs a foot
 * and tangent at each touching end, the end test needs directions leading inward from A's ends,
 * and the distance test needs distances only.
 */
#include "alt/CandidateScreening.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "alt/SurfBdyMeasures.h"

namespace pellum::alt {

namespace {

using Points = std::vector<const float*>;

// Tests each axis separately, with the faces included, so a point in a corner of the cube can be
// about 1.73 h from the centre: with h = 1.5 up to about 2.6.
bool inCube(const float* p, const float* centre, float h) {
  for (int i = 0; i < 3; ++i)
    if (std::fabs(p[i] - centre[i]) > h) return false;
  return true;
}

// Indices from a to b inclusive, stepping by +1 or -1; empty when b lies behind a.
std::vector<int> run(int a, int b) {
  std::vector<int> r;
  if (a <= b)
    for (int i = a; i <= b; ++i) r.push_back(i);
  else
    for (int i = a; i >= b; --i) r.push_back(i);
  return r;
}

// One end of B as seen from A: the foot of that end on A and A's tangent there.
struct EndView {
  // Both pointers refer to arrays local to candidate_touches_only, so a view must not outlive that
  // call. The tangent is usable only where the distance came out within 1.5 t.
  const float* foot;
  const float* tangent;
};

// Looks at the points of seq from the view; -1 on a point aligned with A's tangent,
// else whether any vector existed.
int alignment(const Points& b, const std::vector<int>& seq, const EndView& v, float c, bool& existed) {
  // Points that yield no unit vector from the foot are passed over. existed is only ever set, not
  // cleared, so two calls with the same flag tell whether either sequence had a usable point. The
  // absolute value makes the tangent's sense irrelevant.
  for (int i : seq) {
    float u[3];
    if (!bdy_unit_from_to(v.foot, b[static_cast<std::size_t>(i)], 0.0001f, u)) continue;
    existed = true;
    if (std::fabs(bdy_dot3(u, v.tangent)) > c) return -1;
  }
  return 1;
}

// The touching walk: true when a point of seq sends the test to the alignment check.
bool walkReachesCheck(const Points& b, const std::vector<int>& seq, const EndView& v,
                      const SurfBdyEdge* a, float t, float c, const BdyPointTable& pts) {
  for (std::size_t k = 0; k < seq.size(); ++k) {
    const float* q = b[static_cast<std::size_t>(seq[k])];
    // The first point of seq is judged by direction even when it lies outside the cube, because it
    // follows the touching end directly. Other points inside the cube are close to A anyway, so a
    // distance test would say nothing there; outside it, coming within t of A is what matters.
    if (k == 0 || inCube(q, v.foot, 1.5f * t)) {
      float u[3];
      if (bdy_unit_from_to(v.foot, q, 0.0001f, u) && std::fabs(bdy_dot3(u, v.tangent)) > c) return true;
    } else if (point_to_edge_distance(q, a, t, pts) <= t) {
      return true;
    }
  }
  return false;
}

template <class Test>
void screen(const SurfBdyEdge* edge, IntNumber*& candidates, const EdgeTable& table, Test test) {
  // link addresses the pointer that holds the current cell, so removing the head needs no special
  // case. After a removal link stays put, since it already leads to the next cell. A number
  // without an edge in the table keeps its cell.
  IntNumber** link = &candidates;
  while (*link != nullptr) {
    IntNumber* cell = *link;
    const SurfBdyEdge* b = table.edge(cell->value);
    if (b != nullptr && test(edge, b) == 1) {
      *link = cell->next;
      delete cell;
    } else {
      link = &cell->next;
    }
  }
}

// Unit direction from A's end point (first or last) to the first point walking inward
// that lies farther than 0.0001.
bool inwardDirection(const Points& a, bool fromFirst, float* dir) {
  // Points bunched on the end are skipped because their direction would be noise. An edge of one
  // point, or one whose points all lie within 0.0001 of the end, gives false and leaves dir
  // unwritten.
  const int n = static_cast<int>(a.size());
  const float* end = a[fromFirst ? 0 : static_cast<std::size_t>(n - 1)];
  for (int k = 1; k < n; ++k) {
    const float* q = a[static_cast<std::size_t>(fromFirst ? k : n - 1 - k)];
    if (bdy_distance3(end, q) > 0.0001f) return bdy_unit_from_to(end, q, 0.0001f, dir);
  }
  return false;
}

}  // namespace

// The nearest segment is identified by its first point. Counting list steps up to that point gives
// its index in p, and a second projection onto the same segment supplies the code that tells on
// which side the foot ran off.
float nearest_point_on_edge(const float* x, const SurfBdyEdge* edge, float* foot, float* tangent,
                            float t, const BdyPointTable& pts) {
  const Points p = edge_point_coordinates(edge, pts);
  const int n = static_cast<int>(p.size());
  const SurfBdyPoint* segment = nullptr;
  const float best = nearest_segment_in_cube(x, edge, t, foot, segment, pts);
  int kept = -1, keptCode = 0;
  if (segment != nullptr) {
    kept = 0;
    for (const SurfBdyPoint* c = edge->first; c != segment; c = c->next) ++kept;
    float f[3];
    project_point_to_segment(x, p[static_cast<std::size_t>(kept)], p[static_cast<std::size_t>(kept) + 1], f, keptCode);
  }
  if (kept < 0) return 100000000.0f;
  // Leaves before tangent is written, so a caller may read the tangent only for a distance within
  // 1.5 t.
  if (best > 1.5f * t) return best;
  int from = kept, to = kept + 1;
  // A foot beyond the segment's end takes the next point into the chord, and one before its start
  // takes the previous point, which averages the tangent over the corner. With 5 points, kept 2
  // and code 1, the chord runs from point 2 to point 4.
  if (keptCode == 1 && kept + 1 < n - 1) to = kept + 2;
  if (keptCode == -1 && kept > 0) from = kept - 1;
  bool chord = keptCode != -10;
  // Widen a missing or too short chord around the kept segment's first point.
  for (int w = 1; !chord || bdy_distance3(p[static_cast<std::size_t>(from)], p[static_cast<std::size_t>(to)]) <= 0.0001f; ++w) {
    // Gives up once both sides are exhausted. With 3 points and kept 1, w = 1 tries points 0 and
    // 2; if these coincide as well, w = 2 leaves the list on both sides.
    if (kept - w < 0 && kept + w > n - 1) return 100000000.0f;
    from = std::max(0, kept - w);
    to = std::min(n - 1, kept + w);
    chord = true;
  }
  bdy_unit_from_to(p[static_cast<std::size_t>(from)], p[static_cast<std::size_t>(to)], 0.0001f, tangent);
  return best;
}

// Compares the direction leaving the first point with the direction arriving at the last, each
// taken from the nearest interior point farther than 0.0001. A dot product of -0.866 or less means
// a turn of at least 150 degrees: directions (1, 0, 0) and (-1, 0, 0) give -1 and count as a U, a
// right-angled bend gives 0 and does not. -1 also covers edges too short or too bunched to judge.
int is_u_shaped_edge(const SurfBdyEdge* edge, const BdyPointTable& pts) {
  const Points p = edge_point_coordinates(edge, pts);
  const int n = static_cast<int>(p.size());
  if (n < 3) return -1;
  float s[3], e[3];
  bool haveStart = false, haveEnd = false;
  for (int k = 1; k < n - 1 && !haveStart; ++k)
    if (bdy_distance3(p[0], p[static_cast<std::size_t>(k)]) > 0.0001f)
      haveStart = bdy_unit_from_to(p[0], p[static_cast<std::size_t>(k)], 0.0001f, s);
  const float* last = p[static_cast<std::size_t>(n - 1)];
  for (int k = n - 2; k > 0 && !haveEnd; --k)
    if (bdy_distance3(p[static_cast<std::size_t>(k)], last) > 0.0001f)
      haveEnd = bdy_unit_from_to(p[static_cast<std::size_t>(k)], last, 0.0001f, e);
  if (!haveStart || !haveEnd) return -1;
  return bdy_dot3(s, e) <= -0.866f ? 1 : -1;
}

// Branches on how many ends of b lie within t of a: none, both or one. In the last two cases a
// clean walk away from the touching end settles the answer as 1; otherwise the alignment check
// decides.
int candidate_touches_only(const SurfBdyEdge* a, const SurfBdyEdge* b, float t, float c,
                           int depth, const BdyPointTable& pts) {
  if (b == nullptr || b->first == nullptr) return -1;
  const Points q = edge_point_coordinates(b, pts);
  const int n = static_cast<int>(q.size());
  float ff[3], tf[3], fl[3], tl[3];
  const float dF = nearest_point_on_edge(q[0], a, ff, tf, t, pts);
  const float dL = nearest_point_on_edge(q[static_cast<std::size_t>(n - 1)], a, fl, tl, t, pts);
  const EndView first{ff, tf}, last{fl, tl};
  const int middle = (n + 1) / 2 - 1;  // point number ceil(n / 2), counted from 0
  bool existed = false;
  // With neither end of b near a, the roles are exchanged once, which finds the case where a ends
  // on b. depth 1 stops a second exchange.
  if (dF >= t && dL >= t) return depth == 0 ? candidate_touches_only(b, a, t, c, 1, pts) : -1;
  if (dF < t && dL < t) {
    if (n < 3) return -1;
    // Each half is judged from its own end, and the middle point belongs to both. For n = 6 middle
    // is 2, giving points 1, 2 and 4, 3, 2.
    const std::vector<int> firstHalf = run(1, middle), secondHalf = run(n - 2, middle);
    if (walkReachesCheck(q, firstHalf, first, a, t, c, pts) ||
        walkReachesCheck(q, secondHalf, last, a, t, c, pts)) {
      if (alignment(q, firstHalf, first, c, existed) < 0 || alignment(q, secondHalf, last, c, existed) < 0)
        return -1;
      return existed ? 1 : -1;
    }
    return 1;
  }
  const bool atFirst = dF < t;
  const EndView& view = atFirst ? first : last;
  if (!walkReachesCheck(q, atFirst ? run(1, n - 1) : run(n - 2, 0), view, a, t, c, pts)) return 1;
  std::vector<int> seq = run(1, n - 1);
  // On a U-shaped b only the points from the touching end to the middle are judged, so the
  // returning leg has no say in the alignment.
  if (is_u_shaped_edge(b, pts) == 1) seq = atFirst ? run(1, middle) : run(n - 2, middle);
  if (alignment(q, seq, view, c, existed) < 0) return -1;
  return existed ? 1 : -1;
}

int candidate_meets_only_at_end(const SurfBdyEdge* a, const SurfBdyEdge* b, float t,
                                const BdyPointTable& pts) {
  if (a == nullptr || b == nullptr || a->first == nullptr || a->last == nullptr ||
      b->first == nullptr || b->last == nullptr)
    return -1;
  const Points pa = edge_point_coordinates(a, pts), pb = edge_point_coordinates(b, pts);
  const int na = static_cast<int>(pa.size()), nb = static_cast<int>(pb.size());
  const float* a0 = pa[0];
  const float* a1 = pa[static_cast<std::size_t>(na - 1)];
  const float* b0 = pb[0];
  const float* b1 = pb[static_cast<std::size_t>(nb - 1)];
  // m is the distance below which two ends count as common, half of t held between 0.001 and 0.2:
  // t = 0.1 gives 0.05, t = 1 gives 0.2. Ends that must be separate have to be 2 t apart;
  // distances in between decide nothing and lead to -1.
  const float m = std::min(std::max(0.5f * t, 0.001f), 0.2f), far = 2.0f * t;
  // The first digit names A's end and the second B's. Where two distances sharing an end are both
  // below m, the larger (the first on a tie) is raised to 3 t and so counts as far.
  float d00 = bdy_distance3(a0, b0), d01 = bdy_distance3(a0, b1), d11 = bdy_distance3(a1, b1),
        d10 = bdy_distance3(a1, b0);
  // One end may coincide with one end only.
  for (auto [x, y] : {std::pair{&d00, &d01}, {&d10, &d11}, {&d00, &d10}, {&d01, &d11}})
    if (*x < m && *y < m) *(*x >= *y ? x : y) = 3.0f * t;

  float dirA0[3], dirA1[3];
  const bool haveA0 = inwardDirection(pa, true, dirA0), haveA1 = inwardDirection(pa, false, dirA1);
  // Judges a point of B near A's common end against A's direction there.
  const auto leavesSteeply = [&](const float* q, const float* bEnd, const float* dirA, bool thirty) {
    float u[3];
    // A point on B's own end has no direction and raises no objection.
    if (!bdy_unit_from_to(bEnd, q, 0.0001f, u)) return true;
    const float cosine = bdy_dot3(u, dirA);
    // Less than 10 degrees from A's inward direction fails outright. With thirty set, less than 30
    // degrees fails too if the point is within 0.05 of A. The cosine keeps its sign, so a point
    // heading away from A passes.
    if (cosine > 0.984808f) return false;
    return !(thirty && cosine > 0.866025f && point_to_edge_distance(q, a, t, pts) <= 0.05f);
  };
  const float h = 1.5f * t;
  const bool both = (d00 < m && d11 < m) || (d01 < m && d10 < m);
  int aEnd = -1, bEnd = -1;  // 0 first, 1 last
  if (d00 < m && d11 >= far) aEnd = 0, bEnd = 0;
  else if (d01 < m && d10 >= far) aEnd = 0, bEnd = 1;
  else if (d11 < m && d00 >= far) aEnd = 1, bEnd = 1;
  else if (d10 < m && d01 >= far) aEnd = 1, bEnd = 0;
  else if (!both) return -1;

  if (aEnd >= 0) {
    const float* end = aEnd == 0 ? a0 : a1;
    const float* dirA = aEnd == 0 ? dirA0 : dirA1;
    if (!(aEnd == 0 ? haveA0 : haveA1)) return -1;
    const float* bStart = bEnd == 0 ? b0 : b1;
    // Walks B from the common end to its far end. Near the common end closeness to A is
    // unavoidable, so direction is judged; outside the cube the point must stay more than t from
    // A.
    for (int i : bEnd == 0 ? run(1, nb - 1) : run(nb - 2, 0)) {
      const float* q = pb[static_cast<std::size_t>(i)];
      if (inCube(q, end, h)) {
        if (!leavesSteeply(q, bStart, dirA, true)) return -1;
      } else if (point_to_edge_distance(q, a, t, pts) <= t) {
        return -1;
      }
    }
    return 1;
  }
  if (!haveA0 || !haveA1) return -1;
  const bool straight = d00 < m && d11 < m;  // A0 with B0, A1 with B1
  const float* bAtA0 = straight ? b0 : b1;
  const float* bAtA1 = straight ? b1 : b0;
  // The stricter 30 degree rule applies only when the ends that do not meet are at least 2 t
  // apart.
  const bool thirty = straight ? d01 >= far && d10 >= far : d00 >= far && d11 >= far;
  for (int i = 1; i < nb; ++i) {
    const float* q = pb[static_cast<std::size_t>(i)];
    if (inCube(q, a0, h)) {
      if (!leavesSteeply(q, bAtA0, dirA0, thirty)) return -1;
    } else if (inCube(q, a1, h)) {
      if (!leavesSteeply(q, bAtA1, dirA1, thirty)) return -1;
    } else if (point_to_edge_distance(q, a, t, pts) <= t) {
      return -1;
    }
  }
  return 1;
}

int edges_apart(const SurfBdyEdge* a, const SurfBdyEdge* b, float t, const BdyPointTable& pts) {
  const float r = 1.5f * t;
  for (const float* q : edge_point_coordinates(b, pts))
    if (point_to_edge_distance(q, a, r, pts) <= r) return -1;
  for (const float* q : edge_point_coordinates(a, pts))
    if (point_to_edge_distance(q, b, r, pts) <= r) return -1;
  return 1;
}

void screen_touching_candidates(const SurfBdyEdge* edge, IntNumber*& candidates,
                                const EdgeTable& table, float t, float c,
                                const BdyPointTable& pts) {
  // Depth 0 allows the one exchange of roles. A larger c lets more directions pass as steep and so
  // removes more candidates.
  screen(edge, candidates, table,
         [&](const SurfBdyEdge* a, const SurfBdyEdge* b) { return candidate_touches_only(a, b, t, c, 0, pts); });
}

void screen_end_touching_candidates(const SurfBdyEdge* edge, IntNumber*& candidates,
                                    const EdgeTable& table, float t, const BdyPointTable& pts) {
  screen(edge, candidates, table,
         [&](const SurfBdyEdge* a, const SurfBdyEdge* b) { return candidate_meets_only_at_end(a, b, t, pts); });
}

void screen_distant_candidates(const SurfBdyEdge* edge, IntNumber*& candidates,
                               const EdgeTable& table, float t, const BdyPointTable& pts) {
  screen(edge, candidates, table,
         [&](const SurfBdyEdge* a, const SurfBdyEdge* b) { return edges_apart(a, b, t, pts); });
}

}  // namespace pellum::alt
