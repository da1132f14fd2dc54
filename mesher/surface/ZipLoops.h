// The band between an outer front loop and its one hole, where the band is
// narrower than a row: the two loops are joined across by one row of
// elements (quads where their nodes face each other, triangles where one
// loop has a node more).
#pragma once

#include "LoopPrep.h"
#include "SurfaceHost.h"

namespace pellum::surf {

// Whether every node of each loop (distinct positions fa..la and fb..lb of
// a) lies within reach (3-D) of a node of the other loop.
bool bandWithinReach(SurfaceHost& h, const LoopArrays& a, int fa, int la, int fb, int lb, float reach);

// Joins the outer loop fa..la and the hole fb..lb (the hole turned against
// the outer loop) with one row of elements turned like the outer loop.
// Returns false, with no element left behind, when an element would turn
// over in (u, v).
bool ZIP_LOOPS(SurfaceHost& h, const LoopArrays& a, int fa, int la, int fb, int lb, int part);

}  // namespace pellum::surf
