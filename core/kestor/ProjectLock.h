// A project's run in progress, marked beside the project's files: while one
// run holds the project, another run of it (in this program or another, on
// this machine or another sharing the folder) is told the project is in use
// and starts nothing, instead of writing the same files under it.
//
// The mark is the file ".<stem>.drevanto-in-use" in the project's folder,
// naming the machine, the process and the running system (its boot id) that
// hold it, locked by its holder for as long as it holds it (where the file
// system keeps locks), and renewed by its holder (its time set anew) every so
// often while it holds it. It goes when its holder lets go. A mark left by a
// run that cannot be running any more is taken over by the next run. Whether
// it can be is judged by what this run sees of it, never by its time against
// this machine's clock nor by a lock alone (kMarkRules in ProjectLock.cpp, one
// named case each):
// - a lock held on it: its holder runs;
// - a mark of this running system whose process is there and holds it open is
//   never taken over, stopped (kill -STOP) or not; where the file system keeps
//   locks, one of this system (or this machine) that no process holds is;
// - without locks, one of this machine whose process has ended is;
// - any other mark of this program's that its holder renews (another system's,
//   an earlier boot's, one cut short in its writing) is watched: read, waited
//   on for its renewal period and a margin (looked at again every second or
//   so: renewed, the watch ends), and read again; not renewed meanwhile, it is
//   taken over;
// - a mark of an earlier version naming another machine, a file of that name
//   the program did not write and a link there stand as they are; anything not
//   a regular file there (a folder, a pipe) refuses the run, since no mark can
//   be made and two runs would write together.
//
// The holder checks at each renewal, and when asked (StillHeld), that the mark
// is still its own: one rewritten by another run (which took it over while
// this one was suspended) is not renewed, not deleted, and said (Lost).
#pragma once

#include "RunOwner.h"

#include <atomic>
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
        Held,        // this run holds the project
        InUse,       // another run holds it (Holder() names it, where the mark does)
        Obstructed,  // something not a regular file stands in the mark's place (Error() names it)
        Cancelled,   // the user ended the wait while a mark was watched
        Unmarked,    // no mark could be made there (Error() says why): nothing to keep apart
    };

    // The mark that stood in the way (InUse), or none.
    enum class Found {
        None,      // Held or Unmarked: no mark stood in the way
        Renewed,   // this program's mark, its holder renewing it
        Earlier,   // this program's mark as an earlier version wrote it, never renewed
        CutShort,  // this program's mark, cut short in its writing (named as far as it goes)
        Foreign,   // a file of that name the program did not write, or a link
    };

    // What stands in the mark's place (Obstructed).
    enum class NotAFile { Folder, Pipe, Socket, Device, Other };

    // A mark being watched, for the user to be told what the run waits for.
    struct Watch {
        std::filesystem::path mark;
        RunOwner holder;  // as far as the mark names it
        std::chrono::milliseconds lasts{0}, waited{0};
    };

    // How often a holder renews its mark, and how a waiting run watches one.
    struct Renewal {
        std::chrono::seconds every{30};
        // How much longer than a mark's own renewal period it is watched;
        // negative: half that period, at least 1 s.
        std::chrono::milliseconds margin{-1};
        // Called as the watch begins and every tenth of a second while it
        // lasts; false ends the wait (Cancelled). None: the run waits.
        std::function<bool(const Watch&)> waiting;
    };

    // Takes the project of that stem in that folder (renewing its mark every 30 s).
    ProjectLock(const std::filesystem::path& folder, const std::string& stem);
    ProjectLock(const std::filesystem::path& folder, const std::string& stem, Renewal renewal);
    // Lets go: the mark goes, where it is still this run's.
    ~ProjectLock();
    ProjectLock(const ProjectLock&) = delete;
    ProjectLock& operator=(const ProjectLock&) = delete;

    State GetState() const { return m_state; }
    Found GetFound() const { return m_found; }
    // The mark's file, and the stem of the project it marks.
    const std::filesystem::path& Path() const { return m_path; }
    const std::string& Stem() const { return m_stem; }
    // InUse: the run that holds the project; an empty host and pid 0 where the
    // mark does not name one (a file of that name the program did not write,
    // a mark cut short before it). Lost: the run whose mark stands there now.
    const RunOwner& Holder() const { return m_holder; }
    // How long the mark in the way was watched (0: it was not), and InUse
    // after a watch: it changed meanwhile.
    std::chrono::seconds Watched() const { return m_watched; }
    // Held: the run whose mark this run took over, shown to have ended (no
    // host and pid 0 where it took none, or one naming none).
    const RunOwner& TookOverFrom() const { return m_tookOverFrom; }
    const std::string& Error() const { return m_error; }
    NotAFile InMarkPlace() const { return m_notAFile; }

    // Held: whether the mark is still this run's, looked at now. False once
    // another run's mark stands in its place (Lost() from then on, Holder()
    // names that run); a mark deleted under the run is made again.
    bool StillHeld();
    bool Lost() const { return m_lost.load(); }

    // The name of the mark of a project of that stem.
    static std::string MarkName(const std::string& stem);

private:
    State Take();
    // Renews the held mark every m_renewal.every until the lock lets go, as
    // long as it is this run's.
    void RenewWhileHeld();
    // Whether the file at m_path is the one held and says what it said
    // when written; makes it again where it is gone. Called with m_markMutex held.
    bool CheckHeld();

    std::filesystem::path m_path;
    std::string m_stem;
    std::string m_mine;  // the mark's text as this run wrote it
    Renewal m_renewal;
    State m_state = State::Unmarked;
    Found m_found = Found::None;
    RunOwner m_holder, m_tookOverFrom;
    std::chrono::seconds m_watched{0};
    std::string m_error;
    NotAFile m_notAFile = NotAFile::Other;
    int m_fd = -1;

    std::mutex m_markMutex;  // the held mark's file and m_holder once lost
    std::atomic<bool> m_lost{false};
    std::mutex m_renewMutex;
    std::condition_variable m_letGo;
    bool m_lettingGo = false;
    std::thread m_renewer;
};
