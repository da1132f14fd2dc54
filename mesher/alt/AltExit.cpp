/*
 * Holds the process-wide exit hook; console text is flushed before it runs, because a throwing
 * hook never comes back here.
 */
#include "alt/AltExit.h"

#include <cstdio>
#include <cstdlib>

#include "alt/AltConsole.h"

namespace pellum::alt {

namespace {
ExitHook g_hook = nullptr;
}

ExitHook setExitHook(ExitHook hook) {
  ExitHook old = g_hook;
  g_hook = hook;
  return old;
}

void altExit(int status) {
  altFlushConsole();
  std::fflush(stdout);
  if (g_hook != nullptr) g_hook(status);
  std::exit(status);
}

}  // namespace pellum::alt
