// Splitting a surface along an iso line or a path.
#include "BSplineSurface.h"
#include "LoopCheck.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "SurfaceFixtures.h"
#include "SurfaceSplitter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The test plane's parameters are its x and y.
double area_of(const BSplineSurface* s) { return loopcheck::parameterArea(s); }

int loop_count(const BSplineSurface* s) {
    int n = 0;
    for (const ModelCurve* c = s->firstLoop; c; c = c->next) ++n;
    return n;
}

void expect_simple_loops(const BSplineSurface* s) {
    for (const ModelCurve* c = s->firstLoop; c; c = c->next) {
        EXPECT_TRUE(loopcheck::isClosed(c));
        EXPECT_FALSE(loopcheck::crossesItself(c));
    }
}

}  // namespace

TEST(SurfaceSplitter, IsoLineMustCrossTheOuterLoopTwice) {
    std::unique_ptr<BSplineSurface> s(fixtures::with_loop(fixtures::plane(100, 100), {{10, 10}, {90, 10}, {50, 90}}));
    for (int mode : {0, 3}) {
        SurfaceSplitter refused;
        EXPECT_EQ(refused.SetIsoLine(s.get(), mode, 0.5), 1) << mode;
    }
    SurfaceSplitter touching;  // u = 90 meets the loop in one vertex only
    EXPECT_EQ(touching.SetIsoLine(s.get(), 1, 0.9), 1);
    // u = 50 passes through the top vertex: it crosses there once, without a new point.
    SurfaceSplitter splitter;
    ASSERT_EQ(splitter.SetIsoLine(s.get(), 1, 0.5), 0);
    ASSERT_EQ(splitter.SplitAlongLine(), 0);
    std::unique_ptr<BSplineSurface> left(splitter.TakeFirstPiece()), right(splitter.TakeSecondPiece());
    ASSERT_TRUE(left && right);
    EXPECT_EQ(s->firstLoop->pointCount, 4);  // the input is not changed
    expect_simple_loops(left.get());
    expect_simple_loops(right.get());
    EXPECT_NEAR(area_of(left.get()), 1600, 1e-3);
    EXPECT_NEAR(area_of(right.get()), 1600, 1e-3);
    EXPECT_NE(left->firstDisplay, nullptr);
}

// A hole on the cut line is merged into both new outer loops; a hole off it goes
// to the side of its middle.
TEST(SurfaceSplitter, HolesAreMergedOrDistributed) {
    BSplineSurface* s = fixtures::with_loop(fixtures::plane(100, 100), {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    fixtures::with_loop(s, {{40, 40}, {40, 60}, {60, 60}, {60, 40}});
    fixtures::with_loop(s, {{10, 10}, {10, 20}, {20, 20}, {20, 10}});
    std::unique_ptr<BSplineSurface> owned(s);
    SurfaceSplitter splitter;
    ASSERT_EQ(splitter.SetIsoLine(s, 1, 0.5), 0);
    ASSERT_EQ(splitter.SplitAlongLine(), 0);
    std::unique_ptr<BSplineSurface> left(splitter.TakeFirstPiece()), right(splitter.TakeSecondPiece());
    ASSERT_TRUE(left && right);
    EXPECT_EQ(loop_count(left.get()), 2);
    EXPECT_EQ(left->boundaryWord, 4);
    EXPECT_EQ(loop_count(right.get()), 1);
    EXPECT_EQ(right->boundaryWord, 2);
    EXPECT_EQ(left->trimmed, 1);
    EXPECT_EQ(right->trimmed, 1);
    expect_simple_loops(left.get());
    expect_simple_loops(right.get());
    EXPECT_NEAR(area_of(left.get()), 5000 - 200 - 100, 1e-3);
    EXPECT_NEAR(area_of(right.get()), 5000 - 200, 1e-3);
    // The pieces' boxes come from their loops.
    EXPECT_FLOAT_EQ(left->box[3], 50);
    EXPECT_FLOAT_EQ(right->box[0], 50);
}

// A hole beside a slanted side goes to the piece it lies in: the left piece's slanted
// side ends beyond the hole's middle but crosses its line before it.
TEST(SurfaceSplitter, HoleBesideASlantedSideStaysInItsPiece) {
    BSplineSurface* s = fixtures::with_loop(fixtures::plane(100, 100), {{50, 0}, {100, 50}, {50, 100}, {0, 50}});
    fixtures::with_loop(s, {{25, 35}, {25, 45}, {35, 45}, {35, 35}});
    std::unique_ptr<BSplineSurface> owned(s);
    SurfaceSplitter splitter;
    ASSERT_EQ(splitter.SetIsoLine(s, 1, 0.5), 0);
    ASSERT_EQ(splitter.SplitAlongLine(), 0);
    std::unique_ptr<BSplineSurface> left(splitter.TakeFirstPiece()), right(splitter.TakeSecondPiece());
    ASSERT_TRUE(left && right);
    EXPECT_EQ(loop_count(left.get()), 2);
    EXPECT_EQ(loop_count(right.get()), 1);
    EXPECT_NEAR(area_of(left.get()), 2500 - 100, 1e-3);
    EXPECT_NEAR(area_of(right.get()), 2500, 1e-3);
}

// A path through an interior point: the cut bends, the areas follow it.
TEST(SurfaceSplitter, PathSplitFollowsItsInteriorPoints) {
    std::unique_ptr<BSplineSurface> s(
        fixtures::with_loop(fixtures::plane(100, 100), {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 4));
    ModelPoint inner;
    inner.u = inner.x = 30;
    inner.v = inner.y = 50;
    ModelPoint* path[3] = {fixtures::loop_point_at(s->firstLoop, 50, 0), fixtures::loop_point_at(s->firstLoop, 50, 100),
                           &inner};
    ASSERT_TRUE(path[0] && path[1]);
    SurfaceSplitter splitter;
    ASSERT_NE(splitter.SetSplitLine(s.get(), path, 3), nullptr);
    ASSERT_EQ(splitter.Split(), 0);
    std::unique_ptr<BSplineSurface> a(splitter.TakeFirstPiece()), b(splitter.TakeSecondPiece());
    ASSERT_TRUE(a && b);
    expect_simple_loops(a.get());
    expect_simple_loops(b.get());
    const double areaA = area_of(a.get()), areaB = area_of(b.get());
    EXPECT_NEAR(std::min(areaA, areaB), 4000, 1e-3);
    EXPECT_NEAR(std::max(areaA, areaB), 6000, 1e-3);
    SurfaceSplitter bad;
    EXPECT_EQ(bad.SetSplitLine(s.get(), path, 1), nullptr);
    EXPECT_EQ(bad.Split(), 1);
}
