// The one door through which the document starts its child programs (the
// translator, the mesher, the solver and the springback program). The desktop
// program installs the monitored runner of app/shell/run (progress in the status
// bar, Esc cancels); tests install scripted ones. Without a runner no child
// program starts and the callers report the program as missing.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class ChildRunner {
public:
    // What the progress of the run looks like.
    enum class Kind { Meshing, Translation, Solving };
    struct Result {
        bool started = false;    // false: the program could not be started
        bool cancelled = false;  // cancelled, or the solver reported an error on its console
        int exitCode = 0;        // how the child ended (128 + signal after a crash)
        std::string output;      // a translation's console, as far as it was read
        int percent = 0;         // the last percentage of the progress shown
    };

    virtual ~ChildRunner() = default;
    // Runs the program of argv[0] with the arguments (never through a shell) in
    // workDir (empty: the current folder) until it ends or is cancelled.
    virtual Result RunChild(const std::vector<std::string>& argv, Kind kind,
                            const std::filesystem::path& workDir = {}) = 0;
};
