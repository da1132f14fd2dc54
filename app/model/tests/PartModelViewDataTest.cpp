// What the part model prepares for the 3-D view: binder lines from two picks
// and their hit list, window positions of the geometry, forming-limit points
// in a window rectangle, the standard cut and the smoothed blank outline,
// the edge displays, the orientation and the result state.

#include "BinderCreate.h"
#include "BinderLine.h"
#include "ModelPoint.h"
#include "PartModel.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVNode.h"
#include "QZVProcessEntity.h"
#include "QZVProcessEntityList.h"
#include "ResultData.h"
#include "SelectionSet.h"
#include "SmoothResultChain.h"
#include "SmoothingSettings.h"
#include "SurfaceModel.h"
#include "ViewState.h"

#include "PartModelTestLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Window x = 100 x, window y = 100 y on an 800 x 800 viewport.
ViewState HundredPixelsPerUnit()
{
    ViewState v;
    // A quarter scale and a shift of -1 take x = 0 to 8 onto -1 to 1, which the 800-pixel viewport
    // spreads over 0 to 800. For x = 6 this gives 0.5 and then pixel 600. The y axis is not turned
    // over, so y = 4 gives 400.
    v.modelview[0] = v.modelview[5] = 0.25;
    v.modelview[12] = v.modelview[13] = -1.0;
    v.viewport[2] = v.viewport[3] = 800;
    return v;
}

// Sets the window points directly, without a projection. The line runs level from x = -10 to 10,
// so its distance from the origin is simply y.
BinderLine* ScreenLine(double y)
{
    auto* line = new BinderLine;
    PtrVector<QZVPoint3D> screen;
    screen.push_back(new QZVPoint3D(-10.0, y, 0.0));
    screen.push_back(new QZVPoint3D(10.0, y, 0.0));
    line->SetScreenPoints(screen);
    return line;
}

void ExpectPoint(const QZVPoint3D* p, double x, double y)
{
    // An ASSERT in a helper leaves only the helper: it prevents the null access here, but the
    // calling test carries on.
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->GetX(), x, 1e-5);
    EXPECT_NEAR(p->GetY(), y, 1e-5);
    EXPECT_EQ(p->GetZ(), 0.0);
}

// Answers the node numbers of a list, one per search.
class ScriptedNodes : public NodePickSource {
public:
    explicit ScriptedNodes(std::vector<int> nodes) : m_nodes(std::move(nodes)) {}
    // The window position is ignored and the answers come in list order, starting over at the end.
    // The list must not be empty, because its size is the divisor. The counter is mutable since
    // the search is const.
    int FindNearestNode(int, int) const override { return m_nodes[m_next++ % m_nodes.size()]; }
    // A 6 x 4 grid has 7 x 5 = 35 nodes, the size of the mesh used with this source.
    int GetNodeCount() const override { return 35; }

private:
    std::vector<int> m_nodes;
    mutable std::size_t m_next = 0;
};

}  // namespace

