// Filling of regions the rows cannot reach: holes bridged, ears cut.
#include "FrontGeom.h"
#include "FrontRows.h"
#include "MeshSurf.h"
#include "SmoothNode.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

using namespace pellum;
using namespace pellum::front;
using pellum::testing::TestHost;

namespace {

std::vector<FrontPt> circle(int first, int n, float r, float cu, float cv, bool ccw)
{
    std::vector<FrontPt> p;
    for (int i = 0; i < n; ++i) {
        const float a = 2.0f * 3.14159265f * float(i) / float(n) * (ccw ? 1.0f : -1.0f);
        p.push_back({first + i, cu + r * std::cos(a), cv + r * std::sin(a)});
    }
    return p;
}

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
    EXPECT_NEAR(area, 0.5 * (signedArea(outer) + signedArea(holes[0])), 1e-2);
}

TEST(FrontGeom, CrossingTable)
{
    struct Case {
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

namespace {

// A ruled surface stretched 17 to 1 at a corner, as a binder's rulings are
// where its border cuts them at a grazing angle: the rulings run from A(v) on
// the side x = 10, which moves 2.5 a unit of v, to B(v) on the side y = 10,
// which moves 0.15 a unit; u from 0 (A) to 1 (B), v from 0 to 4.
std::array<float, 3> stretchedRuled(float u, float v)
{
    const float ax = 10, ay = 9 - 2.5f * v, bx = 9 - 0.15f * v, by = 10;
    return {(1 - u) * ax + u * bx, (1 - u) * ay + u * by, 0};
}

}  // namespace

TEST(FillRegion, LocalMetricIsTheSurfacesLengthsUpToItsBorder)
{
    // The plane is (u, v) itself, held to the surface's parameters as the fill
    // holds it.  dP/du = B - A and dP/dv = (1 - u) A' + u B' are exact for
    // differences of any step, so the metric is the analytic one: at u = 0 a
    // step along v is 2.5 long, at u = 1 0.15, also on the border where a step
    // to one side leaves the parameters.
    const PlaceOf at = [](float x, float y, float p[3]) {
        const auto q = stretchedRuled(std::clamp(x, 0.0f, 1.0f), std::clamp(y, 0.0f, 4.0f));
        p[0] = q[0], p[1] = q[1], p[2] = q[2];
    };
    struct Case {
        float u, v;
    } cases[] = {{0.5f, 2}, {0, 2}, {1, 0}, {0, 4}, {1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "u " << c.u << " v " << c.v);
        const LocalMetric m = LOCAL_METRIC(at, c.u, c.v, 0.01f);
        const double bax = -1 - 0.15 * c.v, bay = 1 + 2.5 * c.v;
        const double dvx = -0.15 * c.u, dvy = -2.5 * (1 - c.u);
        EXPECT_NEAR(m.e, bax * bax + bay * bay, 1e-3 * m.e);
        EXPECT_NEAR(m.f, bax * dvx + bay * dvy, 1e-3 * std::sqrt(m.e * m.g));
        EXPECT_NEAR(m.g, dvx * dvx + dvy * dvy, 1e-3 * m.g);
        EXPECT_GT(m.normal[2], 0.0);  // (u, v) counter-clockwise is x, y counter-clockwise
    }
    EXPECT_NEAR(std::sqrt(LOCAL_METRIC(at, 0, 1, 0.01f).g / LOCAL_METRIC(at, 1, 1, 0.01f).g), 2.5 / 0.15, 0.01);
}

TEST(FillRegion, RulesInTheSurfacesLengths)
{
    // A rhombus of diagonals a-b (2 long) and c-d (1.2) on a surface whose u
    // is 17 times shorter than its lengths: in (u, v) a-b looks short and
    // keeps its pair, on the surface c-d is the rounder diagonal.
    LocalMetric stretched;
    stretched.e = 17.0 * 17.0;
    const float au = 0, av = 0, bu = 2 / 17.0f, bv = 0, cu = 1 / 17.0f, cv = 0.6f, du = 1 / 17.0f, dv = -0.6f;
    EXPECT_TRUE(ROUNDER_ACROSS(stretched, au, av, bu, bv, cu, cv, du, dv));
    EXPECT_FALSE(ROUNDER_ACROSS(LocalMetric{}, au, av, bu, bv, cu, cv, du, dv));
    // Across c-d (the pair (d, c, a), (c, d, b)) it is round already: no way back.
    EXPECT_FALSE(ROUNDER_ACROSS(stretched, du, dv, cu, cv, au, av, bu, bv));

    struct Size {
        double area, longestInner;
        bool larger;
    } sizes[] = {{0.9, 1.4, false}, {1.1, 0.5, true}, {0.2, 1.6, true}, {0.2, 0.0, false}};
    for (const Size& c : sizes) EXPECT_EQ(LARGER_THAN_ASKED(c.area, c.longestInner, 1.0f), c.larger) << c.area;

    const float a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {0, 1, 0};
    const double up[3] = {0, 0, 2}, down[3] = {0, 0, -2}, none[3] = {0, 0, 0};
    EXPECT_FALSE(TURNED_IN_SPACE(a, b, c, up));
    EXPECT_TRUE(TURNED_IN_SPACE(a, b, c, down));
    EXPECT_TRUE(TURNED_IN_SPACE(a, c, b, up));
    EXPECT_FALSE(TURNED_IN_SPACE(a, c, b, none));
}

TEST(FillRegion, APairIsRounderAcrossOneDiagonalOnly)
{
    // Pairs of triangles on the ruled surface stretched 17 to 1: kites about
    // a few middles, turned every 30 degrees, their second diagonal crossing
    // the first off its middle and growing from a fifth of it to twice it, so
    // that some pairs are nearly round either way.  Judged in the pair's
    // lengths, never both diagonals are rounder turned across; judged at the
    // middle of the diagonal looked at, 130 of these pairs were.
    const PlaceOf at = [](float x, float y, float p[3]) {
        const auto q = stretchedRuled(std::clamp(x, 0.0f, 1.0f), std::clamp(y, 0.0f, 4.0f));
        p[0] = q[0], p[1] = q[1], p[2] = q[2];
    };
    int both = 0;
    for (float mu = 0.2f; mu < 0.85f; mu += 0.3f)
        for (float mv = 1.0f; mv < 3.1f; mv += 1.0f)
            for (int k = 0; k < 6; ++k)
                for (int j = -2; j <= 2; ++j)
                    for (int i = 0; i < 40; ++i) {
                        const float t = 3.14159265f * float(k) / 6.0f, r = 0.15f, sh = 0.3f * r * float(j);
                        const float w = r * (0.2f + 0.05f * float(i));
                        const float e1u = std::cos(t), e1v = 4 * std::sin(t), e2u = -std::sin(t), e2v = 4 * std::cos(t);
                        const float au = mu - r * e1u, av = mv - r * e1v, bu = mu + r * e1u, bv = mv + r * e1v;
                        const float cu = mu + sh * e1u + w * e2u, cv = mv + sh * e1v + w * e2v;
                        const float du = mu + sh * e1u - w * e2u, dv = mv + sh * e1v - w * e2v;
                        const bool across = ROUNDER_ACROSS(PAIR_METRIC(at, au, av, bu, bv, cu, cv, du, dv), au, av, bu,
                                                           bv, cu, cv, du, dv);
                        const bool back = ROUNDER_ACROSS(PAIR_METRIC(at, du, dv, cu, cv, au, av, bu, bv), du, dv, cu,
                                                         cv, au, av, bu, bv);
                        both += across && back;
                    }
    EXPECT_EQ(both, 0);
}

TEST(FillRegion, SurfaceStretchedUnevenly)
{
    // Loop sides as (length on the surface, length in the plane): held within
    // three times either way, not held beyond, a side that collapses to a point
    // on the surface or a pole gives no lengths.
    using Sides = std::vector<std::array<double, 2>>;
    struct Case {
        const char* what;
        Sides sides;
        bool pole, stretched;
    } cases[] = {
        {"held", {{1, 1}, {2.9, 1}, {1, 2.9}}, false, false},
        {"longer on the surface", {{1, 1}, {3.1, 1}}, false, true},
        {"longer in the plane", {{1, 1}, {1, 3.1}}, false, true},
        {"a side collapsed", {{3.1, 1}, {0, 1}}, false, false},
        {"a pole", {{3.1, 1}}, true, false},
        {"a side of no length", {{1, 1}, {0, 0}}, false, false},
    };
    for (const Case& c : cases) EXPECT_EQ(STRETCHED_UNEVENLY(c.sides, c.pole), c.stretched) << c.what;
}

namespace {

// The stretched ruled surface filled from its border divided at the size
// (the size range a tenth of it up to it), and the area its border encloses: its sides are
// straight (the rulings at v = 0 and v = 4 and the lines the rulings' ends run
// along), so the area is the quadrilateral's.
struct StretchedFill {
    TestHost h{stretchedRuled, 0, 1, 0, 4};
    double region = 0;
    int filled = -1;
    bool keepTurns = false;
    // anew: the surface filled anew whole, else its region filled as the gaps
    // the rows left.
    explicit StretchedFill(float size, bool anew = true)
    {
        h.mode = 1, h.sizemin = 0.1f * size, h.sizemax = size;
        surf::OpenLoop l;
        const float corners[5][2] = {{0, 0}, {1, 0}, {1, 4}, {0, 4}, {0, 0}};
        for (int k = 0; k < 4; ++k) {
            const auto p = stretchedRuled(corners[k][0], corners[k][1]);
            const auto q = stretchedRuled(corners[k + 1][0], corners[k + 1][1]);
            region += 0.5 * (double(p[0]) * q[1] - double(q[0]) * p[1]);
            const int n = std::max(1, int(std::ceil(std::hypot(q[0] - p[0], q[1] - p[1]) / size)));
            for (int i = 0; i < n; ++i) {
                const float t = float(i) / float(n);
                const float u = corners[k][0] + t * (corners[k + 1][0] - corners[k][0]);
                const float v = corners[k][1] + t * (corners[k + 1][1] - corners[k][1]);
                l.ids.push_back(h.boundaryNode(u, v)), l.u.push_back(u), l.v.push_back(v);
            }
        }
        h.startSurface();
        auto f = std::make_unique<surf::FrontLists>();
        f->ns = 1, f->part = 1, f->hsurf = 0.5f * h.sizemax;
        front::GeneralFront g(h);
        filled = anew ? g.fillAnew(*f, {l}) : g.fillGaps(*f, {l});
        keepTurns = g.keepsTurns();
    }
};

// The signed area of the polygon (x, y) and whether a polygon of 3 or 4
// corners turns left: a triangle by its area, a quad when one of its
// diagonals cuts it into two triangles that do.
double polygonArea(const std::vector<std::array<double, 2>>& p)
{
    double a = 0;
    for (std::size_t k = 0; k < p.size(); ++k)
        a += 0.5 * (p[k][0] * p[(k + 1) % p.size()][1] - p[(k + 1) % p.size()][0] * p[k][1]);
    return a;
}

bool turnsLeft(const std::vector<std::array<double, 2>>& p)
{
    const auto tri = [&](int i, int j, int k) { return polygonArea({p[i], p[j], p[k]}) > 0; };
    if (p.size() == 3) return tri(0, 1, 2);
    return (tri(0, 1, 2) && tri(0, 2, 3)) || (tri(1, 2, 3) && tri(1, 3, 0));
}

}  // namespace

TEST(FillRegion, RuledSurfaceStretchedAtACornerIsFilledAtTheSizeAsked)
{
    // One plane for all of the surface holds the lengths neither where the
    // rulings start nor where they end.  The fill's elements are all turned the
    // surface's way in space, tile it, and no side is longer than the fill
    // allows (1.5 sizes).
    StretchedFill s(0.4f);
    ASSERT_EQ(s.filled, 0);
    const auto m = pellum::testing::meshOf(s.h);
    const auto rep = pellum::testing::checkMesh(m);
    EXPECT_TRUE(rep.sound()) << rep.summary();
    EXPECT_EQ(rep.invertedUV, 0) << rep.summary();
    double sum = 0, longest = 0;
    int turned = 0;
    for (const auto& e : m.elems) {
        std::vector<std::array<double, 2>> xy;
        for (std::size_t k = 0; k < e.size(); ++k) {
            const auto& p = m.xyz[e[k]];
            const auto& q = m.xyz[e[(k + 1) % e.size()]];
            xy.push_back({p[0], p[1]});
            longest = std::max(longest, std::hypot(q[0] - p[0], q[1] - p[1]));
        }
        turned += !turnsLeft(xy);
        sum += polygonArea(xy);
    }
    EXPECT_EQ(turned, 0);
    EXPECT_NEAR(sum, s.region, 1e-4 * s.region);
    EXPECT_LE(longest, 1.5 * s.h.sizemax * 1.01);
}

TEST(FillRegion, GapsOfASurfaceStretchedUnevenlyAreFilledInThePlane)
{
    // The same region filled as the gaps the rows left: in the plane's lengths,
    // which lay sides well over the size where the rulings' ends move furthest
    // (in the surface's lengths the gaps' fill split the triangles it found
    // turned in space by the ten thousand, for a mesh that was then made anew).
    // So coarse a fill asks for the surface to be filled anew; the smoothing
    // keeps the turns.
    StretchedFill s(0.4f, false);
    EXPECT_EQ(s.filled, 1);
    EXPECT_TRUE(s.keepTurns);
    const auto m = pellum::testing::meshOf(s.h);
    double longest = 0;
    for (const auto& e : m.elems)
        for (std::size_t k = 0; k < e.size(); ++k) {
            const auto& p = m.xyz[e[k]];
            const auto& q = m.xyz[e[(k + 1) % e.size()]];
            longest = std::max(longest, std::hypot(q[0] - p[0], q[1] - p[1]));
        }
    EXPECT_GT(longest, 3 * s.h.sizemax);
    EXPECT_FALSE(GAP_FILL_TOO_COARSE(false, longest, s.h.sizemax));
}

TEST(FillRegion, RuledSurfaceStretchedAtACornerKeepsItsTurnsWhenSmoothed)
{
    // The smoothing after the surface mesher, twice over as a run does it, on
    // a surface whose fill found it stretched: a node moved to the middle of its
    // neighbours in space can lie beyond them in (u, v) where the rulings' ends
    // move 17 times as far as their starts.  Every element still turns its way
    // in (u, v) and in space, and the mesh still covers the region once.
    StretchedFill s(0.1f);
    ASSERT_EQ(s.filled, 0);
    ASSERT_TRUE(s.keepTurns);
    SMOOTH_RANGE(s.h, 1, s.h.nodeOffset() + 1, 1, 0, s.keepTurns);
    SMOOTH_RANGE(s.h, 1, s.h.nodeOffset() + 1, 1, 0, s.keepTurns);
    const auto m = pellum::testing::meshOf(s.h);
    const auto rep = pellum::testing::checkMesh(m);
    EXPECT_TRUE(rep.sound()) << rep.summary();
    double sum = 0;
    int turnedUV = 0, turnedXY = 0;
    for (const auto& e : m.elems) {
        std::vector<std::array<double, 2>> xy, uv;
        for (const int n : e) xy.push_back({m.xyz[n][0], m.xyz[n][1]}), uv.push_back(m.uv[n]);
        turnedXY += !turnsLeft(xy);
        turnedUV += !turnsLeft(uv);
        sum += polygonArea(xy);
    }
    EXPECT_EQ(turnedUV, 0);
    EXPECT_EQ(turnedXY, 0);
    EXPECT_NEAR(sum, s.region, 1e-4 * s.region);
}
