// parvis with the Open CASCADE layer, run as a program: the plate it writes as
// STEP, read back by Open CASCADE's own reader (also of a blank with holes and
// several outlines, translated by the geometry translator), and the runs that
// end with a message and leave no STEP file.

#include "BlankFixture.h"
#include "ParvisProgramRun.h"
#include "ParvisMessages.h"
#include "RunProgram.h"
#include "StepProbe.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

using parvis_test::Blank;
using parvis_test::Plate;
using parvis_test::Part;
namespace fs = std::filesystem;

TEST(ParvisProgram, PlateIsOneSolidOfTheDeckThickness)
{
    Part part;
    part.Session("Variable=0.001\n");
    parvis_test::WriteBlank(part.Folder(), "plate", Plate());
    const testsupport::RunResult r = part.Run();
    ASSERT_TRUE(r.ok()) << r.describe();
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(IsPlate(ProbeStep(part.sheet), 100, 50, 1.5875, 1e-6));
}

// Inches in the IGES file and the LIN file, no material block in the deck: the
// thickness is the CAD document's first variable, 0.002 m.
TEST(ParvisProgram, InchBlankTakesTheThicknessFromTheCadDocument)
{
    Part part;
    part.Session("Variable=0.002\nVariable=0.5\n");
    Blank b;
    b.thicknessInch.reset();
    b.igesUnit = 1;
    b.loops = {parvis_test::Rectangle(3.937007874, 1.968503937)};
    parvis_test::WriteBlank(part.Folder(), "plate", b);
    const testsupport::RunResult r = part.Run();
    ASSERT_TRUE(r.ok()) << r.describe();
    EXPECT_TRUE(IsPlate(ProbeStep(part.sheet), 100, 50, 2, 1e-5));
}

// The blank as the program exports it (its IGES writer) and as the translator
// writes its LIN file: the sheet carries every outline and every hole, one solid
// an outline, of the blank's area times the thickness. An outline-only export
// (its lines can be pieces of a loop) is refused.
TEST(ParvisProgram, SheetCarriesTheBlanksHolesAndEveryOutline)
{
    using parvis_test::Circle;
    using parvis_test::Rectangle;
    auto polygonArea = [](double r, int n) { return 0.5 * n * r * r * std::sin(2 * std::numbers::pi / n); };
    const std::vector<parvis_test::Loop> holed{Rectangle(100, 60), Circle(50, 30, 15, 64)};
    struct Case {
        const char* name;
        std::vector<parvis_test::Loop> loops;
        int format;
        int solids;
        double area;
    };
    const Case cases[] = {
        {"plate with a hole", holed, 55, 1, 6000 - polygonArea(15, 64)},
        {"plate with a hole, exported as surface and outline", holed, 56, 1, 6000 - polygonArea(15, 64)},
        {"two plates", {Rectangle(100, 60), Rectangle(50, 40, 120, 0)}, 55, 2, 8000},
        {"an island in a hole",
         {Rectangle(100, 60), Circle(50, 30, 25, 64), Circle(50, 30, 10, 32)},
         55,
         2,
         6000 - polygonArea(25, 64) + polygonArea(10, 32)},
    };
    for (const Case& c : cases) {
        Part part(true);
        part.Session();
        parvis_test::WriteBlankIges(part.Folder(), "plate", c.loops, c.format);
        const testsupport::RunResult r = part.Run();
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.describe();
        EXPECT_EQ(r.out, "") << c.name;
        const StepProbe p = ProbeStep(part.sheet);
        EXPECT_TRUE(p.valid) << c.name;
        EXPECT_EQ(p.solids, c.solids) << c.name;
        EXPECT_NEAR(p.volume, c.area * 1.5875, c.area * 1.5875 * 1e-4) << c.name;
        EXPECT_NEAR(p.dz, 1.5875, 1e-9) << c.name;
    }
    Part part(true);
    part.Session();
    parvis_test::WriteBlankIges(part.Folder(), "plate", holed, 54);
    const testsupport::RunResult r = part.Run();
    EXPECT_EQ(r.exitCode, 1) << r.describe();
    EXPECT_EQ(r.out, std::string(parvis::msg::kNoSurface) + "\n");
    EXPECT_FALSE(fs::exists(part.sheet));
}

