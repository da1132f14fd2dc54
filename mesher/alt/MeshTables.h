// What the pipeline reads of the mesher's tables and how it appends to them: node
// coordinates by node id, the current surface's definition range, new nodes and elements.
#pragma once

#include <functional>

namespace pellum::alt {

// Coordinates (three floats) of a node id of the mesher's node table.
using NodeCoordinates = std::function<const float*(int node)>;

// ADD_NODE_CHK: appends a node at xyz and gives its id; status 2 (after the table's own
// message) when the table is full.
using AddNodeChk = std::function<void(const float* xyz, int& node, int& status)>;

// New coordinates of a node id.
using MoveNode = std::function<void(int node, const float* xyz)>;

// ADD_ELM_CHK: appends an element of kind and part with nnod nodes; status 1 (after the
// table's own message) when the element table is full, else 0.
using AddElmChk = std::function<void(const int* nodes, int kind, int part, int nnod, int& status)>;

// The untrimmed parameter rectangle U0..U1 by V0..V1 of the current surface.
struct DefinitionRange {
  float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
};

}  // namespace pellum::alt
