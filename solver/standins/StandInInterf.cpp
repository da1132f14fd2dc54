// Stand-in of the frontal solver: no increments, so the flat stays as it is.
#include "run/Stages.h"

namespace kolvex {

void INTERF(Solver& s, int& merror) {
  merror = 0;
  s.dplan.fill(0.0);
}

}  // namespace kolvex
