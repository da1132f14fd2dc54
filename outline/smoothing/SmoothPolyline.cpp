/*
 * Checks the arguments of a smoothing request, hands them to a QZVPolygonSmpTolCal created for
 * this one call, and turns any exception into a null chain. The two entry points differ in the
 * driver overload they reach: one passes a tolerance band and arc limits, the other a degree.
 */
#include "SmoothPolyline.h"

#include "QZVPolygonSmpTolCal.h"
#include "SmoothResultChain.h"

#include <cmath>
#include <memory>

int SmoothPolyline(SmoothResultChain** result, const QZVPt2D* points, int count, int isOpen,
                   unsigned char checkArcRadii, double minArcRadius, double maxArcRadius, double tolerancePlus,
                   double toleranceMinus, double cornerAngle, int linesAllowed, unsigned char arcsAllowed,
                   unsigned char maintainTangency, unsigned char isOuterLoop)
{
    if (result == nullptr)
        return 1;
    *result = nullptr;
    if (count < 3 || points == nullptr)
        return 1;
    // Written so that a not-a-number radius is refused too.
    if (checkArcRadii != 0 && !(minArcRadius >= 0.0 && maxArcRadius > 0.0 && minArcRadius <= maxArcRadius))
        return 1;

    // Inner loops run the other way round, so their band sides are exchanged.
    double upper = tolerancePlus;
    // For an inner loop a band of +0.01 / -0.02 becomes +0.02 / -0.01. The absolute values fix the
    // signs there, whereas an outer loop's values pass through as given.
    double lower = toleranceMinus;
    if (isOuterLoop == 0) {
        upper = std::fabs(toleranceMinus);
        lower = -std::fabs(tolerancePlus);
    }
    // Only a band with both sides below 1e-9 is widened, and on one side only: upward for an outer
    // loop, downward for an inner one, in keeping with the exchange above.
    if (std::fabs(upper) < 1e-9 && std::fabs(lower) < 1e-9) {
        upper = isOuterLoop != 0 ? 5e-6 : 0.0;
        lower = isOuterLoop != 0 ? 0.0 : -5e-6;
    }

    try {
        auto driver = std::make_unique<QZVPolygonSmpTolCal>();
        return driver->ConvertPolylineIntoLinesArcs(result, points, count, isOpen, checkArcRadii, minArcRadius,
                                                    maxArcRadius, upper, lower, cornerAngle, linesAllowed,
                                                    arcsAllowed, maintainTangency);
    } catch (...) {
        // A chain may already hang on *result when the driver throws. It is released first and the
        // slot cleared after, because FreeSmoothResult leaves the slot pointing at the deleted
        // chain.
        FreeSmoothResult(result);
        *result = nullptr;
        return 0;
    }
}

int SmoothPolylineSimple(SmoothResultChain** result, const QZVPt2D* points, int count, int isOpen, int degree,
                         double cornerAngle)
{
    if (result == nullptr)
        return 1;
    *result = nullptr;
    if (count < 2 || points == nullptr)
        return 1;
    try {
        auto driver = std::make_unique<QZVPolygonSmpTolCal>();
        return driver->ConvertPolylineIntoLinesArcs(result, points, count, isOpen, degree, cornerAngle);
    } catch (...) {
        FreeSmoothResult(result);
        *result = nullptr;
        return 0;
    }
}
