/*
 * Places parameter values along two iso-parameter lines so that the points they give are evenly
 * spaced on the surface. Both entry points run arcFractions twice, once with u running at a fixed
 * v and once with v running at a fixed u. It starts from even fractions, measures the chords
 * between the evaluated points and nudges the interior fractions until the chord lengths even out.
 * The entry points differ in who allocates the result arrays.
 */
#include "alt/SurfaceParms.h"

#include <cmath>
#include <new>
#include <vector>

#include "alt/AltConsole.h"
#include "alt/AltExit.h"

namespace pellum::alt {

namespace {

float distance3(const float* a, const float* b) {
  const float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

template <class T>
void allocate(std::vector<T>& v, std::size_t n, const char* routine, int which) {
  try {
    v.resize(n);
  } catch (const std::bad_alloc&) {
    altPrintf("%s ... : no enough memory%d\n", routine, which);
    altExit(1);
  }
}

// One direction: r[0..n] along the line, alongU choosing which parameter runs.
void arcFractions(const SurfacePoint& surface, bool alongU, float fixed, float t0, float t1,
                  int n, float* r, const char* routine) {
  r[0] = 0.0f;
  r[n] = 1.0f;
  if (n <= 1) return;
  std::vector<float> t, s, pts;
  allocate(t, n + 1, routine, alongU ? 1 : 3);
  allocate(s, n + 1, routine, alongU ? 2 : 4);
  allocate(pts, 3 * (n + 1), routine, alongU ? 2 : 4);
  for (int k = 0; k <= n; ++k) t[k] = k == n ? 1.0f : static_cast<float>(k) / static_cast<float>(n);
  for (int k = 1; k < n; ++k) r[k] = t[k];
  for (int sweep = 0;; ++sweep) {
    for (int k = 0; k <= n; ++k) {
      // The ends use t0 and t1 themselves, so rounding in the blend cannot push them off the
      // interval.
      const float x = k == 0 ? t0 : k == n ? t1 : t0 + (t1 - t0) * r[k];
      surface(alongU ? x : fixed, alongU ? fixed : x, &pts[3 * k]);
    }
    s[0] = 0.0f;
    for (int k = 1; k <= n; ++k) s[k] = s[k - 1] + distance3(&pts[3 * (k - 1)], &pts[3 * k]);
    const float total = s[n];
    // A line collapsed to a point, or a NaN length, leaves nothing to divide by; on the first
    // sweep r is still the even split k / n.
    if (!(total > 0.0f)) return;
    for (int k = 1; k < n; ++k) s[k] /= total;
    s[n] = 1.0f;
    bool done = true;
    for (int k = 1; k < n; ++k) done = done && std::fabs(t[k] - s[k]) <= 0.0001f;
    // The cap ends the work on a line that does not reach the tolerance; r then holds the
    // fractions just measured.
    if (done || sweep >= 2500) return;
    for (int k = 1; k < n; ++k) {
      const float e = t[k] - s[k];
      // Since |e| is below 1, r[k] stays between its neighbours and the fractions keep their
      // order. With n = 2, r[1] = 0.5 and s[1] = 0.8, e is -0.3 and r[1] becomes 0.5 - 0.3 * 0.5 =
      // 0.35.
      r[k] += e >= 0.0f ? e * (r[k + 1] - r[k]) : e * (r[k] - r[k - 1]);
    }
  }
}

}  // namespace

void get_2d_surf_parms(const SurfacePoint& surface, const float& umin, const float& umax,
                       const float& vmin, const float& vmax, const int& nu, const float& vLine,
                       const int& nv, const float& uLine, float* uval, float* vval) {
  arcFractions(surface, true, vLine, umin, umax, nu, uval, "get_2d_surf_parms");
  arcFractions(surface, false, uLine, vmin, vmax, nv, vval, "get_2d_surf_parms");
}

void get_surface_param(const SurfacePoint& surface, double umin, double umax, double vmin,
                       double vmax, int nu, double vLine, int nv, double uLine, float*& uval,
                       float*& vval) {
  uval = new (std::nothrow) float[nu + 1];
  vval = uval == nullptr ? nullptr : new (std::nothrow) float[nv + 1];
  if (uval == nullptr || vval == nullptr) {
    altPrintf("get_surface_param ... : no enough memory%d\n", uval == nullptr ? 1 : 2);
    delete[] uval;
    altExit(1);
  }
  arcFractions(surface, true, static_cast<float>(vLine), static_cast<float>(umin),
               static_cast<float>(umax), nu, uval, "get_surface_param");
  arcFractions(surface, false, static_cast<float>(uLine), static_cast<float>(vmin),
               static_cast<float>(vmax), nv, vval, "get_surface_param");
}

}  // namespace pellum::alt
