/*
 * Answers questions about the shape of the current surface: tangents, normal, flatness, collapsed
 * sides, border lengths and the parameter point nearest a given point. The derivative path runs
 * from a copied control net through find_knot_span and basis_derivs into surf_derivs, on which
 * SURF_TANGENTS and SURF_NORMAL_DERIV build. CHECK_PLANE and DEGEN_SIDE work mainly on the control
 * points, while the length, chord and nearest-point routines sample the surface. Knots, degrees
 * and box are read from m.cur and nothing here calls LOAD_SURF, so ns has to be the current
 * surface beforehand.
 */
#include "geom/SurfaceChecks.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/Messages.h"
#include "base/MesherState.h"
#include "geom/BSpline.h"
#include "store/VecUtil.h"

namespace pellum {

namespace {

constexpr int kNet = 400;  // control points a direction the net holds

// The control net of surface ns (COPY_CTRL_NET's layout); false when it does not fit.
const float* controlNet(Mesher& m, int ns) {
  // One buffer serves every call, so a returned pointer shows the net of the latest call only.
  // CHECK_PLANE keeps its pointer across SURF_NORMAL_DERIV, which refills the buffer for the same
  // surface.
  static std::vector<float> net(3 * kNet * kNet);
  const CurSurf& c = m.cur;
  if (c.K1 + 1 > kNet || c.K2 + 1 > kNet) {
    conLine(m, " SURF CONTROL POINTS EXCEED 400");
    return nullptr;
  }
  COPY_CTRL_NET(m, ns, c.K1, c.K2, net.data());
  return net.data();
}

// Rows are always kNet points apart, whatever K1 is; point (2, 1) starts at float 3 * 402 = 1206.
const float* cp(const float* net, int i, int j) { return net + 3 * (j * kNet + i); }

// Unit vector from a to b with tolerance 0.0001; false when it has no length.
bool unitFrom(const float* a, const float* b, float* e) {
  for (int k = 0; k < 3; ++k) e[k] = b[k] - a[k];
  float len = 0, tol = 0.0001f;
  return vec::unitv3t(e, len, tol) > 0;
}

}  // namespace

// Finds i in low..high with t[i] <= x < t[i+1] by bisection. Values at, just before or beyond the
// end give the last span, and values before the start the first, so the end parameter still has a
// span. With knots 0, 1, 2, 3 at indices 4..7, low 4 and high 6, x = 1.5 gives 5.
int find_knot_span(int low, int high, float x, const float* t) {
  if (std::fabs(x - t[high + 1]) < 0.0001f || x >= t[high + 1]) return high;
  if (x <= t[low]) return low;
  int lo = low, hi = high + 1;  // t[lo] <= x < t[hi]
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (x < t[mid]) hi = mid;
    else lo = mid;
  }
  return lo;
}

// Fills ders[k][j] with the k-th derivative of the j-th of the p + 1 functions that are nonzero on
// the span. n must not exceed p, or the indices into ndu turn negative; surf_derivs limits it. For
// p = 1 on a span from 0 to 2 at x = 0.5, the values are 0.75 and 0.25 and the first derivatives
// -0.5 and 0.5.
void basis_derivs(int span, float x, int p, int n, const float* t,
                  float ders[kMaxDerivOrder + 1][kMaxDerivDegree + 1], int& status) {
  status = 0;
  float ndu[kMaxDerivDegree + 1][kMaxDerivDegree + 1], a[2][kMaxDerivDegree + 1];
  float left[kMaxDerivDegree + 1], right[kMaxDerivDegree + 1];
  ndu[0][0] = 1.0f;
  for (int j = 1; j <= p; ++j) {
    left[j] = x - t[span + 1 - j];
    right[j] = t[span + j] - x;
    float saved = 0.0f;
    for (int r = 0; r < j; ++r) {
      // ndu keeps knot differences below the diagonal and function values on and above it; the
      // derivative pass needs both. A difference under 0.0001 would be a divisor near zero, so it
      // ends the call with status 1.
      ndu[j][r] = right[r + 1] + left[j - r];
      if (std::fabs(ndu[j][r]) < 0.0001f) {
        status = 1;
        return;
      }
      const float tmp = ndu[r][j - 1] / ndu[j][r];
      ndu[r][j] = saved + right[r + 1] * tmp;
      saved = left[j - r] * tmp;
    }
    ndu[j][j] = saved;
  }
  for (int j = 0; j <= p; ++j) ders[0][j] = ndu[j][p];
  for (int r = 0; r <= p; ++r) {
    // Two rows of a are enough, because the coefficients of order k depend only on those of order
    // k - 1; the swap turns the new row into the old one.
    int s1 = 0, s2 = 1;
    a[0][0] = 1.0f;
    for (int k = 1; k <= n; ++k) {
      float d = 0.0f;
      const int rk = r - k, pk = p - k;
      if (r >= k) {
        a[s2][0] = a[s1][0] / ndu[pk + 1][rk];
        d = a[s2][0] * ndu[rk][pk];
      }
      // These limits keep rk + j within 0..pk, the functions that exist at the lower degree.
      const int j1 = rk >= -1 ? 1 : -rk;
      const int j2 = r - 1 <= pk ? k - 1 : p - r;
      for (int j = j1; j <= j2; ++j) {
        a[s2][j] = (a[s1][j] - a[s1][j - 1]) / ndu[pk + 1][rk + j];
        d += a[s2][j] * ndu[rk + j][pk];
      }
      if (r <= pk) {
        a[s2][k] = -a[s1][k - 1] / ndu[pk + 1][r];
        d += a[s2][k] * ndu[r][pk];
      }
      ders[k][r] = d;
      std::swap(s1, s2);
    }
  }
  // The factor p * (p - 1) * ... left out above is applied here: for p = 3 it is 3, 6 and 6 for
  // orders 1, 2 and 3.
  float f = static_cast<float>(p);
  for (int k = 1; k <= n; ++k) {
    for (int j = 0; j <= p; ++j) ders[k][j] *= f;
    f *= static_cast<float>(p - k);
  }
}

