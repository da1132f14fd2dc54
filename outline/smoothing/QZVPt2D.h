#pragma once

#include "QZVVector2D.h"

// Position in the plane of the smoothing code; a value of two doubles, x then
// y, so that arrays of points can live in C-heap blocks.
class QZVPt2D {
public:
    double x = 0.0;
    double y = 0.0;

    QZVPt2D() = default;
    QZVPt2D(double xValue, double yValue) : x(xValue), y(yValue) {}

    // x for 0, y for 1; SmoothingError for any other index.
    double GetComponent(int i) const;
    // Other indices leave the point unchanged.
    void SetComponent(int i, double value);

    QZVPt2D& operator+=(const QZVVector2D& v);
    QZVPt2D& operator-=(const QZVVector2D& v);
    // Unchanged when |s| < 1e-12.
    QZVPt2D& operator/=(double s);

    double DistanceTo(const QZVPt2D& p) const;
};

QZVPt2D operator+(const QZVPt2D& p, const QZVVector2D& v);
QZVPt2D operator-(const QZVPt2D& p, const QZVVector2D& v);
QZVVector2D operator-(const QZVPt2D& a, const QZVPt2D& b);
QZVPt2D operator-(const QZVPt2D& p);
QZVPt2D operator*(double s, const QZVPt2D& p);
// The unchanged input when |s| < 1e-12.
QZVPt2D operator/(const QZVPt2D& p, double s);

double Distance(const QZVPt2D& a, const QZVPt2D& b);
QZVPt2D Midpoint(const QZVPt2D& a, const QZVPt2D& b);
