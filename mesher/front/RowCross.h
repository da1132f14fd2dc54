// Crossing tests of the new points of a row: whether the rung (from the
// side's front node to the point) or the row edge (from the row's last node
// to the point) crosses an edge of the fronts in (u, v).  Crossing kinds:
// 1 the current row, 2 the rest of the front loop, 3 a completed new loop
// of the group, 4 a later front loop of the group.
#pragma once

#include "FrontCross.h"
#include "MeshSurf.h"
#include "RowHandover.h"

namespace pellum::front {

// The search lists over the work lists for front index s, corner state
// `state` (0 plain, 1 middle of a reflex corner, 2 after it) and the tested
// point (u, v) with its node id (0 while the point is no node).
CrossLists rowCrossLists(const surf::FrontLists& f, int s, int state, float u, float v,
                         int nid = 0);

// FRONT_CROSS: the first crossing of the tested segment (mode 1 the rung,
// 2 the row edge), the sets searched in order 1 to 4.
RowCrossing FRONT_CROSS(const CrossLists& c, int mode);
// FRONT_CROSS_BOTH: the first crossing of either segment along the walk of
// FRONT_CROSS, each edge tested with the rung before the row edge; the point
// and start node are those of the segment that crosses.
RowCrossing FRONT_CROSS_BOTH(const CrossLists& c);
// FRONT_CROSS_NEAR: of the first crossing in each set, the one nearest to
// the segment's start (the lower kind on a tie), with its point.
RowCrossing FRONT_CROSS_NEAR(const CrossLists& c, int mode);
// FRONT_CROSS_AFTER: the first crossing in the set (and loop) of `given`
// after its crossed edge.
RowCrossing FRONT_CROSS_AFTER(const CrossLists& c, int mode, const RowCrossing& given);
// FRONT_CROSS_IN: the first crossing in set `kind` alone, for kinds 3 and 4
// in loop `loop` alone (nothing when that loop is outside the group), with
// its point; the loop reported is the one tested.
RowCrossing FRONT_CROSS_IN(const CrossLists& c, int mode, int kind, int loop);
// NEARER_CROSS: of two crossings of the same kind, the one whose crossed
// edge starts nearer to the segment's start, the second on a tie; first
// when the kinds differ.
RowCrossing NEARER_CROSS(const CrossLists& c, int mode, const RowCrossing& first,
                         const RowCrossing& second);

// NEWPT_CROSS1: the row edge, and only when it crosses nothing the rung.
RowCrossing NEWPT_CROSS1(const surf::FrontLists& f, int s, int state, float u, float v);
// NEWPT_CROSS2: the rung's and the row edge's nearest crossings; the one
// that crosses alone is refined to the nearer-starting of its first two
// crossed edges.  start is set to the segment's start node in both.
void NEWPT_CROSS2(const surf::FrontLists& f, int s, int state, float u, float v,
                  RowCrossing& rung, RowCrossing& edge);
// NEWPT_CROSS3: the row edge's nearest crossing first.  Without one, the
// rung's nearest crossing, refined as in NEWPT_CROSS2; with one, the rung is
// tested against the row edge's set (and loop) alone, its loop left 0, and
// when it crosses nothing there the row edge's crossing is refined.
void NEWPT_CROSS3(const surf::FrontLists& f, int s, int state, float u, float v,
                  RowCrossing& rung, RowCrossing& edge);
// The crossing that the row acts on when both segments were tested: a
// crossing with another loop of the group (kinds 3, 4) before one with the
// current row or loop (kinds 1, 2), the row edge's within one class.
const RowCrossing& COMBINE_CROSSINGS(const RowCrossing& rung, const RowCrossing& edge);
// ROW_END_CROSS: the crossing of the row's closing edge to node `target`
// at (u, v), by the front edge crossing search; the point is always set
// when a crossing is found.
RowCrossing ROW_END_CROSS(const surf::FrontLists& f, int s, int state, float u, float v,
                          int target);

}  // namespace pellum::front
