/*
 * Drives a selection set through the picks of a user, without a window: points, trim curves and
 * surfaces, mesh nodes for measuring, and holes. A point pick runs in two steps, a search that
 * fills a candidate list and a toggle that moves the current candidate into or out of the
 * selection. The mode set beforehand decides the pick kind, and setting it empties the selection.
 * Window positions are stored in the points by hand, and a scripted prompt and a stub node source
 * stand in for the dialog and the mesh search. A smaller test covers knot ranges and colour
 * defaults.
 */
#include "BSplineSurface.h"
#include "GridMesh.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "PickBuffer.h"
#include "SelectionSet.h"
#include "SurfaceModel.h"
#include "SurfaceParameterRange.h"
#include "ColourTable.h"
#include "ViewState.h"

#include <gtest/gtest.h>

namespace {

// Searches compare the click with work, the point's window pixel, so a point needs no coordinates
// or view here. The returned pointer serves to recognise the point in the results.
ModelPoint* AddPoint(SurfaceModel& model, int wx, int wy)
{
    auto* p = new ModelPoint;
    p->work[0] = wx;
    p->work[1] = wy;
    surface_model_append_point(p, &model);
    return p;
}

TEST(SelectionSetTest, ModesAndPickKinds)
{
    // Pairs of mode and expected pick kind. A mode without a kind gives -1 but is still stored as
    // the mode. Mode 11 is left out because it does not become the mode, and it is checked after
    // the loop.
    const int table[][2] = {{0, 10}, {1, 11}, {2, 8},  {3, 9},  {4, 7},  {5, 7},   {6, 7},  {7, 7},
                            {8, 7},  {9, 15}, {10, 16}, {12, -1}, {15, -1}, {-1, -1}, {42, -1}};
    SelectionSet set;
    EXPECT_EQ(set.GetMode(), -1);
    EXPECT_EQ(set.GetPickKind(), -1);
    for (const auto& row : table) {
        set.SetMode(row[0]);
        EXPECT_EQ(set.GetPickKind(), row[1]) << row[0];
        EXPECT_EQ(set.GetMode(), row[0]);
    }
    set.SetMode(4);
    set.SetMode(11);  // clears, keeps the mode
    EXPECT_EQ(set.GetMode(), 4);
    EXPECT_EQ(set.GetPickKind(), -1);
}

TEST(SelectionSetTest, CandidatesTogglesAndPolygons)
{
    SurfaceModel model;
    ModelPoint* a = AddPoint(model, 10, 10);
    ModelPoint* b = AddPoint(model, 13, 10);  // 3 px from the click
    ModelPoint* c = AddPoint(model, 12, 11);  // 1 px: nearest
    ModelPoint* far = AddPoint(model, 19, 19);  // 8 px away: never a candidate
    SelectionSet set;
    set.SetMode(0);
    EXPECT_EQ(set.FindPointsAt(11, 11, &model), 3);
    // From the click at (11,11) the distances in x plus y are 2 for a, 3 for b and 1 for c. Only
    // the nearest is brought to the front: b stands before a although it is farther, so the list
    // must not be read as sorted.
    EXPECT_EQ(set.GetCandidate(0), c);  // nearest first, the others keep model order
    EXPECT_EQ(set.GetCandidate(1), b);
    EXPECT_EQ(set.GetCandidate(2), a);
    // A repeated search starts a new list, so the count stays 3 and does not grow to 6.
    EXPECT_EQ(set.FindPointsAt(11, 11, &model), 3);
    // The reach counts per axis: 7 px in both x and y still finds the point, while 8 px in both
    // did not.
    EXPECT_EQ(set.FindPointsAt(26, 26, &model), 1);  // 7 px in x and y: distance 14
    EXPECT_EQ(set.GetCandidate(0), far);

    // The modal choice, scripted: step to the next candidate, then OK.
    struct Script : PickChoicePrompt {
        // PickAt calls this only when there is more than one candidate and takes what the script
        // toggled as the choice. Index 1 of the list c, b, a is b. The changed flag reads 2 while
        // candidates are being stepped through and 1 once the pick is done.
        void Run(SelectionSet& s, int count) override
        {
            counts.push_back(count);
            s.SetCandidateIndex(0);
            EXPECT_EQ(s.GetChanged(), 2);
            s.SetCandidateIndex((0 + 1) % count);
            s.ToggleCandidate();
        }
        std::vector<int> counts;
    } prompt;
    EXPECT_EQ(set.PickAt(11, 11, &model, prompt), 3);
    ASSERT_EQ(set.GetPointCount(), 1);
    EXPECT_EQ(set.GetSelection(10)[0], b);
    EXPECT_EQ(set.GetChanged(), 1);
    EXPECT_EQ(set.PickAt(26, 26, &model, prompt), 1);  // one candidate: no prompt
    EXPECT_EQ(prompt.counts.size(), 1u);
    // Toggling twice restores.
    set.FindPointsAt(26, 26, &model);
    // The search only fills the list. The candidate has to be reset before the toggle can act on
    // it, here first removing the point that the previous pick selected.
    set.ResetCandidate();
    set.ToggleCandidate();
    EXPECT_EQ(set.GetPointCount(), 1);
    set.ToggleCandidate();
    EXPECT_EQ(set.GetPointCount(), 2);

    // A polygon round a, b and c: b was selected, a and c were not.
    const int square[] = {5, 5, 16, 5, 16, 16, 5, 16};
    // The polygon toggles each point inside it. The corners are x, y pairs and the first is not
    // repeated. The selection b, far loses b, keeps far, which lies outside, and gains a and c at
    // its end.
    set.SelectInPolygon(0, 0, square, 4, &model);
    std::vector<QZVObject*> now = set.GetSelection(10);
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now[0], far);
    EXPECT_EQ(now[1], a);
    EXPECT_EQ(now[2], c);
    EXPECT_TRUE(set.GetSelection(7).empty());
    // Setting the mode that is already set still empties the selection.
    set.SetMode(0);
    EXPECT_EQ(set.GetPointCount(), 0);
}

