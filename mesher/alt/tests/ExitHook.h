// The tests' hook of the pipeline's hard exits: altExit throws ExitCalled instead of
// ending the process.
#pragma once

#include <functional>

namespace pellum::alt::test {

struct ExitCalled {
  int status;
};

// Runs f with the throwing hook installed; the status given to altExit, or -1 when f
// returned normally.
int exitStatusOf(const std::function<void()>& f);

}  // namespace pellum::alt::test
