// drevanto_headless where the project lies: in a folder deep enough that the
// mesher's input, named by its path in the mesher's work folder, passed the
// mesher's 255 characters (each format's part meshes and solves), and beside a
// mark of a run that cannot be running any more (taken over) or of one that
// runs elsewhere and renews its mark (left to it, and said so).
#include "ShellTestSupport.h"

#include "ProjectLock.h"
#include "RunProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

namespace fs = std::filesystem;

// Named apart: the test files of this folder are built as one.
namespace projectfolder {

const fs::path kEarlier = fs::path(DREVANTO_SOURCE_DIR) / "app" / "shell" / "tests" / "data" / "earlier_project";

testsupport::RunResult RunHeadless(const fs::path& dir, const std::string& part, const std::string& size = "20")
{
    testsupport::RunOptions in;
    in.workDir = dir;
    in.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"QZV_REGISTRY_DIR", dir.string()}};
    return testsupport::runProgram({testsupport::programPath("drevanto_headless").string(), part, size}, in);
}

// A project folder of 250 characters: the mesher is handed its geometry by
// name in its work folder, and every format meshes and solves. (Handed the
// path "<folder>/.part-mesh-XXXXXX/velt.lin", the mesher refused it from a
// folder of 229 characters on: exit 1, "the mesher gave no reason".)
TEST(HeadlessProjectFolder, ADeepFolderRunsInEveryFormat)
{
    testsupport::TempDir dir("headless-deep");
    for (const char* format : {"lin", "igs", "stp", "vda", "nas"}) {
        SCOPED_TRACE(format);
        const fs::path folder = FolderOfLength(dir / format, 250);
        ASSERT_EQ(folder.string().size(), 250u);
        const std::string part = std::string("part.") + format;
        fs::copy_file(kEarlier / format / part, folder / part);
        const auto run = RunHeadless(folder, part);
        EXPECT_EQ(run.exitCode, 0) << run.describe() << run.out << run.err;
        if (std::string(format) != "nas") {
            EXPECT_NE(run.out.find(" -l velt.lin "), std::string::npos) << run.out;
        }
        EXPECT_TRUE(fs::is_regular_file(folder / "part.zvo"));
        EXPECT_TRUE(WorkFoldersIn(folder).empty());
    }
}

// Marks beside the project that no run holds: the next run takes over those
// that cannot be of a running run (at once where this system can tell, after
// watching it for a renewal where only its holder can), and leaves one its run
// elsewhere renews to it, byte for byte, saying whose it is.
TEST(HeadlessProjectFolder, AMarkNoRunningRunCanHoldIsTakenOver)
{
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const std::string otherBoot = "0b5e55ed-0000-4000-8000-000000000000";
    const auto mark = [&](const std::string& host, const std::string& boot) {
        return "drevanto project in use\nstem plate\n" + RunOwner{host, ended}.Lines() + "boot " + boot +
               "\nrenewed every 1 s\n";
    };
    const struct {
        const char* what;
        std::string text;
        std::chrono::hours age;
        bool renewed;  // its holder renews it while the run looks
        bool taken;
    } cases[] = {
        // A container's name changes at each start; its system does not.
        {"a run killed before this container's restart", mark("container-1f3a", ThisBootId()), std::chrono::hours(0),
         false, true},
        {"a folder unpacked with another machine's mark", mark("workstation-7", otherBoot), std::chrono::hours(24),
         false, true},
        {"a run on another machine, renewing its mark", mark("workstation-7", otherBoot), std::chrono::hours(24), true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir("headless-mark");
        WriteText(dir / "plate.nas", ReadText(kEarlier / "nas" / "part.nas"));
        const fs::path markFile = dir / ProjectLock::MarkName("plate");
        WriteText(markFile, c.text);
        fs::last_write_time(markFile, fs::file_time_type::clock::now() - c.age);
        std::atomic<bool> stop{false};
        std::thread holder([&] {
            while (c.renewed && !stop) {
                fs::last_write_time(markFile, fs::file_time_type::clock::now());
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        });
        const auto run = RunHeadless(dir.path(), "plate.nas");
        stop = true;
        holder.join();
        if (c.taken) {
            EXPECT_EQ(run.exitCode, 0) << run.describe() << run.out << run.err;
            EXPECT_FALSE(fs::exists(markFile));
            continue;
        }
        EXPECT_EQ(run.exitCode, 1) << run.describe() << run.out;
        EXPECT_NE(run.err.find("waiting: Der Vermerk " + markFile.string() + " nennt einen Lauf des Projekts " +
                               (dir / "plate").string() + " (Prozess " + std::to_string(ended) +
                               " auf dem Rechner workstation-7), den dieses System nicht sehen kann. Es wird bis zu 2 "
                               "s gewartet"),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("taking the project failed: Das Projekt " + (dir / "plate").string() +
                               " wird gerade von einem anderen Lauf bearbeitet (Prozess " + std::to_string(ended) +
                               " auf dem Rechner workstation-7): er hat seinen Vermerk " + markFile.string() +
                               " erneuert, während dieser Lauf 1 s darauf wartete."),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(ReadText(markFile), c.text);
        EXPECT_FALSE(fs::exists(dir / "plate.zvi"));
    }
}

}  // namespace projectfolder
