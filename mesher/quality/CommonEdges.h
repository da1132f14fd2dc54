// Common edges in the quality step: the sides where the elements of two surfaces meet.
// A repair that moves a node of such an edge across it gives one surface's area to the
// other; a surface narrower than the minimum size beside a wide one is emptied that way.
#pragma once

#include <vector>

namespace pellum {

struct Mesher;
struct NodeElmMap;

// The nodes joined to x by a side of a common edge: a side that the elements of one
// surface hold once (their border) and an element of another surface holds too.  The two
// copies of a face given twice count as one surface.
std::vector<int> commonEdgeNeighbours(Mesher& m, const NodeElmMap& map, int x);

// Accepts a move of node x to p that takes x off the common edge it lies in the middle of
// (two common sides at x running on within 30 degrees; a corner of the surfaces' borders is
// left to the rules of corners): p stands further than a hundredth of the shorter side from
// both.
bool movesOffCommonEdge(Mesher& m, const NodeElmMap& map, int x, const float* p);

}  // namespace pellum
