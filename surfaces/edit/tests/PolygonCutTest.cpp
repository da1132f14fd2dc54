// Cutting a polygon of picked points out of a surface (mode 7), with the areas
// of the resulting faces from Open CASCADE.
#include "EditFixtures.h"
#include "GeometryEdit.h"
#include "OccSurface.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace edit_fixtures;

namespace {

struct CutCase {
    const char* name;
    std::vector<UV> picks;
    const char* message;     // null: the cut is made
    int newSurfaceLoops;     // loops of the cut-out surface
    double cutArea;          // its area; the plate keeps the rest
};

const char* const kBoundary = QZV_TEXT_CUT_CROSSES_BOUNDARY;
const char* const kItself = QZV_TEXT_CUT_CROSSES_ITSELF;

}  // namespace

// The plate is 100 x 100 with the hole [60, 80]^2 (area 400).
TEST(PolygonCut, CasesOnAPlateWithAHole) {
    const std::vector<CutCase> cases = {
        {"triangle counter-clockwise", {{10, 10}, {40, 10}, {25, 40}}, nullptr, 1, 450},
        {"triangle clockwise", {{10, 10}, {25, 40}, {40, 10}}, nullptr, 1, 450},
        {"closed by the last pick", {{10, 10}, {40, 10}, {40, 30}, {10, 10}}, nullptr, 1, 300},
        {"around the hole", {{55, 55}, {85, 55}, {85, 85}, {55, 85}}, nullptr, 2, 900 - 400},
        {"across the hole", {{50, 70}, {70, 70}, {50, 90}}, kBoundary, 0, 0},
        {"across the outer loop", {{90, 10}, {110, 10}, {90, 30}}, kBoundary, 0, 0},
        {"touching the hole", {{50, 60}, {60, 70}, {50, 70}}, kBoundary, 0, 0},
        {"inside the hole", {{65, 65}, {75, 65}, {70, 75}}, kBoundary, 0, 0},
        {"bow tie", {{10, 10}, {40, 40}, {40, 10}, {10, 40}}, kItself, 0, 0},
        {"picks on one line", {{10, 10}, {20, 20}, {30, 30}}, kItself, 0, 0},
        {"two picks", {{10, 10}, {40, 10}}, "Insufficient number of points selected (2). Please try again.", 0, 0},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        SurfaceModel model;
        BSplineSurface* plate = add_plate_with_hole(model);
        Picks picks;
        ScriptedSelection selection;
        selection.mode = 7;
        selection.surfaces = {plate};
        selection.points = picks.on(plate, c.picks);
        const std::string before = snapshot(model);
        std::string message = "left over";
        ApplyGeometryEdit(model, selection, message);
        EXPECT_EQ(selection.lastSetMode, 7);
        EXPECT_EQ(selection.pickBufferResets, 1);
        if (c.message) {
            EXPECT_EQ(message, c.message);
            EXPECT_EQ(snapshot(model), before);
            continue;
        }
        ASSERT_EQ(message, "");
        ASSERT_EQ(model.surfaceCount, 2);
        const BSplineSurface* cut = model.lastSurface;
        EXPECT_EQ(cut->id, 2);
        // One hole more on the plate, or the same number when its hole moved.
        EXPECT_EQ(loop_count(plate), 3 - (c.newSurfaceLoops - 1));
        EXPECT_EQ(plate->boundaryWord, 2 * loop_count(plate));
        EXPECT_EQ(loop_count(cut), c.newSurfaceLoops);
        EXPECT_EQ(cut->boundaryWord, 2 * c.newSurfaceLoops);
        EXPECT_EQ(cut->trimmed, 1);
        // The new hole runs clockwise, the new surface's outer loop counter-clockwise.
        const ModelCurve* hole = plate->lastLoop;
        EXPECT_LT(signed_uv_area(hole), 0);
        EXPECT_GT(signed_uv_area(cut->firstLoop), 0);
        const int corners = int(c.picks.size()) + (c.picks.front() == c.picks.back() ? 0 : 1);
        EXPECT_EQ(hole->pointCount, corners);
        EXPECT_EQ(cut->firstLoop->pointCount, corners);
        for (const ModelPoint* p = hole->first; p; p = p->next) EXPECT_EQ(p->id, plate->pointCounter);
        EXPECT_NE(cut->firstDisplay, nullptr);
        // Open CASCADE's faces: a loop running the wrong way would change the sum.
        EXPECT_NEAR(fixtures::occ_trimmed_area(cut), c.cutArea, 1e-6);
        EXPECT_NEAR(fixtures::occ_trimmed_area(plate), 10000 - 400 - c.cutArea, 1e-6);
    }
}

