// What the view draws over the scene while picking, checked on the pixels of
// the headless picture: the lasso and its rubber band, the chosen cut-outs,
// the marked node and the curved binder's first pick; and the document's
// display record as the one the view reads.
#include "HeadlessView.h"
#include "DisplayMesh.h"
#include "DocTestAccess.h"
#include "KernelAdapters.h"
#include "MeshRenderer.h"
#include "ModelPoint.h"
#include "QZVFEModel.h"
#include "QZVFLDData.h"
#include "RunProgram.h"
#include "ReportData.h"
#include "ResultData.h"
#include "SurfaceModel.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace view;

TEST(ViewPicking, LassoLinesRedAndRubberBandWhite)
{
    Scene s;
    ASSERT_TRUE(s.view.Valid()) << s.view.Error();
    CDrevantoDoc& doc = *s.plate.doc;
    doc.m_geometryPanel = 1;
    doc.m_polygonSelection = 1;
    doc.SetSelectionMode(0);
    doc.SetPickKind(10);
    ViewCore& core = s.view.Core();
    // Three lasso points in the background left of the plate.
    const int points[3][2] = {{30, 100}, {130, 100}, {130, 300}};
    for (const auto& p : points) {
        s.Click(p[0], p[1]);
        core.OnMouseMove(p[0], p[1] + 1);
    }
    EXPECT_TRUE(core.LassoOn());
    EXPECT_EQ(core.Lasso().count, 6);
    core.OnMouseMove(30, 300);
    s.view.Paint();
    const Pixels rgb = s.view.Pixels();
    EXPECT_TRUE(ColourNear(rgb, 80, 100, kRed));
    EXPECT_TRUE(ColourNear(rgb, 130, 200, kRed));
    // The rubber band from the last lasso point to the cursor.
    EXPECT_TRUE(ColourNear(rgb, 80, 300, kWhite));
    EXPECT_FALSE(ColourNear(rgb, 80, 200, kRed));
    // A double click closes the lasso and hands the polygon over; the lines go.
    core.OnLButtonDblClk(130, 300);
    s.view.Paint();
    EXPECT_FALSE(core.LassoOn());
    s.view.Paint();
    EXPECT_FALSE(ColourNear(s.view.Pixels(), 80, 100, kRed));
}

TEST(ViewPicking, LassoOfFiveHundredPointsStartsAgain)
{
    LassoBuffer lasso;
    int on = 0;
    for (int i = 0; i < 500; ++i) ASSERT_TRUE(lasso.AddPoint(i + 1, 2 * i + 1, on, false));
    EXPECT_EQ(lasso.count, LassoBuffer::kCapacity);
    EXPECT_FALSE(lasso.AddPoint(7, 8, on, false));
    EXPECT_EQ(lasso.count, 0);
    EXPECT_EQ(lasso.firstPoint, 1);
    EXPECT_EQ(lasso.points[0], 0);
    EXPECT_EQ(lasso.lastX, 7);
}

TEST(ViewPicking, LassoNeedsAToolAndAPointPickKind)
{
    Scene s;
    CDrevantoDoc& doc = *s.plate.doc;
    doc.SetSelectionMode(-1);
    s.view.Core().RegionPick(10, 10, false);
    ASSERT_EQ(s.plate.ui.messages.size(), 1u);
    EXPECT_EQ(s.plate.ui.messages[0].rfind("Bitte wählen Sie welche Art von Geometrie", 0), 0u);
    doc.SetSelectionMode(0);
    doc.SetPickKind(12);
    s.view.Core().RegionPick(10, 10, false);
    ASSERT_EQ(s.plate.ui.messages.size(), 2u);
    EXPECT_EQ(s.plate.ui.messages[1].rfind("Diese Funktion kann nicht mit Polygonselektion", 0), 0u);
}

TEST(ViewPicking, ChosenCutoutsMagentaUntilUnchosen)
{
    // A 20 x 20 cut-out in the middle of the plate.
    Scene s([](int i, int j) { return (i == 4 || i == 5) && (j == 4 || j == 5); });
    ViewCore& core = s.view.Core();
    core.OnCloseCutouts();
    ASSERT_TRUE(core.HolesMode());
    EXPECT_EQ(s.plate.ui.prompts[0], "Klicken Sie auf die Markierung um nicht zu füllende Ausschnitte zu deseletieren.");
    s.view.Paint();
    Pixels rgb = s.view.Pixels();
    EXPECT_TRUE(ColourNear(rgb, 350, 300, kMagenta));  // x = 40 between y 40 and 60
    EXPECT_TRUE(ColourNear(rgb, 400, 250, kMagenta));  // y = 60
    EXPECT_FALSE(ColourNear(rgb, 250, 300, kMagenta));  // x = 20: no cut-out
    // A click on a node of the cut-out unchooses it.
    s.Click(350, 350);
    EXPECT_FALSE(ColourNear(s.view.Pixels(), 350, 300, kMagenta));
    core.OnKeyDown(27);
    EXPECT_FALSE(core.HolesMode());
    // Without a cut-out the command says so.
    Scene whole;
    whole.view.Core().OnCloseCutouts();
    EXPECT_FALSE(whole.view.Core().HolesMode());
    ASSERT_EQ(whole.plate.ui.messages.size(), 1u);
    EXPECT_EQ(whole.plate.ui.messages[0], "Fehler beim Erkennen von Ausschnitten!");
}

