// The geometry panel's entry and its tools other than the polygon cut.
#include "EditFixtures.h"
#include "GeometryEdit.h"
#include "MessageSink.h"
#include "OccSurface.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace edit_fixtures;

namespace {

// Installs itself as the message sink for its lifetime and keeps what is shown. The previous sink
// comes back on destruction, so nested sinks have to end in reverse order, as locals do.
class RecordingSink : public MessageSink {
public:
    RecordingSink() : previous_(SetMessageSink(this)) {}
    ~RecordingSink() override { SetMessageSink(previous_); }
    void ShowMessage(int id, const std::string& text) override { messages.emplace_back(id, text); }
    std::vector<std::pair<int, std::string>> messages;

private:
    MessageSink* previous_;
};

// Runs the test body in a private folder (the split writes its trace into the current one).
class InFolder {
public:
    InFolder() : old_(std::filesystem::current_path()) { std::filesystem::current_path(dir_.path()); }
    // Steps back to the old folder before the members are destroyed, so the process is no longer
    // inside dir_ when that object goes.
    ~InFolder() { std::filesystem::current_path(old_); }
    std::filesystem::path operator/(const std::string& name) const { return dir_ / name; }

private:
    testsupport::TempDir dir_{"geomedit"};
    std::filesystem::path old_;
};

// The model is handed the new point; the returned pointer only serves to select it later.
ModelPoint* add_free_point(SurfaceModel& model, float x) {
    auto* p = new ModelPoint;
    p->x = x;
    surface_model_append_point(p, &model);
    return p;
}

ModelCurve* add_free_curve(SurfaceModel& model) {
    auto* c = new ModelCurve;
    for (float x : {0.0f, 1.0f}) {
        auto* p = new ModelPoint;
        p->x = x;
        model_curve_append_point(p, c);
        // Appending to a curve does not keep its pointCount, so it is raised by hand, as the
        // polygon cut does too.
        ++c->pointCount;
    }
    surface_model_append_curve(c, &model);
    return c;
}

}  // namespace

TEST(GeometryEdit, NothingSelectedLeavesEverythingAsItWas) {
    RecordingSink sink;
    SurfaceModel model;
    add_plate_with_hole(model);
    add_free_point(model, 1);
    ScriptedSelection selection;
    // Mode 4 would delete surfaces, so an unchanged snapshot shows that the empty selection is
    // caught before a tool runs.
    selection.mode = 4;
    const std::string before = snapshot(model);
    // The old text must be gone afterwards, although this case reports through the sink and not
    // through the message.
    std::string message = "from an earlier edit";
    ApplyGeometryEdit(model, selection, message);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].first, 62844);
    EXPECT_EQ(sink.messages[0].second, "Sie haben keine Geometrie zum Bearbeiten selektiert!\nBitten selektieren Sie "
                                       "die Geometrie und \nwählen Sie Anwenden.");
    EXPECT_EQ(message, "");
    EXPECT_EQ(snapshot(model), before);
    EXPECT_EQ(selection.setModeCalls, 0);
    EXPECT_EQ(selection.pickBufferResets, 0);
}