TEST(PolygonCut, SelectionCountsAreChecked) {
    SurfaceModel model;
    BSplineSurface* a = add_plate_with_hole(model);
    BSplineSurface* b = add_plate_with_hole(model);
    Picks picks;
    for (const std::vector<BSplineSurface*>& surfaces : {std::vector<BSplineSurface*>{a, b}, std::vector<BSplineSurface*>{}}) {
        ScriptedSelection selection;
        selection.mode = 7;
        selection.surfaces = surfaces;
        selection.points = picks.on(a, {{10, 10}, {40, 10}, {25, 40}});
        const std::string before = snapshot(model);
        std::string message;
        ApplyGeometryEdit(model, selection, message);
        EXPECT_EQ(message, "Inappropriate number of surfaces selected (" + std::to_string(surfaces.size()) +
                               "). Please try again");
        EXPECT_EQ(snapshot(model), before);
    }
}

// On a curved patch the two faces together cover the patch as Open CASCADE
// measures it, and the picked points stay with their owner.
TEST(PolygonCut, CurvedPatchKeepsItsArea) {
    SurfaceModel model;
    BSplineSurface* bump = add_trimmed(model, fixtures::with_natural_loop(fixtures::bump()));
    const double whole = fixtures::occ_trimmed_area(bump);
    EXPECT_NEAR(whole, fixtures::occ_area(bump), 1e-6 * whole);
    Picks picks;
    ScriptedSelection selection;
    selection.mode = 7;
    selection.surfaces = {bump};
    selection.points = picks.on(bump, {{0.2, 0.3}, {0.8, 0.4}, {0.5, 0.9}});
    const std::vector<ModelPoint*> picked = selection.points;
    std::string message;
    ApplyGeometryEdit(model, selection, message);
    ASSERT_EQ(message, "");
    ASSERT_EQ(model.surfaceCount, 2);
    const BSplineSurface* cut = model.lastSurface;
    const double cutArea = fixtures::occ_trimmed_area(cut), rest = fixtures::occ_trimmed_area(bump);
    EXPECT_GT(cutArea, 16.5);  // more than the triangle's plan area
    EXPECT_GT(rest, 0);
    EXPECT_NEAR(cutArea + rest, whole, 1e-6 * whole);
    // The hole and the new outer loop were refined against the curved patch.
    EXPECT_GT(cut->firstLoop->pointCount, 4);
    EXPECT_EQ(bump->lastLoop->pointCount, cut->firstLoop->pointCount);
    for (const ModelPoint* p : picked) EXPECT_EQ(p->next, nullptr);
    EXPECT_EQ(cut->umax, bump->umax);
}

// A surface whose first loop is the natural boundary (odd boundary word) keeps
// the new hole: the natural loop becomes an ordinary trim loop.
TEST(PolygonCut, NaturalFirstLoopKeepsTheNewHole) {
    SurfaceModel model;
    BSplineSurface* plate = add_trimmed(model, fixtures::with_natural_loop(fixtures::plane(100, 100)));
    plate->boundaryWord = 1;
    Picks picks;
    ScriptedSelection selection;
    selection.mode = 7;
    selection.surfaces = {plate};
    selection.points = picks.on(plate, {{10, 10}, {40, 10}, {25, 40}});
    std::string message;
    ApplyGeometryEdit(model, selection, message);
    ASSERT_EQ(message, "");
    EXPECT_EQ(loop_count(plate), 2);
    EXPECT_EQ(plate->trimmed, 1);
    EXPECT_EQ(plate->boundaryWord, 4);
    EXPECT_EQ(plate->firstLoop->pointCount, 49);
    EXPECT_NEAR(fixtures::occ_trimmed_area(plate), 10000 - 450, 1e-6);
    EXPECT_NEAR(fixtures::occ_trimmed_area(model.lastSurface), 450, 1e-6);
}
