/*
 * Checks polygon clipping at three levels: the gpc-shaped calls, the Polygon2D wrappers and the
 * Minkowski sum by union. The operands are mostly axis-parallel squares, so the expected areas
 * follow from simple sums. Further tests cover a result that is also an operand, coordinates out
 * of range, and running out of memory at successive points of the work.
 */
#include "FailingAlloc.h"
#include "PolygonClip.h"
#include "QZVException.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Polygon2D Square(double x0, double y0, double side)
{
    Polygon2D p;
    p.Append({x0, y0});
    p.Append({x0 + side, y0});
    p.Append({x0 + side, y0 + side});
    p.Append({x0, y0 + side});
    return p;
}

// The memory test relies on this owner giving its contours back at the end of the scope, also when
// an exception leaves it.
struct Gpc : GpcPolygonOwner {
    Gpc() = default;
    explicit Gpc(const Polygon2D& poly) { Polygon2DToGpc(poly, &p); }
};

// Area of subject op clip, holes subtracted, through the gpc-shaped layer.
double ClipArea(gpc_op op, const Polygon2D& a, const Polygon2D& b)
{
    Gpc ga(a), gb(b), r;
    gpc_polygon_clip(op, &ga.p, &gb.p, &r.p);
    double area = 0.0;
    // The absolute value makes the sum independent of a contour's winding; the hole flag alone
    // decides the sign.
    for (int c = 0; c < r.p.num_contours; ++c)
        area += (r.p.hole[c] ? -1.0 : 1.0) * std::fabs(GpcContourArea(&r.p.contour[c]));
    return area;
}

TEST(PolygonClip, AnalyticAreas)
{
    const Polygon2D a = Square(0, 0, 2);
    struct Case {
        const char* name;
        Polygon2D b;
        double unite, intersect, differ;
    } cases[] = {
        {"overlapping", Square(1, 1, 2), 7.0, 1.0, 3.0},
        {"disjoint", Square(5, 5, 1), 5.0, 0.0, 4.0},
        {"nested", Square(0.5, 0.5, 1), 4.0, 1.0, 3.0},
    };
    // In the overlapping case two squares of area 4 share the unit square from (1, 1) to (2, 2): 4
    // + 4 - 1 = 7 for the union, 4 - 1 = 3 for the difference.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(ClipArea(GPC_UNION, a, c.b), c.unite, 1e-9);
        EXPECT_NEAR(ClipArea(GPC_INT, a, c.b), c.intersect, 1e-9);
        EXPECT_NEAR(ClipArea(GPC_DIFF, a, c.b), c.differ, 1e-9);
    }
    // A nested difference is the outer square with a hole.
    Gpc ga(a), gb(Square(0.5, 0.5, 1)), r;
    gpc_polygon_clip(GPC_DIFF, &ga.p, &gb.p, &r.p);
    ASSERT_EQ(r.p.num_contours, 2);
    EXPECT_EQ(r.p.hole[0] + r.p.hole[1], 1);
    EXPECT_NEAR(GpcPolygonArea(&r.p), 3.0, 1e-9);
}

TEST(PolygonClip, ResultAliasingSubjectAndHalfPlanes)
{
    Gpc acc(Square(0, 0, 1));
    // Each unit square overlaps the one before it by half, so the union stays in one piece and
    // finally spans x from 0 to 3. The result is written over the subject.
    for (int k = 1; k < 5; ++k) {
        Gpc next(Square(k * 0.5, 0, 1));
        gpc_polygon_clip(GPC_UNION, &acc.p, &next.p, &acc.p);
    }
    ASSERT_EQ(acc.p.num_contours, 1);
    EXPECT_NEAR(GpcPolygonArea(&acc.p), 3.0, 1e-9);

    // Half-plane polygons reaching 1e10 fit the clipper's integers.
    Polygon2D half;
    half.Append({-1e10, 0.5});
    half.Append({1e10, 0.5});
    half.Append({1e10, 1e10});
    half.Append({-1e10, 1e10});
    EXPECT_NEAR(ClipArea(GPC_INT, Square(0, 0, 2), half), 3.0, 1e-9);

    Polygon2D huge = Square(0, 0, 1e12);
    EXPECT_THROW(ClipArea(GPC_INT, huge, half), QZVExceptionInput);
    Polygon2D nan = Square(0, 0, 1);
    nan[2].x = NAN;
    EXPECT_THROW(ClipArea(GPC_UNION, nan, half), QZVExceptionInput);
}

