#pragma once

#include "Polygon2D.h"

#include <vector>

// Arrangement of a soup of segments (points 2k and 2k + 1 of the buffer are
// segment k; counts are counts of points).

// Cuts every segment where others cross it and drops pieces shorter than
// 0.001; returns the number of points kept (count is updated), 0 when memory
// runs out.
int SplitAtCrossings(std::vector<PolygonVertex>& buffer, int& count);
// Walks the outer boundary of the pieces from the lowest point, always taking
// the sharpest turn, for at most limit steps; appends it to out as a
// counterclockwise polygon ending at the start point. Returns the number of
// vertices written minus one, 0 when the walk meets a point without a
// continuation or memory runs out.
int TraceOuterBoundary(Polygon2D& out, const std::vector<PolygonVertex>& buffer, int count, int limit);
