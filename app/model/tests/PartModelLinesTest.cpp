// Result lines of welded blanks on part and blank, mapped geometry points,
// the undo of section lines and the material colour legend.

#include "EntityDisplayRecord.h"
#include "ModelPoint.h"
#include "PartModel.h"
#include "QZVElement.h"
#include "QZVMappedPoint.h"
#include "QZVMappedPointTable.h"
#include "QZVMaterial.h"
#include "QZVProcessEntity.h"
#include "QZVProcessEntityList.h"
#include "QZVWeldedBlank.h"
#include "SurfaceModel.h"

#include "PartModelTestLines.h"

#include <gtest/gtest.h>

namespace {

// A line of the points (vertex flag from the third value).
Polyline* MarkedLine(const QZVFEModel& part, const std::vector<std::array<double, 3>>& points)
{
    // Each point is added by its own AddVertices call, so GetLastPoint straight after it is the
    // point just added and takes that triple's flag. The third value is only a mark; no height is
    // passed on.
    auto* line = new Polyline;
    for (const auto& p : points) {
        AddVertices(part, *line, {{p[0], p[1]}});
        line->GetLastPoint()->SetVertexFlag(p[2] != 0.0 ? 1 : 0);
    }
    return line;
}

}  // namespace

// Covers two ways into m_resultLines: splitting a line that is already there, and collecting the
// traced lines of a weld entity.
TEST(PartModelLines, ResultLinesOnPartAndBlank)
{
    PartModel model;
    UseGrid(model, 6, 4, [](int i, int j) -> std::array<double, 3> { return {1.0 * i, 1.0 * j, 0.1 * i}; });
    // A vertex pair without traced points between is no piece.
    model.m_resultLines.push_back(
        MarkedLine(*model.m_fePart, {{0.5, 0.5, 1}, {1.5, 0.5, 1}, {2.5, 0.5, 0}, {3.5, 0.5, 0}, {4.5, 0.5, 1}}));
    // The marks sit at x = 0.5, 1.5 and 4.5. The pair 0.5 to 1.5 has nothing between and is
    // dropped; 1.5 to 4.5 keeps its two unmarked points, so one piece of 4 points starting at 1.5
    // replaces the line.
    model.SplitResultLines();
    ASSERT_EQ(model.m_resultLines.size(), 1u);
    EXPECT_EQ(model.m_resultLines[0]->GetPointCount(), 4);
    EXPECT_EQ(model.m_resultLines[0]->GetDisplayState(), 3);
    EXPECT_EQ(model.m_resultLines[0]->GetFirstPoint()->GetX(), 1.5);

    // One weld line A .. B .. C traced: two pieces on the part, then their copies on the blank.
    ASSERT_TRUE(model.GetEntities()->AddNew(QZV_ENTITY_WELDED_BLANK));
    Polyline* weld = model.CreateEntityPolyline(model.m_entities->GetAt(0));
    weld->SetClosedFlag(false);
    AddVertices(*model.m_fePart, *weld, {{0.5, 0.5}, {3.5, 2.5}, {5.5, 3.5}});
    model.m_entities->GetAt(0)->Detach();  // traced as a free line
    model.RetraceConditionLines();
    model.m_entities->GetAt(0)->Attach(weld);
    // The three vertices alone would be pairs without points between, which give no pieces, so the
    // retrace has to have added some.
    ASSERT_GT(weld->GetPointCount(), 3);
    // Collecting starts the list afresh: the piece from the split above is gone, and the four
    // lines are A..B and B..C on the part, then the same two on the blank.
    model.CollectResultLines();
    ASSERT_EQ(model.m_resultLines.size(), 4u);
    ASSERT_EQ(model.m_resultLineDisplays.size(), 4u);
    // Displays and lines run in parallel, index for index, so a change to one list must be made in
    // the other too.
    EXPECT_EQ(model.m_resultLineDisplays[2]->GetPolyline(), model.m_resultLines[2]);
    for (std::size_t k = 0; k < 2; ++k) {
        const Polyline& part = *model.m_resultLines[k];
        const Polyline& blank = *model.m_resultLines[k + 2];
        ASSERT_EQ(part.GetPointCount(), blank.GetPointCount());
        for (int i = 0; i < part.GetPointCount(); ++i) {
            // The test sets no blank of its own, so x comes over unchanged, while z is not the
            // part's 0.1 * x but the one level at which the blank is drawn.
            EXPECT_NEAR(blank.GetPoint(i)->GetX(), part.GetPoint(i)->GetX(), 1e-12);
            EXPECT_EQ(blank.GetPoint(i)->GetZ(), model.GetBlankDisplayLevel());
        }
    }
    EXPECT_NEAR(model.m_resultLines[0]->GetLastPoint()->GetX(), 3.5, 1e-9);
    EXPECT_EQ(model.RemapResultLines(), 4);
}

