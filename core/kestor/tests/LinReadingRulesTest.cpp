// What every LIN reader takes as a record, a number and a value in range; how it judges
// records passed over; and how it measures a boundary against its surface.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "BoundaryCheck.h"
#include "LinFields.h"
#include "PassedOverRecords.h"

namespace {

using kestor::Xyz3;

// The records of `text` as readLinRecord splits them.
std::vector<std::string> records(const std::string& text, std::size_t keep = 80) {
    std::FILE* f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    std::vector<std::string> out;
    std::string r;
    std::size_t length = 0;
    while (kestor::readLinRecord(f, r, keep, length)) out.push_back(r + "|" + std::to_string(length));
    std::fclose(f);
    return out;
}

// A flat plate x0..x0+100 by 0..100, bilinear, its parameters 0..1.
kestor::BSplinePatch plate(double x0) {
    kestor::BSplinePatch p;
    p.degreeU = p.degreeV = 1;
    p.countU = p.countV = 2;
    p.knotsU = p.knotsV = {0, 0, 1, 1};
    p.points = {{x0, 0, 0}, {x0 + 100, 0, 0}, {x0, 100, 0}, {x0 + 100, 100, 0}};
    p.u0 = 0, p.u1 = 1, p.v0 = 0, p.v1 = 1;
    return p;
}

// A quarter cylinder of radius r about z, 80 long: the rational quadratic arc in u.
kestor::BSplinePatch quarterCylinder(double r) {
    kestor::BSplinePatch p;
    p.degreeU = 2, p.degreeV = 1;
    p.countU = 3, p.countV = 2;
    p.knotsU = {0, 0, 0, 1, 1, 1};
    p.knotsV = {0, 0, 1, 1};
    const double w = std::sqrt(0.5);
    p.weights = {1, w, 1, 1, w, 1};
    p.points = {{r, 0, 0}, {r, r, 0}, {0, r, 0}, {r, 0, 80}, {r, r, 80}, {0, r, 80}};
    p.u0 = 0, p.u1 = 1, p.v0 = 0, p.v1 = 1;
    return p;
}

// The outline of the cylinder at radius `at` (its own radius: on it) in 3-D, 40 points
// along each arc, and its (u, v) curve of the four corners.
std::vector<std::vector<Xyz3>> cylinderOutline(double at) {
    std::vector<Xyz3> xyz;
    for (int i = 0; i <= 40; ++i) xyz.push_back({at * std::cos(M_PI / 2 * i / 40), at * std::sin(M_PI / 2 * i / 40), 0});
    for (int i = 40; i >= 0; --i) xyz.push_back({at * std::cos(M_PI / 2 * i / 40), at * std::sin(M_PI / 2 * i / 40), 80});
    xyz.push_back(xyz.front());
    return {xyz, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}};
}

std::vector<std::vector<Xyz3>> plateOutline(double x0, double openBy = 0) {
    return {{{x0, 0, 0}, {x0 + 100, 0, 0}, {x0 + 100, 100, 0}, {x0, 100, 0}, {x0, openBy, 0}},
            {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, openBy / 100, 0}}};
}

}  // namespace

TEST(LinFields, RecordsEndAtAnyLineEnd)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(records("A\nB\n"), (V{"A|1", "B|1"}));
    EXPECT_EQ(records("A\r\nB\r\n"), (V{"A|1", "B|1"}));
    EXPECT_EQ(records("A\rB\rC"), (V{"A|1", "B|1", "C|1"}));
    EXPECT_EQ(records("A\r\rB\n\n"), (V{"A|1", "|0", "B|1", "|0"}));
    // A record is kept to its first characters; its length is told whole.
    EXPECT_EQ(records("ABCDEF\rG", 3), (V{"ABC|6", "G|1"}));
    EXPECT_EQ(records(""), V{});
}

TEST(LinFields, RealFields)
{
    struct Case {
        const char* field;
        bool number;
        double value;
    };
    const Case cases[] = {
        {"          ", true, 0},         {"  1 2.5   ", true, 12.5},     {"-1.5D+02  ", true, -150},
        {"  2.0-01  ", true, 0.2},       {"   .5     ", true, 0.5},      {"    -0.123456789E+03", true, -123.456789},
        {"1e300", true, 1e300},          {"PART NAME ", false, 0},       {"1.0.0     ", false, 0},
        {"1e400     ", false, 0},        {"nan       ", false, 0},       {"1E        ", false, 0},
        {"--1       ", false, 0},        {"**********", false, 0},       {"0x10      ", false, 0},
    };
    for (const Case& c : cases) {
        double v = -7;
        EXPECT_EQ(kestor::readLinReal(c.field, v), c.number) << c.field;
        if (c.number) EXPECT_DOUBLE_EQ(v, c.value) << c.field;
    }
    EXPECT_TRUE(kestor::linValueInRange(-1e7));
    EXPECT_FALSE(kestor::linValueInRange(1.2e7));
    EXPECT_FALSE(kestor::linValueInRange(NAN));
}

