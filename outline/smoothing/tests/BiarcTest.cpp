/*
 * Checks biarcs, the line and arc items built from them, and the mode and thinning of the arc
 * tool, mostly on circles whose centres, radii and sweeps can be worked out by hand. A biarc takes
 * its ends and tangents through SetEnds and is solved by Compute, in that order; a nonzero return
 * from either means these ends give no biarc. The item tests pass a solved biarc on to
 * AppendBiarcItems and read the pieces back. The biarc's sweeps are signed radians, while the
 * items report positive degrees.
 */
#include "QZVBSplineArcTool.h"
#include "QZVBiarc.h"
#include "QZVCmpLineArcNode.h"
#include "SmoothingError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// A positive angle in radians turns counterclockwise, so a signed sweep carries the radius at an
// arc's start onto the radius at its end.
QZVVector2D Turned(const QZVVector2D& v, double angle)
{
    return {std::cos(angle) * v.x - std::sin(angle) * v.y, std::sin(angle) * v.x + std::cos(angle) * v.y};
}

// Direction of travel at point p of a circle around c.
QZVVector2D TravelDirection(const QZVPt2D& c, const QZVPt2D& p, unsigned char ccw)
{
    // The direction is the unit radius turned a quarter, left for ccw 1 and right otherwise: at
    // (1, 0) of a circle around the origin it is (0, 1) or (0, -1).
    const QZVVector2D radial = UnitVector(p - c);
    return ccw == 1 ? QZVVector2D(-radial.y, radial.x) : QZVVector2D(radial.y, -radial.x);
}

void ExpectSameVector(const QZVVector2D& a, const QZVVector2D& b, double tolerance = 1e-9)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

TEST(Biarc, HalfCircleSplitsIntoTwoClockwiseQuarters)
{
    QZVBiarc biarc;
    // The start tangent has length 3 and the radii must still come out as 1, so only the direction
    // of a tangent may count. Up at (0, 0) and down at (2, 0) is a clockwise turn around (1, 0).
    ASSERT_EQ(biarc.SetEnds({0, 0}, {2, 0}, {0, 3}, {0, -1}), 0);
    ASSERT_EQ(biarc.Compute(), 0);
    EXPECT_EQ(biarc.valid, 1);
    EXPECT_NEAR(biarc.r1, 1.0, 1e-12);
    EXPECT_NEAR(biarc.r2, 1.0, 1e-12);
    ExpectSameVector(biarc.c1 - QZVPt2D(1, 0), {});
    ExpectSameVector(biarc.c2 - QZVPt2D(1, 0), {});
    ExpectSameVector(biarc.j - QZVPt2D(1, 1), {});
    EXPECT_EQ(biarc.ccw1, 0);
    EXPECT_EQ(biarc.ccw2, 0);
    EXPECT_NEAR(biarc.sweep1, -kPi / 2, 1e-12);
    EXPECT_NEAR(biarc.sweep2, -kPi / 2, 1e-12);

    double d = -1.0;
    ASSERT_EQ(biarc.Deviation(d), 0);
    EXPECT_NEAR(d, 1.0, 1e-12); // the chord's midpoint is the centre
    ASSERT_EQ(biarc.PointDeviation({0, 0}, d), 0);
    EXPECT_EQ(d, 0.0);
    const double s = std::sqrt(0.5);
    // This point is 1.1 from the centre, up and to the left, hence 0.1 outside the first arc; the
    // next is 0.8 from it on the right, 0.2 inside the second. Both deviations are positive.
    ASSERT_EQ(biarc.PointDeviation({1 - 1.1 * s, 1.1 * s}, d), 0);
    EXPECT_NEAR(d, 0.1, 1e-12);
    ASSERT_EQ(biarc.PointDeviation({1 + 0.8 * s, 0.8 * s}, d), 0);
    EXPECT_NEAR(d, 0.2, 1e-12);
    // The junction (1, 1) is straight above the centre, so the two sectors meet at x = 1 and the
    // mirrored points 0.2 and 1.8 fall on either side.
    EXPECT_TRUE(biarc.InArc1Sector({0.2, 0.6}));
    EXPECT_FALSE(biarc.InArc1Sector({1.8, 0.6}));
    EXPECT_TRUE(biarc.InArc2Sector({1.8, 0.6}));
}