TEST(SelectionSetTest, MeshNodePickStates)
{
    // The node number can be chosen through the window x, and the count of 20 makes 21 a number
    // beyond the mesh.
    struct Source : NodePickSource {
        int FindNearestNode(int x, int) const override { return x; }  // the node is the window x
        int GetNodeCount() const override { return 20; }
    } source;
    SelectionSet set;
    // For a distance the record holds a start and an end. Moves after the first click overwrite
    // the end, and the next click starts a new measurement. The state tells how many entries
    // count.
    set.CreateMeshPickRecord();
    // Distance: click 5, move over 7 and 9, click 11.
    EXPECT_EQ(set.PickMeshNode(5, 0, source, 4, true, 12), 1);
    EXPECT_EQ(set.PickMeshNode(7, 0, source, 4, false, 12), 1);
    EXPECT_EQ(set.PickMeshNode(9, 0, source, 4, false, 12), 1);
    EXPECT_EQ(set.GetMeshPick()[0], 5);
    EXPECT_EQ(set.GetMeshPick()[1], 9);
    EXPECT_EQ(set.GetMeshPickState(), 2);
    set.PickMeshNode(11, 0, source, 4, true, 12);
    EXPECT_EQ(set.GetMeshPick()[0], 11);
    EXPECT_EQ(set.GetMeshPickState(), 1);
    // No valid node: 0 and nothing changes.
    EXPECT_EQ(set.PickMeshNode(21, 0, source, 4, true, 12), 0);
    EXPECT_EQ(set.PickMeshNode(0, 0, source, 4, true, 12), 0);
    EXPECT_EQ(set.GetMeshPick()[0], 11);
    // The same window point again is not searched again (node stays 0).
    EXPECT_EQ(set.PickMeshNode(0, 0, source, 4, true, 12), 0);

    // Angle: click 2, move 3, click 4, move 6, move 7, click 8.
    SelectionSet angle;
    // A move shows a provisional node and a click fixes it: move 3 fills the second entry, click 4
    // replaces it, moves 6 and 7 fill the third. Click 8 starts again with state 1 and leaves the
    // old 4 and 7 in place, so entries beyond the state are stale. The record must be there
    // without CreateMeshPickRecord having been called on this set.
    const struct {
        int node;
        bool click;
        int r0, r1, r2, state;
    } steps[] = {{2, true, 2, 0, 0, 1},  {3, false, 2, 3, 0, 2}, {4, true, 2, 4, 0, 2},
                 {6, false, 2, 4, 6, 3}, {7, false, 2, 4, 7, 3}, {8, true, 8, 4, 7, 1}};
    for (const auto& s : steps) {
        angle.PickMeshNode(s.node, 1, source, 4, s.click, 13);
        EXPECT_EQ(angle.GetMeshPick()[0], s.r0) << s.node;
        EXPECT_EQ(angle.GetMeshPick()[1], s.r1) << s.node;
        EXPECT_EQ(angle.GetMeshPick()[2], s.r2) << s.node;
        EXPECT_EQ(angle.GetMeshPickState(), s.state) << s.node;
    }
    EXPECT_EQ(angle.PickMeshNode(3, 3, source, 7, true, 13), 1);  // another kind: just the search
}