// A run of records passed over is a note only where it can have held nothing.
TEST(PassedOverRecords, ARunIsJudgedByWhatStandsAroundIt)
{
    using kestor::LinLineBefore;
    using kestor::LinNext;
    const LinLineBefore none, model{LinLineBefore::ModelLine}, loop{LinLineBefore::BoundaryLine, 1, 2};
    struct Case {
        const char* name;
        int records;
        LinLineBefore line;
        LinNext next;
        double openGap;  // of the loop before the run
        bool lost;
        const char* reason;
    };
    const Case cases[] = {
        {"misspelt header before a PART record", 1, none, LinNext::Part, 0, false, "no geometry in it"},
        {"comment at the end after a closed loop", 1, loop, LinNext::End, 0, false, "no geometry in it"},
        {"points after it", 1, none, LinNext::Point, 0, true, "the points after it are read otherwise than it meant"},
        {"points after a run", 2, loop, LinNext::Point, 60, true, "the points after them are read otherwise than they meant"},
        {"after a model line's points", 1, model, LinNext::Part, 0, true, "the line before it may lack points it held"},
        {"at a loop left open", 2, loop, LinNext::Surf, 60.93, true,
         "the loop before them is left open, its ends 60.93 apart: they may have held its last points"},
        {"two records before a PART record", 2, none, LinNext::Part, 0, true,
         "together they may have held a line of their own"},
        {"a damaged PART record", 1, none, LinNext::Surf, 0, true,
         "it may have named the part of what follows, which is read into part BLANKPAR"},
        {"before a LINE record in a surface", 1, loop, LinNext::Line, 0, true,
         "it may have named the part of what follows, which is read into part BLANKPAR"},
    };
    for (const Case& c : cases) {
        kestor::PassedOverRecords runs;
        for (int r = 0; r < c.records; ++r) runs.add(7 + r, "****", c.line, "BLANKPAR");
        EXPECT_TRUE(runs.pending());
        runs.settle(c.next);
        const auto verdicts = runs.judge([&](int, int) { return c.openGap; });
        ASSERT_EQ(verdicts.size(), 1u) << c.name;
        EXPECT_EQ(verdicts[0].lost, c.lost) << c.name;
        EXPECT_EQ(verdicts[0].reason, c.reason) << c.name;
        EXPECT_EQ(runs.endsLine(1, 2), c.line.kind == LinLineBefore::BoundaryLine && c.next != LinNext::Point) << c.name;
    }
    // Separate runs are judged apart; a run is told by its first record's text.
    kestor::PassedOverRecords runs;
    runs.add(3, "PRAT G402N001", none, "BLANKPAR");
    runs.settle(LinNext::Surf);
    runs.add(9, "surf      2", none, "P1");
    runs.add(10, "xx", none, "P1");
    runs.settle(LinNext::End);
    const auto v = runs.judge([](int, int) { return 0.0; });
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(kestor::PassedOverRecords::describe(v[0], true),
              "RECORD 3 NOT KNOWN, PASSED OVER: 'PRAT G402N001': IT MAY HAVE NAMED THE PART OF WHAT FOLLOWS, "
              "WHICH IS READ INTO PART BLANKPAR");
    EXPECT_EQ(kestor::PassedOverRecords::describe(v[1], false),
              "records 9 to 10 not known, passed over: 'surf      2' and 1 more: together they may have held a line of "
              "their own");
}