TEST(PartModelViewData, MeshPicks)
{
    PartModel model;
    UseGrid(model, 6, 4, [](int i, int j) -> std::array<double, 3> { return {1.0 * i, 1.0 * j, 0.1 * i}; });
    // Node numbers count from one along the rows of seven: 7 * 1 + 1 + 1 = 9 and 7 * 2 + 3 + 1 =
    // 18.
    const ScriptedNodes source({9, 18});  // nodes (1, 1) and (3, 2)
    model.m_selection->PickMeshNode(10, 10, source, 4, true, 14);
    // Picking changes only the selection; this call turns the picked numbers into points and has
    // to follow each pick. After the first pick the second point must still be missing.
    model.SetPickedNodePoints();
    const QZVPoint3D* first = PickedPoint(model.m_binderPickPoints, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetX(), 1.0);
    EXPECT_EQ(first->GetY(), 1.0);
    EXPECT_EQ(PickedPoint(model.m_binderPickPoints, 2), nullptr);
    model.m_selection->PickMeshNode(20, 20, source, 4, false, 14);
    model.SetPickedNodePoints();
    const QZVPoint3D* second = PickedPoint(model.m_binderPickPoints, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetX(), 3.0);
    EXPECT_EQ(second->GetY(), 2.0);

    // One call adds a marker for each of the two picks. The second does not keep its node's own
    // height of 0.3 but takes 0.6, the height at i = 6.
    model.AddPickMarker();
    ASSERT_EQ(model.m_pickMarkers.size(), 2u);
    EXPECT_NEAR(model.m_pickMarkers[0]->GetZ(), 0.1, 1e-12);
    EXPECT_NEAR(model.m_pickMarkers[1]->GetZ(), 0.6, 1e-12);  // the highest node's z
    // Both calls use the latest pick, the node at x = 3, and repeating the same node still adds a
    // second point. Its height is again the mesh's highest, 0.6.
    model.AddPickedNode();
    model.AddPickedNode();
    ASSERT_EQ(model.m_pickedPoints.size(), 2u);
    EXPECT_EQ(model.m_pickedPoints[0]->GetX(), 3.0);
    EXPECT_NEAR(model.m_pickedPoints[1]->GetZ(), 0.6, 1e-12);
    model.ClearPickedGeometry();
    EXPECT_TRUE(model.m_binderPickPoints.empty() && model.m_pickMarkers.empty() && model.m_pickedPoints.empty());
}

TEST(PartModelViewData, BinderLinesAndTheirHits)
{
    PartModel model;
    UseGrid(model, 6, 4);
    PtrVector<QZVPoint3D> a, b;
    // With the default type 0, the first line runs through both picks and the second stands at
    // right angles to it at the first pick. The slope is 0.5 / 3 = 1/6, so the first leaves the
    // grid at x = 0 and 6. The second has slope -6 and reaches y = 4 at x = 0.5.
    model.ComputeBinderLines(a, b, QZVPoint3D(1, 1, 0), QZVPoint3D(4, 1.5, 0));
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    ExpectPoint(a[0], 0.0, 1.0 - 1.0 / 6.0);
    ExpectPoint(a[1], 6.0, 1.0 + 5.0 / 6.0);
    ExpectPoint(b[0], 0.5, 4.0);
    ExpectPoint(b[1], 1.0 + 1.0 / 6.0, 0.0);
    // The caller owns the computed points, and the vectors are used again, so they are emptied
    // before the next call.
    PurgePtrVector(a);
    PurgePtrVector(b);
    // Type 1: the two perpendiculars at the picks.
    model.m_binderType = 1;
    model.ComputeBinderLines(a, b, QZVPoint3D(1, 1, 0), QZVPoint3D(4, 1, 0));
    ASSERT_EQ(a.size(), 2u);
    ExpectPoint(a[0], 1.0, 4.0);
    ExpectPoint(b[1], 4.0, 0.0);
    PurgePtrVector(a);
    PurgePtrVector(b);
    // Through a corner the perpendicular meets three edges: no lines.
    model.m_binderType = 0;
    // The direction is (3, 1), so the perpendicular at (1, 1) goes up to exactly (0, 4). That
    // corner belongs to the left and the top edge, and with the bottom edge at x = 4/3 there are
    // three hits instead of two.
    model.ComputeBinderLines(a, b, QZVPoint3D(1, 1, 0), QZVPoint3D(4, 2, 0));
    EXPECT_TRUE(a.empty() && b.empty());
    model.m_binderType = 2;
    // These picks gave two lines with type 0, so the empty result here is due to type 2 alone.
    model.ComputeBinderLines(a, b, QZVPoint3D(1, 1, 0), QZVPoint3D(4, 1.5, 0));
    EXPECT_TRUE(a.empty() && b.empty());

    // Picks that give no binder lines clear every pick.
    model.m_pickMarkers.push_back(new QZVPoint3D);
    // No binder picks were set in this model, so there is nothing to build from; the marker added
    // above must disappear too.
    model.BuildBinderLines();
    EXPECT_TRUE(model.m_binderLines.empty());
    EXPECT_TRUE(model.m_pickMarkers.empty());

    // Hits at distances 2, 3 and 1: nearest first only when nearer than every earlier one.
    for (double y : {2.0, 3.0, 1.0}) model.m_binderLines.push_back(ScreenLine(y));
    model.FindPickObjectsAt(0.0, 0.0);
    EXPECT_EQ(model.m_binderLineHits, (std::vector<int>{2, 0, 1}));
    // The nearest line is now 47 pixels away, which is out of reach, while 3 pixels was still a
    // hit. A new search also drops the hits of the one before.
    model.FindPickObjectsAt(0.0, 50.0);
    EXPECT_TRUE(model.m_binderLineHits.empty());
    model.ClearPickedGeometry();
    EXPECT_TRUE(model.m_binderLines.empty());
}

