// The equation solver as the analysis driver and the deck input call it.
#pragma once

#include "base/Solver.h"

namespace kolvex {

// One step of the frontal solver on the run's own state.
void INTERF(Solver& s, int& merror);
void build_sliding_table(Solver& s, int& merror);
// Closes and removes every scratch file of the frontal solver.
void release_scratch(Solver& s);

}  // namespace kolvex
