#pragma once

#include "QZVPt2D.h"
#include "QZVVector2D.h"

// Two circular arcs that join P0 and P1 with the tangents T0 and T1 and meet
// at J with a common tangent. Angles are in radians.
class QZVBiarc {
public:
    QZVPt2D p0, p1;
    QZVVector2D t0, t1;
    QZVVector2D junctionTangent; // T0 turned counterclockwise by theta
    double r1 = 0.0;             // radii, made non-negative
    double r2 = 0.0;
    QZVPt2D c1, c2;              // centres of the first and second arc
    QZVPt2D j;                   // junction point
    unsigned char ccw1 = 1;      // 1 when the arc runs counterclockwise
    unsigned char ccw2 = 1;
    unsigned char valid = 0;     // set once Compute has succeeded
    QZVVector2D u0, uJ1, uJ2, u1; // unit vectors C1 - P0, C1 - J, C2 - J, C2 - P1
    double sweep1 = 0.0;          // signed sweeps, negative for clockwise arcs
    double sweep2 = 0.0;

    // Stores the ends with unit tangents and clears valid. Returns 1 when no
    // biarc is needed or possible (P0 = P1, or both tangents along the chord).
    int SetEnds(const QZVPt2D& start, const QZVPt2D& end, const QZVVector2D& startTangent,
                const QZVVector2D& endTangent);
    // Fills the record from the ends; 0, or 1 for a degenerate configuration.
    int Compute();

    // Largest distance of the chord points at 1/4, 1/2 and 3/4 from the
    // biarc; returns 1 without writing when the record is not valid.
    int Deviation(double& deviation) const;
    // Distance of x from the biarc; returns 1 without writing when not valid.
    int PointDeviation(const QZVPt2D& x, double& deviation) const;

    // Whether the direction from the arc's centre to x lies within its sweep.
    bool InArc1Sector(const QZVPt2D& x) const;
    bool InArc2Sector(const QZVPt2D& x) const;
};
