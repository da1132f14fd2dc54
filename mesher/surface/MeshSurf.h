// MESH_SURF: meshes one trimmed surface from its boundary loops.
#pragma once

#include "LoopPrep.h"
#include "SurfaceHost.h"

namespace pellum::surf {

// The steps of the general (advancing-front) route that MESH_SURF drives:
// trimming of a front loop at its sharp corners and at adjacent corners, and
// the rows laid along its sides.  Without them MESH_SURF meshes what the
// small-loop closing and the patch meshers can take and reports the rest.
class FrontRoute {
public:
    virtual ~FrontRoute() = default;
    virtual int meshFronts(SurfaceHost& h, int ns, LoopArrays& a, int* loopEnd, int nloop,
                           float hsurf, int part, int nodeMode) = 0;
};

// ids/u/v: the boundary loops, loop after loop, each closed by repeating its
// first point at loopEnd[k] (1-based).  Status 0 done, above 0 failure.
void MESH_SURF(SurfaceHost& h, int ns, LoopArrays& a, int* loopEnd, int nloop,
               const float sizes[4], int sizeSwitch, int part, int& word15, int nodeMode,
               int& status, FrontRoute* route = nullptr);

}  // namespace pellum::surf