TEST(Biarc, QuarterCircleKeepsOneCircle)
{
    QZVBiarc biarc;
    ASSERT_EQ(biarc.SetEnds({0, 0}, {1, 1}, {1, 0}, {0, 1}), 0);
    ASSERT_EQ(biarc.Compute(), 0);
    EXPECT_NEAR(biarc.r1, 1.0, 1e-12);
    EXPECT_NEAR(biarc.r2, 1.0, 1e-12);
    ExpectSameVector(biarc.c1 - QZVPt2D(0, 1), {});
    ExpectSameVector(biarc.c2 - QZVPt2D(0, 1), {});
    EXPECT_EQ(biarc.ccw1, 1);
    // Only the sum of the sweeps is pinned, which leaves open where on the circle the two arcs
    // join.
    EXPECT_NEAR(biarc.sweep1 + biarc.sweep2, kPi / 2, 1e-12);
    // Points of the circle lie on the biarc.
    for (double t : {0.2, 0.7, 1.2}) {
        double d = -1.0;
        ASSERT_EQ(biarc.PointDeviation({std::sin(t), 1 - std::cos(t)}, d), 0);
        EXPECT_NEAR(d, 0.0, 1e-12) << t;
    }
}

TEST(Biarc, ArcsMeetTheTangentsAndEachOther)
{
    struct Case {
        QZVPt2D p0, p1;
        double a0, a1; // tangent angles
    } cases[] = {
        {{0, 0}, {3, 1}, 0.4, -0.2},  {{0, 0}, {2, 0}, 1.0, -1.0},  {{1, 1}, {-2, 4}, 2.0, 3.5},
        {{0, 0}, {5, 0}, -0.6, 0.3},  {{0, 0}, {1, 2}, 0.0, 2.5},
    };
    for (const Case& c : cases) {
        // The start angle tells the cases apart in a failure message.
        SCOPED_TRACE(c.a0);
        const QZVVector2D t0(std::cos(c.a0), std::sin(c.a0));
        const QZVVector2D t1(std::cos(c.a1), std::sin(c.a1));
        QZVBiarc biarc;
        ASSERT_EQ(biarc.SetEnds(c.p0, c.p1, t0, t1), 0);
        ASSERT_EQ(biarc.Compute(), 0);
        EXPECT_NEAR(Distance(biarc.c1, c.p0), biarc.r1, 1e-9);
        EXPECT_NEAR(Distance(biarc.c1, biarc.j), biarc.r1, 1e-9);
        EXPECT_NEAR(Distance(biarc.c2, biarc.j), biarc.r2, 1e-9);
        EXPECT_NEAR(Distance(biarc.c2, c.p1), biarc.r2, 1e-9);
        ExpectSameVector(TravelDirection(biarc.c1, c.p0, biarc.ccw1), t0);
        ExpectSameVector(TravelDirection(biarc.c2, c.p1, biarc.ccw2), t1);
        // Both arcs must pass the junction in the same direction, otherwise the biarc would have a
        // corner there.
        ExpectSameVector(TravelDirection(biarc.c1, biarc.j, biarc.ccw1), biarc.junctionTangent);
        ExpectSameVector(TravelDirection(biarc.c2, biarc.j, biarc.ccw2), biarc.junctionTangent);
        // The signed sweeps carry each arc's start onto its end.
        ExpectSameVector(biarc.c1 + Turned(c.p0 - biarc.c1, biarc.sweep1) - biarc.j, {});
        ExpectSameVector(biarc.c2 + Turned(biarc.j - biarc.c2, biarc.sweep2) - c.p1, {});
    }
}

