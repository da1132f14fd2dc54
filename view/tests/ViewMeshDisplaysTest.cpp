// What the view draws from the mesh buffers besides the part: the binder mesh
// while the binder is shown, and the mesh check's aids on the advanced mesh
// panel, checked on the pixels of the headless picture.
#include "BSplineSurface.h"
#include "DocTestAccess.h"
#include "KernelAdapters.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "SurfaceModel.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

namespace {

const std::array<int, 3> kMeshEdge{225, 225, 225}, kBlack{0, 0, 0}, kCyan{0, 255, 255}, kYellow{242, 242, 0};

// The colour within 2 pixels along the row.
bool OnRow(const Pixels& rgb, int x, int row, const std::array<int, 3>& colour)
{
    for (int d = -2; d <= 2; ++d)
        if (Near(PixelAt(rgb, kW, x + d, row), colour, 2)) return true;
    return false;
}

// A closed loop through the corners, owned by the curve.
ModelCurve* SquareLoop(float lo, float hi)
{
    auto* loop = new ModelCurve;
    const float corners[4][2] = {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}};
    for (const auto& c : corners) {
        auto* p = new ModelPoint;
        p->x = c[0];
        p->y = c[1];
        model_curve_append_point(p, loop);
        ++loop->pointCount;
    }
    return loop;
}

}  // namespace

// The binder mesh under the part while the binder is shown: with the mesh,
// dark on a white print, with results of the part but not with the blank's.
TEST(ViewMeshDisplays, BinderMeshWhileTheBinderIsShown)
{
    Scene s;
    ASSERT_TRUE(s.view.Valid()) << s.view.Error();
    CDrevantoDoc& doc = *s.plate.doc;
    PartModel& model = *doc.m_partModel;
    DisplaySettings& settings = *doc.m_displaySettings;
    // The binder 3 units to the right of the part: column 265 is its line x = 23 (row 325 is y = 45).
    model.m_binderMesh = std::make_unique<DisplayMesh>(*model.m_mesh);
    for (int i = 1; i <= model.m_binderMesh->GetNodeCount(); ++i) model.m_binderMesh->NodeCoords(i)[0] += 3.0;
    auto binderLine = [&](const std::array<int, 3>& colour) {
        s.view.Paint();
        return OnRow(s.view.Pixels(), 265, 325, colour);
    };
    EXPECT_FALSE(binderLine(kMeshEdge));
    settings.binderShown = 1;
    EXPECT_TRUE(binderLine(kMeshEdge));
    settings.printing = 1;
    EXPECT_TRUE(binderLine(kBlack));
    EXPECT_FALSE(binderLine(kMeshEdge));
    settings.printing = 0;
    s.ShowResults(kTypePart, 40);
    EXPECT_TRUE(binderLine(kMeshEdge));
    settings.binderShown = 0;
    EXPECT_FALSE(binderLine(kMeshEdge));
    settings.binderShown = 1;
    doc.m_renderer.reset();
    settings.displayType = kTypeBlank;
    EXPECT_FALSE(binderLine(kMeshEdge));
}

// "Anpassen" takes in the curved binder where it is drawn: with the part, and
// of the results with the part alone; the blank laid onto the binder widens
// the blank displays.
TEST(ViewMeshDisplays, FitTakesInTheBinderWhereItIsDrawn)
{
    Scene s;
    CDrevantoDoc& doc = *s.plate.doc;
    PartModel& model = *doc.m_partModel;
    DisplaySettings& settings = *doc.m_displaySettings;
    // The plate is 0..100 in x and y; the binder reaches from -100 to 200, below it.
    model.m_binderMesh = std::make_unique<DisplayMesh>(*model.m_mesh);
    for (int i = 1; i <= model.m_binderMesh->GetNodeCount(); ++i) {
        double* p = model.m_binderMesh->NodeCoords(i);
        p[0] = 3.0 * p[0] - 100.0, p[1] = 3.0 * p[1] - 100.0, p[2] = -20.0;
    }
    view::ViewCore& core = s.view.Core();
    auto width = [&] {
        const view::OrthoBox box = core.ComputeViewExtents(view::IdentityMatrix());
        return std::array<double, 2>{box.left, box.right};
    };
    using Span = std::array<double, 2>;
    const Span part{0.0, 100.0}, binder{-100.0, 200.0};
    EXPECT_EQ(width(), part);
    settings.binderShown = 1;
    EXPECT_EQ(width(), binder);
    ResultData& results = s.ShowResults(kTypePart, 12);
    EXPECT_EQ(width(), binder);
    settings.displayType = kTypeContour;
    EXPECT_EQ(width(), part);
    // The blank on the binder (its positions on the binder) reaches 50 past the part.
    for (auto& node : results.nodes) node->initial[0] = 1.5f * node->part[0];
    settings.displayType = kTypePartAndBlank;
    EXPECT_EQ(width(), (Span{0.0, 150.0}));
    settings.binderShown = 0;
    EXPECT_EQ(width(), part);
    // The view fitted by the command shows the whole binder.
    settings.binderShown = 1;
    settings.displayType = kTypePart;
    core.OnFitView();
    const view::OrthoBox shown = view::ExtractOrthoBox(core.Projection());
    EXPECT_LE(shown.left, -100.0);
    EXPECT_GE(shown.right, 200.0);
}

