// The whole smoothing of closed outlines through the entry points: circles and
// a rounded rectangle against their analytic shapes, the band, the argument
// checks and the corner handling.
#include "BSplineCurve.h"
#include "ChainDistance.h"
#include "QZVPolygonSmpTolCal.h"
#include "SmoothPolyline.h"
#include "SmoothResultChain.h"
#include "SmoothingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace {

// The fitting tool checks the band on samples of its interpolating curve, so
// a vertex may lie a little outside it (0.100074 seen on the rounded rectangle).
constexpr double kSlack = 1e-3;
constexpr double kBand = 0.1 + kSlack;

// Owns a chain for the length of a test.
struct Chain {
    SmoothResultChain* p = nullptr;
    ~Chain() { FreeSmoothResult(&p); }
};

int Smooth(Chain& c, const std::vector<QZVPt2D>& pts, int lines, int arcs, double plus = 0.1, double minus = -0.1,
           unsigned char outer = 1, unsigned char checkRadii = 0, double minR = 0, double maxR = 1e6)
{
    return SmoothPolyline(&c.p, pts.data(), static_cast<int>(pts.size()), 0, checkRadii, minR, maxR, plus, minus,
                          150.0, lines, static_cast<unsigned char>(arcs), 1, outer);
}

double WorstVertexDistance(const std::vector<QZVPt2D>& pts, const SmoothResultChain& chain)
{
    double worst = 0;
    for (const auto& p : pts)
        worst = std::max(worst, DistanceFromChain(p, chain));
    return worst;
}

// Every item starts where the one before it ends, and the last one ends where
// the first one starts: a chain arc is entered at its start angle when the
// outline runs it counterclockwise, at its end angle otherwise.
void ExpectClosedAndConnected(const SmoothResultChain& chain, double gap)
{
    ASSERT_GT(chain.Count(), 1u);
    QZVPt2D start, at;
    bool first = true;
    int index = 0;
    for (const auto& item : chain) {
        QZVPt2D s, e;
        ItemEnds(*item, s, e);
        if (const QZVChainArcGeometry* a = item->GetChainArc(); a && a->ccw == 0)
            std::swap(s, e);
        if (first)
            start = s;
        else
            EXPECT_LT(Distance(at, s), gap) << "item " << index << " starts at " << s.x << ", " << s.y
                                            << ", the one before ends at " << at.x << ", " << at.y;
        first = false;
        at = e;
        ++index;
    }
    EXPECT_LT(Distance(at, start), gap) << "the chain ends at " << at.x << ", " << at.y << ", began at " << start.x
                                        << ", " << start.y;
}

// A superellipse |x / a|^p + |y / b|^p = 1 of count points from the angle
// phase on, its x a little wavy.
std::vector<QZVPt2D> Superellipse(double a, double b, double p, int count, double phase)
{
    std::vector<QZVPt2D> points;
    for (int i = 0; i < count; ++i) {
        const double t = phase + 2 * std::numbers::pi * i / count;
        const double c = std::cos(t), s = std::sin(t);
        points.emplace_back(a * std::copysign(std::pow(std::fabs(c), 2 / p), c) + 0.002 * std::sin(17.0 * t),
                            b * std::copysign(std::pow(std::fabs(s), 2 / p), s));
    }
    return points;
}

}  // namespace

TEST(SmoothPolyline, CircleWithArcsStaysInTheBandAndKeepsItsRadius)
{
    const auto pts = Circle(50, 720);
    Chain c;
    ASSERT_EQ(Smooth(c, pts, 1, 1), 0);
    ASSERT_NE(c.p, nullptr);
    ExpectClosedAndConnected(*c.p, 1e-6);
    EXPECT_LE(WorstVertexDistance(pts, *c.p), kBand);
    int arcs = 0;
    for (const auto& item : *c.p) {
        if (const QZVChainArcGeometry* a = item->GetChainArc()) {
            ++arcs;
            EXPECT_NEAR(a->radius, 50.0, 0.5);
            EXPECT_GE(a->startAngle, 0.0);
            EXPECT_LT(a->startAngle, 360.0);
            EXPECT_GE(a->endAngle, 0.0);
            EXPECT_LT(a->endAngle, 360.0);
        }
    }
    EXPECT_GT(arcs, 0);
}

