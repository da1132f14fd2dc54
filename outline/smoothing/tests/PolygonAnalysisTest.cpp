/*
 * Checks the point list and the helper that measures a polygon held in such a list and cuts it at
 * its corners. The corner angle is set first, then Initialize takes the list's address and a band
 * width, measures the edges and marks the corners; SplitAtCorners turns the marks into stretches,
 * which GetStretches hands out. The list has to stay alive and unchanged in size between those
 * calls. Expected values come from closed formulas or small shapes worked out by hand.
 */
#include "QZVPointList2D.h"
#include "QZVSmpPolygonHelp.h"
#include "SmoothingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {


// The points run counterclockwise from firstAngle, and the first is not repeated at the end,
// because the list is taken as closed.
std::vector<QZVPt2D> RegularPolygon(int n, double radius, double firstAngle = 0.0)
{
    std::vector<QZVPt2D> points;
    for (int i = 0; i < n; ++i)
        points.emplace_back(radius * std::cos(firstAngle + 2 * std::numbers::pi * i / n),
                            radius * std::sin(firstAngle + 2 * std::numbers::pi * i / n));
    return points;
}

QZVPointList2D ListOf(const std::vector<QZVPt2D>& points)
{
    return QZVPointList2D(points.data(), static_cast<int>(points.size()));
}

TEST(PointList2D, EditingKeepsTheOrder)
{
    QZVPointList2D zeroed(3);
    ASSERT_EQ(zeroed.GetCount(), 3);
    EXPECT_EQ(zeroed.Point(2).x, 0.0);
    EXPECT_EQ(QZVPointList2D(-4).GetCount(), 0);

    // The index given to Insert is the place the new point takes, and an index equal to the count
    // appends. The steps give 1,3 then 1,2,3 then 0,1,2,3 then 0,1,2,3,4, so each x equals its
    // index.
    QZVPointList2D list;
    ASSERT_TRUE(list.Append({1, 1}));
    ASSERT_TRUE(list.Append({3, 3}));
    ASSERT_TRUE(list.Insert(1, {2, 2}));
    ASSERT_TRUE(list.Insert(0, {0, 0}));
    ASSERT_TRUE(list.Insert(4, {4, 4}));
    ASSERT_EQ(list.GetCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.Point(i).x, i);
    ASSERT_TRUE(list.Remove(0));
    EXPECT_EQ(list.Point(0).x, 1.0);
    ASSERT_TRUE(list.Append(list.Point(0))); // a point of the list itself
    EXPECT_EQ(list.Point(4).x, 1.0);
    // Growing from five to seven points fills the new places with zeros.
    ASSERT_TRUE(list.Resize(7));
    EXPECT_EQ(list.Point(6).y, 0.0);

    // With seven points, Remove takes 0 to 6 and Insert 0 to 7. Both refuse other indices by
    // returning false and leave the count alone, while Point raises.
    EXPECT_FALSE(list.Remove(7));
    EXPECT_FALSE(list.Insert(9, {0, 0}));
    EXPECT_FALSE(list.Resize(-1));
    EXPECT_EQ(list.GetCount(), 7);
    EXPECT_EQ(RaisedText([&] { (void)list.Point(7); }), "Error index in QZVPointList2D::Point.");

    QZVPointList2D copy;
    ASSERT_TRUE(copy.Assign(list));
    // Assigning a list to itself must not empty it before its points are read.
    ASSERT_TRUE(copy.Assign(copy));
    EXPECT_EQ(copy.GetCount(), 7);
    EXPECT_EQ(copy.Point(3).x, 4.0);
    QZVPointList2D moved(std::move(copy));
    EXPECT_EQ(moved.GetCount(), 7);
    // A list that was moved from is promised to be empty, so it can still be asked for its count.
    EXPECT_EQ(copy.GetCount(), 0);
    ASSERT_TRUE(moved.Resize(0));
    EXPECT_EQ(moved.Data(), nullptr);
}

TEST(PointList2D, PerimeterAndAreaOfKnownPolygons)
{
    const std::vector<QZVPt2D> square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    EXPECT_DOUBLE_EQ(ListOf(square).SignedArea(), 4.0);
    // The sign tells the direction: the same square run clockwise has area -4.
    EXPECT_DOUBLE_EQ(ListOf({square.rbegin(), square.rend()}).SignedArea(), -4.0);
    EXPECT_DOUBLE_EQ(ListOf(square).Perimeter(), 8.0);
    // The closing edge from the last point back to the first counts too: 3 + 5 + 4 = 12.
    EXPECT_DOUBLE_EQ(ListOf({{0, 0}, {3, 0}, {0, 4}}).Perimeter(), 12.0);
    EXPECT_EQ(ListOf({{0, 0}, {3, 0}}).SignedArea(), 0.0);
    for (int n : {5, 12, 100}) {
        const QZVPointList2D polygon = ListOf(RegularPolygon(n, 3.0, 0.3));
        // With radius 3 the area is n/2 * r^2 * sin(2 pi / n) and the perimeter 2 * n * r * sin(pi
        // / n). The start angle 0.3 must not change either.
        EXPECT_NEAR(polygon.SignedArea(), n / 2.0 * 9.0 * std::sin(2 * std::numbers::pi / n), 1e-12) << n;
        EXPECT_NEAR(polygon.Perimeter(), 2 * n * 3.0 * std::sin(std::numbers::pi / n), 1e-12) << n;
    }
}

