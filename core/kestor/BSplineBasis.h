// B-spline basis functions, one evaluation per precision: the single-precision
// Cox-de Boor table of the console programs (mesher, translators) and the clamped
// basis of the surface model in double precision.
#pragma once

namespace kestor {

// How a caller's table treats the edge cases; the arithmetic is the same for all.
struct BasisRules {
    float emptySpan = 0.0f;     // knot differences up to this count as empty spans
    bool snapToEnd = false;     // a parameter within 1e-9 of knot K+2 takes span K+1
    bool retryLeft = false;     // when every value vanished: again from the span's own function, left terms only
    bool pastEndIsEnd = false;  // a parameter beyond the last knot, not only at it, takes the last function
};

// Basis of degree M over knots[1 .. K+M+2] (one-based) at T in single precision:
// B[k * stride + i] receives N(i, k) for the orders k = 1 .. M+1, span the knot span;
// row M+1 is defined at i = 1 .. K+1 (non-zero only from span-M to span). B holds
// (M+2) * stride values, stride > K+M+1.
void bsplineBasis(int K, int M, float T, const float* knots, float* B, int stride, int& span,
                  const BasisRules& rules = {});

// Degrees above this are refused by the readers long before they reach the clamped basis.
inline constexpr int kMaxBasisDegree = 63;

// Clamped basis of degree p over the knots U[0 .. n+p] (zero-based) of n functions: t is
// clamped into [U[p], U[n]], *first receives the first non-zero index and N[0 .. p] the
// p + 1 values (N holds p + 2).
void clampedBasis(double t, int p, int n, const float* U, int* first, double* N);
// The same in single precision, for the surface model's float evaluation: it keeps this
// order of operations, which rounds differently from the console programs' table above.
void clampedBasis(float t, int p, int n, const float* U, int* first, float* N);
// The same over double knots, for the curves of the outline smoothing.
void clampedBasis(double t, int p, int n, const double* U, int* first, double* N);

}  // namespace kestor
