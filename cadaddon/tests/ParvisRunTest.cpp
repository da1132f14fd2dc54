// The add-on's run against the recording CAD layer: the calls in order, the
// thickness taken from the deck, and the loops of the LIN reading.

#include "BlankFixture.h"
#include "ParvisMessages.h"
#include "ParvisRun.h"
#include "RecordingCadSystem.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;
using parvis_test::Blank;
using parvis_test::Plate;

namespace {

struct Outcome {
    bool built = false;
    std::vector<std::string> log, messages, translatorArgs;
    std::vector<std::array<double, 4>> lines;
    std::string thickness;
};

Outcome RunOn(const testsupport::TempDir& dir, RecordingCadSystem::Answers answers = {})
{
    answers.folder = dir.path().string();
    RecordingCadSystem cad(answers);
    Outcome o;
    ParvisRun::Hooks hooks;
    hooks.message = [&](const std::string& m) { o.messages.push_back(m); };
    hooks.note = [](const std::string&) {};
    // The translation is the LIN file the fixture wrote beside the blank's IGES
    // file, given beside the translator's input in parvis's work folder.
    hooks.translate = [&](const std::vector<std::string>& argv, std::string&) {
        o.translatorArgs = argv;
        const fs::path input = argv.back();
        std::error_code ec;
        fs::copy_file(fs::path(fs::canonical(input, ec)).replace_extension(".lin"),
                      fs::path(input).replace_extension(".lin"), ec);
        return true;
    };
    ParvisRun run(cad, "/opt/drevanto/bin", hooks);
    o.built = run.Run();
    o.log = cad.Log();
    o.lines = cad.Lines();
    o.thickness = run.ThicknessText();
    return o;
}

Outcome RunBlank(const Blank& blank, RecordingCadSystem::Answers answers = {})
{
    testsupport::TempDir dir("parvis");
    parvis_test::WriteBlank(dir.path(), "plate", blank);
    return RunOn(dir, answers);
}

}  // namespace

TEST(ParvisRun, PlateCallsTheCadOperationsInOrder)
{
    testsupport::TempDir dir("parvis");
    parvis_test::WriteBlank(dir.path(), "plate", Plate());
    const Outcome o = RunOn(dir);
    EXPECT_TRUE(o.built);
    EXPECT_TRUE(o.messages.empty());
    const std::vector<std::string> expected{
        "AttachToCadApplication",
        "ReadFirstVariableValue",
        "ReadDocumentFolder",
        "ReadDocumentName",
        "AddSheetMetalDocument SolidEdge.SheetMetalDocument normal.psm",
        "GetFirstPlane",
        "AddProfileOnPlane",
        "GetProfileLines",
        "AddLine 0 0 0.1 0",
        "AddLine 0.1 0 0.1 0.05",
        "AddLine 0.1 0.05 0 0.05",
        "AddLine 0 0.05 0 0",
        "GetProfileRelations",
        "TieLineEndToLineStart 1 2",
        "TieLineEndToLineStart 2 3",
        "TieLineEndToLineStart 3 4",
        "TieLineEndToLineStart 4 1",
        "CloseProfile",
        "SetMaterialThickness MaterialThickness 1.5875",
        "AddBaseFeature",
        "ClearProfileFlag",
        "Release"};
    EXPECT_EQ(o.log, expected);
    // The translator runs on the blank's IGES file in a work folder of its own beside it.
    ASSERT_EQ(o.translatorArgs.size(), 3u);
    EXPECT_EQ(o.translatorArgs[0], "/opt/drevanto/bin/VELQUOR");
    EXPECT_EQ(o.translatorArgs[1], "-i");
    const fs::path input = o.translatorArgs[2];
    EXPECT_EQ(input.filename(), "plate_blank.igs");
    EXPECT_EQ(input.parent_path().parent_path(), dir.path());
    EXPECT_EQ(input.parent_path().filename().string().rfind(".plate_blank-translation-", 0), 0u) << input;
    EXPECT_FALSE(fs::exists(input.parent_path()));
}

TEST(ParvisRun, NoRunningApplicationStartsOneWithAPartDocument)
{
    RecordingCadSystem::Answers a;
    a.running = false;
    a.failing = {"ReadFirstVariableValue", "GetFirstPlane"};
    const Outcome o = RunBlank(Plate(), a);
    ASSERT_GE(o.log.size(), 5u);
    EXPECT_EQ(o.log[1], "StartCadApplication");
    EXPECT_EQ(o.log[2], "AddPartDocument SolidEdge.PartDocument");
    EXPECT_EQ(o.log[3], "SetStartedApplicationFlag");
    // Failing steps are skipped; the deck still sets the thickness.
    EXPECT_EQ(o.thickness, "1.5875");
    EXPECT_EQ(o.lines.size(), 4u);
}