// The translator works in a folder of its own: a "trans.msg" and a LIN file of
// the blank's name that the user keeps beside the part stay byte for byte, the
// sheet is the blank's IGES file's, and no work folder stays.
TEST(ParvisProgram, TranslatesApartFromTheUsersFiles)
{
    Part part(true);
    part.Session();
    parvis_test::WriteBlankIges(part.Folder(), "plate", {parvis_test::Rectangle(100, 60)}, 55);
    const std::string users = "the user's own file\n";
    for (const char* name : {"trans.msg", "plate_blank.lin"}) parvis_test::WriteText(part.Folder() / name, users);
    const testsupport::RunResult r = part.Run();
    ASSERT_TRUE(r.ok()) << r.describe();
    const StepProbe p = ProbeStep(part.sheet);
    EXPECT_NEAR(p.volume, 6000 * 1.5875, 6000 * 1.5875 * 1e-4);
    for (const char* name : {"trans.msg", "plate_blank.lin"}) {
        std::ifstream in(part.Folder() / name, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), users) << name;
    }
    for (const auto& entry : fs::directory_iterator(part.Folder()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

TEST(ParvisProgram, EndingCasesGiveTheirMessageAndNoStepFile)
{
    struct Case {
        const char* name;
        std::function<void(const Part&)> spoil;
        bool session;
        const char* message;
        int exitCode;
    };
    const Case cases[] = {
        {"unsaved document and no session", [](const Part&) {}, false, parvis::msg::kSaveDocument, 1},
        {"no deck", [](const Part& p) { fs::remove(p.Folder() / "plate.zvi"); }, true, parvis::msg::kNoDeck, 1},
        {"no IGES file", [](const Part& p) { fs::remove(p.Folder() / "plate_blank.igs"); }, true,
         parvis::msg::kNoIges, 1},
        {"IGES without unit",
         [](const Part& p) { parvis_test::WriteText(p.Folder() / "plate_blank.igs", "S\nS\nS\n1H,,1H;,,,,;\n"); },
         true, parvis::msg::kNoUnit, 1},
        {"no LIN file", [](const Part& p) { fs::remove(p.Folder() / "plate_blank.lin"); }, true, parvis::msg::kNoLin,
         1},
        {"LIN of lines without a surface",
         [](const Part& p) {
             Blank b = Plate();
             b.surface = false;
             parvis_test::WriteBlank(p.Folder(), "plate", b);
         },
         true, parvis::msg::kNoSurface, 1},
        {"bow-tie outline",
         [](const Part& p) {
             Blank b;
             b.loops = {{{0, 0}, {100, 50}, {100, 0}, {0, 50}, {0, 0}}};
             parvis_test::WriteBlank(p.Folder(), "plate", b);
         },
         true, parvis::msg::kNotClosed, 1},
    };
    for (const Case& c : cases) {
        Part part;
        part.Session();
        parvis_test::WriteBlank(part.Folder(), "plate", Plate());
        c.spoil(part);
        const testsupport::RunResult r = part.Run(c.session);
        ASSERT_TRUE(r.started && !r.timedOut && r.signal == 0) << c.name << ": " << r.describe();
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(r.out, std::string(c.message) + "\n") << c.name;
        EXPECT_FALSE(fs::exists(part.sheet)) << c.name;
        EXPECT_FALSE(fs::exists(part.dir / "plate_sheet.stp")) << c.name;
    }
}

// Damaged files end with a message (or a run without a base feature), never a crash.
TEST(ParvisProgram, BadFilesGiveAMessage)
{
    struct Case {
        const char* name;
        const char* file;
        std::string text;
        std::string message;
    };
    const std::string head = "VELT DATA (LARGE FORMAT) \nSURF      1 \n";
    const Case cases[] = {
        {"binary LIN", "plate_blank.lin", std::string("\x7f" "ELF\x01\x02\0\0\xff\xfe", 10), parvis::msg::kNoSurface},
        {"LIN with an empty line before the surface", "plate_blank.lin", "VELT DATA\n\nSURF      1\n",
         parvis::msg::UnreadableOutline("record 3: unexpected end of file in surface 1 (record 3)")},
        {"LIN of text points", "plate_blank.lin", head + "abc def\nxyz\n-\n.\n",
         parvis::msg::UnreadableOutline("record 3: unreadable surface header in surface 1 (record 2)")},
        {"LIN of one long line", "plate_blank.lin", head + std::string(1 << 20, '9') + "\n",
         parvis::msg::UnreadableOutline("record 3: record longer than 255 characters")},
        {"deck with an empty line", "plate.zvi", "deck\n\nblock V\n", parvis::msg::kNoDeck},
        {"empty deck", "plate.zvi", "", ""},
        {"deck ending at block V", "plate.zvi", "deck\nblock V - Material Properties\n1 2 3\n", ""},
    };
    for (const Case& c : cases) {
        Part part;
        part.Session();
        parvis_test::WriteBlank(part.Folder(), "plate", Plate());
        parvis_test::WriteText(part.Folder() / c.file, c.text);
        const testsupport::RunResult r = part.Run();
        ASSERT_TRUE(r.started && !r.timedOut && r.signal == 0) << c.name << ": " << r.describe();
        EXPECT_EQ(r.out, c.message.empty() ? "" : c.message + "\n") << c.name;
        if (!c.message.empty()) {
            EXPECT_EQ(r.exitCode, 1) << c.name;
            EXPECT_FALSE(fs::exists(part.sheet)) << c.name;
        } else {
            // The thickness stays at "1" and the plate is built.
            EXPECT_EQ(r.exitCode, 0) << c.name << ": " << r.describe();
            EXPECT_NEAR(ProbeStep(part.sheet).volume, 5000, 5000 * 1e-6) << c.name;
        }
    }
}
