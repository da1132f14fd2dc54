/*
 * Checks the plane points and vectors and the free functions built on them against results worked
 * out by hand. The tests share no state and can run in any order. Exact comparison is used where
 * the arithmetic is expected to land on the value, and a small tolerance where trigonometry or
 * roots come in. Several cases fix what happens on degenerate input: a bad index, a tiny divisor,
 * a null vector, a base line that is too short.
 */
#include "PlaneGeometry.h"
#include "QZVPt2D.h"
#include "QZVVector2D.h"
#include "SmoothingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {


TEST(PlaneGeometry, ComponentAccessRaisesTheClassText)
{
    QZVPt2D p(1.0, 2.0);
    QZVVector2D v(3.0, 4.0);
    EXPECT_EQ(p.GetComponent(1), 2.0);
    EXPECT_EQ(v.GetComponent(0), 3.0);
    // The texts are compared literally, so the wording in both classes has to stay exactly as
    // spelled here.
    EXPECT_EQ(RaisedText([&] { (void)p.GetComponent(2); }), "Error parameters in QZVPt2D::GetComponent.");
    EXPECT_EQ(RaisedText([&] { (void)v.GetComponent(-1); }), "Error int QZVVector2D::GetComponent.");
    // Writing to an index out of range is ignored without an error, unlike reading one, which
    // raises.
    p.SetComponent(5, 9.0);
    EXPECT_EQ(p.x, 1.0);
    EXPECT_EQ(p.y, 2.0);
}

TEST(PlaneGeometry, DivisionByATinyScalarLeavesTheValue)
{
    QZVVector2D v(3.0, 4.0);
    v /= 1e-13;
    EXPECT_EQ(v, QZVVector2D(3.0, 4.0));
    v /= 2.0;
    EXPECT_EQ(v, QZVVector2D(1.5, 2.0));
    const QZVPt2D p = QZVPt2D(3.0, 4.0) / 1e-13;
    EXPECT_EQ(p.x, 3.0);
    // A null vector has no direction; normalizing leaves it null instead of dividing by zero and
    // filling it with NaN.
    QZVVector2D null;
    null.Normalize();
    EXPECT_EQ(null, QZVVector2D());
    EXPECT_EQ(UnitVector(QZVVector2D(3.0, 4.0)), QZVVector2D(0.6, 0.8));
}

TEST(PlaneGeometry, AnglesBetweenVectors)
{
    const QZVVector2D east(1.0, 0.0);
    const QZVVector2D south(0.0, -1.0);
    // The flag true measures counterclockwise from the first vector: east to south is 270 degrees.
    // False measures clockwise, which gives 90.
    EXPECT_NEAR(DirectedAngle(east, south, true), 1.5 * std::numbers::pi, 1e-12);
    EXPECT_NEAR(DirectedAngle(east, south, false), 0.5 * std::numbers::pi, 1e-12);
    EXPECT_NEAR(DirectedAngle(south, east, true), 0.5 * std::numbers::pi, 1e-12);
    EXPECT_NEAR(AngleBetween(east, QZVVector2D(-2.0, 0.0)), std::numbers::pi, 1e-12);
    EXPECT_EQ(AngleBetween(east, QZVVector2D()), 0.0);
    // On a circle, the directed angle between radii is the arc's angle.
    for (double t : {0.1, 1.0, 2.5, 4.0, 6.0}) {
        const QZVVector2D r(std::cos(t), std::sin(t));
        EXPECT_NEAR(DirectedAngle(east, 5.0 * r, true), t, 1e-12) << t;
    }
    EXPECT_TRUE(SameDirection(QZVVector2D(2.0, 2.0), QZVVector2D(0.5, 0.5), 1e-12));
    EXPECT_FALSE(SameDirection(east, QZVVector2D(1.0, 0.01), 1e-3));
}

