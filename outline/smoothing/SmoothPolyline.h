#pragma once

#include "QZVPt2D.h"

class SmoothResultChain;

// The smoothing entry points. Each sets *result to null first, then hands the
// caller a new chain (released with FreeSmoothResult) for a closed (isOpen 0)
// or open polyline. They never raise: 0 when the input was accepted (the chain
// may still be null after an internal failure), 1 when it was rejected.

// Lines and arcs within the band tolerancePlus (>= 0) / toleranceMinus (<= 0)
// across the polyline; the sides are exchanged for an inner loop, and a band
// of zero width becomes one of 5e-6. Rejected: fewer than 3 points, no points,
// with checkArcRadii a negative minimum, a maximum that is not positive or a
// minimum above the maximum; and neither lines nor arcs allowed.
int SmoothPolyline(SmoothResultChain** result, const QZVPt2D* points, int count, int isOpen,
                   unsigned char checkArcRadii, double minArcRadius, double maxArcRadius, double tolerancePlus,
                   double toleranceMinus, double cornerAngle, int linesAllowed, unsigned char arcsAllowed,
                   unsigned char maintainTangency, unsigned char isOuterLoop);

// One B-spline of the given degree for every stretch between two corners.
// Rejected: fewer than 2 points or no points.
int SmoothPolylineSimple(SmoothResultChain** result, const QZVPt2D* points, int count, int isOpen, int degree,
                         double cornerAngle);
