// The outline drawn around a part: shrink-wrapped into a notch, and its convex hull
// equal to the part's hull grown by the distance (hull area + perimeter d + pi d^2).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BinderAutomatic.h"
#include "BinderOutline.h"
#include "BinderOutlineBinder.h"

namespace {

// Unit quads over [0, 20]^2 without the notch [10, 20] x [10, 20].
std::unique_ptr<BinderRecord> LShape()
{
    std::vector<float> xyz;
    std::vector<int> ids, elements, elementIds;
    for (int j = 0; j <= 20; ++j)
        for (int i = 0; i <= 20; ++i) {
            xyz.insert(xyz.end(), {static_cast<float>(i), static_cast<float>(j), 0.0f});
            ids.push_back(j * 21 + i + 1);
        }
    for (int j = 0; j < 20; ++j)
        for (int i = 0; i < 20; ++i) {
            if (i >= 10 && j >= 10) continue;
            const int a = j * 21 + i + 1;
            elements.insert(elements.end(), {a, a + 1, a + 22, a + 21});
            elementIds.push_back(static_cast<int>(elementIds.size()) + 1);
        }
    return BuildBinderRecord(elements.data(), xyz.data(), static_cast<int>(ids.size()),
                             static_cast<int>(elementIds.size()), ids.data(), elementIds.data());
}

double Area(const BinderOutline& o)
{
    double a = 0.0;
    for (std::size_t i = 0; i < o.size(); ++i) {
        const OutlinePoint& p = o[i];
        const OutlinePoint& q = o[(i + 1) % o.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2.0;
}

}  // namespace

TEST(BinderOutline, ShrinkWrapFollowsTheNotchAndItsHullIsTheGrownHull)
{
    const double d = 3.0;
    std::unique_ptr<BinderRecord> record = LShape();
    ASSERT_TRUE(record);
    int code = -1;
    const BinderOutline wrapped = ShrinkWrapOutline(*record, d, code);
    ASSERT_EQ(code, 0);
    ASSERT_GT(wrapped.size(), 100u);
    bool inNotch = false;
    for (std::size_t i = 0; i < wrapped.size(); ++i) {
        const OutlinePoint& p = wrapped[i];
        const OutlinePoint& q = wrapped[(i + 1) % wrapped.size()];
        EXPECT_LT(std::hypot(q.x - p.x, q.y - p.y), 0.5 + 1e-9);
        // Every point keeps the distance from the part's nodes (unit grid: corners or edges).
        double nearest = 1e30;
        for (int j = 0; j <= 20; ++j)
            for (int i2 = 0; i2 <= 20; ++i2)
                if (i2 <= 10 || j <= 10) nearest = std::min(nearest, std::hypot(p.x - i2, p.y - j));
        EXPECT_NEAR(nearest, d, 0.05) << p.x << " " << p.y;
        if (p.x > 11.0 && p.y > 11.0 && p.x < 19.0 && p.y < 19.0) inNotch = true;
    }
    EXPECT_TRUE(inNotch);
    const BinderOutline convex = MakeOutlineConvex(wrapped, code);
    ASSERT_EQ(code, 0);
    ASSERT_GE(convex.size(), 3u);
    // Starts at the lowest point, turns left everywhere, holds every wrapped point.
    for (const OutlinePoint& p : convex) EXPECT_GE(p.y, convex.front().y);
    for (std::size_t i = 0; i < convex.size(); ++i) {
        const OutlinePoint& a = convex[i];
        const OutlinePoint& b = convex[(i + 1) % convex.size()];
        for (const OutlinePoint& p : wrapped)
            EXPECT_GE((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x), -1e-6 * std::hypot(b.x - a.x, b.y - a.y));
    }
    const double hullArea = 350.0, hullPerimeter = 60.0 + std::sqrt(200.0);
    EXPECT_NEAR(Area(convex), hullArea + hullPerimeter * d + M_PI * d * d, 0.01 * hullArea);
    // The notch is bridged straight, at d from the hull's slanted edge x + y = 30.
    for (const OutlinePoint& p : convex) {
        if (p.x > 12.5 && p.y > 12.5) {
            EXPECT_GT(p.x + p.y, 30.0 + d * std::sqrt(2.0) - 0.05) << p.x << " " << p.y;
        }
    }
}

TEST(BinderOutline, BadDistanceOrTooFewPointsFail)
{
    std::unique_ptr<BinderRecord> record = LShape();
    ASSERT_TRUE(record);
    int code = 0;
    for (double d : {0.0, -1.0, std::nan("")}) {
        EXPECT_TRUE(ShrinkWrapOutline(*record, d, code).empty());
        EXPECT_EQ(code, 1);
    }
    EXPECT_TRUE(MakeOutlineConvex({{0, 0}, {1, 0}}, code).empty());
    EXPECT_EQ(code, 1);
}

namespace {

// A profile along s at cross coordinate c (points at x = c, y = -s), z and slope from f.
PointChain ProfileAt(double c, double (*z)(double), double (*slope)(double))
{
    PointChain p;
    for (int k = -10; k <= 10; ++k) {
        ChainPoint q;
        q.s = static_cast<float>(k), q.x = static_cast<float>(c), q.y = static_cast<float>(-k);
        q.z = static_cast<float>(z(k)), q.slope = static_cast<float>(slope(k));
        p.points.push_back(q);
    }
    p.pointCount = static_cast<int>(p.points.size());
    return p;
}

}  // namespace

TEST(BinderOutline, BlendFollowsRulingsOfEqualSlope)
{
    const ProfileEndSlopes ends;
    // Equal slopes everywhere: the straight blend across, A at cross 10, B at cross 0.
    const PointChain A1 = ProfileAt(10.0, [](double s) { return 5.0 + 0.5 * s; }, [](double) { return 0.5; });
    const PointChain B1 = ProfileAt(0.0, [](double s) { return 1.0 + 0.5 * s; }, [](double) { return 0.5; });
    EXPECT_NEAR(BlendedHeight(A1, B1, 2.5, -4.0, 0.0, 10.0, ends), 0.25 * 7.0 + 0.75 * 3.0, 1e-5);
    EXPECT_NEAR(BlendedHeight(A1, A1, 2.5, -4.0, 0.0, 10.0, ends), 7.0, 1e-5);
    // Crowns z = -s^2 / 2 on A and the same shifted by 2 on B: the ruling through s = 3 at
    // mid cross joins sA = 2 and sB = 4, both at height -2.
    const PointChain A2 = ProfileAt(10.0, [](double s) { return -s * s / 2.0; }, [](double s) { return -s; });
    const PointChain B2 =
        ProfileAt(0.0, [](double s) { return -(s - 2.0) * (s - 2.0) / 2.0; }, [](double s) { return 2.0 - s; });
    EXPECT_NEAR(BlendedHeight(A2, B2, 5.0, -3.0, 0.0, 10.0, ends), -2.0, 1e-3);
    PointChain shortProfile;
    shortProfile.points.push_back(A1.points.front());
    EXPECT_EQ(BlendedHeight(shortProfile, B1, 5.0, -3.0, 0.0, 10.0, ends), -2000.0);
}

// The automatic binder's trim loop cut at the line through the picks: a square
// 10 x 10 (heights z = x) and the steep line through (2, 0) and (4, 10). The
// loop keeps the centre's side, a quadrilateral of area 70, and crosses the
// line straight; the corner (0, 0) beyond it, whose foot on the line lies
// below the square, does not draw the loop out of the square and back.
TEST(BinderOutline, AutomaticTrimLoopEndsAtThePickLine)
{
    BinderPicks picks;
    picks.p[0] = 2.0f, picks.p[3] = 4.0f, picks.p[4] = 10.0f;
    const double side = PlanOrientation(5.0, 5.0, 2.0, 0.0, 4.0, 10.0) > 0.0 ? 1.0 : -1.0;
    std::vector<ChainPoint> square;
    for (const auto& [x, y] : std::vector<std::pair<float, float>>{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}) {
        ChainPoint p;
        p.x = x, p.y = y, p.z = x;
        square.push_back(p);
    }
    const std::vector<ChainPoint> kept = ClipLoopToPickSide(square, picks, side);
    ASSERT_EQ(kept.size(), 5u);
    EXPECT_EQ(kept.front().x, kept.back().x);
    EXPECT_EQ(kept.front().y, kept.back().y);
    double area = 0.0;
    for (std::size_t i = 0; i + 1 < kept.size(); ++i) {
        const ChainPoint& p = kept[i];
        const ChainPoint& q = kept[i + 1];
        area += 0.5 * (p.x * q.y - q.x * p.y);
        EXPECT_GE(side * PlanOrientation(p.x, p.y, 2.0, 0.0, 4.0, 10.0), -1e-4) << i;
        EXPECT_TRUE(p.x >= 0.0f && p.x <= 10.0f && p.y >= 0.0f && p.y <= 10.0f) << i;
        EXPECT_NEAR(p.z, p.x, 1e-5) << i;
    }
    EXPECT_NEAR(std::fabs(area), 70.0, 1e-4);
    // Without a side the loop stays as it is.
    EXPECT_EQ(ClipLoopToPickSide(square, picks, 0.0).size(), square.size());
}
