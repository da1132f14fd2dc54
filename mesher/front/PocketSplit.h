// Resolving a crossing of the pocket by a chord from the pocket's first node
// to the crossed edge: the chord splits the pocket into two finished rows
// (crossed edge of the pocket itself) or bridges the pocket and a crossed
// finished row or front loop into one.  The chord ends at the crossed
// edge's start node, or at a node put on the edge at the crossing point
// when the chord would be too short or leave the pocket on the wrong side.
#pragma once

#include "MeshSurf.h"
#include "RowHandover.h"
#include "SurfaceHost.h"

namespace pellum::front {

// UV_CCW: 1 when nodes p, q, s turn counter-clockwise in (u, v) or lie on
// one line, 0 when they turn clockwise.
int UV_CCW(SurfaceHost& h, int p, int q, int s);

// SPLIT_ROW_AT_CROSSING: the pocket pocket[1 .. n] (closed from n back to
// 1) is split by the chord from pocket[1] to the crossed segment that starts
// at position q; (cu, cv) the crossing point, size the element size.  The
// row being built is dropped; the two parts become finished rows.
// Returns 0 done, 1 failure (the edge split failed or a list is full;
// nothing is changed then).
int SPLIT_ROW_AT_CROSSING(SurfaceHost& h, surf::FrontLists& f, const int* pocket, int n, int q,
                          float size, float cu, float cv);

// MERGE_POCKET_AT_CROSSING: the pocket is bridged to the crossed row or
// loop `to` (kind 3 finished row, else front loop; index the crossed
// segment's start; loop its number) at the crossing point (cu, cv), and the
// merged loop is stored by the chosen crossing (kind 3 replaces finished row
// j, kind 4 joins front loop j).  Returns 0 done, 1 failure (nothing
// changed then).
int MERGE_POCKET_AT_CROSSING(SurfaceHost& h, surf::FrontLists& f, const int* pocket, int n,
                             int kind, int j, const RowCrossing& to, float size, float cu,
                             float cv);

}  // namespace pellum::front
