// The damage sweep (scripts/damage-sweep.sh): its slice of the example files
// passes on this build; a build whose programs go wrong on a damaged copy is
// flagged, each fault by its own kind; and the copies it calls harmless read in
// Open CASCADE as the files they are made from.
#include "RunProgram.h"
#include "TempDir.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <XSControl_Reader.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSource = DREVANTO_SOURCE_DIR;
const fs::path kBuild = fs::path(DREVANTO_BIN_DIR).parent_path();

testsupport::RunResult Sweep(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv = {"bash", (kSource / "scripts" / "damage-sweep.sh").string(), "-j", "2"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    testsupport::RunOptions options;
    options.timeout = std::chrono::minutes(10);
    return testsupport::runProgram(argv, options);
}

void Write(const fs::path& file, const std::string& text)
{
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// A build whose one program is a script standing for the real one (REAL in the
// script), the other programs the real build's.
fs::path FakeBuild(const fs::path& folder, const std::string& program, const std::string& script)
{
    fs::create_directories(folder / "bin");
    for (const auto& entry : fs::directory_iterator(kBuild / "bin"))
        if (entry.path().filename() != program) fs::create_symlink(entry.path(), folder / "bin" / entry.path().filename());
    Write(folder / "bin" / program, "#!/bin/bash\nREAL='" + (kBuild / "bin" / program).string() + "'\n" + script);
    fs::permissions(folder / "bin" / program, fs::perms::owner_all);
    return folder;
}

// The sweep's line of a copy and a program: its flags, or "missing".
std::string FlagsOf(const std::string& out, const std::string& copy, const std::string& program)
{
    std::istringstream lines(out);
    std::string line;
    const std::regex row("^\\S+\\s+" + copy + "\\s+" + program + "\\s+(\\S+\\s+\\S+\\s+\\S+\\s+\\S+\\s*(\\S+\\s+\\S+\\s+\\S+\\s+\\S+)?)\\s*(.*)$");
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_match(line, m, row)) return m[3].str();
    }
    return "missing";
}

// A sweep of one build: the line of a copy and a program, its exit, losses/notes, mesh
// and blank, one blank between them, or "missing".
std::string ResultOf(const std::string& out, const std::string& copy, const std::string& program)
{
    std::istringstream lines(out);
    std::string line;
    const std::regex row("^\\S+\\s+" + copy + "\\s+" + program + "\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+(\\S+).*$");
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_match(line, m, row)) return m[1].str() + " " + m[2].str() + " " + m[3].str() + " " + m[4].str();
    }
    return "missing";
}

}  // namespace

// The solver writes one summary block a step where the deck asks for the step
// files (control slot 29): the sweep measures the final step's blank, as the
// deck without the option gives it (the sweep's panel deck: 37.5917 sq. in.
// after its first step, 37.6386 after its third).
TEST(DamageSweep, MeasuresTheSolversFinalStep)
{
    testsupport::TempDir dir("damage-steps");
    Write(dir / "slice.txt", (kSource / "testsupport" / "damage" / "tests" / "data" / "panel.zvi").string() + " option-29\n");
    const testsupport::RunResult run = Sweep({"-t", "60", "-s", (dir / "slice.txt").string(), kBuild.string()});
    ASSERT_TRUE(run.started) << run.describe();
    EXPECT_EQ(ResultOf(run.out, "undamaged", "kolvex"), "0 0/0 37.6386 37.6386") << run.out;
    EXPECT_EQ(ResultOf(run.out, "option-29", "kolvex"), "0 0/0 37.6386 37.6386") << run.out;
}

