// One monitored child run as the document's translator, solver and springback runs
// and the mesher run need it: the child started by the runner's one start
// (RunChildWithOutput) with the progress monitor as the reader of its output; on a
// cancel or the solver's "Error" the child is terminated at once; the child has
// ended when it returns, and nothing has been said to the user yet.
#pragma once

#include "ChildProcess.h"
#include "ProgressMonitor.h"

#include <filesystem>
#include <string>
#include <vector>

struct MonitoredRun {
    bool started = false;      // false: the program could not be started
    std::string startError;    // why not ("cannot start <program>: <reason>")
    ChildRunner::Ending ending = ChildRunner::Ending::OutputEnded;
    proc::ExitStatus exit;     // how the child ended (terminated after a cancel)
    int percent = 0;           // the last percentage the monitor showed
    std::string output;        // a translation's console, as far as it was read
};

// The monitor is made as every caller makes it ("Progress", 50 %, maximum 100, pane
// 0, background RGB(220, 220, 220)); the prompt in the second status bar is the
// caller's.
MonitoredRun RunMonitoredChild(const std::vector<std::string>& arguments, MonitorKind kind,
                               const std::filesystem::path& workDir = {});
