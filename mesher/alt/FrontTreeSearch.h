// The searches of the two front trees: the ids (front-heap positions) of the front
// segments whose boxes overlap a box, new ids at the head of the list.
#pragma once

#include "alt/AdTreeKinds.h"
#include "alt/Nurbs.h"
#include "alt/ValueLists.h"

namespace pellum::alt {

// (u, v) box [low, high]; only segments inside the surface's trimmed box are found.
// Memory running out for a cell stops the program.
void search_for_intersecting(const FrontSegmentTree& tree, const NurbsSurface& s,
                             const double* low, const double* high, IntNumber*& list);
// 3-D box [low, high] inside the tree's box [outerLow, outerHigh]; err 1 when memory ran
// out (the cells made stay in the list).
void search_for_intersecting_front_3d(const Front3dSegmentTree& tree, const double* outerLow,
                                      const double* outerHigh, const double* low,
                                      const double* high, IntNumber*& list, int& err);

}  // namespace pellum::alt
