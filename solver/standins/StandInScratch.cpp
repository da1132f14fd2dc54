// Stand-in of the release of the frontal solver's scratch files: there are none.
#include "run/Stages.h"

namespace kolvex {

void release_scratch(Solver& /*s*/) {}

}  // namespace kolvex
