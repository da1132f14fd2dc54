#include "MonitoredChildRunner.h"

#include "MonitoredRun.h"

#include <utility>

namespace {

MonitorKind MonitorKindOf(ChildRunner::Kind kind)
{
    switch (kind) {
    case ChildRunner::Kind::Meshing: return MonitorKind::Meshing;
    case ChildRunner::Kind::Translation: return MonitorKind::Translation;
    case ChildRunner::Kind::Solving: break;
    }
    return MonitorKind::Solving;
}

}  // namespace

ChildRunner::Result MonitoredChildRunner::RunChild(const std::vector<std::string>& argv, Kind kind,
                                                   const std::filesystem::path& workDir)
{
    MonitoredRun run = RunMonitoredChild(argv, MonitorKindOf(kind), workDir);
    Result result;
    result.started = run.started;
    result.cancelled = run.monitorResult != 0;
    result.exitCode = run.exit.Code();
    result.output = std::move(run.output);
    return result;
}
