#pragma once

#include "QZVPt2D.h"
#include "QZVVector2D.h"

// A point of a stretch's interpolating curve as the fitting tool samples it.
struct FitSample {
    double u = 0.0;            // curve parameter
    double offset = 0.0;       // normal offset d
    QZVPt2D point;             // curve point moved by d along the normal
    QZVPt2D curvePoint;
    QZVVector2D tangent;       // unit tangent
    unsigned char data = 0;    // set for samples at the stretch's own points
    unsigned char keep = 0;
    unsigned char end = 0;     // set for the first and the last point of a stretch
};
