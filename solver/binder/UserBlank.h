// The smoothing of the user-defined blank region and its mapping back onto the
// part, called by the blank's update.
#pragma once

#include "base/Solver.h"

namespace kolvex {

// Straightens the open outline between the fixed outline nodes (first update only).
void smooth_outline(Solver& s);
// Relaxes the free nodes of the elements open for remeshing.
void smooth_region(Solver& s);
// Carries every target flat position back onto the part (xnew).
void mapping_to_part(Solver& s, int& merror);

}  // namespace kolvex
