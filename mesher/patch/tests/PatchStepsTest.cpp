// The step routines of the structured patch mesher: each peel leaves an
// inner loop; the elements made and the inner loop together cover the patch.
#include "PatchMeshers.h"
#include "TestHost.h"
#include "meshcheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace pellum;
using namespace pellum::patch;
using namespace pellum::testing;

namespace {

// Builds a rectangle loop counter-clockwise from the origin, so side 1 is the bottom, 2 the right,
// 3 the top and 4 the left. Each side pushes its start corner but not its end, which gives as many
// points as the counts add up to: {5, 4, 5, 4} puts corners at 1, 6, 10 and 15 of 18.
PatchLoop rectangle(TestHost& h, float w, float ht, const std::vector<int>& counts)
{
    const float c[4][2] = {{0, 0}, {w, 0}, {w, ht}, {0, ht}};
    PatchLoop l;
    for (int k = 0; k < 4; ++k) {
        l.pushCorner(l.n + 1);
        for (int i = 0; i < counts[k]; ++i) {
            const float f = float(i) / float(counts[k]);
            const float u = c[k][0] + f * (c[(k + 1) % 4][0] - c[k][0]);
            const float v = c[k][1] + f * (c[(k + 1) % 4][1] - c[k][1]);
            l.push(h.boundaryNode(u, v), u, v);
        }
    }
    l.close();
    return l;
}

// Sides are numbered from 1, so slot 0 is dropped to let the result compare directly with a list
// of four counts.
std::vector<int> sidesOf(const PatchLoop& l)
{
    int s[5];
    l.sideCounts(s);
    return {s[1], s[2], s[3], s[4]};
}

TEST(PeelCorner, LegsTakeTheirCountsAndTheLoopShrinks)
{
    TestHost h(planeXY());
    // Side 1 of 4 ends at the peeled corner 2; side 2 has 5... use K = 1.
    PatchLoop l = rectangle(h, 50, 40, {5, 4, 5, 4});
    h.startSurface();
    PatchCtx c{h, 1, 1, 10.0f, 0};
    int cnt1 = 0, cnt2 = 0, nofit = 0;
    ASSERT_EQ(PEEL_CORNER(c, l, 1, cnt1, cnt2, nofit), 0);
    EXPECT_EQ(nofit, 0);
    EXPECT_EQ(cnt1, 3);
    EXPECT_EQ(cnt2, 2);
    // PEEL_CORNER rewrites l in place, so these are the sides of what remains. Sides 1 and 2 each
    // lose two segments and now match cnt1 and cnt2; sides 3 and 4 each lose one, taking the loop
    // from 18 segments to 12.
    EXPECT_EQ(sidesOf(l), (std::vector<int>{3, 2, 4, 3}));
    const auto r = checkMesh(meshOf(h));
    // The inside is still unmeshed, so only edge sharing and orientation are asked for here.
    EXPECT_TRUE(r.nonManifold == 0 && r.misoriented == 0) << r.summary();
    // The elements and the remaining loop must add up to 50 * 40. A gap or an overlap between them
    // would shift the sum even if each element were well formed.
    EXPECT_NEAR(r.area + loopArea(l), 2000.0, 0.01) << r.summary();
}

TEST(PeelCorner, SmallCornerReplacesTheFirstCorner)
{
    TestHost h(planeXY());
    PatchLoop l = rectangle(h, 50, 40, {2, 5, 2, 5});
    h.startSurface();
    PatchCtx c{h, 1, 1, 10.0f, 0};
    int cnt1 = 0, cnt2 = 0, nofit = 0;
    ASSERT_EQ(PEEL_CORNER(c, l, 1, cnt1, cnt2, nofit), 0);
    EXPECT_EQ(l.ncorner, 4);
    EXPECT_EQ(h.nodeCount() - h.nodeOffset(), 1);
    const auto r = checkMesh(meshOf(h));
    EXPECT_EQ(r.quads, 3);
    EXPECT_NEAR(r.area + loopArea(l), 2000.0, 0.01);
}

TEST(PeelRow, RowLosesOneSegmentAtTheTransition)
{
    for (int sub : {2, 3}) {
        TestHost h(planeXY());
        PatchLoop l = rectangle(h, 60, 40, {6, 4, 5, 4});
        h.startSurface();
        PatchCtx c{h, 1, 1, 10.0f, 0};
        NewLoop in;
        int nofit = 0;
        ASSERT_EQ(PEEL_ROW(c, l, 1, in, sub, h.nodeOffset(), nofit), 0);
        ASSERT_EQ(nofit, 0);
        ASSERT_EQ(in.ncorner, 4) << "sub-mode " << sub;
        // The transition takes one more segment off the side at its corner.
        const std::vector<int> want = sub == 2 ? std::vector<int>{5, 3, 5, 2} : std::vector<int>{5, 2, 5, 3};
        EXPECT_EQ(sidesOf(in), want) << "sub-mode " << sub;
        const auto r = checkMesh(meshOf(h));
        EXPECT_EQ(r.quads, 7) << r.summary();
        EXPECT_NEAR(r.area + loopArea(in), 2400.0, 0.01) << "sub-mode " << sub;
    }
}

TEST(PeelRow, ShapesThatDoNotFit)
{
    TestHost h(planeXY());
    PatchLoop l = rectangle(h, 60, 40, {6, 1, 5, 1});
    PatchCtx c{h, 1, 1, 10.0f, 0};
    NewLoop in;
    int nofit = 0;
    // A misfit is not an error: the call returns 0 and reports through nofit, so a caller has to
    // test both. With neighbours of one segment, a row would leave nothing of them for an inner
    // loop, and no element may be left behind.
    EXPECT_EQ(PEEL_ROW(c, l, 1, in, 3, h.nodeOffset(), nofit), 0);
    EXPECT_EQ(nofit, 1);
    EXPECT_EQ(h.elemCount(), 0);
}

TEST(PeelTwoRows, TwoSegmentsFewerInOneBump)
{
    TestHost h(planeXY());
    PatchLoop l = rectangle(h, 80, 50, {8, 5, 6, 5});
    h.startSurface();
    PatchCtx c{h, 1, 1, 10.0f, 0};
    NewLoop in;
    int nseg = 0, pos = 0, nofit = 0;
    ASSERT_EQ(PEEL_TWO_ROWS(c, l, 1, in, nseg, pos, nofit), 0);
    EXPECT_EQ(pos, 4);
    ASSERT_EQ(in.ncorner, 4);
    // Two rows take two segments from each neighbour, 5 to 3, and the bump takes two from side 1,
    // 8 to 6, which makes it equal to side 3.
    EXPECT_EQ(sidesOf(in), (std::vector<int>{6, 3, 6, 3}));
    const auto r = checkMesh(meshOf(h));
    EXPECT_EQ(r.triangles, 0);
    EXPECT_NEAR(r.area + loopArea(in), 4000.0, 0.01) << r.summary();
}

TEST(PeelTwoRows, BothNeighboursOfTwoFinishThePatch)
{
    TestHost h(planeXY());
    PatchLoop l = rectangle(h, 40, 20, {4, 2, 2, 2});
    h.startSurface();
    PatchCtx c{h, 1, 1, 10.0f, 0};
    NewLoop in;
    int nseg = 0, pos = 0, nofit = 0;
    ASSERT_EQ(PEEL_TWO_ROWS(c, l, 1, in, nseg, pos, nofit), 0);
    EXPECT_EQ(pos, 2);
    // The two rows use up both neighbours, so no inner loop remains. The mesh alone must then
    // conform and cover 40 * 20, with no loop area added.
    EXPECT_EQ(in.n, 0);
    const auto r = checkMesh(meshOf(h));
    EXPECT_TRUE(r.conforming()) << r.summary();
    EXPECT_NEAR(r.area, 800.0, 0.01) << r.summary();
}

TEST(MeshCorner, MarchMeetsAtCornerFour)
{
    TestHost h(planeXY());
    // Sides 1 and 2 single, sides 3 and 4 of three segments.
    PatchLoop l = rectangle(h, 30, 30, {1, 1, 3, 3});
    h.startSurface();
    PatchCtx c{h, 1, 1, 10.0f, 0};
    ASSERT_EQ(MESH_CORNER(c, l), 0);
    const auto r = checkMesh(meshOf(h));
    EXPECT_TRUE(r.conforming()) << r.summary();
    // MESH_CORNER finishes the patch, so the mesh is checked whole. All the new nodes it may add
    // to the 8 boundary nodes are these two.
    EXPECT_EQ(h.nodeCount() - h.nodeOffset(), 2);
    EXPECT_NEAR(r.area, 900.0, 0.01) << r.summary();
}

TEST(MeshSmall, TemplateOfSixQuads)
{
    // The second list is the first turned by one side, so the template has to find the pair of
    // three-segment sides wherever it starts in the loop.
    for (const auto& counts : {std::vector<int>{3, 3, 2, 2}, std::vector<int>{2, 3, 3, 2}}) {
        TestHost h(planeXY());
        PatchLoop l = rectangle(h, 30, 30, counts);
        h.startSurface();
        PatchCtx c{h, 1, 1, 10.0f, 0};
        ASSERT_EQ(MESH_SMALL(c, l), 0);
        const auto r = checkMesh(meshOf(h));
        EXPECT_EQ(r.quads, 6) << r.summary();
        EXPECT_EQ(h.nodeCount() - h.nodeOffset(), 2);
        EXPECT_TRUE(r.conforming()) << r.summary();
        EXPECT_NEAR(r.area, 900.0, 0.01);
    }
}

TEST(MeshHexStrip, ThreeQuadsAroundOneNode)
{
    TestHost h(planeXY());
    // Long side 1 of two segments, side 4 of two, side 2 of one, side 3 of one.
    PatchLoop l = rectangle(h, 20, 20, {2, 1, 1, 2});
    h.startSurface();
    PatchCtx c{h, 1, 1, 10.0f, 0};
    int nofit = 0;
    ASSERT_EQ(MESH_HEX_STRIP(c, l, 1, nofit), 0);
    EXPECT_EQ(nofit, 0);
    // An emptied loop is how the routine shows that nothing is left to mesh.
    EXPECT_EQ(l.n, 0);
    const auto r = checkMesh(meshOf(h));
    EXPECT_EQ(r.quads, 3) << r.summary();
    EXPECT_EQ(h.nodeCount() - h.nodeOffset(), 1);
    EXPECT_NEAR(r.area, 400.0, 0.01);
}

}  // namespace

