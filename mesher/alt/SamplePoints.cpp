/*
 * Places sample points along a boundary edge of a surface and finds for them the nearest
 * neighbouring edge. build_sample_point_list walks the edge and splits segments that have
 * candidate edges close by, with get_parameters_for_split_points spacing the new points evenly.
 * The finished list then goes to fill_sample_mates_for_candidates, which cuts the candidates with
 * planes across the edge and keeps the smallest distance in the sample. A distance of 1000000000
 * means that none was found, so minima can be taken without a special case.
 */
#include "alt/SamplePoints.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "alt/AltConsole.h"
#include "alt/AltExit.h"
#include "alt/GeomTests.h"
#include "alt/SurfBdyMeasures.h"

namespace pellum::alt {

namespace {

// Box (x min, x max, ...) of the segment p-q, widened by w on every side.
void segmentBox(const float* p, const float* q, float w, float* box) {
  for (int i = 0; i < 3; ++i) box[2 * i] = std::min(p[i], q[i]) - w, box[2 * i + 1] = std::max(p[i], q[i]) + w;
}

void widenedBox(const float* box, float w, float* out) {
  for (int i = 0; i < 3; ++i) out[2 * i] = box[2 * i] - w, out[2 * i + 1] = box[2 * i + 1] + w;
}

// Normalised polygon lengths s[0..n] of the surface points at t[0..n] between a and b;
// false when the polygon has no length.
bool polygonFractions(int surf, const float* a, const float* b, float ua, float va, float ub,
                      float vb, int n, const double* t, double* s, const SurfaceEval& surface) {
  // The ends are the given points a and b, so the surface is evaluated only at the n - 1 places
  // between. For n = 2, chords of 3 and 1 give 0, 0.75 and 1.
  float prev[3] = {a[0], a[1], a[2]};
  s[0] = 0;
  for (int i = 1; i <= n; ++i) {
    float q[3] = {b[0], b[1], b[2]};
    if (i < n)
      surface(surf, static_cast<float>(ua + (ub - ua) * t[i]), static_cast<float>(va + (vb - va) * t[i]), q);
    s[i] = s[i - 1] + bdy_distance3(prev, q);
    std::copy(q, q + 3, prev);
  }
  const double total = s[n];
  // Written as a negation so that a NaN length is refused too.
  if (!(total > 0)) return false;
  for (int i = 1; i < n; ++i) s[i] /= total;
  s[n] = 1;
  return true;
}

// Appends a sample point behind tail; false after the message when it was refused.
bool appendSample(SamplePoint*& head, SamplePoint*& tail, int number, const float* xyz,
                  const float* dir, float segLen, float u, float v) {
  SamplePoint* s = creat_sample_point(number, xyz, dir, segLen, u, v);
  if (s == nullptr) {
    altFputs("get_sample_point_list: out of menory\n");
    return false;
  }
  (tail == nullptr ? head : tail->next) = s;
  tail = s;
  return true;
}

// Distance from q to the crossing of edge b with the plane through q normal n nearest
// to q, with that crossing; false when the plane meets b nowhere.
bool nearestCrossing(const SurfBdyEdge* b, const float* q, const float* n, float* x, float& dist,
                     const BdyPointTable& pts) {
  float cross[MAX_PLANE_INTERSECTIONS][3];
  int count = 0;
  edge_plane_intersections(b, q, n, cross, count, pts);
  dist = 1000000000.0f;
  for (int k = 0; k < count; ++k) {
    const float d = bdy_distance3(q, cross[k]);
    if (d < dist) {
      dist = d;
      std::copy(cross[k], cross[k] + 3, x);
    }
  }
  return count > 0;
}

// The mean crossing distance of the four probes between from and to (an end sample
// point s), counting a crossing on the side sense tells.
float endValue(const SurfBdyEdge* b, const float* from, const float* to, const float* s,
               const float* n, float sense, const BdyPointTable& pts) {
  float sum = 0;
  int counted = 0;
  for (int k = 1; k <= 4; ++k) {
    float q[3], x[3], dist = 0;
    for (int i = 0; i < 3; ++i) q[i] = from[i] + 0.25f * static_cast<float>(k) * (to[i] - from[i]);
    if (!nearestCrossing(b, q, n, x, dist, pts)) continue;
    const float xs[3] = {x[0] - s[0], x[1] - s[1], x[2] - s[2]};
    // The plane through q cuts b as far along n as q itself lies, so a crossing on the expected
    // side gives about the distance from q to s; 0.9 leaves some slack. For a probe 2 away from s
    // it must exceed 1.8. The first sample looks forward (sense 1), the last backward (sense -1).
    if (sense * bdy_dot3(xs, n) > 0.9f * bdy_distance3(q, s)) {
      sum += dist;
      ++counted;
    }
  }
  return counted == 0 ? 1000000000.0f : sum / static_cast<float>(counted);
}

}  // namespace

SamplePoint* creat_sample_point(int number, const float* xyz, const float* dir, float segLen,
                                float u, float v) {
  auto* s = creat_bdy_record<SamplePoint>("creat_sample_point: no enough menory\n");
  if (s == nullptr) return nullptr;
  s->number = number;
  std::copy(xyz, xyz + 3, s->xyz);
  std::copy(dir, dir + 3, s->dir);
  s->seg_len = segLen;
  s->u = u;
  s->v = v;
  return s;
}

void free_sample_point_list(SamplePoint*& head) { free_value_list(head); }

// Returns n + 1 rising parameters from 0 to 1 whose surface points cut the way from a to b into
// nearly equal chords. The array comes from new[] and is the caller's to delete[].
double* get_parameters_for_split_points(int surf, const float* a, const float* b, float ua,
                                        float va, float ub, float vb, int n,
                                        const SurfaceEval& surface) {
  n = std::max(n, 1);
  const auto size = static_cast<std::size_t>(n) + 1;
  double* t = new (std::nothrow) double[size]();
  double* s = t == nullptr ? nullptr : new (std::nothrow) double[size]();
  if (s == nullptr) {
    delete[] t;
    altFputs("get_parameters_for_split_points: out of memory\n");
    altExit(1);
  }
  for (int i = 0; i < n; ++i) t[i] = static_cast<double>(i) / n;
  t[n] = 1;
  const bool sameUv = std::fabs(ub - ua) < 0.000001f && std::fabs(vb - va) < 0.000001f;
  if (n == 1 || sameUv || bdy_distance3(a, b) < 0.0001f) {
    delete[] s;
    return t;
  }
  // At most 15 corrections: the last pass only measures. Fractions within 0.03 of i / n end the
  // loop early.
  for (int pass = 0; pass <= 15; ++pass) {
    if (!polygonFractions(surf, a, b, ua, va, ub, vb, n, t, s, surface)) break;
    bool close = true;
    for (int i = 1; i < n; ++i) close = close && std::fabs(static_cast<double>(i) / n - s[i]) <= 0.03;
    if (close || pass == 15) break;
    for (int i = 1; i < n; ++i) {
      const double e = static_cast<double>(i) / n - s[i];
      // Moves t[i] by the share e of the gap to its neighbour. With n = 2, t[1] = 0.5 and s[1] =
      // 0.7, e is -0.2 and t[1] becomes 0.4. As |e| stays below 1, t[i] cannot pass a neighbour
      // and the parameters keep rising.
      t[i] += e >= 0 ? (t[i + 1] - t[i]) * e : (t[i] - t[i - 1]) * e;
    }
  }
  delete[] s;
  return t;
}

// Shortest length among the candidates whose box, widened by 2, meets the box of p-q. It is the
// length of the whole edge, not of its part near p-q.
float min_nearby_candidate_length(const float* p, const float* q, const IntNumber* candidates,
                                  const EdgeTable& table) {
  float seg[6];
  segmentBox(p, q, 0.0f, seg);
  float best = 1000000000.0f;
  for (const IntNumber* c = candidates; c != nullptr; c = c->next) {
    const SurfBdyEdge* e = table.edge(c->value);
    if (e == nullptr) continue;
    float box[6];
    widenedBox(e->box, 2.0f, box);
    if (boxes_meet(box, seg)) best = std::min(best, e->length);
  }
  return best;
}

// Distance from the projection of x on a-b to the nearer end: on a segment of 10, a projection 3
// from a gives min(3, 7) = 3. A projection outside, within 0.001 of an end or below minimum gives
// 1000000000.
float end_projection_offset(const float* x, const float* a, const float* b, float minimum) {
  const float d = bdy_distance3(a, b);
  if (d <= 0.001f) return 1000000000.0f;
  const float ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const float ax[3] = {x[0] - a[0], x[1] - a[1], x[2] - a[2]};
  const float s = bdy_dot3(ax, ab) / d;
  if (s < 0.001f || s > d - 0.001f) return 1000000000.0f;
  const float r = std::min(s, d - s);
  return r >= minimum ? r : 1000000000.0f;
}

// Two box tests come before the projection, one for the whole edge and one for a cube around the
// end point. Ends projecting closer than 0.1 to p or q are ignored.
float nearest_candidate_end_offset(const float* p, const float* q, const IntNumber* candidates,
                                   const EdgeTable& table, const BdyPointTable& pts) {
  float seg[6];
  segmentBox(p, q, 0.0f, seg);
  float best = 1000000000.0f;
  for (const IntNumber* c = candidates; c != nullptr; c = c->next) {
    const SurfBdyEdge* e = table.edge(c->value);
    if (e == nullptr || e->first == nullptr) continue;
    float box[6];
    widenedBox(e->box, 2.0f, box);
    if (!boxes_meet(box, seg)) continue;
    for (const SurfBdyPoint* end : {e->first, e->last}) {
      const float* x = pts.at(end->data->number);
      float cube[6];
      segmentBox(x, x, 2.0f, cube);
      if (boxes_meet(cube, seg)) best = std::min(best, end_projection_offset(x, p, q, 0.1f));
    }
  }
  return best;
}

// inserted holds points 1 to n - 1, point i at 3 * (i - 1). The direction goes to the first later
// point more than 0.0001 away, or to e if there is none, so coinciding points are stepped over.
// status stays -1 when e is too close as well.
void next_inserted_direction(const float* e, int i, int n, const float* inserted, float* out,
                             int& status) {
  status = -1;
  if (i < 1 || i > n - 1) return;
  const float* from = &inserted[3 * (i - 1)];
  for (int k = i + 1; k <= n - 1; ++k) {
    const float* to = &inserted[3 * (k - 1)];
    if (bdy_distance3(from, to) > 0.0001f) {
      if (bdy_unit_from_to(from, to, 0.0001f, out)) status = 1;
      return;
    }
  }
  if (bdy_unit_from_to(from, e, 0.0001f, out)) status = 1;
}

// Records where the polygon of the edge passes the plane through o. out needs room for
// MAX_PLANE_INTERSECTIONS points, and nrm must be a unit vector because the tolerances are
// distances.
void edge_plane_intersections(const SurfBdyEdge* edge, const float* o, const float* nrm,
                              float (*out)[3], int& count, const BdyPointTable& pts) {
  count = 0;
  if (edge == nullptr || edge->first == nullptr) return;
  const auto signedDistance = [&](const float* p) {
    const float d[3] = {p[0] - o[0], p[1] - o[1], p[2] - o[2]};
    return bdy_dot3(d, nrm);
  };
  const auto record = [&](const float* p) { std::copy(p, p + 3, out[count++]); };
  const float* prev = pts.at(edge->first->data->number);
  float sPrev = signedDistance(prev);
  bool firstSegment = true;
  for (const SurfBdyPoint* c = edge->first->next; c != nullptr && count < MAX_PLANE_INTERSECTIONS; c = c->next) {
    const float* p = pts.at(c->data->number);
    const float sP = signedDistance(p);
    float dir[3];
    if (!bdy_unit_from_to(prev, p, 0.0001f, dir)) {
      if (std::fabs(sP) <= 0.0001f) record(p);
    } else if (std::fabs(bdy_dot3(dir, nrm)) > 0.2f) {
      // Segments within about 11.5 degrees of the plane's own direction do not get here, as their
      // crossing is poorly defined. Only the first segment records its start; a later start is the
      // end of the segment before and would be counted twice.
      if (firstSegment && std::fabs(sPrev) <= 0.0001f) record(prev);
      if (std::fabs(sP) <= 0.0001f && count < MAX_PLANE_INTERSECTIONS) {
        record(p);
      } else if (std::fabs(sPrev) > 0.0001f && std::fabs(sP) > 0.0001f && (sPrev < 0) != (sP < 0) &&
                 count < MAX_PLANE_INTERSECTIONS) {
        // The signs differ, so the divisor is not zero: distances 1 and -3 give f = 0.25.
        const float f = sPrev / (sPrev - sP);
        const float x[3] = {prev[0] + f * (p[0] - prev[0]), prev[1] + f * (p[1] - prev[1]), prev[2] + f * (p[2] - prev[2])};
        record(x);
      }
    }
    firstSegment = false;
    prev = p;
    sPrev = sP;
  }
}

void fill_sample_mates(SamplePoint* head, const SurfBdyEdge* b, float limit,
                       const BdyPointTable& pts) {
  if (head == nullptr || head->next == nullptr || b == nullptr) return;
  SamplePoint* before = nullptr;
  for (SamplePoint* s = head; s != nullptr; before = s, s = s->next) {
    float value = 1000000000.0f;
    // dir is the direction arriving at a sample; the first one has none and borrows that of its
    // successor.
    if (s == head) {
      value = endValue(b, s->xyz, s->next->xyz, s->xyz, s->next->dir, 1.0f, pts);
    } else if (s->next == nullptr) {
      value = endValue(b, before->xyz, s->xyz, s->xyz, s->dir, -1.0f, pts);
    } else {
      // The plane stands across the mean direction of the two adjoining segments. Where the edge
      // turns straight back the mean vanishes, and the incoming, then the outgoing direction is
      // used.
      float n[3];
      for (int i = 0; i < 3; ++i) n[i] = 0.5f * (s->dir[i] + s->next->dir[i]);
      if (normalise3(n, 0.0001f) != 1) {
        std::copy(s->dir, s->dir + 3, n);
        if (normalise3(n, 0.0001f) != 1) {
          std::copy(s->next->dir, s->next->dir + 3, n);
          if (normalise3(n, 0.0001f) != 1) continue;
        }
      }
      float x[3];
      if (!nearestCrossing(b, s->xyz, n, x, value, pts)) continue;
    }
    // The gain must exceed 0.0001, so of two equally near edges the one tried first stays.
    if (value <= limit && value < s->mate_dist - 0.0001f) {
      s->mate_dist = value;
      s->mate = b->edge_num;
    }
  }
}

void fill_sample_mates_for_candidates(SamplePoint* head, const IntNumber* candidates,
                                      const EdgeTable& table, float limit,
                                      const BdyPointTable& pts) {
  for (const IntNumber* c = candidates; c != nullptr; c = c->next)
    if (const SurfBdyEdge* b = table.edge(c->value)) fill_sample_mates(head, b, limit, pts);
}

// head is overwritten, not freed. When a sample is refused, those made so far stay in head for
// free_sample_point_list.
void build_sample_point_list(const SurfBdyEdge* edge, float x, const IntNumber* candidates,
                             const EdgeTable& table, SamplePoint*& head,
                             const BdyPointTable& pts, const SurfaceEval& surface) {
  head = nullptr;
  if (edge == nullptr || edge->first == nullptr || edge->first->next == nullptr) return;
  SamplePoint* tail = nullptr;
  const SurfBdyPoint* first = edge->first;
  const float zero[3] = {0, 0, 0};
  if (!appendSample(head, tail, first->data->number, pts.at(first->data->number), zero, 0, first->data->u,
                    first->data->v))
    return;
  float c[3];
  std::copy(tail->xyz, tail->xyz + 3, c);
  float uc = first->data->u, vc = first->data->v;
  for (const SurfBdyPoint* ce = first->next; ce != nullptr; ce = ce->next) {
    const float* e = pts.at(ce->data->number);
    const float ue = ce->data->u, ve = ce->data->v;
    float d[3];
    const float len = bdy_distance3(c, e);
    const bool distinct = bdy_unit_from_to(c, e, 0.0001f, d);
    if (distinct) {
      const bool endSegment = ce == first->next || ce->next == nullptr;
      const float g = endSegment ? 0.5f * nearest_candidate_end_offset(c, e, candidates, table, pts) : 1000000000.0f;
      float h = x;
      // For len 10, x 5, a shortest nearby candidate of 8 and no end offset, h is 2 and n becomes
      // 6, which gives five inner points. Without a candidate nearby h is huge and the segment
      // stays whole.
      if (len > x) h = std::max(std::min(0.25f * min_nearby_candidate_length(c, e, candidates, table), g), 0.001f);
      else h = std::min(h, g);
      bool taken = false;
      if (len > h && !(edge->start_kink != 0 && ce == first->next)) {
        const int n = static_cast<int>(len / h) + 1;
        double* t = get_parameters_for_split_points(edge->surf, c, e, uc, vc, ue, ve, n, surface);
        std::vector<float> inner;
        try {
          inner.resize(3 * static_cast<std::size_t>(n));
        } catch (const std::bad_alloc&) {
          delete[] t;
          altFputs("build_sample_point_list: out of memory\n");
          altExit(1);
        }
        std::vector<float> innerUv(2 * static_cast<std::size_t>(n));
        for (int i = 1; i < n; ++i) {
          const float u = static_cast<float>(uc + (ue - uc) * t[i]), v = static_cast<float>(vc + (ve - vc) * t[i]);
          surface(edge->surf, u, v, &inner[3 * static_cast<std::size_t>(i - 1)]);
          innerUv[2 * static_cast<std::size_t>(i - 1)] = u;
          innerUv[2 * static_cast<std::size_t>(i - 1) + 1] = v;
        }
        delete[] t;
        for (int i = 1; i < n; ++i) {
          const float* p = &inner[3 * static_cast<std::size_t>(i - 1)];
          float back[3], fwd[3];
          int status = -1;
          // back starts at the last sample kept, as c moves with each one. Points too close to it
          // are skipped, and so are those where the path turns by more than 50 degrees, whose
          // cosine is 0.642788.
          if (!bdy_unit_from_to(c, p, 0.0001f, back)) continue;
          next_inserted_direction(e, i, n, inner.data(), fwd, status);
          if (status != 1 || bdy_dot3(back, fwd) < 0.642788f) continue;
          if (!appendSample(head, tail, -1, p, back, bdy_distance3(c, p), innerUv[2 * static_cast<std::size_t>(i - 1)],
                            innerUv[2 * static_cast<std::size_t>(i - 1) + 1]))
            return;
          std::copy(p, p + 3, c);
          taken = true;
        }
      }
      float dirE[3];
      // After inner samples the last piece starts at the last of them. Otherwise, or when that one
      // coincides with e, the whole segment's direction and length are used.
      if (taken && bdy_unit_from_to(c, e, 0.0001f, dirE)) {
        if (!appendSample(head, tail, ce->data->number, e, dirE, bdy_distance3(c, e), ue, ve)) return;
      } else if (!appendSample(head, tail, ce->data->number, e, d, len, ue, ve)) {
        return;
      }
    }
    // Moves on even when e was too close to c to get a sample.
    std::copy(e, e + 3, c);
    uc = ue;
    vc = ve;
  }
}

}  // namespace pellum::alt
