/*
 * Drives OccCadSystem through whole runs, from finding a session to making the base feature, and
 * checks the STEP file left behind by reading it back with ProbeStep. Session prepares the file
 * and environment variable that AttachToCadApplication relies on, so it comes before attaching;
 * Profile then draws and ties the loops. Profile coordinates are in metres, while the thickness
 * and the measured solid are in millimetres. The variable belongs to the whole process, so each
 * test unsets it at its end.
 */
#include "OccCadSystem.h"
#include "StepProbe.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {

// A running session whose active part lies in the folder.
void Session(const testsupport::TempDir& dir, const std::string& text)
{
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // variable points to it.
    std::ofstream(dir / "session.ini") << text;
    setenv(OccCadSystem::kSessionVariable, (dir / "session.ini").c_str(), 1);
}

// A profile of closed loops, the lines counted on from loop to loop.
void Profile(OccCadSystem& cad, const std::vector<std::vector<ProfilePoint>>& loops)
{
    // The order matters: AddLine throws as long as GetProfileLines has not fetched the collection.
    cad.AddSheetMetalDocument("SolidEdge.SheetMetalDocument", "normal.psm");
    cad.GetFirstPlane();
    cad.AddProfileOnPlane();
    cad.GetProfileLines();
    for (const auto& corners : loops) {
        const std::size_t n = corners.size();
        // The remainder closes the loop: with four corners, the line for i = 3 runs from corner 3
        // back to corner 0.
        for (std::size_t i = 0; i < n; ++i)
            cad.AddLine(corners[i][0], corners[i][1], corners[(i + 1) % n][0], corners[(i + 1) % n][1]);
    }
    cad.GetProfileRelations();
    int first = 1;
    for (const auto& corners : loops) {
        const int n = static_cast<int>(corners.size());
        for (int k = 0; k < n; ++k) cad.TieLineEndToLineStart(first + k, first + (k + 1) % n);
        first += n;
    }
}

std::vector<ProfilePoint> Rectangle(double x, double y, double w, double h)
{
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

}  // namespace

TEST(OccCadSystem, PlateFromEitherTurnOfTheOutlineIsOneValidSolidInMillimetres)
{
    // Each pass has a fresh folder, so a file from the first pass cannot satisfy the checks of the
    // second.
    for (bool clockwise : {false, true}) {
        testsupport::TempDir dir("occcad");
        Session(dir, "ActiveDocument=" + (dir / "plate.par").string() + "\nVariable=0.001\n");
        OccCadSystem cad;
        cad.AttachToCadApplication();
        EXPECT_EQ(cad.ReadDocumentFolder(), dir.path().string());
        EXPECT_EQ(cad.ReadDocumentName(), "plate.par");
        EXPECT_EQ(cad.ReadFirstVariableValue(), 0.001);
        std::vector<ProfilePoint> corners{{0, 0}, {0.1, 0}, {0.1, 0.05}, {0, 0.05}};
        if (clockwise) std::reverse(corners.begin(), corners.end());
        Profile(cad, {corners});
        EXPECT_EQ(cad.CloseProfile(), 0) << cad.CloseProblem();
        cad.SetMaterialThickness("MaterialThickness", "1.5875");
        cad.AddBaseFeature();
        cad.ClearProfileFlag();
        cad.Release();
        // The sheet lies beside the part and takes its name without the extension: plate.par gives
        // plate_sheet.stp.
        EXPECT_EQ(cad.SheetFile(), dir / "plate_sheet.stp");
        EXPECT_TRUE(IsPlate(ProbeStep(dir / "plate_sheet.stp"), 100, 50, 1.5875, 1e-6));
    }
    unsetenv(OccCadSystem::kSessionVariable);
}

