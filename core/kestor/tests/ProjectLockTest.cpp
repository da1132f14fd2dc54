// One run of a project at a time: the mark beside the project's files keeps a
// second run out while the first runs, in another process as in this one,
// stopped (kill -STOP) or not, and its holder renews it while it holds it. A
// mark left by a run that cannot be running any more is taken over: one of a
// process of this system that ended, one of this machine's earlier boot, one
// another system's run no longer renews (watched for a renewal period and a
// margin, never judged by its time against this clock), one cut short in its
// writing alike. An earlier version's mark of another machine, a file of the
// user's under its name or a link there is left as it stands; a folder or a
// pipe there refuses the run. A holder whose mark another run took over
// stops renewing it and deletes nothing of the other's.
//
// These tests run twice: as they are, and with flock failing as it does on a
// file system that keeps no locks (the preloaded flock_fails): the same rules
// hold there, by what the program sees of the mark's process.
#include "ProjectLock.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using namespace std::chrono_literals;

// A mark as this version writes it (the boot id this system's where none is given).
std::string Mark(const std::string& stem, const std::string& host, long pid, const std::string& boot = ThisBootId(),
                 int every = 30)
{
    return "drevanto project in use\nstem " + stem + "\n" + RunOwner{host, pid}.Lines() + "boot " + boot +
           "\nrenewed every " + std::to_string(every) + " s\n";
}

// A mark as the version before wrote it: no system, never renewed.
std::string EarlierMark(const std::string& stem, const std::string& host, long pid)
{
    return "drevanto project in use\nstem " + stem + "\nhost " + host + "\npid " + std::to_string(pid) + "\n";
}

// Another running system's boot id.
const std::string kOtherBoot = "0b5e55ed-0000-4000-8000-000000000000";

// Whether the file system of the folder keeps locks (not where flock fails).
bool LocksKept(const fs::path& folder)
{
    const fs::path probe = folder / "lock-probe";
    const int fd = ::open(probe.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    const bool kept = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0) ::close(fd);
    fs::remove(probe);
    return kept;
}

// How much longer than its renewal a mark is watched in the tests.
constexpr std::chrono::milliseconds kMargin = 700ms;

// Renewals as the tests watch them: a mark renewed every second is watched
// for a second and kMargin.
ProjectLock::Renewal Quick(std::function<bool(const ProjectLock::Watch&)> waiting = nullptr)
{
    ProjectLock::Renewal renewal;
    renewal.every = 1s;
    renewal.margin = kMargin;
    renewal.waiting = std::move(waiting);
    return renewal;
}

