// Small predicates and measures of the front routines: in the (u, v) plane
// and between the nodes of the surface being meshed.
#pragma once

#include "FrontRows.h"

#include <vector>

namespace pellum::front {

// 3-D distance between nodes a and b, and its square.
float dist3(SurfaceHost& h, int a, int b);
float dist2(SurfaceHost& h, int a, int b);
// Whether node is a new node of the surface being meshed (merges may move it).
inline bool isNew(SurfaceHost& h, int node) { return node > h.nodeOffset(); }
// Position p of a cyclic list 1 .. n brought back into the list (p within one
// turn of it).
int wrapPos(int p, int n);
// The foot of p on the 3-D segment a-b: status 0 inside, 1 on a, 2 on b
// (within min(0.0001 |ab|, 0.00001)), -1 segment shorter than 1e-10, -2
// beyond b, -3 before a; dist is set for statuses 0 to 2.
int projPtSeg(const float* p, const float* a, const float* b, float& dist);
// Area of the 3-D triangle a, b, c: half the length of (b - a) x (c - a).
float TRI_AREA3(const float* a, const float* b, const float* c);
// Writes "WORK LIST FULL IN <routine>, SKIP SURFACE n" to the message file.
void reportListFull(SurfaceHost& h, const char* routine, int ns);

// Twice the signed area of a closed point list (counter-clockwise > 0).
float signedArea(const std::vector<FrontPt>& p);
// Whether segment a0-a1 crosses or touches segment b0-b1.
bool segmentsCross(float au0, float av0, float au1, float av1, float bu0, float bv0, float bu1,
                   float bv1);
// Whether p lies inside triangle a, b, c or on its border.
bool pointInTriangle(float pu, float pv, float au, float av, float bu, float bv, float cu,
                     float cv);

}  // namespace pellum::front