// skl[k][l] is the derivative taken k times in u and l times in v, filled for k + l <= d. Orders
// above the degree stay zero, as they are for a polynomial. For each k the u direction is summed
// first into one point per control row, and the rows are then combined in v.
void surf_derivs(const float* uknot, int k1, int m1, const float* vknot, int k2, int m2,
                 const float* net, float u, float v, int d,
                 float skl[kMaxDerivOrder + 1][kMaxDerivOrder + 1][3], int& status) {
  status = 0;
  d = std::min(d, kMaxDerivOrder);
  for (int k = 0; k <= d; ++k)
    for (int l = 0; l <= d; ++l)
      for (int c = 0; c < 3; ++c) skl[k][l][c] = 0.0f;
  const int du = std::min(d, m1), dv = std::min(d, m2);
  // Spans of the 1-based knot vectors: m + 1 .. k + 1.
  const int su = find_knot_span(m1 + 1, k1 + 1, u, uknot);
  const int sv = find_knot_span(m2 + 1, k2 + 1, v, vknot);
  float nu[kMaxDerivOrder + 1][kMaxDerivDegree + 1], nv[kMaxDerivOrder + 1][kMaxDerivDegree + 1];
  basis_derivs(su, u, m1, du, uknot, nu, status);
  if (status != 0) return;
  basis_derivs(sv, v, m2, dv, vknot, nv, status);
  if (status != 0) return;
  float temp[kMaxDerivDegree + 1][3];
  for (int k = 0; k <= du; ++k) {
    for (int s = 0; s <= m2; ++s) {
      for (int c = 0; c < 3; ++c) temp[s][c] = 0.0f;
      for (int r = 0; r <= m1; ++r) {
        // Spans count from 1 and control points from 0. With m1 = 3 the first span is 4, which
        // uses control points 0..3.
        const float* P = cp(net, su - 1 - m1 + r, sv - 1 - m2 + s);
        for (int c = 0; c < 3; ++c) temp[s][c] += nu[k][r] * P[c];
      }
    }
    for (int l = 0; l <= std::min(d - k, dv); ++l)
      for (int s = 0; s <= m2; ++s)
        for (int c = 0; c < 3; ++c) skl[k][l][c] += nv[l][s] * temp[s][c];
  }
}

