// How the surface's elements turn in (u, v) against the region of its loops
// (sense +1 or -1: the turn of the outer loop), and setting a wrong turn right
// by moving new nodes to the middle of their neighbours.
#pragma once

#include "LoopPrep.h"
#include "SurfaceHost.h"

#include <set>

namespace pellum::surf {

// Whether element e turns the region's way by its area (false for a node
// without (u, v)); strictly: every corner of it does.
bool keepsTurn(SurfaceHost& h, int e, double sense, bool strictly);

// Whether the element of nn corners (u, v) (nn 3 or 4) is turned the region's
// way: a triangle by its area, a quad when one of its diagonals cuts it into
// two triangles turned that way.  A quad whose sides cross (a bow tie) has a
// positive area, but no such diagonal.
bool turnedWay(const double* u, const double* v, int nn, double sense);

// RECENTRE_NODE: moves new node n to the middle of the nodes of its elements;
// kept when all of them then turn the region's way at every corner.
bool RECENTRE_NODE(SurfaceHost& h, int ns, int n, double sense);

// MERGE_TURNED_SLIVER, rule "turned sliver quad": quad e, turned over in (u, v), goes
// with the two nodes of its shorter diagonal (in space, under half the longer one)
// merged, where one of them is a new node off the boundary loops and every other
// element of the two keeps the region's turn with them at the merged place (a boundary
// node's place, else their (u, v) middle).  Where the rows from both sides of a strip
// meet, such a quad (0.13 across, 0.72 along) can be left turned over between them,
// and moving either node to the middle of its neighbours does not set it right.
// Whether it merged.
bool MERGE_TURNED_SLIVER(SurfaceHost& h, int ns, int e, double sense, const std::set<int>& boundary);

// UNTANGLE_QUADS: each quad of the surface's elements after e0 that is not
// turnedWay has its new inner nodes (not on the boundary loops) recentred,
// up to three rounds.  The number of such quads left.  The tiling checks pass
// these quads, and the quality step cut them into two triangles lying on each
// other.  Then a new inner node that only a quad, crossed or not, and one more
// element hold along both its sides there is merged into its next corner when
// the two elements left turn the region's way: smoothing cannot move it and
// turns one of the two over as it moves the nodes round it.
int UNTANGLE_QUADS(SurfaceHost& h, int ns, const LoopArrays& a, const int* loopEnd, int nloop,
                   int e0, double sense);

}  // namespace pellum::surf
