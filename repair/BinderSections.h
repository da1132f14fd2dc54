// Binder sections: the upper hull of the cut of the part mesh with a vertical plane,
// the profile operations and the section pairs the binder surfaces start from.
#pragma once

#include "BinderCore.h"

// Upper-hull profile of the section a x + b y + c = 0; code 3, 4 or 5 on failure.
int CutSectionProfile(const BinderRecord& record, double a, double b, double c, PointChain& profile);
// The same with cut points of s outside [sLow, sHigh] ignored and the given tolerance of
// a degenerate line.
int CutSectionProfileInWindow(const BinderRecord& record, double a, double b, double c, double tolerance,
                              double sLow, double sHigh, PointChain& profile);
int ComputeProfileSlopes(PointChain& profile);

double ProfileParameterOf(const PointChain& profile, double x, double y);
double ProfileCrossOf(const PointChain& profile, double x, double y);
double ProfileHeightAt(const PointChain& profile, double x, double y);
void ShiftProfile(PointChain& profile, float dz);
void ProfileChordDirection(const PointChain& profile, double& dx, double& dy);

int BuildCrossSections(BinderRecord& record, const BinderPicks& picks);
int TrimSectionsAtPicks(BinderRecord& record, int useTrimPicks, const BinderPicks& picks);
// The remaining segment count.
int TrimProfileByAngle(PointChain& profile, double angleCosine);
void FlattenProfileEnd(PointChain& profile, const float p1[2], const float p2[2]);
// Points of section n on the part, with the surface range [low, high].
int ClipProfileToRange(const BinderRecord& record, float extension, int section, double& low, double& high,
                       int autoExtension, const float p1[2], const float p2[2], int caller, int flattenEnds,
                       PointChain& clipped);