// A run that failed gives no blank, whatever figures of its steps the solver
// showed as they passed (the hem with the step files on is refused at its last
// step, its outline crossing itself); results the solver marks to be confirmed
// count as losses of its run, as the document takes them.
TEST(DamageSweep, TakesNoFigureFromAFailedRunAndCountsResultsToConfirm)
{
    testsupport::TempDir dir("damage-confirm");
    Write(dir / "hem.txt", (kSource / "testsupport" / "damage" / "tests" / "data" / "hem.zvi").string() + " option-29\n");
    const testsupport::RunResult hem = Sweep({"-t", "60", "-s", (dir / "hem.txt").string(), kBuild.string()});
    ASSERT_TRUE(hem.started) << hem.describe();
    EXPECT_EQ(ResultOf(hem.out, "option-29", "kolvex"), "125 0/0 - -") << hem.out;

    const fs::path marked = FakeBuild(dir / "marked", "kolvex",
                                      "rc=0; \"$REAL\" \"$@\" || rc=$?\n"
                                      "printf ' --->Results to confirm: 1 of the 64 elements comes out beyond what the "
                                      "sheet can take\\n element 3: turned over in the blank\\n\\n' >> \"${2%.zvi}.sum\"\n"
                                      "exit $rc\n");
    Write(dir / "plate.txt", (kSource / "testsupport" / "damage" / "tests" / "data" / "plate8.zvi").string() + " crlf\n");
    const testsupport::RunResult plate = Sweep({"-t", "60", "-s", (dir / "plate.txt").string(), marked.string()});
    ASSERT_TRUE(plate.started) << plate.describe();
    EXPECT_EQ(ResultOf(plate.out, "undamaged", "kolvex"), "0 1/0 4 4") << plate.out;
}

// CI's slice: harmless and damaging copies of the small example files, each
// judged against the undamaged file's run of this build: none is flagged.
TEST(DamageSweep, CiSliceOfTheExamplesPasses)
{
    const fs::path slice = kSource / "testsupport" / "damage" / "ci-slice.txt";
    const testsupport::RunResult run = Sweep({"-s", slice.string(), kBuild.string()});
    ASSERT_TRUE(run.started) << run.describe();
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    // Every copy of the slice was made and run.
    std::ifstream in(slice);
    std::string line;
    int copies = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line.substr(0, line.find('#')));
        std::string file, copy;
        if (!(fields >> file >> copy)) continue;
        ++copies;
        EXPECT_NE(run.out.find(" " + copy + " "), std::string::npos) << copy << "\n" << run.out << run.err;
    }
    EXPECT_GE(copies, 8);
    EXPECT_NE(run.out.find("flags in the build: SILENT 0, REFUSED 0, CALLED-LOSS 0, HANG 0, CRASH 0, CHANGED 0"),
              std::string::npos)
        << run.out;
}