TEST(SmpPolygonHelp, MeasuresAndCornersOfASquare)
{
    const std::vector<QZVPt2D> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (bool counterclockwise : {true, false}) {
        SCOPED_TRACE(counterclockwise);
        const QZVPointList2D polygon =
            counterclockwise ? ListOf(square) : ListOf({square.rbegin(), square.rend()});
        QZVSmpPolygonHelp help;
        EXPECT_EQ(help.GetCornerAngle(), 105.0);
        // The angle has to be set before Initialize, which computes the marks from it. A point is
        // a corner when its inner angle is smaller, so the 90 degrees of the square count at 150.
        help.SetCornerAngle(150.0);
        help.Initialize(&polygon, 0.3);
        EXPECT_TRUE(help.IsInitialized());
        EXPECT_EQ(help.IsCounterclockwise(), counterclockwise);
        // The area is positive for both directions; the direction is reported separately by
        // IsCounterclockwise.
        EXPECT_DOUBLE_EQ(help.GetArea(), 1.0);
        EXPECT_DOUBLE_EQ(help.GetMeanEdgeLength(), 1.0);
        EXPECT_DOUBLE_EQ(help.GetLongestEdge(), 1.0);
        EXPECT_DOUBLE_EQ(help.GetShortestEdge(), 1.0);
        EXPECT_NEAR(help.GetEdgeDeviation(), 0.0, 1e-15);
        EXPECT_DOUBLE_EQ(help.GetLengthScale(), 0.02);
        EXPECT_EQ(help.GetBandWidth(), 0.3);
        EXPECT_EQ(help.GetMarks(), (std::vector<int>{1, 1, 1, 1}));
        EXPECT_EQ(help.SplitAtCorners(0), 0);
        ASSERT_EQ(help.GetStretches().size(), 4u);
        for (std::size_t s = 0; s < 4; ++s) {
            const auto& stretch = help.GetStretches()[s];
            ASSERT_EQ(stretch.size(), 2u);
            EXPECT_EQ(stretch[0].x, polygon.Point(static_cast<int>(s)).x);
            // The last stretch closes the polygon, so its end wraps round to point 0.
            EXPECT_EQ(stretch[1].y, polygon.Point(static_cast<int>((s + 1) % 4)).y);
        }
    }
}

TEST(SmpPolygonHelp, UnevenEdgesAndCollinearPoints)
{
    // A 3 x 1 rectangle with an extra point halfway along its bottom edge.
    const QZVPointList2D polygon = ListOf({{0, 0}, {1.5, 0}, {3, 0}, {3, 1}, {0, 1}});
    QZVSmpPolygonHelp help;
    help.SetCornerAngle(150.0);
    help.Initialize(&polygon, 0.0);
    // Point 1 lies on a straight edge, with an inner angle of 180 degrees, above the limit of 150,
    // and gets no mark.
    EXPECT_EQ(help.GetMarks(), (std::vector<int>{1, 0, 1, 1, 1}));
    EXPECT_DOUBLE_EQ(help.GetMeanEdgeLength(), 8.0 / 5);
    EXPECT_DOUBLE_EQ(help.GetLongestEdge(), 3.0);
    EXPECT_DOUBLE_EQ(help.GetShortestEdge(), 1.0);
    // These are the edge lengths in order, the closing edge last. Their mean is 8 / 5 = 1.6, the
    // squared differences sum to 2.7, and the deviation is sqrt(2.7 / 5), about 0.735: the divisor
    // is the number of edges, not one less.
    const double deviations[] = {1.5, 1.5, 1, 3, 1};
    double squares = 0;
    for (double d : deviations)
        squares += (d - 1.6) * (d - 1.6);
    EXPECT_NEAR(help.GetEdgeDeviation(), std::sqrt(squares / 5), 1e-12);
    EXPECT_DOUBLE_EQ(help.GetArea(), 3.0);
}

// The stretches are returned by value, so they remain usable after the local polygon and helper
// are gone.
std::vector<std::vector<QZVPt2D>> Split(const std::vector<QZVPt2D>& points, double cornerAngle, int isOpen)
{
    const QZVPointList2D polygon = ListOf(points);
    QZVSmpPolygonHelp help;
    help.SetCornerAngle(cornerAngle);
    help.Initialize(&polygon, 0.1);
    help.SplitAtCorners(isOpen);
    return help.GetStretches();
}

