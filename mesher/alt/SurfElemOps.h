// Small operations on the advancing front's triangles: the diagonal swap of two
// neighbours with their links kept, the corner of a neighbour opposite the shared edge,
// and a triangle's unit normal from its node coordinates.
#pragma once

#include "alt/FrontRecords.h"
#include "alt/MeshTables.h"

namespace pellum::alt {

// Replaces the edge that T shares with its neighbour N by the other diagonal of their
// quadrilateral; nothing when N is not T's neighbour or the nodes do not match.
void swap_diagonal(SurfElem* T, SurfElem* N);

// The corner of N (0, 1 or 2) off the edge N shares with T; -1 when T is not among N's
// neighbours.
int opposite_vertex_index(const SurfElem* N, const SurfElem* T);

// 1 with unit(unit(X1 - X2) x unit(X1 - X0)), or -1 for a degenerate triangle.
int surf_elem_normal(const SurfElem* T, float* normal, const NodeCoordinates& xyz);

// The same normal of the corners X0, X1, X2 given as points.
int corner_normal(const float* X0, const float* X1, const float* X2, float* normal);

// r = unit(a - b): 1, or -1 when a - b is not longer than tol.
int unit_difference(const float* a, const float* b, float* r, float tol);

// The coordinates of T's corner k, or none for a missing node.
const float* corner_point(const SurfElem* T, int k, const NodeCoordinates& xyz);

}  // namespace pellum::alt
