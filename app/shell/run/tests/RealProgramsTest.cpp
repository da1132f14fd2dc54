// The real translator, mesher and solver of the program folder: their output parsed
// to the per cents the bar shows, and runs through the runner and the monitor with
// file names that hold quotes, blanks and semicolons.
#include "DocBinderServices.h"
#include "MonitoredChildRunner.h"
#include "MonitoredRun.h"
#include "ProgressMonitor.h"
#include "RunTestApp.h"
#include "RunnerProgress.h"

#include "RunProgram.h"
#include "TempDir.h"

#include "UiMessageBox.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using testsupport::programPath;
using testsupport::runProgram;

const fs::path kExamples = fs::path(DREVANTO_SOURCE_DIR) / "examples";
const std::string kOddFolder = "a b; 'c' \"d\"";

// The per cents of the runner's parser for each line of the output.
std::vector<int> RunnerPercents(const std::string& output, int (*parser)(const char*, const int*), int context)
{
    RunnerParsers() = RunnerParserState{};
    std::vector<int> percents;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        percents.push_back(parser(line.c_str(), &context));
    return percents;
}

// The monitor's per cent after the output in chunks of the monitor's size and the end.
int MonitorPercent(const std::string& output, MonitorKind kind)
{
    ProgressMonitor m("Progress", 50, 100, false, 0);
    const std::size_t size = kind == MonitorKind::Solving ? 71 : 80;
    for (std::size_t at = 0; at < output.size(); at += size) {
        const std::string chunk = output.substr(at, size);
        switch (kind) {
        case MonitorKind::Meshing: m.ParseMeshLine(chunk.c_str()); break;
        case MonitorKind::Translation: m.ParseTranslationLine(chunk.c_str()); break;
        case MonitorKind::Solving: m.ParseSolverLine(chunk.c_str()); break;
        }
    }
    if (kind != MonitorKind::Translation)
        kind == MonitorKind::Meshing ? m.ParseMeshLine("finished") : m.ParseSolverLine("finished");
    return m.CurrentPercent();
}

std::vector<int> Distinct(const std::vector<int>& v)
{
    std::vector<int> d;
    for (int x : v)
        if (d.empty() || d.back() != x)
            d.push_back(x);
    return d;
}

// Copies an example part into an odd folder under an odd name.
fs::path OddCopy(const testsupport::TempDir& dir, const std::string& example, const std::string& name)
{
    const fs::path folder = dir / kOddFolder;
    fs::create_directories(folder);
    fs::copy_file(kExamples / example, folder / name, fs::copy_options::overwrite_existing);
    return folder / name;
}