// On a surface of known shape: points on it lie at no distance, points a known way off
// it at that distance, by the (u, v) points they are given or, without them, anywhere on it.
TEST(BoundaryCheck, MeasuresBoundariesOnAnalyticSurfaces)
{
    const kestor::BSplinePatch cylinder = quarterCylinder(50);
    for (int i = 0; i <= 8; ++i) {
        const double t = 0.125 * i;
        const Xyz3 p = cylinder.at(t, 0.5);
        EXPECT_NEAR(std::hypot(p[0], p[1]), 50, 1e-9) << t;
        EXPECT_NEAR(p[2], 40, 1e-9);
    }
    const kestor::PatchDistance distance(cylinder);
    EXPECT_NEAR(distance.of({50 / std::sqrt(2.0), 50 / std::sqrt(2.0), 30}, 0), 0, 1e-6);
    EXPECT_NEAR(distance.of({53 / std::sqrt(2.0), 53 / std::sqrt(2.0), 30}, 0), 3, 1e-6);
    EXPECT_NEAR(distance.of({0, 0, 30}, 0), 50, 1e-6);
    EXPECT_NEAR(distance.of({60, 0, 90}, 0), std::hypot(10, 10), 1e-6);

    struct Case {
        const char* name;
        kestor::BSplinePatch surface;
        std::vector<std::vector<Xyz3>> lines;
        double offBy;  // 0: not refused
        double openBy; // 0: the loop closes
    };
    kestor::BSplinePatch knotMoved = plate(0);
    knotMoved.knotsU = {0, 0, 2, 2};  // the plate's outline then runs through its middle
    kestor::BSplinePatch weightsChanged = quarterCylinder(50);
    weightsChanged.weights = {1, 1, 1, 1, 1, 1};  // no longer a circle: the middle at 53.03
    const Case cases[] = {
        {"plate", plate(0), plateOutline(0), 0, 0},
        {"cylinder, its outline given by 83 points, its curve by 5", quarterCylinder(50), cylinderOutline(50), 0, 0},
        {"cylinder, outline at radius 53", quarterCylinder(50), cylinderOutline(53), 3, 0},
        {"plate with a knot moved", knotMoved, plateOutline(0), 50, 0},
        {"cylinder with its weights changed", weightsChanged, cylinderOutline(50), 50 * (0.75 * std::sqrt(2.0) - 1), 0},
        {"plate, its loop open by 60", plate(0), plateOutline(0, 60), 0, 60},
    };
    for (const Case& c : cases) {
        kestor::BoundaryCheck check;
        check.add(1, c.surface, 1, c.lines);
        check.finish();
        ASSERT_EQ(check.offSurfaces().size(), c.offBy > 0 ? 1u : 0u) << c.name;
        if (c.offBy > 0) EXPECT_NEAR(check.offSurfaces()[0].offBy, c.offBy, 1e-3 * c.offBy) << c.name;
        ASSERT_EQ(check.openLoops().size(), c.openBy > 0 ? 1u : 0u) << c.name;
        if (c.openBy > 0) EXPECT_NEAR(check.openGap(1, 2), c.openBy, 1e-9) << c.name;
    }
}

// The tolerance is a hundredth of the part's size, the part being the surfaces kept: a
// surface whose boundary lies far off it and far away leaves the others judged at their
// own size (here one whose corner lies 2.5 off it, within a hundredth of the three plates'
// size but not of the two left). Without (u, v) curves a line is not judged (the surface
// is meshed over its parameter range) and counts to no size.
TEST(BoundaryCheck, ToleranceOfThePartsSize)
{
    kestor::BoundaryCheck check;
    auto nearlyOn = plateOutline(0);
    nearlyOn[0][2][2] = 2.5;
    check.add(1, plate(0), 1, nearlyOn);
    check.add(2, plate(100), 1, plateOutline(100));
    auto farAway = plateOutline(200);
    farAway[0][1] = {5000, 5000, 5000};
    check.add(3, plate(200), 1, farAway);
    check.add(4, plate(300), 0, {{{300, 0, 0}, {900, 0, 0}}});
    check.finish();
    ASSERT_EQ(check.offSurfaces().size(), 2u);
    EXPECT_EQ(check.offSurfaces()[0].record, 1);
    EXPECT_NEAR(check.offSurfaces()[0].tolerance, 0.01 * std::sqrt(200 * 200 + 100 * 100 + 2.5 * 2.5), 1e-9);
    EXPECT_EQ(check.offSurfaces()[1].record, 3);
    EXPECT_GT(check.offSurfaces()[1].tolerance, 80);
    EXPECT_EQ(kestor::BoundaryCheck::whyOff(check.offSurfaces()[0]),
              "lies up to 2.5 off it (boundary line 1, point 3), beyond 2.236, a hundredth of the part's size");
    EXPECT_NEAR(check.tolerance(), 0.01 * std::hypot(100, 100), 1e-9);
}
