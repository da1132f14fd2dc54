// Which way a piece of sheet faces the draw direction, and whether it develops facing
// away: flat parts and parts bent about parallel level lines do in any turn about
// those lines; parts curving round the draw direction do not.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>

#include "DrawFacing.h"

namespace {

using Point = std::array<double, 3>;
using Surface = std::function<Point(double, double)>;

// The facing of an n x m grid of quadrilaterals over (u, v) in [0, 1]², each running
// counter-clockwise in (u, v), or the other way round when turned.
kestor::DrawFacing facing(const Surface& f, int n, int m, bool turned = false) {
    kestor::DrawFacingTally tally;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < m; ++j) {
            const double u0 = double(i) / n, u1 = double(i + 1) / n, v0 = double(j) / m, v1 = double(j + 1) / m;
            std::array<Point, 4> q = {f(u0, v0), f(u1, v0), f(u1, v1), f(u0, v1)};
            if (turned) std::swap(q[1], q[3]);
            double corners[4][3];
            for (int k = 0; k < 4; ++k)
                for (int c = 0; c < 3; ++c) corners[k][c] = q[static_cast<std::size_t>(k)][static_cast<std::size_t>(c)];
            tally.Add(corners, 4);
        }
    }
    return tally.Result();
}

// The point turned by degrees about the x axis.
Point aboutX(Point p, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0, c = std::cos(a), s = std::sin(a);
    return {p[0], c * p[1] - s * p[2], s * p[1] + c * p[2]};
}

// A profile (radius, height) of t turned round the z axis: u along the profile, v round.
Surface revolved(std::function<std::array<double, 2>(double)> profile) {
    return [profile](double u, double v) {
        const auto [r, z] = profile(u);
        const double a = 2.0 * std::numbers::pi * v;
        return Point{r * std::cos(a), r * std::sin(a), z};
    };
}

