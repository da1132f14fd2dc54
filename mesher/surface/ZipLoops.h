// The band between an outer front loop and its one hole, or a strip of one
// loop, where the band is narrower than a row: the two sides are joined
// across by one row of elements (quads where their nodes face each other,
// triangles where one side has a node more).
#pragma once

#include "LoopPrep.h"
#include "SurfaceHost.h"

namespace pellum::surf {

// Whether every node of each loop (distinct positions fa..la and fb..lb of
// a) lies within reach (3-D) of a node of the other loop.
bool bandWithinReach(SurfaceHost& h, const LoopArrays& a, int fa, int la, int fb, int lb, float reach);

// Mean 3-D length of the sides of the loops fa..la and fb..lb (distinct
// positions of a, each closed on itself): the element size the rows left
// along them.
float meanSide(SurfaceHost& h, const LoopArrays& a, int fa, int la, int fb, int lb);

// Joins the outer loop fa..la and the hole fb..lb (the hole turned against
// the outer loop) with one row of elements turned like the outer loop.
// Returns false, with no element left behind, when an element would turn
// over in (u, v).
bool ZIP_LOOPS(SurfaceHost& h, const LoopArrays& a, int fa, int la, int fb, int lb, int part);

// A loop standing alone that is a strip narrower than `reach` (3-D): split at
// its two ends into halves that run side by side, it is closed by one row of
// elements between them (a triangle at either end; an end folded over as a
// needle is merged into its neighbour).  Returns false, with no element
// left behind, when it is no such strip or an element would turn over in
// (u, v).
bool ZIP_STRIP(SurfaceHost& h, const LoopArrays& a, int fa, int la, float reach, int ns, int part);

}  // namespace pellum::surf
