#pragma once

#include "Polygon2D.h"

// Reduction of a clipped enclosing shape back to a standard shape, in place.

// Whether some other edge is parallel to edge (a, b); with sparing, false for
// fewer than 5 vertices.
bool ParallelEdgeExists(const Polygon2D& polygon, int a, int b, bool sparing);
// Whether any edge has a parallel partner (false for 3 vertices or fewer).
bool ParallelPairExists(const Polygon2D& polygon);
// With 5 vertices or more: removes the shortest edge by extending its two
// neighbours to their crossing (spareParallel: edges with a parallel partner
// are not candidates). Parallel neighbours leave the polygon unchanged.
void RemoveShortestEdge(Polygon2D& polygon, bool spareParallel);
// True (unchanged) when a parallel pair exists; otherwise reshapes a convex
// quadrilateral into a trapezoid whose fourth side is parallel to its longest
// side and answers false.
bool MakeTrapezoid(Polygon2D& polygon);
