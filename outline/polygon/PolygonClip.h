#pragma once

#include "GpcLayer.h"
#include "Polygon2D.h"

// Owns a gpc polygon and releases it when it leaves scope.
struct GpcPolygonOwner {
    gpc_polygon p{0, nullptr, nullptr};
    GpcPolygonOwner() = default;
    GpcPolygonOwner(const GpcPolygonOwner&) = delete;
    GpcPolygonOwner& operator=(const GpcPolygonOwner&) = delete;
    ~GpcPolygonOwner() { gpc_free_polygon(&p); }
};

// Glue between Polygon2D and the clipper's polygons. Every conversion
// allocates fresh arrays; release each gpc polygon received with gpc_free_polygon.

// One outer contour with all vertices in order (contours: the count to store, callers pass 1).
void Polygon2DToGpc(const Polygon2D& polygon, gpc_polygon* out, int contours = 1);
// The same from n (x, y) pairs.
void PointsToGpc(const double* xy, int n, int contours, gpc_polygon* out);
// Appends the polygon as one more contour with the hole flag.
void AddPolygon2DContour(gpc_polygon* gpc, const Polygon2D& polygon, int hole);
// Appends the vertices of contour 0 (the polygon is not cleared).
void AppendGpcContour(Polygon2D& polygon, const gpc_polygon* gpc);
// One contour replaces the vertices; of several the largest by single-precision
// area (earlier on ties), its coordinates rounded to single precision; none
// leaves the polygon.
void GpcToPolygon2D(Polygon2D& polygon, const gpc_polygon* gpc);

double GpcContourArea(const gpc_vertex_list* contour);
double GpcPolygonArea(const gpc_polygon* polygon);
void CopyGpcPolygon(const gpc_polygon* source, gpc_polygon* destination);
void TranslateGpcPolygon(gpc_polygon* polygon, double dx, double dy);
// destination := the contour of source with the greatest absolute area, as an
// outer contour; source is released.
void KeepLargestContour(gpc_polygon* destination, gpc_polygon* source);
// Union of translates of one contour at the convex vertices of the other
// (modes 0 and 4); any other mode or contour counts leave out untouched.
void MinkowskiSumByUnion(int mode, const gpc_polygon* a, const gpc_polygon* b, gpc_polygon* out);
