// Hanging nodes: nodes of the mesh lying on a side of elements they are no node
// of. The elements on that side do not hold the node, so the mesh is not joined
// there: a T-junction of a finer row against a coarser one, the border of one
// sheet lying on another's, the layers of a fold lying on each other.
#pragma once

#include "MeshRecord.h"

#include <vector>

// A node lies on a side within this share of the side's length of its chord
// (of the half of it on each side of a mid-side node).
constexpr double kHangingNodeOffset = 1e-3;

// The live nodes with elements that lie on a side (a live edge with elements)
// none of whose elements holds them: within kHangingNodeOffset of the side's
// length of it, and further from both its ends than that and the record's
// coincidence tolerance (a node nearer an end is the end's coincident node).
// Each node once, in ascending order; found through a grid of cells as large as
// the mean side, so the search grows with the mesh. Throws std::bad_alloc.
std::vector<int> FindHangingNodes(const MeshRecord& record);
