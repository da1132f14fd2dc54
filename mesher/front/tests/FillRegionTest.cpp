// Filling of regions the rows cannot reach: holes bridged, ears cut.
#include "FrontGeom.h"
#include "FrontRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace pellum::front;

namespace {

// The ids run from first to first + n - 1 and the start point is not repeated at the end. With ccw
// false the angle is negated, which gives the clockwise order the hole needs.
std::vector<FrontPt> circle(int first, int n, float r, float cu, float cv, bool ccw)
{
    std::vector<FrontPt> p;
    for (int i = 0; i < n; ++i) {
        const float a = 2.0f * 3.14159265f * float(i) / float(n) * (ccw ? 1.0f : -1.0f);
        p.push_back({first + i, cu + r * std::cos(a), cv + r * std::sin(a)});
    }
    return p;
}

// The area is signed, positive for a counterclockwise triangle. An id that is not in all yields a
// default point instead of an error.
double triArea(const std::vector<FrontPt>& all, const std::array<int, 3>& t)
{
    auto at = [&](int id) {
        for (const auto& p : all)
            if (p.id == id) return p;
        return FrontPt{};
    };
    const FrontPt a = at(t[0]), b = at(t[1]), c = at(t[2]);
    return 0.5 * ((b.u - a.u) * (c.v - a.v) - (b.v - a.v) * (c.u - a.u));
}

TEST(FillRegion, PolygonWithHolesIsCoveredByTurnedTriangles)
{
    // A 10 x 6 rectangle with two square holes: the area and the count of
    // triangles (n + 2 h - 2 for n points and h holes) follow.
    std::vector<FrontPt> outer{{1, 0, 0}, {2, 5, 0}, {3, 10, 0}, {4, 10, 6}, {5, 5, 6}, {6, 0, 6}};
    // The holes run clockwise, against the outer loop.
    std::vector<std::vector<FrontPt>> holes{
        {{11, 2, 2}, {12, 2, 4}, {13, 4, 4}, {14, 4, 2}},
        {{21, 6, 2}, {22, 6, 4}, {23, 8, 4}, {24, 8, 2}}};
    std::vector<std::array<int, 3>> tris;
    ASSERT_TRUE(triangulateRegion(outer, holes, tris));
    std::vector<FrontPt> all = outer;
    for (const auto& h : holes) all.insert(all.end(), h.begin(), h.end());
    double area = 0;
    for (const auto& t : tris) {
        const double a = triArea(all, t);
        // The sum alone could hide a turned triangle, whose negative area cancels an excess
        // elsewhere. Points 2 and 5 lie in the middle of straight sides, so an ear cut there would
        // have zero area and fail here.
        EXPECT_GT(a, 0.0);
        area += a;
    }
    EXPECT_NEAR(area, 60.0 - 8.0, 1e-3);
    EXPECT_EQ(int(tris.size()), 14 + 2 * 2 - 2);
}

TEST(FillRegion, RingBetweenTwoCircles)
{
    const auto outer = circle(1, 40, 10.0f, 0, 0, true);
    const std::vector<std::vector<FrontPt>> holes{circle(100, 16, 4.0f, 1.0f, 0.5f, false)};
    std::vector<std::array<int, 3>> tris;
    ASSERT_TRUE(triangulateRegion(outer, holes, tris));
    std::vector<FrontPt> all = outer;
    all.insert(all.end(), holes[0].begin(), holes[0].end());
    double area = 0;
    for (const auto& t : tris) {
        EXPECT_GT(triArea(all, t), 0.0);
        area += triArea(all, t);
    }
    // The factor 0.5 is there because signedArea gives twice the area. The clockwise hole counts
    // as negative, so adding it subtracts it: about 312.9 - 49.0 = 263.9.
    EXPECT_NEAR(area, 0.5 * (signedArea(outer) + signedArea(holes[0])), 1e-2);
}

TEST(FrontGeom, CrossingTable)
{
    struct Case {
        // The ends of one segment as u, v pairs, then those of the other.
        float s[8];
        bool cross;
    } cases[] = {
        {{0, 0, 1, 1, 0, 1, 1, 0}, true},          // X
        {{0, 0, 1, 0, 0.5f, 0, 0.5f, 1}, true},    // T: one end on the other
        {{0, 0, 1, 0, 0, 1, 1, 1}, false},         // parallel
        {{0, 0, 1, 0, 1.1f, -1, 1.1f, 1}, false},  // beyond the end
    };
    for (const auto& c : cases)
        EXPECT_EQ(segmentsCross(c.s[0], c.s[1], c.s[2], c.s[3], c.s[4], c.s[5], c.s[6], c.s[7]),
                  c.cross);
}

}  // namespace
