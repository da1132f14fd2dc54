// Work folders of the program's runs: what a run that ended without clearing up
// left is removed at the next open or run of the project on its machine (a new
// work folder of its stem), and nothing else: not a folder of the user's under
// the same name pattern, not one of another project, not one a running process
// holds, not one of another machine. An earlier version's marker, naming no
// machine, is judged by its process as that version judged it.
#include "WorkFolder.h"

#include "RunOwner.h"
#include "RunProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <memory>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

// A folder left by a run of another process that was killed while it ran.
fs::path LeftByAKilledRun(const fs::path& parent, const std::string& stem, const std::string& purpose)
{
    const testsupport::RunResult run = testsupport::runProgram({WORK_FOLDER_CHILD, parent.string(), stem, purpose});
    EXPECT_EQ(run.signal, SIGKILL) << run.describe();
    std::string path = run.out;
    while (!path.empty() && path.back() == '\n') path.pop_back();
    EXPECT_TRUE(fs::is_directory(path)) << path;
    return path;
}

// A folder left by a killed run, its marker rewritten: the marker's lines
// with the "host" line replaced by the one given, or taken out where it is
// empty (a marker of an earlier version, which named no machine).
fs::path LeftWithHost(const fs::path& parent, const std::string& stem, const std::string& hostLine)
{
    const fs::path left = LeftByAKilledRun(parent, stem, "solve");
    std::ifstream in(left / WorkFolder::kMarker);
    std::string text;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("host ", 0) == 0) {
            EXPECT_EQ(line, "host " + ThisHostName());
            line = hostLine;
        }
        if (!line.empty()) text += line + "\n";
    }
    in.close();
    std::ofstream(left / WorkFolder::kMarker, std::ios::trunc) << text;
    return left;
}

// A folder under the work folders' name pattern with the marker text given.
fs::path FolderWithMarker(const fs::path& parent, const std::string& name, const std::string& marker)
{
    fs::create_directories(parent / name);
    if (!marker.empty()) std::ofstream(parent / name / WorkFolder::kMarker) << marker;
    std::ofstream(parent / name / "velt.lin") << "the user's own file\n";
    return parent / name;
}

}  // namespace

TEST(WorkFolder, WhatAKilledRunLeftGoesAtTheNextRunAndNothingElse)
{
    const std::string live =
        "drevanto work folder\nstem door\nhost " + ThisHostName() + "\npid " + std::to_string(::getppid()) + "\n";
    const struct {
        const char* what;
        std::function<fs::path(const fs::path&)> make;
        bool cleared;
    } cases[] = {
        {"left by a killed mesh run", [](const fs::path& d) { return LeftByAKilledRun(d, "door", "mesh"); }, true},
        {"left by a killed solver run", [](const fs::path& d) { return LeftByAKilledRun(d, "door", "solve"); }, true},
        {"another project's, door_left", [](const fs::path& d) { return LeftByAKilledRun(d, "door_left", "mesh"); },
         false},
        {"another project's, door-left", [](const fs::path& d) { return LeftByAKilledRun(d, "door-left", "mesh"); },
         false},
        {"the user's, without a marker", [](const fs::path& d) { return FolderWithMarker(d, ".door-mesh-abc123", ""); },
         false},
        {"the user's, a marker of other words",
         [](const fs::path& d) { return FolderWithMarker(d, ".door-mesh-abc124", "my notes\n"); }, false},
        {"held by a running process",
         [&](const fs::path& d) { return FolderWithMarker(d, ".door-mesh-abc125", live); }, false},
        // A project folder shared between machines: the process a marker of
        // another machine names may run there, whatever runs here.
        {"another machine's, its process id ended here",
         [](const fs::path& d) { return LeftWithHost(d, "door", "host workstation-7"); }, false},
        {"of a machine without a name", [](const fs::path& d) { return LeftWithHost(d, "door", "host "); }, false},
        // An earlier version named no machine: its folders are judged by their
        // process as it judged them.
        {"an earlier version's, its process ended",
         [](const fs::path& d) { return LeftWithHost(d, "door", ""); }, true},
        {"an earlier version's, held by a running process",
         [&](const fs::path& d) {
             return FolderWithMarker(d, ".door-mesh-abc127",
                                     "drevanto work folder\nstem door\npid " + std::to_string(::getppid()) + "\n");
         },
         false},
        {"another machine's, this one's name in a domain",
         [](const fs::path& d) { return LeftWithHost(d, "door", "host " + ThisHostName() + ".example"); }, false},
        {"a name off the pattern",
         [](const fs::path& d) {
             const fs::path left = LeftByAKilledRun(d, "door", "mesh");
             const fs::path renamed = d / "door-mesh-kept";
             fs::rename(left, renamed);
             return renamed;
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir("work-folder");
        const fs::path folder = c.make(dir.path());
        // The next run of the project "door" makes its own folder.
        {
            const WorkFolder next(dir.path(), "door", "mesh");
            ASSERT_TRUE(next.Made()) << next.Error();
            EXPECT_EQ(fs::exists(folder), !c.cleared);
        }
        if (!c.cleared) {
            std::error_code ec;
            EXPECT_TRUE(fs::is_directory(folder, ec));
        }
    }
}

// In this process: a folder a run holds stays while another run of the project
// starts; one kept for its messages stays until its holder is gone, and goes
// at the next open of the project then.
TEST(WorkFolder, FoldersThisProcessHoldsStay)
{
    testsupport::TempDir dir("work-folder");
    auto kept = std::make_unique<WorkFolder>(dir.path(), "cup", "mesh");
    ASSERT_TRUE(kept->Made());
    kept->Keep();
    const fs::path path = kept->Path();
    EXPECT_EQ(WorkFolder::ClearLeftBehind(dir.path(), "cup"), 0);
    EXPECT_TRUE(fs::is_directory(path));
    kept.reset();
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(WorkFolder::ClearLeftBehind(dir.path(), "cup"), 1);
    EXPECT_FALSE(fs::exists(path));
}
