/*
 * Carries out a ChildRunner request as a monitored run: it translates the kind, waits for
 * RunMonitoredChild and copies the outcome into a Result.
 */
#include "MonitoredChildRunner.h"

#include "MonitoredRun.h"
#include "UiWnd.h"

#include <optional>
#include <utility>

namespace {

MonitorKind MonitorKindOf(ChildRunner::Kind kind)
{
    switch (kind) {
    case ChildRunner::Kind::Meshing: return MonitorKind::Meshing;
    case ChildRunner::Kind::Translation: return MonitorKind::Translation;
    case ChildRunner::Kind::Solving: break;
    }
    // Solving leaves the switch by break, so the function also returns a value for a kind outside
    // the enumeration.
    return MonitorKind::Solving;
}

}  // namespace

ChildRunner::Result MonitoredChildRunner::RunChild(const std::vector<std::string>& argv, Kind kind,
                                                   const std::filesystem::path& workDir)
{
    // The mesher's run shows the wait cursor besides its progress.
    std::optional<ui::WaitCursor> wait;
    if (kind == Kind::Meshing)
        wait.emplace();
    MonitoredRun run = RunMonitoredChild(argv, MonitorKindOf(kind), workDir);
    // Ends the wait cursor as soon as the run is over; if the run throws, the optional's
    // destructor does so.
    wait.reset();
    Result result;
    result.started = run.started;
    result.ending = run.ending;
    result.exitCode = run.exit.Code();
    result.output = std::move(run.output);
    result.percent = run.percent;
    return result;
}
