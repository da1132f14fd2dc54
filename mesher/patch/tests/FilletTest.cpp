// The quad patch, fillet and triangle fillet meshers.
#include "Fillet.h"
#include "PatchMeshers.h"
#include "TestHost.h"
#include "meshcheck.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pellum;
using namespace pellum::patch;
using namespace pellum::testing;

namespace {

// A polygon loop with straight sides between corners, counts[k] segments each.
PatchLoop polygon(TestHost& h, const std::vector<std::array<float, 2>>& corners,
                  const std::vector<int>& counts)
{
    PatchLoop l;
    const int nc = int(corners.size());
    for (int k = 0; k < nc; ++k) {
        // The corner is marked before its point is pushed, so l.n + 1 is the position that point
        // is about to take. Positions start at 1: counts {2, 8, 6, 8} mark corners 1, 3, 11 and 17
        // in a loop of 24 points.
        l.pushCorner(l.n + 1);
        const auto a = corners[k], b = corners[(k + 1) % nc];
        // The side stops one point short of its end, because the next side pushes that corner as
        // its own first point. Running to i == counts[k] would put two nodes on each corner.
        for (int i = 0; i < counts[k]; ++i) {
            const float f = float(i) / float(counts[k]);
            const float u = a[0] + f * (b[0] - a[0]), v = a[1] + f * (b[1] - a[1]);
            l.push(h.boundaryNode(u, v), u, v);
        }
    }
    l.close();
    return l;
}

TEST(ArrangeNInM, Examples)
{
    struct Case {
        int n, m;
        std::vector<int> out;
    };
    // In each expected row the entries add up to n and differ by at most one, also when n exceeds
    // m: 7 in 3 gives 3 + 2 + 2.
    const Case cases[] = {{5, 7, {1, 1, 0, 1, 1, 0, 1}},
                          {2, 7, {0, 1, 0, 1, 0, 0, 0}},
                          {7, 3, {3, 2, 2}},
                          {0, 4, {0, 0, 0, 0}},
                          {4, 4, {1, 1, 1, 1}}};
    for (const auto& c : cases) {
        // Slots start at -1, a count that no expected row holds, so a slot left unwritten fails
        // the comparison even where the right value is 0.
        std::vector<int> out(c.m, -1);
        arrange_n_in_m(c.n, c.m, out.data());
        EXPECT_EQ(out, c.out) << c.n << " in " << c.m;
    }
}

TEST(QuadPatch, PatchesCoverTheirArea)
{
    // The counts of the last case add up to 19. A mesh of quads alone needs an even number of
    // boundary segments, so that patch must contain a triangle, and the test therefore sets no
    // limit on triangles.
    const std::vector<std::vector<int>> cases = {{6, 2, 2, 2}, {5, 1, 3, 1}, {4, 4, 4, 4},
                                                 {8, 3, 4, 3}, {7, 5, 3, 4}};
    for (const auto& counts : cases) {
        TestHost h(planeXY());
        PatchLoop l = polygon(h, {{0, 0}, {60, 0}, {60, 30}, {0, 30}}, counts);
        h.startSurface();
        PatchCtx c{h, 1, 1, 10.0f, 0};
        EXPECT_EQ(quad_patch_mesh(c, l), 0);
        const auto r = checkMesh(meshOf(h));
        EXPECT_TRUE(r.conforming()) << r.summary();
        EXPECT_EQ(r.invertedUV, 0) << r.summary();
        EXPECT_NEAR(r.area, 1800.0, 0.1) << counts[0] << "," << counts[1] << "," << counts[2]
                                          << "," << counts[3] << ": " << r.summary();
    }
}

TEST(FilletMesh, NarrowingFilletInGradedLayers)
{
    // Bottom of 2 segments, top of 6, rails of 8: the layers grow evenly.
    TestHost h(planeXY());
    PatchLoop l = polygon(h, {{0, 0}, {10, 0}, {30, 80}, {-20, 80}}, {2, 8, 6, 8});
    h.startSurface();
    PatchCtx c{h, 1, 1, 10.0f, 0};
    // Mean segment length of each side, with slot 0 unused because sides count from 1. Bottom 10 /
    // 2 = 5, top 50 / 6 = 8.3, and each rail sqrt(20² + 80²) / 8 = 10.3. Changing the corners or
    // counts above means working these out again.
    const float means[5] = {0, 5.0f, 10.3f, 8.3f, 10.3f};
    EXPECT_EQ(fillet_mesh(c, l, means, 0, 0), 0);
    const auto r = checkMesh(meshOf(h));
    EXPECT_TRUE(r.conforming()) << r.summary();
    EXPECT_EQ(r.invertedUV, 0) << r.summary();
    EXPECT_NEAR(r.area, 0.5 * (10 + 50) * 80, 0.5) << r.summary();
}

TEST(FilletMesh, SingleSegmentRailsAreOneStrip)
{
    TestHost h(planeXY());
    PatchLoop l = polygon(h, {{0, 0}, {50, 0}, {40, 8}, {10, 8}}, {5, 1, 3, 1});
    h.startSurface();
    PatchCtx c{h, 1, 1, 10.0f, 0};
    const float means[5] = {0, 10, 12, 10, 12};
    EXPECT_EQ(fillet_mesh(c, l, means, 1, 0), 0);
    const auto r = checkMesh(meshOf(h));
    // A strip without inner nodes uses each of the 5 + 3 long-side segments once, two per quad and
    // one per triangle. Five elements thus mean three quads and two triangles; triangles alone
    // would make eight.
    EXPECT_EQ(r.quads + r.triangles, 5) << r.summary();
    EXPECT_TRUE(r.conforming()) << r.summary();
}

TEST(TriFan, AcuteAndObtuseApex)
{
    {
        // Sides 1, 1, 6 with an acute apex: a fan of six triangles.
        TestHost h(planeXY());
        PatchLoop l = polygon(h, {{0, 0}, {60, 0}, {30, 80}}, {6, 1, 1});
        // Corners: the long side first, then its end, then the apex's neighbour.
        l.ncorner = 3;
        // The positions follow from the counts {6, 1, 1}: the long side starts at 1, ends at 1 + 6
        // = 7, and the apex comes one segment later at 8. They have to move with the counts.
        l.corners[1] = 1, l.corners[2] = 7, l.corners[3] = 8;
        h.startSurface();
        PatchCtx c{h, 1, 1, 10.0f, 0};
        EXPECT_EQ(tri_fan_mesh(c, l), 0);
        const auto r = checkMesh(meshOf(h));
        EXPECT_EQ(r.triangles, 6) << r.summary();
        EXPECT_TRUE(r.conforming()) << r.summary();
    }
    {
        // An obtuse apex: two steps of two quads and two closing triangles.
        TestHost h(planeXY());
        PatchLoop l = polygon(h, {{0, 0}, {60, 0}, {30, 10}}, {6, 1, 1});
        l.ncorner = 3;
        l.corners[1] = 1, l.corners[2] = 7, l.corners[3] = 8;
        h.startSurface();
        PatchCtx c{h, 1, 1, 10.0f, 0};
        EXPECT_EQ(tri_fan_mesh(c, l), 0);
        const auto r = checkMesh(meshOf(h));
        EXPECT_EQ(r.quads, 4) << r.summary();
        EXPECT_EQ(r.triangles, 2) << r.summary();
        // The counts agree with Euler's formula: 8 boundary and 2 new nodes, 15 edges and 6
        // elements give 10 - 15 + 6 = 1, as for any patch without holes.
        EXPECT_EQ(h.nodeCount() - h.nodeOffset(), 2);
        EXPECT_TRUE(r.conforming()) << r.summary();
        EXPECT_NEAR(r.area, 300.0, 0.01);
    }
}

TEST(TriFillet, ThreeSidedLoopIsCovered)
{
    TestHost h(planeXY());
    PatchLoop l = polygon(h, {{0, 0}, {80, 0}, {20, 60}}, {8, 8, 6});
    h.startSurface();
    PatchCtx c{h, 1, 1, 10.0f, 0};
    // Again mean segment lengths by side: 80 / 8 = 10, 84.9 / 8 = 10.6 and 63.2 / 6 = 10.5. The
    // last slot stays 0 because the loop has no fourth side.
    const float means[5] = {0, 10.0f, 10.6f, 10.5f, 0};
    EXPECT_EQ(tri_fillet_mesh(c, l, means, 0), 0);
    const auto r = checkMesh(meshOf(h));
    EXPECT_TRUE(r.conforming()) << r.summary();
    EXPECT_EQ(r.invertedUV, 0) << r.summary();
    EXPECT_NEAR(r.area, 2400.0, 0.5) << r.summary();
}

}  // namespace
