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
    std::ofstream(dir / "session.ini") << text;
    setenv(OccCadSystem::kSessionVariable, (dir / "session.ini").c_str(), 1);
}

void Profile(OccCadSystem& cad, const std::vector<ProfilePoint>& corners)
{
    cad.AddSheetMetalDocument("SolidEdge.SheetMetalDocument", "normal.psm");
    cad.GetFirstPlane();
    cad.AddProfileOnPlane();
    cad.GetProfileLines();
    const int n = static_cast<int>(corners.size());
    for (int i = 0; i < n; ++i)
        cad.AddLine(corners[i][0], corners[i][1], corners[(i + 1) % n][0], corners[(i + 1) % n][1]);
    cad.GetProfileRelations();
    for (int i = 1; i <= n; ++i) cad.TieLineEndToLineStart(i, i == n ? 1 : i + 1);
}

}  // namespace

TEST(OccCadSystem, PlateFromEitherTurnOfTheOutlineIsOneValidSolidInMillimetres)
{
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
        Profile(cad, corners);
        EXPECT_EQ(cad.CloseProfile(), 0) << cad.CloseProblem();
        cad.SetMaterialThickness("MaterialThickness", "1.5875");
        cad.AddBaseFeature();
        cad.ClearProfileFlag();
        cad.Release();
        EXPECT_EQ(cad.SheetFile(), dir / "plate_sheet.stp");
        EXPECT_TRUE(IsPlate(ProbeStep(dir / "plate_sheet.stp"), 100, 50, 1.5875, 1e-6));
    }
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
    EXPECT_EQ(cad.ReadDocumentFolder(), "");
    EXPECT_THROW(cad.ReadFirstVariableValue(), CadError);
    EXPECT_THROW(cad.AddLine(0, 0, 1, 0), CadError);  // no lines collection yet

    Session(dir, "ActiveDocument=" + (dir / "p.par").string() + "\n");
    OccCadSystem bow;
    bow.AttachToCadApplication();
    Profile(bow, {{0, 0}, {0.1, 0.1}, {0.1, 0}, {0, 0.1}});
    EXPECT_EQ(bow.CloseProfile(), 1);
    EXPECT_EQ(bow.CloseProblem(), "the profile crosses itself");
    EXPECT_THROW(bow.SetMaterialThickness("MaterialThickness", "1.5 mm"), CadError);
    EXPECT_THROW(bow.SetMaterialThickness("MaterialThickness", "-2"), CadError);
    EXPECT_THROW(bow.SetMaterialThickness("Thickness", "2"), CadError);
    bow.SetMaterialThickness("MaterialThickness", "2");
    EXPECT_THROW(bow.AddBaseFeature(), CadError);
    EXPECT_THROW(bow.TieLineEndToLineStart(4, 5), CadError);
    bow.Release();
    EXPECT_FALSE(std::filesystem::exists(dir / "p_sheet.stp"));
    unsetenv(OccCadSystem::kSessionVariable);
}
