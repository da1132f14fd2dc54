// What the view draws of the part model's entity and line displays, by the
// task panel that is shown, checked on the pixels of the headless picture.
// The part model's display record, by its path (the display library has a header of the same name).
#include "EntityDisplayRecord.h"
#include "DocTestAccess.h"

#include "BinderCreate.h"
#include "BinderCurve.h"
#include "BinderLine.h"
#include "BinderPoint.h"
#include "DisplayRecords.h"
#include "KernelAdapters.h"
#include "Polyline.h"
#include "QZVBlankHolder.h"
#include "QZVConstraint.h"
#include "QZVDrawBead.h"
#include "QZVMaterial.h"
#include "QZVSymmetry.h"
#include "ResultData.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <cmath>

using namespace view;

namespace {

const std::array<int, 3> kBeadLine{150, 50, 185};

// A shown polyline across the plate at height y, its ends vertices with markers.
void FillLine(Polyline& line, double y)
{
    for (double x : {10.0, 50.0, 90.0}) {
        auto* p = new PolylinePoint(x, y, 0.0);
        p->SetVertexFlag(x != 50.0);
        p->marker = x != 50.0 ? 1 : 0;
        line.AddPoint(p);
    }
    line.SetDisplayState(1);
}

// Entities with lines at y = 20 (blank holder), 40 (draw bead), 60
// (constraint) and 80 (symmetry), and their display records in the part
// model; the plate is drawn as wireframe from the top.
struct EntityScene {
    EntityScene()
    {
        const std::pair<QZVProcessEntity*, ::EntityDisplayRecord::Kind> entities[] = {
            {&holder, ::EntityDisplayRecord::Kind::BlankHolder},
            {&bead, ::EntityDisplayRecord::Kind::DrawBead},
            {&constraint, ::EntityDisplayRecord::Kind::Constraint},
            {&symmetry, ::EntityDisplayRecord::Kind::Symmetry}};
        for (std::size_t i = 0; i < 4; ++i) {
            FillLine(lines[i], 20.0 * static_cast<double>(i + 1));
            auto* record = new ::EntityDisplayRecord(entities[i].second, entities[i].first, &lines[i]);
            if (i == 0) record->SetAllColours({255, 0, 0});
            Model().m_displayObjects.push_back(record);
        }
    }
    PartModel& Model() { return *scene.plate.doc->m_partModel; }
    // Is the colour on the row of model height y, between the line's vertices?
    bool LineAt(double y, const std::array<int, 3>& colour)
    {
        return ColourNear(scene.view.Pixels(), 150 + 5 * 30, static_cast<int>(550 - 5 * y), colour);
    }
    // The entities and lines outlive the displays of the part model.
    QZVBlankHolder holder{nullptr};
    QZVDrawBead bead{nullptr};
    QZVConstraint constraint{nullptr};
    QZVSymmetry symmetry{nullptr};
    Polyline lines[4];
    Scene scene;
};

}  // namespace

// Each condition panel shows the active displays of its kinds; the others none.
TEST(ViewDisplays, EachPanelShowsItsEntities)
{
    EntityScene s;
    ASSERT_TRUE(s.scene.view.Valid()) << s.scene.view.Error();
    struct Case {
        int panel;
        bool holder, bead, constraint;
    };
    for (const Case c : {Case{-1, false, false, false}, Case{5, true, true, false}, Case{6, false, false, true},
                         Case{4, false, false, false}, Case{9, false, false, false}}) {
        s.scene.plate.ui.panel = c.panel;
        s.scene.view.Paint();
        EXPECT_EQ(s.LineAt(20.0, kRed), c.holder) << c.panel;
        EXPECT_EQ(s.LineAt(40.0, kBeadLine), c.bead) << c.panel;
        EXPECT_EQ(s.LineAt(60.0, kBeadLine), c.constraint) << c.panel;
    }
    // An inactive draw bead is not drawn; the symmetry shows its markers only, on the orientation panel.
    s.bead.SetActive(false);
    s.scene.plate.ui.panel = 5;
    s.scene.view.Paint();
    EXPECT_FALSE(s.LineAt(40.0, kBeadLine));
    EXPECT_TRUE(s.LineAt(20.0, kRed));
    s.scene.plate.ui.panel = 4;
    s.scene.view.Paint();
    const Pixels rgb = s.scene.view.Pixels();
    EXPECT_FALSE(s.LineAt(80.0, kBeadLine));
    EXPECT_TRUE(ColourNear(rgb, 150 + 5 * 10, 550 - 5 * 80, {235, 235, 0}));
}

