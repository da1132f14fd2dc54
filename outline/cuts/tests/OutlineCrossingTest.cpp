// How an outline loop crosses itself: the region where it lies over itself or
// turned over, how deep, and whether that is a pinch or a fold, on outlines made
// to cross by a known depth: the lips of a slit passing each other, a hole
// whose edges pass each other in its middle, a flap turned back over the blank,
// a loop turned over in a bow-tie; each on both sides of its line, drawn in
// sides of several lengths (the verdict is the part's, not the element size's),
// in millimetres and inches, scaled by 1e-3, 1 and 1e3.
#include "OutlineCrossing.h"
#include "StandardCutHolder.h"
#include "QZVException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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
// lower lip by `depth` at the mouth (counterclockwise round the plate).
PolygonVertex TurnedAboutTip(double x, double y, double depth)
{
    const double turn = std::asin(depth / 4.0), dx = x - 4, dy = y - 4;
    return PolygonVertex(4 + dx * std::cos(turn) - dy * std::sin(turn), 4 + dx * std::sin(turn) + dy * std::cos(turn));
}

Loop SlitPlate(double h, double depth)
{
    return Sides({{0, 0}, {8, 0}, {8, 8}, TurnedAboutTip(0, 8, depth), TurnedAboutTip(0, 4, depth), {4, 4}, {0, 4}}, h);
}

// How deep the slit plate's lips pass each other where they lie over each
// other: the lower part's left edge cuts the overlap off near the mouth, so that
// of the upper lip's points (h apart) the deepest is the one farthest from both
// the lower lip and that edge.
double LipsPass(double h, double depth)
{
    double deepest = 0;
    for (double x = 0; x < 4; x += h) {
        const PolygonVertex p = TurnedAboutTip(x, 4, depth);
        deepest = std::max(deepest, std::min(4 - p.y, p.x));
    }
    return deepest;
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

// A plate 100 by 60 whose flap, `width` wide and 20.3 long beyond a bend 2 long
// at the middle of its right edge, is swung half round in the plate's plane over
// the plate (counterclockwise round the plate): the bend's sides cross each
// other, and the flap lies over the plate as far as it is long.
Loop TurnedFlap(double width, double h)
{
    const double root = width + 2.0, low = 30 - width / 2, high = 30 + width / 2, end = 102 - 20.3;
    return Sides({{0, 0},
                  {100, 0},
                  {100, 30 - root / 2},
                  {102, high},
                  {end, high},
                  {end, low},
                  {102, low},
                  {100, 30 + root / 2},
                  {100, 60},
                  {0, 60}},
                 h);
}

// A plate 8 by 8 in sides of h whose lower edge turns over on itself in a
// twist 0.014 long and 0.003 across at its middle.
Loop TwistedEdge(double h)
{
    return Sides({{0, 0}, {3.99, 0}, {4.004, 0.003}, {3.996, 0.003}, {4.01, 0}, {8, 0}, {8, 8}, {0, 8}}, h);
}

// How far apart the farthest two of the loop's points lie, pair by pair.
double Farthest(const Loop& loop)
{
    double farthest = 0;
    for (const PolygonVertex& p : loop)
        for (const PolygonVertex& q : loop) farthest = std::max(farthest, std::hypot(q.x - p.x, q.y - p.y));
    return farthest;
}

const char* KindName(OverlapKind k)
{
    return k == OverlapKind::RoundOff ? "none" : k == OverlapKind::Pinch ? "pinch" : "fold";
}

}  // namespace

// The named cases of an overlap: by its depth against its length, and against
// the extent of its loop.
TEST(OutlineCrossing, AnOverlapIsRoundOffAPinchOrAFold)
{
    const struct {
        double depth, length, extent;
        const char* kind;
    } cases[] = {
        {0.0, 1.0, 10.0, "none"},          {0.9e-5, 1.0, 10.0, "none"},      {1.1e-5, 1.0, 10.0, "pinch"},
        {0.0099, 0.01, 10.0, "pinch"},     {0.011, 0.012, 10.0, "fold"},    {0.099, 1.0, 10.0, "pinch"},
        {0.101, 1.0, 10.0, "fold"},        {0.101e-3, 1e-3, 1e-2, "fold"},  {0.099e3, 1e3, 1e4, "pinch"},
        {1.0, 1.0, 10.0, "fold"},          {INFINITY, 10.0, 10.0, "fold"},  {1e-3, 0.0, 10.0, "pinch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.depth) + " along " + std::to_string(c.length) + " of " +
                     std::to_string(c.extent));
        OutlineOverlap o;
        o.depth = c.depth;
        o.length = c.length;
        o.extent = c.extent;
        EXPECT_STREQ(KindName(overlapKind(o)), c.kind);
    }
    // A fold is worse than any pinch, however deep against its length; of two
    // folds the deeper, of two pinches the one deeper against its length.
    const auto overlap = [](double depth, double length) {
        OutlineOverlap o;
        o.depth = depth, o.length = length, o.extent = 10.0;
        return o;
    };
    EXPECT_TRUE(Worse(overlap(0.2, 1.0), overlap(0.005, 0.005)));
    EXPECT_FALSE(Worse(overlap(0.005, 0.005), overlap(0.2, 1.0)));
    EXPECT_TRUE(Worse(overlap(0.75, 2.5), overlap(0.19, 0.28)));
    EXPECT_TRUE(Worse(overlap(0.05, 0.6), overlap(0.09, 2.0)));
}

