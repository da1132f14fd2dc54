/*
 * Turns a hard exit inside f into a return value: the hook throws, the catch reads the status, the
 * old hook is put back.
 */
#include "ExitHook.h"

#include "alt/AltExit.h"

namespace pellum::alt::test {

namespace {
void throwingHook(int status) { throw ExitCalled{status}; }
}  // namespace

int exitStatusOf(const std::function<void()>& f) {
  const ExitHook old = setExitHook(throwingHook);
  int status = -1;
  try {
    f();
  } catch (const ExitCalled& e) {
    status = e.status;
  }
  setExitHook(old);
  return status;
}

}  // namespace pellum::alt::test