// Deleting: what the model holds goes once; a point selected twice or one the
// model does not hold is passed over.
TEST(GeometryEdit, DeletingTools) {
    // Each case starts from two surfaces, two free curves and two free points, and the columns say
    // how many remain. Points, lines and surfaces are all selected every time, so a row also shows
    // that a mode leaves the other kinds alone: mode 4 gives 1, 2, 2 although points and lines are
    // picked.
    struct Case {
        int mode;
        int surfaces, curves, points;  // left in the model
        int sheetSideClears;
    };
    // Modes 0 and 1 take points, 2 and 3 lines, 4, 9 and 10 surfaces, with 10 also clearing the
    // sheet side list. Mode 11 selects no tool and mode 5 only removes holes, so both keep every
    // count, yet the selection is still reset.
    const Case cases[] = {
        {0, 2, 2, 1, 0}, {1, 2, 2, 1, 0}, {2, 2, 1, 2, 0}, {3, 2, 1, 2, 0}, {4, 1, 2, 2, 0},
        {9, 1, 2, 2, 0}, {10, 1, 2, 2, 1}, {11, 2, 2, 2, 0}, {5, 2, 2, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SurfaceModel model;
        BSplineSurface* first = add_plate_with_hole(model);
        BSplineSurface* second = add_plate_with_hole(model);
        ModelPoint* point = add_free_point(model, 1);
        add_free_point(model, 2);
        ModelCurve* curve = add_free_curve(model);
        add_free_curve(model);
        // Lives on the stack and is never added to the model, so a tool that deleted it would free
        // memory that did not come from new.
        ModelPoint stranger;
        ScriptedSelection selection;
        selection.mode = c.mode;
        // The doubled pick must lower the count by one only: 2 points become 1, not 0.
        selection.points = {point, point, &stranger};
        selection.lines = {curve, curve};
        selection.surfaces = {first, first};
        std::string message;
        ApplyGeometryEdit(model, selection, message);
        EXPECT_EQ(message, "");
        EXPECT_EQ(model.surfaceCount, c.surfaces);
        EXPECT_EQ(model.curveCount, c.curves);
        EXPECT_EQ(model.pointCount, c.points);
        // Holds both ways: the second plate heads the list exactly when the first one was removed.
        EXPECT_EQ(model.firstSurface == second, c.surfaces == 1);
        // Walks the list itself, since surfaceCount is kept separately and could drift from the
        // links.
        int linked = 0;
        for (BSplineSurface* s = model.firstSurface; s; s = s->next) ++linked;
        EXPECT_EQ(linked, model.surfaceCount);
        EXPECT_EQ(selection.sheetSideClears, c.sheetSideClears);
        EXPECT_EQ(selection.lastSetMode, c.mode);
        EXPECT_TRUE(selection.points.empty() && selection.surfaces.empty());
        EXPECT_EQ(selection.pickBufferResets, 1);
    }
}

TEST(GeometryEdit, RemovingHolesAndTrimming) {
    SurfaceModel model;
    BSplineSurface* holed = add_plate_with_hole(model);
    BSplineSurface* plain = add_trimmed(model, fixtures::with_natural_loop(fixtures::plane(50, 20)));
    // add_trimmed has set the flag and a boundary word of 2; both go back to 0 to make this
    // surface untrimmed.
    plain->trimmed = 0;
    plain->boundaryWord = 0;
    // The snapshot from the second surface to its end, so changes to the first plate do not enter
    // the comparison.
    const std::string plainBefore = snapshot(model).substr(snapshot(model).find("surface 2"));

    ScriptedSelection cutouts;
    cutouts.mode = 5;
    cutouts.surfaces = {holed};
    std::string message;
    ApplyGeometryEdit(model, cutouts, message);
    EXPECT_EQ(loop_count(holed), 1);
    EXPECT_EQ(holed->boundaryWord, 2);
    EXPECT_EQ(holed->trimmed, 1);
    EXPECT_EQ(holed->loopCounter, 1);
    // The full 100 x 100 plate: the 20 x 20 hole no longer takes its 400 away.
    EXPECT_NEAR(fixtures::occ_trimmed_area(holed), 10000, 1e-6);

    // The untrimmed surface stays as it is; the trimmed one gets its natural boundary.
    fixtures::with_loop(holed, {{10, 10}, {10, 20}, {20, 20}, {20, 10}});
    // Two loops again, outer and new hole, hence a word of 2 * 2 = 4.
    holed->boundaryWord = 4;
    ScriptedSelection trimming;
    trimming.mode = 8;
    trimming.surfaces = {holed, plain};
    ApplyGeometryEdit(model, trimming, message);
    EXPECT_EQ(snapshot(model).substr(snapshot(model).find("surface 2")), plainBefore);
    ASSERT_EQ(loop_count(holed), 1);
    EXPECT_EQ(holed->firstLoop->pointCount, 49);
    EXPECT_EQ(holed->trimmed, 0);
    EXPECT_EQ(holed->boundaryWord, 0);
    EXPECT_NEAR(fixtures::occ_trimmed_area(holed), 10000, 1e-6);
    // The 49 points are 12 steps a side plus the closing point. Two steps along the 100 wide side
    // reach 2 * 100 / 12 = 100 / 6.
    EXPECT_FLOAT_EQ(holed->firstLoop->first->next->next->x, 100.0f / 6);
}

// An odd boundary word says the first loop is the natural boundary: the update
// rebuilds it from the knots.
TEST(GeometryEdit, UpdateRebuildsANaturalFirstLoop) {
    SurfaceModel model;
    // A triangle, which cannot pass for the natural boundary of the 30 x 30 plane: 49 points
    // afterwards mean the loop was replaced.
    BSplineSurface* s = add_trimmed(model, fixtures::with_loop(fixtures::plane(30, 30), {{0, 0}, {30, 0}, {30, 30}}));
    s->boundaryWord = 1;
    EXPECT_EQ(bspline_surface_update(s, &model), 0);
    EXPECT_EQ(s->trimmed, 0);
    ASSERT_EQ(loop_count(s), 1);
    EXPECT_EQ(s->firstLoop->pointCount, 49);
    // The last point closes the loop at the origin, so the one before it lies a step up the side:
    // 30 / 12 = 2.5.
    EXPECT_FLOAT_EQ(s->firstLoop->last->prev->y, 2.5f);
    EXPECT_NE(s->firstDisplay, nullptr);
}

TEST(GeometryEdit, SplitAlongAPath) {
    InFolder folder;
    // Owns the picked points for the whole test, so the selections can hold plain pointers.
    Picks picks;
    {  // Counts first: 62908 and 62907 with the count in place of %1.
        SurfaceModel model;
        BSplineSurface* a = add_plate_with_hole(model);
        BSplineSurface* b = add_plate_with_hole(model);
        const std::string before = snapshot(model);
        ScriptedSelection one;
        one.mode = 6;
        one.surfaces = {a};
        one.points = picks.on(a, {{50, 0}});
        std::string message;
        ApplyGeometryEdit(model, one, message);
        EXPECT_EQ(message, "Zu viele Flächen selektiert 1. Es müssen zwei selektiert werden. Bitte versuchen Sie es erneut.");
        ScriptedSelection two;
        two.mode = 6;
        two.surfaces = {a, b};
        two.points = picks.on(a, {{50, 0}, {50, 100}});
        ApplyGeometryEdit(model, two, message);
        EXPECT_EQ(message, "Zu viele Flächen selektiert 2.Es ist nur eine zulässig. Bitte versuchen Sie es erneut.");
        // Path ends that are not points of the outer loop: no split.
        ScriptedSelection loose;
        loose.mode = 6;
        loose.surfaces = {a};
        // Same coordinates as points of the outer loop, but separate objects. The successful split
        // below passes the loop's own points instead.
        loose.points = picks.on(a, {{50, 0}, {50, 100}});
        ApplyGeometryEdit(model, loose, message);
        EXPECT_EQ(message, QZV_TEXT_NOT_SPLIT);
        EXPECT_EQ(snapshot(model), before);
        EXPECT_FALSE(std::filesystem::exists(folder / "splipboundary.lin"));
    }
    // The path from (50, 0) to (50, 100) bends through (30, 50): pieces of 4000
    // and 6000 less the hole, which lies on the larger side.
    SurfaceModel model;
    BSplineSurface* plate = add_plate_with_hole(model);
    add_free_point(model, 1);
    // Counted before the split, because the plate leaves the model and its pointer is not used
    // afterwards.
    int loopPoints = 0;
    for (const ModelCurve* c = plate->firstLoop; c; c = c->next) loopPoints += c->pointCount;
    ScriptedSelection selection;
    selection.mode = 6;
    selection.surfaces = {plate};
    // The outer loop has four pieces a side, so it owns points at (50, 0) and (50, 100). These two
    // ends come first and the inner bend is added after them.
    selection.points = {fixtures::loop_point_at(plate->firstLoop, 50, 0), fixtures::loop_point_at(plate->firstLoop, 50, 100)};
    selection.points.push_back(picks.on(plate, {{30, 50}}).front());
    ASSERT_TRUE(selection.points[0] && selection.points[1]);
    std::string message;
    ApplyGeometryEdit(model, selection, message);
    ASSERT_EQ(message, "");
    ASSERT_EQ(model.surfaceCount, 2);
    const BSplineSurface* first = model.firstSurface;
    const BSplineSurface* second = first->next;
    ASSERT_TRUE(second && !second->next);
    EXPECT_EQ(first->id, 2);
    EXPECT_EQ(second->id, 3);
    const double a = fixtures::occ_trimmed_area(first), b = fixtures::occ_trimmed_area(second);
    // Left of the path the width falls from 50 to 30 and grows back, on average 40 over a height
    // of 100: 4000. The rest is 6000 less the 20 x 20 hole. Taking min and max leaves open which
    // piece comes first.
    EXPECT_NEAR(std::min(a, b), 4000, 1e-3);
    EXPECT_NEAR(std::max(a, b), 6000 - 400, 1e-3);

    // The trace: the pieces' loop points, then the split surface's, in hexadecimal ids.
    std::ifstream in(folder / "splipboundary.lin");
    // Starts with one open block and each separator opens another, so two separators give three
    // blocks, even if one were empty.
    std::vector<std::vector<std::string>> blocks(1);
    for (std::string line; std::getline(in, line);) {
        if (line == "**************") blocks.emplace_back();
        else blocks.back().push_back(line);
    }
    ASSERT_EQ(blocks.size(), 3u);
    int pieceLoopPoints[2] = {0, 0};
    for (const ModelCurve* c = first->firstLoop; c; c = c->next) pieceLoopPoints[0] += c->pointCount;
    for (const ModelCurve* c = second->firstLoop; c; c = c->next) pieceLoopPoints[1] += c->pointCount;
    EXPECT_EQ(int(blocks[0].size()), pieceLoopPoints[0]);
    EXPECT_EQ(int(blocks[1].size()), pieceLoopPoints[1]);
    // The same number as before the split: splitting adds no points to the source surface's loops.
    ASSERT_EQ(int(blocks[2].size()), loopPoints);
    EXPECT_EQ(blocks[2][1], "1");
    // Digits and lower-case letters only, so neither a sign nor a 0x prefix is written.
    EXPECT_EQ(blocks[0].front().find_first_not_of("0123456789abcdef"), std::string::npos);
}

// A link planted under the trace file's name is not followed; the split still goes ahead.
TEST(GeometryEdit, SplitTraceDoesNotFollowALink) {
    InFolder folder;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // link is made.
    std::ofstream(folder / "target.txt") << "kept\n";
    std::filesystem::create_symlink(folder / "target.txt", folder / "splipboundary.lin");
    SurfaceModel model;
    BSplineSurface* plate = add_plate_with_hole(model);
    ScriptedSelection selection;
    selection.mode = 6;
    selection.surfaces = {plate};
    // Only the two ends and no inner point: the shortest path the split accepts, a straight cut at
    // x = 50.
    selection.points = {fixtures::loop_point_at(plate->firstLoop, 50, 0), fixtures::loop_point_at(plate->firstLoop, 50, 100)};
    std::string message;
    ApplyGeometryEdit(model, selection, message);
    EXPECT_EQ(message, "");
    EXPECT_EQ(model.surfaceCount, 2);
    std::ifstream in(folder / "target.txt");
    std::stringstream text;
    text << in.rdbuf();
    // The open fails on the link before anything is truncated, so the target keeps its text while
    // the model still ends with two surfaces.
    EXPECT_EQ(text.str(), "kept\n");
}
