/*
 * Evaluates points, derivatives and unit normals of NURBS surfaces and judges from them whether a
 * surface is flat or has a collapsed side. An evaluation finds the knot span in each direction,
 * computes the basis functions that are non-zero there and sums them over the local control
 * points; a rational surface does this for weighted points and for weights, then divides. The
 * binomial table must be allocated and then filled before a rational evaluation. The flatness
 * tests rest on get_surface_unit_normal, which chooses between the two kinds of evaluation.
 */
#include "alt/Nurbs.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "alt/AltConsole.h"
#include "alt/AltExit.h"
#include "alt/GeomTests.h"

namespace pellum::alt {

// Returns the span i with U[i] <= u < U[i + 1], kept within p .. n. With n = 3, p = 2 and knots 0
// 0 0 0.5 1 1 1, u = 0.3 tries mid 3, lowers high to 3 and ends at span 2; u = 0.6 stops at span 3
// at once.
int find_knot_span(int n, int p, double u, const float* U) {
  // The upper end needs its own case: spans are half open, so u = U[n + 1] lies in none of those
  // searched.
  if (std::fabs(u - U[n + 1]) < 1e-6) return n;
  if (u >= U[n + 1]) return n;  // past the end: the last span
  if (u < U[p]) return p;
  int low = p, high = n + 1, mid = (low + high) / 2;
  // Repeated knots form empty spans that can never satisfy this test, so the search does not stop
  // on one.
  while (u < U[mid] || u >= U[mid + 1]) {
    (u < U[mid] ? high : low) = mid;
    mid = (low + high) / 2;
  }
  return mid;
}

// Builds the basis by rising degree in ndu: function values on and above the diagonal, knot
// differences below it, where the derivative part reads them again. d must not exceed p, or pk
// goes negative; tensorDerivatives limits it. For p = 1, knots 0 0 1 1, span 1 and u = 0.25 the
// values are 0.75 and 0.25, the first derivatives -1 and 1.
void compute_basis_func(int span, double u, int p, int d, const float* U, std::vector<float>& result,
                        int& error) {
  error = 0;
  const float uf = static_cast<float>(u);
  std::vector<float> ndu, a, left, right;
  try {
    ndu.assign((p + 1) * (p + 1), 0.0f);
    a.assign(2 * (p + 1), 0.0f);
    left.assign(p + 1, 0.0f);
    right.assign(p + 1, 0.0f);
    result.assign((d + 1) * (p + 1), 0.0f);
  } catch (const std::bad_alloc&) {
    altFputs("compute_basis_func ... : memory allocation failed\n");
    error = 1;
    return;
  }
  const auto N = [&](int r, int c) -> float& { return ndu[r * (p + 1) + c]; };
  const auto A = [&](int r, int c) -> float& { return a[r * (p + 1) + c]; };
  const auto tiny = [](float x) { return std::fabs(x) < 0.00001f; };
  N(0, 0) = 1.0f;
  for (int j = 1; j <= p; ++j) {
    left[j] = uf - U[span + 1 - j];
    right[j] = U[span + j] - uf;
    float saved = 0.0f;
    for (int r = 0; r < j; ++r) {
      N(j, r) = right[r + 1] + left[j - r];
      // This knot difference becomes a divisor, so one below 0.00001 ends the evaluation with
      // error 1.
      if (tiny(N(j, r))) return void(error = 1);
      const float temp = N(r, j - 1) / N(j, r);
      N(r, j) = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    N(j, j) = saved;
  }
  for (int j = 0; j <= p; ++j) result[j] = N(j, p);
  for (int r = 0; r <= p; ++r) {
    // Two rows of a take turns: s1 holds the coefficients of order k - 1, s2 receives those of
    // order k, and the swap below exchanges them.
    int s1 = 0, s2 = 1;
    A(0, 0) = 1.0f;
    for (int k = 1; k <= d; ++k) {
      float dsum = 0.0f;
      const int rk = r - k, pk = p - k;
      if (r >= k) {
        if (tiny(N(pk + 1, rk))) return void(error = 1);
        A(s2, 0) = A(s1, 0) / N(pk + 1, rk);
        dsum = A(s2, 0) * N(rk, pk);
      }
      // These limits keep j to the coefficients whose basis function of degree pk exists; the two
      // end coefficients are handled separately before and after.
      const int j1 = rk >= -1 ? 1 : -rk, j2 = r - 1 <= pk ? k - 1 : p - r;
      for (int j = j1; j <= j2; ++j) {
        if (tiny(N(pk + 1, rk + j))) return void(error = 1);
        A(s2, j) = (A(s1, j) - A(s1, j - 1)) / N(pk + 1, rk + j);
        dsum += A(s2, j) * N(rk + j, pk);
      }
      if (r <= pk) {
        if (tiny(N(pk + 1, r))) return void(error = 1);
        A(s2, k) = -A(s1, k - 1) / N(pk + 1, r);
        dsum += A(s2, k) * N(r, pk);
      }
      result[k * (p + 1) + r] = dsum;
      std::swap(s1, s2);
    }
  }
  // The loop above leaves out the factor p! / (p - k)!. For p = 3 it is 3, 6 and 6 for orders 1, 2
  // and 3.
  float factor = static_cast<float>(p);
  for (int k = 1; k <= d; ++k) {
    for (int j = 0; j <= p; ++j) result[k * (p + 1) + j] *= factor;
    factor *= static_cast<float>(p - k);
  }
}

namespace {

// Derivatives of sum N_i(u) N_j(v) c(i, j) for a value of dim floats per control point.
template <int Dim, class Value>
void tensorDerivatives(const NurbsSurface& s, double u, double v, int d, float (*out)[kMaxDerivativeOrder + 1][Dim],
                       Value value, const char* routine, int& error) {
  error = 0;
  if (d > kMaxDerivativeOrder) {
    altPrintf("%s ... : d > 10\n", routine);
    error = 1;
    return;
  }
  for (int k = 0; k <= d; ++k)
    for (int l = 0; l <= d; ++l)
      for (int c = 0; c < Dim; ++c) out[k][l][c] = 0.0f;
  // Orders above the degree are zero for a polynomial, so they are not computed and keep the zeros
  // set above.
  const int du = std::min(d, s.p), dv = std::min(d, s.q);
  std::vector<float> Nu, Nv;
  const int us = find_knot_span(s.n, s.p, u, s.U), vs = find_knot_span(s.m, s.q, v, s.V);
  compute_basis_func(us, u, s.p, du, s.U, Nu, error);
  if (error != 0) return;
  compute_basis_func(vs, v, s.q, dv, s.V, Nv, error);
  if (error != 0) return;
  std::vector<float> temp(static_cast<std::size_t>(s.q + 1) * Dim);
  // For each u order the control points are first summed along u into temp, one value per v row,
  // and temp is then combined with every v order. This avoids repeating the u sum for each l.
  for (int k = 0; k <= du; ++k) {
    std::fill(temp.begin(), temp.end(), 0.0f);
    for (int t = 0; t <= s.q; ++t)
      for (int r = 0; r <= s.p; ++r) {
        float c[Dim];
        value(us - s.p + r, vs - s.q + t, c);
        for (int e = 0; e < Dim; ++e) temp[t * Dim + e] += Nu[k * (s.p + 1) + r] * c[e];
      }
    // Only orders with k + l up to d are filled; with d = 1 the mixed entry [1][1] stays 0.
    for (int l = 0; l <= std::min(d - k, dv); ++l)
      for (int t = 0; t <= s.q; ++t)
        for (int e = 0; e < Dim; ++e) out[k][l][e] += Nv[l * (s.q + 1) + t] * temp[t * Dim + e];
  }
}

}  // namespace

// Ignores the weights, so it suits only surfaces that are not rational.
void calculate_derivatives(const NurbsSurface& s, const NurbsNet& net, double u, double v, int d,
                           Skl& SKL, int& error) {
  tensorDerivatives<3>(s, u, v, d, SKL, [&](int i, int j, float* c) { std::copy_n(net.P(i, j), 3, c); },
                       "calculate_derivatives", error);
}

void calculate_derivatives_of_nurbs(const NurbsSurface& s, const NurbsNet& net,
                                    const BinomialTable& bin, double u, double v, int d, Skl& SKL,
                                    int& error) {
  error = 0;
  if (d > kMaxDerivativeOrder) {
    altFputs("calculate_derivatives_of_nurbs ... : d > 10\n");
    error = 1;
    return;
  }
  // The table must reach row d, because the quotient rule below reads C(k, i) and C(l, j) up to
  // that row.
  if (bin.order < d || net.weights.empty()) {
    error = 1;
    return;
  }
  Skl Aders;
  float wders[kMaxDerivativeOrder + 1][kMaxDerivativeOrder + 1][1];
  tensorDerivatives<3>(s, u, v, d, Aders,
                       [&](int i, int j, float* c) {
                         for (int e = 0; e < 3; ++e) c[e] = net.w(i, j) * net.P(i, j)[e];
                       },
                       "calculate_numerator_derivatives", error);
  if (error != 0) return;
  tensorDerivatives<1>(s, u, v, d, wders, [&](int i, int j, float* c) { c[0] = net.w(i, j); },
                       "calculate_denominator_derivatives", error);
  if (error != 0) return;
  // The summed weight is the divisor for each entry of SKL.
  if (std::fabs(wders[0][0][0]) < 0.00001f) return void(error = 1);
  const auto C = [&](int k, int i) { return static_cast<float>(bin.rows[k][i]); };
  // Quotient rule: each entry subtracts terms built from lower orders of SKL, so k and l must
  // rise. For k = 1, l = 0 it gives (A_u - w_u * S) / w. Entries with k + l > d are not written
  // here, whereas calculate_derivatives sets them to 0.
  for (int e = 0; e < 3; ++e)
    for (int k = 0; k <= d; ++k)
      for (int l = 0; l <= d - k; ++l) {
        float val = Aders[k][l][e];
        for (int j = 1; j <= l; ++j) val -= C(l, j) * wders[0][j][0] * SKL[k][l - j][e];
        for (int i = 1; i <= k; ++i) {
          val -= C(k, i) * wders[i][0][0] * SKL[k - i][l][e];
          float v2 = 0.0f;
          for (int j = 1; j <= l; ++j) v2 += C(l, j) * wders[i][j][0] * SKL[k - i][l - j][e];
          val -= C(k, i) * v2;
        }
        SKL[k][l][e] = val / wders[0][0][0];
      }
}

void allocate_memory_for_bin(int d, BinomialTable& table) {
  try {
    table.rows.assign(d + 1, {});
    for (int k = 0; k <= d; ++k) table.rows[k].assign(k + 1, 0);
  } catch (const std::bad_alloc&) {
    altFputs("allocate_memory_for_bin ... : memory allocation failed\n");
    altExit(1);
  }
  // The order is set only once the rows exist, since other routines use it as their bound. The
  // rows hold zeros until fill_binomial_table runs.
  table.order = d;
}

void fill_binomial_table(int d, BinomialTable& table) {
  // Stops at the allocated order. Each inner entry adds two from the row above, so C(4, 2) = 3 + 3
  // = 6 and row k - 1 must be complete first.
  for (int k = 0; k <= std::min(d, table.order); ++k) {
    table.rows[k][0] = table.rows[k][k] = 1;
    for (int i = 1; i < k; ++i) table.rows[k][i] = table.rows[k - 1][i - 1] + table.rows[k - 1][i];
  }
}

void get_surface_unit_normal(const NurbsSurface& s, const NurbsNet* net, const BinomialTable* bin,
                             double u, double v, float* normal, int& error, float tol) {
  // Error stays 1 until the last step. A late failure may already have written to normal, so
  // callers must test error before using it.
  error = 1;
  if (net == nullptr) return;
  Skl SKL;
  int err = 0;
  if (!s.rational)
    calculate_derivatives(s, *net, u, v, 1, SKL, err);
  else if (bin != nullptr && !net->weights.empty())
    calculate_derivatives_of_nurbs(s, *net, *bin, u, v, 1, SKL, err);
  else
    return;
  if (err != 0) return;
  float su[3], sv[3];
  std::copy_n(SKL[1][0], 3, su);
  std::copy_n(SKL[0][1], 3, sv);
  // Both tangents are made unit length first, so the length of their cross product is the sine of
  // the angle between them and nearly parallel tangents fail the last test.
  if (normalise3(su, tol) != 1 || normalise3(sv, tol) != 1) return;
  normal[0] = su[1] * sv[2] - su[2] * sv[1];
  normal[1] = su[2] * sv[0] - su[0] * sv[2];
  normal[2] = su[0] * sv[1] - su[1] * sv[0];
  if (normalise3(normal, tol) != 1) return;
  error = 0;
}

namespace {

// The first P - P[0][0] of the list that normalises (tolerance 0.0001).
bool firstDirection(const NurbsNet& net, bool alongU, float* dir) {
  const float* o = net.P(0, 0);
  const auto tryPoint = [&](const float* p) {
    for (int e = 0; e < 3; ++e) dir[e] = p[e] - o[e];
    return normalise3(dir, 0.0001f) == 1;
  };
  // Walks one side of the net and then the adjoining one, so a collapsed first side can still
  // yield a direction.
  if (alongU) {
    for (int i = 1; i <= net.n; ++i)
      if (tryPoint(net.P(i, 0))) return true;
    for (int j = 1; j <= net.m; ++j)
      if (tryPoint(net.P(net.n, j))) return true;
  } else {
    for (int j = 1; j <= net.m; ++j)
      if (tryPoint(net.P(0, j))) return true;
    for (int i = 1; i <= net.n; ++i)
      if (tryPoint(net.P(i, net.m))) return true;
  }
  return false;
}

}  // namespace

void check_net_flatness(const NurbsSurface& s, const NurbsNet* net, const BinomialTable* bin,
                        int& flat) {
  flat = 1;
  // A bilinear patch with four control points is reported flat before the net is examined, even
  // when net is null.
  if (s.n == 1 && s.p == 1 && s.m == 1 && s.q == 1) return;
  if (net == nullptr) return void(flat = 0);
  float a[3], b[3], N[3];
  bool ok = firstDirection(*net, true, a) && firstDirection(*net, false, b);
  if (ok) {
    N[0] = a[1] * b[2] - a[2] * b[1], N[1] = a[2] * b[0] - a[0] * b[2], N[2] = a[0] * b[1] - a[1] * b[0];
    ok = normalise3(N, 0.002f) == 1;
  }
  // When the net gives no two usable directions, the surface normal at the middle of the parameter
  // box stands in for the plane.
  if (!ok) {
    int err = 0;
    get_surface_unit_normal(s, net, bin, 0.5 * (s.umin + s.umax), 0.5 * (s.vmin + s.vmax), N, err, 0.002f);
    if (err != 0) return void(flat = 0);
  }
  const float* o = net->P(0, 0);
  for (int i = 0; i <= net->n; ++i)
    for (int j = 0; j <= net->m; ++j) {
      if (i == 0 && j == 0) continue;
      float e[3];
      for (int c = 0; c < 3; ++c) e[c] = net->P(i, j)[c] - o[c];
      // A control point that coincides with the first one has no direction and cannot speak
      // against flatness.
      if (normalise3(e, 0.0001f) != 1) continue;
      // Compares the sine of the angle off the plane, not a distance. A point 10 along and 0.4 up
      // gives 0.04 and passes; 0.6 up gives 0.06 and fails.
      if (std::fabs(e[0] * N[0] + e[1] * N[1] + e[2] * N[2]) > 0.05f) return void(flat = 0);
    }
  check_corner_normals(s, net, bin, flat);
}

void check_corner_normals(const NurbsSurface& s, const NurbsNet* net, const BinomialTable* bin,
                          int& flat) {
  flat = 1;
  // The corners go round the box, so the first four pairs below are its sides and the last two its
  // diagonals.
  const double at[4][2] = {{s.umin, s.vmin}, {s.umin, s.vmax}, {s.umax, s.vmax}, {s.umax, s.vmin}};
  float N[4][3];
  bool have[4];
  for (int k = 0; k < 4; ++k) {
    int err = 0;
    get_surface_unit_normal(s, net, bin, at[k][0], at[k][1], N[k], err, 0.002f);
    have[k] = err == 0;
  }
  const auto dot = [](const float* x, const float* y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
  const int pairs[6][2] = {{0, 1}, {1, 2}, {2, 3}, {0, 3}, {0, 2}, {1, 3}};
  // A cosine of 0.985 is about 10 degrees. A corner without a normal, as at a collapsed side, is
  // left out of the comparison.
  for (const auto& pr : pairs)
    if (have[pr[0]] && have[pr[1]] && dot(N[pr[0]], N[pr[1]]) <= 0.985f) return void(flat = 0);
  float Nc[3];
  int err = 0;
  get_surface_unit_normal(s, net, bin, 0.5 * (s.umin + s.umax), 0.5 * (s.vmin + s.vmax), Nc, err, 0.002f);
  // Without a middle normal the agreement of the corners is enough and flat stays 1.
  if (err != 0) return;
  for (int k = 0; k < 4; ++k)
    if (have[k] && !(dot(N[k], Nc) > 0.985f)) return void(flat = 0);
}

// Sides are tried in the order 1 to 4 and the first degenerate one is reported. Sides 1 and 3 run
// along the first index, 2 and 4 along the second.
void find_degenerate_side(const NurbsNet* net, int& degenerate, int& side) {
  degenerate = 0, side = 0;
  if (net == nullptr) return;
  const int n = net->n, m = net->m;
  for (int sd = 1; sd <= 4; ++sd) {
    if (sd == 1 && n <= 0) return void((degenerate = 1, side = 1));
    if (sd == 2 && m <= 0) return void((degenerate = 1, side = 2));
    const bool alongU = sd == 1 || sd == 3;
    const int count = alongU ? n : m;
    const auto point = [&](int t) {
      switch (sd) {
        case 1: return net->P(t, 0);
        case 2: return net->P(0, t);
        case 3: return net->P(t, m);
        default: return net->P(n, t);
      }
    };
    float L = 0.0f;
    bool longSide = false;
    for (int t = 1; t <= count && !longSide; ++t) {
      L += std::sqrt(dist_squared3(point(t - 1), point(t)));
      // Summing can stop here, as a side longer than 0.1 is never degenerate.
      longSide = L > 0.1f;
    }
    if (longSide) continue;
    const float ends = std::sqrt(dist_squared3(point(0), point(count)));
    // Degenerate means a length under 0.01, or under 0.03 with ends closer than 0.001. A length of
    // 0.02 counts when the ends are 0.0005 apart, but not when they are 0.005 apart.
    if (L >= 0.01f && (ends >= 0.001f || L >= 0.03f)) continue;
    degenerate = 1, side = sd;
    return;
  }
}

}  // namespace pellum::alt