TEST(PartModelViewData, BinderLinesOfADome)
{
    PartModel model;
    UseGrid(model, 12, 8, [](int i, int j) -> std::array<double, 3> {
        return {1.0 * i, 1.0 * j, -0.05 * ((i - 6) * (i - 6) + (j - 4) * (j - 4))};
    });
    // The picks are the dome's top and a point four units to the side, where the height is -0.05 *
    // 16 = -0.8, so both lie on the surface.
    SetFirstPick(new QZVPoint3D(6, 4, 0), model.m_binderPickPoints);
    SetSecondPick(new QZVPoint3D(10, 4, -0.8), model.m_binderPickPoints);
    model.BuildBinderLines();
    ASSERT_EQ(model.m_binderLines.size(), 2u);
    for (const BinderLine* l : model.m_binderLines) EXPECT_GE(l->Points().size(), 2u);
    // Window positions must be computed before searching for hits. The search then aims at the
    // first point of the first line, converted with the same factor of 100, so that line must be
    // found.
    model.ProjectPickObjects(HundredPixelsPerUnit());
    const QZVPoint3D* p = model.m_binderLines[0]->Points()[0];
    model.FindPickObjectsAt(100.0 * p->GetX(), 100.0 * p->GetY());
    EXPECT_FALSE(model.m_binderLineHits.empty());
}

TEST(PartModelViewData, WindowPositionsAndStrainPoints)
{
    PartModel model;
    UseGrid(model, 6, 4);
    const ViewState view = HundredPixelsPerUnit();
    model.m_geometry = new SurfaceModel;
    // One point lands at pixel 600 and the other at 900, beyond the 800-pixel viewport. The flag
    // checks below show 0 for a point inside and 1 for one outside.
    for (float x : {6.0f, 9.0f}) {
        auto* p = new ModelPoint;
        p->x = x;
        p->y = 4.0f;
        surface_model_append_point(p, model.m_geometry);
    }
    model.ProjectGeometryToScreen(view);
    const ModelPoint* inside = model.m_geometry->firstPoint;
    EXPECT_EQ(inside->work[0], 600);
    EXPECT_EQ(inside->work[1], 400);
    EXPECT_EQ(inside->flag, 0);
    EXPECT_EQ(inside->next->flag, 1);

    model.m_results = new ResultData;
    model.m_results->Build(*model.m_mesh);
    // Each node gets its own pair, -i and 2i, so a pair identifies its node: index 3 gives (-3,
    // 6).
    for (std::size_t i = 0; i < model.m_results->nodes.size(); ++i) {
        model.m_results->nodes[i]->values.values[1] = -static_cast<float>(i);
        model.m_results->nodes[i]->values.values[2] = 2.0f * static_cast<float>(i);
    }
    std::vector<std::array<float, 2>> all, inRect;
    model.GetNodeStrains(all);
    ASSERT_EQ(all.size(), 35u);
    EXPECT_EQ(all[3], (std::array<float, 2>{-3.0f, 6.0f}));
    // The return value is true here while no node has been chosen. The query near (-4, 8) chooses
    // node 4 and returns false; the far query after it also returns false and leaves node 4
    // chosen.
    EXPECT_TRUE(model.FindNodeByStrains(100.0f, 0.0f));
    EXPECT_FALSE(model.FindNodeByStrains(-4.05f, 8.05f));
    EXPECT_EQ(model.m_fldNode, 4);
    EXPECT_FALSE(model.FindNodeByStrains(100.0f, 0.0f));
    EXPECT_EQ(model.m_fldNode, 4);

    // Nodes x 2..4, y 1..3: the rectangle's border counts as inside.
    model.m_mesh->ProjectToScreen(view);
    model.m_fldRect = {200, 100, 400, 300};
    EXPECT_EQ(model.CountNodesInRect(), 9);
    model.GetNodeStrainsInRect(inRect);
    ASSERT_EQ(inRect.size(), 9u);
    EXPECT_EQ(inRect[0], all[9]);
    EXPECT_EQ(inRect[8], all[25]);

}

