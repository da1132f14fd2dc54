#pragma once

#include "Polygon2D.h"

// out := the convex hull of in (monotone chain): counterclockwise from the
// vertex of least x (greatest y among equal x), collinear and repeated points
// dropped. Returns the hull's vertex count. One vertex gives it twice.
int ConvexHull(Polygon2D& out, const Polygon2D& in);
