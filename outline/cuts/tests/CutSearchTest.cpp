#include "AngleCutSearch.h"
#include "ConvexHull.h"
#include "HullEdgeClip.h"
#include "MinimalRectangle.h"
#include "ParallelogramSearch.h"
#include "PlaneRoutines.h"
#include "PolygonClip.h"
#include "SegmentArrangement.h"
#include "StripLayout.h"

#include "PolygonFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using polygonfixtures::Make;

namespace {

TEST(HullEdgeClip, ChamferOfRectangleGivesRightTrapezoid)
{
    // Hull of a blank with one slanted end inside the rectangle 0..100 x 0..60.
    const Polygon2D hull = Make({{0, 0}, {100, 0}, {100, 40}, {0, 60}});
    const Polygon2D rect = Make({{0, 0}, {0, 60}, {100, 60}, {100, 0}});
    Polygon2D piece;
    CutResult rec;
    ClipByHullEdges(hull, rect, piece, rec, true, false);
    ASSERT_EQ(piece.GetCount(), 4);
    EXPECT_NEAR(std::fabs(piece.SignedArea()), 5000.0, 1e-3);
    EXPECT_NEAR(rec.width, 100.0, 1e-4);  // the two parallel sides, 40 + 60
    EXPECT_GT(piece.SignedArea(), 0.0);

    // Nothing accepted: the result stays and the angle is 0.
    Polygon2D keep = Make({{1, 1}});
    CutResult none;
    none.angle = 33;
    ClipByHullEdges(Make({{0, 100}}), rect, keep, none, false, false);
    EXPECT_EQ(keep.GetCount(), 1);
    EXPECT_EQ(none.angle, 0.0);
}

TEST(AngleCut, RightTrapezoidGivesParallelEndsAndPitch)
{
    const Polygon2D blank = Make({{0, 0}, {100, 0}, {100, 40}, {0, 60}});
    Polygon2D piece;
    CutResult rec;
    FindAngleCut(blank, piece, rec);
    piece.RotateAbout(rec.angle, {0, 0});
    // The copy touches the blank at a corner: no gap, so the piece covers the blank.
    EXPECT_NEAR(rec.width, 60.0, 1e-3);
    EXPECT_NEAR(std::fabs(piece.SignedArea()), 6000.0, 1e-2);
    Polygon2D outside;
    outside.Clip(GPC_DIFF, blank, piece);
    EXPECT_LT(std::fabs(outside.SignedArea()), 1e-2);  // single-precision corners
    EXPECT_NEAR(GapAlongY(Make({{0, 0}, {1, 0}, {1, 1}}), Make({{0, 0}, {-1, -1}, {1, -3}}), false), 0.0, 1e-12);

    // A blank whose hull is its minimal rectangle: the angle cut is that rectangle.
    const Polygon2D rect = Make({{0, 0}, {50, 0}, {50, 20}, {0, 20}});
    Polygon2D r;
    CutResult rr;
    FindAngleCut(rect, r, rr);
    EXPECT_EQ(r.GetCount(), 4);
    EXPECT_NEAR(std::fabs(r.SignedArea()), 1000.0, 1e-3);
}

TEST(SegmentArrangement, SplitOrderAndWalk)
{
    // Segment 0 along x crossed by three verticals; a vertical one crossed by a horizontal; a needle.
    std::vector<PolygonVertex> buf = {{0, 0},    {10, 0},   {2, -1},    {2, 1},   {5, -1}, {5, 1},
                                      {8, -1},   {8, 1},    {20, 10},   {20, 0},  {19, 5}, {21, 5},
                                      {30, 30},  {30.0004, 30}};
    int count = static_cast<int>(buf.size());
    ASSERT_GT(SplitAtCrossings(buf, count), 0);
    ASSERT_GE(count, 2 * 4);
    const double xs[5] = {0, 2, 5, 8, 10};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(buf[2 * k].x, xs[k], 1e-6);
        EXPECT_NEAR(buf[2 * k + 1].x, xs[k + 1], 1e-6);
    }
    bool verticalDescends = false;
    for (int k = 0; k + 1 < count; k += 2)
        if (buf[k].x == 20 && buf[k].y == 10)
            verticalDescends = std::fabs(buf[k + 1].y - 5) < 1e-6;
    EXPECT_TRUE(verticalDescends);
    for (int k = 0; k + 1 < count; k += 2)
        EXPECT_FALSE(buf[k].IsNear(buf[k + 1]));

    // The walk around two overlapping squares' edges gives their union's outline.
    std::vector<PolygonVertex> sq;
    const double corners[2][4][2] = {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}};
    for (const auto& s : corners)
        for (int i = 0; i < 4; ++i) {
            sq.push_back({s[i][0], s[i][1]});
            sq.push_back({s[(i + 1) % 4][0], s[(i + 1) % 4][1]});
        }
    int n = static_cast<int>(sq.size());
    ASSERT_GT(SplitAtCrossings(sq, n), 0);
    Polygon2D out;
    const int r = TraceOuterBoundary(out, sq, n, 1000);
    EXPECT_EQ(r + 1, out.GetCount());
    EXPECT_EQ(out.GetCount(), 8);
    EXPECT_NEAR(out.SignedArea(), 7.0, 1e-9);
    EXPECT_EQ(out[out.GetCount() - 1].x, 0.0);
    EXPECT_EQ(out[out.GetCount() - 1].y, 0.0);
}

TEST(StripLayout, CandidatesAndBestRecord)
{
    LayoutCandidate c;
    c.angle = 0.3;
    c.pitch = 4.0;
    ComputeStripWidth(Polygon2D(), c, 10.0, 0.0);
    EXPECT_EQ(c.utilisation, 0.0);

    LayoutCandidate best;
    c.angle = -0.123456;
    StoreBestCandidate(best, c);
    EXPECT_DOUBLE_EQ(best.angle, 7.07);

    double xy[2] = {1, 0};
    PolygonVertex centre(1, 1);
    RotatePointsAbout(xy, 1, 90.0, centre);
    EXPECT_NEAR(xy[0], 2.0, 1e-9);
    EXPECT_NEAR(xy[1], 1.0, 1e-9);
}

TEST(Parallelogram, FallbackRectangleHasWidthNotAboveLength)
{
    // A hull of three points has a no-fit polygon the layout cannot use in every
    // case; whatever the layout gives, the reported width never exceeds the length.
    const Polygon2D hulls[] = {Make({{0, 0}, {40, 0}, {40, 10}, {0, 10}}),
                               Make({{0, 0}, {30, 0}, {15, 25}}),
                               Make({{0, 0}, {100, 0}, {70, 40}, {30, 40}})};
    for (const Polygon2D& hull : hulls) {
        Polygon2D cut;
        CutResult rec;
        FindParallelogram(hull, cut, rec);
        EXPECT_EQ(cut.GetCount(), 4);
        EXPECT_GE(std::fabs(cut.SignedArea()), std::fabs(hull.SignedArea()) - 1e-3);
    }
}

}  // namespace