void SURF_TANGENTS(Mesher& m, int ns, float u, float v, float* tu, float* tv, int& su, int& sv) {
  // -1 marks a surface that was not evaluated; tu and tv are then left unset. Rational surfaces
  // are refused because surf_derivs takes no weights.
  su = sv = -1;
  const CurSurf& c = m.cur;
  const char* refusal = c.K1 + c.M1 + 2 > 2000   ? " U KNOT EXCEEDS 2000 IN CALCULATING NORMAL"
                        : c.K2 + c.M2 + 2 > 2000 ? " V KNOT EXCEEDS 2000 IN CALCULATING NORMAL"
                        : c.K1 + 1 > kNet || c.K2 + 1 > kNet ? " SURF CONTROL POINTS EXCEED 400"
                        : c.RATNL != 0                        ? " NON BSPL SURF"
                                                              : nullptr;
  if (refusal || c.M1 > kMaxDerivDegree || c.M2 > kMaxDerivDegree) {
    if (refusal) conLine(m, refusal);
    return;
  }
  const float* net = controlNet(m, ns);
  if (!net) return;
  float skl[kMaxDerivOrder + 1][kMaxDerivOrder + 1][3];
  int st = 0;
  surf_derivs(c.UKNOT, c.K1, c.M1, c.VKNOT, c.K2, c.M2, net, u, v, 1, skl, st);
  if (st != 0) return;
  float len = 0, tol = 1e-6f;
  for (int k = 0; k < 3; ++k) tu[k] = skl[1][0][k], tv[k] = skl[0][1][k];
  su = vec::unitv3t(tu, len, tol);
  tol = 1e-6f;
  sv = vec::unitv3t(tv, len, tol);
}

// Takes the cross product of the unit tangents when the surface fits the derivative code. Where it
// does not, or a tangent vanishes or the two are parallel, as can happen at a pole, SURF_NORMAL is
// tried instead; status is 1 only when that fails too.
void SURF_NORMAL_DERIV(Mesher& m, int ns, float u, float v, float* n, int& status) {
  status = 0;
  const CurSurf& c = m.cur;
  if (c.K1 + c.M1 + 2 <= 2000 && c.K2 + c.M2 + 2 <= 2000 && c.M1 <= kMaxDerivDegree &&
      c.M2 <= kMaxDerivDegree && c.K1 + 1 <= kNet && c.K2 + 1 <= kNet && c.RATNL == 0) {
    if (const float* net = controlNet(m, ns)) {
      float skl[kMaxDerivOrder + 1][kMaxDerivOrder + 1][3];
      int st = 0;
      surf_derivs(c.UKNOT, c.K1, c.M1, c.VKNOT, c.K2, c.M2, net, u, v, 1, skl, st);
      float tu[3] = {skl[1][0][0], skl[1][0][1], skl[1][0][2]};
      float tv[3] = {skl[0][1][0], skl[0][1][1], skl[0][1][2]};
      float len = 0, t1 = 0.0001f, t2 = 0.0001f, t3 = 0.0001f;
      if (st == 0 && vec::unitv3t(tu, len, t1) > 0 && vec::unitv3t(tv, len, t2) > 0) {
        vec::cross3(tu, tv, n);
        if (vec::unitv3t(n, len, t3) > 0) return;
      }
    }
  }
  float p[3];
  EVAL_SURF(m, ns, 1, u, v, p);
  int st = 0;
  SURF_NORMAL(m, ns, u, v, p, n, st);
  if (st != 0) {
    conLine(m, " SURF NORMVT NOT FOUND");
    status = 1;
  }
}

int CHECK_PLANE(Mesher& m, int ns) {
  if (ns <= 0) return 0;
  const CurSurf& c = m.cur;
  const float* net = controlNet(m, ns);
  if (!net) return 0;
  if (c.K1 == 1 && c.K2 == 1 && c.M1 == 1 && c.M2 == 1) return 1;
  const float* o = cp(net, 0, 0);
  float d1[3], d2[3], n[3];
  bool has1 = false, has2 = false;
  // The first direction is sought along the first control row and then up the last column, the
  // second up the first column and then along the last row, so coincident control points at the
  // corner do not stop the search.
  for (int i = 1; i <= c.K1 && !has1; ++i) has1 = unitFrom(o, cp(net, i, 0), d1);
  for (int j = 1; j <= c.K2 && !has1; ++j) has1 = unitFrom(o, cp(net, c.K1, j), d1);
  if (!has1) {
    conLine(m, " ERROR OCCURS IN CHECK IF PLANE 1");
    return 0;
  }
  for (int j = 1; j <= c.K2 && !has2; ++j) has2 = unitFrom(o, cp(net, 0, j), d2);
  for (int i = 1; i <= c.K1 && !has2; ++i) has2 = unitFrom(o, cp(net, i, c.K2), d2);
  bool hasN = false;
  if (has2) {
    float len = 0, tol = 0.0001f;
    vec::cross3(d1, d2, n);
    hasN = vec::unitv3t(n, len, tol) > 0;
  }
  // With no second direction, or one parallel to the first, the control points searched define no
  // normal, and the one at the middle of the box stands in.
  if (!hasN) {
    int st = 0;
    SURF_NORMAL_DERIV(m, ns, 0.5f * (c.UMIN + c.UMAX), 0.5f * (c.VMIN + c.VMAX), n, st);
    if (st != 0) {
      conLine(m, has2 ? " ERROR OCCURS IN CHECK IF PLANE 3" : " ERROR OCCURS IN CHECK IF PLANE 2");
      return 0;
    }
  }
  // Flatness is judged by angle, not distance: the dot product with the normal may reach 0.05,
  // about 2.9 degrees out of the plane as seen from the first control point. Points within 0.0001
  // of that corner have no direction and are passed over.
  for (int j = 0; j <= c.K2; ++j)
    for (int i = 0; i <= c.K1; ++i) {
      float e[3];
      if ((i != 0 || j != 0) && unitFrom(o, cp(net, i, j), e) && std::fabs(vec::dot3(e, n)) > 0.05f)
        return 0;
    }
  return 1;
}

