// Nodes the quality step puts between others (the middle of a side, the centre of an
// element, a merge at the midpoint), placed onto the surface of their elements.
#pragma once

#include <initializer_list>

namespace pellum {

struct Mesher;
struct NodeElmMap;

// Half the largest distance between the nodes: how far a point placed between them may
// move to reach the surface.
float reachOf(Mesher& m, std::initializer_list<int> ids);

// On a curved surface a side is a chord that runs inside the surface by its sag, and a
// point on it (or one between such points) stands off the surface by as much: p goes to
// the point of surface srf nearest it, where that lies within reach; elsewhere, and for
// srf 0 (an element without a surface), it stays where it is.
void placeOnSurface(Mesher& m, const NodeElmMap& map, int srf, float* p, float reach);

// Into p the middle of the side a-b placed onto the surface of an element holding both
// (else one holding a): where a merge of a and b at their midpoint puts the survivor.
void mergeMidpoint(Mesher& m, const NodeElmMap& map, int a, int b, float* p);

}  // namespace pellum
