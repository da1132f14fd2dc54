// A folder of the document's own for one child-program run: made afresh beside
// the project's files as "<folder>/.<stem>-<purpose>-XXXXXX", it takes the run's
// input and every work file the run leaves ("velt.dat", "velt.msg", "trans.msg",
// a STEP file's IGES conversion ...), and goes as a whole when the run's output
// has been taken in. The work files never share the project's folder, so no
// file of the user's that carries a work file's name is written over or
// deleted, and two programs working on one project keep apart.
#pragma once

#include <filesystem>
#include <string>

class WorkFolder {
public:
    // Makes the folder; Made() tells whether that worked, Error() why not.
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
    void Keep() { m_kept = true; }
    // Removes the folder now, kept or not: its owner has no more use for it.
    void Remove();

    // Makes the file path appear in the folder under its own name: a link to it
    // where the file system has links, else a copy. The path in the folder, or
    // empty (with Error() set) when neither could be made.
    std::filesystem::path Link(const std::filesystem::path& file);

private:
    std::filesystem::path m_path;
    std::string m_error, m_reason;
    bool m_kept = false;
};