TEST(SmpPolygonHelp, StretchesRunFromCornerToCorner)
{
    // 24 sides turn by 15 degrees: no corner, one stretch back to point 0.
    const auto ring = RegularPolygon(24, 2.0);
    const auto closedRing = Split(ring, 150.0, 0);
    ASSERT_EQ(closedRing.size(), 1u);
    // The 24 points plus point 0 once more, which closes the ring.
    ASSERT_EQ(closedRing[0].size(), 25u);
    EXPECT_EQ(closedRing[0].back().x, ring[0].x);

    // An open arc whose ends are no corners stops at its last point.
    std::vector<QZVPt2D> arc;
    // Steps of 10 degrees give inner angles of 170 at the points inside the arc, above the limit
    // of 105, so none of them divides it.
    for (int i = 0; i < 10; ++i)
        arc.emplace_back(10 * std::cos(i * std::numbers::pi / 18), 10 * std::sin(i * std::numbers::pi / 18));
    const auto openArc = Split(arc, 105.0, 1);
    ASSERT_EQ(openArc.size(), 1u);
    ASSERT_EQ(openArc[0].size(), 10u);
    EXPECT_EQ(openArc[0].back().y, arc.back().y);

    // A closed polygon whose last point is a corner ends with the two-point
    // closing stretch; an open one leaves it out.
    const std::vector<QZVPt2D> square{{0.5, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    const auto closedSquare = Split(square, 150.0, 0);
    // Point 0 is in the middle of a side, but the first stretch still starts there: 0-1, 1-2, 2-3,
    // 3-4 and the closing 4-0.
    ASSERT_EQ(closedSquare.size(), 5u);
    EXPECT_EQ(closedSquare[4].size(), 2u);
    EXPECT_EQ(closedSquare[4][0].x, 0.0);
    EXPECT_EQ(closedSquare[4][1].x, 0.5);
    EXPECT_EQ(Split(square, 150.0, 1).size(), 4u);

    // Consecutive stretches share their end points.
    for (std::size_t s = 1; s < closedSquare.size(); ++s) {
        EXPECT_EQ(closedSquare[s].front().x, closedSquare[s - 1].back().x);
        EXPECT_EQ(closedSquare[s].front().y, closedSquare[s - 1].back().y);
    }
}

TEST(SmpPolygonHelp, CurvatureRadiusOfACircle)
{
    const QZVPointList2D circle = ListOf(RegularPolygon(72, 5.0));
    QZVSmpPolygonHelp help;
    help.Initialize(&circle, 0.0);
    // The result is a radius, 5, not its reciprocal. Points 0 and 71 need neighbours from across
    // the closing edge.
    for (int i : {0, 1, 35, 71})
        EXPECT_NEAR(help.EstimateCurvature(i), 5.0, 1e-3) << i;
    EXPECT_EQ(RaisedText([&] { (void)help.EstimateCurvature(72); }), "Error in QZVSmpPolygonHelp::EstimateCurvature.");
    EXPECT_EQ(RaisedText([&] { (void)help.EstimateCurvature(-1); }), "Error in QZVSmpPolygonHelp::EstimateCurvature.");

    const QZVPointList2D line = ListOf({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {2.5, 3}});
    // The same helper can be initialized again and then works on the new polygon.
    help.Initialize(&line, 0.0);
    EXPECT_GT(help.EstimateCurvature(2), 1e3); // straight: radius without bound
}

TEST(SmpPolygonHelp, RejectedInput)
{
    const std::string initialize = "Invalid input polygon in QZVSmpPolygonHelp::Initialize.";
    const QZVPointList2D two = ListOf({{0, 0}, {1, 0}});
    const QZVPointList2D triangle = ListOf({{0, 0}, {1, 0}, {0, 1}});
    QZVSmpPolygonHelp help;
    EXPECT_EQ(RaisedText([&] { help.MarkControlPoints(); }),
              "Mark control points before initialization in QZVSmpPolygonHelp::MarkControlPoints.");
    EXPECT_EQ(RaisedText([&] { help.SplitAtCorners(0); }), "Error in QZVSmpPolygonHelp::SplitAtCorners.");
    EXPECT_EQ(RaisedText([&] { help.Initialize(&two, 0.1); }), initialize);
    EXPECT_EQ(RaisedText([&] { help.Initialize(&triangle, -0.1); }), initialize);
    // NaN has to be refused explicitly, since a plain test for a band below zero is false for it.
    EXPECT_EQ(RaisedText([&] { help.Initialize(&triangle, std::nan("")); }), initialize);
    EXPECT_EQ(RaisedText([&] { help.Initialize(nullptr, 0.1); }), initialize);
    // After the refused calls the helper still counts as uninitialized and reports no points.
    EXPECT_FALSE(help.IsInitialized());
    EXPECT_EQ(help.GetPointCount(), 0);
    EXPECT_EQ(RaisedText([&] { (void)help.EstimateCurvature(0); }), "Error in QZVSmpPolygonHelp::EstimateCurvature.");

    // Marks of a polygon that has grown since are not used.
    QZVPointList2D growing = ListOf({{0, 0}, {1, 0}, {0, 1}});
    help.Initialize(&growing, 0.1);
    // The helper has marks for three points while the list now holds four, so splitting raises
    // instead of working with marks that do not match.
    ASSERT_TRUE(growing.Append({-1, 0}));
    EXPECT_EQ(RaisedText([&] { help.SplitAtCorners(0); }), "Error in QZVSmpPolygonHelp::SplitAtCorners.");
}

} // namespace
