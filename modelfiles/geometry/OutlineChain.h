#pragma once

// The blank's outline as the exports take it, in the part model's length unit
// (inch): chains of lines, circular arcs and B-spline curves from the outline
// smoothing, raw polylines of the blank's boundary loops, and the standard-cut
// polygon. Plain data; the part model fills them from its own classes.

#include <vector>

struct OutlineLine {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Centre, start and end angle (degrees, counterclockwise from +x, the arc running
// counterclockwise from start to end) and radius. A clockwise arc is one the
// outline runs along the other way, from its end angle to its start angle.
struct OutlineArc {
    double cx = 0, cy = 0, startAngle = 0, endAngle = 0, radius = 0;
    bool clockwise = false;
};

// A non-rational B-spline curve: degree p, knots (n + p + 2 values for n + 1
// control points) and control points as x, y, z triples.
struct OutlineSpline {
    int degree = 3;
    std::vector<double> knots;
    std::vector<double> controlPoints;
};

struct OutlineItem {
    enum Kind { Line = 1, Arc = 2, Spline = 3 };
    int kind = Line;
    OutlineLine line;
    OutlineArc arc;
    OutlineSpline spline;
};

// One chain: the items in order along a loop.
using OutlineChain = std::vector<OutlineItem>;

struct BlankPoint {
    double x = 0, y = 0, z = 0;
};

// A polyline of the blank (a boundary loop, or the standard-cut polygon).
using BlankPolyline = std::vector<BlankPoint>;

// Start and end point of an item as the outline runs along it (a clockwise
// arc from its end angle to its start angle); the point of a spline at parameter t.
BlankPoint outline_item_start(const OutlineItem& item);
BlankPoint outline_item_end(const OutlineItem& item);
BlankPoint outline_spline_point(const OutlineSpline& spline, double t);
// Points along an item in the outline's direction (arcs and splines sampled, at
// least 'segments' pieces).
std::vector<BlankPoint> outline_item_points(const OutlineItem& item, int segments);

// p' = M (x, y, z, 1) with a row-major 4 x 4 matrix.
BlankPoint transform_point(const double* matrix, const BlankPoint& p);
