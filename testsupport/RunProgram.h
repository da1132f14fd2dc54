// Runs a program for a test: an argument vector (no shell), a working folder,
// extra environment, standard input text, a time limit and captured output.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct RunOptions {
  std::filesystem::path workDir;  // empty: the test's own folder
  std::vector<std::pair<std::string, std::string>> env;  // set on top of the test's environment
  std::string input;                                     // standard input; EOF after it
  std::chrono::milliseconds timeout{std::chrono::minutes(10)};
  // Largest file the program may write, in bytes (< 0: no limit).  A write past
  // it fails with EFBIG, as on a full disk, instead of ending the program.
  std::int64_t fileSizeLimit = -1;
};

struct RunResult {
  bool started = false;   // false: the program could not be started (see error)
  bool timedOut = false;  // killed (with its process group) at the time limit
  int exitCode = -1;      // when it exited
  int signal = 0;         // the signal that ended it, 0 when it exited
  std::string out, err;
  std::string error;      // why it could not be started

  bool ok() const { return started && !timedOut && signal == 0 && exitCode == 0; }
  // How the run ended and its standard error, for a failure message.
  std::string describe() const;
};

// argv[0] is the program: a path, or a name looked up on PATH.
RunResult runProgram(const std::vector<std::string>& argv, const RunOptions& options = {});

// The first executable file of that name on PATH; empty when there is none.
std::string findOnPath(const std::string& name);

// A program of this build's program folder.
std::filesystem::path programPath(const std::string& name);

}  // namespace testsupport
