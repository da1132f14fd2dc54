// A project's run in progress, marked beside the project's files: while one
// run holds the project, another run of it (in this program or another, on
// this machine or another sharing the folder) is told the project is in use
// and starts nothing, instead of writing the same files under it.
//
// The mark is the file ".<stem>.drevanto-in-use" in the project's folder,
// naming the machine, the process and the running system (its boot id) that
// hold it, locked by its holder for as long as it holds it, and renewed by its
// holder (its time set anew) every so often while it holds it. It goes when
// its holder lets go. A mark left by a run that cannot be running any more is
// taken over by the next run; what shows it is evidence the program writes
// itself (kStaleMarks in ProjectLock.cpp, one rule each):
// - it names this machine, and no process holds its lock (or its process has
//   ended, where the file system has no locks);
// - it names this running system (a container of it whose name changed at its
//   restart), and no process holds its lock;
// - its holder renews it, and it was not renewed for kRenewalsMissed of its
//   renewals (a run killed on another machine sharing the folder, a folder
//   copied or unpacked with its mark). A mark of this program's cut short in
//   its writing is judged by its time alike.
// Any other mark stands: one of an earlier version naming another machine
// (only that machine can tell whether its process still runs; the user is
// told which file to delete when nothing runs there any more), a file of that
// name the program did not write, a link there.
#pragma once

#include "RunOwner.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class ProjectLock {
public:
    enum class State {
        Held,      // this run holds the project
        InUse,     // another run holds it (Holder() names it, where the mark does)
        Unmarked,  // no mark could be made there (Error() says why): nothing to keep apart
    };

    // The mark that stood in the way (InUse), or none.
    enum class Found {
        None,      // Held or Unmarked: no mark stood in the way
        Renewed,   // this program's mark, its holder renewing it
        Earlier,   // this program's mark as an earlier version wrote it, never renewed
        CutShort,  // this program's mark, cut short in its writing (named as far as it goes)
        Foreign,   // a file of that name the program did not write, or a link
    };

    // How often a holder renews its mark, and the clock a mark's age is told
    // by (the system's where none is given).
    struct Renewal {
        std::chrono::seconds every{30};
        std::function<std::chrono::system_clock::time_point()> now;
    };
    // A mark its holder renews is stale once this many of its renewals are missed.
    static constexpr int kRenewalsMissed = 10;

    // Takes the project of that stem in that folder (renewing its mark every 30 s).
    ProjectLock(const std::filesystem::path& folder, const std::string& stem);
    ProjectLock(const std::filesystem::path& folder, const std::string& stem, Renewal renewal);
    // Lets go: the mark goes.
    ~ProjectLock();
    ProjectLock(const ProjectLock&) = delete;
    ProjectLock& operator=(const ProjectLock&) = delete;

    State GetState() const { return m_state; }
    Found GetFound() const { return m_found; }
    // The mark's file.
    const std::filesystem::path& Path() const { return m_path; }
    // InUse: the run that holds the project; an empty host and pid 0 where the
    // mark does not name one (a file of that name the program did not write,
    // a mark cut short before it).
    const RunOwner& Holder() const { return m_holder; }
    // InUse with a mark that is judged by its time (Renewed, CutShort): how
    // long ago it was written or last renewed, and at what age it is taken over.
    std::chrono::seconds SinceRenewed() const { return m_sinceRenewed; }
    std::chrono::seconds TakenOverAfter() const { return m_takenOverAfter; }
    const std::string& Error() const { return m_error; }

    // The name of the mark of a project of that stem.
    static std::string MarkName(const std::string& stem);

private:
    State Take();
    // Renews the held mark every m_renewal.every until the lock lets go.
    void RenewWhileHeld();

    std::filesystem::path m_path;
    std::string m_stem;
    Renewal m_renewal;
    State m_state = State::Unmarked;
    Found m_found = Found::None;
    RunOwner m_holder;
    std::chrono::seconds m_sinceRenewed{0}, m_takenOverAfter{0};
    std::string m_error;
    int m_fd = -1;

    std::mutex m_renewMutex;
    std::condition_variable m_letGo;
    bool m_lettingGo = false;
    std::thread m_renewer;
};
