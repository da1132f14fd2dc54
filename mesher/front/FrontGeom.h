// Small predicates of the front routines in the (u, v) plane.
#pragma once

#include "FrontRows.h"

#include <vector>

namespace pellum::front {

// Twice the signed area of a closed point list (counter-clockwise > 0).
float signedArea(const std::vector<FrontPt>& p);
// Whether segment a0-a1 crosses or touches segment b0-b1.
bool segmentsCross(float au0, float av0, float au1, float av1, float bu0, float bv0, float bu1,
                   float bv1);
// Distance of point p from segment a-b.
float pointSegDist(float pu, float pv, float au, float av, float bu, float bv);
// Whether p lies inside triangle a, b, c or on its border.
bool pointInTriangle(float pu, float pv, float au, float av, float bu, float bv, float cu,
                     float cv);
// Whether the element (3 or 4 points, counter-clockwise) is convex, turned
// counter-clockwise and of at least minArea.
bool elementFits(const float* u, const float* v, int n, float minArea);

}  // namespace pellum::front
