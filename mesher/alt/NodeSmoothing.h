// Smoothing of the nodes the advancing front made inside the surface: each moves toward
// the centre of its ring of triangles, back onto the surface, when the ring stays turned
// the right way and its shapes improve.  Boundary nodes never move.
#pragma once

#include <functional>

#include "alt/FrontRecords.h"
#include "alt/MeshTables.h"
#include "alt/SurfaceHandles.h"

namespace pellum::alt {

// New coordinates of a node of the mesher's node table.
using MoveNode = std::function<void(int node, const float* xyz)>;

// The whole stage over the element list and the front-node table of size entries;
// error 1 when the rings cannot be built for lack of memory.
void smooth_interior_nodes(const SurfaceHandles& h, SurfElem* list, FrontNodeEntry* table,
                           int size, int& error, const NodeCoordinates& xyz,
                           const MoveNode& moveNode);

}  // namespace pellum::alt
