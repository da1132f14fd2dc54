// The initial front of the advancing front: one front node per boundary node with its
// surface normal and metric, one boundary segment per pair of consecutive loop nodes,
// and the boundary (u, v) on a degenerate side of the control net repaired first.
#pragma once

#include "alt/FrontHeap.h"
#include "alt/FrontRecords.h"
#include "alt/MeshTables.h"
#include "alt/SurfaceHandles.h"

namespace pellum::alt {

// 1 when the two parameter points lie within 1e-11 squared of each other.
int same_param_point(double ua, double va, double ub, double vb);

// Nodes on the degenerate side (1 v = V0, 2 u = U0, 3 v = V1, 4 u = U1) take their
// parameter along the side from the loop neighbour farther across it; pole is the last
// such node's id, -1 when none.  Loop ends are one past each loop's last position.
void fix_degenerate_side_params(const int* nodes, int nloops, const int* loopEnds, float* u,
                                float* v, int side, const DefinitionRange& range, int& pole);

// Fills the heap (without hash table or trees) and the front-node table from the loops.
// segLengths holds the loops' segment lengths one after the other, segCounts their
// running counts; a loop whose positions are not its segments plus one is an error.
void insert_boundary_segments(const SurfaceHandles& h, const NodeCoordinates& xyz,
                              FrontHeap& heap, FrontNodeEntry* table, int& fill,
                              const int* nodes, int nloops, const int* loopEnds, const float* u,
                              const float* v, const float* segLengths, const int* segCounts,
                              int& error);

}  // namespace pellum::alt
