/*
 * Finds the point of a surface nearest a 3-D point by a grid search refined with damped
 * Newton-like steps. load samples the surface at 121 by 121 points, nearest picks local minima of
 * the distance on that grid and gives each to newton, and the closest result wins. nearestFrom
 * tries newton from a given (u, v) first and falls back on nearest. The methods share the current
 * surface in m_.cur, whose box bounds the steps, so ns must still be current there when a kept
 * grid is used again.
 */
#include "geom/SurfaceProject.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/MesherState.h"
#include "geom/BSpline.h"
#include "store/VecUtil.h"

namespace pellum {

namespace {

constexpr int kGridLines = 120;  // grid intervals a direction (SURF_GRID holds up to 199)
constexpr int kStarts = 3;       // local minima of the grid that Newton starts from

}  // namespace

void SurfaceProjector::load(int ns) {
  LOAD_SURF(m_, ns);
  loaded_ = ns;
  const CurSurf& c = m_.cur;
  nu_ = nv_ = kGridLines;
  uvals_.assign(202, 0.0f);
  vvals_.assign(202, 0.0f);
  // The parameter arrays count from 1: grid line i has its value at i + 1, so uvals_[1] is UMIN
  // and uvals_[121] is UMAX. The point arrays count from 0 in rows of 200, whatever nu_ is.
  for (int i = 0; i <= nu_; ++i) uvals_[i + 1] = c.UMIN + (c.UMAX - c.UMIN) * float(i) / float(nu_);
  for (int j = 0; j <= nv_; ++j) vvals_[j + 1] = c.VMIN + (c.VMAX - c.VMIN) * float(j) / float(nv_);
  x_.assign(200 * 200, 0.0f);
  y_.assign(200 * 200, 0.0f);
  z_.assign(200 * 200, 0.0f);
  SURF_GRID(m_, ns, nu_, nv_, x_.data(), y_.data(), z_.data(), 3, uvals_.data(), vvals_.data());
}

// Newton steps from (u, v) towards the point nearest p; q its point, the distance returned.
float SurfaceProjector::newton(int ns, const float* p, float& u, float& v, float* q) {
  const CurSurf& c = m_.cur;
  EVAL_SURF(m_, ns, 1, u, v, q);
  float d = DIST3F(p, q);
  const float spanU = c.UMAX - c.UMIN, spanV = c.VMAX - c.VMIN;
  if (!(spanU > 0.0f && spanV > 0.0f)) return d;
  // Tangents by differences, one-sided at the box's edges.
  auto tangent = [&](bool alongU, float* t) {
    const float x = alongU ? u : v, lo = alongU ? c.UMIN : c.VMIN, hi = alongU ? c.UMAX : c.VMAX;
    const float h = 0.001f * (hi - lo);
    // At an edge of the box a or b is clamped, so the slope is divided by b - a and not by 2h. On
    // a box 0..1 at u = 0 the difference runs from 0 to 0.001.
    const float a = std::max(lo, x - h), b = std::min(hi, x + h);
    float pa[3], pb[3];
    EVAL_SURF(m_, ns, 1, alongU ? a : u, alongU ? v : a, pa);
    EVAL_SURF(m_, ns, 1, alongU ? b : u, alongU ? v : b, pb);
    for (int k = 0; k < 3; ++k) t[k] = (pb[k] - pa[k]) / (b - a);
  };
  for (int it = 0; it < 10 && d > 0.0f; ++it) {
    float tu[3], tv[3];
    tangent(true, tu);
    tangent(false, tv);
    // Least-squares step: a, b, e are the dot products of the two tangents, ru and rv those of the
    // tangents with the offset from q to p. Solving the 2 by 2 system gives (du, dv).
    float a = 0, b = 0, e = 0, ru = 0, rv = 0;
    for (int k = 0; k < 3; ++k) {
      const float r = p[k] - q[k];
      a += tu[k] * tu[k], b += tu[k] * tv[k], e += tv[k] * tv[k];
      ru += tu[k] * r, rv += tv[k] * r;
    }
    const float det = a * e - b * b;
    // Scaled by a * e, the test does not depend on the model's size. It stops where a tangent
    // vanishes or the two are parallel, as the division by det would then be meaningless.
    if (!(det > 1e-12f * a * e)) break;
    float du = (e * ru - b * rv) / det, dv = (a * rv - b * ru) / det;
    // A step that does not bring the point nearer is halved, at most thrice.
    bool better = false;
    for (int half = 0; half < 4 && !better; ++half) {
      const float nu = std::clamp(u + du, c.UMIN, c.UMAX), nv = std::clamp(v + dv, c.VMIN, c.VMAX);
      float nq[3];
      EVAL_SURF(m_, ns, 1, nu, nv, nq);
      const float nd = DIST3F(p, nq);
      if (nd < d) {
        better = true;
        u = nu, v = nv, d = nd;
        for (int k = 0; k < 3; ++k) q[k] = nq[k];
      } else {
        du *= 0.5f, dv *= 0.5f;
      }
    }
    // du and dv hold the accepted step, halvings included, so a tiny one means convergence.
    if (!better || (std::fabs(du) <= 1e-6f * spanU && std::fabs(dv) <= 1e-6f * spanV)) break;
  }
  return d;
}

bool SurfaceProjector::nearest(int ns, const float* p, float* q, float& dist, float* uv) {
  if (ns < 1 || ns > m_.srf.NSURF) return false;
  if (ns != loaded_) load(ns);
  // The grid's local minima of the distance (no neighbour nearer), the nearest first.
  auto at = [&](int i, int j) {
    const int k = j * 200 + i;
    const float dx = x_[k] - p[0], dy = y_[k] - p[1], dz = z_[k] - p[2];
    return dx * dx + dy * dy + dz * dz;
  };
  std::array<std::array<float, 3>, kStarts> best{};  // squared distance, i, j
  int found = 0;
  for (int j = 0; j <= nv_; ++j)
    for (int i = 0; i <= nu_; ++i) {
      const float d = at(i, j);
      // Once three minima are held, a point no nearer than the worst of them is skipped before its
      // neighbours are looked at.
      if (found == kStarts && d >= best[kStarts - 1][0]) continue;
      bool minimum = true;
      for (int dj = -1; dj <= 1 && minimum; ++dj)
        for (int di = -1; di <= 1 && minimum; ++di) {
          const int a = i + di, b = j + dj;
          if ((di || dj) && a >= 0 && a <= nu_ && b >= 0 && b <= nv_ && at(a, b) < d) minimum = false;
        }
      if (!minimum) continue;
      // The new minimum takes the next free place or overwrites the worst, then moves up until the
      // list is sorted by distance.
      int k = std::min(found, kStarts - 1);
      best[k] = {d, float(i), float(j)};
      for (; k > 0 && best[k][0] < best[k - 1][0]; --k) std::swap(best[k], best[k - 1]);
      found = std::min(found + 1, kStarts);
    }
  // A negative distance marks that no start has been refined yet.
  dist = -1.0f;
  for (int s = 0; s < found; ++s) {
    float u = uvals_[int(best[s][1]) + 1], v = vvals_[int(best[s][2]) + 1], r[3];
    const float d = newton(ns, p, u, v, r);
    if (dist < 0.0f || d < dist) {
      dist = d;
      for (int k = 0; k < 3; ++k) q[k] = r[k];
      if (uv) uv[0] = u, uv[1] = v;
    }
  }
  return found > 0;
}

bool SurfaceProjector::nearestFrom(int ns, const float* p, float enough, float* q, float& dist, float* uv) {
  if (ns < 1 || ns > m_.srf.NSURF) return false;
  if (ns != loaded_) load(ns);
  const CurSurf& c = m_.cur;
  float u = std::clamp(uv[0], c.UMIN, c.UMAX), v = std::clamp(uv[1], c.VMIN, c.VMAX);
  dist = newton(ns, p, u, v, q);
  // On failure uv is left for nearest to fill, which overwrites q and dist as well.
  if (dist <= enough) {
    uv[0] = u, uv[1] = v;
    return true;
  }
  return nearest(ns, p, q, dist, uv);
}

}  // namespace pellum
