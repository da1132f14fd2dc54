/*
 * Returns the first fault found in a knot vector, in words, or an empty string; the order test
 * runs before repeats and span are looked at.
 */
#include "BSplineRules.h"

#include <algorithm>

namespace kestor {

std::string knotOrderFault(const double* knots, std::size_t n) {
    if (n == 0) return {};
    const auto [low, high] = std::minmax_element(knots, knots + n);
    const double rounding = 1e-5 * (*high - *low);
    for (std::size_t i = 1; i < n; ++i)
        if (knots[i] < knots[i - 1] - rounding)
            return "not in order (knot " + std::to_string(i + 1) + " below the one before)";
    return {};
}

std::string knotVectorFault(const double* knots, std::size_t n, int degree) {
    if (std::string fault = knotOrderFault(knots, n); !fault.empty()) return fault;
    int times = 1;
    for (std::size_t i = 1; i < n; ++i) {
        // Compares exactly, so knots a rounding apart restart the count.
        times = knots[i] == knots[i - 1] ? times + 1 : 1;
        if (times > degree + 1)
            return "not a knot vector (a knot " + std::to_string(times) + " times at degree " +
                   std::to_string(degree) + ")";
    }
    // The size test guards both indexes: degree 3 with 8 knots compares knots[3] with knots[4].
    if (degree >= 0 && n >= static_cast<std::size_t>(2 * degree + 2) && !(knots[degree] < knots[n - 1 - degree]))
        return "spanning no parameter range";
    return {};
}

}  // namespace kestor
