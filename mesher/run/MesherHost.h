// The per-surface mesher on the mesher's own tables: the entries that the
// mesh driver calls.
#pragma once

namespace pellum {

struct Mesher;

// MESH_SURF on the state object (arguments as the mesh driver passes them:
// ids, u, v 1-based position lists, loopEnd 1-based per loop).
void meshSurfaceOn(Mesher& m, int ns, int* ids, int* loopEnd, int nloops, float* u, float* v,
                   const float* sizes, int sizeSwitch, int part, int& word15, int nodeMode,
                   int& status);

// SMOOTH_RANGE on the state object: every node from firstNode to the last one.
void smoothRangeOn(Mesher& m, int ns, int firstNode, int firstElem, int flag);

}  // namespace pellum