// A process of this system that runs and holds nothing, until it goes.
class Sleeper {
public:
    Sleeper()
    {
        m_pid = ::fork();
        if (m_pid == 0) {
            ::pause();
            ::_exit(0);
        }
    }
    ~Sleeper()
    {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    long Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

// Another run's holder on the mark while a test looks: sets its time anew
// every fifth of a second, after writing the mark whole (a fifth of a second
// in) where given one.
class MarkRenewer {
public:
    MarkRenewer(const fs::path& mark, std::string whole = std::string())
        : m_thread([this, mark, whole] {
              if (!whole.empty()) {
                  std::this_thread::sleep_for(200ms);
                  std::ofstream(mark, std::ios::binary) << whole;
              }
              while (!m_stop) {
                  std::error_code ec;
                  fs::last_write_time(mark, fs::file_time_type::clock::now(), ec);
                  std::this_thread::sleep_for(200ms);
              }
          })
    {
    }
    ~MarkRenewer()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A process that holds the project of the stem in the folder until Let() (it
// then lets go and ends) or Kill() (it ends holding it, as a run killed);
// Stop() suspends it as kill -STOP does.
class OtherRun {
public:
    OtherRun(const fs::path& folder, const std::string& stem)
    {
        int ready[2], go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            char held = 0;
            {
                const ProjectLock lock(folder, stem);
                held = lock.GetState() == ProjectLock::State::Held ? 'h' : 'n';
                if (::write(ready[1], &held, 1) != 1) ::_exit(2);
                char c;
                while (::read(go[0], &c, 1) > 0) {
                }
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        m_go = go[1];
        char held = 0;
        m_held = ::read(ready[0], &held, 1) == 1 && held == 'h';
        ::close(ready[0]);
    }
    ~OtherRun()
    {
        if (m_pid > 0) Let();
    }
    bool Held() const { return m_held; }
    long Pid() const { return m_pid; }
    void Stop() { ::kill(m_pid, SIGSTOP); }
    void Continue() { ::kill(m_pid, SIGCONT); }
    void Let() { End(0); }
    void Kill() { End(SIGKILL); }

private:
    void End(int signal)
    {
        if (m_pid <= 0) return;
        if (signal != 0) ::kill(m_pid, signal);
        ::kill(m_pid, SIGCONT);
        ::close(m_go);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
    pid_t m_pid = -1;
    int m_go = -1;
    bool m_held = false;
};

}  // namespace

TEST(ProjectLock, OneRunOfAProjectAtATime)
{
    testsupport::TempDir dir("project-lock");
    const fs::path mark = dir / ProjectLock::MarkName("door");
    {
        const ProjectLock first(dir.path(), "door");
        ASSERT_EQ(first.GetState(), ProjectLock::State::Held) << first.Error();
        EXPECT_EQ(first.Path(), mark);
        EXPECT_EQ(ReadText(mark), Mark("door", ThisHostName(), ::getpid()));
        // A second run, in this process: the project is in use, and says by whom.
        const ProjectLock second(dir.path(), "door");
        EXPECT_EQ(second.GetState(), ProjectLock::State::InUse);
        EXPECT_EQ(second.Holder().host, ThisHostName());
        EXPECT_EQ(second.Holder().pid, ::getpid());
        // Another project in the same folder is another project.
        const ProjectLock other(dir.path(), "door_left");
        EXPECT_EQ(other.GetState(), ProjectLock::State::Held);
    }
    // Let go, the mark goes and the next run takes the project.
    EXPECT_FALSE(fs::exists(mark));
    const ProjectLock next(dir.path(), "door");
    EXPECT_EQ(next.GetState(), ProjectLock::State::Held);
}

TEST(ProjectLock, HeldByAnotherProcessUntilItEnds)
{
    testsupport::TempDir dir("project-lock");
    const fs::path mark = dir / ProjectLock::MarkName("cup");
    {
        OtherRun other(dir.path(), "cup");
        ASSERT_TRUE(other.Held());
        const ProjectLock mine(dir.path(), "cup");
        EXPECT_EQ(mine.GetState(), ProjectLock::State::InUse);
        EXPECT_EQ(mine.Holder().pid, other.Pid());
        EXPECT_TRUE(mine.Holder().OnThisHost());
        // The other run ends by itself: its mark goes with it.
        other.Let();
        EXPECT_FALSE(fs::exists(mark));
    }
    {
        // Killed while it held the project: its mark stays, and the next run
        // here takes it over (its process ended on this machine).
        OtherRun killed(dir.path(), "cup");
        ASSERT_TRUE(killed.Held());
        const long pid = killed.Pid();
        killed.Kill();
        ASSERT_EQ(ReadText(mark), Mark("cup", ThisHostName(), pid));
        const ProjectLock mine(dir.path(), "cup");
        EXPECT_EQ(mine.GetState(), ProjectLock::State::Held);
        EXPECT_EQ(ReadText(mark), Mark("cup", ThisHostName(), ::getpid()));
    }
    EXPECT_FALSE(fs::exists(mark));
}

// Marks no process holds the lock of: which are taken over at once, which
// after a watch that saw them not renewed, and which stand; the same with and
// without locks, except where a lock tells at once what a watch tells later.
TEST(ProjectLock, AMarkIsJudgedByWhatTheRunSeesOfIt)
{
    // A process id that has ended: a child that exited.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const Sleeper running;  // a process that runs, but holds no mark
    const std::string here = ThisHostName();
    using Found = ProjectLock::Found;
    enum class Outcome {
        Taken,         // at once
        Watched,       // after a watch that saw it not renewed
        Stands,        // at once
        RenewedSeen,   // it was renewed while watched
        Obstructed,    // not a file: the run is refused
    };
    const auto put = [](std::string text) { return [text](const fs::path& m) { std::ofstream(m) << text; }; };
    const auto aged = [](std::string text, std::chrono::hours age) {
        return [text, age](const fs::path& m) {
            std::ofstream(m) << text;
            fs::last_write_time(m, fs::file_time_type::clock::now() - age);
        };
    };
    // Marks renewed every second, watched for a second and kMargin.
    const auto mark1 = [](const std::string& host, long pid, const std::string& boot = ThisBootId()) {
        return Mark("pan", host, pid, boot, 1);
    };
    const std::string live = mark1("workstation-7", ended, kOtherBoot);
    const struct {
        const char* what;
        std::function<void(const fs::path&)> put;
        Outcome withLocks, withoutLocks;
        Found found;        // where it stands
        std::string host;   // of the holder named where it stands
        std::string renewed;  // a holder renews the mark meanwhile, after writing this whole where given
        bool renewing;
    } cases[] = {
        {"this system's, its process ended", put(mark1(here, ended)), Outcome::Taken, Outcome::Taken},
        {"this system's, its process id borne by another", put(mark1(here, running.Pid())), Outcome::Taken,
         Outcome::Taken},
        // A container's name changes at each start; its system stays.
        {"of this system under another name", put(mark1("container-1f3a", ended)), Outcome::Taken,
         Outcome::Watched},
        {"of an earlier boot here, its process id borne by another", put(mark1(here, running.Pid(), kOtherBoot)),
         Outcome::Taken, Outcome::Watched},
        {"another system's, renewed while watched", put(live), Outcome::RenewedSeen, Outcome::RenewedSeen,
         Found::Renewed, "workstation-7", "", true},
        {"another system's, a day old by this clock, renewed while watched", aged(live, 24h), Outcome::RenewedSeen,
         Outcome::RenewedSeen, Found::Renewed, "workstation-7", "", true},
        {"another system's, not renewed while watched", put(live), Outcome::Watched, Outcome::Watched},
        {"another system's, a day ahead of this clock, not renewed", aged(live, -24h), Outcome::Watched,
         Outcome::Watched},
        {"the version before's, this machine's", put(EarlierMark("pan", here, ended)), Outcome::Taken, Outcome::Taken},
        {"the version before's, another machine's", aged(EarlierMark("pan", "workstation-7", ended), 24h),
         Outcome::Stands, Outcome::Stands, Found::Earlier, "workstation-7"},
        {"cut short after three lines, this machine's",
         put("drevanto project in use\nstem pan\n" + RunOwner{here, 1}.Lines().substr(0, 6 + here.size())),
         Outcome::Taken, Outcome::Watched},
        {"cut short, another machine's, written whole and renewed while watched",
         put("drevanto project in use\nstem pan\nhost workstation-7\n"), Outcome::RenewedSeen, Outcome::RenewedSeen,
         Found::Renewed, "workstation-7", live, true},
        {"cut short in its stem line", put("drevanto project in use\nstem p"), Outcome::Taken, Outcome::Watched},
        {"empty, its run killed as it began", put(""), Outcome::Taken, Outcome::Watched},
        {"another project's words", put(Mark("pan2", here, ended)), Outcome::Stands, Outcome::Stands, Found::Foreign},
        {"the user's file of that name", put("my notes\n"), Outcome::Stands, Outcome::Stands, Found::Foreign},
        {"a line more than a mark has", put(mark1(here, ended) + "mine\n"), Outcome::Stands, Outcome::Stands,
         Found::Foreign},
        {"a link of that name", [](const fs::path& m) { fs::create_symlink(m.parent_path() / "elsewhere", m); },
         Outcome::Stands, Outcome::Stands, Found::Foreign},
        {"a folder of that name", [](const fs::path& m) { fs::create_directory(m); }, Outcome::Obstructed,
         Outcome::Obstructed},
        {"a pipe of that name", [](const fs::path& m) { ::mkfifo(m.c_str(), 0600); }, Outcome::Obstructed,
         Outcome::Obstructed},
    };
    testsupport::TempDir probe("project-lock");
    const bool locks = LocksKept(probe.path());
    // Run with flock failing, the rows are those of a file system without locks.
    if (std::getenv("FLOCK_FAILS_WITH")) ASSERT_FALSE(locks);
    // The rows look at once: a watch takes a second and kMargin.
    std::vector<std::thread> rows;
    for (const auto& c : cases) {
        rows.emplace_back([&c, locks, &here, &live] {
            SCOPED_TRACE(c.what);
            const Outcome expected = locks ? c.withLocks : c.withoutLocks;
            testsupport::TempDir dir("project-lock");
            const fs::path mark = dir / ProjectLock::MarkName("pan");
            c.put(mark);
            const bool isFile = fs::is_regular_file(fs::symlink_status(mark));
            const std::string before = isFile ? ReadText(mark) : std::string();
            std::unique_ptr<MarkRenewer> holder;
            if (c.renewing) holder = std::make_unique<MarkRenewer>(mark, c.renewed);
            std::atomic<int> told{0};
            {
                const ProjectLock lock(dir.path(), "pan", Quick([&](const ProjectLock::Watch& w) {
                    // What the run waits for: this mark, for its renewal and a margin.
                    EXPECT_EQ(w.mark, mark);
                    EXPECT_EQ(w.lasts, 1s + kMargin);
                    ++told;
                    return true;
                }));
                const bool watched = expected == Outcome::Watched || expected == Outcome::RenewedSeen;
                EXPECT_EQ(told > 0, watched);
                EXPECT_EQ(lock.Watched().count() > 0, watched);
                holder.reset();
                if (expected == Outcome::Taken || expected == Outcome::Watched) {
                    EXPECT_EQ(lock.GetState(), ProjectLock::State::Held) << lock.Error();
                    EXPECT_EQ(ReadText(mark), Mark("pan", here, ::getpid(), ThisBootId(), 1));
                    return;
                }
                if (expected == Outcome::Obstructed) {
                    EXPECT_EQ(lock.GetState(), ProjectLock::State::Obstructed);
                    EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(mark)));
                    return;
                }
                EXPECT_EQ(lock.GetState(), ProjectLock::State::InUse);
                EXPECT_EQ(lock.GetFound(), c.found);
                EXPECT_EQ(lock.Holder().host, c.host);
            }
            // Left as it stands (as its holder wrote it last).
            EXPECT_TRUE(fs::exists(fs::symlink_status(mark)));
            EXPECT_FALSE(fs::exists(dir / "elsewhere"));
            if (isFile) EXPECT_EQ(ReadText(mark), c.renewing ? live : before);
        });
    }
    for (std::thread& row : rows) row.join();
}

// A holder stopped as by kill -STOP (a run suspended, a laptop's lid shut):
// its mark is never taken over while its process is there, with locks or
// without; resumed, it goes on holding the project and lets it go at its end.
TEST(ProjectLock, AStoppedHolderIsNeverTakenOver)
{
    testsupport::TempDir dir("project-lock");
    const fs::path mark = dir / ProjectLock::MarkName("lid");
    OtherRun stopped(dir.path(), "lid");
    ASSERT_TRUE(stopped.Held());
    const std::string held = ReadText(mark);
    stopped.Stop();
    {
        const ProjectLock second(dir.path(), "lid", Quick());
        EXPECT_EQ(second.GetState(), ProjectLock::State::InUse);
        EXPECT_EQ(second.Holder().pid, stopped.Pid());
        EXPECT_EQ(second.Watched().count(), 0);
    }
    EXPECT_EQ(ReadText(mark), held);
    stopped.Continue();
    stopped.Let();
    EXPECT_FALSE(fs::exists(mark));
    const ProjectLock next(dir.path(), "lid", Quick());
    EXPECT_EQ(next.GetState(), ProjectLock::State::Held);
}

// A holder whose mark another run took over (it was stopped on another
// machine past the other's watch) stops renewing it, says so, and leaves the
// other's mark as it stands; a mark deleted under its holder is made again.
TEST(ProjectLock, AHolderWhoseMarkWasTakenOverDeletesNothing)
{
    const std::string other = Mark("cap", "workstation-7", 4242, kOtherBoot);
    const struct {
        const char* what;
        std::function<void(const fs::path&)> take;
    } cases[] = {
        {"rewritten in place", [&](const fs::path& m) { std::ofstream(m, std::ios::binary) << other; }},
        {"replaced by a new file", [&](const fs::path& m) {
             std::ofstream(m.string() + ".new", std::ios::binary) << other;
             fs::rename(m.string() + ".new", m);
         }},
    };
    // The cases look at once: each waits for a renewal or two.
    std::vector<std::thread> looks;
    for (const auto& c : cases) {
        looks.emplace_back([&c, &other] {
            SCOPED_TRACE(c.what);
            testsupport::TempDir dir("project-lock");
            const fs::path mark = dir / ProjectLock::MarkName("cap");
            {
                ProjectLock held(dir.path(), "cap", Quick());
                ASSERT_EQ(held.GetState(), ProjectLock::State::Held) << held.Error();
                c.take(mark);
                const auto then = fs::file_time_type::clock::now() - 1h;
                fs::last_write_time(mark, then);
                // Found by its renewal, within a few of them.
                for (int i = 0; i < 50 && !held.Lost(); ++i) std::this_thread::sleep_for(100ms);
                EXPECT_TRUE(held.Lost());
                EXPECT_FALSE(held.StillHeld());
                EXPECT_EQ(held.Holder().host, "workstation-7");
                EXPECT_EQ(held.Holder().pid, 4242);
                std::this_thread::sleep_for(1200ms);
                EXPECT_EQ(fs::last_write_time(mark), then);  // not renewed by this run
            }
            EXPECT_EQ(ReadText(mark), other);
        });
    }
    for (std::thread& look : looks) look.join();
    testsupport::TempDir dir("project-lock");
    const fs::path mark = dir / ProjectLock::MarkName("cap");
    ProjectLock held(dir.path(), "cap", Quick());
    ASSERT_EQ(held.GetState(), ProjectLock::State::Held);
    fs::remove(mark);
    EXPECT_TRUE(held.StillHeld());
    EXPECT_EQ(ReadText(mark), Mark("cap", ThisHostName(), ::getpid(), ThisBootId(), 1));
    // Made again, held again: a second run is kept out.
    const ProjectLock second(dir.path(), "cap", Quick());
    EXPECT_EQ(second.GetState(), ProjectLock::State::InUse);
    EXPECT_EQ(second.Watched().count(), 0);
}

// A machine's name is written so that it reads back whatever it holds; the
// marks of the version before, which wrote no blank or control character, read
// as they did.
TEST(ProjectLock, AnyMachineNameReadsBack)
{
    const std::string names[] = {"workstation-7", "my box", "tab\there",  "line\nend",
                                 "back\\slash",   "x\\x41", "m\xc3\xbcller", std::string("nul\0in", 6),
                                 "\x7f"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string lines = RunOwner{name, 42}.Lines();
        const std::string hostLine = lines.substr(0, lines.find('\n'));
        EXPECT_EQ(lines.substr(hostLine.size()), "\npid 42\n");
        RunOwner read;
        ASSERT_TRUE(RunOwner::Parse(hostLine, "pid 42", read));
        EXPECT_EQ(read.host, name);
        EXPECT_EQ(read.pid, 42);
    }
    RunOwner read;
    ASSERT_TRUE(RunOwner::Parse("host C:\\parts", "pid 7", read));
    EXPECT_EQ(read.host, "C:\\parts");
    EXPECT_FALSE(RunOwner::Parse("host ", "pid 7", read));
}

// The holder renews its mark while it holds it; however old a mark looks, a
// run whose holder is there is not taken over, nor watched.
TEST(ProjectLock, AHeldMarkIsRenewedAndNeverTakenOver)
{
    testsupport::TempDir dir("project-lock");
    const fs::path mark = dir / ProjectLock::MarkName("lid");
    const ProjectLock held(dir.path(), "lid", Quick());
    ASSERT_EQ(held.GetState(), ProjectLock::State::Held) << held.Error();
    EXPECT_EQ(ReadText(mark), Mark("lid", ThisHostName(), ::getpid(), ThisBootId(), 1));

    const auto anHourAgo = fs::file_time_type::clock::now() - 1h;
    fs::last_write_time(mark, anHourAgo);
    {
        const ProjectLock second(dir.path(), "lid", Quick());
        EXPECT_EQ(second.GetState(), ProjectLock::State::InUse);
        EXPECT_EQ(second.GetFound(), ProjectLock::Found::Renewed);
        EXPECT_EQ(second.Holder().pid, ::getpid());
        EXPECT_EQ(second.Watched().count(), 0);
    }
    // Renewed within a few of its renewals (the wait ends as soon as it is).
    for (int i = 0; i < 50 && fs::last_write_time(mark) < fs::file_time_type::clock::now() - 10min; ++i)
        std::this_thread::sleep_for(100ms);
    EXPECT_GT(fs::last_write_time(mark), fs::file_time_type::clock::now() - 10min);
    EXPECT_TRUE(fs::exists(mark));
}

// The user ends a watch: the run starts nothing and the mark stands.
TEST(ProjectLock, AWatchTheUserEndsTakesNothing)
{
    testsupport::TempDir dir("project-lock");
    const fs::path mark = dir / ProjectLock::MarkName("pan");
    const std::string other = Mark("pan", "workstation-7", 4242, kOtherBoot, 1);
    std::ofstream(mark) << other;
    int looks = 0;
    const ProjectLock lock(dir.path(), "pan", Quick([&](const ProjectLock::Watch&) { return ++looks < 3; }));
    EXPECT_EQ(lock.GetState(), ProjectLock::State::Cancelled);
    EXPECT_EQ(looks, 3);
    EXPECT_EQ(ReadText(mark), other);
}
