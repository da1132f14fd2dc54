#pragma once

#include "QZVPt2D.h"
#include "QZVVector2D.h"

#include <vector>

// Plane geometry on the smoothing code's points: orientation, turning angles at
// vertices, segment intersection, distance from a line and the offset of a
// closed polyline's vertices along their corner bisectors.

// (b.y - a.y)(c.x - a.x) - (c.y - a.y)(b.x - a.x): positive when a, b, c turn clockwise.
double OrientationValue(const QZVPt2D& a, const QZVPt2D& b, const QZVPt2D& c);

// Angle at b from the direction towards c to the direction towards a, in
// [0, 2pi]: pi on a straight run, the interior angle on the left of the
// direction of travel a -> b -> c otherwise, 2pi for a reversal.
double TurningAngle(const QZVPt2D& a, const QZVPt2D& b, const QZVPt2D& c);

// Three doubles; z stays 0 where the plane code uses it.
struct QZVVector3D {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

QZVVector3D operator+(const QZVVector3D& a, const QZVVector3D& b);
QZVVector3D operator-(const QZVVector3D& a, const QZVVector3D& b);
QZVVector3D operator*(double s, const QZVVector3D& v);
double Dot(const QZVVector3D& a, const QZVVector3D& b);
// Divides by the length when it exceeds 1e-9.
QZVVector3D Normalized(const QZVVector3D& v);
// (x, y, z) -> (y, -x, z)
QZVVector3D QuarterTurnClockwise(const QZVVector3D& v);
// (x, y, z) -> (-y, x, z)
QZVVector3D QuarterTurnCounterclockwise(const QZVVector3D& v);
double TriangleArea(const QZVVector3D& a, const QZVVector3D& b, const QZVVector3D& c);
// TurningAngle with the collinearity test on the triangle area (below 1e-9).
double TurningAngle3D(const QZVVector3D& a, const QZVVector3D& b, const QZVVector3D& c);

struct SegmentIntersection {
    QZVPt2D point;           // valid only when neither parallel flag is set
    bool onFirst = false;    // 0 <= t <= 1 along AB
    bool onSecond = false;   // 0 <= u <= 1 along CD
    bool parallel = false;   // parallel on distinct lines
    bool collinear = false;  // on one line
};

SegmentIntersection IntersectSegments(const QZVPt2D& a, const QZVPt2D& b, const QZVPt2D& c,
                                      const QZVPt2D& d);

// Distance of x from the infinite line through a with direction d, written to
// distance; returns 0, or 1 without writing when |d|^2 < 1e-9.
int DistanceFromLine(const QZVPt2D& x, const QZVPt2D& a, const QZVVector2D& d, double& distance);

// Moves every vertex of the closed polyline by w along its corner bisector, to
// the right of the direction of travel, keeping both adjacent edges at the
// perpendicular distance |w|.
std::vector<QZVPt2D> OffsetPolylineVertices(const std::vector<QZVPt2D>& points, double w);
