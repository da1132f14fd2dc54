#include "run/SurfaceTwins.h"

#include <algorithm>
#include <cmath>

#include "base/MesherState.h"

namespace pellum {

namespace {

constexpr float kPointTol = 1e-3f;   // mm
constexpr float kValueTol = 1e-6f;   // relative, for knots, weights and (u,v) values

bool nearValue(float x, float y) {
  return std::fabs(x - y) <= kValueTol * std::max({1.0f, std::fabs(x), std::fabs(y)});
}

bool nearPoint(const P3& p, const P3& q, float tol) {
  for (int k = 0; k < 3; ++k)
    if (std::fabs(p[k] - q[k]) > tol) return false;
  return true;
}

// Number of real values the surface keeps in SPARR: knots, weights and the range.
long long realCount(const SurfTab& s, int ns) {
  const int i = s.SURF[ns][4];
  const long long k1 = s.SPARI[i], k2 = s.SPARI[i + 1], m1 = s.SPARI[i + 2], m2 = s.SPARI[i + 3];
  const long long kind = s.SPARI[i + 4];
  return (k1 + m1 + 2) + (k2 + m2 + 2) + (kind > 10 ? (k1 + 1) * (k2 + 1) : 0) + 4;
}

bool sameBspline(const SurfTab& s, int a, int b) {
  const int ia = s.SURF[a][4], ib = s.SURF[b][4];
  for (int k = 0; k < 5; ++k)
    if (s.SPARI[ia + k] != s.SPARI[ib + k]) return false;
  const long long nr = realCount(s, a);
  const int ra = s.SURF[a][5], rb = s.SURF[b][5];
  for (long long k = 0; k < nr; ++k)
    if (!nearValue(s.SPARR[ra + k], s.SPARR[rb + k])) return false;
  const long long ncp = static_cast<long long>(s.SPARI[ia] + 1) * (s.SPARI[ia + 1] + 1);
  const int ca = s.SURF[a][6], cb = s.SURF[b][6];
  for (long long k = 0; k < ncp; ++k)
    if (!nearPoint(s.CPT[ca + k], s.CPT[cb + k], kPointTol)) return false;
  return true;
}

bool sameBoundary(const Mesher& m, int a, int b) {
  const LinMod& l = m.lin;
  const auto& ra = m.srf.SURF[a];
  const auto& rb = m.srf.SURF[b];
  const int nbl = ra[7];
  const int n3d = ra[10] <= 0 ? 1 : (nbl + 1) / 2;
  for (int k = 0; k < nbl; ++k) {
    const int la = ra[8] + k, lb = rb[8] + k;
    const int a0 = la <= 1 ? 1 : l.BLPT[la - 1] + 1, a1 = l.BLPT[la];
    const int b0 = lb <= 1 ? 1 : l.BLPT[lb - 1] + 1, b1 = l.BLPT[lb];
    if (a1 - a0 != b1 - b0) return false;
    const bool in3d = k < n3d;
    for (int p = 0; p <= a1 - a0; ++p) {
      const P3& pa = l.BPT[a0 + p];
      const P3& pb = l.BPT[b0 + p];
      if (in3d ? !nearPoint(pa, pb, kPointTol) : !(nearValue(pa[0], pb[0]) && nearValue(pa[1], pb[1])))
        return false;
    }
  }
  return true;
}

}  // namespace

bool SAME_SURFACE(const Mesher& m, int a, int b) {
  const SurfTab& s = m.srf;
  if (a < 1 || b < 1 || a > s.NSURF || b > s.NSURF || a == b) return false;
  const auto& ra = s.SURF[a];
  const auto& rb = s.SURF[b];
  // Kind 1 (B-spline), the boundary layout and the parameter-curve flag.
  if (ra[3] != 1 || rb[3] != 1 || ra[7] != rb[7] || ra[10] != rb[10]) return false;
  if (ra[7] < 1) return false;
  return sameBspline(s, a, b) && sameBoundary(m, a, b);
}

}  // namespace pellum
