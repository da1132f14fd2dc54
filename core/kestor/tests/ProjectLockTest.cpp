// One run of a project at a time: the mark beside the project's files keeps a
// second run out while the first runs, in another process as in this one; a
// mark left by a process of this machine that ended is taken over, one of
// another machine, a file of the user's under its name or a link there is left
// as it stands.
#include "ProjectLock.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

std::string Mark(const std::string& stem, const std::string& host, long pid)
{
    return "drevanto project in use\nstem " + stem + "\nhost " + host + "\npid " + std::to_string(pid) + "\n";
}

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

// Marks no run of this machine holds: what each leaves.
TEST(ProjectLock, MarksThisMachineCannotJudgeStay)
{
    // A process id that has ended: a child that exited.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const struct {
        const char* what;
        std::function<void(const fs::path&)> put;
        ProjectLock::State state;
        std::string host;  // of the holder named
    } cases[] = {
        {"this machine's, its process ended",
         [&](const fs::path& m) { std::ofstream(m) << Mark("pan", ThisHostName(), ended); }, ProjectLock::State::Held,
         ""},
        {"another machine's",
         [&](const fs::path& m) { std::ofstream(m) << Mark("pan", "workstation-7", ended); },
         ProjectLock::State::InUse, "workstation-7"},
        {"another project's words", [&](const fs::path& m) { std::ofstream(m) << Mark("pan2", ThisHostName(), ended); },
         ProjectLock::State::InUse, ""},
        {"the user's file of that name", [](const fs::path& m) { std::ofstream(m) << "my notes\n"; },
         ProjectLock::State::InUse, ""},
        {"a link of that name", [](const fs::path& m) { fs::create_symlink(m.parent_path() / "elsewhere", m); },
         ProjectLock::State::InUse, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir("project-lock");
        const fs::path mark = dir / ProjectLock::MarkName("pan");
        c.put(mark);
        const std::string before = fs::is_symlink(mark) ? std::string() : ReadText(mark);
        {
            const ProjectLock lock(dir.path(), "pan");
            EXPECT_EQ(lock.GetState(), c.state);
            if (c.state == ProjectLock::State::InUse) {
                EXPECT_EQ(lock.Holder().host, c.host);
                if (c.host.empty()) {
                    EXPECT_EQ(lock.Holder().pid, 0);
                }
            }
        }
        if (c.state == ProjectLock::State::InUse) {
            // Left as it stands.
            EXPECT_TRUE(fs::exists(fs::symlink_status(mark)));
            EXPECT_FALSE(fs::exists(dir / "elsewhere"));
            if (!before.empty()) {
                EXPECT_EQ(ReadText(mark), before);
            }
        } else {
            EXPECT_FALSE(fs::exists(mark));
        }
    }
}
