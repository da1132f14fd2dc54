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
// Appends the surface (number 0) to the record's result; 1 on failure.
int AddSurfaceToResult(BinderRecord& record, SplineSurfaceRecord&& surface);
