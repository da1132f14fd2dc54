/*
 * Each parser turns a line into a figure and passes it through one shared maximum. A line without
 * a figure (negative, taken as 0) or with a foreign context therefore repeats the highest value so
 * far.
 */
#include "RunnerProgress.h"

#include "ProgressTexts.h"

RunnerParserState& RunnerParsers()
{
    static RunnerParserState state;
    return state;
}

namespace {

int KeepMaximum(int v)
{
    RunnerParserState& s = RunnerParsers();
    if (v > s.maximum)
        s.maximum = v;
    return s.maximum;
}

}  // namespace

int ParseMesherProgress(const char* line, const int* context)
{
    RunnerParserState& s = RunnerParsers();
    if (line == nullptr || context == nullptr || *context != kMesherRunContext)
        return s.maximum;
    // Once two series have ended, lines are no longer matched, so the pass stays at 2.
    if (s.mesherPass >= 2)
        return KeepMaximum(100);
    const MeshSeriesMatch m = MeshSeriesPercent(line, s.mesherPass);
    if (m.seriesEnd)
        ++s.mesherPass;
    return KeepMaximum(m.percent < 0 ? 0 : m.percent);
}

int ParseSolverProgress(const char* line, const int* context)
{
    RunnerParserState& s = RunnerParsers();
    if (line == nullptr || context == nullptr || *context != kSolverRunContext)
        return s.maximum;
    const int v = SolverPercent(line, s.solverError);
    return KeepMaximum(v < 0 ? 0 : v);
}
