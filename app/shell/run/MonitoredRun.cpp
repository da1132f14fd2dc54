#include "MonitoredRun.h"

MonitoredRun RunMonitoredChild(const std::vector<std::string>& arguments, MonitorKind kind,
                               const std::filesystem::path& workDir)
{
    MonitoredRun run;
    proc::ChildProcess child;
    run.started = child.Start(arguments, workDir);
    if (!run.started) {
        run.startError = child.ErrorText();
        return run;
    }
    {
        ProgressMonitor monitor("Progress", 50, 100, false, 0);
        monitor.SetBkColour(ui::RGB(220, 220, 220));
        // The translator tells on its console what it left out.
        if (kind == MonitorKind::Translation)
            monitor.KeepOutput(&run.output);
        run.monitorResult = monitor.Monitor(child, kind);
        run.percent = monitor.CurrentPercent();
    }
    if (run.monitorResult != 0)
        child.Terminate();
    run.exit = child.Wait();
    return run;
}
