// How an outline loop crosses itself: the region where it lies over itself or
// turned over, how deep, and whether that is a pinch or a fold, on outlines made
// to cross by a known depth: the lips of a slit passing each other, a hole
// whose edges pass each other in its middle, a loop turned over in a bow-tie;
// each just inside and just outside the depth line, in millimetres and inches,
// scaled by 1e-3, 1 and 1e3.
#include "OutlineCrossing.h"
#include "StandardCutHolder.h"
#include "QZVException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Loop = std::vector<PolygonVertex>;

// The corners joined by straight sides each cut into pieces no longer than h.
Loop Sides(const std::vector<PolygonVertex>& corners, double h)
{
    Loop loop;
    const std::size_t n = corners.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PolygonVertex &a = corners[i], &b = corners[(i + 1) % n];
        const int pieces = std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / h - 1e-9)));
        for (int k = 0; k < pieces; ++k)
            loop.emplace_back(a.x + (b.x - a.x) * k / pieces, a.y + (b.y - a.y) * k / pieces);
    }
    return loop;
}

// The loop with its point k given twice (a side of no length).
Loop Doubled(Loop loop, std::size_t k)
{
    loop.insert(loop.begin() + static_cast<std::ptrdiff_t>(k), loop[k]);
    return loop;
}

Loop Scaled(Loop loop, double factor)
{
    for (PolygonVertex& p : loop) p = PolygonVertex(p.x * factor, p.y * factor);
    return loop;
}

// A plate of 8 by 8 in sides of h, slit from its left edge along y = 4 to (4, 4);
// the part above the slit turned about the slit's tip so that its lip passes the
// lower lip by `depth` at the mouth (counterclockwise round the plate). The
// lower part's edge cuts the overlap off at the mouth: it is deepest at the
// upper lip's first point in, `depth` (1 - h / 4).
Loop SlitPlate(double h, double depth)
{
    const double turn = std::asin(depth / 4.0);
    const PolygonVertex tip(4, 4);
    const auto turned = [&](double x, double y) {
        const double dx = x - tip.x, dy = y - tip.y;
        return PolygonVertex(tip.x + dx * std::cos(turn) - dy * std::sin(turn),
                             tip.y + dx * std::sin(turn) + dy * std::cos(turn));
    };
    return Sides({{0, 0}, {8, 0}, {8, 8}, turned(0, 8), turned(0, 4), tip, {0, 4}}, h);
}

// A slot 6 long round (1, 4) to (7, 4) as the hole of a plate (clockwise), its
// edges in sides 0.5 long along it: they bow in by `bow` in the middle, so that
// they pass each other there by 2 bow - width.
Loop Slot(double width, double bow)
{
    std::vector<PolygonVertex> corners;
    const int n = 12;
    for (int k = 0; k <= n; ++k) {  // the lower edge, left to right, bowing up
        const double x = 1 + 6.0 * k / n;
        corners.emplace_back(x, 4 - width / 2 + bow * std::sin(std::numbers::pi * (x - 1) / 6));
    }
    for (int k = n; k >= 0; --k) {  // the upper edge, right to left, bowing down
        const double x = 1 + 6.0 * k / n;
        corners.emplace_back(x, 4 + width / 2 - bow * std::sin(std::numbers::pi * (x - 1) / 6));
    }
    // Clockwise round the hole: the upper edge from left to right first.
    return Loop(corners.rbegin(), corners.rend());
}

const char* KindName(OverlapKind k)
{
    return k == OverlapKind::RoundOff ? "none" : k == OverlapKind::Pinch ? "pinch" : "fold";
}

}  // namespace

