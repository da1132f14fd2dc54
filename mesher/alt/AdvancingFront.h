// The advancing-front mesher of a curved surface: the boundary loops become the front,
// the shortest front segment is closed again and again with a triangle whose apex is a
// front node or a new node on the surface, until the front is empty; then swaps and
// smoothing, and the triangles go into the element table.  A stuck front gives the
// surface up with the fallback request.
#pragma once

#include "alt/MeshTables.h"
#include "alt/SurfaceHandles.h"

namespace pellum::alt {

// How the advancing front reaches the mesher's tables and the surface's table entry.
struct FrontTables {
  NodeCoordinates coordinates;  // NODTAB by node id
  AddNodeChk addNode;           // ADD_NODE0 of a new interior node
  AddElmChk addElmChk;          // ADD_ELM_CHK
  int boundaryWord = 0;         // word 10 of the surface's entry
  int boundaryLines = 0;        // word 7: its number of boundary lines
};

// Meshes the current surface surf inside nloops loops (SURFLOOPS: node ids, u and v,
// one-based loop ends, segment lengths and per-loop segment counts) with triangles of
// part `part`.  error 1 for lack of memory or an internal failure, stop always 0,
// fallback 1 when the front got stuck.  The boundary (u, v) of a degenerate side are
// adjusted in place.
void mesh_surf_via_advancing_front(const SurfaceHandles& h, int surf, int part, int* nodes,
                                   int nloops, const int* loopEnds, float* u, float* v,
                                   const float* segLengths, const int* segCounts, float es,
                                   int& error, int& stop, int& fallback, const FrontTables& t);

}  // namespace pellum::alt
