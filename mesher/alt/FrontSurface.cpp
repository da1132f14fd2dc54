/*
 * Evaluates points and first derivatives on the surface and builds on them: the normal, the metric
 * E, F, G, lengths and the projection of a point. A parameter segment is measured by halving it
 * until the pieces are short, each piece taking its length from the metric and falling back to
 * straight 3-D distances where the metric fails. The projection repeats a tangent-plane step from
 * a starting guess and hands over to the nearest-point service when the steps break down or run
 * out.
 */
#include "alt/FrontSurface.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "alt/GeomTests.h"

namespace pellum::alt {

namespace {

// Pieces measured in one length; past it the stretches left count unsplit.
constexpr int kMaxMeasured = 100000;
// Together with the piece limit this guarantees that the halving ends. The whole segment has depth
// 1.
constexpr int kMaxDepth = 100;

float dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void cross(const float* a, const float* b, float* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

float distance(const float* a, const float* b) { return std::sqrt(dist_squared3(a, b)); }

// A stretch of the parameter segment still to be measured, with the metrics known at
// its ends.
struct Stretch {
  double ua, va, ub, vb;
  int startFlag, endFlag;
  float startMetric[3], endMetric[3];
  int depth;
};

// The metric at the stretch's midpoint, or at 30 % towards it from either side, or at
// an end whose metric is known; false when none is available.
bool midMetric(const SurfaceHandles& h, const Stretch& s, double mu, double mv, float* m) {
  int err = 0;
  surf_metric_at(h, mu, mv, m[0], m[1], m[2], err);
  if (err == 0) return true;
  // On a stretch from 0 to 1 the places tried are 0.5, then 0.15, then 0.65. Moving off the
  // midpoint gets round a single spot where a derivative vanishes.
  surf_metric_at(h, s.ua + 0.3 * (mu - s.ua), s.va + 0.3 * (mv - s.va), m[0], m[1], m[2], err);
  if (err == 0) return true;
  surf_metric_at(h, mu + 0.3 * (s.ub - mu), mv + 0.3 * (s.vb - mv), m[0], m[1], m[2], err);
  if (err == 0) return true;
  if (s.startFlag == 1 || s.endFlag == 1) {
    std::copy_n(s.startFlag == 1 ? s.startMetric : s.endMetric, 3, m);
    return true;
  }
  return false;
}

float chord(const SurfaceHandles& h, double ua, double va, double ub, double vb) {
  float a[3], b[3];
  h.point(static_cast<float>(ua), static_cast<float>(va), a);
  h.point(static_cast<float>(ub), static_cast<float>(vb), b);
  return distance(a, b);
}

// Length of one half by the metric at the midpoint and, when known, at its other end.
float halfLength(const SurfaceHandles& h, int flag, const float* known, const float* mid,
                 double ua, double va, double ub, double vb, bool knownFirst) {
  float L = 0;
  int err = 0;
  // The order of known and mid does not alter the mean; with no known end the midpoint metric
  // counts for the whole half. A negative squared length falls back to the chord.
  if (flag == 1)
    mean_metric_length(knownFirst ? known : mid, knownFirst ? mid : known, ua, va, ub, vb, L, err);
  else
    metric_length(mid[0], mid[1], mid[2], ua, va, ub, vb, L, err);
  return err == 0 ? L : chord(h, ua, va, ub, vb);
}

}  // namespace

void surf_point_and_derivs(const SurfaceHandles& h, double u, double v, float* S, float* Su,
                           float* Sv, int& error) {
  // Set first so that each early return reports failure; S, Su and Sv are written only on success.
  error = 1;
  if (h.surface < 1 || h.shape == nullptr || h.net == nullptr || h.net->xyz.empty()) return;
  Skl SKL;
  int err = 0;
  if (!h.shape->rational)
    calculate_derivatives(*h.shape, *h.net, u, v, 1, SKL, err);
  else if (h.bin != nullptr && !h.net->weights.empty())
    calculate_derivatives_of_nurbs(*h.shape, *h.net, *h.bin, u, v, 1, SKL, err);
  else
    return;
  if (err != 0) return;
  // The first index of SKL counts derivatives in u, the second in v.
  std::copy_n(SKL[0][0], 3, S);
  std::copy_n(SKL[1][0], 3, Su);
  std::copy_n(SKL[0][1], 3, Sv);
  error = 0;
}

void surf_unit_normal_from_derivs(const float* Su, const float* Sv, float* normal, int& status,
                                  double tol) {
  float a[3] = {Su[0], Su[1], Su[2]}, b[3] = {Sv[0], Sv[1], Sv[2]};
  const float t = static_cast<float>(tol);
  status = 1;
  // Unit vectors go into the cross product, so the last length test measures the sine of the angle
  // between the derivatives and not their size. If that test fails, normal already holds the
  // unscaled product.
  if (normalise3(a, t) != 1 || normalise3(b, t) != 1) return;
  cross(a, b, normal);
  if (normalise3(normal, t) != 1) return;
  status = 0;
}

void surf_metric_from_derivs(const float* Su, const float* Sv, float& E, float& F, float& G,
                             int& error) {
  E = 1, F = 0, G = 1, error = 0;
  E = dot(Su, Su);
  G = dot(Sv, Sv);
  // A vanishing derivative, as at a pole, gives no usable metric. E and G then keep their tiny
  // values and F stays 0.
  if (E < 1e-9f || G < 1e-9f) {
    error = 1;
    return;
  }
  F = dot(Su, Sv);
}

void surf_metric_at(const SurfaceHandles& h, double u, double v, float& E, float& F, float& G,
                    int& error) {
  float S[3], Su[3], Sv[3];
  // If the evaluation fails the caller still gets the unit metric along with the error.
  E = 1, F = 0, G = 1;
  surf_point_and_derivs(h, u, v, S, Su, Sv, error);
  if (error != 0) return;
  surf_metric_from_derivs(Su, Sv, E, F, G, error);
}

void metric_length(float E, float F, float G, double ua, double va, double ub, double vb,
                   float& length, int& error) {
  const double du = ub - ua, dv = static_cast<float>(vb - va);
  // The squared length is E du² + 2F du dv + G dv². With E = 4, F = 0, G = 1 and a step of (1.5,
  // 4) it is 9 + 16 = 25, so the length is 5.
  const double q = E * du * du + 2.0 * F * du * dv + G * dv * dv;
  error = 0;
  length = 0;
  if (q < 0) {
    error = 1;
    return;
  }
  length = static_cast<float>(std::sqrt(q));
}

void mean_metric_length(const float* start, const float* end, double ua, double va, double ub,
                        double vb, float& length, int& error) {
  float a = 0, b = 0;
  int ea = 0, eb = 0;
  metric_length(start[0], start[1], start[2], ua, va, ub, vb, a, ea);
  metric_length(end[0], end[1], end[2], ua, va, ub, vb, b, eb);
  error = ea != 0 || eb != 0 ? 1 : 0;
  // The two lengths are averaged, not the metrics: for E of 1 and 4 and a step of 1 in u the
  // result is 1.5, where the mean metric would give about 1.58.
  length = error == 0 ? 0.5f * (a + b) : 0.0f;
}

void surf_length_of_param_segment(const SurfaceHandles& h, int startFlag, int endFlag,
                                  const double* startMetric, const double* endMetric, double ua,
                                  double va, double ub, double vb, float& length, double tol,
                                  double enough) {
  // The halves are walked first before second, as a recursion would, on an explicit
  // stack.  Only the pieces' sum is wanted, so every piece counts and none is kept.
  // Pieces are never negative, so once the sum (as the float it is given back as) passes
  // `enough`, the rest cannot bring it back and the walk stops there.
  int pieces = 0;
  double total = 0;
  // A smaller tolerance skips the measuring, and the two chords at the end give the length.
  if (tol >= 0.0001) {
    std::vector<Stretch> stack;
    Stretch top{ua, va, ub, vb, startFlag, endFlag, {}, {}, 1};
    for (int k = 0; k < 3; ++k) {
      if (startFlag == 1) top.startMetric[k] = static_cast<float>(startMetric[k]);
      if (endFlag == 1) top.endMetric[k] = static_cast<float>(endMetric[k]);
    }
    stack.push_back(top);
    while (!stack.empty() && !(static_cast<float>(total) > enough)) {
      const Stretch s = stack.back();
      stack.pop_back();
      const double mu = 0.5 * (s.ua + s.ub), mv = 0.5 * (s.va + s.vb);
      float m[3];
      if (!midMetric(h, s, mu, mv, m)) {
        total += chord(h, s.ua, s.va, mu, mv) + chord(h, mu, mv, s.ub, s.vb);
        ++pieces;
        // Without a metric the stretch is closed with two chords and not divided further.
        continue;
      }
      const float L1 = halfLength(h, s.startFlag, s.startMetric, m, s.ua, s.va, mu, mv, true);
      const float L2 = halfLength(h, s.endFlag, s.endMetric, m, mu, mv, s.ub, s.vb, false);
      // The first half alone decides. Under a constant metric, a length of 8 with tol 1 is halved
      // down to stretches of length 1, whose first half of 0.5 is below tol, so 8 pieces are added
      // up.
      if (s.depth <= kMaxDepth && L1 >= tol && pieces < kMaxMeasured) {
        Stretch second{mu, mv, s.ub, s.vb, 0, s.endFlag, {}, {}, s.depth + 1};
        std::copy_n(s.endMetric, 3, second.endMetric);
        Stretch first{s.ua, s.va, mu, mv, s.startFlag, 0, {}, {}, s.depth + 1};
        std::copy_n(s.startMetric, 3, first.startMetric);
        // The second half goes on the stack first so that the first half is taken next. Their
        // shared midpoint gets flag 0, so its metric is not passed on.
        stack.push_back(second);
        stack.push_back(first);
        continue;
      }
      total += L1 + L2;
      ++pieces;
    }
  }
  if (pieces == 0) {
    const double mu = 0.5 * (ua + ub), mv = 0.5 * (va + vb);
    total = chord(h, ua, va, mu, mv) + chord(h, mu, mv, ub, vb);
  }
  length = static_cast<float>(total);
}

void project_point_to_surface(const SurfaceHandles& h, const float* P, double u0, double v0,
                              const float* start, float* point, float& u, float& v, int& error) {
  error = 0;
  double cu = u0, cv = v0;
  std::copy_n(start, 3, point);
  u = static_cast<float>(u0), v = static_cast<float>(v0);
  for (int iteration = 0;;) {
    float S[3], Su[3], Sv[3];
    int err = 0;
    surf_point_and_derivs(h, cu, cv, S, Su, Sv, err);
    // Leaving by break leads to the nearest-point service, while a return accepts the last
    // evaluated point.
    if (err != 0) break;
    std::copy_n(S, 3, point);
    u = static_cast<float>(cu), v = static_cast<float>(cv);
    float d[3] = {P[0] - S[0], P[1] - S[1], P[2] - S[2]};
    float ud[3] = {d[0], d[1], d[2]}, tu[3] = {Su[0], Su[1], Su[2]}, tv[3] = {Sv[0], Sv[1], Sv[2]};
    // Accepts the point when P is within 0.004 of it, and also where a tangent is too short to
    // steer by.
    if (normalise3(ud, 0.004f) != 1 || normalise3(tu, 0.0001f) != 1 || normalise3(tv, 0.0001f) != 1) return;
    // The offset is almost perpendicular to both tangents, which is the condition for a nearest
    // point.
    if (std::fabs(dot(ud, tu)) < 0.008f && std::fabs(dot(ud, tv)) < 0.008f) return;
    const double a = dot(Su, Su), b = dot(Su, Sv), c = dot(Sv, Sv);
    const double r = dot(Su, d), s = dot(Sv, d);
    const double det = a * c - b * b;
    if (std::fabs(det) < 1e-6) break;
    const double pu = cu, pv = cv;
    // Solves the 2 x 2 system for the parameter step whose tangent move best covers d. With Su =
    // (2, 0, 0), Sv = (0, 1, 0) and d = (1, 1, 0) the step is 0.5 in u and 1 in v. Clamping keeps
    // it on the trimmed box.
    cu = std::clamp(cu + (r * c - b * s) / det, double(h.shape->umin), double(h.shape->umax));
    cv = std::clamp(cv + (a * s - b * r) / det, double(h.shape->vmin), double(h.shape->vmax));
    float step[3];
    for (int k = 0; k < 3; ++k) step[k] = static_cast<float>(Su[k] * (cu - pu) + Sv[k] * (cv - pv));
    // The step is measured after clamping, so a point pinned at the border stops here. The result
    // is the point before this step, matching the u and v already stored.
    if (dot(step, step) < 0.001f * 0.001f) return;
    if (++iteration >= 15) break;
  }
  // Lacking either service, the last values stored above stand.
  if (!h.nearestUv || !h.point) return;
  h.nearestUv(P, u, v);
  h.point(u, v, point);
}

int triangle_normal_agrees(const float* N, const float* a, const float* Q, const float* R) {
  const float e[3] = {R[0] - Q[0], R[1] - Q[1], R[2] - Q[2]};
  float n[3];
  cross(a, e, n);
  // A cross product no longer than 0.001 has no reliable direction and counts as disagreement. N
  // is expected to be a unit vector, since the limit is compared with the plain dot product.
  if (normalise3(n, 0.001f) != 1) return 0;
  return dot(n, N) > 0.2999f ? 1 : 0;
}

}  // namespace pellum::alt
