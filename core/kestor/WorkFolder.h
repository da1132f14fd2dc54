// A folder of the program's own for one child-program run: made afresh beside
// the project's files as "<folder>/.<stem>-<purpose>-XXXXXX", it takes the run's
// input and every work file the run leaves ("velt.dat", "velt.msg", "trans.msg",
// a STEP file's IGES conversion, the solver's scratch files and log ...), and
// goes as a whole when the run's output has been taken in. The work files never
// share the project's folder, so no file of the user's that carries a work
// file's name is written over or deleted, and two programs working on one
// project, or two projects in one folder, keep apart.
//
// Each folder holds a marker file (kMarker) naming the program, the project's
// stem and the machine and process that made it. A folder a run left behind
// (its process ended while the run went on, or the folder was kept for its
// messages) is cleared at the next open or run of the project on that machine:
// only a folder whose name has the pattern and whose marker names this stem,
// this machine and a process that no longer holds it is removed, never a
// folder of the user's, nor one of another machine sharing the project's
// folder (its process ids mean nothing here). A marker of an earlier version,
// which named no machine, is judged by its process alone, as that version did.
#pragma once

#include <filesystem>
#include <string>

struct RunOwner;

class WorkFolder {
public:
    // The marker file in each work folder.
    static constexpr const char* kMarker = ".drevanto-work";

    // Clears what earlier runs of the project left in the parent folder (see
    // ClearLeftBehind), then makes the folder; Made() tells whether that
    // worked, Error() why not.
    WorkFolder(const std::filesystem::path& parent, const std::string& stem, const std::string& purpose);
    // Removes the folder with everything in it, unless Keep() was called.
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    bool Made() const { return !m_path.empty(); }
    const std::filesystem::path& Path() const { return m_path; }
    // "<folder>: <reason>" when the folder could not be made; the system's
    // reason alone ("Permission denied").
    const std::string& Error() const { return m_error; }
    const std::string& Reason() const { return m_reason; }
    // The folder outlives this object: a file in it was named to the user (the
    // mesher's messages), who may still want to read it after the program ended.
    // The next open or run of the project clears it.
    void Keep() { m_kept = true; }
    // Removes the folder now, kept or not: its owner has no more use for it.
    void Remove();

    // Makes the file path appear in the folder under the name given (its own
    // name when none is): a link to it where the file system has links, else a
    // copy. The path in the folder, or empty (with Error() set) when neither
    // could be made.
    std::filesystem::path Link(const std::filesystem::path& file, const std::string& name = std::string());

    // Removes the work folders of the stem's runs in the parent folder that no
    // run holds any more: named ".<stem>-<purpose>-XXXXXX", holding the marker
    // of this program for this stem, made on this machine (or naming none, an
    // earlier version's) by a process that has ended here (or by this one,
    // which no longer holds it). The number removed.
    static int ClearLeftBehind(const std::filesystem::path& parent, const std::string& stem);
    // Removes the work folders of the stem's runs in the parent folder that the
    // run named made (its machine as it was called then, and its process),
    // once that run is shown to have ended: its mark on the project was taken
    // over. The number removed.
    static int ClearLeftBy(const std::filesystem::path& parent, const std::string& stem, const RunOwner& ended);

private:
    std::filesystem::path m_path;
    std::string m_error, m_reason;
    bool m_kept = false;
};
