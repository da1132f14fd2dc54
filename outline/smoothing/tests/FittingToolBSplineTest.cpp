// B-spline services of the fitting tool: degree handling, point parameters,
// tangents, and the reduction of a stretch to points within the band.
#include "BSplineCurve.h"
#include "PlaneGeometry.h"
#include "QZVBSplineArcTool.h"
#include "SmoothingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// Texts the tool raises, compared whole through RaisedText: the first for points that no curve can
// be fitted to, the second for a degree below 1 or fewer than two points.
const std::string kFitText = "B-Spline fitting error in QZVBSplineArcTool::FitBSpline";
const std::string kDegreeText = "Error paramter in QZVBSplineArcTool::GetFittedBSpline";

// Largest distance of a point from the polyline through the output points.
double DistanceFromPolyline(const QZVPt2D& x, const std::vector<QZVPt2D>& polyline)
{
    // With fewer than two points the loop does not run and the result stays at the maximum, so a
    // band check on it fails instead of passing by accident.
    double best = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i + 1 < polyline.size(); ++i) {
        const QZVVector2D d = polyline[i + 1] - polyline[i];
        // Clamping keeps the nearest point on the segment: for (0, 0) to (4, 0) and x = (6, 0), 24
        // / 16 = 1.5 becomes 1, and the distance is 2, measured from the end.
        const double t = std::clamp(Dot(x - polyline[i], d) / SquaredLength(d), 0.0, 1.0);
        best = std::min(best, Distance(x, polyline[i] + t * d));
    }
    return best;
}