// A 3 x 3 grid of quads with the middle one missing: one hole.
TEST(SelectionSetTest, HolesOfTheMesh)
{
    const auto holed = GridMesh(3, 3, UnitSquares, [](int i, int j) { return i == 1 && j == 1; });
    const DisplayMesh& mesh = *holed;
    SelectionSet set;
    // The outer boundary is a closed chain as well but does not count as a hole. Holes found start
    // out selected, which is why the first toggle below switches this one off.
    ASSERT_EQ(set.FindHoles(mesh), 0);
    ASSERT_EQ(set.GetHoleCount(), 1);
    EXPECT_EQ(set.GetHoleNodes(0).size(), 4u);
    EXPECT_TRUE(set.AnyHoleSelected());
    set.ToggleHoleOfNode(6);  // a corner of the hole
    EXPECT_EQ(set.IsHoleSelected(0), 0);
    set.ToggleHoleOfNode(1);  // on the outer boundary only: nothing
    EXPECT_FALSE(set.AnyHoleSelected());
    EXPECT_EQ(set.SelectAllHoles(), 1);
    EXPECT_TRUE(set.AnyHoleSelected());

    // The cast gives the null pointer a type and so selects the constructor. A mesh with nothing
    // in it is refused with 1, and the holes found earlier survive.
    DisplayMesh plain(static_cast<const BasicMesh*>(nullptr));
    EXPECT_EQ(set.FindHoles(plain), 1);
    EXPECT_EQ(set.GetHoleCount(), 1);  // kept
}

TEST(SurfaceParameterRangeTest, KnotExtremesAndColourDefaults)
{
    BSplineSurface surface;
    surface.knotsU = {0, 0, 0.5f, 1, 1};
    float u0, u1, v0, v1;
    GetSurfaceParameterRange(surface, u0, u1, v0, v1);
    EXPECT_EQ(u0, 0.0f);
    EXPECT_EQ(u1, 1.0f);
    // Without knots the search for the extremes leaves its starting values, the largest float as
    // minimum and its negative as maximum. A lower bound above the upper one thus marks an empty
    // direction.
    EXPECT_EQ(v0, 3.4028235e38f);  // no v knots
    EXPECT_EQ(v1, -3.4028235e38f);
    const ColourTable colours;
    EXPECT_EQ(colours.GetColour(1)[2], 103);
    EXPECT_EQ(colours.GetColour(22)[1], 128);
    EXPECT_EQ(colours.GetColour(23), nullptr);
    const SurfaceMaterial material;
    EXPECT_EQ(material.frontDiffuse[0], 1.0f);  // red in front
    EXPECT_EQ(material.backDiffuse[2], 1.0f);   // blue behind
}

