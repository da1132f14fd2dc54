#pragma once

#include "Polygon2D.h"
#include "PolygonVertex.h"

#include <vector>

// Whether an outline crosses itself: one rule for the standard cut's outline and
// the solver's developed blank. Two segments cross where they meet inside both
// (the plane routines' SegmentIntersection); segments that end at one point
// (within 0.001), as neighbours and loops touching at a corner do, and parallel
// ones do not count.

// Two segments that cross: their numbers (first < second) and where.
struct SegmentCrossing {
    int first = -1;
    int second = -1;
    PolygonVertex at;
};

// The crossing of the lowest first segment among the segments of ends (points
// 2k and 2k + 1 are segment k), of those the lowest second; first is -1 where no
// two cross. Throws std::bad_alloc where memory runs out.
SegmentCrossing FindSegmentCrossing(const std::vector<PolygonVertex>& ends);

// Whether two edges of the closed outline cross. Throws std::bad_alloc where
// memory runs out.
bool OutlineCrossesItself(const Polygon2D& outline);
