// Line and arc fitting of a stretch: arcs of the right radius on circles,
// lines on straight runs, every stretch point within the band of the items,
// the tangency and radius steps, and degenerate stretches.
#include "ArcRadiusLines.h"
#include "BSplineCurve.h"
#include "PlaneGeometry.h"
#include "QZVBSplineArcTool.h"
#include "QZVBiarc.h"
#include "SmoothingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace {


double DistanceFromItem(const QZVPt2D& x, const QZVCmpLineArcNode& item)
{
    QZVPt2D a, b, c;
    if (item.LineEnds(a, b) == 0) {
        const QZVVector2D d = b - a;
        const double t = SquaredLength(d) > 0 ? std::clamp(Dot(x - a, d) / SquaredLength(d), 0.0, 1.0) : 0.0;
        return Distance(x, a + t * d);
    }
    unsigned char ccw = 1;
    double sweep = 0;
    item.ArcData(a, c, b, ccw, sweep);
    double along = DirectedAngle(a - c, x - c, ccw != 0) * 180.0 / std::numbers::pi;
    if (along <= sweep + 1e-9)
        return std::fabs(Distance(x, c) - item.GetArc()->radius);
    return std::min(Distance(x, a), Distance(x, b));
}

double DistanceFromItems(const QZVPt2D& x, const QZVLineArcItems& items)
{
    double best = std::numeric_limits<double>::max();
    for (const auto& item : items)
        best = std::min(best, DistanceFromItem(x, *item));
    return best;
}

// Consecutive items join end to start (within gap).
void ExpectConnected(const QZVLineArcItems& items, double gap = 1e-9)
{
    QZVPt2D previous;
    for (std::size_t i = 0; i < items.size(); ++i) {
        QZVPt2D a, b;
        if (items[i]->LineEnds(a, b) != 0)
            items[i]->ArcEnds(a, b);
        if (i > 0) {
            EXPECT_LT(Distance(a, previous), gap) << "item " << i;
        }
        previous = b;
    }
}

QZVBSplineArcTool MakeTool(int mode, double band)
{
    QZVBSplineArcTool tool;
    tool.upper = band;
    tool.lower = -band;
    tool.bandWidth = 2 * band;
    tool.mode = mode;
    tool.orientation = 1;
    return tool;
}

TEST(FittingToolArcs, CircleGivesArcsOfItsRadiusWithinTheBand)
{
    const QZVPt2D centre(20, -10);
    struct Case {
        int mode;
        double band;
        double from, to;
        int count;
    };
    for (const Case& c : {Case{1, 0.05, 0.3, 2.4, 30}, Case{2, 0.05, 0.3, 2.4, 30}, Case{2, 0.01, -1.0, 2.0, 80},
                          Case{1, 0.2, 2.0, -0.5, 25}, Case{2, 0.001, 0.0, 6.0, 1000}}) {
        QZVBSplineArcTool tool = MakeTool(c.mode, c.band);
        tool.orientation = c.to > c.from ? 1 : 0;
        const std::vector<QZVPt2D> stretch = ArcPoints(centre, 50.0, c.from, c.to, c.count);
        QZVLineArcItems items;
        ASSERT_EQ(tool.ProcessPointList(items, stretch, false, false), 0);
        ASSERT_FALSE(items.empty());
        ExpectConnected(items);
        // An arc of chord length l whose sagitta is within the band of the circle's
        // has a radius within about 16 band R^2 / l^2 of R; long arcs pin it down.
        int longArcs = 0;
        for (const auto& item : items) {
            const QZVArcGeometry* arc = item->GetArc();
            const double chord = arc ? Distance({arc->x1, arc->y1}, {arc->x2, arc->y2}) : 0.0;
            if (chord < 5.0)
                continue;
            ++longArcs;
            EXPECT_NEAR(arc->radius, 50.0, 16 * c.band * 2500.0 / (chord * chord) + 1e-3);
            EXPECT_EQ(arc->ccw, c.to > c.from ? 1 : 0);
        }
        EXPECT_GT(longArcs, 0);
        for (const QZVPt2D& p : stretch)
            EXPECT_LE(DistanceFromItems(p, items), c.band + 1e-6) << p.x << " " << p.y;
    }
}

