/*
 * Evaluates a B-spline or NURBS surface at given parameters, checks that a surface record is
 * consistent, and finds the turning sense of a (u, v) loop. surface_point does no size checks of
 * its own, so it relies on a record that valid accepts.
 */
#include "alt/BoundarySurface.h"

#include <algorithm>
#include <cmath>

namespace pellum::alt {

namespace {

constexpr float kSeam = 0.0001f;

}  // namespace

bool BoundarySurface::valid() const {
  if (number < 1 || number > count || k1 < m1 || k2 < m2 || m1 < 0 || m2 < 0) return false;
  const std::size_t points = std::size_t(k1 + 1) * std::size_t(k2 + 1);
  // lineEnds is one-based, so its last value is also the number of points stored, at three floats
  // each.
  if (lineEnds.size() != std::size_t(std::max(boundaryLines, 0)) ||
      linePoints.size() != 3 * std::size_t(lineEnds.empty() ? 0 : lineEnds.back()))
    return false;
  for (std::size_t i = 0; i < lineEnds.size(); ++i)
    if (lineEnds[i] < (i == 0 ? 0 : lineEnds[i - 1])) return false;
  return uKnots.size() == std::size_t(k1 + m1 + 2) && vKnots.size() == std::size_t(k2 + m2 + 2) &&
         net.n == k1 && net.m == k2 && net.xyz.size() == 3 * points && (!rational || net.weights.size() == points);
}

bool surface_point(const BoundarySurface& s, float u, float v, float* xyz) {
  xyz[0] = xyz[1] = xyz[2] = 0.0f;
  // A closed surface meets itself at u1, so values within kSeam of it are evaluated at u0 and both
  // sides give the same point.
  if (s.closedU && std::fabs(u - s.u1) < kSeam) u = s.u0;
  if (s.closedV && std::fabs(v - s.v1) < kSeam) v = s.v0;
  const int su = find_knot_span(s.k1, s.m1, u, s.uKnots.data());
  const int sv = find_knot_span(s.k2, s.m2, v, s.vKnots.data());
  std::vector<float> nu, nv;
  int eu = 0, ev = 0;
  compute_basis_func(su, u, s.m1, 0, s.uKnots.data(), nu, eu);
  compute_basis_func(sv, v, s.m2, 0, s.vKnots.data(), nv, ev);
  if (eu != 0 || ev != 0) return false;
  double sum[3] = {0, 0, 0}, weight = 0;
  for (int a = 0; a <= s.m1; ++a)
    for (int b = 0; b <= s.m2; ++b) {
      const int i = su - s.m1 + a, j = sv - s.m2 + b;
      const double w = double(nu[a]) * nv[b] * (s.rational ? s.net.w(i, j) : 1.0f);
      const float* p = s.net.P(i, j);
      for (int k = 0; k < 3; ++k) sum[k] += w * p[k];
      weight += w;
    }
  const bool divide = s.rational && weight > 0;
  for (int k = 0; k < 3; ++k) xyz[k] = static_cast<float>(divide ? sum[k] / weight : sum[k]);
  return true;
}

// Uses the shoelace sum with the closing side added; the points (0,0), (1,0), (1,1) sum to 1 and
// give sense 1, as does zero area.
int uv_loop_sense(const float* u, const float* v, int count) {
  double area = 0;
  for (int i = 0; i + 1 < count; ++i) area += double(u[i]) * v[i + 1] - double(u[i + 1]) * v[i];
  if (count > 1) area += double(u[count - 1]) * v[0] - double(u[0]) * v[count - 1];
  return area >= 0 ? 1 : 2;
}

}  // namespace pellum::alt