// A row along a graded stretch (long segments at its ends, short ones in its
// middle, as the size range grades a boundary where it bends): in the size range
// the inner chain follows the grading, so that every quad stands square on its
// outer segment; one size divides it into equal pieces.  With fewer inner
// segments the inner points still follow the grading.
TEST(MeshRow, InnerChainFollowsAGradedStretchInTheSizeRange)
{
    // Segment lengths run 6, 4, 2, 1, 0.5, 0.5, 1, 2, 4, 6, 7, so a chain of equal pieces, 34 / 11
    // = 3.09 each, lies well outside the tolerance of a graded one.
    const std::vector<float> us{0, 6, 10, 12, 13, 13.5f, 14, 15, 17, 21, 27, 34};
    const int nseg = int(us.size()) - 1;
    struct Case {
        int mode, target;
    };
    for (const Case k : {Case{1, nseg}, Case{1, nseg - 3}, Case{0, nseg}}) {
        SCOPED_TRACE("mode " + std::to_string(k.mode) + ", inner segments " + std::to_string(k.target));
        TestHost h(planeXY());
        h.mode = k.mode;
        PatchLoop l;
        for (float u : us) l.push(h.boundaryNode(u, 0), u, 0);
        // The end nodes of the inner chain are made before startSurface, like the outer ones, and
        // are handed to MESH_ROW with their (u, v). The stretch is open, so l is not closed.
        const int sid = h.boundaryNode(0, 3), eid = h.boundaryNode(34, 3);
        h.startSurface();
        PatchCtx c{h, 1, 1, 3.0f, 0};
        NewLoop inner;
        ASSERT_EQ(MESH_ROW(c, l, 1, l.n, sid, 0, 3, eid, 34, 3, inner, k.target, 1), 0);
        // The inner loop holds only the points between sid and eid, one fewer than its segments.
        // The check must stop the test on a mismatch, since the loop below indexes by inner.n.
        ASSERT_EQ(inner.n, k.target - 1);
        for (int j = 1; j <= inner.n; ++j) {
            // Inner point j is carried to a fractional position among the outer segments, then
            // interpolated within that segment. With 8 inner segments, j = 4 gives s = 4 * 11 / 8
            // = 5.5, halfway between 13.5 and 14, so 13.75. With 11 it gives s = j, the outer
            // point itself.
            const float s = float(j) * nseg / k.target;
            const int o = std::min(int(s), nseg - 1);
            const float graded = us[o] + (s - o) * (us[o + 1] - us[o]);
            const float expected = k.mode == 0 ? 34.0f * j / k.target : graded;
            EXPECT_NEAR(inner.u[j], expected, 0.02f) << "inner point " << j;
            EXPECT_NEAR(inner.v[j], 3.0f, 1e-4f);
        }
        const auto r = checkMesh(meshOf(h));
        EXPECT_TRUE(r.conforming() && r.invertedUV == 0) << r.summary();
        EXPECT_NEAR(r.area, 34.0 * 3.0, 0.01) << r.summary();
    }
}
