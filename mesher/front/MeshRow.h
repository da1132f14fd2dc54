// The row of elements along one side of a front loop: turns the candidate
// row points of the side into nodes and quadrilaterals, merges points onto
// nearby front nodes, widens and narrows the row, and hands over to the
// split and merge steps when the row runs into a front.
#pragma once

#include "MeshSurf.h"
#include "RowHandover.h"
#include "SurfaceHost.h"

namespace pellum::front {

// Builds the row of side `side` from the points `row`; `size` is the local
// element size.  The result code goes to f.rowResult; failFlag is the
// end-step failure flag that the caller keeps across calls; status is 0 on
// success, nonzero when the row could not be built.
void MESH_ROW(SurfaceHost& h, surf::FrontLists& f, RowPoints& row, RowSide& side, float size,
              int& failFlag, int& status);

}  // namespace pellum::front