// The named cases of an overlap, by its depth against its sides' size.
TEST(OutlineCrossing, AnOverlapIsRoundOffAPinchOrAFold)
{
    const struct {
        double depth, size;
        const char* kind;
    } cases[] = {
        {0.0, 1.0, "none"},      {0.9e-6, 1.0, "none"},   {1.1e-6, 1.0, "pinch"}, {0.249, 1.0, "pinch"},
        {0.251, 1.0, "fold"},    {1.0, 1.0, "fold"},      {0.249e-3, 1e-3, "pinch"}, {0.251e3, 1e3, "fold"},
        {INFINITY, 1.0, "fold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.depth) + " of " + std::to_string(c.size));
        OutlineOverlap o;
        o.depth = c.depth;
        o.size = c.size;
        EXPECT_STREQ(KindName(overlapKind(o)), c.kind);
    }
}

// Lips of a slit passing each other, and a slot's edges passing each other in
// its middle: by a fifth of an element a pinch, by a third or by rows a fold,
// measured as deep as they pass, whatever the unit and scale; by a hair (a
// billionth of an element) no crossing to speak of.
TEST(OutlineCrossing, HowDeepTheLoopCrossesItselfAgainstItsSides)
{
    const double h = 0.5, lipIn = 1 - h / 4;
    const struct {
        const char* name;
        Loop loop;
        LoopWay way;
        double depth;  // 0: no overlap named; below 0: at least so deep
        const char* kind;
    } cases[] = {
        {"slit, lips apart", SlitPlate(h, -0.1), LoopWay::Counterclockwise, 0.0, "none"},
        {"slit, lips passing by a hair", SlitPlate(h, 1e-9 * h), LoopWay::Counterclockwise, 0.0, "none"},
        {"slit, lips passing by a fifth of an element", SlitPlate(h, 0.2 * h), LoopWay::Counterclockwise,
         0.2 * h * lipIn, "pinch"},
        {"slit, lips passing by three tenths of an element", SlitPlate(h, 0.3 * h / lipIn), LoopWay::Counterclockwise,
         0.3 * h, "fold"},
        {"slit, lips passing by three rows", SlitPlate(h, 3 * h), LoopWay::Counterclockwise, -2 * h, "fold"},
        {"slit, its way round taken from its area", SlitPlate(h, 0.2 * h), LoopWay::Own, 0.2 * h * lipIn,
         "pinch"},
        {"slit, its tip given twice", Doubled(SlitPlate(h, 0.2 * h), 64), LoopWay::Counterclockwise,
         0.2 * h * lipIn, "pinch"},
        {"slot open", Slot(0.4, 0.1), LoopWay::Clockwise, 0.0, "none"},
        {"slot, edges passing by a fifth of an element", Slot(0.4, 0.2 + 0.1 * h), LoopWay::Clockwise, 0.2 * h,
         "pinch"},
        {"slot, edges passing by three tenths of an element", Slot(0.4, 0.2 + 0.15 * h), LoopWay::Clockwise,
         0.3 * h, "fold"},
    };
    for (const auto& c : cases) {
        for (const double unit : {1.0, 25.4}) {
            for (const double scale : {1e-3, 1.0, 1e3}) {
                SCOPED_TRACE(std::string(c.name) + (unit == 1.0 ? " in inches" : " in mm") + ", scaled by " +
                             std::to_string(scale));
                const double factor = unit * scale;
                const LoopCrossing judged = JudgeLoopCrossing(Scaled(c.loop, factor), c.way);
                EXPECT_STREQ(KindName(judged.kind), c.kind);
                if (c.depth == 0.0) {
                    EXPECT_TRUE(judged.overlaps.empty());
                    continue;
                }
                ASSERT_EQ(judged.overlaps.size(), 1u);
                const OutlineOverlap& o = judged.overlaps.front();
                if (c.depth < 0.0)
                    EXPECT_GT(o.depth, -c.depth * factor);
                else
                    EXPECT_NEAR(o.depth, c.depth * factor, 0.03 * c.depth * factor);
                EXPECT_NEAR(o.size, h * factor, 0.1 * h * factor);
                EXPECT_NE(o.first, o.second);
            }
        }
    }
}

// Loops that touch themselves at a point, or run along themselves, do not cross:
// a plate whose two cells meet at a corner only, a slit whose lips lie on each
// other. A bow-tie (a square with two corners exchanged) is turned over in one
// lobe as deep as half its side: a fold, wherever it lies, at the origin too.
// So is a loop that crosses itself more often than it has sides. Of a chain
// that does not close, the way back from its end to its start crosses nothing.
TEST(OutlineCrossing, TouchingIsNoCrossingAndATurnedLoopIsAFold)
{
    const Loop cornerCells = {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}};
    EXPECT_TRUE(JudgeLoopCrossing(cornerCells, LoopWay::Counterclockwise).overlaps.empty());
    const Loop lipsOnEachOther = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 2}, {2, 2}, {1, 2}, {0, 2}};
    EXPECT_TRUE(JudgeLoopCrossing(lipsOnEachOther, LoopWay::Counterclockwise).overlaps.empty());

    const Loop bowTie = {{0, 0}, {10, 0}, {0, 10}, {10, 10}};
    for (const double shift : {0.0, -5.0}) {
        SCOPED_TRACE(shift == 0.0 ? "bow-tie" : "bow-tie crossing at the origin");
        Loop moved = bowTie;
        for (PolygonVertex& p : moved) p = PolygonVertex(p.x + shift, p.y + shift);
        const LoopCrossing judged = JudgeLoopCrossing(moved, LoopWay::Own);
        EXPECT_EQ(judged.kind, OverlapKind::Fold);
        ASSERT_FALSE(judged.overlaps.empty());
        EXPECT_NEAR(judged.overlaps.front().at.x, 5.0 + shift, 1e-12);
        EXPECT_NEAR(judged.overlaps.front().at.y, 5.0 + shift, 1e-12);
    }

    // A star of 7 points drawn in one stroke crosses itself 14 times.
    Loop star;
    for (int k = 0; k < 7; ++k) {
        const double a = 2 * std::numbers::pi * 3 * k / 7;
        star.emplace_back(std::cos(a), std::sin(a));
    }
    const LoopCrossing tangled = JudgeLoopCrossing(star, LoopWay::Own);
    EXPECT_EQ(tangled.kind, OverlapKind::Fold);
    ASSERT_EQ(tangled.overlaps.size(), 1u);
    EXPECT_TRUE(std::isinf(tangled.overlaps.front().depth));

    // A spiral, open: the way back from its end to its start would cross its arm.
    const Loop spiral = {{0, 0}, {1, 0}, {1, 1}, {-1, 1}, {-1, -1}, {2, -1}, {2, 2}, {-2, 1.5}};
    EXPECT_TRUE(JudgeLoopCrossing(spiral, LoopWay::Own, LoopEnds::Open).overlaps.empty());
    EXPECT_FALSE(JudgeLoopCrossing(spiral, LoopWay::Own, LoopEnds::Closed).overlaps.empty());
}

// The standard cut takes a pinched outline (its cut is the plate's) and refuses
// a folded one.
TEST(OutlineCrossing, TheStandardCutTakesAPinchAndRefusesAFold)
{
    const auto cut = [](const Loop& loop) {
        Polygon2D outline;
        for (const PolygonVertex& p : loop) outline.Append(p);
        StandardCutHolder holder;
        holder.Create(outline, 0);
        return holder.GetArea();
    };
    const double area = cut(SlitPlate(0.5, 0.1));
    EXPECT_GT(area, 64.0);
    EXPECT_LT(area, 66.0);
    const double mm = 25.4e3 * 25.4e3;
    EXPECT_NEAR(cut(Scaled(SlitPlate(0.5, 0.1), 25.4e3)), area * mm, 1e-6 * area * mm);
    try {
        cut(SlitPlate(0.5, 1.5));
        ADD_FAILURE() << "no error";
    } catch (const QZVExceptionInput& e) {
        EXPECT_NE(std::string(e.what()).find("crosses itself"), std::string::npos) << e.what();
    }
}
