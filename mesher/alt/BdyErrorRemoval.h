// Cleans the boundary loops of a surface before it is meshed: each loop becomes a chain
// of segments, coincident nodes get one number, the chain is reconnected where that
// broke it, and the nodes at which the loop folds back over itself are removed, judged
// in the (u, v) plane and in the tangent plane.  Loops use one-based cumulative ends,
// each closed by repeating its first node.
#pragma once

#include <vector>

#include "alt/BdySeg3dblList.h"
#include "alt/MeshTables.h"
#include "alt/SurfaceHandles.h"

namespace pellum::alt {

constexpr int kMaxCleanedNodes = 3000;
constexpr int kMaxCleanedLoops = 100;

// The loops of one surface, rewritten in place.
struct BoundaryLoops {
  std::vector<int> ends;
  std::vector<int> nodes;
  std::vector<float> u, v;
};

// skip 0 and the loops cleaned, or skip 1 (a loop of two segments or fewer, or more
// cleaned nodes or loops than the work arrays hold) and the loops unchanged.  Without a
// usable control net it returns at once, skip and loops as they were.
void del_boundary_error(const SurfaceHandles& surface, const NodeCoordinates& xyz,
                        BoundaryLoops& loops, int& skip);
int neighbour_segments_cross_uv(const BdySeg3dbl* seg);
int neighbour_segments_cross_3d(const SurfaceHandles& surface, const BinomialTable* bin,
                                const NodeCoordinates& xyz, const BdySeg3dbl* seg);

}  // namespace pellum::alt
