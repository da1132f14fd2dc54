#include "ShellTestSupport.h"

#include "BSplineEval.h"
#include "BSplineSurface.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "PartModel.h"
#include "PlateSolid.h"
#include "QZVMaterial.h"
#include "SelectionSet.h"
#include "SurfaceFixtures.h"
#include "SurfaceModel.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Runs the pick choice as the dialog does when the user steps once and says OK.
class ChoosingUi : public RecordingUi {
public:
    void RunPickChoice(SelectionSet& set, int count) override
    {
        choices.push_back(count);
        set.SetCandidateIndex(1 % count);
        set.ToggleCandidate();
    }
    void SetUndoAvailable(bool on) override { undo = on; }
    void RunSheetSideChoice(int& side) override
    {
        sideOffered = side;
        side = sideChosen;
    }
    std::vector<int> choices;
    bool undo = false;
    int sideOffered = -1;
    int sideChosen = 0;
};

// A 100 x 100 plate z = 0 trimmed by its square (four pieces a side), seen from
// the top: model (x, y) lies at window (4 x, 3 y).
struct GeometryFixture {
    GeometryFixture()
    {
        doc.m_partModel = std::make_unique<PartModel>();
        PartModel& m = *doc.m_partModel;
        m.m_geometry = new SurfaceModel;
        BSplineSurface* s =
            fixtures::with_loop(fixtures::plane(100, 100), {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 4);
        s->trimmed = 1;
        s->boundaryWord = 2;
        surface_model_append_surface(s, m.m_geometry);
        m.m_geometry->UpdateBounds();
        ViewState& v = doc.m_viewState;
        v.projection[0] = 0.02;
        v.projection[5] = 0.02;
        v.projection[10] = -0.1;
        v.projection[12] = -1;
        v.projection[13] = -1;
        v.viewport[2] = 400;
        v.viewport[3] = 300;
    }
    ModelPoint* AddPoint(double x, double y)
    {
        auto* p = new ModelPoint;
        p->x = x;
        p->y = y;
        surface_model_append_point(p, doc.m_partModel->m_geometry);
        return p;
    }

    ShellFolders f;
    ChoosingUi ui;
    CDrevantoDoc doc{f.Paths(), &ui};
};

TEST(DocGeometryEdit, ToolPromptsAndPreselection)
{
    GeometryFixture x;
    x.doc.SetEditTool(1);  // no free points yet
    EXPECT_EQ(x.ui.prompts[0], "Es sind keine Punkte zu Löschen vorhanden.");
    EXPECT_EQ(x.doc.GetSelectedPointCount(), 0);
    x.AddPoint(10, 10);
    x.AddPoint(20, 10);
    x.doc.SetEditTool(1);  // the same tool again: nothing happens
    EXPECT_EQ(x.doc.GetSelectedPointCount(), 0);
    x.doc.SetEditTool(0);
    x.doc.SetEditTool(1);
    EXPECT_EQ(x.doc.GetSelectedPointCount(), 2);
    EXPECT_EQ(x.doc.GetPickKind(), 10);
    EXPECT_EQ(x.ui.prompts[0], "Bitten deselektieren Sie die nicht zu löschenden Punkte und wählen Sie dann Anwenden.");
    x.doc.m_polygonSelection = 1;
    x.doc.SetEditTool(6);
    EXPECT_EQ(x.ui.prompts[0], "Diese Funktion kann nicht mit Polygonselektion beendet werden.\n Bitte wählen Sie "
                               "Punktselektion um fortzufahren.");
    x.doc.SetEditTool(42);
    EXPECT_EQ(x.ui.prompts[0], "");
}

TEST(DocGeometryEdit, PointPicksOneAtOnceSeveralThroughTheChoice)
{
    GeometryFixture x;
    ModelPoint* a = x.AddPoint(10, 10);   // window (40, 30)
    ModelPoint* b = x.AddPoint(11, 11);   // window (44, 33)
    ModelPoint* c = x.AddPoint(50, 50);   // window (200, 150)
    x.doc.SetEditTool(0);
    EXPECT_EQ(x.doc.PickAt(200, 150, 0, -1), 0);
    EXPECT_EQ(x.doc.GetSelection(10), std::vector<QZVObject*>{c});
    EXPECT_EQ(x.ui.prompts[0], "Picken Sie den nächsten Punkt zum Löschen.");
    EXPECT_TRUE(x.ui.choices.empty());
    // Two points under the cursor: the choice runs, the second one nearest-first is taken.
    x.doc.PickAt(42, 31, 0, -1);
    ASSERT_EQ(x.ui.choices, std::vector<int>{2});
    const std::vector<QZVObject*> chosen = x.doc.GetSelection(10);
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_TRUE(chosen[1] == a || chosen[1] == b);
    // Nothing under the cursor: nothing changes.
    x.ui.prompts[0] = "unchanged";
    x.doc.PickAt(300, 290, 0, -1);
    EXPECT_EQ(x.doc.GetSelectedPointCount(), 2);
    EXPECT_EQ(x.ui.prompts[0], "unchanged");
}

// The plate's iso-lines (u and v at a third and two thirds: window x 133 and
// 267, y 100 and 200) pick it as its trim loop does, each click toggling it;
// between them lies nothing to pick.
TEST(DocGeometryEdit, SurfacePickedOnItsIsoLinesAndTrimLoop)
{
    GeometryFixture x;
    BSplineSurface* plate = x.doc.m_partModel->m_geometry->firstSurface;
    build_display_curves(plate);
    evaluate_loop_points(plate);
    ASSERT_NE(plate->firstDisplay, nullptr);
    x.doc.SetEditTool(4);
    const struct {
        int x, y;
        int selected;
    } clicks[] = {{133, 150, 1}, {200, 150, 1}, {200, 200, 0}, {120, 1, 1}, {300, 250, 1}, {267, 60, 0}};
    for (const auto& c : clicks) {
        x.doc.PickAt(c.x, c.y, 0, -1);
        EXPECT_EQ(x.doc.GetSelectedSurfaceCount(), c.selected) << c.x << ", " << c.y;
    }
}

TEST(DocGeometryEdit, SplitToolAsksForEdgePointsThenInnerOnes)
{
    GeometryFixture x;
    x.doc.SetEditTool(6);
    EXPECT_EQ(x.ui.prompts[0], "Picken Sie die zu teilende Fläche.");
    x.doc.PickAt(120, 1, 0, -1);  // the plate's lower edge
    EXPECT_EQ(x.doc.GetSelectedSurfaceCount(), 1);
    EXPECT_EQ(x.doc.GetPickKind(), 12);
    EXPECT_EQ(x.ui.prompts[0], "Picken Sie einen Punkt am Rand der Fläche.");
    x.doc.PickAt(200, 2, 0, -1);
    EXPECT_EQ(x.doc.GetPickKind(), 12);
    x.doc.PickAt(200, 298, 0, -1);
    EXPECT_EQ(x.doc.GetSelectedPointCount(), 2);
    EXPECT_EQ(x.doc.GetPickKind(), 13);
    EXPECT_EQ(x.ui.prompts[0],
              "Picken Sie einen Punkt in der Fläche in einer kontinuierlichen Reihenfolge oder wählen Sie Anwenden.");
    // A click far from the trim loop while edge points are wanted says so.
    x.doc.SetPickKind(12);
    x.doc.PickAt(200, 150, 0, -1);
    EXPECT_EQ(x.ui.prompts[0], "Keine Aktion ausgeführt. Versuchen Sie näher an der Linie zu Picken.");
}

TEST(DocGeometryEdit, ApplyThenUndoBringsTheGeometryBack)
{
    GeometryFixture x;
    PartModel& m = *x.doc.m_partModel;
    m.m_elementSize = 2.0;
    m.m_maxElementSize = 20.0;
    x.doc.SetEditTool(4);
    // Nothing selected: nothing is edited, the undo stays off and the sizes stay.
    EXPECT_FALSE(x.doc.ApplyEditTool());
    EXPECT_FALSE(x.ui.undo);
    EXPECT_FALSE(x.doc.m_geometryState.DiffersFromFile());
    EXPECT_EQ(x.doc.m_undoKind, 0);
    EXPECT_EQ(m.m_elementSize, 2.0);
    x.doc.PickAt(120, 1, 0, -1);
    ASSERT_EQ(x.doc.GetSelectedSurfaceCount(), 1);
    EXPECT_TRUE(x.doc.ApplyEditTool());
    EXPECT_EQ(m.m_geometry->surfaceCount, 0);
    EXPECT_EQ(x.doc.GetSelectedSurfaceCount(), 0);
    EXPECT_EQ(m.m_elementSize, -1.0);
    EXPECT_EQ(m.m_maxElementSize, -1.0);
    EXPECT_EQ(x.doc.m_undoKind, 1);
    EXPECT_TRUE(x.ui.undo);
    x.doc.Undo();
    ASSERT_EQ(m.m_geometry->surfaceCount, 1);
    EXPECT_NEAR(m.m_boundsMax[0], 100.0, 1e-4);
    EXPECT_EQ(x.doc.m_undoKind, 0);
    // The plate as it was: the same as its file again.
    EXPECT_FALSE(x.doc.m_geometryState.DiffersFromFile());
    // The restored plate is picked like the first one.
    x.doc.PickAt(120, 1, 0, -1);
    EXPECT_EQ(x.doc.GetSelectedSurfaceCount(), 1);
    // Apply with nothing selected keeps the geometry and takes no undo copy.
    x.doc.SetEditTool(0);
    EXPECT_FALSE(x.doc.ApplyEditTool());
    EXPECT_EQ(m.m_geometry->surfaceCount, 1);
    EXPECT_EQ(x.doc.m_geometryBackup, nullptr);
    // A later backup replaces the geometry's copy: the next undo leaves the geometry alone.
    x.doc.SetEditTool(4);
    x.doc.PickAt(120, 1, 0, -1);
    x.doc.ApplyEditTool();
    ASSERT_EQ(m.m_geometry->surfaceCount, 0);
    x.doc.BackupConditions();
    x.doc.Undo();
    EXPECT_EQ(m.m_geometry->surfaceCount, 0);
}

// Edge surfaces and sheet sides of a plate solid 2 thick in place of the
// fixture's plate.
TEST(DocGeometryEdit, EdgeSurfaceAndSheetSideTools)
{
    GeometryFixture x;
    PartModel& m = *x.doc.m_partModel;
    x.doc.SetEditTool(9);  // no material yet
    ASSERT_EQ(x.ui.messages.size(), 1u);
    EXPECT_EQ(x.ui.messages[0], "Bitte erst ein Material auswählen!");
    EXPECT_EQ(x.ui.prompts[0], "");
    EXPECT_EQ(x.doc.GetSelectedSurfaceCount(), 0);

    m.m_materials.push_back(QZVMaterial::Create());
    m.m_materials.back()->m_thickness = 2.0;
    delete m.m_geometry;
    m.m_geometry = new SurfaceModel;
    x.doc.SetEditTool(10);
    EXPECT_EQ(x.ui.prompts[0], "Keine Flächen gefunden!");
    EXPECT_EQ(x.ui.sideOffered, -1);  // no dialog without sides
    EXPECT_EQ(x.doc.GetSelectedSurfaceCount(), 0);

    const std::vector<BSplineSurface*> f = fixtures::append_plate_solid(*m.m_geometry);
    x.doc.SetEditTool(9);
    EXPECT_EQ(x.ui.prompts[0], "Wählen Sie Ausführen um die Kantenflächen zu löschen.");
    EXPECT_EQ(x.doc.GetPickKind(), 7);
    std::vector<QZVObject*> edges = x.doc.GetSelection(7), expected = {f[0], f[2], f[4], f[5]};
    std::sort(edges.begin(), edges.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(edges, expected);

    x.ui.sideChosen = 1;
    x.doc.SetEditTool(10);
    EXPECT_EQ(x.ui.prompts[0], "Wählen Sie die Blechober- oder -unterseite, bestätigen Sie mit OK und wählen Sie "
                               "dann Anwenden zum Löschen.");
    EXPECT_EQ(x.ui.sideOffered, 0);
    EXPECT_TRUE(x.doc.IsLowerSkinSelected());
    EXPECT_FALSE(x.doc.IsUpperSkinSelected());
    EXPECT_EQ(x.doc.GetSkinSurfaces(), std::vector<QZVObject*>{f[3]});
    EXPECT_EQ(x.doc.GetSelection(7), std::vector<QZVObject*>{f[3]});
    EXPECT_EQ(x.doc.GetPickKind(), 7);
    EXPECT_EQ(x.doc.GetSelectionState(), 0);
    // The panel's side buttons choose again.
    x.doc.SelectUpperSkin();
    x.doc.SelectSkinSide();
    EXPECT_EQ(x.doc.GetSelection(7), std::vector<QZVObject*>{f[1]});

    const int before = m.m_geometry->surfaceCount;
    x.doc.ApplyEditTool();
    EXPECT_EQ(m.m_geometry->surfaceCount, before - 1);
    EXPECT_EQ(x.doc.GetSkinSurfaceCount(), 0);
    EXPECT_EQ(x.doc.GetSelectedSurfaceCount(), 0);
    EXPECT_EQ(x.doc.m_undoKind, 1);
}

}  // namespace
