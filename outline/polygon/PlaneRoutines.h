#pragma once

#include "Polygon2D.h"
#include "PolygonVertex.h"

// Plane routines of the outline polygons. Coordinates coincide within 0.001;
// pi is taken as 3.14159265358. Intersections answer the origin for "none".

constexpr double kPolyPi = 3.14159265358;
constexpr double kPolyTwoPi = 6.28318530716;
constexpr double kPolyDegToRad = 0.017453292519888889;
constexpr double kPolyRadToDeg = 57.295779513260925;
constexpr double kLargestFloat = 3.4028234663852886e38;

double Distance2D(const PolygonVertex& a, const PolygonVertex& b);
double Cross2D(const PolygonVertex& a, const PolygonVertex& b);
// Negative when a -> b -> c turns counterclockwise.
double Orient2D(const PolygonVertex& a, const PolygonVertex& b, const PolygonVertex& c);
double VectorAngle(double x, double y);
// Direction from a to b in degrees, [0, 360).
double DirectionAngle(const PolygonVertex& a, const PolygonVertex& b);
// Angle at b between a and c in radians, [0, 2 pi]; the interior angle of a
// counterclockwise polygon.
double VertexAngle(const PolygonVertex& a, const PolygonVertex& b, const PolygonVertex& c);
PolygonVertex SegmentIntersection(const PolygonVertex& a, const PolygonVertex& b, const PolygonVertex& c,
                                  const PolygonVertex& d);
PolygonVertex SegmentIntersectionTol(const PolygonVertex& a, const PolygonVertex& b, const PolygonVertex& c,
                                     const PolygonVertex& d, int& overlap, int& hit);
PolygonVertex LineIntersection(const PolygonVertex& a, const PolygonVertex& b, const PolygonVertex& c,
                               const PolygonVertex& d, int& overlap);
// True when p stands for "no intersection".
inline bool IsNoIntersection(const PolygonVertex& p) { return p.IsNear(PolygonVertex(0.0, 0.0)); }

void LowestPointOfArray(const double* xy, int n, PolygonVertex& out);
void HighestPointOfArray(const double* xy, int n, PolygonVertex& out);

// Moves every vertex along its corner bisector by distance (outward for a
// counterclockwise polygon), in single precision.
void OffsetPolygonVertices(Polygon2D& polygon, float distance);
void OffsetPointArray(const float* xy, int n, float* out, float distance);
