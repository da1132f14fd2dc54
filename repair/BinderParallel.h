// The binder over two parallel sections (both perpendicular to P1-P2): the section
// pair with matched ends and the rectangular bicubic surface over it.
#pragma once

#include "BinderCore.h"

// Extrapolation slopes below the first and beyond the last point of a resampled pair.
struct ProfileEndSlopes {
    float lower = 0.0f, upper = 0.0f;
};

// A and B cut to the stretch where their slopes match the other's ends, A placed at
// crossHigh and B at crossLow; 6 when matching runs off; both results empty (code 0) when
// a profile has or keeps fewer than 2 points.
int ResampleSectionPair(const PointChain& A, const PointChain& B, double crossLow, double crossHigh, PointChain& outA,
                        PointChain& outB, ProfileEndSlopes& ends);
double ProfileHeightAtParameter(const PointChain& profile, double s, const ProfileEndSlopes& ends);
// The nodes' extent across profile B widened by the extension (half the extent when auto).
void CrossRange(const BinderRecord& record, const PointChain& B, double extension, int autoExtension, double& low,
                double& high);
// Row and column interval counts from the mean element area (at least 4 each).
void BinderGridIntervals(const BinderRecord& record, double crossSpan, double sectionSpan, int& rows, int& columns);
int BuildParallelSections(BinderRecord& record, const BinderPicks& picks);
int BuildParallelBinder(BinderRecord& record, float extension, int autoExtension, const BinderPicks& picks,
                        double angleCosine);
// dz/ds interpolated between the points; beyond the ends it falls by 1 per unit of s.
double ProfileSlopeAt(const PointChain& profile, double s);
