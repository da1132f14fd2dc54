// Loop corners, boundary edges and the boundary record of a surface.
#include "BSplineSurface.h"
#include "BoundaryEdge.h"
#include "LoopCheck.h"
#include "LoopEdges.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "SurfaceBoundary.h"
#include "SurfaceFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using UV = std::array<double, 2>;

ModelPoint* nth(ModelCurve* loop, int n) {  // 1-based
    ModelPoint* p = loop->first;
    for (int i = 1; i < n && p; ++i) p = p->next;
    return p;
}

std::unique_ptr<BSplineSurface> plane_with(const std::vector<UV>& corners, int steps = 1) {
    return std::unique_ptr<BSplineSurface>(fixtures::with_loop(fixtures::plane(200, 200), corners, steps));
}

}  // namespace

TEST(LoopEdges, CornersAndEdgesOfRectanglesAndCircles) {
    auto rect = plane_with({{0, 0}, {100, 0}, {100, 40}, {0, 40}});
    LoopEdges edges(rect->firstLoop, rect.get(), nullptr);
    EXPECT_EQ(edges.Corners().size(), 4u);
    ASSERT_EQ(edges.EdgeCount(), 4);
    EXPECT_NEAR(edges.TotalLength(), 280.0, 1e-4);
    const double lengths[] = {100, 40, 100, 40};
    int i = 0;
    for (const BoundaryEdge* e = edges.FirstEdge(); e; e = e->next, ++i) {
        EXPECT_NEAR(e->length, lengths[i], 1e-4);
        EXPECT_EQ(e->flag1, 1);
    }
    // The last edge runs across the seam: from (0, 40) over the last point to the second.
    const BoundaryEdge* last = edges.FirstEdge()->next->next->next;
    EXPECT_EQ(last->pointCount, 2);

    std::vector<UV> circle;
    for (int k = 0; k < 48; ++k) circle.push_back({100 + 50 * std::cos(k * M_PI / 24), 100 + 50 * std::sin(k * M_PI / 24)});
    auto round = plane_with(circle);
    LoopEdges arcs(round->firstLoop, round.get(), nullptr);
    ASSERT_EQ(arcs.Corners().size(), 2u);
    EXPECT_EQ(arcs.Corners()[0], round->firstLoop->first);
    EXPECT_EQ(arcs.Corners()[1], nth(round->firstLoop, 24));
    EXPECT_EQ(arcs.CornerCosines()[0], -1.0);
    EXPECT_EQ(arcs.EdgeCount(), 2);
    EXPECT_NEAR(arcs.TotalLength(), 2 * M_PI * 50, 0.5);
}

TEST(LoopEdges, DoubledPointsGoAndShortEdgesAreDropped) {
    auto doubled = plane_with({{0, 0}, {100, 0}, {100, 0.00005}, {100, 40}, {0, 40}});
    LoopEdges edges(doubled->firstLoop, doubled.get(), nullptr);
    EXPECT_EQ(doubled->firstLoop->pointCount, 5);
    EXPECT_EQ(edges.EdgeCount(), 4);
    // A notch of 0.1 in a 280 outline: its three sides are below 0.05 % of the length.
    auto notch = plane_with({{0, 0}, {100, 0}, {100, 20}, {100.1, 20}, {100.1, 20.1}, {100, 20.1}, {100, 40}, {0, 40}});
    LoopEdges notched(notch->firstLoop, notch.get(), nullptr);
    EXPECT_EQ(notched.Corners().size(), 8u);
    EXPECT_EQ(notched.EdgeCount(), 5);
}

// Half a cone's wall whose loop starts at its apex twice: (2, L) and (0, L) lie at one
// place in space, 2 apart in u, the side of the (u, v) domain the surface collapses into
// the apex. Both points stay, each a corner; dropping (0, L) cut the loop across the
// domain from (2, L) to (0, 0), and half the wall was left out of the loop.
TEST(LoopEdges, ACollapsedSideKeepsBothItsEnds) {
    const double r = 60, h = 150, slant = std::hypot(r, h);
    std::unique_ptr<BSplineSurface> cone(fixtures::half_cone(r, h, 0));
    ModelCurve* loop = cone->firstLoop;
    const int points = loop->pointCount;
    ModelPoint* apexAt2 = nth(loop, 1);
    ModelPoint* apexAt0 = nth(loop, 2);
    LoopEdges edges(loop, cone.get(), nullptr);
    EXPECT_EQ(loop->pointCount, points);
    EXPECT_EQ(nth(loop, 2), apexAt0);
    EXPECT_NEAR(loopcheck::parameterArea(cone.get()), 2 * slant, 1e-3);
    // The apex twice and the rim's two ends; the side of no length is dropped as short.
    ASSERT_EQ(edges.Corners().size(), 4u);
    EXPECT_EQ(edges.Corners()[0], apexAt2);
    EXPECT_EQ(edges.Corners()[1], apexAt0);
    EXPECT_EQ(edges.EdgeCount(), 3);
    EXPECT_NEAR(edges.TotalLength(), 2 * slant + 32 * 2 * r * std::sin(M_PI / 64), 1e-2);
}

