// A surface closed in u or v whose boundary was read without being cut at the seam (a dome
// whose only loop is its rim): the rim winds once round the surface and, in (u, v), its
// closing side runs back across the whole parameter range.  The loop is cut open at a rim
// node on the seam and closed along the seam to the surface's pole, so the loop bounds the
// part of the parameter rectangle that the surface covers.
#pragma once

#include "alt/BdyErrorRemoval.h"
#include "alt/BoundarySurface.h"
#include "alt/MeshTables.h"
#include "alt/SurfaceHandles.h"

namespace pellum::alt {

enum class SeamCut {
  None,     // no loop winds round the surface: nothing changed
  Cut,      // the winding loop runs along the seam to the pole now
  Refused,  // a winding loop the cut cannot close (no rim node on the seam, no single pole,
            // more than one winding loop, a node table full): the loops are unchanged
};

// The seam nodes are spaced by about `size` along the seam and made with `addNode`, as is
// the pole's node; loop ends as in BoundaryLoops (each loop's last node repeats its first).
SeamCut cut_loops_at_seam(const SurfaceHandles& h, const BoundarySurface& s, const AddNodeChk& addNode,
                          float size, BoundaryLoops& loops);

}  // namespace pellum::alt
