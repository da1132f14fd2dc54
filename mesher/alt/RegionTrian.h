// Region triangulation of a flat surface: a local plane from the first boundary loop,
// the constrained Delaunay triangulation of the boundary nodes, and interior points
// inserted frontally with a spacing that follows the boundary node spacing, swaps that
// bring the node valences near 6, smoothing, and the projection of the new nodes onto
// the surface.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "alt/SurfaceHandles.h"

namespace pellum::alt {

// The boundary loops and how the mesher's node table is reached.
struct RegionBoundary {
  std::vector<int> nodes;     // loops one after another, each closed by repeating its first node
  std::vector<int> loopEnds;  // one-based index of each loop's last node
  std::function<const float*(int node)> coordinates;
  std::function<int(const float* xyz)> addNode;  // appends a node, gives its number (<= 0: table full)
  std::function<void(int node, const float* xyz)> moveNode;  // new coordinates of an added node
  // The surface the added nodes are projected onto; without one they stay in the plane.
  const SurfaceHandles* surface = nullptr;
};

// Local frame: axis1, axis2 unit, origin a node of the first loop; status 1 or -1.
void get_coordinate_system_vectors(const RegionBoundary& b, float* axis1, float* axis2,
                                   float* origin, int& status);

// Triangles (node numbers, clockwise in the local plane seen along axis1 x axis2 reversed)
// of the region inside the loops; false with a message when the region cannot be meshed.
bool triangulate_region(const RegionBoundary& b, std::vector<std::array<int, 3>>& triangles);

}  // namespace pellum::alt