// The section-lines panel shows the lines of the document's side; side 2 both.
TEST(ViewDisplays, SectionLinesOfTheChosenSide)
{
    Scene s;
    PartModel& model = *s.plate.doc->m_partModel;
    Polyline part, blank;
    FillLine(part, 30.0);
    FillLine(blank, 70.0);
    model.m_displayObjects.push_back(new ::EntityDisplayRecord(&part, 0));
    model.m_displayObjects.push_back(new ::EntityDisplayRecord(&blank, 1));
    s.plate.ui.panel = 8;
    const std::array<int, 3> line{150, 50, 185};
    for (int side : {0, 1, 2}) {
        s.plate.doc->m_sectionLineSide = side;
        s.view.Paint();
        const Pixels rgb = s.view.Pixels();
        EXPECT_EQ(ColourNear(rgb, 300, 550 - 5 * 30, line), side != 1) << side;
        EXPECT_EQ(ColourNear(rgb, 300, 550 - 5 * 70, line), side != 0) << side;
    }
    model.DeleteAllDisplayObjects();
}

// The material-type result fills the welded blanks and shows the material legend.
TEST(ViewDisplays, MaterialTypeResultWithItsLegend)
{
    Scene s;
    CDrevantoDoc& doc = *s.plate.doc;
    PartModel& model = *doc.m_partModel;
    s.ShowResults(kTypeContour, 9);
    model.m_materialLegend = new MaterialLegend;
    model.m_materialLegend->entries.push_back({"A", {0, 200, 0}});
    model.m_materialLegend->entries.push_back({"B", {200, 0, 200}});
    s.view.Paint();
    EXPECT_FALSE(doc.m_renderer);  // no contour for the material type
    const Pixels rgb = s.view.Pixels();
    // The legend's bands at the right (x from 0.798 to 0.95 of the half width).
    bool green = false, purple = false;
    for (int y = 80; y < 520; y += 4) {
        green = green || Near(PixelAt(rgb, kW, 750, y), {0, 200, 0});
        purple = purple || Near(PixelAt(rgb, kW, 750, y), {200, 0, 200});
    }
    EXPECT_TRUE(green && purple);
    EXPECT_TRUE(ColourNear(rgb, 350, 300, {225, 225, 225}));  // the mesh
}