TEST(PlaneGeometry, TurningAngles)
{
    struct Case {
        QZVPt2D a, b, c;
        double degrees;
    } cases[] = {
        {{0, 0}, {1, 0}, {2, 0}, 180.0},   // straight run
        {{0, 0}, {1, 0}, {0.5, 0}, 360.0}, // reversal
        {{0, 0}, {0, 1}, {0, 2}, 180.0},   // straight run along y
        {{0, 0}, {1, 0}, {1, 1}, 90.0},    // counterclockwise square corner
        {{0, 0}, {0, 1}, {1, 1}, 270.0},   // clockwise square corner
        {{0, 0}, {1, 0}, {2, 1}, 135.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(TurningAngle(c.a, c.b, c.c) * 180.0 / std::numbers::pi, c.degrees, 1e-9)
            << c.b.x << "," << c.b.y << " -> " << c.c.x << "," << c.c.y;
    // The sign is opposite to the usual cross product, which is 0*1 - 1*1 = -1 for these points.
    EXPECT_GT(OrientationValue({0, 0}, {0, 1}, {1, 1}), 0.0); // clockwise
}

TEST(PlaneGeometry, SegmentIntersection)
{
    const SegmentIntersection cross = IntersectSegments({0, 0}, {2, 2}, {0, 2}, {2, 0});
    EXPECT_NEAR(cross.point.x, 1.0, 1e-12);
    EXPECT_NEAR(cross.point.y, 1.0, 1e-12);
    EXPECT_TRUE(cross.onFirst && cross.onSecond);
    // Both segments are treated as endless lines for the point, so x = 3 is found although the
    // first ends at x = 1; the flags tell which segment really holds it.
    const SegmentIntersection beyond = IntersectSegments({0, 0}, {1, 0}, {3, -1}, {3, 1});
    EXPECT_EQ(beyond.point.x, 3.0);
    EXPECT_EQ(beyond.point.y, 0.0);
    EXPECT_FALSE(beyond.onFirst);
    EXPECT_TRUE(beyond.onSecond);
    EXPECT_TRUE(IntersectSegments({0, 0}, {1, 0}, {0, 1}, {1, 1}).parallel);
    EXPECT_TRUE(IntersectSegments({0, 0}, {1, 0}, {2, 0}, {3, 0}).collinear);
}

TEST(PlaneGeometry, DistanceFromLine)
{
    double distance = -1.0;
    // The foot of (3, 4) lies beyond the end (2, 0), yet the answer is 4: the distance is to the
    // endless line.
    EXPECT_EQ(DistanceFromLine({3, 4}, {0, 0}, {2, 0}, distance), 0);
    EXPECT_NEAR(distance, 4.0, 1e-12);
    EXPECT_EQ(DistanceFromLine({1, 1}, {0, 0}, {1, 1}, distance), 0);
    EXPECT_NEAR(distance, 0.0, 1e-12);
    distance = -1.0;
    EXPECT_EQ(DistanceFromLine({3, 4}, {0, 0}, {1e-5, 0}, distance), 1);
    EXPECT_EQ(distance, -1.0);
}

TEST(PlaneGeometry, OffsetKeepsEdgesAtTheDistance)
{
    const auto square = OffsetPolylineVertices({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0.1);
    const QZVPt2D expected[] = {{-0.1, -0.1}, {1.1, -0.1}, {1.1, 1.1}, {-0.1, 1.1}};
    ASSERT_EQ(square.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(square[i].x, expected[i].x, 1e-12) << i;
        EXPECT_NEAR(square[i].y, expected[i].y, 1e-12) << i;
    }
    // A regular hexagon of circumradius 1 offset by w has inradius cos 30 + w.
    std::vector<QZVPt2D> hexagon;
    for (int i = 0; i < 6; ++i)
        hexagon.emplace_back(std::cos(i * std::numbers::pi / 3), std::sin(i * std::numbers::pi / 3));
    const double w = 0.25;
    const auto moved = OffsetPolylineVertices(hexagon, w);
    // Dividing by cos 30 turns the inradius back into a circumradius: 1.1160 / 0.8660 = 1.2887.
    for (const QZVPt2D& p : moved)
        EXPECT_NEAR(std::hypot(p.x, p.y), (std::cos(std::numbers::pi / 6) + w) / std::cos(std::numbers::pi / 6), 1e-12);
}

} // namespace
