// Outlines of a million points through the entry points: B-splines through the
// points, and lines, and lines with arcs, that keep every point in the band.
#include "BSplineCurve.h"
#include "ChainDistance.h"
#include "SmoothPolyline.h"
#include "SmoothResultChain.h"
#include "SmoothingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace {

// Owns a chain for the length of a test.
struct Chain {
    SmoothResultChain* p = nullptr;
    ~Chain() { FreeSmoothResult(&p); }
};

struct Box {
    double x0, y0, x1, y1;
};

// Bounding box of a line or a chain arc (counterclockwise from its start angle).
Box ItemBox(const QZVCmpLineArcNode& item)
{
    QZVPt2D s, e;
    ItemEnds(item, s, e);
    Box b{std::min(s.x, e.x), std::min(s.y, e.y), std::max(s.x, e.x), std::max(s.y, e.y)};
    if (const QZVChainArcGeometry* a = item.GetChainArc()) {
        const double sweep = std::fmod(a->endAngle - a->startAngle + 720.0, 360.0);
        for (int quarter = 0; quarter < 4; ++quarter) {
            if (std::fmod(90.0 * quarter - a->startAngle + 720.0, 360.0) > sweep)
                continue;
            const double x = a->cx + a->radius * std::cos(quarter * std::numbers::pi / 2);
            const double y = a->cy + a->radius * std::sin(quarter * std::numbers::pi / 2);
            b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
        }
    }
    return b;
}

double ItemDistance(const QZVPt2D& x, const QZVCmpLineArcNode& item)
{
    if (const QZVLineGeometry* l = item.GetLine())
        return DistanceFromSegment(x, QZVPt2D(l->x1, l->y1), QZVPt2D(l->x2, l->y2));
    if (const QZVChainArcGeometry* a = item.GetChainArc())
        return DistanceFromChainArc(x, *a);
    return std::numeric_limits<double>::infinity();
}

// Largest distance of a point from the chain of lines and arcs, up to reach:
// beyond it the answer is infinity. A grid of cells holds every item in the
// cells its box, grown by reach, touches, so a point meets only items near it.
double WorstPointDistance(const std::vector<QZVPt2D>& pts, const SmoothResultChain& chain, double reach)
{
    std::vector<const QZVCmpLineArcNode*> items;
    std::vector<Box> boxes;
    Box all{1e300, 1e300, -1e300, -1e300};
    for (const auto& item : chain) {
        Box b = ItemBox(*item);
        b = {b.x0 - reach, b.y0 - reach, b.x1 + reach, b.y1 + reach};
        all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1), std::max(all.y1, b.y1)};
        items.push_back(item.get());
        boxes.push_back(b);
    }
    const int cells = 1024;
    const double size = std::max(all.x1 - all.x0, all.y1 - all.y0) / cells;
    auto cell = [&](double v, double origin) { return std::clamp(static_cast<int>((v - origin) / size), 0, cells - 1); };
    std::vector<std::vector<int>> grid(static_cast<std::size_t>(cells) * cells);
    for (std::size_t i = 0; i < items.size(); ++i)
        for (int cy = cell(boxes[i].y0, all.y0); cy <= cell(boxes[i].y1, all.y0); ++cy)
            for (int cx = cell(boxes[i].x0, all.x0); cx <= cell(boxes[i].x1, all.x0); ++cx)
                grid[static_cast<std::size_t>(cy) * cells + cx].push_back(static_cast<int>(i));
    double worst = 0.0;
    for (const QZVPt2D& p : pts) {
        double best = std::numeric_limits<double>::infinity();
        if (p.x >= all.x0 && p.x <= all.x1 && p.y >= all.y0 && p.y <= all.y1)
            for (int i : grid[static_cast<std::size_t>(cell(p.y, all.y0)) * cells + cell(p.x, all.x0)])
                best = std::min(best, ItemDistance(p, *items[static_cast<std::size_t>(i)]));
        worst = std::max(worst, best > reach ? std::numeric_limits<double>::infinity() : best);
    }
    return worst;
}

}  // namespace

TEST(SmoothPolylineLarge, MillionPointCircleBecomesBSplinesThroughItsPoints)
{
    const int n = 1000000;
    std::vector<QZVPt2D> pts;
    pts.reserve(n);
    for (int i = 0; i < n; ++i)
        pts.emplace_back(50 * std::cos(2 * std::numbers::pi * i / n), 50 * std::sin(2 * std::numbers::pi * i / n));
    SmoothResultChain* chain = nullptr;
    ASSERT_EQ(SmoothPolylineSimple(&chain, pts.data(), n, 0, 3, 150.0), 0);
    ASSERT_NE(chain, nullptr);
    // The curves interpolate their stretches, which together hold every point.
    long interpolated = 0;
    for (const auto& item : *chain) {
        const BSplineCurve* curve = item->GetBSpline();
        ASSERT_NE(curve, nullptr);
        interpolated += curve->lastControlPoint + 1;
        for (int i = 0; i <= curve->lastControlPoint; i += 997) {
            double p[3];
            ASSERT_EQ(curve->EvaluatePoint(curve->parameters[i], p), 0);
            EXPECT_NEAR(std::hypot(p[0], p[1]), 50.0, 1e-6);
        }
    }
    EXPECT_GE(interpolated, n);
    FreeSmoothResult(&chain);
}

TEST(SmoothPolylineLarge, MillionPointNoisyOutlineBecomesLinesAndArcsInTheBand)
{
    // A rounded rectangle whose million points lie 0.029 apart, each moved
    // across the outline by up to a tenth of that.
    const std::vector<QZVPt2D> pts = RoundedRectangle(10000, 5000, 500, 0.02914);
    ASSERT_GE(pts.size(), 1000000u);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> noise(-0.003, 0.003);
    std::vector<QZVPt2D> noisy = pts;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const QZVVector2D t = pts[(i + 1) % pts.size()] - pts[(i + pts.size() - 1) % pts.size()];
        noisy[i] += noise(random) / Length(t) * QZVVector2D(-t.y, t.x);
    }
    const double band = 0.1 + 1e-3;  // the tool checks samples of its curve, so a point may pass a little
    for (const int arcs : {0, 1}) {
        Chain c;
        ASSERT_EQ(SmoothPolyline(&c.p, noisy.data(), static_cast<int>(noisy.size()), 0, 0, 0.0, 0.0, 0.1, -0.1,
                                 150.0, 1, static_cast<unsigned char>(arcs), 1, 1),
                  0);
        ASSERT_NE(c.p, nullptr) << "arcs " << arcs;
        EXPECT_LE(WorstPointDistance(noisy, *c.p, band), band) << "arcs " << arcs;
        // Long sides become few long lines.
        EXPECT_LT(c.p->Count(), 2000u) << "arcs " << arcs;
    }
}
