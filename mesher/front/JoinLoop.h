// Joining the end of a row to another loop of its group that the row's last
// edges crossed: the front and the crossed loop become one completed new
// loop that passes twice through the node where they meet.
//
// The routines work on MESH_ROW's hand-over: the closed front list
// ho.list[1 .. ho.n] with the row's newest node at ho.split, the rung's
// crossing (kind, index, loop) in ho.rung and the row edge's in ho.edge
// (kind 3: a completed new loop, 4: a later front loop; index the crossed
// edge's first entry in that loop set).  g1, g2, g3 are the nodes of the
// row end whose last element is still to be made: g1 the node after the
// joint (the rung's start), g2 the node before it (the row edge's start),
// g3 the corner between them (the anchor).
#pragma once

#include "RowHandover.h"

namespace pellum::front {

// The turn of three (u, v) points: 1 counter-clockwise, -1 clockwise, 0 on
// one line; multiplied by factor when that is not 0 (factor: the turn of
// the surface's elements, so that 1 means "turns like the elements").
int UV_TURN_SIGN(const float a[2], const float b[2], const float c[2], int factor);

// The turn in (u, v) of the first three nodes of element e (0 when they
// have no (u, v) or lie on one line).
int elementTurn(SurfaceHost& h, int e);

// The finer merge step: the near case when both crossings are of one kind
// at most two entries apart, else the far case; variant 0 when the row's
// last element exists, 1 when it is to be made from g1, g2, g3.  uv: the
// rung's and the row edge's crossing points (u1, v1, u2, v2).  A case that
// cannot be joined goes to CLOSE_ROW_END.  Returns 0 joined, 1 the front
// was kept unjoined, 2 a work list is full.
int JOIN_CROSSED_LOOP(SurfaceHost& h, surf::FrontLists& f, RowHandover& ho, int g1, int g2,
                      int g3, int variant, const float uv[4]);

// The far cases.  done 1: not handled (nothing changed).  Return 0, or 2
// when a work list is full.
int JOIN_LOOP_FAR(SurfaceHost& h, surf::FrontLists& f, RowHandover& ho, int& done);
int JOIN_LOOP_FAR_TRI(SurfaceHost& h, surf::FrontLists& f, RowHandover& ho, int& done, int g1,
                      int g2, int g3);

// The near cases: the row end is pulled onto the crossed segment (merged
// into one of its ends, or into one of one or two new nodes put on it).
int JOIN_LOOP_NEAR(SurfaceHost& h, surf::FrontLists& f, RowHandover& ho, int& done,
                   const float uv[4]);
int JOIN_LOOP_NEAR_QUAD(SurfaceHost& h, surf::FrontLists& f, RowHandover& ho, int& done,
                        const float uv[4], int g1, int g2, int g3);

}  // namespace pellum::front
