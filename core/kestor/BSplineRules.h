// What makes a B-spline's knots and weights a B-spline, for every reader of one
// (the mesher's LIN reader, the desktop program's LIN reader, the IGES translator):
// each refuses or takes the same data the same way.
#pragma once

#include <cstddef>
#include <string>

namespace kestor {

// Why the knots[0 .. n-1] of one direction are no knot vector for the degree, in
// words ("not in order (knot 4 below the one before)"); empty when they are one. They
// must not fall (by more than a writer's rounding, a hundred-thousandth of their
// range), no value may stand more often than the degree + 1, and the span the
// B-spline is defined on (from knot degree + 1 to knot n - degree) must have a length.
std::string knotVectorFault(const double* knots, std::size_t n, int degree);
// The first of those rules alone, for a reader that mends its writers' ends (an end knot
// once too often) before it asks for the others.
std::string knotOrderFault(const double* knots, std::size_t n);

// The weights of a rational B-spline: all positive (1), all negative (-1: the same
// B-spline, numerator and denominator change sign together, so it is taken with the
// weights negated), or 0 where one is zero or not finite or the signs are mixed
// (the denominator vanishes inside), which no reader takes.
template <class Real>
int weightSigns(const Real* weights, std::size_t n) {
    std::size_t negative = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const Real w = weights[k];
        if (!(w > Real(0)) && !(w < Real(0))) return 0;
        negative += w < Real(0);
    }
    if (negative == 0) return 1;
    return negative == n ? -1 : 0;
}

}  // namespace kestor
