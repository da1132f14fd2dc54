// Putting new nodes on an existing mesh edge and re-meshing the element
// that owns it, so that the mesh stays conforming.
#pragma once

#include "SurfaceHost.h"

namespace pellum::front {

// SPLIT_EDGE: a new node (u, v, p) on edge a-b; the element holding b just
// before a becomes a triangle and a triangle, or a triangle and a quad.
// status 1 when the node could not be made.
void SPLIT_EDGE(SurfaceHost& h, int ns, int part, int a, int b, float u, float v, const float p[3],
                int& node, int& status);

// SPLIT_EDGE_MID: the given node and a second one at a parameter midpoint
// (mode 1 between it and b, else between a and it); along the edge the
// nodes run a, p1, p2, b.  status 1 on a failure.
void SPLIT_EDGE_MID(SurfaceHost& h, int ns, int part, float size, int a, int b, float u, float v,
                    const float p[3], int& p1, int& p2, int& status, int mode);

// SPLIT_EDGE_PULL: one new node for the edge a-b placed from its element:
// the middle of a-b (mode 0), or a third of the way from a (mode 1) or b
// (mode 2) towards the opposite corner of a quad (on a triangle, mode 2 two
// thirds along a-b); the element is re-meshed with it.  err 1 when the node
// could not be made (nothing changes then).
void SPLIT_EDGE_PULL(SurfaceHost& h, int ns, int part, int a, int b, int& node, int mode, int& err);

}  // namespace pellum::front
