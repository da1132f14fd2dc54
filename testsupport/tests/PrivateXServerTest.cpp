// The private X server: two at once get displays of their own, each takes
// connections while it lives and is gone with its socket when it ends; a server
// that cannot start says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "Peers.h"
#include "PrivateXServer.h"
#include "RunProgram.h"

namespace testsupport {
namespace {

namespace fs = std::filesystem;

fs::path socketOf(const std::string& display) { return fs::path("/tmp/.X11-unix") / ("X" + display.substr(1)); }

TEST(PrivateXServer, TwoAtOnceEachOnItsOwnDisplayUntilItEnds) {
  if (findOnPath("Xvfb").empty()) {
    if (underCi()) FAIL() << "Xvfb is missing (CI installs it)";
    GTEST_SKIP() << "Xvfb is missing";
  }
  auto first = std::make_unique<PrivateXServer>(320, 200);
  PrivateXServer second(320, 200);
  ASSERT_FALSE(first->display().empty()) << first->error();
  ASSERT_FALSE(second.display().empty()) << second.error();
  EXPECT_NE(first->display(), second.display());
  const fs::path socket = socketOf(first->display());
  EXPECT_TRUE(fs::exists(socket)) << socket;
  first.reset();
  EXPECT_FALSE(fs::exists(socket)) << socket << " stays after the server ended";
  EXPECT_TRUE(fs::exists(socketOf(second.display())));
}

TEST(PrivateXServer, ServerThatCannotStartSaysWhy) {
  if (findOnPath("Xvfb").empty()) GTEST_SKIP() << "Xvfb is missing";
  PrivateXServer server(0, 0);
  EXPECT_TRUE(server.display().empty());
  EXPECT_NE(server.error().find("ended before it took connections"), std::string::npos) << server.error();
}

}  // namespace
}  // namespace testsupport
