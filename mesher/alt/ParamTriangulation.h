// The first step of the domain triangulation: the boundary loops of the surface in a
// normalised (u, v) square, triangulated with every boundary segment as a constrained
// edge inside the enclosing triangle.
#pragma once

#include "alt/BdyErrorRemoval.h"
#include "alt/TriaRecords2d.h"

namespace pellum::alt {

// Normalises loops.u and loops.v in place by the larger side of the box [umin, umax] x
// [vmin, vmax].  Gives the triangulation, or none: failed 1 when a vertex or an edge
// could not be inserted, 0 when memory ran out.  The new boundary vertices go on
// vertices (newest first), the enclosing ones to corners; both are the caller's to free,
// also after a failure.
TriaList2d* triangulate_surf_via_bdy_params(TriaVert2d*& vertices, BoundaryLoops& loops, float umin,
                                            float umax, float vmin, float vmax, TriaVert2d* corners[3],
                                            int& failed);

}  // namespace pellum::alt
