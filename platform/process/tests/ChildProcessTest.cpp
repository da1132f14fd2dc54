/*
 * Runs real child processes through ChildProcess, with the program STUB_CHILD as the child. Its
 * arguments are small commands carried out in order, with a flush after each, so a test can script
 * output, delays, signals and exit codes. The tests start a child, read its merged output and then
 * compare the status from Wait, or end the child early and look at what is left of it.
 */
#include "ChildProcess.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>

namespace {

using proc::ChildProcess;
using State = ChildProcess::ReadState;

// Everything the child writes, read in chunks of the given size.
std::string ReadAll(ChildProcess& child, std::size_t chunk = 80)
{
    // Any state but Data ends the loop, Failed included, so a failed read shows up as missing text
    // in the caller's comparison. The chunk must not exceed the 256 bytes of buf.
    std::string out;
    char buf[256];
    for (;;) {
        const auto r = child.Read(buf, chunk);
        if (r.state != State::Data)
            return out;
        out.append(buf, r.bytes);
    }
}

double SecondsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

TEST(ChildProcess, MergesOutputAndErrorInOrderAndGivesTheExitCode)
{
    ChildProcess child;
    ASSERT_TRUE(child.Start({STUB_CHILD, "line", "one", "err", "two", "line", "three", "exit", "13"}))
        << child.ErrorText();
    EXPECT_GT(child.Pid(), 0);
    // The 14 bytes need at least three reads of 5, so lines are split across chunks. "two" comes
    // through standard error and keeps its place because both streams share one pipe.
    EXPECT_EQ(ReadAll(child, 5), "one\ntwo\nthree\n");
    const proc::ExitStatus s = child.Wait();
    EXPECT_TRUE(s.exited);
    EXPECT_EQ(s.code, 13);
    EXPECT_EQ(s.Code(), 13);
    EXPECT_TRUE(child.HasEnded());
}

// File names go through as they stand: no shell sees them.
TEST(ChildProcess, ArgumentsPassUnchanged)
{
    // A shell would split, expand or run parts of these. The empty argument must arrive too, as a
    // blank line of its own.
    const std::vector<std::string> odd = {"my part's \"cup\"; rm -rf x.igs", "  lead and trail  ",
                                          "$(touch pwned) `id` * ?", "", "back\\slash\ttab"};
    std::vector<std::string> argv = {STUB_CHILD, "args"};
    argv.insert(argv.end(), odd.begin(), odd.end());
    ChildProcess child;
    ASSERT_TRUE(child.Start(argv));
    std::string expected;
    for (const auto& a : odd)
        expected += a + "\n";
    EXPECT_EQ(ReadAll(child), expected);
    EXPECT_EQ(child.Wait().Code(), 0);
}

TEST(ChildProcess, RunsInTheGivenFolder)
{
    testsupport::TempDir dir("proc");
    const auto folder = dir / "a folder; with 'quote'";
    std::filesystem::create_directories(folder);
    ChildProcess child;
    ASSERT_TRUE(child.Start({STUB_CHILD, "pwd"}, folder));
    EXPECT_EQ(ReadAll(child), folder.string() + "\n");
    child.Wait();
}

TEST(ChildProcess, MissingProgramOrFolderIsReportedWithoutStarting)
{
    struct Case {
        std::vector<std::string> argv;
        std::filesystem::path dir;
        int error;
    };
    // In turn: a missing path, a name not found on PATH, a good program with a missing folder, and
    // an empty vector, which has no program to start.
    const std::vector<Case> cases = {
        {{"/nonexistent/bin/kolvex", "-pzvi", "a.zvi"}, {}, ENOENT},
        {{"no-such-program-drevanto"}, {}, ENOENT},
        {{STUB_CHILD}, "/nonexistent/folder", ENOENT},
        {{}, {}, EINVAL},
    };
    for (const Case& c : cases) {
        ChildProcess child;
        EXPECT_FALSE(child.Start(c.argv, c.dir));
        EXPECT_FALSE(child.IsStarted());
        EXPECT_EQ(child.StartError(), c.error);
        EXPECT_FALSE(child.ErrorText().empty());
        if (!c.argv.empty()) {
            EXPECT_NE(child.ErrorText().find(c.argv[0]), std::string::npos) << child.ErrorText();
        }
        char buf[8];
        // Reading and waiting stay allowed after a failed start: the read reports End and the
        // default status gives -1.
        EXPECT_EQ(child.Read(buf, sizeof buf).state, State::End);
        EXPECT_EQ(child.Wait().Code(), -1);
    }
}

TEST(ChildProcess, QuietChildTimesOutAndTerminateEndsIt)
{
    ChildProcess child;
    ASSERT_TRUE(child.Start({STUB_CHILD, "line", "started", "sleep", "30000"}));
    char buf[81];
    auto r = child.Read(buf, 80);
    ASSERT_EQ(r.state, State::Data);
    EXPECT_EQ(std::string(buf, r.bytes), "started\n");
    EXPECT_EQ(child.Read(buf, 80, 50).state, State::Timeout);

    const auto t0 = std::chrono::steady_clock::now();
    child.Terminate();
    // Well under the default grace of 2 s, so SIGTERM alone must have ended the child.
    EXPECT_LT(SecondsSince(t0), 1.5);
    ASSERT_TRUE(child.HasEnded());
    EXPECT_FALSE(child.Wait().exited);
    EXPECT_EQ(child.Wait().signal, SIGTERM);
    EXPECT_EQ(child.Read(buf, 80).state, State::End);
}

// A child that ignores the polite request is killed after the grace time.
TEST(ChildProcess, TerminateKillsAChildThatIgnoresTheRequest)
{
    ChildProcess child;
    ASSERT_TRUE(child.Start({STUB_CHILD, "ignoreterm", "line", "ready", "sleep", "30000"}));
    char buf[81];
    ASSERT_EQ(child.Read(buf, 80).state, State::Data);  // SIGTERM is ignored by now
    const auto t0 = std::chrono::steady_clock::now();
    child.Terminate(200);
    // The lower bound shows that the grace of 200 ms was really waited, with some room for timing;
    // the upper one that the 30 s sleep was cut short.
    EXPECT_GE(SecondsSince(t0), 0.15);
    EXPECT_LT(SecondsSince(t0), 2.0);
    EXPECT_EQ(child.Wait().signal, SIGKILL);
}

TEST(ChildProcess, CrashIsNeverSuccess)
{
    ChildProcess child;
    ASSERT_TRUE(child.Start({STUB_CHILD, "line", "x", "abort"}));
    ReadAll(child);
    const proc::ExitStatus s = child.Wait();
    EXPECT_FALSE(s.exited);
    EXPECT_EQ(s.signal, SIGABRT);
    EXPECT_EQ(s.Code(), 256 + SIGABRT);
}

// The destructor of a running child kills and reaps it.
TEST(ChildProcess, DestructorEndsARunningChild)
{
    pid_t pid = -1;
    {
        ChildProcess child;
        ASSERT_TRUE(child.Start({STUB_CHILD, "sleep", "30000"}));
        pid = child.Pid();
    }
    // Signal 0 sends nothing and only asks whether the process exists. ESRCH proves the reaping as
    // well, since a zombie would still be found.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

// A run killed while its child runs (kill -9, a crash) takes the child with
// it: no solver or mesher of a dead run goes on writing beside the project.
TEST(ChildProcess, AChildEndsWithTheRunThatStartedIt)
{
    int told[2];
    ASSERT_EQ(::pipe(told), 0);
    // The fork plays the run, so that it can be killed without ending the test; it passes its
    // child's pid back through the pipe.
    const pid_t run = ::fork();
    if (run == 0) {
        ::close(told[0]);
        ChildProcess child;
        if (!child.Start({STUB_CHILD, "sleep", "30000"})) ::_exit(1);
        const pid_t pid = child.Pid();
        if (::write(told[1], &pid, sizeof pid) != static_cast<ssize_t>(sizeof pid)) ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    ::close(told[1]);
    pid_t child = -1;
    // If the run fails before writing, its exit closes the last writing end and this read returns
    // 0 instead of blocking.
    ASSERT_EQ(::read(told[0], &child, sizeof child), static_cast<ssize_t>(sizeof child));
    ::close(told[0]);
    // A process that runs (a zombie waiting to be reaped has ended).
    const auto runs = [](pid_t pid) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) return false;
        // The state letter follows the program name, which stands in parentheses and may itself
        // hold blanks or parentheses; hence the search for the last one. In "42 (a) b) S 1" it
        // finds S.
        const std::size_t close = line.rfind(')');
        return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
    };
    EXPECT_TRUE(runs(child));
    ::kill(run, SIGKILL);
    ::waitpid(run, nullptr, 0);
    // The child's end follows the run's with some delay, so it is polled every 10 ms for at most 5
    // s.
    const auto t0 = std::chrono::steady_clock::now();
    while (runs(child) && SecondsSince(t0) < 5.0)
        ::usleep(10 * 1000);
    EXPECT_FALSE(runs(child));
    if (runs(child)) ::kill(child, SIGKILL);
}

}  // namespace
