// The surface boundary processor: its modes, the cut of closed surfaces and the
// removal of trim-loop crossings.
#include "BSplineEval.h"
#include "BSplineSurface.h"
#include "LoopCheck.h"
#include "LoopSpikes.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "SurfaceBoundary.h"
#include "SurfaceBoundaryProcessor.h"
#include "SurfaceFixtures.h"
#include "SurfaceModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using UV = std::array<double, 2>;

std::vector<UV> points_of(const ModelCurve* loop) {
    std::vector<UV> out;
    for (const ModelPoint* p = loop->first; p; p = p->next) out.push_back({p->u, p->v});
    return out;
}

int count_points(const ModelCurve* loop) {
    int n = 0;
    for (const ModelPoint* p = loop->first; p; p = p->next) ++n;
    return n;
}

// A wall of radius 10 and height 5 whose outer loop runs round the closed direction
// from u = 0 to uEnd (four steps a side).
BSplineSurface* wall(double uEnd, int typeCode = 12) {
    BSplineSurface* s = fixtures::cylinder_wall(10, 5);
    s->typeCode = typeCode;
    return fixtures::with_loop(s, {{0, 0}, {uEnd, 0}, {uEnd, 1}, {0, 1}}, 4);
}


}  // namespace

TEST(BoundaryProcessor, EntryRefusesNullModelAndLeavesEmptyModelsInEveryMode) {
    EXPECT_EQ(ProcessSurfaceBoundaries(nullptr, 4), 1);
    for (int mode : {0, 1, 2, 3, 4, 7, -1}) {
        SurfaceModel model;
        EXPECT_EQ(ProcessSurfaceBoundaries(&model, mode), 0) << mode;
        EXPECT_EQ(model.surfaceCount, 0);
        EXPECT_EQ(model.firstSurface, nullptr);
    }
    SurfaceBoundaryProcessor processor;
    EXPECT_EQ(processor.SetModel(nullptr, 4), 1);
    SurfaceModel model;
    ASSERT_EQ(processor.SetModel(&model, 7), 0);
    EXPECT_EQ(processor.Run(), 0);
    EXPECT_EQ(processor.Mode(), 4);  // any other value acts as 4
}

TEST(BoundaryProcessor, ClosedSplitDirectionByTypeCodeAndSpan) {
    struct Case {
        int typeCode;
        double uEnd;
        int expected;
    };
    const Case cases[] = {
        {2, 1.0, 1}, {12, 1.0, 1},         // closed in u and spanned (rational or not)
        {12, 1.0 - 2e-6, 0},                // 2e-6 short of umax: left whole
        {1, 1.0, 0}, {11, 1.0, 0},          // open
        {3, 0.5, 2},                        // closed in v: the loop spans v
        {4, 1.0, 3}, {14, 1.0, 3},          // both: spanned both ways, never cut
    };
    SurfaceBoundaryProcessor processor;
    for (const Case& c : cases) {
        std::unique_ptr<BSplineSurface> s(wall(c.uEnd, c.typeCode));
        EXPECT_EQ(processor.ClosedSplitDirection(s.get()), c.expected) << c.typeCode << " " << c.uEnd;
    }
    std::unique_ptr<BSplineSurface> bare(fixtures::cylinder_wall(10, 5));
    bare->ClearLoops();
    EXPECT_EQ(processor.ClosedSplitDirection(bare.get()), 0);
}

// A full wall is replaced by two halves at the middle u: H1 keeps the id, H2 gets
// the new count; the surface after it is cut as well; the halves cover the wall.
TEST(BoundaryProcessor, ClosedWallsAreCutInTwoAtTheMiddle) {
    SurfaceModel model;
    surface_model_append_surface(wall(1.0), &model);
    surface_model_append_surface(wall(1.0 - 2e-6), &model);  // left whole
    surface_model_append_surface(wall(1.0), &model);
    ASSERT_EQ(ProcessSurfaceBoundaries(&model, 3), 0);
    ASSERT_EQ(model.surfaceCount, 5);
    std::vector<BSplineSurface*> list;
    for (BSplineSurface* s = model.firstSurface; s; s = s->next) list.push_back(s);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(model.lastSurface, list.back());
    const int ids[] = {1, 4, 2, 3, 5};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list[std::size_t(i)]->id, ids[i]) << i;
    for (int half : {0, 1, 3, 4}) {
        BSplineSurface* s = list[std::size_t(half)];
        SCOPED_TRACE(half);
        EXPECT_EQ(s->trimmed, 1);
        EXPECT_EQ(s->boundaryWord, 2);
        ASSERT_NE(s->firstLoop, nullptr);
        EXPECT_TRUE(loopcheck::isClosed(s->firstLoop));
        EXPECT_FALSE(loopcheck::crossesItself(s->firstLoop));
        float lo = 1e9f, hi = -1e9f;
        for (const ModelPoint* p = s->firstLoop->first; p; p = p->next) lo = std::min(lo, p->u), hi = std::max(hi, p->u);
        EXPECT_FLOAT_EQ(half % 3 == 0 ? hi : lo, 0.5f);
    }
    EXPECT_NEAR(loopcheck::parameterArea(list[0]), 0.5, 1e-6);
    EXPECT_NEAR(loopcheck::parameterArea(list[1]), 0.5, 1e-6);
    EXPECT_NEAR(loopcheck::parameterArea(list[2]), 1 - 2e-6, 1e-6);
}

