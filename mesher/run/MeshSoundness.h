// The last check of a mesh before it is written, whichever driver made it: the elements
// of each connected part are turned to one orientation, and a surface whose elements
// meet others at a non-manifold edge (more than two elements on an edge; not where two
// bodies of an assembly touch, one element of each surface on the edge, also once one of
// those surfaces is taken out), overlap a
// neighbour (their normals more than 120 degrees apart, or 170 across a surface border;
// or both on the same corners), cannot be turned like their neighbours, or leaves a gap
// to a neighbour (a free side of it lying along a free side of the other surface) loses
// its elements and is named.  A small hole left between surfaces where they meet (a loop
// of free sides of two surfaces or more, each node held by two or more, about an element
// in size) is closed by one triangle when it has three sides and the triangle lies sound
// among its neighbours; else it is a fault as the others.
#pragma once

#include <vector>

namespace pellum {

struct Mesher;

struct SoundnessCounts {
  int turned = 0;           // elements turned to the orientation of their part
  int surfacesDropped = 0;  // surfaces whose elements were taken out
  int holesClosed = 0;      // small holes between surfaces closed by a triangle
  int foldsNamed = 0;       // pairs of pieces of one surface of the model kept folded onto
                            // each other where that surface folds back over itself
};

// ORIENT_MESH: turns the elements that WRITE_NASTRAN would write so that each connected
// part has one orientation (the larger share keeps its own); the number turned, also
// written to the message file.  The mesh driver calls it before the quality improvement,
// whose repairs take elements across a surface border as neighbours only when they run
// the same way.
int ORIENT_MESH(Mesher& m);

// HOLES_INSIDE: after the quality improvement, a surface with free sides of the mesh
// inside it rather than on a boundary loop (sides at a node that was there before the
// improvement, id up to lastOldNode, and lies on no boundary loop, attribute 0: a hole
// the repairs opened) loses its elements and is named, "SURFACE n: k FREE EDGES INSIDE
// THE SURFACE", and noted lost (base/RunLosses.h).  The surfaces taken out.
std::vector<int> HOLES_INSIDE(Mesher& m, int lastOldNode);

// SOUND_MESH: orients and checks the elements that WRITE_NASTRAN would write.  Of the
// surfaces involved in a fault, one not meshed already (counted so, its mesh short of its
// boundary, or taken out in the same pass for a fault among its own elements) is taken
// out, else the one meshed last (the latest in the driver's order SELSURF); the check
// repeats until no fault is left.  Then one copy of each face given twice is left out
// (LEAVE_OUT_TWINS) and the passes run again on the mesh as it is written; last, a surface
// with nodes inside its mesh off the surface (soundness::offItsSurface) is taken out, and
// the passes run once more.  Each surface taken out is named in the message file with its
// faults and noted lost for them; the nodes no element holds any more are dropped.
SoundnessCounts SOUND_MESH(Mesher& m);

}  // namespace pellum
