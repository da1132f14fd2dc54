// drevanto_headless's hold on its project while it runs: a run stopped (kill
// -STOP) keeps its project, on a file system with locks and on one without
// (flock failing, preloaded), and a second run writes nothing of it; a run
// whose project another run took over writes no more; a run killed takes its
// child program with it, and the next run clears what it left; a part revised
// while a run works on it ends with the results said to belong to the part as
// it was (exit 3).
#include "ShellTestSupport.h"

#include "ProjectLock.h"
#include "ResultStamp.h"
#include "RunProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

// Named apart: the test files of this folder are built as one.
namespace runhold {

const fs::path kEarlier = fs::path(DREVANTO_SOURCE_DIR) / "app" / "shell" / "tests" / "data" / "earlier_project";
const fs::path kExamples = fs::path(DREVANTO_SOURCE_DIR) / "examples";

using Env = std::vector<std::pair<std::string, std::string>>;

testsupport::RunResult RunHeadless(const fs::path& dir, const std::string& part, const Env& more = {},
                                   const std::string& size = "20")
{
    testsupport::RunOptions in;
    in.workDir = dir;
    // The settings beside the project's folder: its files are the project's alone.
    in.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"QZV_REGISTRY_DIR", dir.parent_path().string()}};
    in.env.insert(in.env.end(), more.begin(), more.end());
    in.timeout = std::chrono::minutes(3);
    std::vector<std::string> argv = {testsupport::programPath("drevanto_headless").string(), part};
    if (!size.empty()) argv.push_back(size);  // none: the part's automatic sizes
    return testsupport::runProgram(argv, in);
}

// A run of drevanto_headless going on beside the test.
class Running {
public:
    Running(const fs::path& dir, const std::string& part, const Env& env = {}, const std::string& size = "20")
        : m_thread([this, dir, part, env, size] { m_result = RunHeadless(dir, part, env, size); })
    {
    }
    ~Running() { Wait(); }
    const testsupport::RunResult& Wait()
    {
        if (m_thread.joinable()) m_thread.join();
        return m_result;
    }

private:
    testsupport::RunResult m_result;
    std::thread m_thread;
};

// Waits up to a minute for the condition; false when it never held.
template <class Condition>
bool WaitFor(Condition holds, std::chrono::milliseconds limit = std::chrono::minutes(1))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The process a project's mark names, once it is there; 0 while none is.
long MarkedPid(const fs::path& mark)
{
    const std::string text = ReadText(mark);
    const std::size_t at = text.find("\npid ");
    if (at == std::string::npos || text.find('\n', at + 5) == std::string::npos) return 0;
    return std::atol(text.c_str() + at + 5);
}

// The processes whose parent is the one given.
std::vector<long> ChildrenOf(long parent)
{
    std::vector<long> children;
    std::error_code ec;
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(it->path() / "stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        long ppid = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &ppid) == 2 && ppid == parent)
            children.push_back(std::stol(name));
    }
    return children;
}

// Whether the process runs (a zombie waiting to be reaped has ended).
bool Runs(long pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// Every file of the folder (and of its work folders) with its content.
std::map<std::string, std::string> Files(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), dir).string()] = ReadText(entry.path());
    return files;
}