TEST(BoundaryProcessor, ModesRunTheirOwnSteps) {
    // A full wall with a self-crossing outer loop (a bow at the top).
    auto make = [] {
        auto* model = new SurfaceModel;
        BSplineSurface* s = fixtures::cylinder_wall(10, 5);
        fixtures::with_loop(s, {{0, 0}, {1, 0}, {1, 1}, {0.6, 1}, {0.6, 0.9}, {0.5, 0.9}, {0.7, 0.95}, {0.7, 0.85},
                                {0.3, 0.85}, {0.3, 1}, {0, 1}},
                            1);
        surface_model_append_surface(s, model);
        return std::unique_ptr<SurfaceModel>(model);
    };
    struct Case {
        int mode;
        int surfaces;
        bool crossing;
    };
    for (const Case& c : {Case{0, 2, false}, Case{1, 1, false}, Case{2, 1, true}, Case{3, 1, true}, Case{4, 2, false}}) {
        SCOPED_TRACE(c.mode);
        auto model = make();
        EXPECT_TRUE(loopcheck::crossesItself(model->firstSurface->firstLoop));
        ASSERT_EQ(ProcessSurfaceBoundaries(model.get(), c.mode), 0);
        EXPECT_EQ(model->surfaceCount, c.surfaces);
        // The crossing outer loop meets the middle line three times: mode 3 cannot cut it.
        EXPECT_EQ(loopcheck::summarize(*model).crossingLoops > 0, c.crossing);
    }
}

// A closed loop without crossings: the closing point counts as a crossing, the
// first point is replaced by one evaluated on the surface, the count stays.
TEST(LoopCrossings, ClosedLoopKeepsItsPointsAndGetsAnEvaluatedFirstPoint) {
    std::unique_ptr<BSplineSurface> s(fixtures::with_loop(fixtures::bump(), {{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.1, 0.9}}, 3));
    ModelCurve* loop = s->firstLoop;
    const ModelPoint* oldFirst = loop->first;
    const auto before = points_of(loop);
    SurfaceBoundaryProcessor processor;
    SurfaceModel model;
    surface_model_append_surface(s.get(), &model);
    processor.SetModel(&model, 1);
    processor.CleanSurfaceLoops(s.get());
    model.firstSurface = model.lastSurface = nullptr;
    EXPECT_EQ(points_of(loop), before);
    EXPECT_EQ(count_points(loop), 13);
    EXPECT_EQ(loop->pointCount, 13);
    EXPECT_NE(loop->first, oldFirst);
    float S[3];
    bspline_surface_eval(0.1f, 0.1f, S, s.get());
    EXPECT_FLOAT_EQ(loop->first->x, S[0]);
    EXPECT_FLOAT_EQ(loop->first->z, S[2]);
    EXPECT_FLOAT_EQ(loop->last->z, S[2]);
}

