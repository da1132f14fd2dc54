// Line fitting of a stretch under tolerance: which points end the lines, and
// that every stretch point stays within the band of the lines.
#include "PlaneGeometry.h"
#include "QZVBSplineArcTool.h"
#include "SmoothingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

const std::string kParameterText =
    "Point parameter calculation error in QZVBSplineArcTool::InterpolateBSplineUnderTolerance.";

// Signed distance of x from the polyline: positive where the polyline lies on
// the outer side of x (outside a counterclockwise outline, to the right).
double SignedDeviation(const QZVPt2D& x, const std::vector<QZVPt2D>& polyline)
{
    double best = std::numeric_limits<double>::max();
    double signedBest = best;
    for (std::size_t i = 0; i + 1 < polyline.size(); ++i) {
        const QZVVector2D d = polyline[i + 1] - polyline[i];
        const double t = std::clamp(Dot(x - polyline[i], d) / SquaredLength(d), 0.0, 1.0);
        const QZVVector2D toLine = polyline[i] + t * d - x;
        const double dist = Length(toLine);
        // At a corner both neighbouring segments can be equally near; the strict comparison then
        // keeps the sign from the earlier one.
        if (dist < best) {
            best = dist;
            // Example: for a line along +x and x one unit above it, d = (10, 0) and toLine = (0,
            // -1) give a cross product of -10, so the result is +1: the line is to the right of x.
            signedBest = Cross(d, toLine) <= 0.0 ? dist : -dist;
        }
    }
    return signedBest;
}

// The sign assumes a counterclockwise outline, so a caller with a clockwise one must mirror both
// lists first. The 1e-6 slack absorbs rounding, which matters most for a band of 0 to 0.
void ExpectWithinBand(const std::vector<QZVPt2D>& stretch, const std::vector<QZVPt2D>& lines, double upper,
                      double lower)
{
    for (const QZVPt2D& p : stretch) {
        const double dev = SignedDeviation(p, lines);
        EXPECT_LE(dev, upper + 1e-6) << p.x << " " << p.y;
        EXPECT_GE(dev, lower - 1e-6) << p.x << " " << p.y;
    }
}

TEST(FittingToolLines, ShortStraightAndFlatStretches)
{
    QZVBSplineArcTool tool;
    std::vector<QZVPt2D> out{{9, 9}};
    EXPECT_EQ(tool.InterpolateBSplineUnderTolerance(0.1, -0.1, 1, {{1, 1}}, out), -1);
    EXPECT_EQ(out.size(), 1u); // untouched
    out.clear();
    // Three points come back as they are, even though the middle one lies 5 from the chord, far
    // outside the band of 0.1.
    EXPECT_EQ(tool.InterpolateBSplineUnderTolerance(0.1, -0.1, 1, {{0, 0}, {1, 5}, {2, 0}}, out), 0);
    EXPECT_EQ(out.size(), 3u);

    struct Case {
        std::vector<QZVPt2D> stretch;
        double upper, lower;
    };
    const std::vector<QZVPt2D> flatArc = ArcPoints({0, 0}, 100.0, 1.0, 1.1, 5); // sagitta 0.125
    // A band of zero width still allows a single line when the points are collinear. The arc gets
    // one too, as its sagitta 100 * (1 - cos 0.05) = 0.125 is below 0.13.
    const std::vector<Case> cases{
        {{{0, 0}, {1, 0.5}, {3, 1.5}, {4, 2}, {10, 5}}, 0.1, -0.1},
        {{{0, 0}, {1, 0.5}, {3, 1.5}, {4, 2}, {10, 5}}, 0.0, 0.0},
        {flatArc, 0.13, -0.13},
    };
    for (const Case& c : cases) {
        out.clear();
        ASSERT_EQ(tool.InterpolateBSplineUnderTolerance(c.upper, c.lower, 1, c.stretch, out), 0);
        ASSERT_EQ(out.size(), 2u);
        EXPECT_NEAR(Distance(out.front(), c.stretch.front()), 0.0, 1e-9);
        EXPECT_NEAR(Distance(out.back(), c.stretch.back()), 0.0, 1e-9);
    }
}

