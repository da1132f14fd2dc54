// The binder over two parallel sections inside the part's convex outline: a grid of
// rows across the outline whose heights blend the two profiles along rulings joining
// points of equal slope.
#pragma once

#include <vector>

#include "BinderCore.h"
#include "BinderOutline.h"
#include "BinderParallel.h"

// Codes 0, 1, 6, 9; 0 without a surface when a profile or a resampled profile is missing.
int BuildOutlineBinder(BinderRecord& record, float extension, int autoExtension, const BinderPicks& picks,
                       double angleCosine);
// Height of the blend of A (at crossHigh) and B (at crossLow) at (x, y); 3.4028235e38 when
// a profile point cannot be made, -2000 for a profile under 2 points.
double BlendedHeight(const PointChain& A, const PointChain& B, double x, double y, double crossLow, double crossHigh,
                     const ProfileEndSlopes& ends);
// Grid rows clipped to the outline with a boundary row from the outline on each side,
// all of one length; empty when no row crosses the outline twice or a height fails.
std::vector<PointChain> BuildOutlineGrid(BinderRecord& resultRecord, const BinderOutline& outline, int rowIntervals,
                                         int columnIntervals, double dx, double dy, double crossLow, double lowA,
                                         double crossHigh, double highA, const PointChain& A, const PointChain& B,
                                         const ProfileEndSlopes& ends);
// One trim loop around the grid: first row, last points, last row backwards, first points.
void BuildGridTrimLoop(SplineSurfaceRecord& surface, const std::vector<PointChain>& rows);