TEST(LoopCrossings, ShorterPartOfACrossingIsCutAway) {
    struct Case {
        const char* name;
        std::vector<UV> loop;
        std::vector<UV> expected;
    };
    const std::vector<Case> cases = {
        // A small lobe in the middle: its points give way to the crossing (65, 100).
        {"lobe",
         {{0, 0}, {100, 0}, {100, 100}, {60, 100}, {60, 110}, {50, 110}, {80, 90}, {0, 90}},
         {{0, 0}, {100, 0}, {100, 100}, {65, 100}, {80, 90}, {0, 90}, {0, 0}}},
        // The same outline starting in the lobe: the crossing becomes first and last.
        {"lobe first",
         {{60, 110}, {50, 110}, {80, 90}, {0, 90}, {0, 0}, {100, 0}, {100, 100}, {60, 100}},
         {{65, 100}, {80, 90}, {0, 90}, {0, 0}, {100, 0}, {100, 100}, {65, 100}}},
        // Segments that touch at a vertex count as crossing: the spike is cut off, and
        // the crossing is that vertex (no second point at its place).
        {"touch",
         {{0, 0}, {100, 0}, {100, 100}, {50, 100}, {50, 120}, {60, 120}, {50, 100}, {0, 100}},
         {{0, 0}, {100, 0}, {100, 100}, {50, 100}, {0, 100}, {0, 0}}},
        // A strip running out to a tip given twice, whose way back crosses its way out
        // short of the tip (a tube's half between its seam and an end plane that meets it
        // almost tangentially): the repeated tip touches first, and the fold past the true
        // crossing (85, 0) goes all the same.
        {"repeated tip",
         {{0, 0}, {60, 0}, {100, 0}, {100, 0}, {90, -2}, {80, 2}, {0, 10}},
         {{0, 0}, {60, 0}, {85, 0}, {80, 2}, {0, 10}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<BSplineSurface> s(fixtures::with_loop(fixtures::plane(200, 200), c.loop, 1));
        SurfaceBoundaryProcessor processor;
        processor.CleanSurfaceLoops(s.get());
        EXPECT_EQ(points_of(s->firstLoop), c.expected);
        EXPECT_EQ(s->firstLoop->pointCount, int(c.expected.size()));
        EXPECT_FALSE(loopcheck::crossesItself(s->firstLoop));
        for (const ModelPoint* p = s->firstLoop->first; p; p = p->next) {
            EXPECT_FLOAT_EQ(p->x, p->u);
            EXPECT_FLOAT_EQ(p->y, p->v);
        }
    }
}

// An outline of a periodic curve sampled past its closing point overlaps its own
// start; after the clean-up it is one simple closed loop round the circle.
TEST(LoopCrossings, PeriodicOutlineSampledPastItsStartLosesTheOverlap) {
    std::vector<UV> circle;
    for (int i = 0; i < 44; ++i) {
        const double t = i * (2 * M_PI + 0.4) / 43;
        circle.push_back({100 + 40 * std::cos(t), 100 + 40 * std::sin(t)});
    }
    auto* s = fixtures::with_loop(fixtures::plane(200, 200), circle, 1);
    SurfaceModel model;
    surface_model_append_surface(s, &model);
    ASSERT_TRUE(loopcheck::crossesItself(s->firstLoop));
    ASSERT_EQ(ProcessSurfaceBoundaries(&model, 4), 0);
    EXPECT_FALSE(loopcheck::crossesItself(s->firstLoop));
    EXPECT_TRUE(loopcheck::isClosed(s->firstLoop));
    // The polygon's area is the circle's, less the chords.
    double twice = 0;
    for (const ModelPoint* p = s->firstLoop->first; p->next; p = p->next) twice += p->u * p->next->v - p->next->u * p->v;
    EXPECT_NEAR(std::fabs(twice) / 2, M_PI * 1600, 0.01 * M_PI * 1600);
}

TEST(LoopCrossings, UntrimmedSurfaceKeepsCrossingLoops) {
    std::unique_ptr<BSplineSurface> s(
        fixtures::with_loop(fixtures::plane(200, 200), {{0, 0}, {100, 100}, {100, 0}, {0, 100}}, 1));
    s->trimmed = 0;
    const auto before = points_of(s->firstLoop);
    SurfaceBoundaryProcessor processor;
    processor.CleanSurfaceLoops(s.get());
    EXPECT_EQ(points_of(s->firstLoop), before);
}

// A face trimmed along a neighbour whose edge folds back over itself: its loop runs
// out past a point, back, and out again along one line, a spike of no width that
// encloses nothing. The tips go; a slot of any width stays.
TEST(LoopSpikes, SpikesOfNoWidthGoAndSlotsStay) {
    struct Case {
        const char* name;
        std::vector<UV> loop;
        std::vector<UV> expected;
    };
    const std::vector<Case> cases = {
        {"out, back and out again",
         {{0, 0}, {120, 0}, {110, 0}, {100, 0}, {200, 0}, {200, 100}, {0, 100}},
         {{0, 0}, {100, 0}, {200, 0}, {200, 100}, {0, 100}, {0, 0}}},
        {"starting at the tip",
         {{120, 0}, {110, 0}, {100, 0}, {200, 0}, {200, 100}, {0, 100}, {0, 0}},
         {{100, 0}, {200, 0}, {200, 100}, {0, 100}, {0, 0}, {100, 0}}},
        {"back within the tolerance",
         {{0, 0}, {120, 0}, {100, 0.000030517578125}, {200, 0}, {200, 100}, {0, 100}},
         {{0, 0}, {100, 0.000030517578125}, {200, 0}, {200, 100}, {0, 100}, {0, 0}}},
        {"a slot 0.008 wide",
         {{0, 0}, {120, 0}, {100, 0.0078125}, {200, 0}, {200, 100}, {0, 100}},
         {{0, 0}, {120, 0}, {100, 0.0078125}, {200, 0}, {200, 100}, {0, 100}, {0, 0}}},
        {"a point given twice",
         {{0, 0}, {100, 0}, {100, 0}, {200, 0}, {200, 100}, {0, 100}},
         {{0, 0}, {100, 0}, {100, 0}, {200, 0}, {200, 100}, {0, 100}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<BSplineSurface> s(fixtures::with_loop(fixtures::plane(200, 200), c.loop, 1));
        SurfaceBoundaryProcessor processor;
        processor.CleanSurfaceLoops(s.get());
        EXPECT_EQ(points_of(s->firstLoop), c.expected);
        EXPECT_EQ(s->firstLoop->pointCount, int(c.expected.size()));
        EXPECT_TRUE(loopcheck::isClosed(s->firstLoop));
    }
}

// The width is measured on the surface: on a plate 150 long over u from 0 to 1, a
// way back 1e-7 off in u lies 1.5e-5 from the way out and goes, 2e-5 off (0.003 on
// the plate) it is a slot and stays, though both are far below 0.0001 in (u, v).
TEST(LoopSpikes, WidthIsMeasuredOnTheSurface) {
    for (const auto& [offset, goes] : {std::pair{1e-7, true}, std::pair{2e-5, false}}) {
        SCOPED_TRACE(offset);
        BSplineSurface* s = fixtures::make_surface(1, 1, {0, 0, 1, 1}, {0, 0, 1, 1},
                                                   {{0, 0, 0, 1}, {150, 0, 0, 1}, {0, 300, 0, 1}, {150, 300, 0, 1}});
        fixtures::with_loop(s, {{0.1, 0.9}, {0.1, 0.4}, {0.1 + offset, 0.6}, {0.1 + offset, 0.1}, {0.9, 0.1}, {0.9, 0.9}});
        SurfaceModel model;
        surface_model_append_surface(s, &model);
        ASSERT_EQ(ProcessSurfaceBoundaries(&model, 4), 0);
        EXPECT_EQ(fixtures::loop_point_at(s->firstLoop, 0.1f, 0.4f) == nullptr, goes);
        EXPECT_EQ(s->firstLoop->pointCount, goes ? 6 : 7);
    }
}

// On a plate whose side v = 0 collapses to a point, a loop runs from that point out to
// (0.5, 1) and back to the point by another way: both sides end at the same place, but a
// sector lies between them, and the tip stays.
TEST(LoopSpikes, SidesMeetingOnlyAtACollapsedEdgeAreNoSpike) {
    BSplineSurface* s = fixtures::make_surface(1, 1, {0, 0, 1, 1}, {0, 0, 1, 1},
                                               {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 100, 0, 1}, {100, 100, 0, 1}});
    fixtures::with_loop(s, {{0, 0}, {0.5, 1}, {0.1, 0}, {0.05, 0}});
    std::unique_ptr<BSplineSurface> owner(s);
    const auto before = points_of(s->firstLoop);
    EXPECT_EQ(remove_loop_spikes(s->firstLoop, s), 0);
    EXPECT_EQ(points_of(s->firstLoop), before);
}

TEST(BoundaryProcessor, RecordsOfAddedSurfacesSeedFirst) {
    std::unique_ptr<BSplineSurface> a(wall(1.0)), b(wall(1.0)), seed(wall(1.0));
    SurfaceBoundaryProcessor processor;
    processor.AddSurface(a.get());
    processor.AddSurface(b.get());
    SurfaceBoundary* first = processor.AddFirstSurface(seed.get());
    ASSERT_EQ(processor.Records().size(), 3u);
    EXPECT_EQ(processor.Records()[0], first);
    EXPECT_EQ(first->Surface(), seed.get());
    EXPECT_EQ(processor.Records()[2]->Surface(), b.get());
    EXPECT_EQ(first->LoopCount(), 1);
}
