#pragma once

#include "QZVObject.h"

// Settings of the blank-outline smoothing; lengths in inch whatever unit the
// user works in. Entity kind: 0 B-splines only, 1 lines only, 2 lines and arcs.
class OutlineSmoothingOptions : public QZVObject {
public:
    OutlineSmoothingOptions() { SetDefaults(); }
    void SetDefaults();

    // Each stores the value (inch) and returns 0 when it lies in the field's
    // range; otherwise the field keeps its value and the result is 1.
    int SetTolerancePlus(double value);   // 0 <= x < 100 mm
    int SetToleranceMinus(double value);  // 0 <= x < 100 mm
    int SetMinimumArcRadius(double value);  // 0 <= x < 1000 mm
    int SetMaximumArcRadius(double value);  // 10 mm <= x < 100000 mm
    // Stores value into destination when lower <= value < upper: 0 stored, 1 refused.
    static int SetIfInRange(double& destination, double value, double lower, double upper);

    bool m_active = true;
    int m_entityKind = 2;
    bool m_maintainTangency = true;
    double m_tolerancePlus = 0.0;
    double m_toleranceMinus = 0.0;
    double m_minimumArcRadius = 0.0;
    double m_maximumArcRadius = 0.0;
};
