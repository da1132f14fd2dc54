// The frontal solver as the analysis driver calls it: one step on the run's
// own state, and the removal of every scratch file at the end of a run.
#include <memory>

#include "frontal/Frontal.h"
#include "frontal/Interf.h"

namespace kolvex {

void INTERF(Solver& s, int& merror) {
  if (!s.front) s.front = std::make_shared<FrontState>();
  interf_step(s, *s.front, merror);
}

void release_scratch(Solver& s) {
  if (s.front) s.front->closeAll();
}

void build_sliding_table(Solver& s, int& merror) { slide_build(s, merror); }

}  // namespace kolvex