// The springback results panel: the springback part beside the formed one,
// its displacement lines while the arrows are on, the alignment points while
// aligning and the pivot while turning; a click in the pivot mode picks it.
TEST(ViewDisplays, SpringbackPartAlignmentPointsAndPivot)
{
    Scene s;
    CDrevantoDoc& doc = *s.plate.doc;
    PartModel& model = *doc.m_partModel;
    BuildFEModel(*model.m_mesh, *model.GetFePart());
    // The springback part 3 units to the right.
    model.m_springbackMesh = new DisplayMesh(*model.m_mesh);
    for (int i = 1; i <= model.m_springbackMesh->GetNodeCount(); ++i) model.m_springbackMesh->NodeCoords(i)[0] += 3.0;
    model.m_alignmentPoints.push_back(new QZVPoint3D(60.0, 60.0, 0.0));
    const std::array<int, 3> edge{225, 225, 225}, arrow{178, 178, 178};
    auto paint = [&](int panel) {
        s.plate.ui.panel = panel;
        s.view.Paint();
        return s.view.Pixels();
    };
    // The colour within 2 pixels along a row (column) of the picture.
    auto onRow = [](const Pixels& rgb, int x, int row, const std::array<int, 3>& colour) {
        for (int d = -2; d <= 2; ++d)
            if (Near(PixelAt(rgb, kW, x + d, row), colour, 2)) return true;
        return false;
    };
    auto onColumn = [](const Pixels& rgb, int x, int row, const std::array<int, 3>& colour) {
        for (int d = -2; d <= 2; ++d)
            if (Near(PixelAt(rgb, kW, x, row + d), colour, 2)) return true;
        return false;
    };
    // Column 265 is x = 23, a springback line; (257, 350) is x = 21.4 on the row y = 40.
    EXPECT_FALSE(onRow(paint(-1), 265, 325, edge));
    Pixels rgb = paint(12);
    EXPECT_TRUE(onRow(rgb, 265, 325, edge));
    EXPECT_TRUE(onColumn(rgb, 257, 350, edge));
    EXPECT_FALSE(onColumn(rgb, 257, 350, arrow));
    EXPECT_TRUE(ColourNear(rgb, 450, 250, kMagenta));  // the alignment point while aligning
    doc.m_springbackPanelFlag = 1;
    EXPECT_TRUE(onColumn(paint(12), 257, 350, arrow));

    // Turning: a click in the pivot mode takes the node (20, 40) as the pivot, drawn in magenta.
    doc.m_springbackPanelState = 1;
    doc.m_springbackPickMode = 2;
    s.Click(250, 350);
    EXPECT_DOUBLE_EQ(model.m_rotationCentre.GetX(), 20.0);
    EXPECT_DOUBLE_EQ(model.m_rotationCentre.GetY(), 40.0);
    rgb = paint(12);
    EXPECT_TRUE(ColourNear(rgb, 250, 350, kMagenta));
    EXPECT_FALSE(ColourNear(rgb, 450, 250, kMagenta));
    // Without a pick mode a click leaves the pivot.
    doc.m_springbackPickMode = 3;
    s.Click(450, 250);
    EXPECT_DOUBLE_EQ(model.m_rotationCentre.GetX(), 20.0);
}

// The curved binder's lines: a click chooses the line under it, the next
// clicks put trim points on the chosen line, and the trim points that bound
// the part around the first pick are drawn on it.
TEST(ViewDisplays, BinderLineChosenAndTrimmedByClicks)
{
    Scene s;
    PartModel& model = *s.plate.doc->m_partModel;
    s.plate.ui.panel = 7;
    // Lines along y = 50 and x = 50, from edge to edge; the first pick at the middle.
    for (bool alongX : {true, false}) {
        BinderCurve curve;
        for (int i = 0; i <= 4; ++i) {
            const QZVPoint3D p(alongX ? 25.0 * i : 50.0, alongX ? 50.0 : 25.0 * i, 0.0);
            curve.AddPoint(BinderPoint::Create(i, 0.0, p, QZVPoint2D()));
        }
        model.m_binderLines.push_back(new BinderLine(curve));
    }
    SetFirstPick(new QZVPoint3D(50.0, 50.0, 0.0), model.m_binderPickPoints);
    model.m_pickedPoints.push_back(new QZVPoint3D(50.0, 0.0, 0.0));
    s.view.Paint();
    const std::array<int, 3> lineColour{0, 230, 179};
    EXPECT_TRUE(ColourNear(s.view.Pixels(), 250, 300, lineColour));  // (20, 50)

    s.Click(250, 301);  // near (20, 50): the first line is chosen
    ASSERT_EQ(model.m_binderLineHits, (std::vector<int>{0}));
    EXPECT_TRUE(ColourNear(s.view.Pixels(), 300, 300, kMagenta));
    EXPECT_TRUE(ColourNear(s.view.Pixels(), 400, 150, lineColour));  // the other line, (50, 80)
    auto magentaAround = [&](int x, int row) {
        const Pixels rgb = s.view.Pixels();
        int n = 0;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) n += Near(PixelAt(rgb, kW, x + dx, row + dy), kMagenta);
        return n;
    };
    const int lineOnly = magentaAround(250, 300);
    // Trim points at x = 20 and x = 80, on both sides of the pick: both drawn as points.
    s.Click(250, 302);
    s.Click(550, 298);
    ASSERT_EQ(model.m_binderLines[0]->InsertedIndices().size(), 2u);
    EXPECT_GT(magentaAround(250, 300), lineOnly + 4);
    EXPECT_GT(magentaAround(550, 300), lineOnly + 4);
    EXPECT_LE(magentaAround(350, 300), lineOnly);
    const QZVPoint3D *first = nullptr, *last = nullptr;
    model.m_binderLines[0]->GetTrimPoints(model.m_binderPickPoints, first, last);
    ASSERT_TRUE(first && last);
    EXPECT_NEAR(first->GetX(), 20.0, 0.5);
    EXPECT_NEAR(last->GetX(), 80.0, 0.5);
    EXPECT_EQ(model.m_binderLines[0]->Points().size(), 7u);  // drawing trims nothing

    // With an empty last line the clicks do nothing.
    model.m_binderLineHits.clear();
    model.m_binderLines.push_back(new BinderLine);
    s.Click(250, 301);
    EXPECT_TRUE(model.m_binderLineHits.empty());
}

