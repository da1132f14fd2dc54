// The runner with the stand-in child: messages, line cutting, exit codes; and the
// binder's mesher and solver runs with their result codes through the document's
// runner.
#include "DocBinderServices.h"
#include "MonitoredChildRunner.h"
#include "ProcessMessageTarget.h"
#include "RunChildProcess.h"
#include "RunTestApp.h"
#include "RunnerProgress.h"

#include "TempDir.h"
#include "UiMessageBox.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Message {
    char kind;  // 'H', 'L', 'F'
    qint64 w;
    int context;
};

// Receives the messages of a target as the main frame does and the lines as the parser saw them.
struct Recorder {
    ProcessMessageTarget target;
    std::vector<Message> messages;
    std::vector<std::string> lines;
    LineParser parser = [this](const char* line, const int*) {
        lines.emplace_back(line);
        return static_cast<int>(lines.size());
    };
    Recorder()
    {
        runtest::App();
        QObject::connect(&target, &ProcessMessageTarget::processHandle, &target,
                         [this](qint64 w, int c) { messages.push_back({'H', w, c}); });
        QObject::connect(&target, &ProcessMessageTarget::processLine, &target,
                         [this](int w, int c) { messages.push_back({'L', w, c}); });
        QObject::connect(&target, &ProcessMessageTarget::processFinished, &target,
                         [this](int w, int c) { messages.push_back({'F', w, c}); });
    }
    int Run(const std::vector<std::string>& args, int context = 42, std::uint32_t* code = nullptr)
    {
        std::uint32_t ignored = 0;
        const int r = RunChildProcess(args, &context, &target, parser, code ? code : &ignored);
        QCoreApplication::processEvents();  // what is still queued
        return r;
    }
    std::string Kinds() const
    {
        std::string s;
        for (const Message& m : messages)
            s += m.kind;
        return s;
    }
};

TEST(RunChildProcess, PostsHandleLinesAndFinishedInOrder)
{
    Recorder r;
    std::uint32_t code = 99;
    ASSERT_EQ(r.Run({STUB_CHILD, "line", "first", "err", "second\r", "raw", "last without end", "exit", "13"}, 42,
                    &code),
              1);
    EXPECT_EQ(code, 13u);
    EXPECT_EQ(r.Kinds(), "HLLLF");
    EXPECT_EQ(r.lines, (std::vector<std::string>{"first", "second", "last without end"}));
    EXPECT_GT(r.messages[0].w, 0);  // the child's process id
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(r.messages[i].w, i);
    EXPECT_EQ(r.messages.back().w, 0);  // the child closed its output
    for (const Message& m : r.messages)
        EXPECT_EQ(m.context, 42);
}

TEST(RunChildProcess, SilentChildGivesHandleAndFinishedOnly)
{
    Recorder r;
    EXPECT_EQ(r.Run({STUB_CHILD}), 1);
    EXPECT_EQ(r.Kinds(), "HF");
}

// A carriage return that ends a chunk stays in the line; lines longer than a chunk
// reach the parser whole.
TEST(RunChildProcess, LinesAcrossChunks)
{
    Recorder r;
    const std::string head(79, 'a');
    const std::string longLine(300, 'b');
    ASSERT_EQ(r.Run({STUB_CHILD, "raw", head + "\r", "sleep", "200", "raw", "\nx\r\n", "line", longLine}), 1);
    EXPECT_EQ(r.lines, (std::vector<std::string>{head + "\r", "x", longLine}));
}

// The user interface runs during a run: after every chunk, and while the child is quiet.
TEST(RunChildProcess, TimersRunDuringTheRun)
{
    for (const std::vector<std::string>& argv :
         {std::vector<std::string>{STUB_CHILD, "repeat", "6", "60", "line"},
          std::vector<std::string>{STUB_CHILD, "sleep", "400"}}) {
        Recorder r;
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(20);
        EXPECT_EQ(r.Run(argv), 1);
        EXPECT_GE(ticks, 3);
    }
}

TEST(RunChildProcess, MissingProgramPostsNothing)
{
    Recorder r;
    std::uint32_t code = 99;
    EXPECT_EQ(r.Run({"/nonexistent/pellum", "-l", "a.lin"}, 100, &code), 0);
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(r.messages.empty());
}

TEST(RunChildProcess, CrashGivesSignalExitCode)
{
    Recorder r;
    std::uint32_t code = 0;
    EXPECT_EQ(r.Run({STUB_CHILD, "line", "x", "abort"}, 1, &code), 1);
    EXPECT_EQ(code, 256u + 6u);
}