// Reports the first collapsed side in the order low v, low u, high v, high u as 1..4, and leaves
// both results 0 when there is none. Lengths are those of the control polygon, which is at least
// as long as the curve it controls for a non-rational side.
void DEGEN_SIDE(Mesher& m, int ns, int& flag, int& side) {
  flag = side = 0;
  const CurSurf& c = m.cur;
  const float* net = controlNet(m, ns);
  if (!net) return;
  // The sides: u at v index 0, v at u index 0, u at the last v index, v at the last u index.
  for (int s = 1; s <= 4; ++s) {
    const bool alongU = s == 1 || s == 3;
    const int n = alongU ? c.K1 : c.K2;
    auto at = [&](int k) {
      return alongU ? cp(net, k, s == 1 ? 0 : c.K2) : cp(net, s == 2 ? 0 : c.K1, k);
    };
    float len = 0;
    bool open = false;
    for (int k = 1; k <= n && !open; ++k) {
      len += DIST3F(at(k - 1), at(k));
      open = len > 0.1f;
    }
    if (open) continue;
    // A side that returns to its start is allowed more length: a polygon of 0.02 counts as
    // collapsed when its ends are within 0.001 of each other, but not when it is open.
    if (len < 0.01f || (DIST3F(at(0), at(n)) < 0.001f && len < 0.03f)) {
      flag = 1;
      side = s;
      return;
    }
  }
}

namespace {

// Length of the surface's iso-line through n equal parameter steps: along u at v
// (alongU) or along v at u, from t0 to t1.
float isoLength(Mesher& m, int ns, bool alongU, float fixed, float t0, float t1, int n) {
  float prev[3], cur[3], len = 0;
  for (int i = 0; i <= n; ++i) {
    // The last sample uses t1 itself, so rounding cannot carry it past the end of the box.
    const float t = i == n ? t1 : t0 + (t1 - t0) * static_cast<float>(i) / static_cast<float>(n);
    EVAL_SURF(m, ns, 1, alongU ? t : fixed, alongU ? fixed : t, cur);
    if (i > 0) len += DIST3F(prev, cur);
    for (int k = 0; k < 3; ++k) prev[k] = cur[k];
  }
  return len;
}

}  // namespace

void BOX_EDGE_LEN(Mesher& m, int ns, float& lu, float& vat, float& lv, float& uat) {
  if (ns < 1 || ns > m.srf.NSURF) return;
  const CurSurf& c = m.cur;
  int r = 8, nu = (c.K1 + 1) * r, nv = (c.K2 + 1) * r;
  // Samples per control point are cut until the border total is at most 2000. With 100 by 50
  // control points, r = 8 gives 2400, 7 gives 2100 and 6 gives 1800, where it stops.
  while (2 * nu + 2 * nv > 2000 && r > 1) {
    --r;
    nu = (c.K1 + 1) * r;
    nv = (c.K2 + 1) * r;
  }
  // nu points along a border are nu - 1 steps.
  const float uLow = isoLength(m, ns, true, c.VMIN, c.UMIN, c.UMAX, nu - 1);
  const float vRight = isoLength(m, ns, false, c.UMAX, c.VMIN, c.VMAX, nv - 1);
  const float uHigh = isoLength(m, ns, true, c.VMAX, c.UMIN, c.UMAX, nu - 1);
  const float vLeft = isoLength(m, ns, false, c.UMIN, c.VMIN, c.VMAX, nv - 1);
  // The longer of two opposite borders counts, and vat and uat tell where it lies. Equal lengths
  // give VMIN and UMAX.
  lu = uHigh > uLow ? uHigh : uLow;
  vat = uHigh > uLow ? c.VMAX : c.VMIN;
  lv = vLeft > vRight ? vLeft : vRight;
  uat = vLeft > vRight ? c.UMIN : c.UMAX;
}