TEST(PartModelViewData, StandardCutAndSmoothedOutline)
{
    PartModel model;
    // Without a blank there is nothing to cut or smooth: the cut reports 1 and creates no display,
    // the smoothing reports -1.
    EXPECT_EQ(model.ComputeStandardCut(0), 1);
    EXPECT_EQ(model.m_standardCutDisplay, nullptr);
    SmoothingSettings settings;
    EXPECT_EQ(model.SmoothBlankOutline(nullptr, &settings), -1);

    // An 8 x 6 plate with a 2 x 2 hole.
    delete model.m_mesh;
    // The left-out cells 3 to 4 by 2 to 3 open a hole from (3, 2) to (5, 4), the bounds used for
    // the second loop below.
    model.m_mesh = GridMesh(8, 6, UnitSquares, [](int i, int j) { return i >= 3 && i <= 4 && j >= 2 && j <= 3; })
                       .release();
    delete model.m_fePart;
    model.m_fePart = GridModel(*model.m_mesh).release();
    model.m_results = new ResultData;
    model.m_results->Build(*model.m_mesh);
    // The blank is a copy of the flat part, so its outline is known exactly: 8 by 6.
    model.m_feBlank = new QZVFEModel(*model.m_fePart);

    ASSERT_EQ(model.ComputeRectangleCut(), 0);
    ASSERT_NE(model.m_standardCutDisplay, nullptr);
    // The area is that of the full rectangle, 8 * 6 = 48; the hole is not taken off.
    EXPECT_NEAR(model.m_results->GetCutArea(), 48.0, 1e-5);
    ASSERT_EQ(model.m_standardCutDisplay->corners.size(), 4u);
    for (const BlankPoint& c : model.m_standardCutDisplay->corners) {
        EXPECT_TRUE(std::fabs(c.x) < 1e-5 || std::fabs(c.x - 8.0) < 1e-5);
        EXPECT_TRUE(std::fabs(c.y) < 1e-5 || std::fabs(c.y - 6.0) < 1e-5);
        EXPECT_EQ(c.z, model.GetBlankDisplayLevel());
    }

    // B-splines: only the preliminary chains, one per loop.
    settings.Entity = 0;
    ASSERT_EQ(model.SmoothBlankOutline(nullptr, &settings), 0);
    EXPECT_EQ(model.m_loopCount, 2);
    ASSERT_EQ(model.m_loopPreliminaryChains.size(), 2u);
    EXPECT_NE(model.m_loopPreliminaryChains[1], nullptr);
    EXPECT_TRUE(model.m_loopChains.empty());
    ASSERT_NE(model.m_outlineDisplay, nullptr);
    EXPECT_EQ(model.m_outlineDisplay->loops.size(), 2u);
    // Remember the display to show that the DXF variant, though it returns 0 for B-splines,
    // neither replaces it nor builds an outline chain.
    const SmoothedOutlineDisplay* shown = model.m_outlineDisplay;
    EXPECT_EQ(model.SmoothBlankOutlineDxf(nullptr, &settings), 0);
    EXPECT_EQ(model.m_outlineDisplay, shown);
    EXPECT_EQ(model.m_outlineChain, nullptr);

    // Lines: every end point lies on the plate's outline or the hole's within the band.
    settings.Entity = 1;
    ASSERT_EQ(model.SmoothBlankOutline(nullptr, &settings), 0);
    ASSERT_EQ(model.m_loopChains.size(), 2u);
    // An end point may lie off the outline on either side, so both tolerances are added; the tiny
    // extra absorbs rounding.
    const double band = settings.TolerancePlus() + settings.ToleranceMinus() + 1e-9;
    for (std::size_t loop = 0; loop < 2; ++loop) {
        // Loop 0 is the plate's outer edge and loop 1 the hole, each given by its lower and upper
        // corner.
        const double lo[2] = {loop == 0 ? 0.0 : 3.0, loop == 0 ? 0.0 : 2.0};
        const double hi[2] = {loop == 0 ? 8.0 : 5.0, loop == 0 ? 6.0 : 4.0};
        const OutlineChain& chain = model.m_outlineDisplay->smoothed[loop];
        ASSERT_FALSE(chain.empty());
        for (const OutlineItem& item : chain) {
            EXPECT_EQ(item.kind, OutlineItem::Line);
            for (const BlankPoint& p : {outline_item_start(item), outline_item_end(item)}) {
                // The distance to the nearest of the loop's four sides, each taken as the full
                // line x = constant or y = constant.
                const double d = std::min({std::fabs(p.x - lo[0]), std::fabs(p.x - hi[0]), std::fabs(p.y - lo[1]),
                                           std::fabs(p.y - hi[1])});
                EXPECT_LE(d, band);
            }
        }
    }
    // With lines the DXF variant does build its chain, and its display with a single loop takes
    // the place of the two-loop one.
    ASSERT_EQ(model.SmoothBlankOutlineDxf(nullptr, &settings), 0);
    EXPECT_NE(model.m_outlineChain, nullptr);
    EXPECT_EQ(model.m_outlineDisplay->loops.size(), 1u);
    // A new blank drops the smoothing of the old one.
    model.BuildBlankPart();
    EXPECT_EQ(model.m_outlineDisplay, nullptr);
    EXPECT_TRUE(model.m_loopNodes.empty());

    // A blank folded flat onto one line has no cut: the model keeps the reason for the user.
    for (int i = 0; i < model.m_feBlank->GetNodeCount(); ++i) {
        QZVNode* n = model.m_feBlank->GetNode(i);
        n->SetPosition(QZVPoint3D(0.0, n->GetY(), n->GetZ()));
    }
    EXPECT_EQ(model.ComputeRectangleCut(), 1);
    EXPECT_NE(model.GetLastError().find("one line"), std::string::npos) << model.GetLastError();
}

