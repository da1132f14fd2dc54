// The analysis driver: run start, deck reading stages, step loop, run end.
#pragma once

#include <string>

#include "base/Solver.h"

namespace kolvex {

struct RunArguments {
  int ram = 16384;
  std::string deckPath, baseName, resultPath, solverFolder, version;
  int reclFlag = 1;
};

constexpr int kErrFriction = 705;
// A negative friction coefficient in the friction block.
constexpr int kErrFrictionValue = 704;

// Runs one analysis; merror ends as 0 or the code of the failure.
void main(Solver& s, int& merror, const RunArguments& args);

}  // namespace kolvex