TEST(Biarc, DegenerateEnds)
{
    QZVBiarc biarc;
    EXPECT_EQ(biarc.SetEnds({0, 0}, {1, 0}, {1, 0}, {1, 0}), 1); // a line serves
    EXPECT_EQ(biarc.SetEnds({1, 1}, {1, 1}, {1, 0}, {0, 1}), 1);
    // Parallel tangents across the chord: sin((alpha + beta) / 2) vanishes.
    EXPECT_EQ(biarc.SetEnds({0, 0}, {2, 0}, {1, 1}, {1, 1}), 0);
    EXPECT_EQ(biarc.Compute(), 1);
    EXPECT_EQ(biarc.valid, 0);
    double d = -1.0;
    // After a failed Compute both deviation queries return 1 and leave d alone, which the starting
    // value -1 makes visible.
    EXPECT_EQ(biarc.Deviation(d), 1);
    EXPECT_EQ(biarc.PointDeviation({0, 0}, d), 1);
    EXPECT_EQ(d, -1.0);
    QZVLineArcItems items;
    EXPECT_EQ(AppendBiarcItems(biarc, items), 1);
    EXPECT_TRUE(items.empty());
}

TEST(LineArcItems, KindsAndAccessors)
{
    // Both kinds must be refused by the constructor itself; FAIL is reached only when it returns.
    for (int kind : {0, 4}) {
        try {
            QZVCmpLineArcNode unknown(kind);
            FAIL() << "kind " << kind << " accepted";
        } catch (const SmoothingError& e) {
            EXPECT_STREQ(e.what(), "Error type QZVCmpLineArcNode::~QZVCmpLineArcNode.");
        }
    }
    QZVPt2D a, b, c;
    // 9 is neither direction, so the 0 expected further down must really have been written.
    unsigned char ccw = 9;
    double sweep = 0.0;
    const auto line = MakeLineItem({1, 2}, {3, 4});
    EXPECT_EQ(line->LineEnds(a, b), 0);
    EXPECT_EQ(b.y, 4.0);
    EXPECT_EQ(line->ArcData(a, b, c, ccw, sweep), 1);

    // Clockwise from (0, 1) to (1, 0) around the origin is the short way, 90 degrees. With the
    // same ends, counterclockwise takes the remaining 270.
    const auto cw = MakeArcItem({0, 0}, {0, 1}, {1, 0}, 1.0, 0);
    ASSERT_EQ(cw->ArcData(a, b, c, ccw, sweep), 0);
    EXPECT_NEAR(sweep, 90.0, 1e-9);
    EXPECT_EQ(ccw, 0);
    const auto ccwArc = MakeArcItem({0, 0}, {0, 1}, {1, 0}, 1.0, 1);
    ASSERT_EQ(ccwArc->ArcData(a, b, c, ccw, sweep), 0);
    EXPECT_NEAR(sweep, 270.0, 1e-9);
    EXPECT_EQ(ccwArc->LineEnds(a, b), 1);
    EXPECT_EQ(ccwArc->ArcEnds(a, b), 0);
    EXPECT_EQ(a.y, 1.0);
}