TEST(FittingToolBSpline, DegreeIsLoweredToTheStretchOrRejected)
{
    // A cubic needs four points, so GetFittedBSpline must lower the requested degree 3 to 2 for
    // these three.
    const std::vector<QZVPt2D> three{{0, 0}, {1, 1}, {2, 0}};
    std::unique_ptr<BSplineCurve> curve;
    ASSERT_EQ(QZVBSplineArcTool::GetFittedBSpline(three, curve, 3), 0);
    ASSERT_TRUE(curve);
    EXPECT_EQ(curve->degree, 2);
    double p[3];
    curve->EvaluatePoint(curve->parameters[1], p);
    EXPECT_NEAR(p[0], 1.0, 1e-9);
    EXPECT_NEAR(p[1], 1.0, 1e-9);

    struct Case {
        std::vector<QZVPt2D> points;
        int degree;
        std::string text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN coordinate or four coincident points come with an acceptable count and degree, so they
    // must give the fit text and not the degree text.
    const std::vector<Case> cases{
        {{{0, 0}}, 3, kDegreeText},
        {{}, 3, kDegreeText},
        {three, 0, kDegreeText},
        {three, -2, kDegreeText},
        {{{0, 0}, {nan, 1}, {2, 0}, {3, 1}}, 3, kFitText},
        {{{1, 1}, {1, 1}, {1, 1}, {1, 1}}, 3, kFitText},
    };
    for (const Case& c : cases) {
        std::unique_ptr<BSplineCurve> out;
        EXPECT_EQ(RaisedText([&] { QZVBSplineArcTool::GetFittedBSpline(c.points, out, c.degree); }), c.text);
        EXPECT_FALSE(out);
    }
}

TEST(FittingToolBSpline, RepeatedPointsAreInterpolatedOnce)
{
    const std::vector<QZVPt2D> points{{0, 0}, {1, 1}, {1, 1}, {3, 0}, {4, 2}, {4, 2}, {6, 1}};
    std::unique_ptr<BSplineCurve> curve;
    ASSERT_EQ(QZVBSplineArcTool::FitBSpline(points, curve, 3), 0);
    std::vector<double> u;
    // A repeat adds a step of length zero, so both copies get the same parameter, and the curve
    // must return the shared point there. Five distinct points remain, enough for a cubic.
    QZVBSplineArcTool::CalPointParameters(points, u);
    for (std::size_t i = 0; i < points.size(); ++i) {
        double p[3];
        curve->EvaluatePoint(u[i], p);
        EXPECT_NEAR(p[0], points[i].x, 1e-9);
        EXPECT_NEAR(p[1], points[i].y, 1e-9);
    }
    // Four points of which two repeat leave too few for a cubic.
    EXPECT_EQ(RaisedText([&] { QZVBSplineArcTool::FitBSpline({{0, 0}, {1, 1}, {1, 1}, {2, 0}}, curve, 3); }), kFitText);
}

TEST(FittingToolBSpline, CentripetalParameters)
{
    std::vector<double> u{-7.0};
    // Steps are the square roots of the distances, 1 and 2 here, so the middle point gets 1 / (1 +
    // 2) = 1/3. The -7 already in u stays in front and shifts the indices by one.
    ASSERT_EQ(QZVBSplineArcTool::CalPointParameters({{0, 0}, {1, 0}, {5, 0}}, u), 0);
    ASSERT_EQ(u.size(), 4u); // appended
    EXPECT_EQ(u[1], 0.0);
    EXPECT_NEAR(u[2], 1.0 / 3.0, 1e-15);
    EXPECT_EQ(u[3], 1.0);

    // Two coincident points still get the end parameters 0 and 1, while three return 1 and append
    // nothing.
    u.clear();
    ASSERT_EQ(QZVBSplineArcTool::CalPointParameters({{3, 3}, {3, 3}}, u), 0);
    EXPECT_EQ(u, (std::vector<double>{0.0, 1.0}));
    u.clear();
    EXPECT_EQ(QZVBSplineArcTool::CalPointParameters({{3, 3}, {3, 3}, {3, 3}}, u), 1);
    EXPECT_TRUE(u.empty());
}

TEST(FittingToolBSpline, TangentsOfALineAndACircle)
{
    std::unique_ptr<BSplineCurve> line;
    // The points are unevenly spaced along +x, and the tangent must be (1, 0) at both ends and in
    // between regardless.
    QZVBSplineArcTool::FitBSpline({{0, 0}, {1, 0}, {2.5, 0}, {4, 0}, {7, 0}}, line, 3);
    for (double u : {0.0, 0.3, 1.0}) {
        QZVVector2D t;
        ASSERT_EQ(QZVBSplineArcTool::TangentAtParameter(*line, u, t), 0);
        EXPECT_NEAR(t.x, 1.0, 1e-9);
        EXPECT_NEAR(t.y, 0.0, 1e-9);
    }

    // On a densely sampled circle the tangent is perpendicular to the radius.
    const std::vector<QZVPt2D> circle = ArcPoints({0, 0}, 50.0, 0.0, std::numbers::pi, 40);
    std::unique_ptr<BSplineCurve> curve;
    QZVBSplineArcTool::FitBSpline(circle, curve, 3);
    std::vector<double> u;
    QZVBSplineArcTool::CalPointParameters(circle, u);
    for (std::size_t i = 0; i < circle.size(); i += 7) {
        QZVVector2D t;
        QZVBSplineArcTool::TangentAtParameter(*curve, u[i], t);
        EXPECT_NEAR(Length(t), 1.0, 1e-12);
        // The cubic only approximates the circle, so the right angle is checked to 1e-3, while the
        // unit length is held to 1e-12.
        EXPECT_NEAR(Dot(t, UnitVector(circle[i] - QZVPt2D())), 0.0, 1e-3);
        EXPECT_GT(Cross(circle[i] - QZVPt2D(), t), 0.0); // counterclockwise travel
    }
}

TEST(FittingToolBSpline, InterpolationKeepsTheStretchInTheBand)
{
    QZVBSplineArcTool tool;
    tool.upper = 0.05;
    tool.lower = -0.05;
    tool.orientation = 1;

    // Short stretches come back as they are.
    std::vector<QZVPt2D> out;
    ASSERT_EQ(tool.InterpolateBSpline({{0, 0}, {1, 2}, {3, 3}}, out), 0);
    EXPECT_EQ(out.size(), 3u);

    // A straight stretch needs its two ends only.
    out.clear();
    tool.InterpolateBSpline({{0, 0}, {1, 1}, {2.5, 2.5}, {4, 4}, {6, 6}, {7, 7}}, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NEAR(out[1].x, 7.0, 1e-9);

    // A quarter circle of radius 50: chords of sagitta 0.05 span about 5.1 degrees.
    const std::vector<QZVPt2D> arc = ArcPoints({0, 0}, 50.0, 0.0, std::numbers::pi / 2, 91);
    out.clear();
    tool.InterpolateBSpline(arc, out);
    // 90 / 5.1 gives about 18 chords, so about 19 points; the bounds leave room for a different
    // choice of chord ends.
    EXPECT_GE(out.size(), 12u);
    EXPECT_LE(out.size(), 40u);
    EXPECT_NEAR(Distance(out.front(), arc.front()), 0.0, 1e-9);
    EXPECT_NEAR(Distance(out.back(), arc.back()), 0.0, 1e-9);
    for (const QZVPt2D& p : out)
        EXPECT_NEAR(Distance(p, QZVPt2D()), 50.0, 1e-4);
    for (const QZVPt2D& p : arc)
        EXPECT_LE(DistanceFromPolyline(p, out), 0.05 + 1e-6);
}

} // namespace