// The sixth field of the second line behind "block V", every blank counting;
// the CAD document's variable (0.002 m) comes first.
TEST(ParvisRun, ThicknessFromTheDeckLine)
{
    struct Case {
        const char* name;
        std::string line;
        const char* thickness;
    };
    const Case cases[] = {
        {"eight fields", "0 1.500000 2.500000 3.500000 4.500000 0.062500 7.000000 8.000000", "1.5875"},
        {"six fields, no blank after the sixth", "0 1.500000 2.500000 3.500000 4.500000 0.062500", "2"},
        {"two blanks move the cut", "0  1.500000 2.500000 3.500000 4.500000 0.062500 7.000000", "114.3"},
        {"not a number", "0 1.5 2.5 3.5 4.5 abc 7.0", "2"},
    };
    RecordingCadSystem::Answers a;
    a.firstVariable = 0.002;
    for (const Case& c : cases) {
        testsupport::TempDir dir("parvis");
        parvis_test::WriteBlank(dir.path(), "plate", Plate());
        parvis_test::WriteText(dir / "plate.zvi",
                               "deck\n**********\nblock V - Material Properties\n1 0 0 0 0 0 0 0\n" + c.line + "\n");
        EXPECT_EQ(RunOn(dir, a).thickness, c.thickness) << c.name;
    }
    Blank none = Plate();
    none.thicknessInch.reset();
    EXPECT_EQ(RunBlank(none, a).thickness, "2") << "no material block";
}

// Every boundary line of the LIN file's surface is a loop: drawn line by line in
// metres, the lines counted on from loop to loop, each loop tied in itself.
TEST(ParvisRun, EveryLoopIsDrawnAndTiedInItself)
{
    Blank b;
    b.loops = {parvis_test::Rectangle(100, 60), parvis_test::Circle(50, 30, 15, 6),
               parvis_test::Rectangle(50, 40, 120, 0)};
    const Outcome o = RunBlank(b);
    EXPECT_TRUE(o.built);
    EXPECT_TRUE(o.messages.empty());
    ASSERT_EQ(o.lines.size(), 14u);
    EXPECT_EQ(o.lines[4][0], 0.065);
    EXPECT_EQ(o.lines[10][0], 0.12);
    std::vector<std::string> ties;
    for (const std::string& entry : o.log)
        if (entry.rfind("TieLineEndToLineStart", 0) == 0) ties.push_back(entry.substr(22));
    const std::vector<std::string> expected{"1 2", "2 3",  "3 4",   "4 1",   "5 6",   "6 7",   "7 8",
                                            "8 9", "9 10", "10 5", "11 12", "12 13", "13 14", "14 11"};
    EXPECT_EQ(ties, expected);

    // Inches: 10.0 in the LIN file is 0.254 m.
    Blank inch;
    inch.igesUnit = 1;
    inch.loops = {{{10, 0}, {10, 10}, {5, 10}, {10, 0}}};
    const Outcome i = RunBlank(inch);
    ASSERT_EQ(i.lines.size(), 3u);
    EXPECT_NEAR(i.lines[0][0], 0.254, 1e-15);
    EXPECT_NEAR(i.lines[1][3], 0.254, 1e-15);
    EXPECT_NEAR(i.lines[2][0], 0.127, 1e-15);
}

// A LIN file that holds no surface or that the LIN reader cannot read whole ends
// the run with its message: no line is drawn and no base feature built.
TEST(ParvisRun, OutlinesTheSheetCannotCarryEndTheRun)
{
    struct Case {
        const char* name;
        std::function<void(const testsupport::TempDir&)> write;
        std::string message;
    };
    auto blank = [](std::vector<parvis_test::Loop> loops, bool surface) {
        return [loops, surface](const testsupport::TempDir& dir) {
            Blank b;
            b.loops = loops;
            b.surface = surface;
            parvis_test::WriteBlank(dir.path(), "plate", b);
        };
    };
    // The plate's LIN file with the record after the first that starts with "from" put in its place.
    auto spoilt = [](const std::string& from, const std::string& to) {
        return [from, to](const testsupport::TempDir& dir) {
            parvis_test::WriteBlank(dir.path(), "plate", Plate());
            std::ifstream in(dir / "plate_blank.lin");
            std::stringstream s;
            s << in.rdbuf();
            std::string text = s.str();
            const std::size_t start = text.find('\n', text.find(from)) + 1;
            text.replace(start, text.find('\n', start) - start, to);
            parvis_test::WriteText(dir / "plate_blank.lin", text);
        };
    };
    const parvis_test::Loop square = parvis_test::Rectangle(100, 50);
    const Case cases[] = {
        {"an outline-only export: lines, no surface", blank({square, parvis_test::Circle(50, 25, 10, 8)}, false),
         parvis::msg::kNoSurface},
        {"a boundary line without a point", blank({square, {}}, true),
         parvis::msg::UnreadableOutline("boundary line 2 of surface 1 holds no point")},
        {"a surface whose second boundary line is missing", spoilt("SURF", "    1    0    2     0"),
         parvis::msg::UnreadableOutline("record 21: unexpected end of file in surface 1 (record 3)")},
        {"a point that is no number", spoilt("LINE", "     .1E+999"),
         parvis::msg::UnreadableOutline("record 17 not known, passed over: '     .1E+999': the points after it are "
                                        "read otherwise than it meant")},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir("parvis");
        c.write(dir);
        const Outcome o = RunOn(dir);
        EXPECT_FALSE(o.built) << c.name;
        EXPECT_EQ(o.messages, std::vector<std::string>{c.message}) << c.name;
        EXPECT_TRUE(o.lines.empty()) << c.name;
        EXPECT_EQ(std::count(o.log.begin(), o.log.end(), "AddBaseFeature"), 0) << c.name;
        EXPECT_EQ(o.log.back(), "Release") << c.name;
    }
}
