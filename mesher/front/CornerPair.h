// Closing the front at two adjacent corners of a loop, zipper-wise.
#pragma once

#include "LoopPrep.h"
#include "SharpCorners.h"
#include "SurfaceHost.h"

namespace pellum::front {

// The result code of a corner step that stopped at an edge crossing a loop
// without repairing it: the loops are as they were, and the caller carries
// the loop on as it is.
constexpr int kEdgeCrossed = 2;

// CLOSE_CORNER_PAIR on the loop positions first .. last of a (last in and
// out): picks the shortest side; when it is one segment long, the notch
// between its two corners is filled with one to five elements and the pair
// moves outwards while the vertices next to it are straight.  loop: the
// loop's number among the fronts (a loop of three or four vertices is closed
// only when it is at most 1).  edgeCheck 1 checks every chosen edge with the
// steps; 2 only checks the new edges of the first pair and makes no element
// (a crossing the check repairs ends the route with its result).  result (out): 0, or the code of a step that ended the route
// (1 a loop was split, -1 loops were merged, kEdgeCrossed, -10 and below:
// give the surface up).  status (out): 0, the error of a node that could not
// be added (1, 2), 3 when the element table is full, or a step's status.
// steps: the corner strips and edge checks (nullptr: none; the crossing test
// of the two-sided closing then looks at this loop alone).
void CLOSE_CORNER_PAIR(SurfaceHost& h, int ns, LoopArrays& a, int first, int& last, int part,
                       float size, int loop, int edgeCheck, int& result, int& status,
                       CornerSteps* steps = nullptr);

}  // namespace pellum::front