TEST(LineArcItems, BiarcItemsAndShortStretches)
{
    QZVBiarc biarc;
    ASSERT_EQ(biarc.SetEnds({0, 0}, {2, 0}, {0, 1}, {0, -1}), 0);
    ASSERT_EQ(biarc.Compute(), 0);
    QZVLineArcItems items;
    ASSERT_EQ(AppendBiarcItems(biarc, items), 0);
    ASSERT_EQ(items.size(), 2u);
    double sweepTotal = 0.0;
    QZVPt2D first, centre, second;
    unsigned char ccw = 1;
    for (const auto& item : items) {
        double sweep = 0.0;
        ASSERT_EQ(item->ArcData(first, centre, second, ccw, sweep), 0);
        EXPECT_EQ(ccw, 0);
        sweepTotal += sweep;
    }
    EXPECT_NEAR(sweepTotal, 180.0, 1e-9);
    // After the loop second holds the end of the last item, so this also checks that the items run
    // in order from the start of the biarc to its end.
    EXPECT_NEAR(second.x, 2.0, 1e-12);

    // Three points are short enough: two lines join the two arcs already there. Four points are
    // refused, and the list must then stay as it was.
    EXPECT_EQ(ShortStretchToLines({{0, 0}, {1, 0}, {1, 1}}, items), 1);
    EXPECT_EQ(items.size(), 4u);
    EXPECT_EQ(ShortStretchToLines({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, items), 0);
    EXPECT_EQ(items.size(), 4u);
    ReleaseItems(items);
    EXPECT_TRUE(items.empty());
}

TEST(BSplineArcTool, ConstructionAndMode)
{
    QZVBSplineArcTool tool;
    EXPECT_EQ(tool.mode, 1);
    EXPECT_EQ(tool.bandWidth, 0.0);
    EXPECT_EQ(tool.storedTangent, QZVVector2D());
    // Without lines the mode is 1 whatever arcs says; with lines it is 2 or 0, depending on arcs.
    const struct {
        bool lines, arcs;
        int mode;
    } cases[] = {{false, false, 1}, {false, true, 1}, {true, true, 2}, {true, false, 0}};
    // One tool runs through all rows, so each call must replace the mode left by the one before.
    for (const auto& c : cases) {
        tool.SetMode(c.lines, c.arcs);
        EXPECT_EQ(tool.mode, c.mode) << c.lines << c.arcs;
    }
}

TEST(BSplineArcTool, ThinningByChordDeviation)
{
    // A removal skips the next point, so a straight run needs two passes.
    std::vector<QZVPt2D> run{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
    // The first pass drops the points at 1 and 3, the second the one at 2, which leaves both ends.
    QZVBSplineArcTool::ThinByChordDeviation(run, 1e-6);
    ASSERT_EQ(run.size(), 2u);
    EXPECT_EQ(run[1].x, 4.0);

    // Samples of a circle: the neighbours' chord lies R(1 - cos step) from each point.
    const double radius = 10.0;
    const double step = 0.1;
    std::vector<QZVPt2D> circle;
    for (int i = 0; i <= 10; ++i)
        circle.emplace_back(radius * std::cos(i * step), radius * std::sin(i * step));
    const double sagitta = radius * (1 - std::cos(step));
    std::vector<QZVPt2D> kept = circle;
    // The sagitta is about 0.04996. Just below it nothing may go, so kept is still the full circle
    // for the next call.
    QZVBSplineArcTool::ThinByChordDeviation(kept, 0.99 * sagitta);
    EXPECT_EQ(kept.size(), circle.size());
    // Now the samples 1, 3, 5, 7 and 9 go. The remaining ones are two steps apart and lie about
    // 0.199 from their neighbours' chord, well above the tolerance of 0.0505.
    QZVBSplineArcTool::ThinByChordDeviation(kept, 1.01 * sagitta);
    EXPECT_EQ(kept.size(), 6u); // every other sample; the next pass sees 4 R(1 - cos 2 step)

    // Coincident neighbours: judged by the distance last computed in the pass.
    std::vector<QZVPt2D> spike{{0, 0}, {1, 1}, {0, 0}};
    QZVBSplineArcTool::ThinByChordDeviation(spike, 0.1);
    EXPECT_EQ(spike.size(), 2u);
    // With no interior point there is nothing to remove, however large the tolerance.
    std::vector<QZVPt2D> two{{0, 0}, {1, 1}};
    QZVBSplineArcTool::ThinByChordDeviation(two, 10.0);
    EXPECT_EQ(two.size(), 2u);
}

} // namespace