// A build with one program gone wrong on a damaged copy, run alone and against
// this build as its reference: the copy is flagged on that program's line, the
// sweep exits 1, and against this build the run is "WORSE".
TEST(DamageSweep, FlagsEachKindOfFault)
{
    testsupport::TempDir dir("damage-sweep");
    // Two plates; the copy "drop-bLINE" loses the first one's boundary, and with it the plate.
    const std::string plate = "    1    0    1     0\n    1    1    1    1    1\n  0.000000  0.000000  1.000000\n"
                              "  1.000000\n  0.000000  0.000000  1.000000\n  1.000000\n";
    auto row = [](double x, double y) {
        char text[64];
        std::snprintf(text, sizeof text, "%10.5f%10.5f%10.5f\n", x, y, 0.0);
        return std::string(text);
    };
    std::string lin = "VELT DATA\nPART P1\n";
    for (int k = 0; k < 2; ++k) {
        const double x = 20.0 * k;
        lin += "SURF      " + std::to_string(k + 1) + "\n" + plate + row(x, 0) + row(x + 10, 0) + row(x, 10) +
               row(x + 10, 10) + "  0.000000  1.000000\n  0.000000  1.000000\nLINE\n" + row(x, 0) + row(x + 10, 0) +
               row(x + 10, 10) + row(x, 10) + row(x, 0);
    }
    Write(dir / "two-plates.lin", lin);
    const std::string deck = (kSource / "fuzz" / "corpus" / "kolvex_deck_fuzzer" / "plate.zvi").string();
    const std::string iges = (kSource / "fuzz" / "corpus" / "iges_reader_fuzzer" / "trimmed_plate.igs").string();

    // Each fault shows only on the damaged copy: the undamaged file's run is sound.
    struct Case {
        const char* fault;
        const char* program;  // the build's program that goes wrong
        std::string script;   // its body; REAL is the program it stands for
        std::string file, copy, line, flag;
    };
    const std::vector<Case> cases = {
        {"a loss reported as success", "pellum",
         "rc=0; \"$REAL\" \"$@\" || rc=$?\nsed -i '/NOT MESHED\\|NOT READ/d' velt.msg\n"
         "[ \"$rc\" != 3 ] || rc=0\nexit $rc\n",
         (dir / "two-plates.lin").string(), "drop-bLINE", "pellum-l", "SILENT"},
        {"a harmless copy refused", "VELQUOR",
         "grep -q $'\\r' \"$2\" && { echo \"VELQUOR failed: $2\"; exit 1; }\nexec \"$REAL\" \"$@\"\n", iges, "crlf",
         "velquor", "REFUSED"},
        {"a harmless copy called a loss", "VELQUOR",
         "rc=0; \"$REAL\" \"$@\" || rc=$?\ngrep -q $'\\r' \"$2\" && echo '1 other entity was left out (see trans.msg)'\n"
         "exit $rc\n",
         iges, "crlf", "velquor", "CALLED-LOSS"},
        {"a run without end", "kolvex", "grep -q $'\\r' \"$2\" && sleep 1000\nexec \"$REAL\" \"$@\"\n", deck, "crlf",
         "kolvex", "HANG"},
        {"a crash", "kolvex", "grep -q $'\\r' \"$2\" && kill -SEGV $$\nexec \"$REAL\" \"$@\"\n", deck, "crlf", "kolvex",
         "CRASH"},
        // An option copy may change the blank, by a tenth at most: the advanced
        // iteration scheme switched on (line 6, the control line's second) doubles it.
        {"an option's blank far off", "kolvex",
         "rc=0; \"$REAL\" \"$@\" || rc=$?\nsed -n 6p \"$2\" | grep -q '^1 ' && awk '/blank  size  is/ "
         "{ $(NF-2) = sprintf(\"%.4f\", $(NF-2) * 2) } { print }' \"${2%.zvi}.sum\" >s.tmp && mv s.tmp \"${2%.zvi}.sum\"\n"
         "exit $rc\n",
         deck, "option-11", "kolvex", "SILENT"},
        {"the user's file written over", "pellum",
         "rc=0; \"$REAL\" \"$@\" || rc=$?\ngrep -q $'\\r' \"$3\" && echo >>\"$3\"\nexit $rc\n",
         (dir / "two-plates.lin").string(), "crlf", "pellum-l", "CHANGED"},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.fault);
        const fs::path build = FakeBuild(dir / ("build" + std::to_string(k)), c.program, c.script);
        Write(dir / "slice.txt", c.file + " " + c.copy + "\n");

        const testsupport::RunResult alone = Sweep({"-t", "5", "-s", (dir / "slice.txt").string(), build.string()});
        EXPECT_EQ(alone.exitCode, 1) << alone.describe() << alone.out;
        EXPECT_EQ(FlagsOf(alone.out, c.copy, c.line), c.flag) << alone.out;
        EXPECT_EQ(FlagsOf(alone.out, "undamaged", c.line), "") << alone.out;
        if (k == 0) {
            const testsupport::RunResult against =
                Sweep({"-t", "5", "-s", (dir / "slice.txt").string(), build.string(), kBuild.string()});
            EXPECT_EQ(against.exitCode, 1) << against.describe() << against.out;
            EXPECT_EQ(FlagsOf(against.out, c.copy, c.line), c.flag + " WORSE") << against.out;
        }
    }
}