TEST(PartModelViewData, EdgeDisplaysOrientationAndResultState)
{
    PartModel model;
    delete model.m_mesh;
    // Two nodes are added that belong to no element. They must show up as free nodes and stay out
    // of the free edge, which has 2 * (6 + 4) = 20 nodes.
    model.m_mesh = GridMesh(6, 4, UnitSquares, {}, 0, {{9, 9, 0}, {9, 10, 0}}).release();
    delete model.m_fePart;
    model.m_fePart = GridModel(*model.m_mesh).release();
    PartModel meshless;
    const QZVFEModel* kept = meshless.m_fePart;
    // This model was given no mesh, so a rebuild has no source and must leave the present part in
    // place, the very same object.
    meshless.RebuildFromMesh();
    EXPECT_EQ(meshless.m_fePart, kept);
    model.RebuildEdgeDisplays();
    ASSERT_NE(model.m_freeEdgeDisplay, nullptr);
    EXPECT_EQ(model.m_freeEdgeDisplay->nodes.size(), 20u);
    ASSERT_EQ(model.m_freeNodeDisplay->nodes.size(), 2u);
    EXPECT_EQ(model.m_freeNodeDisplay->nodes[0]->GetY(), 9.0);
    EXPECT_EQ(model.m_freeNodeDisplay->colour, (std::array<unsigned char, 3>{0, 255, 255}));
    // The reset empties the display's node list but keeps the display object itself, which is read
    // again right after.
    model.ResetFreeNodeDisplay();
    EXPECT_TRUE(model.m_freeNodeDisplay->nodes.empty());

    model.m_loadedMatrix[3] = 5.0;
    model.UseLoadedOrientation();
    EXPECT_EQ(model.m_orientationMatrix, model.m_loadedMatrix);
    model.ResetOrientation();
    EXPECT_EQ(model.m_orientationMatrix, (std::array<double, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));

    // The result model takes over the part's 6 * 4 = 24 elements.
    ASSERT_NE(model.CreateResultModel(), nullptr);
    EXPECT_EQ(model.m_resultModel->GetElementCount(), 24);

    ASSERT_TRUE(model.GetEntities()->AddNew(QZV_ENTITY_BLANK_HOLDER));
    model.AddEntityDisplay(model.m_entities->GetAt(0));
    model.m_sectionLines.push_back(new Polyline);
    // One call has to empty everything that hangs on the part: entity displays, lines, entities,
    // the result model and the edge display.
    model.DeleteConditionsAndDisplays();
    EXPECT_TRUE(model.m_displayObjects.empty() && model.m_conditionLines.empty() && model.m_sectionLines.empty());
    EXPECT_EQ(model.m_entities, nullptr);
    EXPECT_EQ(model.m_resultModel, nullptr);
    EXPECT_EQ(model.m_freeEdgeDisplay, nullptr);

    // A rebuild from the mesh discards what referred to the old part.
    ASSERT_TRUE(model.GetEntities()->AddNew(QZV_ENTITY_DRAW_BEAD));
    model.m_conditionLines.push_back(new Polyline);
    model.RebuildFromMesh();
    ASSERT_NE(model.m_fePart, nullptr);
    EXPECT_EQ(model.m_fePart->GetElementCount(), 24);
    EXPECT_EQ(model.m_entities, nullptr);
    EXPECT_TRUE(model.m_conditionLines.empty());
    ASSERT_NE(model.m_freeNodeDisplay, nullptr);
    EXPECT_EQ(model.m_freeNodeDisplay->nodes.size(), 2u);
    // A closed surface has no free boundary: the rebuild leaves no part.
    const double cube[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    const int faces[6][4] = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
    // The mesh arrays count from one, so each begins with a filler for index 0: one id, one
    // property, three coordinates, four node numbers and four attributes. The face table already
    // uses node numbers 1 to 8.
    std::vector<int> ids{0, 1, 2, 3, 4, 5, 6, 7, 8}, eids{0, 1, 2, 3, 4, 5, 6}, props(7, 1), conn(4, 0), attr(4, 0);
    std::vector<double> xyz(3, 0.0);
    for (const auto& p : cube) xyz.insert(xyz.end(), p, p + 3);
    for (const auto& f : faces) {
        conn.insert(conn.end(), f, f + 4);
        attr.insert(attr.end(), {1, 1, 0, 1});
    }
    delete model.m_mesh;
    model.m_mesh = new DisplayMesh(8, 6, 8, 6, ids.data(), eids.data(), props.data(), xyz.data(), conn.data(),
                                   attr.data());
    model.RebuildFromMesh();
    // Every edge of the cube is shared by two faces, so no free edge is found. Check the member
    // before calling GetFePart, because that call creates a part when there is none.
    EXPECT_EQ(model.m_fePart, nullptr);
    EXPECT_NE(model.GetFePart(), nullptr);

    // A part without elements has no boundary to show.
    PartModel empty;
    // The display object is created before the missing boundary raises the exception, so it exists
    // afterwards and later code can meet it without content.
    EXPECT_THROW(empty.BuildFreeEdgeDisplay(), QZVExceptionNullPointer);
    EXPECT_NE(empty.m_freeEdgeDisplay, nullptr);
}
