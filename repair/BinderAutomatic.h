// The automatic binder: the section direction through P1 in which a fan of straight
// rulings covers the part best, and the ruled surface over those rulings.
#pragma once

#include <vector>

#include "BinderCore.h"
#include "BinderOutline.h"

// useBoundingOffset 1: the outline is the record's bounding rectangle grown by the
// offset, otherwise the convex hull of the outline drawn around the part at the offset
// (with autoOffset > 0 the offset is the smaller of the box's half width and half depth).
int BuildAutomaticBinder(BinderRecord& record, int useBoundingOffset, float offset, int autoOffset,
                         const BinderPicks& picks);
// Where the line through (x, y) along (dirX, dirY) enters and leaves the outline, as
// coordinates along the unit direction; false when it does not cross it properly.
bool OutlineChord(const BinderOutline& outline, double x, double y, double dirX, double dirY, double& low,
                  double& high);
// The binder's closed trim loop (last point = first) kept on the side of the line
// through picks 1 and 2 that side's sign (+1 or -1, of PlanOrientation) names; the
// loop crosses the line straight along it. A side of 0 keeps the loop as it is.
std::vector<ChainPoint> ClipLoopToPickSide(const std::vector<ChainPoint>& loop, const BinderPicks& picks,
                                           double side);