// Sound input against the reference build: any change of a result is flagged
// (DIFFERS, exit 1), also one far below the 0.5 % a damaged copy is allowed, on
// the undamaged file's line once and on a harmless copy's where only the copy
// changed; a change listed with the build's whole result is KNOWN (exit 0), one
// listed by its end alone is not, and a list whose entry lacks its exit status,
// a word of a refusal's message or its decision is refused. A damaged copy whose
// loss the reference named and the build passes over in silence, or that both
// read whole but the build farther from the file, got worse; one both read whole
// and wrong is counted (exit 1) until an entry names the build's result.
TEST(DamageSweep, ComparesSoundInputWithTheReference)
{
    testsupport::TempDir dir("damage-sound");
    const std::string deck = (kSource / "fuzz" / "corpus" / "kolvex_deck_fuzzer" / "plate.zvi").string();
    const std::string name = "kolvex_deck_fuzzer/plate.zvi";
    // The solver's blank given one digit more (4.0000 becomes 4.00001): on every
    // deck, or only on one written with CRLF line ends.
    const std::string digit = "sed -i 's/\\(blank  size  is: .*[0-9]\\)\\( sq\\)/\\11\\2/' \"${2%.zvi}.sum\"\n";
    const fs::path always = FakeBuild(dir / "always", "kolvex", "rc=0; \"$REAL\" \"$@\" || rc=$?\n" + digit + "exit $rc\n");
    const fs::path crlf = FakeBuild(dir / "crlf", "kolvex",
                                    "rc=0; \"$REAL\" \"$@\" || rc=$?\ngrep -q $'\\r' \"$2\" && " + digit + "exit $rc\n");
    Write(dir / "slice.txt", deck + " crlf\n");
    const std::vector<std::string> slice = {"-t", "30", "-s", (dir / "slice.txt").string()};
    auto against = [&](const fs::path& build, std::vector<std::string> extra = {}) {
        std::vector<std::string> argv = slice;
        argv.insert(argv.end(), extra.begin(), extra.end());
        argv.push_back(build.string());
        argv.push_back(kBuild.string());
        return Sweep(argv);
    };

    const testsupport::RunResult file = against(always);
    EXPECT_EQ(file.exitCode, 1) << file.describe() << file.out;
    EXPECT_EQ(FlagsOf(file.out, "undamaged", "kolvex"), "DIFFERS") << file.out;
    EXPECT_EQ(FlagsOf(file.out, "crlf", "kolvex"), "") << file.out;  // it changed as its file did
    // Listed at the end with both results.
    EXPECT_NE(file.out.find("  " + name + " undamaged kolvex\n    reference: 0  0/0           4          4"),
              std::string::npos)
        << file.out;
    EXPECT_NE(file.out.find("    build:     0  0/0           4    4.00001  said: nothing"), std::string::npos) << file.out;

    const testsupport::RunResult copy = against(crlf);
    EXPECT_EQ(copy.exitCode, 1) << copy.describe() << copy.out;
    EXPECT_EQ(FlagsOf(copy.out, "undamaged", "kolvex"), "") << copy.out;
    EXPECT_EQ(FlagsOf(copy.out, "crlf", "kolvex"), "DIFFERS") << copy.out;

    // Explained by an entry that gives the build's result; one that gives its end alone does not.
    const std::string decision = " [The damage sweep compares sound input]";
    Write(dir / "known.txt", name + " kolvex whole,exit=0,mesh=4,blank=4.00001 the blank's last digit" + decision + "\n");
    const testsupport::RunResult known = against(always, {"-w", (dir / "known.txt").string()});
    EXPECT_EQ(known.exitCode, 0) << known.describe() << known.out;
    EXPECT_EQ(FlagsOf(known.out, "undamaged", "kolvex"), "KNOWN") << known.out;
    EXPECT_NE(known.out.find("known, the reference was wrong: " + name +
                             " kolvex: the blank's last digit (decision: The damage sweep compares sound input with the "
                             "reference ("),
              std::string::npos)
        << known.out;
    Write(dir / "vague.txt", name + " kolvex whole,exit=0 the blank's last digit" + decision + "\n");
    const testsupport::RunResult vague = against(always, {"-w", (dir / "vague.txt").string()});
    EXPECT_EQ(vague.exitCode, 1) << vague.describe() << vague.out;
    EXPECT_EQ(FlagsOf(vague.out, "undamaged", "kolvex"), "DIFFERS") << vague.out;

    // A list the sweep cannot rely on ends it before its runs (exit 2), naming the
    // entry's fault: each entry names the build's exit status, a word of what it
    // said of a refusal, a loss or notes, and the one decision it rests on.
    struct Fault {
        std::string entry, says;
    };
    for (const Fault& f : std::vector<Fault>{
             {name + " kolvex whole the blank's last digit" + decision,
              "whole: an entry names the build's exit status (exit=)"},
             {name + " kolvex whole,exit=0,mesh=4,blank=4.00001 the blank's last digit",
              "an entry ends with the decision it rests on"},
             {name + " kolvex whole,exit=0,mesh=4,blank=4.00001 the blank's last digit [A blank nobody decided]",
              "[A blank nobody decided]: no decision's heading begins so"},
             {name + " kolvex whole,exit=0,mesh=4,blank=4.00001 the blank's last digit [The damage sweep]",
              "decisions' headings begin so: name one"},
             {name + " kolvex refused,exit=100 facing away [How far a part facing away]",
              "refused,exit=100: an entry of a refusal, a loss or notes pins a word of what the build said (said=)"},
             {name + " kolvex whole,exit=0,mesh=4,blank=4,notes=1 a note [How far a part facing away]",
              "pins a word of what the build said (said=)"},
             {"*:crlf kolvex whole,exit=0,mesh=4 a file's area" + decision,
              "*:crlf: an entry for every file names a copy (*:copy) and no file's areas"},
             {name + " solver whole,exit=0,mesh=4,blank=4.00001 a program's name" + decision,
              "solver: no program of the sweep"},
             {"*:crlf kolvex as-undamaged,blank=4 the file's own blank" + decision,
              "an as-undamaged entry gives no figures"},
         }) {
        SCOPED_TRACE(f.entry);
        Write(dir / "faulty.txt", "# a comment\n" + f.entry + "\n");
        const testsupport::RunResult refused = against(always, {"-w", (dir / "faulty.txt").string()});
        EXPECT_EQ(refused.exitCode, 2) << refused.describe();
        EXPECT_NE(refused.err.find("faulty.txt:2: "), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find(f.says), std::string::npos) << refused.err;
        EXPECT_EQ(refused.out.find(" kolvex "), std::string::npos) << refused.out;  // nothing was run
    }

    // A damaged copy: the reference names the loop left open, the build closes it silently.
    const std::string plate = (kSource / "fuzz" / "corpus" / "mesher_lin_fuzz" / "plate.lin").string();
    const fs::path silent = FakeBuild(dir / "silent", "pellum",
                                      "rc=0; \"$REAL\" \"$@\" || rc=$?\nsed -i '/NOT USED\\|NOT MESHED\\|OPEN/d' velt.msg\n"
                                      "[ \"$rc\" != 3 ] || rc=0\nexit $rc\n");
    Write(dir / "open.txt", plate + " open5-bLINE\n");
    const testsupport::RunResult open =
        Sweep({"-t", "30", "-s", (dir / "open.txt").string(), silent.string(), kBuild.string()});
    EXPECT_EQ(open.exitCode, 1) << open.describe() << open.out;
    EXPECT_EQ(FlagsOf(open.out, "open5-bLINE", "pellum-l"), "WORSE") << open.out;
    // A gap the reference names in a note only, and closes: the build that closes it
    // without a word got worse too; one that names it as the reference does did not.
    const fs::path noting = FakeBuild(dir / "noting", "pellum",
                                      "rc=0; \"$REAL\" \"$@\" || rc=$?\ncmp -s \"$3\" '" + plate +
                                          "' || echo ' NOTES ON THE LIN FILE: 1' >>velt.msg\nexit $rc\n");
    Write(dir / "gap.txt", plate + " open0.1-bLINE\n");
    const testsupport::RunResult gap =
        Sweep({"-t", "30", "-s", (dir / "gap.txt").string(), silent.string(), noting.string()});
    EXPECT_EQ(gap.exitCode, 1) << gap.describe() << gap.out;
    EXPECT_EQ(FlagsOf(gap.out, "open0.1-bLINE", "pellum-l"), "WORSE") << gap.out;
    const testsupport::RunResult noted =
        Sweep({"-t", "30", "-s", (dir / "gap.txt").string(), noting.string(), noting.string()});
    EXPECT_EQ(FlagsOf(noted.out, "open0.1-bLINE", "pellum-l"), "") << noted.out;

    // A damaged copy both builds read whole and wrong, the build farther off: the
    // solver's blank of the nudged deck 2 % off in the reference, 5 % in the build.
    auto off = [&](const std::string& folder, const char* factor) {
        return FakeBuild(dir / folder, "kolvex",
                         std::string("rc=0; \"$REAL\" \"$@\" || rc=$?\ngrep -qE '[0-9]E[-+][0-9]' \"$2\" && awk -v f=") + factor +
                             " '/blank  size  is/ { $(NF-2) = sprintf(\"%.4f\", $(NF-2) * f) } { print }' "
                             "\"${2%.zvi}.sum\" >s.tmp && mv s.tmp \"${2%.zvi}.sum\"\nexit $rc\n");
    };
    const fs::path five = off("five", "1.05"), two = off("two", "1.02");
    Write(dir / "nudge.txt", deck + " nudge-III\n");
    const testsupport::RunResult farther =
        Sweep({"-t", "30", "-s", (dir / "nudge.txt").string(), five.string(), two.string()});
    EXPECT_EQ(farther.exitCode, 1) << farther.describe() << farther.out;
    EXPECT_EQ(FlagsOf(farther.out, "nudge-III", "kolvex"), "SILENT WORSE") << farther.out;
    // Nearer than the reference, but still a blank 2 % off with exit 0: not worse,
    // and counted all the same, listed with both results, until an entry that
    // names the build's whole result (the copy's blank right) explains it.
    const testsupport::RunResult nearer =
        Sweep({"-t", "30", "-s", (dir / "nudge.txt").string(), two.string(), five.string()});
    EXPECT_EQ(nearer.exitCode, 1) << nearer.describe() << nearer.out;
    EXPECT_EQ(FlagsOf(nearer.out, "nudge-III", "kolvex"), "SILENT") << nearer.out;
    EXPECT_NE(nearer.out.find("flags in the build: SILENT 1,"), std::string::npos) << nearer.out;
    EXPECT_NE(nearer.out.find("1 runs gave exit 0 and a result not the file's (SILENT, not explained; 1 of them in the "
                              "reference too)"),
              std::string::npos)
        << nearer.out;
    EXPECT_NE(nearer.out.find("  " + name + " nudge-III kolvex\n    reference: 0  0/0           4        4.2  said: nothing\n"
                              "    build:     0  0/0           4       4.08  said: nothing\n"
                              "    undamaged: 0  0/0           4          4\n"),
              std::string::npos)
        << nearer.out;
    struct Entry {
        std::string end, flags;
    };
    for (const Entry& e : std::vector<Entry>{
             {"whole,exit=0,mesh=4,blank=4.08", "KNOWN"},
             {"whole,exit=0,mesh=4,blank=4.2", "SILENT"},  // the reference's figure
             {"whole,exit=0,blank=4.08", "SILENT"},        // the mesh not named
             {"loss,exit=0,mesh=4,blank=4.08,said=nudged", "SILENT"},
         }) {
        SCOPED_TRACE(e.end);
        Write(dir / "right.txt", name + ":nudge-III kolvex " + e.end + " the nudged node's blank" + decision + "\n");
        const testsupport::RunResult run = Sweep(
            {"-t", "30", "-s", (dir / "nudge.txt").string(), "-w", (dir / "right.txt").string(), two.string(), five.string()});
        EXPECT_EQ(run.exitCode, e.flags == "KNOWN" ? 0 : 1) << run.describe() << run.out;
        EXPECT_EQ(FlagsOf(run.out, "nudge-III", "kolvex"), e.flags) << run.out;
    }
}