TEST(ViewPicking, MarkedNodeAndBinderPickPoint)
{
    Scene s;
    CDrevantoDoc& doc = *s.plate.doc;
    PartModel& model = *doc.m_partModel;
    model.m_fldNode = 1 + 5 + 11 * 2;  // node (50, 20)
    DocTestAccess::Set(doc, CDrevantoDoc::kFldPointShown, true);
    s.view.Paint();
    EXPECT_TRUE(ColourNear(s.view.Pixels(), 400, 450, kRed));
    DocTestAccess::Set(doc, CDrevantoDoc::kFldPointShown, false);

    // The curved binder's first pick: a magenta marker on the picked node.
    BuildFEModel(*model.m_mesh, *model.GetFePart());
    s.plate.ui.panel = 7;
    s.Click(250, 350);  // node (20, 40)
    EXPECT_EQ(model.m_pickMarkers.size(), 2u);
    EXPECT_TRUE(ColourNear(s.view.Pixels(), 250, 350, kMagenta));
    // A right click ends the picks.
    s.view.Core().OnRButtonDown(600, 100, false);
    EXPECT_TRUE(model.m_pickMarkers.empty());
    EXPECT_EQ(s.view.Core().PickCount(), 0);
}

// The curved binder's two points are the two clicks: between them the second
// point follows the cursor; a second click without a move takes its own node.
TEST(ViewPicking, BinderPointsAreTheTwoClicks)
{
    Scene s;
    CDrevantoDoc& doc = *s.plate.doc;
    PartModel& model = *doc.m_partModel;
    BuildFEModel(*model.m_mesh, *model.GetFePart());
    s.plate.ui.panel = 7;
    model.m_binderType = 1;
    ViewCore& core = s.view.Core();
    const auto secondPoint = [&] {
        return model.m_pickedPoints.empty() ? std::array<double, 2>{-1, -1}
                                            : std::array<double, 2>{model.m_pickedPoints[0]->GetX(),
                                                                    model.m_pickedPoints[0]->GetY()};
    };
    s.Click(250, 350);  // node (20, 40)
    core.OnMouseMove(300, 400);  // (30, 30)
    EXPECT_EQ(secondPoint(), (std::array<double, 2>{30, 30}));
    core.OnMouseMove(400, 300);  // (50, 50)
    EXPECT_EQ(secondPoint(), (std::array<double, 2>{50, 50}));
    s.Click(450, 250);  // (60, 60)
    EXPECT_EQ(secondPoint(), (std::array<double, 2>{60, 60}));
    EXPECT_EQ(core.PickCount(), 3);
    // Once taken, the cursor no longer moves it.
    core.OnMouseMove(300, 400);
    EXPECT_EQ(secondPoint(), (std::array<double, 2>{60, 60}));

    core.OnRButtonDown(600, 100, false);
    s.Click(250, 350);
    s.Click(350, 300);  // (40, 50)
    EXPECT_EQ(secondPoint(), (std::array<double, 2>{40, 50}));
    EXPECT_EQ(core.PickCount(), 3);
}

// A binder run that made surfaces but no mesh leaves nothing behind once the
// document discards it: the two clicks of the next binder are its two points.
// A whole binder, mesh and part, stays.
TEST(ViewPicking, BinderPicksAfterABinderThatWasNotMade)
{
    Scene s;
    CDrevantoDoc& doc = *s.plate.doc;
    PartModel& model = *doc.m_partModel;
    BuildFEModel(*model.m_mesh, *model.GetFePart());
    s.plate.ui.panel = 7;
    model.m_binderType = 0;
    model.m_binderGeometry = std::make_unique<SurfaceModel>();
    s.Click(250, 350);
    EXPECT_TRUE(model.m_pickMarkers.empty());

    doc.DiscardUnmadeBinder();
    EXPECT_EQ(model.m_binderGeometry, nullptr);
    s.Click(250, 350);  // node (20, 40)
    s.view.Core().OnMouseMove(300, 400);
    s.Click(350, 300);  // (40, 50)
    EXPECT_EQ(s.view.Core().PickCount(), 3);
    ASSERT_FALSE(model.m_pickedPoints.empty());
    EXPECT_EQ(model.m_pickedPoints[0]->GetX(), 40);
    EXPECT_EQ(model.m_pickedPoints[0]->GetY(), 50);

    model.m_binderMesh = std::make_unique<DisplayMesh>();
    model.m_feBinder.reset(QZVFEModel::Create());
    doc.DiscardUnmadeBinder();
    EXPECT_TRUE(doc.HasBinderPart());
}