// Each outline with the holes inside it is one solid: a plate 100 x 60 mm with a
// square hole 20 mm wide, and a second plate 50 x 40 mm beside it.
TEST(OccCadSystem, OutlinesWithTheirHolesAreOneSolidEach)
{
    testsupport::TempDir dir("occcad");
    Session(dir, "ActiveDocument=" + (dir / "plate.par").string() + "\n");
    OccCadSystem cad;
    cad.AttachToCadApplication();
    std::vector<ProfilePoint> hole = Rectangle(0.04, 0.02, 0.02, 0.02);
    std::reverse(hole.begin(), hole.end());
    Profile(cad, {Rectangle(0, 0, 0.1, 0.06), hole, Rectangle(0.12, 0, 0.05, 0.04)});
    EXPECT_EQ(cad.CloseProfile(), 0) << cad.CloseProblem();
    cad.SetMaterialThickness("MaterialThickness", "2");
    cad.AddBaseFeature();
    cad.Release();
    const StepProbe p = ProbeStep(dir / "plate_sheet.stp");
    EXPECT_TRUE(p.valid);
    EXPECT_EQ(p.solids, 2);
    // The areas are 100 x 60 = 6000, less 20 x 20 = 400, plus 50 x 40 = 2000; 7600 mm² at 2 mm
    // thickness gives 15200 mm³.
    EXPECT_NEAR(p.volume, (6000 - 400 + 2000) * 2.0, 1e-6);
    // The second plate starts at 120 mm and is 50 mm wide, so the box over both ends at 170.
    EXPECT_NEAR(p.dx, 170, 1e-6);
    unsetenv(OccCadSystem::kSessionVariable);
}

TEST(OccCadSystem, RefusedOperationsLeaveNoBody)
{
    testsupport::TempDir dir("occcad");
    unsetenv(OccCadSystem::kSessionVariable);
    OccCadSystem cad;
    EXPECT_THROW(cad.AttachToCadApplication(), CadError);
    EXPECT_THROW(cad.ReadDocumentFolder(), CadError);
    cad.StartCadApplication();
    cad.AddPartDocument("SolidEdge.PartDocument");
    // Once started, a document that was never saved answers with an empty folder, where the same
    // read threw before.
    EXPECT_EQ(cad.ReadDocumentFolder(), "");
    EXPECT_THROW(cad.ReadFirstVariableValue(), CadError);
    EXPECT_THROW(cad.AddLine(0, 0, 1, 0), CadError);  // no lines collection yet

    Session(dir, "ActiveDocument=" + (dir / "p.par").string() + "\n");
    OccCadSystem bow;
    bow.AttachToCadApplication();
    Profile(bow, {{{0, 0}, {0.1, 0.1}, {0.1, 0}, {0, 0.1}}});
    EXPECT_EQ(bow.CloseProfile(), 1);
    EXPECT_EQ(bow.CloseProblem(), "the loop from line 1 crosses itself");
    // A unit in the formula, a negative value and another variable name are each refused; the
    // plain "2" afterwards must still be accepted.
    EXPECT_THROW(bow.SetMaterialThickness("MaterialThickness", "1.5 mm"), CadError);
    EXPECT_THROW(bow.SetMaterialThickness("MaterialThickness", "-2"), CadError);
    EXPECT_THROW(bow.SetMaterialThickness("Thickness", "2"), CadError);
    bow.SetMaterialThickness("MaterialThickness", "2");
    // Caught by hand because the message matters too: it must carry the reason CloseProfile found.
    try {
        bow.AddBaseFeature();
        ADD_FAILURE() << "a base feature on a profile crossing itself";
    } catch (const CadError& e) {
        EXPECT_STREQ(e.what(), "the profile is not closed: the loop from line 1 crosses itself");
    }
    EXPECT_THROW(bow.TieLineEndToLineStart(4, 5), CadError);
    bow.Release();
    EXPECT_FALSE(std::filesystem::exists(dir / "p_sheet.stp"));
    unsetenv(OccCadSystem::kSessionVariable);
}
