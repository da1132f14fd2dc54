// Shared boundary stretches between surfaces, against Open CASCADE's sewing.
#include "BSplineSurface.h"
#include "BoundaryEdge.h"
#include "LoopEdges.h"
#include "ModelCurve.h"
#include "OccSurface.h"
#include "SurfaceBoundary.h"
#include "SurfaceBoundaryProcessor.h"
#include "SurfaceFixtures.h"
#include "SurfaceSplitter.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using fixtures::quad_plate;


// Tally that matched() and sewn() both fill, so that the two methods can be compared: how many
// stretches two surfaces have in common and the sum of their lengths.
struct Shared {
    int count = 0;
    double length = 0.0;
};

// Shared stretches found by the processor: linked pairs and their length.
Shared matched(const std::vector<BSplineSurface*>& surfaces, double tolerance) {
    SurfaceBoundaryProcessor processor;
    processor.tolerance = tolerance;
    // All surfaces must be added before MatchAllPairs(), which can only pair those it has been
    // given.
    for (BSplineSurface* s : surfaces) processor.AddSurface(s);
    processor.MatchAllPairs();
    Shared shared;
    // This walk meets each link twice, once from either side, so the sums come out doubled. Two
    // plates with one common side of 50 give count 2 and length 100 here, and 1 and 50 after the
    // halving below.
    for (const SurfaceBoundary* r : processor.Records())
        for (int i = 0; i < r->LoopCount(); ++i)
            for (const BoundaryEdge* e = r->GetLoop(i)->FirstEdge(); e; e = e->next) {
                // State 0 marks an edge without a link; it is skipped before its partner is
                // followed.
                if (e->matchState == 0) continue;
                // Links must be mutual and carry the same state on both sides, since the halving
                // is right only then. The two lengths may differ by up to the matching tolerance,
                // as each side measures its own edge.
                EXPECT_EQ(e->partner->partner, e);
                EXPECT_EQ(e->partner->matchState, e->matchState);
                EXPECT_NEAR(e->partner->length, e->length, tolerance);
                ++shared.count;
                shared.length += e->length;
            }
    shared.count /= 2;
    shared.length /= 2;
    return shared;
}

// The same by sewing the untrimmed faces (each over its parameter rectangle).
Shared sewn(const std::vector<std::array<double, 4>>& windows, const std::vector<BSplineSurface*>& surfaces,
            double tolerance) {
    BRepBuilderAPI_Sewing sewing(tolerance);
    for (size_t i = 0; i < surfaces.size(); ++i) {
        // Windows run parallel to surfaces: entry i holds the u range, then the v range, of
        // surface i in that surface's own parameters.
        const auto& w = windows[i];
        // The 1e-7 is the tolerance for degenerate edges of the face; the gap that sewing may
        // close is the one given to its constructor.
        sewing.Add(BRepBuilderAPI_MakeFace(fixtures::occ_surface(surfaces[i]), w[0], w[1], w[2], w[3], 1e-7).Face());
    }
    sewing.Perform();
    Shared shared;
    shared.count = sewing.NbContigousEdges();
    // Open CASCADE numbers the contiguous edges from 1, so the loop includes the count itself.
    for (int i = 1; i <= shared.count; ++i) {
        BRepAdaptor_Curve curve(TopoDS::Edge(sewing.ContigousEdge(i)));
        shared.length += GCPnts_AbscissaPoint::Length(curve);
    }
    return shared;
}

// Counts must agree exactly, lengths only to 0.001.
void expect_same(const Shared& ours, const Shared& occ) {
    EXPECT_EQ(ours.count, occ.count);
    EXPECT_NEAR(ours.length, occ.length, 1e-3);
}

}  // namespace

TEST(SharedEdgeMatching, TwoPlatesSharingAnEdge) {
    std::unique_ptr<BSplineSurface> a(quad_plate({0, 0, 0}, {100, 0, 0}, {0, 50, 0}, {100, 50, 0}));
    std::unique_ptr<BSplineSurface> b(quad_plate({100, 0, 0}, {200, 0, 0}, {100, 50, 0}, {200, 50, 0}, 3));
    const std::vector<BSplineSurface*> both = {a.get(), b.get()};
    const Shared ours = matched(both, 0.1);
    EXPECT_EQ(ours.count, 1);
    expect_same(ours, sewn({{0, 1, 0, 1}, {0, 1, 0, 1}}, both, 0.1));

    // Drawn in opposite directions: one link of state 2, no cut.
    SurfaceBoundaryProcessor processor;
    // A second processor is needed because the one in matched() is gone when that function
    // returns, and its edges with it.
    processor.tolerance = 0.1;
    processor.AddSurface(a.get());
    processor.AddSurface(b.get());
    // Taken before matching, so that the comparison below shows that b's loop gained or lost no
    // point.
    const int pointsBefore = b->firstLoop->pointCount;
    processor.MatchAllPairs();
    const LoopEdges* la = processor.Records()[0]->GetLoop(0);
    const LoopEdges* lb = processor.Records()[1]->GetLoop(0);
    EXPECT_EQ(la->EdgeCount(), 4);
    EXPECT_EQ(lb->EdgeCount(), 4);
    EXPECT_EQ(b->firstLoop->pointCount, pointsBefore);
    int linked = 0;
    for (const BoundaryEdge* e = la->FirstEdge(); e; e = e->next)
        if (e->matchState) {
            EXPECT_EQ(e->matchState, 2);
            ++linked;
        }
    EXPECT_EQ(linked, 1);
}