// A flat 100 x 100 square as a bilinear surface with its natural trim loop,
// looked at straight down, one pixel per unit.
struct SquareScene {
    SurfaceModel model;
    BSplineSurface* surface = new BSplineSurface;
    ViewState view;
    SquareScene()
    {
        surface->degreeU = surface->degreeV = 1;
        surface->nu = surface->nv = 2;
        surface->knotCountU = surface->knotCountV = 4;
        surface->knotsU = surface->knotsV = {0, 0, 1, 1};
        // The point index in u runs fastest, which makes x = 100 u and y = 100 v, the same
        // relation the loop points below are given.
        surface->controlPoints = {0, 0, 0, 100, 0, 0, 0, 100, 0, 100, 100, 0};
        auto* loop = new ModelCurve;
        // The first corner is repeated at the end to close the loop, so it has five points.
        const float corners[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
        for (const auto& c : corners) {
            auto* p = new ModelPoint;
            p->u = c[0];
            p->v = c[1];
            p->x = 100 * c[0];
            p->y = 100 * c[1];
            p->work[0] = static_cast<int>(p->x);
            p->work[1] = static_cast<int>(p->y);
            model_curve_append_point(p, loop);
            // Appending does not raise the count, so it is done by hand. The later check for six
            // points after one insertion rests on these five.
            ++loop->pointCount;
        }
        surface->AppendLoop(loop);
        surface_model_append_surface(surface, &model);
        view.viewport[2] = view.viewport[3] = 128;
        // All entries are cleared first because only those of a parallel projection are set
        // afterwards. The range 0 to 128 maps to -1 to 1: x = 50 gives 50 * 2 / 128 - 1 =
        // -0.21875, which is pixel 50 of 128 again.
        for (double& x : view.projection) x = 0.0;
        view.projection[0] = view.projection[5] = 2.0 / 128;
        view.projection[10] = -2.0 / 128;
        view.projection[12] = view.projection[13] = -1.0;
        view.projection[15] = 1.0;
    }
};

TEST(SelectionSetTest, PointsOnTheTrimLoopAndInsideTheSurface)
{
    SquareScene scene;
    SelectionSet set;
    set.SetMode(6);
    // The trim and split picks below are not given the model, so the surface has to be selected
    // first. The click lies 2 px from the lower edge of the loop.
    ASSERT_EQ(set.FindSurfacesAt(50, 2, &scene.model), 1);
    set.ResetCandidate();
    set.ToggleCandidate();
    ASSERT_EQ(set.GetSurfaceCount(), 1);

    std::string message;
    // The click is dropped onto the nearest edge, so (50, 8) becomes (50, 0) with u = 0.5. The
    // pick changes the surface too, as the new point becomes part of its trim loop.
    ASSERT_EQ(set.PickTrimCurve(50, 8, message), 0);  // 8 px above the bottom edge
    ASSERT_EQ(set.GetPointCount(), 1);
    const auto* onLoop = static_cast<const ModelPoint*>(set.GetSelection(10)[0]);
    EXPECT_EQ(onLoop->work[0], 50);
    EXPECT_EQ(onLoop->work[1], 0);
    EXPECT_FLOAT_EQ(onLoop->u, 0.5f);
    EXPECT_EQ(onLoop->prev, scene.surface->firstLoop->first);  // inserted after the first point
    EXPECT_EQ(scene.surface->firstLoop->pointCount, 6);
    // The middle of the square is 50 px from each edge, too far for a pick.
    EXPECT_EQ(set.PickTrimCurve(50, 50, message), 1);
    EXPECT_EQ(message, "Keine Aktion ausgeführt. Versuchen Sie näher an der Linie zu Picken.");

    ASSERT_EQ(set.PickSplitLine(37, 61, scene.view, message), 0);
    ASSERT_EQ(set.GetPointCount(), 2);
    const auto* inside = static_cast<const ModelPoint*>(set.GetSelection(10)[1]);
    EXPECT_EQ(inside->work[0], 37);
    EXPECT_EQ(inside->work[1], 61);
    // The expected u is that of the pixel's centre, 37.5 / 100, with a little over half a pixel
    // allowed either way.
    EXPECT_NEAR(inside->u, 0.375, 0.006);
    EXPECT_NEAR(inside->x, 37.5, 0.6);
    // Counting a pick first makes the zero below show that the failed pick resets the counter. The
    // point (120, 120) is inside the 128 px viewport but outside the square, and the selection
    // keeps its two points.
    set.CountPick();
    EXPECT_EQ(set.PickSplitLine(120, 120, scene.view, message), 1);  // beside the surface
    EXPECT_EQ(message, "Keine Flächen in Cursornähe innerhalb Toleranz: Bitte erneut versuchen.");
    EXPECT_EQ(set.GetPickCount(), 0);
    EXPECT_EQ(set.GetPointCount(), 2);
}

}  // namespace
