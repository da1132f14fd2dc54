// Tests before an element is closed across a loop: whether a live loop
// point lies inside it in (u, v), and whether moving a node folds one of
// its elements.
#pragma once

#include "SurfaceHost.h"

namespace pellum::front {

// LOOP_PT_IN_QUAD: 1 when an active point first .. last of the loop (node
// ids, flags act) lies inside the quad a, b, c, d; (u, v) from the node
// tables, strict ranges.
int LOOP_PT_IN_QUAD(SurfaceHost& h, int a, int b, int c, int d, const int* ids, int first,
                    int last, const int* act);

// LOOP_PT_IN_TRI: the same for the triangle of loop points p, q, r with the
// loop's own (u, v) and half-open ranges.
int LOOP_PT_IN_TRI(int p, int q, int r, const int* ids, const float* u, const float* v, int first,
                   int last, const int* act);

// MOVE_FLIPS_ELM: 1 when moving node to the point pt would turn one of its
// elements over (or leave it without area); changes nothing.
int MOVE_FLIPS_ELM(SurfaceHost& h, const float pt[3], int node);

}  // namespace pellum::front
