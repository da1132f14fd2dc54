/*
 * Holds the data of a clamped B-spline curve and evaluates points on it. The arrays are released
 * with free, so whoever fills them must take them from the C heap. Evaluation checks that degree,
 * counts and arrays agree before it reads them.
 */
#include "BSplineCurve.h"

#include "BSplineBasis.h"
#include "UtilityTools.h"

#include <cstdlib>

BSplineCurve::~BSplineCurve() {
    std::free(controlPoints);
    std::free(knots);
    std::free(parameters);
}

void BSplineCurve::SetControlPoint(int i, double x, double y, double z) {
    if (!controlPoints || i < 0 || i > lastControlPoint) return;
    double* c = controlPoints + 3 * static_cast<std::size_t>(i);
    c[0] = x;
    c[1] = y;
    c[2] = z;
}

int BSplineCurve::EvaluatePoint(double u, double point[3]) const {
    point[0] = point[1] = point[2] = 0.0;
    const int n = lastControlPoint, p = degree;
    // A curve of degree p needs at least p + 1 control points and exactly n + p + 2 knots;
    // otherwise the loops below would read past the arrays.
    if (!controlPoints || !knots || p < 1 || p > kestor::kMaxBasisDegree || n < p ||
        static_cast<long long>(lastKnot) != static_cast<long long>(n) + p + 1) {
        UtilityTools::ErrorMessage("BSplineCurve::EvaluatePoint", "The curve is incomplete");
        return 1;
    }
    auto* basis = static_cast<double*>(std::calloc(static_cast<std::size_t>(p) + 2, sizeof(double)));
    if (!basis) {
        UtilityTools::ErrorMessage("CurveFitting::CreateCoef", "Cannot allocate memory for basis");
        return 1;
    }
    int first = 0;
    kestor::clampedBasis(u, p, n + 1, knots, &first, basis);
    // The basis values weigh the p + 1 control points from first on: with degree 3 and first = 2,
    // points 2 to 5.
    for (int j = 0; j <= p; ++j) {
        const double* c = controlPoints + 3 * static_cast<std::size_t>(first + j);
        for (int k = 0; k < 3; ++k) point[k] += basis[j] * c[k];
    }
    std::free(basis);
    return 0;
}