TEST(PolygonClip, Polygon2DClipKeepsLargestOrLeavesUnchanged)
{
    Polygon2D r;
    r.Append({7, 7});
    // The squares do not meet, so the result is empty and the vertex put in beforehand must
    // remain.
    r.Clip(GPC_INT, Square(0, 0, 1), Square(5, 5, 1));
    EXPECT_EQ(r.GetCount(), 1);

    Polygon2D u;
    u.Clip(GPC_UNION, Square(0, 0, 1), Square(0.5, 0.5, 1));
    EXPECT_NEAR(std::fabs(u.SignedArea()), 1.75, 1e-9);

    Polygon2D two;
    // The union has two separate parts of area 1 and 4, and the larger one is kept.
    two.Clip(GPC_UNION, Square(0, 0, 1), Square(5, 5, 2));
    EXPECT_NEAR(std::fabs(two.SignedArea()), 4.0, 1e-6);

    Polygon2D d;
    // Each of the three subtracted squares covers one unit corner of the 4 by 4 square: 16 - 3 =
    // 13.
    d.SetDifference(Square(0, 0, 4), Square(-1, -1, 2), Square(3, 3, 2), Square(3, -1, 2));
    EXPECT_NEAR(std::fabs(d.SignedArea()), 13.0, 1e-9);
}

TEST(PolygonClip, MinkowskiSumByUnionOfSquares)
{
    Polygon2D b = Square(0, 0, 1);
    // The half turn moves the square to -1 .. 0, so its sum with the unit square spans -1 .. 1 on
    // both axes, an area of 4.
    b.Rotate(180.0);
    Gpc ga(Square(0, 0, 1)), gb(b), out;
    MinkowskiSumByUnion(2, &ga.p, &gb.p, &out.p);
    EXPECT_EQ(out.p.num_contours, 0);
    MinkowskiSumByUnion(0, &ga.p, &gb.p, &out.p);
    ASSERT_EQ(out.p.num_contours, 1);
    EXPECT_NEAR(GpcPolygonArea(&out.p), 4.0, 1e-9);
    Polygon2D sum;
    GpcToPolygon2D(sum, &out.p);
    float box[4];
    sum.GetBoundingBox(box, true);
    EXPECT_EQ(box[0], -1.0f);
    EXPECT_EQ(box[1], 1.0f);
}

TEST(PolygonClip, MemoryRunningOutRaisesAndLeaksNothing)
{
    // The operands are built before the first watch starts, so their memory does not enter its
    // count.
    const Gpc a(Square(0, 0, 2)), b(Square(1, 1, 2));
    bool completed = false;
    // The loop runs until a round completes without a memory exception; if none does below k =
    // 200, the check after the loop fails.
    for (int k = 1; k < 200 && !completed; ++k) {
        SCOPED_TRACE(k);
        HeapWatch watch(k);
        bool failed = false;
        {
            // The inner block ends before the outstanding memory is read, so both results are
            // already destroyed by then, whether or not the calls raised.
            Gpc clipped, sum;
            try {
                gpc_polygon_clip(GPC_DIFF, const_cast<gpc_polygon*>(&a.p), const_cast<gpc_polygon*>(&b.p),
                                 &clipped.p);
                MinkowskiSumByUnion(0, &a.p, &b.p, &sum.p);
            } catch (const QZVExceptionMemory&) {
                failed = true;
            }
        }
        EXPECT_EQ(watch.outstanding(), 0);
        completed = !failed;
    }
    EXPECT_TRUE(completed);
}

}  // namespace
