// The test support library where it can go wrong: how a run ended, both
// streams captured in full, input, environment and folder handed over, the
// time limit reaching the whole process group, a missing program, the
// file-size limit and the temporary folder's removal.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "RunProgram.h"
#include "TempDir.h"

namespace testsupport {
namespace {

namespace fs = std::filesystem;

RunResult child(std::vector<std::string> args, const RunOptions& o = {}) {
  args.insert(args.begin(), CHILD_PROGRAM);
  return runProgram(args, o);
}

TEST(RunProgram, ReportsHowTheProgramEnded) {
  struct Case {
    std::vector<std::string> args;
    int exitCode, signal;
    std::string out, err;
  } cases[] = {
      {{}, 0, 0, "", ""},
      {{"out", "to out", "err", "to err", "exit", "3"}, 3, 0, "to out", "to err"},
      {{"exit", "255"}, 255, 0, "", ""},
      {{"err", "dying", "abort"}, -1, SIGABRT, "", "dying"},
  };
  for (const Case& c : cases) {
    const RunResult r = child(c.args);
    SCOPED_TRACE(r.describe());
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.signal, c.signal);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.ok(), c.exitCode == 0 && c.signal == 0);
  }
}

TEST(RunProgram, CapturesLargeOutputOnBothStreams) {
  // Far more than a pipe holds, on both streams at once.
  const RunResult r = child({"big", "1000000"});
  ASSERT_TRUE(r.ok()) << r.describe();
  EXPECT_EQ(r.out, std::string(1000000, 'o'));
  EXPECT_EQ(r.err.size(), 1000000u);
}

TEST(RunProgram, HandsOverInputEnvironmentAndFolder) {
  TempDir dir("runprogram");
  RunOptions o;
  o.workDir = dir.path();
  o.env = {{"DREVANTO_RUN_TEST", "a value"}, {"HOME", "/nowhere"}};
  o.input = std::string(200000, 'i') + "\nend";
  EXPECT_EQ(child({"cat"}, o).out, o.input);
  EXPECT_EQ(child({"env", "DREVANTO_RUN_TEST", "out", " ", "env", "HOME"}, o).out, "a value /nowhere");
  EXPECT_EQ(fs::path(child({"pwd"}, o).out), fs::canonical(dir.path()));
  // A program that reads no input does not end the test with SIGPIPE.
  EXPECT_TRUE(child({"exit", "0"}, o).ok());
}

TEST(RunProgram, TimeLimitKillsTheProcessGroup) {
  RunOptions o;
  // Long enough for the child to start its grandchild and say so on a loaded machine.
  o.timeout = std::chrono::milliseconds(3000);
  const auto start = std::chrono::steady_clock::now();
  const RunResult r = child({"grandchild", "30", "sleep", "30"}, o);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
  EXPECT_TRUE(r.started);
  EXPECT_TRUE(r.timedOut);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.signal, SIGKILL);
  EXPECT_NE(r.describe().find("timed out"), std::string::npos);
  // The grandchild went with the group (init reaps it soon after).
  ASSERT_FALSE(r.out.empty()) << "the child did not name its grandchild: " << r.describe();
  const pid_t grandchild = std::stoi(r.out);
  bool gone = false;
  for (int k = 0; k < 600 && !gone; ++k) {
    std::ifstream stat("/proc/" + std::to_string(grandchild) + "/stat");
    std::string pid, name, state;
    gone = !(stat >> pid >> name >> state) || state == "Z";
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(gone);
}

TEST(RunProgram, MissingProgramIsReportedNotRun) {
  for (const std::string program : {"/nonexistent/program", "drevanto-no-such-program"}) {
    const RunResult r = runProgram({program, "x"});
    EXPECT_FALSE(r.started);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.describe().find("No such file"), std::string::npos) << r.describe();
  }
  RunOptions o;
  o.workDir = "/nonexistent/folder";
  EXPECT_FALSE(child({}, o).started);
}

TEST(RunProgram, FileSizeLimitFailsWritesLikeAFullDisk) {
  TempDir dir("fsize");
  RunOptions o;
  o.fileSizeLimit = 65536;
  const RunResult r = child({"write", (dir / "big").string(), "200000"}, o);
  EXPECT_EQ(r.signal, 0) << "ended by SIGXFSZ instead of a failed write";
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
  EXPECT_EQ(fs::file_size(dir / "big"), 65536u);
  // Below the limit the write goes through.
  EXPECT_TRUE(child({"write", (dir / "small").string(), "1000"}, o).ok());
}

TEST(TempDir, PrivateAndRemovedWithItsContents) {
  fs::path kept;
  {
    TempDir a("tag/with slash"), b("tag/with slash");
    EXPECT_NE(a.path(), b.path());
    EXPECT_TRUE(fs::is_directory(a.path()));
    EXPECT_EQ(fs::status(a.path()).permissions() & fs::perms::all, fs::perms::owner_all);
    fs::create_directories(a / "sub");
    std::ofstream(a / "sub" / "file") << "x";
    kept = a.path();
  }
  EXPECT_FALSE(fs::exists(kept));
}

}  // namespace
}  // namespace testsupport
