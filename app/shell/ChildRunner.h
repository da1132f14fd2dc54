// The one door through which the document starts its child programs (the
// translator, the mesher, the solver and the springback program). The desktop
// program installs the monitored runner of app/shell/run (progress in the status
// bar, Esc cancels); tests install scripted ones. Without a runner no child
// program starts and the callers report the program as missing. The runner
// shows no message of its own: a run that did not end by itself has ended when
// RunChild returns, and its caller clears what it left before telling the user.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class ChildRunner {
public:
    // What the progress of the run looks like.
    enum class Kind { Meshing, Translation, Solving };
    // How a started run ended: its output ended with the child; the user
    // cancelled it (Esc, or the program asked to quit); the solver's console
    // reported an error. In the last two the child was terminated.
    enum class Ending { OutputEnded, Cancelled, ErrorReported };
    struct Result {
        bool started = false;  // false: the program could not be started
        Ending ending = Ending::OutputEnded;
        int exitCode = 0;      // how the child ended (256 + signal when a signal ended it)
        std::string output;    // a translation's console as far as it was read, a solver's last part
        int percent = 0;       // the last percentage of the progress shown
    };

    // The signal that ended a child of that exit code, 0 when it ended by itself.
    static int SignalOf(int exitCode) { return exitCode > 256 ? exitCode - 256 : 0; }

    virtual ~ChildRunner() = default;
    // Runs the program of argv[0] with the arguments (never through a shell) in
    // workDir (empty: the current folder) until it ends or is cancelled.
    virtual Result RunChild(const std::vector<std::string>& argv, Kind kind,
                            const std::filesystem::path& workDir = {}) = 0;
};