TEST(FittingToolArcs, StraightRunsGiveLines)
{
    const std::vector<QZVPt2D> run{{0, 0}, {2, 1}, {3, 1.5}, {6, 3}, {7, 3.5}, {10, 5}};
    // Lines only: one line.
    QZVBSplineArcTool lines = MakeTool(0, 0.05);
    QZVLineArcItems items;
    ASSERT_EQ(lines.ProcessPointList(items, run, false, false), 0);
    ASSERT_EQ(items.size(), 1u);
    QZVPt2D a, b;
    ASSERT_EQ(items[0]->LineEnds(a, b), 0);
    EXPECT_EQ(Distance(a, run.front()), 0.0);
    EXPECT_EQ(Distance(b, run.back()), 0.0);

    // Arcs of a straight run are nearly flat; the radius check turns them into lines.
    for (unsigned char check : {0, 1}) {
        QZVBSplineArcTool tool = MakeTool(2, 0.05);
        tool.checkArcRadii = check;
        tool.minimumArcRadius = 1.0;
        tool.maximumArcRadius = 1000.0;
        items.clear();
        ASSERT_EQ(tool.ProcessPointList(items, run, false, false), 0);
        ExpectConnected(items);
        for (const auto& item : items) {
            if (check == 1) {
                EXPECT_EQ(item->GetKind(), QZVCmpLineArcNode::Line);
            } else if (const QZVArcGeometry* arc = item->GetArc()) {
                EXPECT_GT(arc->radius, 1000.0);
            }
        }
        for (const QZVPt2D& p : run)
            EXPECT_LE(DistanceFromItems(p, items), 0.05 + 1e-6);
    }
}

TEST(FittingToolArcs, StraightRunIntoAHalfCircle)
{
    // From (-30, -20) along y = -20 to (0, -20), then counterclockwise around the origin.
    std::vector<QZVPt2D> stretch;
    for (int i = 0; i < 15; ++i)
        stretch.emplace_back(-30.0 + 2.0 * i, -20.0);
    const std::vector<QZVPt2D> half = ArcPoints({0, 0}, 20.0, -std::numbers::pi / 2, std::numbers::pi / 2, 40);
    stretch.insert(stretch.end(), half.begin(), half.end());
    for (unsigned char tangency : {0, 1}) {
        QZVBSplineArcTool tool = MakeTool(2, 0.05);
        tool.maintainTangency = tangency;
        // The straight run comes out as nearly flat arcs, which the radius check makes lines.
        tool.checkArcRadii = 1;
        tool.minimumArcRadius = 1.0;
        tool.maximumArcRadius = 1000.0;
        QZVLineArcItems items;
        ASSERT_EQ(tool.ProcessPointList(items, stretch, false, false), 0);
        ExpectConnected(items, 0.0015);
        bool longLine = false;
        for (const auto& item : items) {
            QZVPt2D a, b;
            if (item->LineEnds(a, b) == 0 && Distance(a, b) > 10.0)
                longLine = true;
        }
        EXPECT_TRUE(longLine);
        if (tangency == 0) {
            for (const QZVPt2D& p : stretch)
                EXPECT_LE(DistanceFromItems(p, items), 0.05 + 1e-6) << p.x << " " << p.y;
        }
    }
}

// Wild stretches (zigzags, repeats, reversals) in every mode end with items or
// a SmoothingError, never with a crash or a hang.
TEST(FittingToolArcs, WildStretchesEndCleanly)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-100.0, 100.0);
    for (int run = 0; run < 150; ++run) {
        std::vector<QZVPt2D> stretch;
        const int count = 4 + run % 23;
        for (int i = 0; i < count; ++i) {
            if (i > 0 && random() % 5 == 0)
                stretch.push_back(stretch.back());
            else
                stretch.emplace_back(coordinate(random), run % 3 == 0 ? 0.0 : coordinate(random));
        }
        QZVBSplineArcTool tool = MakeTool(run % 3, 0.01 * (1 + run % 4));
        tool.maintainTangency = run % 2;
        tool.checkArcRadii = 1;
        tool.minimumArcRadius = 0.5;
        tool.maximumArcRadius = 500.0;
        QZVLineArcItems items;
        try {
            tool.ProcessPointList(items, stretch, run % 4 == 0, run % 4 == 1);
        } catch (const SmoothingError&) {
        }
    }
}

