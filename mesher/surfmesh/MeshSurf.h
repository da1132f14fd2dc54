// Entry of the per-surface mesher.
#pragma once

namespace pellum {

struct Mesher;

// MESH_SURF: meshes surface ns from its boundary loops.  ids, u and v are 1-based
// position lists (3000 positions), loopEnd is 1-based per loop.  status 0 done, above 0
// the surface was not meshed.
void MESH_SURF(Mesher& m, int ns, int* ids, int* loopEnd, int nloops, float* u, float* v,
               const float* sizes, int sizeSwitch, int part, int& word15, int edgeFlag,
               int& status);

}  // namespace pellum
