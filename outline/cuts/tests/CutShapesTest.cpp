/*
 * Checks the hull, minimal rectangle, edge reduction, no-fit polygon and strip layout on shapes
 * whose answers follow from plain geometry. Where no short formula is at hand, the no-fit area is
 * compared with one computed by the Clipper library. Tolerances are wider where corners are held
 * in single precision.
 */
#include "ConvexHull.h"
#include "CutReduction.h"
#include "MinimalRectangle.h"
#include "MinkowskiSum.h"
#include "ParallelogramSearch.h"
#include "PlaneRoutines.h"

#include <polyclipping/clipper.hpp>

#include "PolygonFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using polygonfixtures::Make;
using polygonfixtures::RegularPolygon;

namespace {

TEST(ConvexHull, CornersCounterclockwiseFromLeftTop)
{
    Polygon2D h;
    // The point on an edge, the inner point and the repeated corner all drop out, and the hull
    // starts at the smallest x, there at the largest y.
    EXPECT_EQ(ConvexHull(h, Make({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}, {2, 2}})), 4);
    EXPECT_EQ(h[0].x, 0.0);
    EXPECT_EQ(h[0].y, 2.0);
    EXPECT_GT(h.SignedArea(), 0.0);
    EXPECT_DOUBLE_EQ(h.SignedArea(), 4.0);
    // One point counts as a hull of two vertices, just as two points do; only empty input gives 0.
    EXPECT_EQ(ConvexHull(h, Make({{3, 4}})), 2);
    EXPECT_EQ(ConvexHull(h, Make({{3, 4}, {5, 6}})), 2);
    EXPECT_EQ(ConvexHull(h, Polygon2D()), 0);
}

TEST(MinimalRectangle, RegularPolygonTrianglesAndTurnedRectangle)
{
    const int n = 360;
    Polygon2D gon = RegularPolygon(n, 50.0), r;
    CutResult rec;
    FindMinimalRectangle(gon, r, rec, true, false);
    // With n divisible by 4 the best rectangle is a square touching four sides, 2 R cos(pi/n)
    // wide; the polygon's area over the square's is n/4 tan(pi/n), about 0.7854. Utilisation is a
    // fraction here, not a percentage.
    EXPECT_NEAR(rec.utilisation, n / 4.0 * std::tan(M_PI / n), 1e-5);

    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-100, 100);
    for (int k = 0; k < 200; ++k) {
        Polygon2D t = Make({{u(rng), u(rng)}, {u(rng), u(rng)}, {u(rng), u(rng)}});
        // Corners are held in single precision: slivers are left out.
        const double longest = std::max({Distance2D(t[0], t[1]), Distance2D(t[1], t[2]), Distance2D(t[2], t[0])});
        // Twice the area over the longest side is the height on that side.
        if (2 * std::fabs(t.SignedArea()) / longest < 10.0)
            continue;
        Polygon2D hull, out;
        ConvexHull(hull, t);
        CutResult tr;
        FindMinimalRectangle(hull, out, tr, true, false);
        // The rectangle on the longest side has area base times height, twice the triangle's.
        EXPECT_NEAR(tr.utilisation, 0.5, 1e-5) << "triangle " << k;
    }

    Polygon2D turned = Make({{0, 0}, {10, 0}, {10, 2}, {0, 2}});
    turned.Rotate(30.0);
    Polygon2D out;
    CutResult tr;
    FindMinimalRectangle(turned, out, tr, true, false);
    ASSERT_EQ(out.GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
        // The order and start of the corners are left open, so each is matched to its nearest
        // original.
        double nearest = 1e9;
        for (int j = 0; j < 4; ++j)
            nearest = std::min(nearest, Distance2D(out[i], turned[j]));
        EXPECT_LT(nearest, 1e-4);
    }
    EXPECT_NEAR(tr.width, 2.0, 1e-4);
    EXPECT_NEAR(tr.length, 10.0, 1e-4);
    // The cut runs clockwise, unlike the hull.
    EXPECT_LT(out.SignedArea(), 0.0);
}