// Which way to develop each piece (turned over or as it lies), and whether it faces
// away as it lies.
TEST(DrawFacing, TheAreaSeenFromAboveAndTheLevelLinesDecide) {
    const double pi = std::numbers::pi;
    const Surface plate = [](double u, double v) { return Point{4 * u, 4 * v, 0}; };
    // A panel of radius 4 over 120 degrees about a level axis along x, 5 wide.
    const Surface panel = [pi](double u, double v) {
        const double a = (v - 0.5) * 2.0 * pi / 3.0;
        return Point{5 * u, 4 * std::sin(a), 4 * std::cos(a)};
    };
    // A strip 1 wide: a base 1 long facing up, folded back over a bend of radius 0.1
    // into a return 2 long facing down.
    const Surface fold = [pi](double u, double v) {
        const double s = 3.1 * u;
        if (s <= 1.0) return Point{s, v, 0};
        if (s <= 1.1) {
            const double a = (s - 1.0) / 0.1 * pi;
            return Point{1.0 + 0.1 * std::sin(a), v, 0.1 - 0.1 * std::cos(a)};
        }
        return Point{1.0 - (s - 1.1), v, 0.2};
    };
    // A fine plate 1 long facing up (32 of 40 cells), bent back over a half circle
    // of radius 0.1 (2 cells) into a coarse plate 2.5 long facing down (6 cells).
    const Surface sheet = [pi](double u, double v) {
        if (u <= 0.8) return Point{u / 0.8, v, 0};
        if (u <= 0.85) {
            const double a = (u - 0.8) / 0.05 * pi;
            return Point{1.0 + 0.1 * std::sin(a), v, 0.1 - 0.1 * std::cos(a)};
        }
        return Point{1.0 - (u - 0.85) / 0.15 * 2.5, v, 0.2};
    };
    const Surface cup = revolved([pi](double u) -> std::array<double, 2> {
        if (u < 0.4) return {2.5 * u, 0};              // bottom
        const double a = (u - 0.4) / 0.3 * pi / 2;     // bottom radius and wall
        if (u < 0.7) return {1.0 + 0.3 * std::sin(a), 0.3 - 0.3 * std::cos(a)};
        return {1.3 + (u - 0.7) * 2.0, 0.3};           // flange
    });
    const Surface cone = revolved([](double u) -> std::array<double, 2> { return {2 * u, 1.5 * u}; });
    const Surface dome = revolved([](double u) -> std::array<double, 2> {
        return {2.5 * std::sin(u), 2.5 * std::cos(u)};
    });
    // A lamp shade: a wall widening by a fiftieth of its height.
    const Surface shade = revolved([](double u) -> std::array<double, 2> { return {1.0 + 0.02 * u, u}; });
    const Surface tilted = [panel](double u, double v) {
        const Point p = panel(u, v);
        const double a = 30.0 * std::numbers::pi / 180.0;
        return Point{std::cos(a) * p[0] + std::sin(a) * p[2], p[1], -std::sin(a) * p[0] + std::cos(a) * p[2]};
    };
    const auto turnedAboutX = [](Surface f, double degrees) {
        return [f, degrees](double u, double v) { return aboutX(f(u, v), degrees); };
    };
    const struct {
        const char* name;
        Surface surface;
        bool turned;
        bool turnOver, away;
    } cases[] = {
        {"plate", plate, false, false, false},
        {"plate turned over", plate, true, true, false},
        {"plate turned over, turned 120 degrees about x", turnedAboutX(plate, 120), true, false, false},
        {"plate turned 150 degrees about x", turnedAboutX(plate, 150), false, true, false},
        {"panel turned over", panel, true, true, false},
        {"panel turned 180 degrees about x", turnedAboutX(panel, 180), false, true, false},
        {"panel turned over, turned 150 degrees about x", turnedAboutX(panel, 150), true, false, false},
        {"fold with the longer return facing down", fold, false, true, false},
        {"fold turned over", fold, true, false, false},
        {"fine plate with a longer one folded back over it", sheet, false, false, false},
        {"the same turned over", sheet, true, true, false},
        {"cup", cup, false, false, false},
        {"cup turned over", cup, true, true, true},
        {"cone turned over", cone, true, true, true},
        {"dome turned over", dome, true, true, true},
        {"panel with its axis tilted by 30 degrees, turned over", tilted, true, true, true},
        {"lamp shade facing down by a fiftieth", shade, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const kestor::DrawFacing f = facing(c.surface, 40, 16, c.turned);
        EXPECT_EQ(f.elements, 40 * 16);
        EXPECT_EQ(f.TurnOver(), c.turnOver) << f.seen << " of " << f.area << ", normals " << f.normals;
        EXPECT_EQ(f.FacesAway(), c.away) << f.seen << " of " << f.area << ", crossed " << f.crossed;
    }
}

// A cylindrical panel turned over whose axis is tilted from the horizontal: the
// elements along its crown lean along the axis, those off it across, so that the
// level lines swing round through the crown, the more elements across it the
// sharper. The previous build's blanks of such decks (radius 4, 120 degrees round,
// 5 long; the error against the same deck facing up): tilted 0.5 degrees with 24 x
// 10 elements +0.00 %; 0.375 degrees with 192 x 40 +0.44 %, 0.5 degrees with them
// +3.35 %, 1 degree with 96 x 40 +5.8 %. The quarter round 6 long tilted 2.5 degrees:
// +0.15 % with 8 x 8 elements, +2.7 % with 16 x 16, +14.4 % with 32 x 32: the
// crossed share (4.8, 7.2 and 8.2 %) cannot tell the coarse mesh that comes out
// right from the fine ones, and the rule refuses it on each.
TEST(DrawFacing, TiltedPanelsFaceAwayWhereTheirBlankWouldComeOutWrong) {
    const auto tiltedPanel = [](double radius, double degrees, double length, double tilt) -> Surface {
        return [=](double u, double v) {
            const double a = (v - 0.5) * degrees * std::numbers::pi / 180.0, t = tilt * std::numbers::pi / 180.0;
            const Point p = {length * u, radius * std::sin(a), radius * std::cos(a)};
            return Point{std::cos(t) * p[0] + std::sin(t) * p[2], p[1], -std::sin(t) * p[0] + std::cos(t) * p[2]};
        };
    };
    const struct {
        const char* name;
        double degrees, length, tilt;
        int along, round;  // elements along the axis and round it
        double crossed;    // the crossed share (%)
        bool away;
    } cases[] = {
        {"not tilted", 120, 5, 0.0, 10, 24, 0.0, false},
        {"tilted 0.5 degrees, 24 round", 120, 5, 0.5, 10, 24, 0.38, false},
        {"tilted 0.375 degrees, 192 round", 120, 5, 0.375, 40, 192, 0.93, false},
        {"tilted 0.5 degrees, 192 round", 120, 5, 0.5, 40, 192, 1.28, true},
        {"tilted 1 degree, 96 round", 120, 5, 1.0, 40, 96, 2.53, true},
        {"tilted 10 degrees, 24 round", 120, 5, 10.0, 10, 24, 20.89, true},
        {"quarter round tilted 2.5 degrees, 8 round", 90, 6, 2.5, 8, 8, 4.76, true},
        {"quarter round tilted 2.5 degrees, 32 round", 90, 6, 2.5, 32, 32, 8.16, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const kestor::DrawFacing f = facing(tiltedPanel(4.0, c.degrees, c.length, c.tilt), c.along, c.round, true);
        EXPECT_NEAR(100.0 * f.crossed / f.area, c.crossed, 0.01);
        EXPECT_EQ(f.FacesAway(), c.away) << f.seen << " of " << f.area << ", crossed " << f.crossed;
        EXPECT_EQ(f.TurnOver(), true);
    }
}

// Two elements facing down, leaning the same way or at right angles: what lies off
// the common level line is the smaller one's area seen from above, whole at right
// angles; none where the lines are parallel, or where an element is level.
TEST(DrawFacing, LevelLinesAtRightAnglesCountTheSmallerShare) {
    const auto tally = [](double leanA, double leanB, bool rightAngles) {
        kestor::DrawFacingTally t;
        // Each a unit square facing down, leaning by its lean along x or y.
        const double a[4][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, leanA}, {1, 0, leanA}};
        t.Add(a, 4);
        double b[4][3] = {{2, 0, 0}, {2, 2, rightAngles ? 2 * leanB : 0}, {4, 2, 2 * leanB}, {4, 0, rightAngles ? 0 : 2 * leanB}};
        t.Add(b, 4);
        return t.Result();
    };
    const kestor::DrawFacing parallel = tally(0.1, 0.3, false);
    EXPECT_NEAR(parallel.crossed, 0.0, 1e-12);
    EXPECT_NEAR(parallel.seen, -5.0, 1e-12);
    const kestor::DrawFacing crossed = tally(0.1, 0.3, true);
    EXPECT_NEAR(crossed.crossed, 1.0, 1e-12);  // the first, 1 x 1 seen from above
    EXPECT_NEAR(tally(0.0, 0.3, true).crossed, 0.0, 1e-12);  // a level element has no line
}

}  // namespace
