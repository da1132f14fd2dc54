// The per cents of the runner's line parsers and of the monitor's chunk parsers.
#include "ProgressMonitor.h"
#include "RunnerProgress.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Steps are fed in order, so percent is the value after this line and the ones before it, not the
// line's figure alone.
struct Step {
    const char* text;
    int percent;
};

// The parsers' state is a function static that outlives a test. A maximum of 95 left by one
// sequence would hide the 35 expected in the next.
void ResetRunner()
{
    RunnerParsers() = RunnerParserState{};
}

// Does not reset the state itself, so the caller does that before each independent sequence.
void ExpectRunner(int (*parser)(const char*, const int*), int context, const std::vector<Step>& steps)
{
    for (const Step& s : steps)
        EXPECT_EQ(parser(s.text, &context), s.percent) << "line \"" << s.text << "\"";
}

// Entry i reads (i + 1) * 20 per cent, so kSeries[4] is the line that ends a series.
const char* const kSeries[] = {"    20 % WORK COMPLETE ", "    40 % WORK COMPLETE ", "    60 % WORK COMPLETE ",
                               "    80 % WORK COMPLETE ", "   100 % WORK COMPLETE "};

// The same five lines give two sets of figures because the 100 % line moves the pass on: 20 %
// counts as 10 in the first series and as 50 + 10 = 60 in the second.
TEST(RunnerParsers, MesherFillsHalfTheBarPerSeries)
{
    ResetRunner();
    std::vector<Step> steps;
    const int first[] = {10, 20, 30, 40, 50}, second[] = {60, 70, 80, 90, 100};
    steps.push_back({"FINDING COMMON EDGE NODES OF SELECTED SURFACES...", 0});
    for (int i = 0; i < 5; ++i)
        steps.push_back({kSeries[i], first[i]});
    for (int i = 0; i < 5; ++i)
        steps.push_back({kSeries[i], second[i]});
    steps.push_back({"    20 % WORK COMPLETE ", 100});  // a third series: pass 2 gives 100
    ExpectRunner(ParseMesherProgress, kMesherRunContext, steps);
    EXPECT_EQ(RunnerParsers().mesherPass, 2);
}

// The 100 % line gives 50 and opens the second series, in which "finished" fills the bar; the 40 %
// line after it cannot lower the maximum.
TEST(RunnerParsers, MesherSecondSeriesEndsWithFinishedAndNeverFalls)
{
    ResetRunner();
    ExpectRunner(ParseMesherProgress, kMesherRunContext,
                 {{kSeries[4], 50}, {kSeries[0], 60}, {"text", 60}, {"finished", 100}, {kSeries[1], 100}});
}

// The 80 % line would be worth 40 in the first series, so a result of 35 shows that it was not
// parsed and that both parsers share one maximum.
TEST(RunnerParsers, WrongContextOrNoLineLeavesTheMaximum)
{
    ResetRunner();
    const int mesher = kMesherRunContext, solver = kSolverRunContext, other = 7;
    EXPECT_EQ(ParseSolverProgress(" 35% complete", &solver), 35);
    EXPECT_EQ(ParseMesherProgress(kSeries[3], &solver), 35);
    EXPECT_EQ(ParseSolverProgress("100%", &mesher), 35);
    EXPECT_EQ(ParseSolverProgress("100%", &other), 35);
    EXPECT_EQ(ParseSolverProgress(nullptr, &solver), 35);
    EXPECT_EQ(RunnerParsers().mesherPass, 0);
}

