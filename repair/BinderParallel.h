// The binder over two parallel sections (both perpendicular to P1-P2): the section
// pair with matched ends and the rectangular bicubic surface over it.
#pragma once

#include "BinderCore.h"

int BuildParallelSections(BinderRecord& record, const BinderPicks& picks);
int BuildParallelBinder(BinderRecord& record, float extension, int autoExtension, const BinderPicks& picks,
                        double angleCosine);
// dz/ds interpolated between the points; beyond the ends it falls by 1 per unit of s.
double ProfileSlopeAt(const PointChain& profile, double s);