// Lips of a slit 4 long passing each other, a slot's edges passing each other
// in its middle, a flap 20.3 long turned back over the blank: the lips by a
// twentieth of the slit a pinch, by a fifth a fold; the slot's edges by a
// thirty-sixth of where they pass a pinch, by a sixth a fold; the flap, 4 wide,
// runs over the blank some 18.7 of its 20.3, a fold. Each drawn in sides of
// several lengths (the flap's as long as itself down to a tenth of it), in
// inches and mm, scaled by 1e-3, 1 and 1e3: one verdict, and the depth as deep
// as the drawn outline passes (the slit's fold at least three quarters of its
// lips' pass at the mouth, the flap at least 18); by a hair no crossing to speak
// of. An edge twisted over itself by a few thousandths, a speck on the plate,
// is a pinch whatever its shape.
TEST(OutlineCrossing, HowFarTheLoopRunsOverTheBlankAgainstTheRegionsLength)
{
    const struct {
        const char* name;
        std::function<Loop(double)> loop;
        std::vector<double> sides;
        LoopWay way;
        std::function<double(double)> depth;  // 0: no overlap named; below 0: at least so deep
        const char* kind;
    } cases[] = {
        {"slit, lips apart", [](double h) { return SlitPlate(h, -0.1); }, {0.5, 0.125}, LoopWay::Counterclockwise,
         [](double) { return 0.0; }, "none"},
        {"slit, lips passing by a hair", [](double h) { return SlitPlate(h, 1e-9); }, {0.5, 0.125},
         LoopWay::Counterclockwise, [](double) { return 0.0; }, "none"},
        {"slit, lips passing by a twentieth of it", [](double h) { return SlitPlate(h, 0.2); }, {1.0, 0.5, 0.125},
         LoopWay::Counterclockwise, [](double h) { return LipsPass(h, 0.2); }, "pinch"},
        {"slit, lips passing by a fifth of it", [](double h) { return SlitPlate(h, 0.8); }, {1.0, 0.5, 0.125},
         LoopWay::Counterclockwise, [](double) { return -0.6; }, "fold"},
        {"slit, its way round taken from its area", [](double h) { return SlitPlate(h, 0.2); }, {0.5},
         LoopWay::Own, [](double h) { return LipsPass(h, 0.2); }, "pinch"},
        {"slit, its tip given twice", [](double h) { return Doubled(SlitPlate(h, 0.2), 64); }, {0.5},
         LoopWay::Counterclockwise, [](double h) { return LipsPass(h, 0.2); }, "pinch"},
        {"slot open", [](double) { return Slot(0.4, 0.1); }, {0.5}, LoopWay::Clockwise,
         [](double) { return 0.0; }, "none"},
        {"slot, edges passing by 0.05 along 1.8", [](double) { return Slot(0.4, 0.225); }, {0.5},
         LoopWay::Clockwise, [](double) { return 0.05; }, "pinch"},
        {"slot, edges passing by 0.8 along 4.7", [](double) { return Slot(0.4, 0.6); }, {0.5}, LoopWay::Clockwise,
         [](double) { return 0.8; }, "fold"},
        {"plate whose edge is twisted by a speck", TwistedEdge, {0.5, 0.125}, LoopWay::Counterclockwise,
         [](double) { return -0.001; }, "pinch"},
        {"flap 4 wide turned back", [](double h) { return TurnedFlap(4.0, h); }, {20.0, 5.0, 2.0},
         LoopWay::Counterclockwise, [](double) { return -18.0; }, "fold"},
    };
    for (const auto& c : cases) {
        for (const double h : c.sides) {
            for (const double unit : {1.0, 25.4}) {
                for (const double scale : {1e-3, 1.0, 1e3}) {
                    SCOPED_TRACE(std::string(c.name) + ", sides of " + std::to_string(h) +
                                 (unit == 1.0 ? " in inches" : " in mm") + ", scaled by " + std::to_string(scale));
                    const double factor = unit * scale, depth = c.depth(h);
                    const Loop loop = Scaled(c.loop(h), factor);
                    const LoopCrossing judged = JudgeLoopCrossing(loop, c.way);
                    EXPECT_STREQ(KindName(judged.kind), c.kind);
                    if (depth == 0.0) {
                        EXPECT_TRUE(judged.overlaps.empty());
                        continue;
                    }
                    ASSERT_FALSE(judged.overlaps.empty());
                    const OutlineOverlap& o = judged.overlaps.front();
                    if (depth < 0.0)
                        EXPECT_GE(o.depth, -depth * factor * (1 - 1e-9));
                    else
                        EXPECT_NEAR(o.depth, depth * factor, 0.03 * depth * factor);
                    EXPECT_NEAR(o.extent, Farthest(loop), 1e-12 * Farthest(loop));
                    EXPECT_GT(o.length, 0.0);
                    EXPECT_LE(o.length, o.extent);
                    EXPECT_NE(o.first, o.second);
                }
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