TEST(RealPrograms, TranslatorMesherAndSolverOutputGiveThePerCents)
{
    runtest::App();
    testsupport::TempDir dir("realout");
    fs::copy_file(kExamples / "square_cup.igs", dir / "square_cup.igs");
    fs::copy_file(kExamples / "square_cup.zvi", dir / "square_cup.zvi");
    testsupport::RunOptions in;
    in.workDir = dir.path();

    const auto velquor = runProgram({programPath("VELQUOR").string(), "-i", "square_cup.igs"}, in);
    ASSERT_TRUE(velquor.ok()) << velquor.describe();
    EXPECT_EQ(MonitorPercent(velquor.out + velquor.err, MonitorKind::Translation), 100);

    const auto pellum = runProgram({programPath("pellum").string(), "-q", "-l", "square_cup.lin", "-v", "4,8,0.05"}, in);
    ASSERT_TRUE(pellum.ok()) << pellum.describe();
    const std::string mesherOut = pellum.out + pellum.err;
    // Two series of "<n> % WORK COMPLETE" in steps of 20: each fills half of the bar.
    EXPECT_EQ(Distinct(RunnerPercents(mesherOut, ParseMesherProgress, kMesherRunContext)),
              (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(RunnerParsers().mesherPass, 2);
    EXPECT_EQ(MonitorPercent(mesherOut, MonitorKind::Meshing), 100);

    const auto kolvex = runProgram(
        {programPath("kolvex").string(), "-pzvi", "square_cup.zvi", "-sd", dir.path().string()}, in);
    ASSERT_TRUE(kolvex.ok()) << kolvex.describe();
    const std::string solverOut = kolvex.out + kolvex.err;
    const std::vector<int> solver = RunnerPercents(solverOut, ParseSolverProgress, kSolverRunContext);
    EXPECT_TRUE(std::is_sorted(solver.begin(), solver.end()));
    for (int v : solver)
        EXPECT_EQ(v % 5, 0) << v;  // the solver's per cents reach the bar in steps of 5
    const std::vector<int> distinct = Distinct(solver);
    EXPECT_GE(distinct.size(), 8u);
    EXPECT_EQ(distinct.back(), 100);
    EXPECT_FALSE(RunnerParsers().solverError);
    EXPECT_EQ(MonitorPercent(solverOut, MonitorKind::Solving), 100);
}

TEST(RealPrograms, MesherBarIsFullAfterTheSecondSeries)
{
    runtest::App();
    testsupport::TempDir dir("meshbar");
    fs::copy_file(kExamples / "square_cup.igs", dir / "square_cup.igs");
    testsupport::RunOptions in;
    in.workDir = dir.path();
    ASSERT_TRUE(runProgram({programPath("VELQUOR").string(), "-i", "square_cup.igs"}, in).ok());
    const auto pellum = runProgram({programPath("pellum").string(), "-q", "-l", "square_cup.lin", "-v", "4,8,0.05"}, in);
    ASSERT_TRUE(pellum.ok()) << pellum.describe();
    const std::string out = pellum.out + pellum.err;

    // The mesher flushes every line, so the monitor reads them one at a time: the edge
    // nodes' series fills the first half, the meshing series the second, and its
    // "100 %" shows 100 before the output ends.
    ProgressMonitor byLine("Progress", 50, 100, false, 0);
    std::vector<int> percents;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        byLine.ParseMeshLine((line + "\n").c_str());
        percents.push_back(byLine.CurrentPercent());
    }
    EXPECT_EQ(Distinct(percents), (std::vector<int>{5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(byLine.CurrentPercent(), 100);

    // The same output in the monitor's chunks of 80 bytes.
    ProgressMonitor byChunk("Progress", 50, 100, false, 0);
    for (std::size_t at = 0; at < out.size(); at += 80)
        byChunk.ParseMeshLine(out.substr(at, 80).c_str());
    EXPECT_EQ(byChunk.CurrentPercent(), 100);
}

// The document's runner as the desktop installs it, keeping the last run's result.
struct LastRunKept : ChildRunner {
    Result RunChild(const std::vector<std::string>& argv, Kind kind, const fs::path& workDir) override
    {
        last = runner.RunChild(argv, kind, workDir);
        return last;
    }
    MonitoredChildRunner runner;
    Result last;
};

// The binder's mesher and solver runs through the document's runner, with names
// that a shell would take apart: both end at 100 % and leave their files.
TEST(RealPrograms, BinderRunsMesherAndSolverOnOddNames)
{
    runtest::MainWindow main;
    testsupport::TempDir dir("realrun");
    const fs::path igs = OddCopy(dir, "square_cup.igs", "cup's; \"1\" part.igs");
    testsupport::RunOptions in;
    in.workDir = igs.parent_path();
    ASSERT_TRUE(runProgram({programPath("VELQUOR").string(), "-i", igs.string()}, in).ok());
    const fs::path lin = fs::path(igs).replace_extension(".lin");
    ASSERT_TRUE(fs::exists(lin));

    LastRunKept runner;
    DocBinderServices services(programPath("pellum").parent_path(), &runner);
    EXPECT_EQ(RunMesher(services, lin.string(), 4, 8, services.ProgramPath("pellum")), 0);
    EXPECT_TRUE(fs::file_size(igs.parent_path() / "velt.dat") > 0);
    EXPECT_EQ(runner.last.percent, 100);

    const fs::path deck = OddCopy(dir, "square_cup.zvi", "cup's; \"1\" deck.zvi");
    const fs::path scratch = dir / "Temp; 'x'";
    fs::create_directories(scratch);
    EXPECT_EQ(RunSolverProgram(services, deck.string(), scratch.string(), services.ProgramPath("kolvex")), 0);
    // The files the document reads and deletes: result, status, summary, and the log
    // in the model folder (the solver writes it to its current folder).
    const fs::path zvo = fs::path(deck).replace_extension(".zvo");
    ASSERT_TRUE(fs::exists(zvo));
    EXPECT_GT(fs::file_size(zvo), 0u);
    EXPECT_TRUE(fs::exists(fs::path(deck).replace_extension(".jad")));
    EXPECT_TRUE(fs::exists(deck.parent_path() / "kolvex.log"));
    std::ifstream sum(fs::path(deck).replace_extension(".sum"));
    const std::string summary((std::istreambuf_iterator<char>(sum)), {});
    EXPECT_NE(summary.find("blank  size"), std::string::npos);
    EXPECT_EQ(runner.last.percent, 100);
}

// The monitor with the real solver: a good deck ends at 100 %, a truncated one makes
// the solver print "Error" and the run ends so, the solver ended, with no box of
// its own (the document says it with the solver's reason).
TEST(RealPrograms, MonitoredSolverRuns)
{
    runtest::MainWindow main;
    ui::MessageBoxRecorder boxes;
    testsupport::TempDir dir("realmon");
    const fs::path deck = OddCopy(dir, "square_cup.zvi", "cup's; \"2\" deck.zvi");
    const std::vector<std::string> argv = {programPath("kolvex").string(), "-pzvi", deck.string(), "-sd",
                                           dir.path().string()};
    MonitoredRun good = RunMonitoredChild(argv, MonitorKind::Solving, deck.parent_path());
    ASSERT_TRUE(good.started) << good.startError;
    EXPECT_EQ(good.ending, ChildRunner::Ending::OutputEnded);
    EXPECT_EQ(good.exit.Code(), 0);
    EXPECT_GT(fs::file_size(fs::path(deck).replace_extension(".zvo")), 0u);
    EXPECT_TRUE(fs::exists(deck.parent_path() / "kolvex.log"));
    EXPECT_EQ(boxes.Count(), 0);

    std::string text;
    {
        std::ifstream f(deck, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(f), {});
    }
    std::ofstream(deck, std::ios::binary) << text.substr(0, text.size() / 3);
    MonitoredRun bad = RunMonitoredChild(argv, MonitorKind::Solving);
    ASSERT_TRUE(bad.started);
    EXPECT_EQ(bad.ending, ChildRunner::Ending::ErrorReported);
    EXPECT_TRUE(bad.exit.exited || bad.exit.signal == SIGTERM);
    MonitoredChildRunner runner;
    DocBinderServices services(programPath("kolvex").parent_path(), &runner);
    EXPECT_EQ(RunSolverProgram(services, deck.string(), dir.path().string(), services.ProgramPath("kolvex")), 5);
    EXPECT_FALSE(services.Cancelled());
    EXPECT_EQ(boxes.Count(), 0);
}

}  // namespace
