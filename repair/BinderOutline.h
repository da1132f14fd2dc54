// The plan outline a binder is built inside: the loop drawn around the part's nodes
// at a fixed distance, and its convex hull.
#pragma once

#include <vector>

#include "BinderCore.h"

struct OutlinePoint {
    double x = 0.0, y = 0.0;
};
// A closed outline, counterclockwise; each point starts the segment to the next.
using BinderOutline = std::vector<OutlinePoint>;

// The record's bounding rectangle grown by d, counterclockwise from (minX - d, minY - d).
BinderOutline BoundingOutline(const BinderRecord& record, double d);
// The bounding rectangle drawn in to distance d from the nodes that carry elements and
// refined until no segment is 0.5 or longer. Empty with code 1 when d is not positive
// and finite or the record has no node with elements.
BinderOutline ShrinkWrapOutline(const BinderRecord& record, double d, int& code);
// The convex hull of the outline, from its lowest point, each hull edge laid in pieces
// of the mean length of the segments it replaces. Code 1 for fewer than 3 points.
BinderOutline MakeOutlineConvex(const BinderOutline& outline, int& code);
