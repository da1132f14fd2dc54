// A project's run in progress, marked beside the project's files: while one
// run holds the project, another run of it (in this program or another, on
// this machine or another sharing the folder) is told the project is in use
// and starts nothing, instead of writing the same files under it.
//
// The mark is the file ".<stem>.drevanto-in-use" in the project's folder,
// naming the machine and process that hold it (RunOwner) and locked by its
// holder for as long as it holds it. It goes when its holder lets go. One left
// by a process that ended on this machine (killed while it ran) is taken over
// by the next run here; one of another machine is never taken over, since only
// that machine can tell whether its process still runs: the user is told which
// machine and process it names, and which file to delete when nothing runs
// there any more.
#pragma once

#include "RunOwner.h"

#include <filesystem>
#include <string>

class ProjectLock {
public:
    enum class State {
        Held,      // this run holds the project
        InUse,     // another run holds it (Holder() names it, where the mark does)
        Unmarked,  // no mark could be made there (Error() says why): nothing to keep apart
    };

    // Takes the project of that stem in that folder.
    ProjectLock(const std::filesystem::path& folder, const std::string& stem);
    // Lets go: the mark goes.
    ~ProjectLock();
    ProjectLock(const ProjectLock&) = delete;
    ProjectLock& operator=(const ProjectLock&) = delete;

    State GetState() const { return m_state; }
    // The mark's file.
    const std::filesystem::path& Path() const { return m_path; }
    // InUse: the run that holds the project; an empty host and pid 0 where the
    // mark does not name one (a file of that name the program did not write).
    const RunOwner& Holder() const { return m_holder; }
    const std::string& Error() const { return m_error; }

    // The name of the mark of a project of that stem.
    static std::string MarkName(const std::string& stem);

private:
    State Take();

    std::filesystem::path m_path;
    std::string m_stem;
    State m_state = State::Unmarked;
    RunOwner m_holder;
    std::string m_error;
    int m_fd = -1;
};
