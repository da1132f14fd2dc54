// Edge swaps of the advancing front's triangles that bring the number of triangles at
// each node nearer to six; a boundary node counts its fan as widened to a full turn.
#pragma once

#include "alt/FrontRecords.h"
#include "alt/MeshTables.h"

namespace pellum::alt {

// The number of triangles around an interior node, walking from T; 0 for a missing or
// boundary node or a broken fan.
int interior_node_valence(const ElemNode* node, const SurfElem* T);

// The angle sum at a boundary node of the triangles around it from T, measured in the
// node's tangent plane, and their count; failure 1 when it cannot be had.
void boundary_node_angle(const ElemNode* node, const SurfElem* T, double& angle, int& count,
                         int& failure, const NodeCoordinates& xyz);

// The valence a fan of k triangles with the angle sum A stands for.
int equivalent_valence(double A, int k);

// 1 when all three corners of T carry their unit normal.
int all_nodes_have_normals(const SurfElem* T);

// 1 when replacing the edge (a, b) of T = (c, a, b) and its neighbour's corner g by the
// edge (c, g) is geometrically acceptable, else -1.  n is T's unit normal on the
// surface's side; uv holds the (u, v) of c, a, b, g.
int valence_swap_geometry_ok(const float* n, const float* c, const float* a, const float* b,
                             const float* g, const float (*uv)[2]);

// One pass with the given pass value; error is cleared and stays 0.
void swap_by_valence(SurfElem* list, int passValue, int& error, const NodeCoordinates& xyz);

}  // namespace pellum::alt
