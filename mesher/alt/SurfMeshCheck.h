// The soundness of one surface's new mesh before it counts as meshed: no element off its
// surface or turned over against it, none folded onto its neighbour, every shared side run
// both ways, no edge far longer than the element size.  With the elements covering their
// loops once, a mesh that passes covers its surface once: no element overlaps another.
#pragma once

#include <array>
#include <vector>

#include "alt/MeshTables.h"
#include "alt/SurfaceHandles.h"

namespace pellum::alt {

// An edge longer than this times the element size makes the mesh unsound (the region
// method gives a strongly twisted bilinear patch sound triangles up to about 5 x).
constexpr float kLongEdgeFactor = 6.0f;
// So does an element whose centre lies farther than this times the size from the surface
// (a coarse element across a wire of the size's diameter stays within half of it).
constexpr float kOffSurfaceFactor = 1.0f;

struct SurfMeshFaults {
  int turned = 0;      // elements facing within 60 degrees of Su x Sv (the meshers write
                       // them against it)
  int offSurface = 0;  // elements whose centre lies farther than kOffSurfaceFactor x the size
                       // from the surface
  int folded = 0;      // shared sides whose two elements face more than 120 degrees apart on a
                       // surface turning less than 90 degrees under them
  int oneWay = 0;      // shared sides that both elements run the same way
  int longEdges = 0;   // edges longer than kLongEdgeFactor x the element size
  float longest = 0;   // the longest edge
  bool any() const { return turned + offSurface + folded + oneWay + longEdges > 0; }
};

// A node's parameters on the surface, known for the boundary nodes.
struct NodeUv {
  int node;
  float u, v;
};

// Elements of three or four node ids (a triangle's fourth id 0); the surface must be
// current.  Each element's centre is projected onto the surface from the parameters of a
// neighbour already placed, walking out from the boundary nodes `known`, so a surface that
// comes near itself (a coil, a fold of the part) is measured where the element lies.  An
// element whose normal or surface point cannot be found is not judged turned.
SurfMeshFaults check_surface_mesh(const SurfaceHandles& h, const NodeCoordinates& xyz,
                                  const std::vector<std::array<int, 4>>& elements,
                                  const std::vector<NodeUv>& known, float size);

}  // namespace pellum::alt