// The colour bar's title says that the results lie on the curved binder,
// before the unit where the title has one.
TEST(ViewMeshDisplays, LegendTitleOfResultsOnTheBinder)
{
    Scene s;
    CDrevantoDoc& doc = *s.plate.doc;
    s.ShowResults(kTypeContour, 12);
    view::ViewCore& core = s.view.Core();
    const struct {
        int quantity;
        bool onBinder;
        const char* title;
    } cases[] = {
        {12, false, "Safety Margin"},
        {12, true, "Safety Margin (curved binder)"},
        {2, true, "Major Strain (curved binder, engineering)"},
        {2, false, "Major Strain (engineering)"},
    };
    for (const auto& c : cases) {
        DocTestAccess::SetResultsOnBinder(doc, c.onBinder);
        doc.m_displaySettings->resultQuantity = c.quantity;
        doc.m_renderer.reset();
        s.view.Paint();
        EXPECT_EQ(core.Legend().HeaderText(), c.title) << c.quantity << " " << c.onBinder;
    }
}

// The advanced mesh panel shows the free edges, the free nodes and the
// surfaces of the part, and shrinks the elements, each by its switch of the
// document; no other panel shows any of them.
TEST(ViewMeshDisplays, MeshCheckAidsOnTheAdvancedMeshPanel)
{
    Scene s;
    ASSERT_TRUE(s.view.Valid()) << s.view.Error();
    CDrevantoDoc& doc = *s.plate.doc;
    PartModel& model = *doc.m_partModel;
    // The plate again, with a node (55, 55) of no element.
    delete model.m_mesh;
    model.m_mesh = GridMesh(10, 10, [](int i, int j) { return std::array<double, 3>{i * 10.0, j * 10.0, 0.0}; }, {},
                            0, {{55.0, 55.0, 0.0}})
                       .release();
    BuildFEModel(*model.m_mesh, *model.GetFePart());
    model.RebuildEdgeDisplays();
    ASSERT_EQ(model.m_freeNodeDisplay->nodes.size(), 1u);
    // One surface trimmed by the square from (25, 25) to (75, 75).
    model.m_geometry = new SurfaceModel;
    auto* surface = new BSplineSurface;
    surface->AppendLoop(SquareLoop(25.0f, 75.0f));
    surface_model_append_surface(surface, model.m_geometry);

    struct Case {
        int panel;
        std::array<int, 4> flags;  // free nodes, free edges, shrink, surfaces
    };
    for (const Case c : {Case{-1, {1, 1, 1, 1}}, Case{13, {1, 1, 1, 1}}, Case{13, {0, 0, 0, 0}},
                         Case{13, {1, 0, 0, 0}}, Case{13, {0, 1, 0, 0}}, Case{13, {0, 0, 1, 0}},
                         Case{13, {0, 0, 0, 1}}}) {
        s.plate.ui.panel = c.panel;
        doc.m_meshDisplay = c.flags;
        s.view.Paint();
        const Pixels rgb = s.view.Pixels();
        const auto shown = [&](std::size_t k) { return c.panel == 13 && c.flags[k] != 0; };
        SCOPED_TRACE(testing::Message() << "panel " << c.panel << " flags " << c.flags[0] << c.flags[1]
                                        << c.flags[2] << c.flags[3]);
        EXPECT_EQ(ColourNear(rgb, 425, 275, kCyan), shown(0));    // the free node (55, 55)
        EXPECT_EQ(ColourNear(rgb, 375, 550, kCyan), shown(1));    // the boundary at (45, 0)
        EXPECT_EQ(ColourNear(rgb, 375, 425, kYellow), shown(3));  // the trim loop at (45, 25)
        // The grid line x = 20 at y = 45 moves to 18.75 and 21.25 when shrunk by 0.75.
        EXPECT_EQ(OnRow(rgb, 250, 325, kMeshEdge), !shown(2));
        EXPECT_EQ(OnRow(rgb, 244, 325, kMeshEdge), shown(2));
    }
    // The geometry pass leaves the surface flag cleared.
    EXPECT_EQ(doc.m_displaySettings->drawSurfaces, 0);
}