TEST(LoopEdges, SplittingEdgesAtTheirPoints) {
    auto rect = plane_with({{0, 0}, {100, 0}, {100, 40}, {0, 40}}, 4);
    LoopEdges edges(rect->firstLoop, rect.get(), nullptr);
    BoundaryEdge* bottom = edges.FirstEdge();
    EXPECT_EQ(edges.SplitEdge(bottom, bottom->start, 1), bottom);
    EXPECT_EQ(edges.EdgeCount(), 4);
    BoundaryEdge* tail = edges.SplitEdge(bottom, nth(rect->firstLoop, 2), 2);
    EXPECT_EQ(edges.EdgeCount(), 5);
    EXPECT_NEAR(tail->length, 75.0, 1e-4);
    EXPECT_NEAR(edges.FirstEdge()->length, 25.0, 1e-4);
    BoundaryEdge* middle = edges.SplitEdgeTwice(tail, nth(rect->firstLoop, 3), nth(rect->firstLoop, 4));
    EXPECT_EQ(edges.EdgeCount(), 7);
    EXPECT_NEAR(middle->length, 25.0, 1e-4);
    EXPECT_NEAR(edges.TotalLength(), 280.0, 1e-4);
    int chained = 0;
    for (const BoundaryEdge* e = edges.FirstEdge(); e; e = e->next) ++chained;
    EXPECT_EQ(chained, 7);
}

TEST(BoundaryEdge, MeasuresAcrossTheSeamAndFindsClosestPoints) {
    auto rect = plane_with({{0, 0}, {100, 0}, {100, 40}, {0, 40}}, 2);  // 9 points
    ModelCurve* loop = rect->firstLoop;
    BoundaryEdge e;
    e.loop = loop;
    e.start = nth(loop, 4);
    e.end = nth(loop, 2);
    e.Measure();
    EXPECT_EQ(e.pointCount, 7);  // points 4 .. 9, then 2
    EXPECT_NEAR(e.length, 20 + 100 + 40 + 50, 1e-4);
    EXPECT_TRUE(point_in_edge_box(&e, nth(loop, 3), 0.0));
    ModelPoint p;
    p.x = 30;
    p.y = 45;
    float foot[3];
    ModelPoint *s = nullptr, *t = nullptr;
    double d = 0;
    ASSERT_EQ(closest_point_on_edge(&p, &e, foot, &s, &t, &d), 0);
    EXPECT_NEAR(d, 5.0, 1e-4);
    EXPECT_NEAR(foot[0], 30, 1e-4);
    EXPECT_NEAR(foot[1], 40, 1e-4);
}

TEST(LoopEdges, RebindCutsTheOtherLoopAfresh) {
    auto rect = plane_with({{0, 0}, {100, 0}, {100, 40}, {0, 40}});
    std::vector<UV> circle;
    for (int k = 0; k < 48; ++k) circle.push_back({100 + 50 * std::cos(k * M_PI / 24), 100 + 50 * std::sin(k * M_PI / 24)});
    auto round = plane_with(circle);
    LoopEdges edges(rect->firstLoop, rect.get(), nullptr);
    ASSERT_EQ(edges.EdgeCount(), 4);
    edges.Rebind(round->firstLoop);
    EXPECT_EQ(edges.Loop(), round->firstLoop);
    ASSERT_EQ(edges.Corners().size(), 2u);  // the rectangle's corners are gone
    EXPECT_EQ(edges.Corners()[0], round->firstLoop->first);
    ASSERT_EQ(edges.EdgeCount(), 2);
    int chained = 0;
    for (const BoundaryEdge* e = edges.FirstEdge(); e; e = e->next, ++chained) {
        EXPECT_EQ(e->loop, round->firstLoop);
        EXPECT_EQ(e->surface, nullptr);
    }
    EXPECT_EQ(chained, 2);
    // The 48-gon's perimeter.
    EXPECT_NEAR(edges.TotalLength(), 48 * 2 * 50 * std::sin(M_PI / 48), 1e-3);
}

TEST(BoundaryEdge, StretchLengthAlongTheLoop) {
    auto rect = plane_with({{0, 0}, {100, 0}, {100, 40}, {0, 40}}, 2);  // 9 points, 50 apart along x
    ModelCurve* loop = rect->firstLoop;
    struct Case {
        int start, end;
        double length;
    };
    const Case cases[] = {
        {1, 3, 100},                 // the bottom side
        {4, 2, 20 + 100 + 40 + 50},  // across the seam
        {9, 2, 50},                  // from the last point: the first repeats it
        {3, 3, 0},                   // one point
    };
    for (const Case& c : cases) {
        BoundaryEdge e;  // never measured
        e.loop = loop;
        e.start = nth(loop, c.start);
        e.end = nth(loop, c.end);
        EXPECT_NEAR(edge_stretch_length(&e), c.length, 1e-4) << c.start << " to " << c.end;
        e.Measure();
        EXPECT_NEAR(edge_stretch_length(&e), e.length, 1e-9);
    }
    BoundaryEdge loose;
    EXPECT_EQ(edge_stretch_length(&loose), 0.0);
}

TEST(SurfaceBoundary, OneLoopRecordPerTrimLoop) {
    auto s = plane_with({{0, 0}, {100, 0}, {100, 40}, {0, 40}});
    fixtures::with_loop(s.get(), {{10, 10}, {10, 20}, {20, 20}, {20, 10}});
    SurfaceBoundary record(s.get());
    EXPECT_EQ(record.LoopCount(), 2);
    EXPECT_NE(record.GetLoop(1), nullptr);
    EXPECT_EQ(record.GetLoop(2), nullptr);
    EXPECT_EQ(record.GetLoop(-1), nullptr);
    EXPECT_EQ(record.GetLoop(0)->FirstEdge()->owner, &record);
    EXPECT_EQ(record.sideMark, 0);
}