TEST(FittingToolArcs, ShortAndDegenerateStretches)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int mode;
        std::vector<QZVPt2D> stretch;
        std::size_t items;
        std::string text;
    };
    const std::vector<Case> cases{
        {2, {{0, 0}, {5, 1}, {10, 0}}, 2, ""},
        {2, {{0, 0}, {5, 0.05}, {10, 0}}, 1, ""},
        {1, {{0, 0}, {10, 0}}, 1, ""},
        {0, {{0, 0}, {10, 0}}, 1, ""},
        {2, {{3, 3}}, 0, ""},
        {0, {{3, 3}}, 0, ""},
        {2, {}, 0, ""},
        {2, {{0, 0}, {1, 1}, {nan, 2}, {3, 3}}, 0, "Invalid data input in QZVBSplineArcTool::ProcessPointList."},
        {0, {{0, 0}, {1, 1}, {2, nan}}, 0, "Invalid data input in QZVBSplineArcTool::ProcessPointList."},
        {1, {{4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}}, 0, "B-Spline fitting error in QZVBSplineArcTool::FitBSpline"},
    };
    for (const Case& c : cases) {
        QZVBSplineArcTool tool = MakeTool(c.mode, 0.1);
        QZVLineArcItems items;
        EXPECT_EQ(RaisedText([&] { tool.ProcessPointList(items, c.stretch, false, false); }), c.text);
        EXPECT_EQ(items.size(), c.items);
    }

    // A repeated point in a circle is fitted like the circle.
    std::vector<QZVPt2D> stretch = ArcPoints({0, 0}, 50.0, 0.0, 1.5, 20);
    stretch.insert(stretch.begin() + 7, stretch[7]);
    QZVBSplineArcTool tool = MakeTool(2, 0.05);
    QZVLineArcItems items;
    ASSERT_EQ(tool.ProcessPointList(items, stretch, false, false), 0);
    for (const QZVPt2D& p : stretch)
        EXPECT_LE(DistanceFromItems(p, items), 0.05 + 1e-6);
}

TEST(FittingToolArcs, SamplesAndTheStoredTangent)
{
    const std::vector<QZVPt2D> run{{0, 0}, {1, 0}, {2.5, 0}, {4, 0}};
    std::unique_ptr<BSplineCurve> curve;
    QZVBSplineArcTool::FitBSpline(run, curve, 3);
    std::vector<double> u;
    QZVBSplineArcTool::CalPointParameters(run, u);
    QZVBSplineArcTool tool = MakeTool(2, 0.1);
    std::vector<FitSample> samples;
    ASSERT_EQ(tool.GenCovertList(*curve, samples, u, true, false), 0);
    ASSERT_EQ(samples.size(), 13u);
    for (std::size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ(samples[i].data, i % 4 == 0 ? 1 : 0);
    EXPECT_EQ(samples.back().u, 1.0);
    EXPECT_NEAR(tool.storedTangent.x, 1.0, 1e-9);

    tool.storedTangent = {0, 1};
    samples.clear();
    tool.GenCovertList(*curve, samples, u, false, true);
    EXPECT_EQ(samples.back().tangent.y, 1.0);

    EXPECT_EQ(RaisedText([&] { tool.GenCovertList(*curve, samples, {0.0}, false, false); }),
              "Invalid data input in QZVBSplineArcTool::GenCovertList.");

    // A window of two samples: two arcs in mode 1, a line in mode 2.
    for (int mode : {1, 2}) {
        tool.mode = mode;
        std::vector<FitSample> two(samples.begin(), samples.begin() + 2);
        QZVLineArcItems items;
        tool.GenLineArcChain(*curve, items, two);
        ASSERT_EQ(items.size(), mode == 1 ? 2u : 1u);
        EXPECT_EQ(items[0]->GetKind(), mode == 1 ? QZVCmpLineArcNode::Arc : QZVCmpLineArcNode::Line);
    }
}

TEST(FittingToolArcs, BiarcEndsAreNudgedUntilTheBiarcExists)
{
    QZVBiarc biarc;
    QZVBSplineArcTool::BiarcEnds straight{{0, 0}, {10, 0}, {1, 0}, {1, 0}};
    EXPECT_GE(QZVBSplineArcTool::FitBiarc(biarc, straight), 1);
    EXPECT_EQ(biarc.valid, 1);
    EXPECT_NEAR(straight.p1.x, 10.001, 1e-12);
    EXPECT_NEAR(straight.p1.y, -0.001, 1e-12);

    QZVBSplineArcTool::BiarcEnds curved{{0, 0}, {2, 0}, {0, 1}, {0, -1}};
    EXPECT_EQ(QZVBSplineArcTool::FitBiarc(biarc, curved), 0);
    EXPECT_NEAR(biarc.r1, 1.0, 1e-12);

    QZVBSplineArcTool::BiarcEnds same{{1, 1}, {1, 1}, {1, 0}, {0, 1}};
    EXPECT_GE(QZVBSplineArcTool::FitBiarc(biarc, same), 1);
    EXPECT_EQ(biarc.valid, 1);
}

TEST(FittingToolArcs, LineArcJunctionsBecomeTangent)
{
    // A line to (10, 0) followed by a counterclockwise arc from (12, 1) around (12, 6).
    QZVLineArcItems items;
    items.push_back(MakeLineItem({0, 0}, {10, 0}));
    items.push_back(MakeArcItem({12, 6}, {12, 1}, {17, 6}, 5.0, 1));
    items.push_back(MakeLineItem({17, 6}, {17, 16}));
    QZVBSplineArcTool::LineArcTangentControl(items);
    ASSERT_EQ(items.size(), 7u);
    const int kinds[] = {1, 2, 2, 2, 2, 2, 1};
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i]->GetKind(), kinds[i]);
    QZVPt2D a, b;
    items[0]->LineEnds(a, b);
    EXPECT_NEAR(Distance(b, {5, 0}), 0.0, 1e-12);
    items[1]->ArcEnds(a, b);
    EXPECT_NEAR(Distance(a, {5, 0}), 0.0, 1e-12);
    // Parallel tangents at (5, 0) and (12, 1) need a nudge of the biarc's end,
    // and the inserted arcs end at the nudged point.
    items[2]->ArcEnds(a, b);
    EXPECT_NEAR(Distance(b, {12.001, 0.999}), 0.0, 1e-12);
    items[6]->LineEnds(a, b);
    EXPECT_NEAR(Distance(a, {17, 11}), 0.0, 1e-12);
    ExpectConnected(items, 0.0015);

    // The inserted arcs leave the line along it and reach the arc along its tangent.
    const QZVArcGeometry& first = *items[1]->GetArc();
    const QZVVector2D radial = QZVPt2D(first.x1, first.y1) - QZVPt2D(first.cx, first.cy);
    EXPECT_NEAR(Dot(UnitVector(radial), {1, 0}), 0.0, 1e-9);
    const QZVArcGeometry& second = *items[2]->GetArc();
    const QZVVector2D end = QZVPt2D(second.x2, second.y2) - QZVPt2D(second.cx, second.cy);
    EXPECT_NEAR(std::fabs(Dot(UnitVector(end), {0, 1})), 1.0, 1e-6);
}

