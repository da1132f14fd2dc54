// A front loop of three nodes on one straight line in (u, v) encloses no
// region: its middle node lies on the side of the element across the loop's
// long edge.  That element takes the node in, so that the mesh stays
// conforming without an element of no area.  So does a sliver of three nodes
// left turned against its region (the elements around it overlap by its
// area): the element across its long edge, taking the middle node in, gives
// up the overlap.
#pragma once

#include "SurfaceHost.h"

namespace pellum::surf {

// Whether the loop a, b, c is such a needle (with turned: a sliver known to
// turn against its region, its middle node within a quarter of the long
// edge's length of it); then the element across its long edge is remade with
// the middle node (a quad and a triangle for a quad, a quad or two triangles
// for a triangle).  Returns false, with nothing changed, when the loop is no
// needle or no remade element would keep its turn.
bool ABSORB_NEEDLE(SurfaceHost& h, int a, int b, int c, int part, bool turned = false);

}  // namespace pellum::surf
