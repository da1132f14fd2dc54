// Region triangulation of a flat surface: a local plane from the first boundary loop,
// the constrained Delaunay triangulation of the boundary nodes, and interior points
// inserted frontally with a spacing that follows the boundary node spacing, swaps that
// bring the node valences near 6, smoothing, and the projection of the new nodes onto
// the surface.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "alt/MeshTables.h"
#include "alt/SurfaceHandles.h"

namespace pellum::alt {

// How the region triangulation reaches the mesher's tables.
struct RegionTables {
  NodeCoordinates coordinates;
  AddNodeChk addNodeChk;
  MoveNode moveNode;  // new coordinates of an added node
  AddElmChk addElmChk;
  // Free places of the element table; without it the table is taken to have room.
  std::function<int()> elementRoom;
  // The surface the added nodes are projected onto; without one they stay in the plane.
  const SurfaceHandles* surface = nullptr;
};

// The boundary loops and the tables.
struct RegionBoundary : RegionTables {
  std::vector<int> nodes;     // loops one after another, each closed by repeating its first node
  std::vector<int> loopEnds;  // one-based index of each loop's last node
};

// Local frame: axis1, axis2 unit, origin a node of the first loop; status 1 or -1.
void get_coordinate_system_vectors(const RegionBoundary& b, float* axis1, float* axis2,
                                   float* origin, int& status);

// Triangles (node numbers, clockwise in the local plane seen along axis1 x axis2 reversed)
// of the region inside the loops; false with a message when the region cannot be meshed.
bool triangulate_region(const RegionBoundary& b, std::vector<std::array<int, 3>>& triangles);

// Meshes surface surf with triangles (kind 4) of part `part` appended to the element
// table: nodes holds nloops loops ending at the one-based loopEnds.  status becomes 1
// when the element table cannot take the region (no element appended then), else 0 once
// elements are appended; any other failure appends nothing and leaves status as it was.
// u, v, es and stop are not used.
void mesh_surf_via_region_trian(int surf, int part, const int* nodes, int nloops,
                                const int* loopEnds, const float* u, const float* v, float es,
                                int& status, int& stop, const RegionTables& tables);

}  // namespace pellum::alt