TEST(CutReduction, ShortestEdgeAndTrapezoid)
{
    Polygon2D quad = Make({{0, 0}, {4, 0}, {4, 2}, {0, 2}});
    RemoveShortestEdge(quad, false);
    EXPECT_EQ(quad.GetCount(), 4);
    // A rectangle with a corner cut off gets the corner back.
    Polygon2D cut = Make({{0, 0}, {4, 0}, {4, 1.9}, {3.9, 2}, {0, 2}});
    RemoveShortestEdge(cut, false);
    ASSERT_EQ(cut.GetCount(), 4);
    // The edge from (4, 1.9) to (3.9, 2) goes, and its neighbours, extended along x = 4 and y = 2,
    // meet at (4, 2).
    EXPECT_NEAR(cut[2].x, 4.0, 1e-9);
    EXPECT_NEAR(cut[2].y, 2.0, 1e-9);

    EXPECT_TRUE(MakeTrapezoid(quad));
    Polygon2D general = Make({{0, 0}, {10, 0}, {8, 3}, {1, 4}});
    // No two sides are parallel at first, yet a pair is found afterwards: false comes with a
    // quadrilateral reshaped in place.
    EXPECT_FALSE(MakeTrapezoid(general));
    EXPECT_TRUE(ParallelPairExists(general));
    EXPECT_FALSE(ParallelEdgeExists(Make({{0, 0}, {4, 0}, {4, 2}, {0, 2}}), 0, 1, true));
}

// Area of a plus the mirrored b, outer loops only. Clipper works on integers, so coordinates are
// scaled by 1e6 and the area divided by 1e12.
double ClipperOuterArea(const Polygon2D& a, const Polygon2D& b)
{
    ClipperLib::Path pa, pb;
    for (int i = 0; i < a.GetCount(); ++i)
        pa.emplace_back(std::llround(a[i].x * 1e6), std::llround(a[i].y * 1e6));
    for (int i = 0; i < b.GetCount(); ++i)
        pb.emplace_back(std::llround(-b[i].x * 1e6), std::llround(-b[i].y * 1e6));
    ClipperLib::Paths sum;
    ClipperLib::MinkowskiSum(pb, pa, sum, true);
    double area = 0.0;
    for (const auto& p : sum)
        if (ClipperLib::Orientation(p))
            area += ClipperLib::Area(p);
    return area / 1e12;
}

TEST(NoFitPolygon, RectangleAndLShapeAgainstClipper)
{
    const double a = 7.0, b = 3.0;
    Polygon2D rect = Make({{0, 0}, {a, 0}, {a, b}, {0, b}}), turned(rect), nfp;
    const int r = MinkowskiSum(nfp, rect, turned, 2, false);
    // The return value is the last vertex index, not the count.
    EXPECT_EQ(r + 1, nfp.GetCount());
    EXPECT_EQ(turned[2].x, -a);  // type 2 turns the caller's B
    // Two 7 by 3 rectangles give a 14 by 6 no-fit polygon, area 84.
    EXPECT_NEAR(nfp.SignedArea(), 4 * a * b, 1e-9);

    Polygon2D l = Make({{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 5}, {0, 5}});
    l.Translate({1.5, -0.5});
    Polygon2D lb(l), lnfp;
    ASSERT_GT(MinkowskiSum(lnfp, l, lb, 2, false), 0);
    const double ours = lnfp.SignedArea();
    // The call above has turned lb, so the comparison starts from l twice and mirrors the second
    // itself.
    const double peer = ClipperOuterArea(l, l);
    EXPECT_GT(ours, 0.0);
    EXPECT_NEAR(ours, peer, 1e-6 * peer);
}

TEST(StripLayout, ParallelogramTilesFullyDiscNearQuarterPi)
{
    LayoutSettings s;
    s.outline = Make({{0, 0}, {10, 0}, {13, 4}, {3, 4}});
    LayoutResult r;
    EXPECT_EQ(RunStripLayout(s, r, nullptr, nullptr), 1);
    ASSERT_FALSE(r.items.empty());
    // Along x the pitch is 10 and the width 4, exactly the part's area of 40.
    EXPECT_NEAR(r.items.front().utilisation, 100.0, 1e-3);

    LayoutSettings d;
    d.outline = RegularPolygon(360, 50.0);
    LayoutResult dr;
    EXPECT_EQ(RunStripLayout(d, dr, nullptr, nullptr), 1);
    ASSERT_FALSE(dr.items.empty());
    // Pitch and width both come to about the diameter, so the share is near pi/4.
    EXPECT_NEAR(dr.items.front().utilisation, 78.5, 0.5);
}

}  // namespace