TEST(RunChildProcess, WithoutTargetNothingIsPostedButTheSolverErrorIsStillSeen)
{
    runtest::App();
    const int context = kSolverRunContext;
    std::uint32_t code = 0;
    RunnerParsers() = RunnerParserState{};
    EXPECT_EQ(RunChildProcess({STUB_CHILD, "line", " Solving Error"}, &context, nullptr, ParseSolverProgress, &code),
              1);
    EXPECT_TRUE(RunnerParsers().solverError);
}

// The stand-in child under the names of the mesher and the solver in a program folder.
struct StandInPrograms {
    testsupport::TempDir dir{"runprograms"};
    StandInPrograms()
    {
        fs::create_symlink(STUB_CHILD, dir / "pellum");
        fs::create_symlink(STUB_CHILD, dir / "kolvex");
    }
};

struct CodeCase {
    std::string script;
    int mesher;
    int solver;
};

// The binder's mesher and solver runs through the document's runner as the
// desktop installs it: their result codes follow the exit code; a solver that
// reports "Error" on its console fails the run. The runs show no box: the
// document says what failed, with the reason (RunBinderSolver).
TEST(DocBinderServices, ResultCodesFollowTheExitCode)
{
    runtest::MainWindow main;
    ui::MessageBoxRecorder boxes;
    StandInPrograms programs;
    testsupport::TempDir dir("runcodes");
    const std::string input = (dir / "part.lin").string(), deck = (dir / "part.zvi").string();
    std::ofstream(input) << "x";
    std::ofstream(deck) << "x";
    const std::vector<CodeCase> cases = {
        {"exit|0", 0, 0},
        {"exit|1", 3, 3},
        {"exit|13", 6, 6},
        {"exit|100", 5, 8},
        {"exit|2", 5, 5},
        {"abort", 5, 5},
        // The solver's console is kept: its solving error is told apart.
        {"line| Solving Error|exit|0", 0, 7},
    };
    MonitoredChildRunner runner;
    DocBinderServices services(programs.dir.path(), &runner);
    for (const CodeCase& c : cases) {
        runtest::StubScript script(c.script);
        EXPECT_EQ(RunMesher(services, input, 2, 4, services.ProgramPath("pellum")), c.mesher) << c.script;
        EXPECT_EQ(RunSolverProgram(services, deck, dir.path().string(), services.ProgramPath("kolvex")), c.solver)
            << c.script;
    }
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_FALSE(services.Cancelled());

    runtest::StubScript script("exit|0");
    EXPECT_EQ(RunMesher(services, (dir / "missing.lin").string(), 3, 3, services.ProgramPath("pellum")), 1);
    EXPECT_EQ(RunMesher(services, input, 3, 3, (dir / "pellum").string()), 2);
    EXPECT_EQ(RunSolverProgram(services, (dir / "missing.zvi").string(), "", services.ProgramPath("kolvex")), 1);
    EXPECT_EQ(RunSolverProgram(services, deck, "", (dir / "kolvex").string()), 2);
    EXPECT_EQ(services.Run(BinderRunServices::Program::Mesher, {(dir / "nothing").string()}, "", nullptr), -1);
    DocBinderServices none(programs.dir.path(), nullptr);
    EXPECT_EQ(RunMesher(none, input, 3, 3, none.ProgramPath("pellum")), 5);
}

// The solver runs in the deck's folder, named with quotes, blanks and a
// semicolon; the program's own folder stays.
TEST(DocBinderServices, SolverRunsInTheDecksFolderWithTheNamesAsTheyStand)
{
    runtest::MainWindow main;
    StandInPrograms programs;
    const fs::path folder = programs.dir / "it's a; \"deck\" folder";
    fs::create_directories(folder);
    const fs::path deck = folder / "cup's; 1 \"x\".zvi";
    std::ofstream(deck) << "x";
    const fs::path scratch = programs.dir / "Temp dir";
    const fs::path before = fs::current_path();
    runtest::StubScript script("mark|ran-here");
    MonitoredChildRunner runner;
    DocBinderServices services(programs.dir.path(), &runner);
    EXPECT_EQ(RunSolverProgram(services, deck.string(), scratch.string(), services.ProgramPath("kolvex")), 0);
    EXPECT_TRUE(fs::exists(folder / "ran-here"));
    EXPECT_EQ(fs::current_path(), before);
}

}  // namespace
