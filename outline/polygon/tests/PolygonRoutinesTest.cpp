/*
 * Checks Polygon2D's measures and the plane geometry helpers against values that can be verified
 * by hand. Attention goes to the borderline cases: exact rotations, an empty polygon, nearly level
 * vertices, folded-back angles and segments that merely touch.
 */
#include "PlaneRoutines.h"
#include "Polygon2D.h"

#include "PolygonFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using polygonfixtures::Make;

namespace {

TEST(Polygon2D, AreaAndRotation)
{
    Polygon2D sq = Make({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    EXPECT_DOUBLE_EQ(sq.SignedArea(), 1.0);
    sq.Reverse();
    EXPECT_DOUBLE_EQ(sq.SignedArea(), -1.0);
    EXPECT_DOUBLE_EQ(Make({{0, 0}, {1, 0}}).SignedArea(), 0.0);

    Polygon2D r = Make({{0.3, 0.7}, {2.1, -1.4}, {5, 5}});
    const Polygon2D orig = r;
    r.Rotate(360.0);
    // The comparison is exact on purpose: turning by a rounded pi through sine and cosine would
    // leave small errors in the coordinates.
    EXPECT_EQ(r[1].x, orig[1].x);
    r.Rotate(180.0);
    EXPECT_EQ(r[1].x, -orig[1].x);
    EXPECT_EQ(r[1].y, -orig[1].y);
}

TEST(Polygon2D, BoundingBoxAndExtremes)
{
    float box[4];
    Polygon2D().GetBoundingBox(box, true);
    // An empty polygon gives an inverted box, lowest at the float maximum and highest at its
    // negative.
    EXPECT_EQ(box[0], 3.4028235e38f);
    EXPECT_EQ(box[1], -3.4028235e38f);

    Polygon2D p = Make({{0, 0}, {2, 0.0005}, {2, 2}, {0, 2}});
    EXPECT_EQ(p.GetLowestVertex().x, 0.0);
    // This vertex lies 0.0005 above the lowest one but still counts as bottom, so being further
    // right decides.
    EXPECT_EQ(p.GetBottomRightVertex().x, 2.0);
    EXPECT_EQ(p.GetBottomRightVertex().y, 0.0005);

    // The top vertices fall by 0.0005 each; the search must stay at the true maximum and not drift
    // along these small steps.
    Polygon2D h = Make({{0, 10}, {-1, 9.9995}, {-2, 9.999}, {-3, 9.9985}, {-3, 0}, {1, 0}});
    EXPECT_EQ(h.GetHighestVertex().x, 0.0);
    EXPECT_EQ(h.GetHighestVertex().y, 10.0);
}

TEST(PlaneRoutines, AnglesAndIntersections)
{
    EXPECT_NEAR(DirectionAngle({0, 0}, {-1, -1}), 225.0, 1e-9);
    EXPECT_NEAR(DirectionAngle({0, 0}, {1, -1}), 315.0, 1e-9);
    EXPECT_EQ(DirectionAngle({0, 0}, {0, 0}), 0.0);
    EXPECT_NEAR(VertexAngle({0, 0}, {1, 0}, {2, 0}), kPolyPi, 1e-9);
    // An edge that folds straight back measures a full turn, a straight continuation half of one.
    EXPECT_NEAR(VertexAngle({0, 0}, {1, 0}, {0, 0}), kPolyTwoPi, 1e-9);
    EXPECT_NEAR(VertexAngle({1, 0}, {1, 1}, {0, 1}), kPolyPi / 2, 1e-9);

    // Touching at a shared end point is no crossing; the origin stands for none.
    EXPECT_TRUE(IsNoIntersection(SegmentIntersection({0, 0}, {1, 1}, {1, 1}, {2, 0})));
    EXPECT_TRUE(IsNoIntersection(SegmentIntersection({-1, -1}, {1, 1}, {-1, 1}, {1, -1})));
    const PolygonVertex p = SegmentIntersection({0, 1}, {2, 1}, {1, 0}, {1, 3});
    EXPECT_NEAR(p.x, 1.0, 1e-12);
    EXPECT_NEAR(p.y, 1.0, 1e-12);

    EXPECT_TRUE(Make({{0, 0}, {1, 0}, {1, 1}, {0, 1}}).IsSimple());
    // In this vertex order the edges (1, 0)-(0, 1) and (1, 1)-(0, 0) cross like a bow tie.
    EXPECT_FALSE(Make({{0, 0}, {1, 0}, {0, 1}, {1, 1}}).IsSimple());
}

TEST(PlaneRoutines, OffsetSquare)
{
    Polygon2D sq = Make({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // The offset is a float, which differs from 0.1 by about 1.5e-9; the tolerance 1e-6 leaves
    // room for that.
    OffsetPolygonVertices(sq, 0.1f);
    const double want[4][2] = {{-0.1, -0.1}, {1.1, -0.1}, {1.1, 1.1}, {-0.1, 1.1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(sq[i].x, want[i][0], 1e-6);
        EXPECT_NEAR(sq[i].y, want[i][1], 1e-6);
    }
}

}  // namespace