void SURF_EXTENTS(Mesher& m, int ns, float& lu, float& lv) {
  float vat = 0, uat = 0;
  BOX_EDGE_LEN(m, ns, lu, vat, lv, uat);
}

// Returns 1 when the straight line across the box in u lies within about 45 degrees of dir, in
// either sense, 2 when it does not, and 0 when it has no length. dir has to be a unit vector for
// the limit to mean that angle.
int U_CHORD_CHECK(Mesher& m, int ns, const float* dir) {
  const CurSurf& c = m.cur;
  float a[3], b[3], e[3], len = 0;
  bool ok = false;
  // The VMAX border is tried only when the chord at VMIN has no length, as at a pole or on a
  // closed border.
  for (float v : {c.VMIN, c.VMAX}) {
    EVAL_SURF(m, ns, 1, c.UMIN, v, a);
    EVAL_SURF(m, ns, 1, c.UMAX, v, b);
    for (int k = 0; k < 3; ++k) e[k] = b[k] - a[k];
    float tol = 1e-5f;
    if ((ok = vec::unitv3t(e, len, tol) > 0)) break;
  }
  if (!ok) {
    conLine(m, " Irregular surface");
    return 0;
  }
  const float d = vec::dot3(e, dir);
  return d > 0.707169f || d < -0.707169f ? 1 : 2;
}

// Samples a grid over the box, shrinks the box to the cells round the best point and repeats, at
// most ten times. The result is a grid point, not an interpolated one, and the search follows only
// the best cell of each round.
void NEAREST_UV_GRID(Mesher& m, int ns, const float* p, float& u, float& v) {
  if (ns < 1) return;
  CurSurf& c = m.cur;
  // The shrinking box is written into m.cur itself, so the original is kept here and has to be put
  // back before the function returns.
  const float box[4] = {c.UMIN, c.UMAX, c.VMIN, c.VMAX};
  int nu = std::clamp(3 * c.K1, 10, 40), nv = std::clamp(3 * c.K2, 10, 40);
  static std::vector<float> gx(40000), gy(40000), gz(40000);
  float best[3] = {0, 0, 0}, bestU = c.UMIN, bestV = c.VMIN;
  for (int step = 1; step <= 10; ++step) {
    float uv[202] = {}, vv[202] = {};
    for (int i = 0; i <= nu; ++i) uv[i + 1] = c.UMIN + (c.UMAX - c.UMIN) * static_cast<float>(i) / static_cast<float>(nu);
    for (int j = 0; j <= nv; ++j) vv[j + 1] = c.VMIN + (c.VMAX - c.VMIN) * static_cast<float>(j) / static_cast<float>(nv);
    int iu = nu, iv = nv;
    SURF_GRID(m, ns, iu, iv, gx.data(), gy.data(), gz.data(), 3, uv, vv);
    float dmin = 100000.0f, q[3] = {0, 0, 0};
    int bi = 0, bj = 0;
    for (int i = 0; i <= nu; ++i)
      for (int j = 0; j <= nv; ++j) {
        const int k = j * 200 + i;
        const float g[3] = {gx[k], gy[k], gz[k]};
        const float d = DIST3F(g, p);
        if (d < dmin) dmin = d, bi = i, bj = j, q[0] = g[0], q[1] = g[1], q[2] = g[2];
      }
    // From the second round on, a best point that moved no more than 0.01 in space ends the
    // search; so does one within 0.01 of p.
    const bool settled = step > 1 && DIST3F(q, best) <= 0.01f;
    for (int k = 0; k < 3; ++k) best[k] = q[k];
    bestU = uv[bi + 1];
    bestV = vv[bj + 1];
    if (step == 10 || settled || dmin <= 0.01f) break;
    // The box shrinks to the grid lines either side of the best point.
    const float u0 = uv[std::max(bi, 1)], u1 = uv[std::min(bi + 2, nu + 1)];
    const float v0 = vv[std::max(bj, 1)], v1 = vv[std::min(bj + 2, nv + 1)];
    c.UMIN = u0, c.UMAX = u1, c.VMIN = v0, c.VMAX = v1;
    nu = nv = step + 1 >= 5 ? 10 : 20;
  }
  c.UMIN = box[0], c.UMAX = box[1], c.VMIN = box[2], c.VMAX = box[3];
  u = bestU;
  v = bestV;
}

}  // namespace pellum