// Step lines have figures of their own, such as 20 for step 3 and 93 for step 14. A line worth
// less than the maximum repeats it, as step 2 of the stage does at 95.
TEST(RunnerParsers, SolverLines)
{
    ResetRunner();
    ExpectRunner(ParseSolverProgress, kSolverRunContext,
                 {{" *** Now Starting step   1 of stage 1", 0},
                  {"step:  1  Dsip. Norm:  0.1E+00  Tol.:  0.2E-01", 0},  // no row for step 1
                  {" The current computation time is    0 seconds -  5% complete", 5},
                  {" The current computation time is    0 seconds - 15% complete", 15},
                  {"step:  2  Dsip. Norm:  0.1E+00  Tol.:  0.2E-01", 15},
                  {"step:  3  Dsip. Norm:  0.1E+00  Tol.:  0.2E-01", 20},
                  {"step: 14  Dsip. Norm:  0.1E+00  Tol.:  0.2E-01", 93},
                  {" The current computation time is   12 seconds - 95% complete", 95},
                  {" *** Now Starting step   2 of stage 1", 95}});
    EXPECT_FALSE(RunnerParsers().solverError);
    ResetRunner();
    ExpectRunner(ParseSolverProgress, kSolverRunContext,
                 {{" The current computation time is    3 seconds - 35% complete", 35}, {" 6% complete", 35}});
    ResetRunner();
    ExpectRunner(ParseSolverProgress, kSolverRunContext,
                 {{"      0 seconds - 100% complete", 100}, {" 5%", 100}, {"finished", 100}});
    // Without this reset the 100 of the sequence above would hide whether the error line gives 100
    // by itself.
    ResetRunner();
    ExpectRunner(ParseSolverProgress, kSolverRunContext, {{" Solving Error 12", 100}});
    EXPECT_TRUE(RunnerParsers().solverError);
}

// The monitor starts at 5 and keeps its figure on a line without one. It can also fall: after 100,
// the 40 % line gives 50 + 20 = 70.
TEST(MonitorParsers, MeshChunksTwoPassesWithoutMaximumRule)
{
    ProgressMonitor m("Progress", 50, 100, false, 0);  // no status bar: no widget shown
    EXPECT_FALSE(m.Exists());
    EXPECT_EQ(m.CurrentPercent(), 5);
    const std::vector<Step> steps = {{"CREATING MESH", 5},      {kSeries[0], 10}, {kSeries[3], 40},
                                     {"finished", 40},          {kSeries[4], 50}, {"no figure", 50},
                                     {kSeries[0], 60},          {kSeries[4], 100}, {kSeries[1], 70},
                                     {kSeries[4], 100},         {"finished", 100}};
    for (const Step& s : steps) {
        m.ParseMeshLine(s.text);
        EXPECT_EQ(m.CurrentPercent(), s.percent) << s.text;
    }
    // The end of the second series leaves the pass at 1, while the runner's goes on to 2.
    EXPECT_EQ(m.MeshPass(), 1);
}

// Each figure replaces the last, so 45 may follow 100. "15 %" and "95 %" must not be taken for the
// "5 %" they contain.
TEST(MonitorParsers, TranslationTakesTheFirstFigureOfItsList)
{
    ProgressMonitor m("Progress", 50, 100, false, 0);
    const std::vector<Step> steps = {{"Translating: 5 %", 5},   {"Translating: 15 %", 15},
                                     {"finished", 15},          {"Translating: 100 %\nVELQUOR finished", 100},
                                     {"45 %\n50 %\n", 45},      {"   95 %", 95}};
    for (const Step& s : steps) {
        m.ParseTranslationLine(s.text);
        EXPECT_EQ(m.CurrentPercent(), s.percent) << s.text;
    }
}

// Step 1 and 6 % have no figure here, so the value before them stays, while step 4 lowers 35 to
// 26. Even the 100 of a solving error gives way to a later 40.
TEST(MonitorParsers, SolverChunksKeepThePercentWhereTheRunnerGivesZero)
{
    ProgressMonitor m("Progress", 50, 100, false, 0);
    const std::vector<Step> steps = {{" 35% complete\n *** Now Starting step   2", 5},  // "Now" decides first
                                     {" seconds - 35% complete\n", 35},
                                     {"step:  1  Dsip. Norm:", 35},
                                     {"step:  4  Dsip. Norm:", 26},  // no maximum rule
                                     {" 6% complete", 26},
                                     {" Solving Error", 100},
                                     {" seconds - 40% complete", 40},
                                     {"finished", 100}};
    for (const Step& s : steps) {
        m.ParseSolverLine(s.text);
        EXPECT_EQ(m.CurrentPercent(), s.percent) << s.text;
    }
}

}  // namespace
