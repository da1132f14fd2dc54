#pragma once

#include "Polygon2D.h"
#include "PolygonVertex.h"

#include <vector>

// Outer boundary of the Minkowski sum of two simple counterclockwise polygons
// by edge convolution, appended to out. type 2 turns B by 180 degrees about
// the origin first, in place (the sum is then the no-fit polygon of A and B).
// When the walk gives fewer vertices than either polygon and fallback is set,
// the union of translates replaces it. Returns the walk's result (vertices
// minus one) or, after the fall-back, the vertex count; 0 on failure.
int MinkowskiSum(Polygon2D& out, const Polygon2D& a, Polygon2D& b, int type, bool fallback);
// The convolution segments of A and B (points 2k, 2k + 1); returns the number
// of points written.
int ConvolutionSegments(std::vector<PolygonVertex>& buffer, const Polygon2D& a, const Polygon2D& b);
