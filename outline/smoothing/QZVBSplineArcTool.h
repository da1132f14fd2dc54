#pragma once

#include "QZVPt2D.h"
#include "QZVVector2D.h"

#include <vector>

// Replaces stretches of the blank outline by lines and tangent-continuous arcs
// inside an asymmetric tolerance band. The smoothing driver writes the
// settings before the first stretch.
class QZVBSplineArcTool {
public:
    double bandWidth = 0.0;        // upper - lower
    double upper = 0.0;            // allowed deviation towards the outer side, >= 0
    double lower = 0.0;            // allowed deviation towards the inner side, <= 0
    unsigned char checkArcRadii = 0;
    double maximumArcRadius = 0.0;
    double minimumArcRadius = 0.0;
    unsigned char maintainTangency = 0;
    int mode = 1;                  // 0 lines only, 1 arcs only, 2 lines and arcs
    QZVVector2D storedTangent;     // start tangent of a closed outline's first stretch
    unsigned char orientation = 0; // 1 when the outline runs counterclockwise

    // Mode 1 when lines are not allowed, otherwise 2 with arcs, 0 without.
    void SetMode(bool linesAllowed, bool arcsAllowed);

    // Removes, pass after pass, interior points lying closer than tolerance to
    // the line through their two neighbours; after a removal the pass skips
    // the next point. Stops when a pass removes nothing or 2 points remain.
    static void ThinByChordDeviation(std::vector<QZVPt2D>& points, double tolerance);
};