// A sound copy that departs from its undamaged file alike in both builds (one
// note more in each) follows that file's line; one that departs in the build
// alone differs. The list explains a copy of every file that the build reads as
// its undamaged file where the reference refused it (a name in mixed case), and
// a refusal it names right; an entry whose word the run does not say explains
// nothing.
TEST(DamageSweep, SoundCopiesFollowTheirFileOrTheList)
{
    testsupport::TempDir dir("damage-follow");
    const std::string plate = (kSource / "fuzz" / "corpus" / "mesher_lin_fuzz" / "plate.lin").string();
    const std::string deck = (kSource / "fuzz" / "corpus" / "kolvex_deck_fuzzer" / "plate.zvi").string();
    const std::string note = "echo ' NOTES ON THE LIN FILE: 1' >>velt.msg\n";
    // A note more on every LIN file and one more on a CRLF copy; a note on a CRLF copy only.
    const fs::path noteAll = FakeBuild(dir / "noteall", "pellum",
                                       "rc=0; \"$REAL\" \"$@\" || rc=$?\n" + note + "grep -q $'\\r' \"$3\" && " + note +
                                           "exit $rc\n");
    const fs::path noteCopy = FakeBuild(dir / "notecopy", "pellum",
                                        "rc=0; \"$REAL\" \"$@\" || rc=$?\ngrep -q $'\\r' \"$3\" && " + note + "exit $rc\n");
    Write(dir / "crlf.txt", plate + " crlf\n");
    const std::vector<std::string> crlf = {"-t", "30", "-s", (dir / "crlf.txt").string()};
    auto sweep = [&](std::vector<std::string> argv, const fs::path& build, const fs::path& reference) {
        argv.push_back(build.string());
        argv.push_back(reference.string());
        return Sweep(argv);
    };
    const testsupport::RunResult alike = sweep(crlf, noteAll, noteCopy);
    EXPECT_EQ(FlagsOf(alike.out, "undamaged", "pellum-l"), "DIFFERS") << alike.out;
    EXPECT_EQ(FlagsOf(alike.out, "crlf", "pellum-l"), "") << alike.out;
    const testsupport::RunResult apart = sweep(crlf, noteAll, kBuild);
    EXPECT_EQ(FlagsOf(apart.out, "undamaged", "pellum-l"), "DIFFERS") << apart.out;
    EXPECT_EQ(FlagsOf(apart.out, "crlf", "pellum-l"), "DIFFERS") << apart.out;

    // The reference refuses a deck named in mixed case; the build reads it as the
    // deck, or gives it a note more.
    const fs::path refusing = FakeBuild(dir / "refusing", "drevanto_headless",
                                        "case \"$*\" in *Part.Zvi*) echo 'drevanto_headless: open failed: Unbekannter "
                                        "Dateityp!'; exit 1;; esac\nexec \"$REAL\" \"$@\"\n");
    const fs::path noting = FakeBuild(dir / "noting", "drevanto_headless",
                                      "rc=0; \"$REAL\" \"$@\" || rc=$?\ncase \"$*\" in *Part.Zvi*) echo 'note: mixed case';; "
                                      "esac\nexit $rc\n");
    Write(dir / "mixed.txt", deck + " name-mixed\n");
    Write(dir / "every.txt", "*:name-mixed headless as-undamaged a kind by its extension in any case [Refusals and notes "
                             "that name their file]\n");
    const std::vector<std::string> mixed = {"-t", "30", "-s", (dir / "mixed.txt").string(), "-w", (dir / "every.txt").string()};
    const testsupport::RunResult read = sweep(mixed, kBuild, refusing);
    EXPECT_EQ(read.exitCode, 0) << read.describe() << read.out;
    EXPECT_EQ(FlagsOf(read.out, "name-mixed", "headless"), "KNOWN") << read.out;
    EXPECT_NE(read.out.find("known, the reference was wrong: kolvex_deck_fuzzer/plate.zvi name-mixed headless: a kind by "
                            "its extension in any case"),
              std::string::npos)
        << read.out;
    const testsupport::RunResult noted = sweep(mixed, noting, refusing);
    EXPECT_EQ(noted.exitCode, 1) << noted.describe() << noted.out;
    EXPECT_EQ(FlagsOf(noted.out, "name-mixed", "headless"), "DIFFERS") << noted.out;
    // An entry that reads the copy as its file and names it in a note explains the
    // note more only where the note says its word.
    for (const auto& [said, flags] : std::vector<std::pair<std::string, std::string>>{
             {"said=mixed", "KNOWN"}, {"said=upper", "DIFFERS"}}) {
        SCOPED_TRACE(said);
        Write(dir / "noted.txt", "*:name-mixed headless as-undamaged," + said +
                                     " a kind by its extension, the case named [Refusals and notes that name their file]\n");
        std::vector<std::string> argv = mixed;
        argv.back() = (dir / "noted.txt").string();
        const testsupport::RunResult run = sweep(argv, noting, refusing);
        EXPECT_EQ(run.exitCode, flags == "KNOWN" ? 0 : 1) << run.describe() << run.out;
        EXPECT_EQ(FlagsOf(run.out, "name-mixed", "headless"), flags) << run.out;
    }

    // The build refuses a CRLF deck (the reference solves it): KNOWN where the list
    // names the refusal with a word of its message, and only where the run says it.
    const fs::path refuses = FakeBuild(dir / "refuses", "kolvex",
                                       "grep -q $'\\r' \"$2\" && { echo 'The part faces away; merror= 100'; exit 100; }\n"
                                       "exec \"$REAL\" \"$@\"\n");
    Write(dir / "deck.txt", deck + " crlf\n");
    const std::vector<std::string> refusal = {"-t", "30", "-s", (dir / "deck.txt").string(), "-w"};
    struct Entry {
        std::string line, flags;
    };
    for (const Entry& e : std::vector<Entry>{
             {"kolvex_deck_fuzzer/plate.zvi:crlf kolvex refused,exit=100,said=faces facing away", "KNOWN"},
             {"*:crlf kolvex refused,exit=100,said=faces facing away", "KNOWN"},
             {"*:crlf kolvex refused,exit=100,said=volume the volume check", "REFUSED WORSE DIFFERS"},
             {"*:crlf kolvex refused,exit=100,said=Faces the word in another case", "REFUSED WORSE DIFFERS"},
             {"*:crlf kolvex refused,exit=1,said=faces another exit", "REFUSED WORSE DIFFERS"},
         }) {
        SCOPED_TRACE(e.line);
        Write(dir / "refusal.txt", e.line + " [How far a part facing away]\n");
        std::vector<std::string> argv = refusal;
        argv.push_back((dir / "refusal.txt").string());
        const testsupport::RunResult run = sweep(argv, refuses, kBuild);
        EXPECT_EQ(run.exitCode, e.flags == "KNOWN" ? 0 : 1) << run.describe() << run.out;
        EXPECT_EQ(FlagsOf(run.out, "crlf", "kolvex"), e.flags) << run.out;
        if (e.flags == "KNOWN") {
            EXPECT_NE(run.out.find("flags in the build: SILENT 0, REFUSED 0,"), std::string::npos) << run.out;
        }
    }
}

