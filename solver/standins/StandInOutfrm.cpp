// Stand-in of the results output: nothing is written.
#include "run/Stages.h"

namespace kolvex {

void outfrm(Solver& /*s*/, int& merror) { merror = 0; }

}  // namespace kolvex
