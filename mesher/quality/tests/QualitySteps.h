// The quality improvement taken step by step, as its driver takes them, with the mesh
// checker's report of the whole mesh after every step.
#pragma once

#include <string>
#include <vector>

#include "meshcheck.h"

namespace pellum {
struct Mesher;
}

namespace pellum::test {

struct StepLog {
  std::vector<std::string> steps;
  std::vector<pellum::testing::MeshReport> reports;  // the first one before any step
};

// The live shell elements first..last and every node, as the mesh checker reads them.
pellum::testing::MeshData snapshot(Mesher& m, int first, int last);

// The driver's sequence over first..last; fills QCHECK as the driver does.
void runQualitySteps(Mesher& m, int first, int last, int variableSize, StepLog& log);

// Every step keeps the mesh conforming and consistently oriented; with `shape` also its
// number of free loops and its area (within 0.5 %).
void expectEveryStepSound(const StepLog& log, bool shape = true);

}  // namespace pellum::test