TEST(FittingToolLines, CircleStaysWithinAsymmetricBand)
{
    QZVBSplineArcTool tool;
    struct Case {
        double upper, lower;
        unsigned char ccw;
        bool reversed;
    };
    // On a counterclockwise circle a chord with its ends on the circle lies to the left of the
    // points between them, so their deviation is negative: lower = -0.01 limits the sagitta to
    // 0.01, however large upper is.
    for (const Case& c : {Case{0.05, -0.05, 1, false}, Case{0.2, -0.01, 1, false}, Case{0.01, -0.2, 1, false},
                          Case{0.2, -0.01, 0, true}, Case{0.0, 0.0, 1, false}}) {
        std::vector<QZVPt2D> stretch = ArcPoints({0, 0}, 50.0, 0.2, 2.0, 60);
        if (c.reversed)
            std::reverse(stretch.begin(), stretch.end());
        std::vector<QZVPt2D> out;
        ASSERT_EQ(tool.InterpolateBSplineUnderTolerance(c.upper, c.lower, c.ccw, stretch, out), 0);
        ASSERT_GE(out.size(), 2u);
        EXPECT_LT(out.size(), stretch.size() + 1);
        EXPECT_NEAR(Distance(out.front(), stretch.front()), 0.0, 1e-9);
        EXPECT_NEAR(Distance(out.back(), stretch.back()), 0.0, 1e-9);
        // The deviation is seen from the outline's side: mirror for a clockwise one.
        if (c.reversed) {
            // Mirroring y turns the clockwise walk into a counterclockwise one, so the side rule
            // of SignedDeviation fits and the limits need no swapping. Mirroring only one list
            // would change the distances themselves.
            for (QZVPt2D& p : stretch)
                p.y = -p.y;
            for (QZVPt2D& p : out)
                p.y = -p.y;
        }
        ExpectWithinBand(stretch, out, c.upper, c.lower);
    }
}

TEST(FittingToolLines, RejectedBandsAndPoints)
{
    QZVBSplineArcTool tool;
    const std::vector<QZVPt2D> stretch = ArcPoints({0, 0}, 10.0, 0.0, 1.0, 6);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double upper, lower;
        std::vector<QZVPt2D> stretch;
        std::string text;
    };
    // The first two bands leave out zero and are refused, though 0 to 0 is accepted for the
    // circle. The other two have a usable band and fail in the curve fit instead.
    const std::vector<Case> cases{
        {-0.1, -0.1, stretch, kParameterText},
        {0.1, 0.1, stretch, kParameterText},
        {0.1, -0.1, {{0, 0}, {1, nan}, {2, 0}, {3, 1}}, "B-Spline fitting error in QZVBSplineArcTool::FitBSpline"},
        {0.1, -0.1, {{2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}}, "B-Spline fitting error in QZVBSplineArcTool::FitBSpline"},
    };
    for (const Case& c : cases) {
        std::vector<QZVPt2D> out;
        EXPECT_EQ(RaisedText([&] { tool.InterpolateBSplineUnderTolerance(c.upper, c.lower, 1, c.stretch, out); }),
                  c.text);
        EXPECT_TRUE(out.empty());
    }
}

TEST(FittingToolLines, RepeatedPointsEndWithoutFailure)
{
    QZVBSplineArcTool tool;
    std::vector<QZVPt2D> stretch = ArcPoints({0, 0}, 20.0, 0.0, 1.5, 12);
    // Points 5 and 6 become equal, which puts a step of zero length inside the stretch; the fit
    // must still return 0 and hold the band.
    stretch.insert(stretch.begin() + 5, stretch[5]);
    std::vector<QZVPt2D> out;
    ASSERT_EQ(tool.InterpolateBSplineUnderTolerance(0.05, -0.05, 1, stretch, out), 0);
    ExpectWithinBand(stretch, out, 0.05, -0.05);
}

} // namespace
