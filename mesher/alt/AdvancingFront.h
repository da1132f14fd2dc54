// The advancing-front mesher of a curved surface: the boundary loops become the front,
// the shortest front segment is closed again and again with a triangle whose apex is a
// front node or a new node on the surface, until the front is empty; then swaps and
// smoothing, and the triangles go into the element table.  A stuck front gives the
// surface up with the fallback request.
#pragma once

#include <functional>

#include "alt/FrontApexData.h"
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
  // New coordinates of a node the smoothing moved (NODTAB by node id).
  MoveNode moveNode;            // new coordinates of a smoothed node
};

constexpr int kFrontIterationLimit = 40000;

// Meshes the current surface surf inside nloops loops (SURFLOOPS: node ids, u and v,
// one-based loop ends, segment lengths and per-loop segment counts) with triangles of
// part `part`.  error 1 for lack of memory or an internal failure, stop always 0,
// fallback 1 when the front got stuck or was given up, so that the surface is meshed
// another way.  The boundary (u, v) of a degenerate side are adjusted in place.
void mesh_surf_via_advancing_front(const SurfaceHandles& h, int surf, int part, int* nodes,
                                   int nloops, const int* loopEnds, float* u, float* v,
                                   const float* segLengths, const int* segCounts, float es,
                                   int& error, int& stop, int& fallback, const FrontTables& t);
// The same with another iteration limit.
void mesh_surf_via_advancing_front_limited(const SurfaceHandles& h, int surf, int part,
                                           int* nodes, int nloops, const int* loopEnds, float* u,
                                           float* v, const float* segLengths,
                                           const int* segCounts, float es, int& error, int& stop,
                                           int& fallback, const FrontTables& t,
                                           int iterationLimit);

// The 3-D front tree's box: box (minima, then maxima) widened by 1.42 x size, at least
// 10.0, on every side.
void widen_front_box(const float* box, float size, double* low, double* high);

// The points of A and B, the chord midpoint M and D = B - A, the segment's reference
// normal (from the ends' normals when they agree, else the surface normal at the
// parameter midpoint) and the fold flag of the triangle behind it.  error 1 when A, B or
// their coordinates are missing.
void set_up_segment_data(const SurfaceHandles& h, const NodeCoordinates& xyz, ElemNode* a,
                         ElemNode* b, const SurfElem* behind, FrontSegmentData& s, float* D,
                         int& error);

// The point at the height on the left of the segment, in the plane through M normal to
// nref, projected onto the surface from the segment's surface midpoint; failed 1 when
// nref is missing, the height too small or the side direction degenerate.
void second_ideal_point(const SurfaceHandles& h, const float* t, double midU, double midV,
                        const float* M, const float* midPoint, const float* nref, int nrefStatus,
                        double height, double& u, double& v, float* point, int& failed);

}  // namespace pellum::alt
