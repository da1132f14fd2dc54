// The whole-screen tests' program runs on an X server of its own
// (PrivateScreenMain.cpp): the windows of tests running beside them on the
// shared display would lie on the screen they dump.
#pragma once

#include <string>

namespace xwdtest {

// Why the program has no screen of its own; empty while it has one.
const std::string& PrivateScreenError();
// True when the program has no screen of its own (the test then skips); a
// failure under CI, which installs Xvfb.
bool NoScreen();

}  // namespace xwdtest
