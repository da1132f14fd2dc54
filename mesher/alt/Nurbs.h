// NURBS surface evaluation of the pipeline: knot-span search, basis functions with
// derivatives, derivatives of non-rational and rational surfaces (orders 0 to 10 each
// way), the unit normal, and the flatness and degenerate-side tests on a control net.
// Error flags are 0 on success and 1 on failure.
#pragma once

#include <vector>

namespace pellum::alt {

constexpr int kMaxDerivativeOrder = 10;

// Control net and weights of (n + 1) x (m + 1) points, P[i][j] at i * (m + 1) + j.
struct NurbsNet {
  int n = 0, m = 0;
  std::vector<float> xyz;      // three floats a point
  std::vector<float> weights;  // empty for a non-rational surface
  const float* P(int i, int j) const { return &xyz[3 * (i * (m + 1) + j)]; }
  float w(int i, int j) const { return weights[i * (m + 1) + j]; }
};

// The surface: degrees, knot vectors (n + p + 2 and m + q + 2 floats), rational flag and
// the trimmed parameter box.
struct NurbsSurface {
  int n = 0, p = 0, m = 0, q = 0;
  const float* U = nullptr;
  const float* V = nullptr;
  bool rational = false;
  float umin = 0, umax = 1, vmin = 0, vmax = 1;
};

// Binomial coefficients C(k, i) for k = 0 .. order.
struct BinomialTable {
  int order = -1;
  std::vector<std::vector<int>> rows;
};

using Skl = float[kMaxDerivativeOrder + 1][kMaxDerivativeOrder + 1][3];

int find_knot_span(int n, int p, double u, const float* U);
// result[k * (p + 1) + r]: the k-th derivative of basis function span - p + r.
void compute_basis_func(int span, double u, int p, int d, const float* U, std::vector<float>& result,
                        int& error);
void calculate_derivatives(const NurbsSurface& s, const NurbsNet& net, double u, double v, int d,
                           Skl& SKL, int& error);
void calculate_derivatives_of_nurbs(const NurbsSurface& s, const NurbsNet& net,
                                    const BinomialTable& bin, double u, double v, int d, Skl& SKL,
                                    int& error);
// Rows 0 .. d; a table that cannot be made ends the program (status 1).
void allocate_memory_for_bin(int d, BinomialTable& table);
void fill_binomial_table(int d, BinomialTable& table);

// Unit normal Su x Sv at (u, v); error 1 for a missing net, a rational surface without
// weights or binomial table, a failed evaluation or a vector not longer than tol.
void get_surface_unit_normal(const NurbsSurface& s, const NurbsNet* net, const BinomialTable* bin,
                             double u, double v, float* normal, int& error, float tol);

// Flatness of the surface with this net: flat 1 or 0.
void check_net_flatness(const NurbsSurface& s, const NurbsNet* net, const BinomialTable* bin,
                        int& flat);
void check_corner_normals(const NurbsSurface& s, const NurbsNet* net, const BinomialTable* bin,
                          int& flat);
// A side of the net (1 to 4) shrunk to a point: degenerate 1 and its number.
void find_degenerate_side(const NurbsNet* net, int& degenerate, int& side);

}  // namespace pellum::alt