// A run stopped while it holds its project keeps it, however long it is
// stopped and whether or not the file system keeps locks: a second run is told
// which process holds it, at once, and changes nothing; the first, resumed,
// ends as if it had not been stopped.
TEST(HeadlessRunHold, AStoppedRunKeepsItsProject)
{
    const struct {
        const char* what;
        Env env;
    } cases[] = {
        {"with locks", {}},
        {"without locks", {{"LD_PRELOAD", FLOCK_FAILS}, {"FLOCK_FAILS_WITH", "ENOLCK"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir top("headless-stopped");
        const fs::path dir = top / "project";
        fs::create_directory(dir);
        fs::copy_file(kEarlier / "nas" / "part.nas", dir / "plate.nas");
        const fs::path mark = dir / ProjectLock::MarkName("plate");
        Running first(dir, "plate.nas", c.env);
        ASSERT_TRUE(WaitFor([&] { return MarkedPid(mark) > 0; }));
        const long pid = MarkedPid(mark);
        ::kill(static_cast<pid_t>(pid), SIGSTOP);
        const auto before = Files(dir);
        const auto start = std::chrono::steady_clock::now();
        const auto second = RunHeadless(dir, "plate.nas", c.env);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
        EXPECT_EQ(second.exitCode, 1) << second.describe() << second.out;
        EXPECT_NE(second.err.find("taking the project failed: Das Projekt " + (dir / "plate").string() +
                                  " wird gerade von einem anderen Lauf bearbeitet (Prozess " + std::to_string(pid) +
                                  " auf diesem Rechner)."),
                  std::string::npos)
            << second.err;
        EXPECT_EQ(second.err.find("waiting:"), std::string::npos) << second.err;
        EXPECT_EQ(Files(dir), before);
        ::kill(static_cast<pid_t>(pid), SIGCONT);
        const auto& run = first.Wait();
        EXPECT_EQ(run.exitCode, 0) << run.describe() << run.out << run.err;
        EXPECT_EQ(resultstamp::Check(dir / "plate.zvi", dir / "plate.zvo"), resultstamp::Verdict::Holds);
        EXPECT_TRUE(fs::is_regular_file(dir / "plate_report.pdf"));
        EXPECT_FALSE(fs::exists(mark));
        EXPECT_TRUE(WorkFoldersIn(dir).empty());
    }
}

// A run whose project another run took over while it was stopped (on another
// machine, past the other's watch): resumed, it writes nothing more beside the
// project, says which run holds it now, and leaves that run's mark.
TEST(HeadlessRunHold, ARunWhoseProjectWasTakenOverWritesNoMore)
{
    const std::string other = "drevanto project in use\nstem part\nhost workstation-7\npid 4242\n"
                              "boot 0b5e55ed-0000-4000-8000-000000000000\nrenewed every 30 s\n";
    for (const char* format : {"nas", "igs"}) {
        SCOPED_TRACE(format);
        testsupport::TempDir top("headless-taken");
        const fs::path dir = top / "project";
        fs::create_directory(dir);
        const std::string part = std::string("part.") + format;
        fs::copy_file(kEarlier / format / part, dir / part);
        const fs::path mark = dir / ProjectLock::MarkName("part");
        Running first(dir, part);
        ASSERT_TRUE(WaitFor([&] { return MarkedPid(mark) > 0; }));
        const long pid = MarkedPid(mark);
        ::kill(static_cast<pid_t>(pid), SIGSTOP);
        std::ofstream(mark, std::ios::binary) << other;  // taken over in place, as a run does
        std::map<std::string, std::string> before;
        for (const auto& [name, content] : Files(dir))
            if (name[0] != '.') before[name] = content;
        ::kill(static_cast<pid_t>(pid), SIGCONT);
        const auto& run = first.Wait();
        EXPECT_EQ(run.exitCode, 1) << run.describe() << run.out << run.err;
        EXPECT_NE(run.err.find("failed: Das Projekt " + (dir / "part").string() + " wurde diesem Lauf genommen: "
                               "sein Vermerk " + mark.string() + " nennt jetzt einen anderen Lauf (Prozess 4242 auf "
                               "dem Rechner workstation-7)"),
                  std::string::npos)
            << run.err;
        std::map<std::string, std::string> after;
        for (const auto& [name, content] : Files(dir))
            if (name[0] != '.') after[name] = content;
        EXPECT_EQ(after, before);
        EXPECT_EQ(ReadText(mark), other);
    }
}

// A run killed (kill -9) while its mesher or solver works: the child ends
// with it, and the next run takes the project over and clears what the
// killed run left beside it.
TEST(HeadlessRunHold, AKilledRunTakesItsChildWithIt)
{
    testsupport::TempDir top("headless-killed");
    const fs::path dir = top / "project";
    fs::create_directory(dir);
    fs::copy_file(kExamples / "round_cup.igs", dir / "cup.igs");
    const fs::path mark = dir / ProjectLock::MarkName("cup");
    Running killed(dir, "cup.igs", {}, "2");
    ASSERT_TRUE(WaitFor([&] { return MarkedPid(mark) > 0; }));
    const long pid = MarkedPid(mark);
    std::vector<long> children;
    ASSERT_TRUE(WaitFor([&] { return !(children = ChildrenOf(pid)).empty(); }));
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    EXPECT_EQ(killed.Wait().signal, SIGKILL);
    for (long child : children) EXPECT_TRUE(WaitFor([&] { return !Runs(child); }, std::chrono::seconds(5))) << child;
    EXPECT_TRUE(fs::exists(mark));
    const auto next = RunHeadless(dir, "cup.igs", {}, "");
    EXPECT_EQ(next.exitCode, 0) << next.describe() << next.out << next.err;
    EXPECT_FALSE(fs::exists(mark));
    EXPECT_TRUE(WorkFoldersIn(dir).empty());
}

// The part's file revised while the run works on it: the run ends with its
// results, said to be those of the part as it was opened (exit 3).
TEST(HeadlessRunHold, APartRevisedDuringTheRunIsSaid)
{
    testsupport::TempDir top("headless-revised");
    const fs::path dir = top / "project";
    fs::create_directory(dir);
    fs::copy_file(kEarlier / "nas" / "part.nas", dir / "plate.nas");
    const fs::path mark = dir / ProjectLock::MarkName("plate");
    Running run(dir, "plate.nas");
    // The deck written: the open has read the part.
    ASSERT_TRUE(WaitFor([&] { return fs::exists(dir / "plate.zvi"); }));
    const long pid = MarkedPid(mark);
    ::kill(static_cast<pid_t>(pid), SIGSTOP);
    std::ofstream(dir / "plate.nas", std::ios::app) << "$ revised\n";
    ::kill(static_cast<pid_t>(pid), SIGCONT);
    const auto& ended = run.Wait();
    EXPECT_EQ(ended.exitCode, 3) << ended.describe() << ended.out << ended.err;
    EXPECT_NE(ended.out.find("to confirm: Die Datei " + (dir / "plate.nas").string() +
                             " des Teils wurde geändert, während der Lauf daran arbeitete: die Ergebnisse gehören zum "
                             "Teil, wie es vorher war"),
              std::string::npos)
        << ended.out;
    EXPECT_NE(ended.out.find("finished, but the results are to be confirmed"), std::string::npos) << ended.out;
}

}  // namespace runhold
