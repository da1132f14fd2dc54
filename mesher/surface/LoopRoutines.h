// Small loop and node routines shared by the steps of the per-surface mesher.
#pragma once

#include "LoopPrep.h"
#include "SurfaceHost.h"

namespace pellum {

// PATCH_SIDES on positions first .. end - 1 (end repeats first): the number
// of good sides (5: four good sides but not convex enough for a patch) and
// the number of corners.
void PATCH_SIDES(const LoopArrays& a, int first, int end, int& sides, int& corners);

// BALANCE_NODE: moves new node m along the surface so that it lies evenly
// between a and b.  A new node with a node attribute (the outer node of a pole's
// fan, which stands for a loop node) stays.
void BALANCE_NODE(SurfaceHost& h, int ns, int a, int m, int b);

// STRAIGHTEN_NODE: aligns new node r between s and its neighbour opposite s.
void STRAIGHTEN_NODE(SurfaceHost& h, int ns, int r, int s, int x);

// BALANCE_LOOP_NODE: moves one node of the new loop between its neighbours
// in the list (entries a, b of nl; fa, fb front positions; mode 0 or 1).
void BALANCE_LOOP_NODE(SurfaceHost& h, int ns, int fa, int fb, LoopArrays& nl, int a, int b,
                       int mode, int extra);

// CLOSE_NOTCH: loop entries n - 2, n - 1, n and target node t close one quad.
// Returns 0, or 3 when the element table is full.
int CLOSE_NOTCH(SurfaceHost& h, int ns, LoopArrays& loop, int n, LoopArrays& target, int t,
                int part);

// LOOP_LEN: length of the point polyline from i1 to i2 (xyz 3 per position,
// 1-based), walking over last back to first when i2 is not after i1.
float LOOP_LEN(const float* xyz, int i1, int i2, int first, int last);

// KNOT_STEP: 1 when the (u, v) step is small against the local knot spacing.
int KNOT_STEP(const float* uknot, const float* vknot, int nu, int nv, float u, float v,
              const float step[2]);

}  // namespace pellum
