// One run of a project at a time: the mark beside the project's files keeps a
// second run out while the first runs, in another process as in this one, and
// its holder renews it while it holds it. A mark left by a run that cannot be
// running any more is taken over: one of a process of this machine that ended,
// one of this running system under another machine's name (a container
// renamed at its restart), one not renewed for ten of its renewals whatever
// machine wrote it, one cut short in its writing alike. An earlier version's
// mark of another machine, a file of the user's under its name or a link there
// is left as it stands.
#include "ProjectLock.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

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

// A process that holds the project of the stem in the folder until Let() (it
// then lets go and ends) or Kill() (it ends holding it, as a run killed).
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
    void Let() { End(0); }
    void Kill() { End(SIGKILL); }

private:
    void End(int signal)
    {
        if (m_pid <= 0) return;
        if (signal != 0) ::kill(m_pid, signal);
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

// Marks no process holds the lock of, by how old they are: which are taken
// over and which stand, and what a mark that stands says of its holder.
TEST(ProjectLock, AMarkThatCannotBeOfARunningRunIsTakenOver)
{
    // A process id that has ended: a child that exited.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const long running = ::getppid();  // a process that runs, but holds no lock
    const std::string here = ThisHostName();
    using Found = ProjectLock::Found;
    const auto put = [](std::string text) { return [text](const fs::path& m) { std::ofstream(m) << text; }; };
    const struct {
        const char* what;
        std::function<void(const fs::path&)> put;
        std::chrono::seconds age;  // how long ago it was written or renewed
        Found found;               // Found::None: taken over
        std::string host;          // of the holder named where it stands
    } cases[] = {
        {"this machine's, its process ended", put(Mark("pan", here, ended)), 0s, Found::None, ""},
        {"this machine's, its process id taken by another", put(Mark("pan", here, running)), 0s, Found::None, ""},
        {"the version before's, this machine's", put(EarlierMark("pan", here, ended)), 0s, Found::None, ""},
        // A container's name changes at each start; its system stays.
        {"of this system under another name", put(Mark("pan", "container-1f3a", ended)), 0s, Found::None, ""},
        {"another machine's, renewed just now", put(Mark("pan", "workstation-7", ended, kOtherBoot)), 0s,
         Found::Renewed, "workstation-7"},
        {"another machine's, renewed within ten renewals", put(Mark("pan", "workstation-7", ended, kOtherBoot)), 299s,
         Found::Renewed, "workstation-7"},
        {"another machine's, not renewed for ten renewals", put(Mark("pan", "workstation-7", ended, kOtherBoot)),
         301s, Found::None, ""},
        {"another machine's renewed each minute, 9 minutes ago",
         put(Mark("pan", "workstation-7", ended, kOtherBoot, 60)), 540s, Found::Renewed, "workstation-7"},
        // Copied or unpacked with the folder, long after its run.
        {"another machine's, a day old", put(Mark("pan", "workstation-7", ended, kOtherBoot)), 86400s, Found::None,
         ""},
        {"the version before's, another machine's, a day old", put(EarlierMark("pan", "workstation-7", ended)), 86400s,
         Found::Earlier, "workstation-7"},
        {"cut short after three lines, this machine's",
         put("drevanto project in use\nstem pan\n" + RunOwner{here, 1}.Lines().substr(0, 6 + here.size())), 0s,
         Found::None, ""},
        {"cut short after three lines, another machine's", put("drevanto project in use\nstem pan\nhost workstation-7\n"),
         60s, Found::CutShort, "workstation-7"},
        {"cut short in its stem line, an hour old", put("drevanto project in use\nstem p"), 3600s, Found::None, ""},
        {"cut short before its renewal, another system's, fresh",
         put(Mark("pan", "workstation-7", ended, kOtherBoot).substr(0, 120)), 0s, Found::CutShort, "workstation-7"},
        {"another project's words", put(Mark("pan2", here, ended)), 86400s, Found::Foreign, ""},
        {"the user's file of that name", put("my notes\n"), 86400s, Found::Foreign, ""},
        {"a line more than a mark has", put(Mark("pan", here, ended) + "mine\n"), 86400s, Found::Foreign, ""},
        {"a link of that name", [](const fs::path& m) { fs::create_symlink(m.parent_path() / "elsewhere", m); }, 86400s,
         Found::Foreign, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir("project-lock");
        const fs::path mark = dir / ProjectLock::MarkName("pan");
        c.put(mark);
        const std::string before = fs::is_symlink(mark) ? std::string() : ReadText(mark);
        const auto age = c.age;
        ProjectLock::Renewal later;
        later.now = [age] { return std::chrono::system_clock::now() + age; };
        {
            const ProjectLock lock(dir.path(), "pan", later);
            if (c.found == Found::None) {
                EXPECT_EQ(lock.GetState(), ProjectLock::State::Held) << lock.Error();
                EXPECT_EQ(ReadText(mark), Mark("pan", here, ::getpid()));
                continue;
            }
            EXPECT_EQ(lock.GetState(), ProjectLock::State::InUse);
            EXPECT_EQ(lock.GetFound(), c.found);
            EXPECT_EQ(lock.Holder().host, c.host);
            if (c.found == Found::Renewed || c.found == Found::CutShort) {
                EXPECT_NEAR(lock.SinceRenewed().count(), age.count(), 5);
                EXPECT_GE(lock.TakenOverAfter(), 300s);
            }
        }
        // Left as it stands.
        EXPECT_TRUE(fs::exists(fs::symlink_status(mark)));
        EXPECT_FALSE(fs::exists(dir / "elsewhere"));
        if (!before.empty()) {
            EXPECT_EQ(ReadText(mark), before);
        }
    }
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
// run whose lock is held is not taken over.
TEST(ProjectLock, AHeldMarkIsRenewedAndNeverTakenOver)
{
    testsupport::TempDir dir("project-lock");
    const fs::path mark = dir / ProjectLock::MarkName("lid");
    ProjectLock::Renewal everySecond;
    everySecond.every = 1s;
    const ProjectLock held(dir.path(), "lid", everySecond);
    ASSERT_EQ(held.GetState(), ProjectLock::State::Held) << held.Error();
    EXPECT_EQ(ReadText(mark), Mark("lid", ThisHostName(), ::getpid(), ThisBootId(), 1));

    const auto anHourAgo = fs::file_time_type::clock::now() - 1h;
    fs::last_write_time(mark, anHourAgo);
    ProjectLock::Renewal dayLater;
    dayLater.now = [] { return std::chrono::system_clock::now() + 24h; };
    {
        const ProjectLock second(dir.path(), "lid", dayLater);
        EXPECT_EQ(second.GetState(), ProjectLock::State::InUse);
        EXPECT_EQ(second.GetFound(), ProjectLock::Found::Renewed);
        EXPECT_EQ(second.Holder().pid, ::getpid());
    }
    // Renewed within a few of its renewals (the wait ends as soon as it is).
    for (int i = 0; i < 300 && fs::last_write_time(mark) < fs::file_time_type::clock::now() - 10min; ++i)
        ::usleep(100 * 1000);
    EXPECT_GT(fs::last_write_time(mark), fs::file_time_type::clock::now() - 10min);
}
