// The add-on's run against the recording CAD layer: the calls in order, the
// thickness taken from the deck, and the outline cases of the LIN reading.

#include "BlankFixture.h"
#include "ParvisMessages.h"
#include "ParvisRun.h"
#include "RecordingCadSystem.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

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
    hooks.translate = [&](const std::vector<std::string>& argv, std::string&) {
        o.translatorArgs = argv;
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
    const std::vector<std::string> translator{"/opt/drevanto/bin/VELQUOR", "-i", (dir / "plate_blank.igs").string()};
    EXPECT_EQ(o.translatorArgs, translator);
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

// Segments drawn from the first LINE record's points, in metres.
TEST(ParvisRun, OutlineCases)
{
    struct Case {
        const char* name;
        Blank blank;
        std::size_t segments;
        const char* message;
    };
    auto pts = [](int n) {
        std::vector<std::array<double, 2>> p;
        for (int i = 0; i < n; ++i) p.push_back({10.0 * i, i % 2 == 0 ? 0.0 : 5.0});
        return p;
    };
    auto blank = [](std::vector<std::array<double, 2>> p, bool surf, bool secondLine) {
        Blank b;
        b.points = std::move(p);
        b.surf = surf;
        b.secondLine = secondLine;
        return b;
    };
    const Case cases[] = {
        {"five points, then LINE 2: the fifth dropped", blank(pts(5), true, true), 4, nullptr},
        {"five points to the end of the file", blank(pts(5), true, false), 5, nullptr},
        {"three points, then LINE 2: none dropped", blank(pts(3), true, true), 3, nullptr},
        {"no SURF but LINE 2", blank(pts(5), false, true), 4, nullptr},
        {"no SURF to the end of the file", blank(pts(5), false, false), 0, parvis::msg::kNoSurface},
        {"one point", blank(pts(1), true, false), 1, nullptr},
        {"no point", blank({}, true, false), 0, nullptr},
    };
    for (const Case& c : cases) {
        const Outcome o = RunBlank(c.blank);
        EXPECT_EQ(o.lines.size(), c.segments) << c.name;
        if (c.message) {
            EXPECT_EQ(o.messages, std::vector<std::string>{c.message}) << c.name;
            EXPECT_EQ(o.log.back(), "Release") << c.name;
            EXPECT_EQ(std::count(o.log.begin(), o.log.end(), "AddBaseFeature"), 0) << c.name;
        } else {
            EXPECT_TRUE(o.messages.empty()) << c.name;
            EXPECT_EQ(std::count(o.log.begin(), o.log.end(), "CloseProfile"), 1) << c.name;
            EXPECT_EQ(std::count(o.log.begin(), o.log.end(), "AddBaseFeature"), 1) << c.name;
        }
        if (!o.lines.empty()) {
            // The last segment runs back to point 1.
            EXPECT_EQ(o.lines.back()[2], 0.0) << c.name;
            EXPECT_EQ(o.lines.back()[3], 0.0) << c.name;
        }
    }
    // Inches: 10.0 in the LIN file is 0.254 m; a blank x column reads 0.
    testsupport::TempDir dir("parvis");
    Blank inch = blank({{10, 0}, {10, 10}, {5, 10}}, true, false);
    inch.igesUnit = 1;
    parvis_test::WriteBlank(dir.path(), "plate", inch);
    std::string text;
    {
        std::ifstream in(dir / "plate_blank.lin");
        std::stringstream s;
        s << in.rdbuf();
        text = s.str();
    }
    const std::size_t last = text.rfind('\n', text.size() - 2);
    text.replace(last + 1, 20, std::string(20, ' '));
    parvis_test::WriteText(dir / "plate_blank.lin", text);
    const Outcome o = RunOn(dir);
    ASSERT_EQ(o.lines.size(), 3u);
    EXPECT_NEAR(o.lines[0][0], 0.254, 1e-15);
    EXPECT_NEAR(o.lines[1][3], 0.254, 1e-15);
    EXPECT_EQ(o.lines[2][0], 0.0);
    EXPECT_NEAR(o.lines[2][1], 0.254, 1e-15);
}