// Outlines whose last stretch ends in a window that fails after an arc: the
// window's samples up to the stretch's end were dropped, and the chain stopped
// at the arc's end, up to 0.15 short of the point it began at (lines and arcs
// in a band of +-0.1 mm of an outline in inches).
TEST(SmoothPolyline, ChainReachesTheEndOfTheLastStretch)
{
    const struct {
        double a, b, p;
        int count;
        double phase;
    } shapes[] = {{4.5, 2.75, 4, 41, 4.44}, {3.3, 2, 2.5, 45, 4.44}, {4.5, 2.75, 5, 46, 2.96}, {3.3, 2.5, 6, 94, 2.22}};
    const double band = 0.1 / 25.4;
    for (const auto& k : shapes) {
        SCOPED_TRACE(testing::Message() << "superellipse " << k.a << " x " << k.b << ", power " << k.p << ", "
                                        << k.count << " points");
        const auto pts = Superellipse(k.a, k.b, k.p, k.count, k.phase);
        Chain c;
        ASSERT_EQ(SmoothPolyline(&c.p, pts.data(), k.count, 0, 1, 1 / 25.4, 1000 / 25.4, band, -band, 150.0, 1, 1, 1,
                                 1),
                  0);
        ASSERT_NE(c.p, nullptr);
        // Joins within the band (a biarc whose ends were nudged ends 0.0014 aside).
        ExpectClosedAndConnected(*c.p, band);
        EXPECT_LE(WorstVertexDistance(pts, *c.p), 2 * band);
    }
}

TEST(SmoothPolyline, CircleWithLinesOnlyNeedsAsManyLinesAsTheAnnulusAsks)
{
    const auto pts = Circle(50, 720);
    Chain c;
    ASSERT_EQ(Smooth(c, pts, 1, 0), 0);
    ASSERT_NE(c.p, nullptr);
    ExpectClosedAndConnected(*c.p, 1e-6);
    EXPECT_LE(WorstVertexDistance(pts, *c.p), kBand);
    for (const auto& item : *c.p)
        EXPECT_EQ(item->GetKind(), QZVCmpLineArcNode::Line);
    // A chord of the circle of radius 50.1 staying outside radius 49.9.
    const double fewest = std::ceil(std::numbers::pi / std::acos(49.9 / 50.1));
    EXPECT_GE(static_cast<double>(c.p->Count()), fewest);
}

TEST(SmoothPolyline, RoundedRectangleHasSingleSidesAndFilletArcs)
{
    // Vertex 0 in the middle of the first fillet.
    auto pts = RoundedRectangle(100, 60, 5, 0.25);
    std::rotate(pts.begin(), pts.begin() + 360 + 16, pts.end());
    Chain c;
    ASSERT_EQ(Smooth(c, pts, 1, 1, 0.1, -0.1, 1, 1, 1.0, 1000.0), 0);
    ASSERT_NE(c.p, nullptr);
    ExpectClosedAndConnected(*c.p, 1e-6);
    EXPECT_LE(WorstVertexDistance(pts, *c.p), kBand);
    int longLines = 0;
    bool filletArc = false;
    for (const auto& item : *c.p) {
        if (const QZVLineGeometry* l = item->GetLine()) {
            if (std::hypot(l->x2 - l->x1, l->y2 - l->y1) > 49.0)
                ++longLines;
        } else if (const QZVChainArcGeometry* a = item->GetChainArc()) {
            filletArc = filletArc || std::fabs(a->radius - 5.0) <= 0.2;
        }
    }
    EXPECT_EQ(longLines, 4);  // each straight side (90 and 50 long) is one line
    EXPECT_TRUE(filletArc);
    // The fillets are covered by arcs: points in the middle of each fillet are
    // nearest to an arc item.
    for (const QZVPt2D& centre : {QZVPt2D(95, 5), QZVPt2D(95, 55), QZVPt2D(5, 55), QZVPt2D(5, 5)}) {
        const double a = std::atan2(centre.y - 30, centre.x - 50);
        const QZVPt2D mid(centre.x + 5 * std::cos(a), centre.y + 5 * std::sin(a));
        double arcDistance = 1e9;
        for (const auto& item : *c.p)
            if (const QZVChainArcGeometry* g = item->GetChainArc())
                arcDistance = std::min(arcDistance, DistanceFromChainArc(mid, *g));
        EXPECT_LE(arcDistance, kBand);
    }
}

