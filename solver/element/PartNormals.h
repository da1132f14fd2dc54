// The part's normal at each node: the sum of the unit normals that its
// elements have at it, each from the element's tangents at the node's corner
// in the part. The punch force takes its nodal frames from them; where they
// cancel out the part folds back on itself at the node (a sheet folded flat
// onto itself), which the model checks refuse.
#pragma once

#include <vector>

#include "base/Solver.h"

namespace kolvex {

struct PartNormals {
  std::vector<double> sum;  // 3 per node: node p at 3 (p - 1)
  std::vector<char> used;   // per node (p - 1): some element has the node
  std::vector<int> corners;  // per node (p - 1): the unit normals summed
  // The first element corner, in element order, without a normal (its tangents
  // there do not span two directions: two nodes on one place, or a corner of
  // 180 degrees): element and node, internal numbers; 0 where there is none.
  // Such a corner adds nothing to its node's sum.
  int degenerateElement = 0;
  int degenerateNode = 0;
};

// The normals of the part at the deck's coordinates.
PartNormals part_normals(const Solver& s);

// Whether the tangents g1, g2 of lengths a, b with the cross product of length
// l span two directions: the sine of their angle at least 1e-6 (measured
// against the vectors, not in the deck's unit).
bool tangents_apart(double l, double a, double b);

// Whether a used node's summed normal n cancels out: its squared length below
// 1e-6, where every element there has a unit normal.
bool normals_cancel(const double n[3]);
// Whether the normals of node p's elements cancel out: two or more of them sum
// to no normal (a node whose corners all lack one has none to cancel).
bool folds_at(const PartNormals& normals, int p);

}  // namespace kolvex
