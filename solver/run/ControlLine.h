// The deck's control line (block II) and the model counts derived from it.
#pragma once

#include "base/Solver.h"

namespace kolvex {

constexpr int kErrOldDeck = 711;
constexpr int kMaxContinuationLines = 40;
// Control-line counts beyond what the deck can hold, or a step count beyond kMaxSteps.
constexpr int kErrModelCounts = 713;
constexpr long kMaxSteps = 1000;

void read_control_line(Solver& s, int& merror);

}  // namespace kolvex