namespace {

struct Faces {
    int count = 0;
    double area = 0;
};

Faces Read(const fs::path& file)
{
    Faces f;
    const bool step = file.extension() == ".step";
    IGESControl_Reader iges;
    STEPControl_Reader stepReader;
    XSControl_Reader& reader = step ? static_cast<XSControl_Reader&>(stepReader) : iges;
    if (reader.ReadFile(file.c_str()) != IFSelect_RetDone) return f;
    reader.TransferRoots();
    for (int i = 1; i <= reader.NbShapes(); ++i)
        for (TopExp_Explorer e(reader.Shape(i), TopAbs_FACE); e.More(); e.Next()) {
            GProp_GProps props;
            BRepGProp::SurfaceProperties(e.Current(), props);
            ++f.count;
            f.area += props.Mass();
        }
    return f;
}

// The example cup as Open CASCADE writes it in STEP.
void WriteStepCup(const fs::path& file)
{
    IGESControl_Reader reader;
    ASSERT_EQ(reader.ReadFile((kSource / "examples" / "square_cup.igs").c_str()), IFSelect_RetDone);
    reader.TransferRoots();
    STEPControl_Writer writer;
    writer.Transfer(reader.OneShape(), STEPControl_AsIs);
    ASSERT_EQ(writer.Write(file.c_str()), IFSelect_RetDone);
}

}  // namespace