// A click on a shown result is kept in the result data as the probe point
// (y from the bottom); the section-lines panel takes its clicks itself.
TEST(ViewDisplays, AClickOnTheResultIsTheProbePoint)
{
    Scene s;
    CDrevantoDoc& doc = *s.plate.doc;
    PartModel& model = *doc.m_partModel;
    s.ShowResults(kTypePart, 40);
    doc.m_resultQuantity = 2;
    DocTestAccess::Set(doc, CDrevantoDoc::kResultDisplayOn, true);
    EXPECT_EQ(model.m_results->probePoint, (std::array<int, 2>{-1, -1}));
    s.Click(400, 200);
    EXPECT_EQ(model.m_results->probePoint, (std::array<int, 2>{400, 400}));
    s.plate.ui.panel = 8;
    s.Click(300, 100);
    EXPECT_EQ(model.m_results->probePoint, (std::array<int, 2>{400, 400}));
    model.m_results->Release();
    EXPECT_EQ(model.m_results->probePoint, (std::array<int, 2>{-1, -1}));
}

// The read-out under the cursor stays with each click on the same spot: a
// click redisplays the result (and refits the view) but reads out the same node.
TEST(ViewDisplays, ClicksOnTheSameSpotKeepTheReadOut)
{
    Scene s;
    CDrevantoDoc& doc = *s.plate.doc;
    PartModel& model = *doc.m_partModel;
    s.ShowResults(kTypePart, 2);
    for (auto& node : model.m_results->nodes) {
        node->values.values[0] = 0.04f;
        node->values.values[2] = node->part[0];  // each node reads out its x
    }
    doc.m_resultQuantity = 2;
    doc.m_units = 1;
    DocTestAccess::Set(doc, CDrevantoDoc::kResultDisplayOn, true);
    // At the node (60, 50), off the view's centre (a click there is none): the
    // value at the point, its x (the pixel's centre lies a little beside the node).
    s.view.Core().OnMouseMove(450, 300);
    const std::string text = s.plate.ui.prompts[0];
    const std::string head = "Hauptformänderung = ", tail = "          Dicke = 0.040000 in";
    ASSERT_EQ(text.rfind(head, 0), 0u) << text;
    EXPECT_NEAR(std::atof(text.c_str() + head.size()), 60.0, 0.5) << text;
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    // With the view's animation on and off, and on the contour.
    for (const int animationOff : {1, 0})
        for (const int type : {kTypePart, 3})
            for (int click = 1; click <= 4; ++click) {
                doc.m_animationOff = animationOff;
                doc.m_displaySettings->displayType = type;
                s.Click(450, 300);
                EXPECT_EQ(model.m_results->probePoint, (std::array<int, 2>{450, 300}));
                s.view.Core().OnMouseMove(450, 300);
                EXPECT_EQ(s.plate.ui.prompts[0], text) << "click " << click << " type " << type << " animation off " << animationOff;
            }
}

