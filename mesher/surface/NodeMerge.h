// Node merging and the new-element checks of the meshing routes.
#pragma once

#include "SurfaceHost.h"

namespace pellum {

// MERGE_NODE: node B goes, node A stays (moved to the parameter midpoint
// first when move is 1 and A is a new node of the surface).
void MERGE_NODE(SurfaceHost& h, int a, int b, int ns, int move);

// Adds a kind-4 element and enters it (both halves when the quad-split flag
// stored a quad as two triangles) in its nodes' element lists; returns the
// element number, 0 when the element table is full.
int addLinked(SurfaceHost& h, const int* nodes, int nn, int part);

// Deletes an element: out of its nodes' element lists, descriptor cleared,
// label and second word 0.
void deleteElement(SurfaceHost& h, int e);

// CHECK_QUAD: result 0 kept, 1 deleted, 13/31/24/42 deleted after a merge.
void CHECK_QUAD(SurfaceHost& h, int ns, int nn, int e, float size, int& result);

// FIX_QUAD_CORNER: the corner step of CHECK_QUAD without diagonal test or merge.
void FIX_QUAD_CORNER(SurfaceHost& h, int ns, int nn, int e, int& result);

// CHECK_TRI on the triangle c[0..2] with their (u, v): result 1 when it was
// dealt with and must not be added.
void CHECK_TRI(SurfaceHost& h, int ns, const int c[3], int& result, int part, float size);

// RELAX_NODE3: moves a new node with three edge neighbours away from a
// neighbour pair seen under more than 140 degrees.
void RELAX_NODE3(SurfaceHost& h, int ns, int node);

}  // namespace pellum