// The copies the sweep calls harmless hold the same faces and area for Open
// CASCADE as the file (a copy in another unit the area it scales to): the
// example cup in IGES and in STEP.
TEST(DamageSweep, HarmlessCopiesReadAsTheFileInOpenCascade)
{
    testsupport::TempDir dir("damage-copies");
    ASSERT_NO_FATAL_FAILURE(WriteStepCup(dir / "cup.step"));
    const fs::path mutants = kSource / "testsupport" / "damage" / "mutants.py";
    for (const fs::path& file : {kSource / "examples" / "square_cup.igs", dir / "cup.step"}) {
        SCOPED_TRACE(file.filename().string());
        const Faces original = Read(file);
        ASSERT_GT(original.count, 0);
        const testsupport::RunResult list = testsupport::runProgram({"/usr/bin/python3", mutants.string(), "list", file.string()});
        ASSERT_TRUE(list.ok()) << list.describe();
        std::istringstream lines(list.out);
        std::string name, kind;
        long size = 0;
        double scale = 1;
        int harmless = 0;
        while (lines >> name >> kind >> size >> scale) {
            if (kind != "harmless") continue;
            ++harmless;
            const fs::path copy = dir / ("copy" + file.extension().string());
            const testsupport::RunResult made = testsupport::runProgram(
                {"/usr/bin/python3", mutants.string(), "write", file.string(), name, copy.string()});
            ASSERT_TRUE(made.ok()) << made.describe();
            const Faces read = Read(copy);
            // A copy in another unit: Open CASCADE gives its faces in millimetres.
            EXPECT_EQ(read.count, original.count) << name;
            EXPECT_NEAR(read.area, original.area * scale * scale, 1e-9 * original.area * scale * scale) << name;
        }
        EXPECT_GE(harmless, 5);
    }
}
