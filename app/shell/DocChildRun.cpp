// The document's monitored child runs (translator, solver, springback
// program): Esc cancels, and a cancelled solver run leaves none of its files.
#include "CDrevantoDoc.h"

#include "DocMessages.h"

#if __has_include("MonitoredRun.h")
#include "MonitoredRun.h"

int CDrevantoDoc::RunChildProgram(const std::vector<std::string>& argv, ChildRun run, int* exitCode)
{
    SetStatusText(ShellString(kMsgPressEsc.id), 0);
    const MonitorKind kind = run == ChildRun::Translation ? MonitorKind::Translation : MonitorKind::Solving;
    MonitoredRun result = RunMonitoredChild(argv, kind);
    if (run == ChildRun::Translation) m_translatorOutput = std::move(result.output);
    ClearStatusText();
    if (!result.started) return -1;
    if (exitCode) *exitCode = result.exit.Code();
    if (result.monitorResult == 0) return 0;
    if (run != ChildRun::Translation) DeleteSolverScratchFiles(run);
    UpdateAllViews(0);
    return 1;
}

#else

// A build without the desktop side has no progress monitor: no child program
// is started, and the callers report the program as missing.
int CDrevantoDoc::RunChildProgram(const std::vector<std::string>&, ChildRun, int*) { return -1; }

#endif
