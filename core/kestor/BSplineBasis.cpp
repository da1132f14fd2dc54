/*
 * Evaluates the B-spline functions that can be non-zero at one parameter. bsplineBasis fills a
 * one-based table order by order, each row from the one before, and settles edge cases by the
 * caller's rules; the clampedBasis overloads share one template that returns just the p + 1 values
 * of the current span. Both find the span first, because it decides which knots and functions take
 * part.
 */
#include "BSplineBasis.h"

#include <algorithm>

#include <cmath>

namespace kestor {

void bsplineBasis(int K, int M, float T, const float* KN, float* B, int stride, int& span, const BasisRules& rules) {
    auto b = [&](int k, int i) -> float& { return B[k * stride + i]; };
    const int NK = K + M + 2;
    span = 0;
    for (int i = 1; i <= NK - 1; ++i) {
        b(1, i) = 0.0f;
        // The interval is half open, so a repeated knot makes an empty span that never matches,
        // and a parameter on an inner knot belongs to the span on its right.
        if (KN[i] <= T && T < KN[i + 1]) {
            b(1, i) = 1.0f;
            span = i;
        }
    }
    if (rules.snapToEnd && std::fabs(T - KN[K + 2]) < 1e-9f) {
        span = K + 1;
        b(1, K + 1) = 1.0f;
    }
    if (span == 0) span = (T <= KN[1]) ? 1 : NK - 1;
    // Keep the span where a full set of basis functions exists.
    if (span <= M) span = M + 1;
    if (span > K + 1) span = K + 1;

    auto recurse = [&](bool rightTerm) {
        bool any = false;
        for (int k = 2; k <= M + 1; ++k) {
            for (int i = span - k + 1; i <= span; ++i) {
                if (i < 1) continue;
                const float d1 = KN[i + k - 1] - KN[i];
                const float d2 = KN[i + k] - KN[i + 1];
                const float a = (d1 > rules.emptySpan && b(k - 1, i) > 0.0f) ? (T - KN[i]) * b(k - 1, i) / d1 : 0.0f;
                const float c = (rightTerm && d2 > rules.emptySpan && b(k - 1, i + 1) > 0.0f)
                                    ? (KN[i + k] - T) * b(k - 1, i + 1) / d2
                                    : 0.0f;
                b(k, i) = a + c;
                if (b(k, i) != 0.0f) any = true;
            }
            // Row k + 1 reads places span - k and span + 1 of this row, so both are set to 0.
            b(k, span + 1) = 0.0f;
            if (span - k >= 1) b(k, span - k) = 0.0f;
            if (k == M + 1) {  // the whole last row is defined
                for (int i = 1; i <= span - M - 2; ++i) b(k, i) = 0.0f;
                for (int i = span + 2; i <= K + 1; ++i) b(k, i) = 0.0f;
            }
        }
        return any;
    };
    // Every higher-order value came out 0: start again from a single 1 at the span and carry only
    // the left terms.
    if (!recurse(true) && rules.retryLeft) {
        for (int i = 1; i <= NK - 1; ++i) b(1, i) = 0.0f;
        b(1, span) = 1.0f;
        recurse(false);
    }
    if (rules.pastEndIsEnd ? T >= KN[NK] : T == KN[NK]) {
        // The half-open spans leave nothing at the last knot, so the last function is set to 1
        // there.
        span = K + 1;
        for (int i = 1; i <= K; ++i) b(M + 1, i) = 0.0f;
        b(M + 1, K + 1) = 1.0f;
    }
}

namespace {

// The clamped basis in the order of the triangular scheme (left and right differences).
template <class Real, class Knot>
void clamped(Real t, int p, int n, const Knot* U, int* first, Real* N) {
    *first = 0;
    // A refused degree leaves N untouched, while too few functions leave it filled with zeros.
    if (p < 0 || p > kMaxBasisDegree || !U) return;
    for (int i = 0; i < p + 2; ++i) N[i] = Real(0);
    if (n < p + 1) return;
    const Real lo = U[p], hi = U[n];
    if (t < lo) t = lo;
    if (t > hi) t = hi;
    int span = -1;
    if (t == lo) {
        bool isClamped = true;
        for (int i = 0; i <= p; ++i)
            if (Real(U[i]) != t) isClamped = false;
        // With p + 1 equal knots at the start, the first function alone is 1 and the recurrence is
        // not needed.
        if (isClamped) {
            N[0] = Real(1);
            return;
        }
        span = p;
    }
    if (span < 0 && t < hi) {
        // The knots do not decrease: the first knot of U[p .. n] above t, found by bisection
        // so that long curves stay linear to evaluate.
        const Knot* above = std::upper_bound(U + p, U + n + 1, t, [](Real v, Knot k) { return v < Real(k); });
        if (above != U + n + 1) span = static_cast<int>(above - U) - 1;
    }
    if (span < 0) {
        bool isClamped = true;
        for (int i = n; i <= n + p; ++i)
            if (Real(U[i]) != t) isClamped = false;
        if (isClamped) {
            *first = n - p - 1;
            N[p] = Real(1);
            return;
        }
        span = n - 1;
    }
    // For p = 2, knots 0 0 0 1 1 1 and t = 0.5 the span is 2; degree 1 gives 0.5, 0.5 and degree 2
    // gives 0.25, 0.5, 0.25.
    Real left[kMaxBasisDegree + 1], right[kMaxBasisDegree + 1];
    N[0] = Real(1);
    for (int j = 1; j <= p; ++j) {
        left[j] = t - Real(U[span + 1 - j]);
        right[j] = Real(U[span + j]) - t;
        // Holds the share that one function passes on to the next, which lets N be updated in
        // place.
        Real saved = Real(0);
        for (int r = 0; r < j; ++r) {
            const Real denom = right[r + 1] + left[j - r];
            const Real temp = denom == Real(0) ? Real(0) : N[r] / denom;
            N[r] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        N[j] = saved;
    }
    *first = span - p;
}

}  // namespace

void clampedBasis(double t, int p, int n, const float* U, int* first, double* N) { clamped<double>(t, p, n, U, first, N); }

void clampedBasis(float t, int p, int n, const float* U, int* first, float* N) { clamped<float>(t, p, n, U, first, N); }

void clampedBasis(double t, int p, int n, const double* U, int* first, double* N) { clamped<double>(t, p, n, U, first, N); }

}  // namespace kestor