// The document's record decides what the view draws: a new model shows its
// mesh as wireframe, and a record that shows nothing leaves the background.
TEST(ViewPicking, TheDocumentsDisplayRecordIsTheViewsOne)
{
    Scene s;
    EXPECT_EQ(&s.view.Core().Settings(), s.plate.doc->m_displaySettings.get());
    const std::array<int, 3> grey{225, 225, 225};
    EXPECT_TRUE(ColourNear(s.view.Pixels(), 350, 300, grey));  // the grid line x = 40
    s.plate.doc->m_displaySettings->displayStyle = -1;
    s.view.Paint();
    EXPECT_FALSE(ColourNear(s.view.Pixels(), 350, 300, grey));
}

// With results the view makes the renderer of the record's display type: the
// developed blank in the blank edge colour, with its figures in the status bar.
TEST(ViewPicking, BlankOfTheResultsWithItsFigures)
{
    Scene s;
    CDrevantoDoc& doc = *s.plate.doc;
    PartModel& model = *doc.m_partModel;
    s.ShowResults(kTypeBlank, 40);
    doc.m_units = 1;
    ReportData& report = doc.EnsureReportData();
    report.m_blankArea = 10000.0;
    report.m_perimeter = 400.0;
    report.m_blankWeight = 2.5f;
    DisplaySettings& settings = *doc.m_displaySettings;
    s.view.Paint();
    ASSERT_TRUE(doc.m_renderer);
    EXPECT_TRUE(ColourNear(s.view.Pixels(), 350, 325, {0, 225, 0}));  // the grid line x = 40
    EXPECT_EQ(s.plate.ui.prompts[0],
              "Platinenfläche=10000.0000in²   Platinenumfang=400.0000in   Platinengewicht=2.5000lb");
    EXPECT_EQ(s.plate.ui.prompts[1], "Fläche des Standardzuschnitts = 0.0000in² Materialausnutzung =  0.00%");
    // A record with a result but no results falls back to no result.
    delete model.m_results;
    model.m_results = nullptr;
    doc.m_renderer.reset();
    s.view.Paint();
    EXPECT_EQ(settings.resultQuantity, -1);
}

// The draw-in lines and the principal strain directions are drawn over the
// result display while their switches are on.
TEST(ViewPicking, VectorDisplaysOverTheResults)
{
    Scene s;
    CDrevantoDoc& doc = *s.plate.doc;
    PartModel& model = *doc.m_partModel;
    s.ShowResults(kTypePart, 40);
    DisplaySettings& settings = *doc.m_displaySettings;
    settings.displayStyle = kStyleWireframe;
    // A red draw-in line across the plate at y = 55 and a strain line at x = 55.
    model.m_drawInDisplay = std::make_unique<LineSetDisplay>();
    model.m_drawInDisplay->starts.push_back({5.0, 55.0, 0.0});
    model.m_drawInDisplay->ends.push_back({95.0, 55.0, 0.0});
    model.m_drawInDisplay->colour = {1.0f, 0.0f, 0.0f};
    model.m_strainDirectionDisplay = std::make_unique<StrainDirectionDisplay>();
    model.m_strainDirectionDisplay->starts.push_back({55.0, 5.0, 0.0});
    model.m_strainDirectionDisplay->ends.push_back({55.0, 95.0, 0.0});
    struct Case {
        int drawIn, strains;
        bool redLine, strainLine;
    };
    for (const Case c : {Case{0, 0, false, false}, Case{1, 0, true, false}, Case{0, 1, false, true}}) {
        settings.drawInLinesShown = c.drawIn;
        settings.principalStrainsShown = c.strains;
        s.view.Paint();
        const Pixels rgb = s.view.Pixels();
        bool red = false, strain = false;
        for (int y = 3; y < 597; ++y) red = red || ColourNear(rgb, 240, y, {255, 0, 0});
        for (int x = 3; x < 797; ++x) strain = strain || ColourNear(rgb, x, 140, {255, 100, 100});
        EXPECT_EQ(red, c.redLine) << c.drawIn << c.strains;
        EXPECT_EQ(strain, c.strainLine) << c.drawIn << c.strains;
    }
}