TEST(PartModelLines, GeometryPointsOnPartAndBlank)
{
    PartModel model;
    // The height is 0.1 * y here, so the point added below at y = 1.25 with z = 0.125 lies on the
    // surface. Its coordinates are exact as floats, which lets the checks use 1e-9.
    UseGrid(model, 6, 4, [](int i, int j) -> std::array<double, 3> { return {1.0 * i, 1.0 * j, 0.1 * j}; });
    model.MapGeometryPoints();
    EXPECT_TRUE(model.m_mappedPoints.empty());
    model.m_geometry = new SurfaceModel;
    auto* p = new ModelPoint;
    p->x = 2.5f;
    p->y = 1.25f;
    p->z = 0.125f;
    surface_model_append_point(p, model.m_geometry);
    model.MapGeometryPoints();
    ASSERT_EQ(model.m_mappedPoints.size(), 1u);
    const QZVMappedPoint& m = model.m_mappedPoints[0]->GetPoint(0);
    // Element numbers start at 1 and run along x first: 6 * 1 + 2 + 1 = 9.
    EXPECT_EQ(m.m_element, 9);  // cell (2, 1)
    EXPECT_NEAR(m.m_result.GetX(), 2.5, 1e-9);
    EXPECT_NEAR(m.m_result.GetY(), 1.25, 1e-9);
    EXPECT_NEAR(m.m_result.GetZ(), 0.125, 1e-9);

    model.m_feBlank = new QZVFEModel(*model.m_fePart);
    // Moving the copy by 10 makes blank and part differ, so 2.5 + 10 = 12.5 shows that the point
    // was carried by its place in the element and not by its coordinates.
    model.m_feBlank->Translate(10.0, 0.0, 0.0);
    model.MapPointsToBlank();
    ASSERT_EQ(model.m_blankMappedPoints.size(), 1u);
    const QZVMappedPoint& b = model.m_blankMappedPoints[0]->GetPoint(0);
    EXPECT_NEAR(b.m_result.GetX(), 12.5, 1e-9);
    EXPECT_EQ(b.m_result.GetZ(), model.GetBlankDisplayLevel());

    model.m_fePart->Translate(0.0, 1.0, 0.0);
    // The geometry point itself stays at y = 1.25. The update follows the moved element instead,
    // which gives 1.25 + 1 = 2.25.
    model.UpdateMappedPoints();
    EXPECT_NEAR(model.m_mappedPoints[0]->GetPoint(0).m_result.GetY(), 2.25, 1e-9);
}