TEST(FittingToolArcs, LineNextToABSplineItemIsRefused)
{
    QZVLineArcItems items;
    items.push_back(MakeLineItem({0, 0}, {10, 0}));
    items.push_back(std::make_unique<QZVCmpLineArcNode>(3));
    EXPECT_EQ(RaisedText([&] { QZVBSplineArcTool::LineArcTangentControl(items); }),
              "ERROR geometry combination in QZVBSplineArcTool::LineArcTangentControl.");
}

TEST(FittingToolArcs, RadiusCheckReplacesArcsOutsideTheLimits)
{
    QZVLineArcItems items;
    for (double r : {2.0, 3.0, 5.0, 8.0})
        items.push_back(MakeArcItem({0, 0}, {r, 0}, {0, r}, r, 1));
    QZVBSplineArcTool::CheckArcRadii(2.0, 8.0, items);
    const int kinds[] = {1, 2, 2, 1};
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i]->GetKind(), kinds[i]);
    QZVPt2D a, b;
    items[0]->LineEnds(a, b);
    EXPECT_EQ(a.x, 2.0);
    EXPECT_EQ(b.y, 2.0);
}

// The lines that replace a flat arc keep the stretch's points within the band:
// the chord when they lie on it, equal pieces of the arc when they lie on the
// arc, lines through the points when no pieces keep them.
TEST(FittingToolArcs, RadiusCheckLinesKeepTheBand)
{
    // An arc of radius 2000 from (0, 0) to (100, 0), bulging to -y (centre above),
    // run from left to right: the outline's outer side is -y for a counterclockwise one.
    const double r = 2000;
    const QZVPt2D centre(50, std::sqrt(r * r - 50.0 * 50.0));
    auto onArc = [&](double x) { return QZVPt2D(x, centre.y - std::sqrt(r * r - (x - 50) * (x - 50))); };
    struct Case {
        const char* what;
        double shift;       // of the stretch's points from the arc along -y
        std::size_t pieces; // lines that replace it
    };
    for (const Case& c : {Case{"points on the chord", -1.0, 1}, Case{"points on the arc", 0.0, 4},
                          Case{"points off the arc", 0.15, 10}}) {
        ArcLineBand band{1, 0.1, -0.1, {}};
        for (int i = 1; i < 10; ++i) {
            FitSample s;
            s.data = 1;
            s.curvePoint = c.shift < 0 ? QZVPt2D(10.0 * i, 0) : onArc(10.0 * i) + QZVVector2D(0, -c.shift);
            band.data.push_back(s);
        }
        QZVLineArcItems items;
        items.push_back(MakeArcItem(centre, {0, 0}, {100, 0}, r, 1));
        QZVBSplineArcTool::CheckArcRadii(1.0, 1000.0, items, &band);
        EXPECT_EQ(items.size(), c.pieces) << c.what;
        ExpectConnected(items);
        for (const FitSample& s : band.data)
            EXPECT_LE(DistanceFromItems(s.curvePoint, items), 0.1) << c.what;
    }
}

} // namespace
