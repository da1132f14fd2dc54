// What the pipeline's boundary routines read of the mesher's tables: node coordinates
// by node id and the current surface's definition range.
#pragma once

#include <functional>

namespace pellum::alt {

// Coordinates (three floats) of a node id of the mesher's node table.
using NodeCoordinates = std::function<const float*(int node)>;

// The untrimmed parameter rectangle U0..U1 by V0..V1 of the current surface.
struct DefinitionRange {
  float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
};

}  // namespace pellum::alt
