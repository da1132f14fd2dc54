#include "PolylineMeshFixtures.h"
#include "Polyline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kUp[3] = {0.0, 0.0, 1.0};
constexpr double kDown[3] = {0.0, 0.0, -1.0};

// Traces the stretch a -> b seen along view; null when refused.
std::unique_ptr<Polyline> trace(const QZVFEModel& part, const QZVPoint3D& a, const QZVPoint3D& b,
    const double view[3] = kUp)
{
    const Polyline owner; // requires tracing
    auto* from = new PolylinePoint(a.GetX(), a.GetY(), a.GetZ());
    auto* to = new PolylinePoint(b.GetX(), b.GetY(), b.GetZ());
    from->SetProjection(view);
    to->SetProjection(view);
    Polyline* result = nullptr;
    if (owner.TraceSegment(from, to, result, part) != 0)
        return nullptr;
    return std::unique_ptr<Polyline>(result);
}

TEST(MeshLineTracer, PlateStretchGetsTheEdgeCrossingsWithElementsAndLocalCoordinates)
{
    const auto part = fixtures::plate(10, 10);
    const auto line = trace(*part, {0.5, 0.5, 0.0}, {9.5, 0.5, 0.0});
    ASSERT_NE(line, nullptr);
    // P0, the clipped start of the first segment, the crossings x = 1 .. 9, P1.
    ASSERT_EQ(line->GetPointCount(), 12);
    const double xs[12] = {0.5, 0.5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9.5};
    for (int i = 0; i < 12; ++i) {
        const PolylinePoint& p = *line->GetPoint(i);
        SCOPED_TRACE(i);
        EXPECT_NEAR(p.GetX(), xs[i], 1e-6);
        EXPECT_NEAR(p.GetY(), 0.5, 1e-6);
        EXPECT_EQ(p.sequence, i + 1);
        EXPECT_EQ(p.marker, i == 0 || i == 11 ? 0 : PolylinePoint::kTracedMarker);
        EXPECT_EQ(p.IsVertex(), i == 0 || i == 11);
    }
    // Each crossing x = k lies on the left edge of element k + 1 of row 0.
    for (int k = 1; k <= 9; ++k) {
        const PolylinePoint& p = *line->GetPoint(k + 1);
        EXPECT_EQ(p.element, k + 1);
        EXPECT_NEAR(p.local[0], -1.0, 1e-6);
        EXPECT_NEAR(p.local[1], 0.0, 1e-6);
        // The segment ends on the right edge, the last one at P1 in the element's middle.
        EXPECT_NEAR(p.local[2], k == 9 ? 0.0 : 1.0, 1e-6);
        EXPECT_NEAR(p.local[3], 0.0, 1e-6);
    }
    // The ends carry the element they lie in and their centre coordinates.
    EXPECT_EQ(line->GetFirstPoint()->element, 1);
    EXPECT_NEAR(line->GetFirstPoint()->local[0], 0.0, 1e-6);
    EXPECT_EQ(line->GetLastPoint()->element, 10);
    EXPECT_NEAR(line->GetLastPoint()->local[0], 0.0, 1e-6);
    EXPECT_NEAR(line->GetLastPoint()->local[1], 0.0, 1e-6);
    EXPECT_EQ(line->GetDisplayState(), 3);
}

TEST(MeshLineTracer, RefusedStretches)
{
    const auto part = fixtures::plate(10, 10);
    EXPECT_EQ(trace(*part, {5.0, 5.0, 0.0}, {5.0005, 5.0, 0.0}), nullptr) << "picks 0.0005 apart";
    EXPECT_EQ(trace(*part, {5.0, 5.0, 0.0}, {5.0, 5.0, 3.0}), nullptr) << "along the view";
    EXPECT_EQ(trace(*part, {20.0, 5.0, 0.0}, {30.0, 5.0, 0.0}), nullptr) << "off the part";
    // Stretch length 100 across the view is traced, 2000 is below the plane test.
    const auto big = fixtures::plate(1, 1);
    EXPECT_NE(trace(*big, {-50.0, 0.5, 0.0}, {50.0, 0.5, 0.0}), nullptr);
    EXPECT_EQ(trace(*big, {-1000.0, 0.5, 0.0}, {1000.0, 0.5, 0.0}), nullptr);
}

TEST(MeshLineTracer, CutThroughANodeMakesOneCrossing)
{
    const auto part = fixtures::plate(10, 10);
    // The diagonal passes the nodes (k, k): one point per node, none twice.
    const auto line = trace(*part, {0.5, 0.5, 0.0}, {4.5, 4.5, 0.0});
    ASSERT_NE(line, nullptr);
    for (int i = 1; i < line->GetPointCount(); ++i) {
        const double step = line->GetPoint(i)->DistanceTo(*line->GetPoint(i - 1));
        EXPECT_TRUE(step < 1e-6 || step > 0.7) << i;
        EXPECT_GE(line->GetPoint(i)->element, 1);
    }
    EXPECT_NEAR(line->GetPoint(2)->GetX(), 1.0, 1e-6);
    EXPECT_NEAR(line->GetPoint(5)->GetX(), 4.0, 1e-6);
    EXPECT_EQ(line->GetPointCount(), 7);
}

TEST(MeshLineTracer, FoldedFlangeFollowsTheLayerNearestTheViewer)
{
    const auto part = fixtures::foldedFlange();
    const auto top = trace(*part, {0.5, 0.5, 0.0}, {9.5, 0.5, 0.0}, kUp);
    ASSERT_NE(top, nullptr);
    const auto bottom = trace(*part, {0.5, 0.5, -2.0}, {9.5, 0.5, -2.0}, kDown);
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(top->GetPointCount(), 12);
    EXPECT_EQ(bottom->GetPointCount(), 12);
    for (int i = 0; i < top->GetPointCount(); ++i)
        EXPECT_NEAR(top->GetPoint(i)->GetZ(), 0.0, 1e-6) << i;
    for (int i = 0; i < bottom->GetPointCount(); ++i) {
        EXPECT_NEAR(bottom->GetPoint(i)->GetZ(), -2.0, 1e-6) << i;
        // Bottom layer elements follow the 10 top and 2 fold elements of their row.
        EXPECT_GT(bottom->GetPoint(i)->element, 12) << i;
    }
}

TEST(MeshLineTracer, ShortViewDirectionFallsBackToZ)
{
    const auto part = fixtures::plate(10, 10);
    const double tiny[3] = {0.1, 0.1, 0.1};
    const auto line = trace(*part, {0.5, 0.5, 0.0}, {3.5, 0.5, 0.0}, tiny);
    ASSERT_NE(line, nullptr);
    EXPECT_DOUBLE_EQ(line->GetFirstPoint()->projection[2], 1.0);
    EXPECT_EQ(line->GetPointCount(), 6);
}

} // namespace
