// The runner with the stand-in child: messages, line cutting, exit codes, and the
// mesher and solver runs with their command lines and result codes.
#include "ChildRunCommands.h"
#include "ProcessMessageTarget.h"
#include "RunChildProcess.h"
#include "RunTestApp.h"
#include "RunnerProgress.h"

#include "TempDir.h"

#include <gtest/gtest.h>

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

// Sets STUB_SCRIPT for the children started while it lives.
class StubScript {
public:
    explicit StubScript(const std::string& script) { setenv("STUB_SCRIPT", script.c_str(), 1); }
    ~StubScript() { unsetenv("STUB_SCRIPT"); }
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
    EXPECT_EQ(code, 128u + 6u);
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

TEST(ChildRunCommands, MesherAndSolverArguments)
{
    EXPECT_EQ(MesherArguments("/p/a b.lin", 5, 5, "/bin/pellum"),
              (std::vector<std::string>{"/bin/pellum", "-l", "/p/a b.lin", "-u", "5"}));
    EXPECT_EQ(MesherArguments("a.lin", 2.5, 10, "pellum"),
              (std::vector<std::string>{"pellum", "-q", "-l", "a.lin", "-v", "2.5,10,0.05"}));
    EXPECT_EQ(MesherArguments("a.lin", 0.1234567, 1e-5, "pellum").back(), "0.123457,1e-05,0.05");
    EXPECT_EQ(SolverArguments("/d/it's; a.zvi", "/tmp/Temp", "/bin/kolvex"),
              (std::vector<std::string>{"/bin/kolvex", "-pzvi", "/d/it's; a.zvi", "-sd", "/tmp/Temp"}));
}

TEST(ChildRunCommands, DeckFolderEndsBeforeTheLaterSeparator)
{
    EXPECT_EQ(DeckFolder("part.zvi"), "");
    EXPECT_EQ(DeckFolder("/a/b/part.zvi"), "/a/b");
    EXPECT_EQ(DeckFolder("C:\\x/y\\part.zvi"), "C:\\x/y");
    EXPECT_EQ(DeckFolder("C:\\x\\y/part.zvi"), "C:\\x\\y");
    EXPECT_EQ(DeckFolder("/part.zvi"), "");
}

struct CodeCase {
    std::string script;
    int mesher;
    int solver;
};

TEST(ChildRunCommands, ResultCodesFollowTheExitCode)
{
    runtest::App();
    testsupport::TempDir dir("runcodes");
    const fs::path input = dir / "part.lin", deck = dir / "part.zvi";
    std::ofstream(input) << "x";
    std::ofstream(deck) << "x";
    const std::vector<CodeCase> cases = {
        {"exit|0", kRunDone, kRunDone},
        {"exit|1", kRunExitOne, kRunExitOne},
        {"exit|13", kRunExitThirteen, kRunExitThirteen},
        {"exit|100", kRunFailed, kRunExitHundred},
        {"exit|2", kRunFailed, kRunFailed},
        {"abort", kRunFailed, kRunFailed},
        {"line| Solving Error|exit|0", kRunDone, kRunSolvingError},
        {"line| Solving Error|exit|13", kRunExitThirteen, kRunSolvingError},
    };
    ProcessMessageTarget target;
    for (const CodeCase& c : cases) {
        StubScript script(c.script);
        const double lo = 2, hi = 4;
        EXPECT_EQ(RunMesher(input, &lo, &hi, STUB_CHILD, &target), c.mesher) << c.script;
        EXPECT_EQ(RunSolverProgram(deck, dir.path(), STUB_CHILD, &target), c.solver) << c.script;
        EXPECT_EQ(RunSolverProgram(deck, dir.path(), STUB_CHILD, nullptr), c.solver) << c.script;
    }
    StubScript script("exit|0");
    const double size = 3;
    EXPECT_EQ(RunMesher(dir / "missing.lin", &size, &size, STUB_CHILD, &target), kRunNoInput);
    EXPECT_EQ(RunMesher(input, &size, &size, dir / "pellum", &target), kRunNoProgram);
    EXPECT_EQ(RunSolverProgram(dir / "missing.zvi", dir.path(), STUB_CHILD, &target), kRunNoInput);
    EXPECT_EQ(RunSolverProgram(deck, dir.path(), dir / "kolvex", &target), kRunNoProgram);
}

// The solver runs in the deck's folder; the program's own folder stays. The file
// names reach the child as they stand.
TEST(ChildRunCommands, SolverRunsInTheDeckFolderWithNamesUnchanged)
{
    runtest::App();
    testsupport::TempDir dir("runfolder");
    const fs::path folder = dir / "it's a; \"deck\" folder";
    fs::create_directories(folder);
    const fs::path deck = folder / "cup's; 1 \"x\".zvi";
    std::ofstream(deck) << "x";
    const fs::path before = fs::current_path();

    Recorder r;
    StubScript script("mark|ran-here|argv");
    std::uint32_t code = 0;
    const int context = 7;
    ASSERT_EQ(RunChildProcess(SolverArguments(deck, dir / "Temp dir", STUB_CHILD), &context, &r.target, r.parser,
                              &code, DeckFolder(deck.string())),
              1);
    EXPECT_TRUE(fs::exists(folder / "ran-here"));
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"-pzvi", deck.string(), "-sd", (dir / "Temp dir").string()}));

    fs::remove(folder / "ran-here");
    EXPECT_EQ(RunSolverProgram(deck, dir / "Temp dir", STUB_CHILD, nullptr), kRunDone);
    EXPECT_TRUE(fs::exists(folder / "ran-here"));
    EXPECT_EQ(fs::current_path(), before);
}

}  // namespace
