// The translational binder surface z(s0, s1) = zA(s0) + zB(s1) - z1 over two crossing
// section profiles, and the B-spline steps the binder surfaces share.
#pragma once

#include "BinderCore.h"

int BuildTranslationalBinder(BinderRecord& record, float extension, int autoExtension, const BinderPicks& picks,
                             double angleCosine, int flattenEnds);
// Clamped uniform knots, control-point array; 1 when an allocation fails.
int SetupBinderSurface(SplineSurfaceRecord& surface, int degreeU, int degreeV, int intervalsU, int intervalsV);
// Control values of a uniform cubic B-spline through the values.
void InterpolateControlPoints(int count, const float* values, float* out);
void InterpolateChain(PointChain& chain);
double MeanElementArea(const MeshRecord& mesh);
// Control net and trim loop of the surface z = z0 + z1 - zPick over the rectangle
// s0 in [low0, high0] along t0 (t + 1 columns), s1 in [low1, high1] along t1 (o + 1
// rows). With picks, loop points of the last side beyond the line P1-P2 move onto it.
void BuildRectangleNet(BinderRecord& resultRecord, SplineSurfaceRecord& surface, const PointChain& profile0,
                       const PointChain& profile1, double t0x, double t0y, double t1x, double t1y, double zPick,
                       int o, int t, double low0, double high0, double low1, double high1,
                       const BinderPicks* picks);
// Control net through a grid of rows of equal length (u along the row index): inner
// rows, then inner columns, interpolated with cubic B-splines.
void BuildOutlineControlNet(SplineSurfaceRecord& surface, const std::vector<PointChain>& rows);
// Appends the surface (number 0) to the record's result; 1 on failure.
int AddSurfaceToResult(BinderRecord& record, SplineSurfaceRecord&& surface);
