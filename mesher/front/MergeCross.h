// Merging a front with another loop of its group that its row crossed: the
// loop sets of the merge steps, the writing of a joined loop into the
// completed new loops, the merge at the crossed edge and the closing of the
// row end.
#pragma once

#include "RowHandover.h"

#include <vector>

namespace pellum::front {

// The loop set of a crossing kind: 3 the completed new loops (NEWF), any
// other kind the front loops (FRONT).
LoopArrays& loopSet(surf::FrontLists& f, int kind);
int loopCount(const surf::FrontLists& f, int kind);
// First and last distinct entry of a loop of a set (its end holds the
// closing repeat of the first entry); false when the loop does not exist.
bool loopRange(const surf::FrontLists& f, int kind, int loop, int& first, int& last);

// Writes the joined loop w (open: its first node is repeated here to close
// it) as a completed new loop.  kind 3: in place of new loop `loop`, the new
// loops after it following again; other kinds: after the completed new
// loops (the row under construction is dropped), front loop `loop` being
// absorbed.  The loop's group tag and GLEADER follow the group of IFRONT,
// and the group's later front loops are appended as new loops (the driver
// leaves them out when it carries the rest over).  Returns 0, or 1 when a
// work list is full (the message names `routine`; ROWRESULT becomes -10 so
// that the driver gives the surface up).
int STORE_JOINED_LOOP(SurfaceHost& h, surf::FrontLists& f, int kind, int loop,
                      const std::vector<int>& w, const char* routine);

// MERGE_AT_CROSSING: joins the row's newest node c (at position p of the
// closed front list l[1 .. n]) with the nearer end of the crossed edge
// (position j of loop lc of the set of kind 3 or 4), zips or fills the gap
// next to the joint and stores the front and the crossed loop as one new
// loop.  l, n, p and c change when c is taken out.  size: element size.
// Returns 0 joined, 1 nothing changed (c is not used by exactly one
// element, or the crossing is not in its loop), 2 work list full.
int MERGE_AT_CROSSING(SurfaceHost& h, surf::FrontLists& f, std::vector<int>& l, int& n, int& p,
                      int& c, int kind, int lc, int j, float size);

// SPLIT_AT_CROSSING: the counterpart of MERGE_AT_CROSSING for a row that
// crossed its own front (position j of l): joins c with the nearer end of
// the crossed edge, closing a gap of up to three segments with a quad or a
// triangle, and stores the two halves of l as new loops.  Not part of the
// route's run.  Returns 0 done, 2 work list full.
int SPLIT_AT_CROSSING(SurfaceHost& h, surf::FrontLists& f, std::vector<int>& l, int& n, int& p,
                      int& c, int j, float size);

// The closing of a row end that no finer join took: the merge at the
// crossing of the hand-over; when that changes nothing the remaining front
// is kept as a completed new loop and the group's later front loops with
// it, so that the next pass meets them again.  Returns 0 joined, 1 kept
// unjoined, 2 work list full.
int CLOSE_ROW_END(SurfaceHost& h, surf::FrontLists& f, RowHandover& ho);

// The element size of the merge steps: the hand-over's, else HROW, else HSURF.
float mergeSize(const surf::FrontLists& f, const RowHandover& ho);

// The turn in (u, v) of the loops of the fronts that stand alone or lead a
// group (holes run the other way): that of the loop being advanced (IFRONT)
// or, when it is a hole, of its group's leader.  1 counter-clockwise, -1
// clockwise, 0 unknown.
int outerTurn(const surf::FrontLists& f);

// Whether a loop with twice the signed (u, v) area area2 may be written to
// the fronts with group tag `tag`: a loop that stands alone or leads a
// group (tag 0 or -1) must enclose a region, turning like outerTurn; a loop
// that turns the other way, or encloses no area, would make the elements
// that fill it overlap the mesh and is not written.  Holes (tag above 0)
// are not judged.
bool turnsAsRegion(const surf::FrontLists& f, double area2, int tag);

// Twice the signed (u, v) area of the loop of nodes ids (closing repeat
// optional), (u, v) from the node tables.
double loopArea2(SurfaceHost& h, const std::vector<int>& ids);

// Whether a join of node c to the crossed edge a-b stays within reach of a
// row end: the nearer end of the edge no farther from c than three element
// sizes and the edge's length.  A crossing that a row end cannot reach
// (one found from another loop's node) is not joined.
bool joinInReach(SurfaceHost& h, int c, int a, int b, float size);

}  // namespace pellum::front
