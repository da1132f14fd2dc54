// The domain triangulation of a curved surface: a grid over the parameter box refined
// by the split tree, the sample points inside the trimmed region and away from its
// boundary, a boundary-constrained Delaunay triangulation of the domain with the points
// inserted, swaps judged in 3-D and against the grid, and pairing into quadrilaterals.
#pragma once

#include <functional>
#include <vector>

#include "alt/MeshTables.h"
#include "alt/SurfaceHandles.h"

namespace pellum::alt {

// How the domain triangulation reaches the mesher's tables and the surface's trim curves.
struct DomainTables {
  NodeCoordinates coordinates;  // NODTAB by node id
  AddNodeChk addNode;           // ADD_NODE0 of a new interior node (status 2: table full)
  std::function<int()> nodeCount;  // nodes in NODTAB
  AddElmChk addElmChk;          // ADD_ELM_CHK under the run's quad-split flag
  // GET_TRIM_UV: the surface's (u, v) trim lines (points, one-based last-point index of
  // each line); false after its message when they cannot be fetched.  Empty when the
  // surface has no parameter-space boundary curves.
  std::function<bool(std::vector<float>& u, std::vector<float>& v, std::vector<int>& ends)> trimUv;
  // UV_INSIDE: (u, v) inside the trimmed region.
  std::function<bool(float u, float v)> uvInside;
  // ISO_LENGTHS (BOX_EDGE_LEN): the longer of the two border lines along u of the
  // trimmed box with its v, and the longer along v with its u.
  std::function<void(float& lengthU, float& vAt, float& lengthV, float& uAt)> isoLines;
};

// NODTAB rows the stage fills up to at most.
constexpr int kMaxDomainNodes = 500000;

// Meshes the current surface surf inside nloops loops (SURFLOOPS) with elements of part
// `part`; chordTol, normalCos, es and minSize steer the domain split.  error 1 when the
// element table is full, stop 2 when the surface cannot be finished (node table full,
// inside marking failed); neither is cleared on entry.  Surfaces given up without a flag
// say so on the console.  The boundary (u, v) are left normalised.
void mesh_surfs_via_dom_trian(const SurfaceHandles& h, int surf, int part, const int* nodes,
                              int nloops, const int* loopEnds, float* u, float* v,
                              const float* segLengths, const int* segCounts, float chordTol,
                              float normalCos, float es, float minSize, int& error, int& stop,
                              const DomainTables& t);

}  // namespace pellum::alt
