/*
 * Computes axis-aligned boxes around a NURBS or integral B-spline surface, either directly from
 * its control points or from points evaluated on a grid. In the sampled case, the surface's
 * iso-line lengths and the element size fix the grid density, then one shared routine walks the
 * grid, finds the knot spans, evaluates the basis functions and widens the box point by point. The
 * rational and integral entry points differ only in whether the net's weights enter the sum. A box
 * starts inverted and is complete only when the error flag comes back 0, so callers must test the
 * flag before using it.
 */
#include "alt/SurfaceBoxes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "alt/AltConsole.h"

namespace pellum::alt {

namespace {

// Inverted limits, so that the first point widened in sets all six values; a box that receives no
// point stays inverted.
void startBox(float* box) {
  for (int k = 0; k < 3; ++k) box[k] = 1e9f, box[k + 3] = -1e9f;
}

void widenBox(float* box, const float* p) {
  for (int k = 0; k < 3; ++k) box[k] = std::min(box[k], p[k]), box[k + 3] = std::max(box[k + 3], p[k]);
}

// The end samples return the limits exactly, and the clamp keeps rounding from pushing an inner
// one outside the knot range. The count must be at least 2, or the division has a zero divisor.
float sample(float lo, float hi, int i, int count) {
  if (i == 0) return lo;
  if (i == count - 1) return hi;
  return std::clamp(lo + i * (hi - lo) / (count - 1), lo, hi);
}

// The sampled box; weighted uses the net's weights.
void sampledBox(int K1, int K2, int M1, int M2, const float* U, const float* V, float umin,
                float umax, float vmin, float vmax, const NurbsNet& net, int nu, int nv,
                float* Nu, float* Nv, float* box, int& error, bool weighted) {
  error = 0;
  startBox(box);
  nu = std::max(nu, 2), nv = std::max(nv, 2);
  for (int b = 0; b < nv; ++b) {
    const float v = sample(vmin, vmax, b, nv);
    // The v span and basis hold for the whole row, so they are computed once here; Nu and Nv must
    // therefore be separate arrays.
    const int sv = find_knot_span(K2, M2, v, V);
    calculate_bspl_basis_functions(sv, v, M2, V, Nv, error);
    if (error != 0) return;
    for (int a = 0; a < nu; ++a) {
      const float u = sample(umin, umax, a, nu);
      const int su = find_knot_span(K1, M1, u, U);
      calculate_bspl_basis_functions(su, u, M1, U, Nu, error);
      if (error != 0) return;
      float p[3] = {0, 0, 0}, wsum = 0;
      for (int i = 0; i <= M1; ++i)
        for (int j = 0; j <= M2; ++j) {
          // In span su only control points su - M1 to su contribute: with degree 3 and span 5,
          // indices 2 to 5.
          const int ci = su - M1 + i, cj = sv - M2 + j;
          const float w = Nu[i] * Nv[j] * (weighted ? net.w(ci, cj) : 1.0f);
          const float* c = net.P(ci, cj);
          for (int k = 0; k < 3; ++k) p[k] += w * c[k];
          wsum += w;
        }
      if (weighted) {
        if (std::fabs(wsum) < 1e-7f) {
          error = 1;
          return;
        }
        // The weights multiply the points in the sum above, so the net must hold plain
        // coordinates, not ones already multiplied by their weights.
        for (float& x : p) x /= wsum;
      }
      widenBox(box, p);
    }
  }
}

}  // namespace

void control_net_box(const NurbsNet& net, float* box) {
  startBox(box);
  if (net.n < 0) return;
  for (int i = 0; i <= net.n; ++i)
    for (int j = 0; j <= net.m; ++j) widenBox(box, net.P(i, j));
}

void get_min_max_box_from_surf_sect_pts(const SurfaceHandles& h, float elementSize, float* box,
                                        int& error) {
  startBox(box);
  // Failure is preset so that each early return reports it; the sampling routine clears it.
  error = 1;
  if (h.shape == nullptr || h.net == nullptr || !h.isoLengths) return;
  const NurbsSurface& s = *h.shape;
  if (s.rational && h.net->weights.empty()) return;
  float Lu = 0, Lv = 0;
  h.isoLengths(Lu, Lv);
  // With size 10 the spacing is 8, so a length of 96 gives 12 intervals; s.n = 3 asks for at least
  // 9, so 12 stands and 13 samples are taken.
  const float d = std::clamp(0.8f * elementSize, 1.0f, 50.0f);
  const int nu = std::max(static_cast<int>(Lu / d + 0.5f), 3 * std::max(s.n, 1));
  const int nv = std::max(static_cast<int>(Lv / d + 0.5f), 3 * std::max(s.m, 1));
  std::unique_ptr<float[]> workU(new (std::nothrow) float[s.p + 1]), workV(new (std::nothrow) float[s.q + 1]);
  if (workU == nullptr || workV == nullptr) {
    altFputs("get_min_max_box_from_surf_sect_pts: out of memory\n");
    return;
  }
  if (s.rational)
    set_up_minmax_box_for_nurbs_surf(s.n, s.m, s.p, s.q, s.U, s.V, s.umin, s.umax, s.vmin, s.vmax, *h.net,
                                     nu + 1, nv + 1, workU.get(), workV.get(), box, error);
  else
    set_up_minmax_box_for_ibspl_surf(s.n, s.m, s.p, s.q, s.U, s.V, s.umin, s.umax, s.vmin, s.vmax, *h.net,
                                     nu + 1, nv + 1, workU.get(), workV.get(), box, error);
}

void set_up_minmax_box_for_nurbs_surf(int K1, int K2, int M1, int M2, const float* U,
                                      const float* V, float umin, float umax, float vmin,
                                      float vmax, const NurbsNet& net, int nu, int nv,
                                      float* workU, float* workV, float* box, int& error) {
  sampledBox(K1, K2, M1, M2, U, V, umin, umax, vmin, vmax, net, nu, nv, workU, workV, box, error, true);
}

void set_up_minmax_box_for_ibspl_surf(int K1, int K2, int M1, int M2, const float* U,
                                      const float* V, float umin, float umax, float vmin,
                                      float vmax, const NurbsNet& net, int nu, int nv,
                                      float* workU, float* workV, float* box, int& error) {
  sampledBox(K1, K2, M1, M2, U, V, umin, umax, vmin, vmax, net, nu, nv, workU, workV, box, error, false);
}

// Builds the functions degree by degree in place, each pass turning j values into j + 1. For p =
// 1, knots 0, 0, 1, 1, i = 1 and t = 0.25, left and right are 0.25 and 0.75, giving N = 0.75,
// 0.25.
void calculate_bspl_basis_functions(int i, double t, int p, const float* knots, float* N,
                                    int& error) {
  error = 0;
  std::unique_ptr<double[]> left(new (std::nothrow) double[p + 1]), right(new (std::nothrow) double[p + 1]);
  if (left == nullptr || right == nullptr) {
    altFputs("calculate_bspl_basis_functions: memory allocation failed\n");
    error = 1;
    return;
  }
  N[0] = 1.0f;
  for (int j = 1; j <= p; ++j) {
    left[j] = t - knots[i + 1 - j];
    right[j] = knots[i + j] - t;
    double saved = 0;
    for (int r = 0; r < j; ++r) {
      const double den = right[r + 1] + left[j - r];
      // The divisor is a knot difference, which vanishes when i names an empty span between
      // repeated knots; N is then left partly built.
      if (std::fabs(den) < 1e-7) {
        error = 1;
        return;
      }
      const double temp = static_cast<float>(N[r] / den);
      N[r] = static_cast<float>(saved + right[r + 1] * temp);
      saved = left[j - r] * temp;
    }
    N[j] = static_cast<float>(saved);
  }
}

}  // namespace pellum::alt