// Over the results the section lines of the shown side and every result
// line are drawn on the section-lines panel or with the section lines on.
TEST(ViewDisplays, ResultLinesOverTheResults)
{
    Scene s;
    CDrevantoDoc& doc = *s.plate.doc;
    PartModel& model = *doc.m_partModel;
    s.ShowResults(kTypePart, 40);
    DisplaySettings& settings = *doc.m_displaySettings;
    Polyline weld, section;
    FillLine(weld, 30.0);
    FillLine(section, 70.0);
    model.m_resultLineDisplays.push_back(new ::EntityDisplayRecord(&weld, 0));
    model.m_displayObjects.push_back(new ::EntityDisplayRecord(&section, 0));
    const std::array<int, 3> line{150, 50, 185};
    struct Case {
        int panel, switchedOn;
        bool shown;
    };
    for (const Case c : {Case{-1, 0, false}, Case{-1, 1, true}, Case{8, 0, true}}) {
        s.plate.ui.panel = c.panel;
        settings.sectionLinesShown = c.switchedOn;
        s.view.Paint();
        const Pixels rgb = s.view.Pixels();
        EXPECT_EQ(ColourNear(rgb, 300, 550 - 5 * 30, line), c.shown) << c.panel << c.switchedOn;
        EXPECT_EQ(ColourNear(rgb, 300, 550 - 5 * 70, line), c.shown) << c.panel << c.switchedOn;
    }
    model.DeleteResultLineDisplays();
    model.DeleteAllDisplayObjects();
}

// The units switch while a contour is shown draws it again: the colour bar's
// numbers change by the unit factor (thickness 25.4, equivalent stress psi to
// MPa against psi to ksi) and its unit with them.
TEST(ViewDisplays, UnitsSwitchRedrawsTheShownContour)
{
    for (const int q : {0, 3}) {
        Scene s;
        CDrevantoDoc& doc = *s.plate.doc;
        ResultData& results = s.ShowResults(kTypeContour, q);
        for (std::size_t n = 0; n < results.nodes.size(); ++n) {
            results.nodes[n]->values.values[0] = 0.02f + 0.002f * static_cast<float>(n % 5);
            results.nodes[n]->values.values[3] = 30000.0f + 1000.0f * static_cast<float>(n % 7);
        }
        results.ComputeRanges();
        // The thickness legend's preset range follows the sheet thickness.
        QZVMaterial* steel = QZVMaterial::Create();
        steel->m_thickness = 0.03;
        doc.m_partModel->m_materials.push_back(steel);
        doc.m_partModel->m_thicknessStrainRange = {-20.0, 5.0};
        doc.m_displaySettings->displayStyle = kStyleContour;
        doc.m_resultQuantity = q;
        DocTestAccess::Set(doc, CDrevantoDoc::kFormingResultsLoaded, true);
        DocTestAccess::Set(doc, CDrevantoDoc::kResultDisplayOn, true);
        doc.SetUnitSystem(1);
        s.view.Paint();
        const viewdisplay::ColourBarLegend inch = s.view.Core().Legend();
        ASSERT_GT(inch.maximum, inch.minimum) << q;
        doc.SetUnitSystem(2);
        s.view.Paint();
        const viewdisplay::ColourBarLegend& mm = s.view.Core().Legend();
        const double factor = ResultDisplayFactor(q, 2) / ResultDisplayFactor(q, 1);
        EXPECT_NEAR(factor, q == 0 ? 25.4 : 6.894757, 1e-3) << q;
        EXPECT_NEAR(mm.maximum, inch.maximum * factor, 1e-4 * std::fabs(inch.maximum * factor)) << q;
        EXPECT_NEAR(mm.minimum, inch.minimum * factor, 1e-4 * std::fabs(inch.minimum * factor)) << q;
        EXPECT_NE(mm.HeaderText(), inch.HeaderText()) << q;
        // And back: the numbers as they were.
        doc.SetUnitSystem(1);
        s.view.Paint();
        EXPECT_NEAR(s.view.Core().Legend().maximum, inch.maximum, 1e-4 * std::fabs(inch.maximum)) << q;
    }
}