TEST(SmoothPolylineSimple, BSplinesPassThroughTheirStretchPoints)
{
    const auto pts = RoundedRectangle(100, 60, 5, 1.0);
    Chain c;
    ASSERT_EQ(SmoothPolylineSimple(&c.p, pts.data(), static_cast<int>(pts.size()), 0, 3, 150.0), 0);
    ASSERT_NE(c.p, nullptr);
    for (const auto& item : *c.p)
        ASSERT_EQ(item->GetKind(), QZVCmpLineArcNode::BSpline);
    EXPECT_LE(WorstVertexDistance(pts, *c.p), 1e-3);
}

TEST(SmoothPolyline, BowedSidesKeepTheBandWhenTheirFlatArcsBecomeLines)
{
    // A blank of a square cup: sides bowed outwards on circles of radius 1500,
    // flatter than the largest arc (1000), so their arcs become lines. One
    // chord over a whole side would lie 0.53 inside its middle points.
    std::vector<QZVPt2D> pts = RoundedRectangle(100, 100, 10, 4.0);
    const double radius = 1500, half = 40;
    for (QZVPt2D& p : pts) {
        const auto bow = [&](double along) { return (half * half - (along - 50) * (along - 50)) / (2 * radius); };
        if (p.y == 0 && std::fabs(p.x - 50) <= half) p.y -= bow(p.x);
        else if (p.y == 100 && std::fabs(p.x - 50) <= half) p.y += bow(p.x);
        else if (p.x == 0 && std::fabs(p.y - 50) <= half) p.x -= bow(p.y);
        else if (p.x == 100 && std::fabs(p.y - 50) <= half) p.x += bow(p.y);
    }
    for (const double band : {0.1, 0.02}) {
        Chain c;
        ASSERT_EQ(Smooth(c, pts, 1, 1, band, -band, 1, 1, 1.0, 1000.0), 0);
        ASSERT_NE(c.p, nullptr);
        ExpectClosedAndConnected(*c.p, 1e-6);
        EXPECT_LE(WorstVertexDistance(pts, *c.p), band + kSlack) << "band " << band;
        for (const auto& item : *c.p)
            if (const QZVChainArcGeometry* a = item->GetChainArc())
                EXPECT_LT(a->radius, 1000.0) << "band " << band;
    }
}

TEST(SmoothPolylineSimple, CornersCutTheOutlineIntoOneBSplineEach)
{
    // A square: four corners; with vertex 0 a corner four stretches, with
    // vertex 0 in the middle of a side five.
    const std::vector<QZVPt2D> cornerFirst = {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}};
    const std::vector<QZVPt2D> sideFirst = {{5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}, {0, 0}};
    Chain a, b;
    ASSERT_EQ(SmoothPolylineSimple(&a.p, cornerFirst.data(), 8, 0, 3, 150.0), 0);
    ASSERT_EQ(SmoothPolylineSimple(&b.p, sideFirst.data(), 8, 0, 3, 150.0), 0);
    ASSERT_NE(a.p, nullptr);
    ASSERT_NE(b.p, nullptr);
    EXPECT_EQ(a.p->Count(), 4u);
    EXPECT_EQ(b.p->Count(), 5u);
}