// The example cup solved by the real solver, its major strain shown from the
// top: the forming-limit data's selected points are the strains of the nodes
// inside the view's window, all of them when the cup is fitted and those still
// in the window once it is zoomed.
TEST(ViewPicking, FormingLimitPointsAreTheNodesInTheWindow)
{
    namespace fs = std::filesystem;
    PlateDocument plate;
    CDrevantoDoc& doc = *plate.doc;
    const fs::path project = plate.dir.path() / "project";
    fs::create_directories(project / "Temp");
    fs::copy_file(fs::path(DREVANTO_SOURCE_DIR) / "examples" / "square_cup.zvi", project / "cup.zvi");
    testsupport::RunOptions in;
    in.workDir = project;
    const auto solved = testsupport::runProgram({testsupport::programPath("kolvex").string(), "-pzvi",
                                                 (project / "cup.zvi").string(), "-sd", (project / "Temp").string()},
                                                in);
    ASSERT_TRUE(solved.ok()) << solved.describe();
    ASSERT_EQ(doc.OpenModel(project / "cup.zvi"), 0);
    ASSERT_EQ(doc.LoadResults(), 0);
    ASSERT_EQ(doc.ShowResult(2), 0);
    HeadlessView view(doc, kW, kH);
    ASSERT_TRUE(view.Valid()) << view.Error();
    ViewCore& core = view.Core();
    core.ShowStandardView(4);
    view.Paint();

    const PartModel& model = *doc.m_partModel;
    const DisplayMesh& mesh = *model.m_mesh;
    const auto inWindow = [&] {
        std::vector<QZVFLDData::Point> points;
        for (int i = 1; i <= mesh.GetNodeCount(); ++i) {
            const int* w = mesh.GetNodeWindow(i);
            if (w[0] >= 0 && w[0] <= kW && w[1] >= 0 && w[1] <= kH) {
                const auto& v = model.m_results->nodes[static_cast<std::size_t>(i) - 1]->values.values;
                points.emplace_back(v[1], v[2]);
            }
        }
        return points;
    };
    EXPECT_EQ(model.m_fldRect, (std::array<int, 4>{0, 0, kW, kH}));
    ASSERT_TRUE(doc.BuildFldData());
    ASSERT_FALSE(doc.m_fldData.empty());
    EXPECT_EQ(doc.m_fldData[0]->m_selectedPoints.size(), static_cast<std::size_t>(mesh.GetNodeCount()));
    EXPECT_EQ(doc.m_fldData[0]->m_selectedPoints, inWindow());
    EXPECT_EQ(doc.m_fldData[0]->m_elementPoints.size(), model.m_results->nodes.size());

    // Zoomed in on the middle: the nodes that left the window are no longer selected.
    core.OnZoom();
    core.OnLButtonDown(400, 500, false);
    core.OnMouseMove(400, 100);
    core.OnLButtonUp(400, 100);
    view.Paint();
    const std::vector<QZVFLDData::Point> expected = inWindow();
    ASSERT_GT(expected.size(), 0u);
    ASSERT_LT(expected.size(), static_cast<std::size_t>(mesh.GetNodeCount()));
    ASSERT_TRUE(doc.BuildFldData());
    EXPECT_EQ(doc.m_fldData[0]->m_selectedPoints, expected);
    EXPECT_EQ(doc.m_fldData[0]->m_elementPoints.size(), model.m_results->nodes.size());
}

// A lasso of the points tool that takes points is followed like a click's
// pick: the tool's next prompt.
TEST(ViewPicking, LassoThatTakesPointsShowsTheToolsNextPrompt)
{
    Scene s;
    CDrevantoDoc& doc = *s.plate.doc;
    PartModel& model = *doc.m_partModel;
    model.m_geometry = new SurfaceModel;
    for (const double x : {20.0, 30.0}) {
        auto* p = new ModelPoint;
        p->x = x;
        p->y = 50.0;
        surface_model_append_point(p, model.m_geometry);
    }
    doc.m_geometryPanel = 1;
    doc.m_polygonSelection = 1;
    doc.SetSelectionMode(0);
    doc.SetPickKind(10);
    s.plate.ui.prompts[0].clear();
    // Round both points: model (10..40, 40..60) at columns 200..350, rows 250..350.
    for (const auto& p : {std::array<int, 2>{200, 250}, {350, 250}, {350, 350}, {200, 350}}) {
        s.Click(p[0], p[1]);
        s.view.Core().OnMouseMove(p[0], p[1] + 1);
    }
    s.view.Core().OnLButtonDblClk(200, 350);
    s.view.Paint();
    EXPECT_EQ(doc.GetSelectedPointCount(), 2);
    EXPECT_EQ(s.plate.ui.prompts[0], "Picken Sie den nächsten Punkt zum Löschen.");
}
