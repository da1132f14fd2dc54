// The developed blank's outline judged against itself. The blank's outline is
// the free boundary of its mesh (the elements' sides no other element shares,
// through their mid-side nodes), one loop round the blank and one round each
// hole, at the nodes' flat positions. Where two of its sides cross the blank
// lies folded over itself, as a hem's return swung half round in the blank's
// plane over its base: no element lies turned over and the size passes the
// volume check, but it is no blank. Sides that end at one node, as loops
// touching at a corner, do not cross (the rule of OutlineCrossing.h, which the
// standard cut takes too).
#pragma once

#include <string>

#include "base/Solver.h"

namespace kolvex {

// Empty where the developed blank's outline crosses nowhere; else why the
// blank is none, in words for the user: which outline, near which node.
std::string crossed_outline(const Solver& s);

}  // namespace kolvex
