// An X server of the test's own (Xvfb with one 24-bit screen) on a display
// number the server picks itself, for tests that look at the whole screen: the
// windows of tests running beside them on the shared display stay off it.
// Started without a shell (argument vector, time limit), ended with its process
// group when the object goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

namespace testsupport {

class PrivateXServer {
 public:
  PrivateXServer(int width, int height, std::chrono::milliseconds timeout = std::chrono::seconds(30));
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  // ":N" once the server takes connections; empty when it did not start.
  const std::string& display() const { return display_; }
  // Why it did not start (with what the server wrote to its standard error).
  const std::string& error() const { return error_; }

 private:
  void stop();

  pid_t pid_ = -1;
  std::string display_;
  std::string error_;
};

}  // namespace testsupport