TEST(SharedEdgeMatching, PlatesApartShareNothing) {
    std::unique_ptr<BSplineSurface> a(quad_plate({0, 0, 0}, {100, 0, 0}, {0, 50, 0}, {100, 50, 0}));
    // The gap of 1 is ten times the tolerance of 0.1, so neither method may join the sides at x =
    // 100 and x = 101.
    std::unique_ptr<BSplineSurface> b(quad_plate({101, 0, 0}, {200, 0, 0}, {101, 50, 0}, {200, 50, 0}));
    const std::vector<BSplineSurface*> both = {a.get(), b.get()};
    const Shared ours = matched(both, 0.1);
    EXPECT_EQ(ours.count, 0);
    expect_same(ours, sewn({{0, 1, 0, 1}, {0, 1, 0, 1}}, both, 0.1));
}

TEST(SharedEdgeMatching, AnLOfThreePlates) {
    // A floor, a wall on its right side and a plate on the first half of its top side.
    std::unique_ptr<BSplineSurface> floor(quad_plate({0, 0, 0}, {100, 0, 0}, {0, 50, 0}, {100, 50, 0}));
    std::unique_ptr<BSplineSurface> wall(quad_plate({100, 0, 0}, {100, 50, 0}, {100, 0, 50}, {100, 50, 50}, 2));
    std::unique_ptr<BSplineSurface> arm(quad_plate({0, 50, 0}, {50, 50, 0}, {0, 150, 0}, {50, 150, 0}));
    const std::vector<BSplineSurface*> all = {floor.get(), wall.get(), arm.get()};
    const Shared ours = matched(all, 0.1);
    // The floor shares x = 100 with the wall and y = 50, from x = 0 to 50, with the arm: two
    // stretches of 50 each. The arm ends at x = 50 and so never reaches the wall.
    EXPECT_EQ(ours.count, 2);
    EXPECT_NEAR(ours.length, 100.0, 1e-3);
    expect_same(ours, sewn({{0, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}}, all, 0.1));
}

TEST(SharedEdgeMatching, APlateSplitInTwo) {
    std::unique_ptr<BSplineSurface> whole(fixtures::with_loop(fixtures::plane(100, 50), {{0, 0}, {100, 0}, {100, 50}, {0, 50}}, 4));
    SurfaceSplitter splitter;
    // The fraction 0.4 of the 100 long side puts the cut at u = 40, which is where the two sewing
    // windows below meet. The cut runs across the full width, hence the shared length of 50.
    ASSERT_EQ(splitter.SetIsoLine(whole.get(), 1, 0.4), 0);
    ASSERT_EQ(splitter.SplitAlongLine(), 0);
    std::unique_ptr<BSplineSurface> left(splitter.TakeFirstPiece()), right(splitter.TakeSecondPiece());
    ASSERT_TRUE(left && right);
    const std::vector<BSplineSurface*> both = {left.get(), right.get()};
    const Shared ours = matched(both, 0.1);
    EXPECT_NEAR(ours.length, 50.0, 1e-3);
    expect_same(ours, sewn({{0, 40, 0, 50}, {40, 100, 0, 50}}, both, 0.1));
}

TEST(SharedEdgeMatching, ShortEdgeInsideALongerOneCutsItTwice) {
    std::unique_ptr<BSplineSurface> a(quad_plate({0, 0, 0}, {100, 0, 0}, {0, 50, 0}, {100, 50, 0}));
    // The lower side of b covers x = 30 to 60 of a's upper side, which runs from 0 to 100. Only
    // that middle part of 30 can be shared; the remaining 30 and 40 stay free.
    std::unique_ptr<BSplineSurface> b(quad_plate({30, 50, 0}, {60, 50, 0}, {30, 80, 0}, {60, 80, 0}));
    const std::vector<BSplineSurface*> both = {a.get(), b.get()};
    const Shared ours = matched(both, 0.1);
    EXPECT_EQ(ours.count, 1);
    EXPECT_NEAR(ours.length, 30.0, 1e-3);
    expect_same(ours, sewn({{0, 1, 0, 1}, {0, 1, 0, 1}}, both, 0.1));
}
