// Builds boundary loops of test surfaces: straight sides in (u, v) between
// given corners, divided evenly or at given fractions.
#pragma once

#include "LoopPrep.h"
#include "TestHost.h"

#include <utility>
#include <vector>

namespace pellum::testing {

struct Corner2 {
    float u, v;
};

// Appends the loop (corners in order, counts[k] segments from corner k to
// corner k + 1) to a at positions from `first`, closed by repeating its first
// point; returns the closing position.
int buildLoop(TestHost& h, LoopArrays& a, int first, const std::vector<Corner2>& corners,
              const std::vector<int>& counts);

// Prepares positions first .. end - 1 as the per-surface mesher does and
// closes the loop again; returns the new closing position.
int prepareLoop(TestHost& h, LoopArrays& a, int first, int end, float size);

}  // namespace pellum::testing