TEST(SmoothPolyline, ArgumentAndBandCases)
{
    const auto circle = Circle(50, 360);
    const auto two = std::vector<QZVPt2D>{{0, 0}, {1, 0}};
    struct Case {
        const char* name;
        int answer;
        bool chain;
        int (*call)(Chain&, const std::vector<QZVPt2D>&, const std::vector<QZVPt2D>&);
    };
    const Case cases[] = {
        {"2 points", 1, false, [](Chain& c, auto&, auto& t) { return Smooth(c, t, 1, 1); }},
        {"no points", 1, false,
         [](Chain& c, auto&, auto&) { return SmoothPolyline(&c.p, nullptr, 5, 0, 0, 0, 1, 0.1, -0.1, 150, 1, 1, 1, 1); }},
        {"simple, 2 points", 0, false,
         [](Chain& c, auto&, auto& t) { return SmoothPolylineSimple(&c.p, t.data(), 2, 0, 3, 150); }},
        {"simple, 1 point", 1, false,
         [](Chain& c, auto&, auto& t) { return SmoothPolylineSimple(&c.p, t.data(), 1, 0, 3, 150); }},
        {"radius check off, any radii", 0, true,
         [](Chain& c, auto& p, auto&) { return Smooth(c, p, 1, 1, 0.1, -0.1, 1, 0, -5, -7); }},
        // No arc radius lies strictly between equal limits: the arcs become lines.
        {"minimum equal to maximum", 0, true,
         [](Chain& c, auto& p, auto&) { return Smooth(c, p, 1, 1, 0.1, -0.1, 1, 1, 50, 50); }},
        {"negative minimum", 1, false,
         [](Chain& c, auto& p, auto&) { return Smooth(c, p, 1, 1, 0.1, -0.1, 1, 1, -0.001, 100); }},
        {"zero maximum", 1, false,
         [](Chain& c, auto& p, auto&) { return Smooth(c, p, 1, 1, 0.1, -0.1, 1, 1, 0, 0); }},
        {"minimum above maximum", 1, false,
         [](Chain& c, auto& p, auto&) { return Smooth(c, p, 1, 1, 0.1, -0.1, 1, 1, 60, 40); }},
        {"neither lines nor arcs", 1, false, [](Chain& c, auto& p, auto&) { return Smooth(c, p, 0, 0); }},
        {"lines flag outside the low byte", 1, false, [](Chain& c, auto& p, auto&) { return Smooth(c, p, 0x100, 0); }},
        {"arcs only", 0, true, [](Chain& c, auto& p, auto&) { return Smooth(c, p, 0, 1); }},
        {"zero band, outer loop", 0, true, [](Chain& c, auto& p, auto&) { return Smooth(c, p, 1, 1, 0, 0, 1); }},
        {"zero band, inner loop", 0, true, [](Chain& c, auto& p, auto&) { return Smooth(c, p, 1, 1, 0, 0, 0); }},
        {"inner loop", 0, true, [](Chain& c, auto& p, auto&) { return Smooth(c, p, 1, 1, 0.2, -0.05, 0); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Chain c;
        c.p = reinterpret_cast<SmoothResultChain*>(&c);  // must be overwritten
        const int answer = k.call(c, circle, two);
        if (c.p == reinterpret_cast<SmoothResultChain*>(&c))
            c.p = nullptr;
        EXPECT_EQ(answer, k.answer);
        EXPECT_EQ(c.p != nullptr, k.chain);
        if (c.p != nullptr && k.name != std::string("minimum equal to maximum"))
            EXPECT_LE(WorstVertexDistance(circle, *c.p), 0.2 + kSlack);
        if (c.p != nullptr && k.name == std::string("minimum equal to maximum"))
            for (const auto& item : *c.p)
                EXPECT_EQ(item->GetKind(), QZVCmpLineArcNode::Line);
    }
}

TEST(SmoothPolyline, ZeroBandFollowsThePolygonClosely)
{
    // With a band of 5e-6 the chain must follow the polygon's own edges.
    const std::vector<QZVPt2D> pts = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (unsigned char outer : {1, 0}) {
        Chain c;
        ASSERT_EQ(Smooth(c, pts, 1, 1, 0, 0, outer), 0);
        ASSERT_NE(c.p, nullptr);
        EXPECT_LE(WorstVertexDistance(pts, *c.p), 1e-5);
    }
}

TEST(QZVPolygonSmpTolCal, CornerAngleDecidesTheStretches)
{
    // A regular hexagon turns by 60 degrees at every vertex, an inner angle of
    // 120 degrees: corners at 150, none at 100.
    std::vector<QZVPt2D> hexagon;
    for (int i = 0; i < 6; ++i) {
        for (int k = 0; k < 4; ++k) {
            const double a0 = std::numbers::pi / 3 * i, a1 = std::numbers::pi / 3 * (i + 1);
            const double t = k / 4.0;
            hexagon.emplace_back(10 * ((1 - t) * std::cos(a0) + t * std::cos(a1)),
                                 10 * ((1 - t) * std::sin(a0) + t * std::sin(a1)));
        }
    }
    SmoothResultChain* chain = nullptr;
    QZVPolygonSmpTolCal withCorners;
    ASSERT_EQ(withCorners.ConvertPolylineIntoLinesArcs(&chain, hexagon.data(), 24, 0, 3, 150.0), 0);
    EXPECT_EQ(withCorners.GetPolygonHelp().GetStretches().size(), 6u);
    FreeSmoothResult(&chain);
    QZVPolygonSmpTolCal without;
    ASSERT_EQ(without.ConvertPolylineIntoLinesArcs(&chain, hexagon.data(), 24, 0, 3, 100.0), 0);
    EXPECT_EQ(without.GetPolygonHelp().GetStretches().size(), 1u);
    FreeSmoothResult(&chain);
}

TEST(QZVPolygonSmpTolCal, ChainArcPassingZeroDegreesRunsCounterclockwise)
{
    // A circle centred away from the origin: some arc must cross the +x
    // direction of its centre, so its end angle lies below its start angle.
    const auto base = Circle(20, 360);
    std::vector<QZVPt2D> pts;
    for (int i = 0; i < 360; ++i)
        pts.emplace_back(base[(i + 300) % 360].x + 7, base[(i + 300) % 360].y - 3);
    Chain c;
    ASSERT_EQ(Smooth(c, pts, 0, 1), 0);
    ASSERT_NE(c.p, nullptr);
    bool passesZero = false;
    for (const auto& item : *c.p)
        if (const QZVChainArcGeometry* a = item->GetChainArc())
            passesZero = passesZero || a->endAngle < a->startAngle;
    EXPECT_TRUE(passesZero);
    EXPECT_LE(WorstVertexDistance(pts, *c.p), kBand);
}

TEST(SmoothPolyline, InnerLoopsExchangeTheBandSides)
{
    // Plus 0.2 and minus 0.05 on a circle of lines: an outer loop may leave
    // the circle by 0.2 outwards and 0.05 inwards, an inner loop (a hole) the
    // other way round; either way round the circle is run.
    for (int direction : {1, -1}) {
        for (unsigned char outer : {1, 0}) {
            SCOPED_TRACE(testing::Message() << "direction " << direction << ", outer " << int(outer));
            std::vector<QZVPt2D> pts;
            for (int i = 0; i < 720; ++i)
                pts.emplace_back(50 * std::cos(direction * 2 * std::numbers::pi * i / 720),
                                 50 * std::sin(direction * 2 * std::numbers::pi * i / 720));
            Chain c;
            ASSERT_EQ(Smooth(c, pts, 1, 0, 0.2, -0.05, outer), 0);
            ASSERT_NE(c.p, nullptr);
            const double inward = outer ? 0.05 : 0.2;
            const double outward = outer ? 0.2 : 0.05;
            double lowest = 1e9, highest = 0;
            for (const auto& item : *c.p) {
                const QZVLineGeometry* l = item->GetLine();
                ASSERT_NE(l, nullptr);
                // A chord is farthest in at its middle and farthest out at its ends.
                highest = std::max(highest, std::hypot(l->x1, l->y1));
                lowest = std::min(lowest, std::hypot((l->x1 + l->x2) / 2, (l->y1 + l->y2) / 2));
            }
            EXPECT_GE(lowest, 50 - inward - kSlack);
            EXPECT_LE(highest, 50 + outward + kSlack);
            // The band is used on the wide side.
            EXPECT_GT(outer ? highest : 50 - lowest, outer ? 50.15 : 0.15);
        }
    }
}