TEST(PartModelLines, SectionLineUndo)
{
    PartModel model;
    UseGrid(model, 6, 4);
    // Two lines of one point each, at y = 0.5 and y = 1.5, so that the y value tells which line
    // came back.
    for (int k = 0; k < 2; ++k) model.m_sectionLines.push_back(MarkedLine(*model.m_fePart, {{0.5, 0.5 + k, 1}}));
    model.BackupSectionLines();
    Polyline* second = model.m_sectionLines[1];
    model.FindOrAddLineDisplay(second, 0);
    // The argument is a line of the current list, and the result is the restored line at the same
    // index. Callers holding the old pointer go on with the returned one.
    Polyline* restored = model.RestoreSectionLines(second);
    ASSERT_EQ(model.m_sectionLines.size(), 2u);
    EXPECT_EQ(restored, model.m_sectionLines[1]);
    EXPECT_EQ(restored->GetFirstPoint()->GetY(), 1.5);
    EXPECT_TRUE(model.m_displayObjects.empty());  // the display of the old line went with it
    model.BackupSectionLines();
    // Without a line to follow there is nothing to return, yet the list still holds its two lines
    // afterwards.
    EXPECT_EQ(model.RestoreSectionLines(nullptr), nullptr);
    EXPECT_EQ(model.m_sectionLines.size(), 2u);
    model.DeleteSectionLineBackup();
    model.DeleteMeshBackup();

    // An empty entity list keeps the earlier backup.
    ASSERT_TRUE(model.GetEntities()->AddNew(QZV_ENTITY_DRAW_BEAD));
    model.BackupEntities();
    // Comparing the pointer tells the kept backup from a newly made one.
    QZVProcessEntityList* backup = model.m_entityBackup;
    model.m_entities->Clear();
    model.BackupEntities();
    EXPECT_EQ(model.m_entityBackup, backup);
}

TEST(PartModelLines, MaterialColourLegend)
{
    PartModel model;
    UseGrid(model, 6, 4);
    // The blanks after DC04 are there on purpose: the legend text below has a single space before
    // the thickness.
    const char* names[] = {"DC04   ", "DX56", "H340"};
    const double thickness[] = {0.04, 0.05, 0.06};
    for (int k = 0; k < 3; ++k) {
        model.m_materials.push_back(QZVMaterial::Create());
        model.m_materials.back()->m_name = names[k];
        model.m_materials.back()->m_thickness = thickness[k];
    }
    for (int k = 0; k < 2; ++k) {
        model.m_conditionLines.push_back(new Polyline);
        model.m_conditionLines.back()->SetEntityType(QZV_ENTITY_WELDED_BLANK);
        // The outlines cover x = 0..3 and x = 3..6 for y = 0..2, sharing the edge at x = 3.
        AddVertices(*model.m_fePart, *model.m_conditionLines.back(),
                    {{3.0 * k, 0}, {3.0 * k + 3, 0}, {3.0 * k + 3, 2}, {3.0 * k, 2}});
    }
    // The order matters: the lines become entities, the entities get displays, and the legend
    // check below compares its colours with those displays.
    model.AddWeldedBlanksFromLines();
    model.RebuildEntityDisplays();
    model.BuildMaterialColorLegend(2);
    ASSERT_NE(model.m_materialLegend, nullptr);
    EXPECT_EQ(model.m_materialLegend->title, "Material Color");
    const auto& entries = model.m_materialLegend->entries;
    ASSERT_EQ(entries.size(), 3u);
    // Unit 2 shows millimetres to three decimals: 0.04 * 25.4 = 1.016.
    EXPECT_EQ(entries[0].text, "DC04 1.016 mm");
    EXPECT_EQ(entries[0].colour, (std::array<unsigned char, 3>{216, 216, 216}));
    EXPECT_EQ(entries[1].colour, (std::array<unsigned char, 3>{101, 161, 171}));
    EXPECT_EQ(entries[2].colour, (std::array<unsigned char, 3>{166, 236, 236}));
    EXPECT_EQ(entries[2].text, "H340 1.524 mm");
    // The second blank, at index 1, has the colour of the third material; the first legend entry
    // belongs to neither blank's index.
    EXPECT_EQ(model.m_displayObjects[1]->fillColour, entries[2].colour);
    model.BuildMaterialColorLegend(1);
    EXPECT_EQ(model.m_materialLegend->entries[1].text, "DX56 0.0500 in");
    // A gauge to the digits its thickness field gives: 0.7 mm is 0.027559 in, not 0.028.
    model.m_materials[1]->m_thickness = 0.027559;
    model.BuildMaterialColorLegend(1);
    EXPECT_EQ(model.m_materialLegend->entries[1].text, "DX56 0.027559 in");
    // 0.027559 * 25.4 = 0.6999986, which three decimals show as 0.700.
    model.BuildMaterialColorLegend(2);
    EXPECT_EQ(model.m_materialLegend->entries[1].text, "DX56 0.700 mm");
}
