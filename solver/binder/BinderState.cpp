/*
 * Keeps one BinderState per Solver, owned through s.binder between stages.
 */
#include "binder/BinderState.h"

namespace kolvex {

BinderState& binder_state(Solver& s) {
  if (!s.binder) s.binder = std::make_shared<BinderState>();
  return *s.binder;
}

}  // namespace kolvex
