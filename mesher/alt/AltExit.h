// The one way out of the alternative mesh pipeline's routines when they cannot go on
// (memory gone, a broken tree): every such stop calls altExit.  The program's hook ends
// the process with the given status; tests install a hook that throws instead.
#pragma once

namespace pellum::alt {

using ExitHook = void (*)(int status);

// Installs the hook (nullptr restores the default, std::exit) and gives back the old one.
ExitHook setExitHook(ExitHook hook);

// Hands a console line begun to the sink, flushes standard output and calls the hook;
// when a hook returns, the process ends.
[[noreturn]] void altExit(int status);

}  // namespace pellum::alt
