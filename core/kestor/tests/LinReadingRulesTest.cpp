// What every LIN reader takes as a record, a number and a value in range; how it judges
// records passed over; and how it measures a boundary against its surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "BoundaryCheck.h"
#include "LinFields.h"
#include "LinPartNames.h"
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

// A quarter cylinder of radius r about z, `length` long: the rational quadratic arc in u.
kestor::BSplinePatch quarterCylinder(double r, double length = 80) {
    kestor::BSplinePatch p;
    p.degreeU = 2, p.degreeV = 1;
    p.countU = 3, p.countV = 2;
    p.knotsU = {0, 0, 0, 1, 1, 1};
    p.knotsV = {0, 0, 1, 1};
    const double w = std::sqrt(0.5);
    p.weights = {1, w, 1, 1, w, 1};
    p.points = {{r, 0, 0}, {r, r, 0}, {0, r, 0}, {r, 0, length}, {r, r, length}, {0, r, length}};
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

// The cylinder's outline as a writer samples it: its (u, v) curve with 40 points along
// each arc, and the 3-D line of the same points on the surface.
std::vector<std::vector<Xyz3>> sampledOutline(const kestor::BSplinePatch& cylinder) {
    std::vector<Xyz3> uv;
    for (int i = 0; i <= 40; ++i) uv.push_back({i / 40.0, 0, 0});
    for (int i = 40; i >= 0; --i) uv.push_back({i / 40.0, 1, 0});
    uv.push_back(uv.front());
    std::vector<Xyz3> xyz;
    for (const Xyz3& q : uv) xyz.push_back(cylinder.at(q[0], q[1]));
    return {xyz, uv};
}

std::vector<std::vector<Xyz3>> plateOutline(double x0, double openBy = 0) {
    return {{{x0, 0, 0}, {x0 + 100, 0, 0}, {x0 + 100, 100, 0}, {x0, 100, 0}, {x0, openBy, 0}},
            {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, openBy / 100, 0}}};
}

// A w x w plate at the origin, bilinear, its parameters 0..1.
kestor::BSplinePatch square(double w) {
    kestor::BSplinePatch p = plate(0);
    p.points = {{0, 0, 0}, {w, 0, 0}, {0, w, 0}, {w, w, 0}};
    return p;
}

// Its outline as a writer draws it: ten points a side, the 3-D line point for point with
// its (u, v) curve, the first point given again at the end.
std::vector<std::vector<Xyz3>> fineOutline(double w) {
    std::vector<Xyz3> uv;
    for (int i = 0; i < 40; ++i) {
        const double t = (i % 10) / 10.0;
        const Xyz3 sides[4] = {{t, 0, 0}, {1, t, 0}, {1 - t, 1, 0}, {0, 1 - t, 0}};
        uv.push_back(sides[i / 10]);
    }
    uv.push_back(uv.front());
    std::vector<Xyz3> xyz;
    for (const Xyz3& q : uv) xyz.push_back({q[0] * w, q[1] * w, 0});
    return {xyz, uv};
}

// The outline of a w x w plate whose 3-D line zig-zags by +-a out of its plane.
std::vector<std::vector<Xyz3>> noisyOutline(double w, double a) {
    auto lines = fineOutline(w);
    for (std::size_t i = 1; i + 1 < lines[0].size(); ++i) lines[0][i][2] = i % 2 ? a : -a;
    return lines;
}

// An a x b plate at the origin, bilinear, its parameters 0..1.
kestor::BSplinePatch sheet(double a, double b) {
    kestor::BSplinePatch p = plate(0);
    p.points = {{0, 0, 0}, {a, 0, 0}, {0, b, 0}, {a, b, 0}};
    return p;
}

// Its outline by its corners, the 3-D corner `moved` (from 0; -1: none) moved by `by`, the
// whole line moved by `shift`; and its (u, v) curve of the parameter corners, the corner
// `uvMoved` moved to `uv`.
std::vector<std::vector<Xyz3>> rectangleOutline(double a, double b, int moved = -1, Xyz3 by = {0, 0, 0},
                                                Xyz3 shift = {0, 0, 0}, int uvMoved = -1, Xyz3 uv = {0, 0, 0}) {
    std::vector<Xyz3> xyz = {{0, 0, 0}, {a, 0, 0}, {a, b, 0}, {0, b, 0}, {0, 0, 0}};
    std::vector<Xyz3> curve = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    if (moved >= 0)
        for (int c = 0; c < 3; ++c) xyz[std::size_t(moved)][c] += by[c];
    if (uvMoved >= 0) curve[std::size_t(uvMoved)] = uv;
    xyz.back() = xyz.front(), curve.back() = curve.front();
    for (Xyz3& p : xyz)
        for (int c = 0; c < 3; ++c) p[c] += shift[c];
    return {xyz, curve};
}

// A w x w washer: its outline by its corners, a hole of radius r in its middle drawn by 36
// points, and their (u, v) curves, the hole's at radius rUv.
std::vector<std::vector<Xyz3>> washerOutline(double w, double r, double rUv) {
    auto lines = rectangleOutline(w, w);
    std::vector<Xyz3> hole, holeUv;
    for (int i = 0; i <= 36; ++i) {
        const double t = -2 * M_PI * i / 36;
        hole.push_back({w / 2 + r * std::cos(t), w / 2 + r * std::sin(t), 0});
        holeUv.push_back({0.5 + rUv / w * std::cos(t), 0.5 + rUv / w * std::sin(t), 0});
    }
    return {lines[0], hole, lines[1], holeUv};
}

// A sheet 100 x 100 bent along x = 100 by `turn` degrees back over itself: a crease of
// degree 1 in u (its second half turned by 180 degrees lies flat on its first).
kestor::BSplinePatch bentSheet(double turn) {
    kestor::BSplinePatch p = plate(0);
    p.countU = 3;
    p.knotsU = {0, 0, 1, 2, 2};
    const double a = turn * M_PI / 180, x = 100 + 100 * std::cos(a), z = 100 * std::sin(a);
    p.points = {{0, 0, 0}, {100, 0, 0}, {x, 0, z}, {0, 100, 0}, {100, 100, 0}, {x, 100, z}};
    p.u1 = 2;
    return p;
}

// The surface and its 3-D lines scaled by s (its (u, v) curves as they are).
kestor::BSplinePatch scaled(kestor::BSplinePatch p, double s) {
    for (Xyz3& q : p.points)
        for (double& c : q) c *= s;
    return p;
}
std::vector<std::vector<Xyz3>> scaled(std::vector<std::vector<Xyz3>> lines, int paramFlag, double s) {
    const int threeD = kestor::loopLinesOf(paramFlag, int(lines.size())).threeD;
    for (int k = 0; k < threeD; ++k)
        for (Xyz3& q : lines[std::size_t(k)])
            for (double& c : q) c *= s;
    return lines;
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

// What a record passed over may have been, from its text: text (a word, no asterisk) is no
// point unless two of its point fields are numbers or a word runs into a number, no PART
// record unless it begins within one edit of "PART" or is laid out as one; anything else
// may have been any record. The blank outline's PART record it may have been where it holds
// an asterisk or lies within four edits of "PART BLANKPAR".
TEST(PassedOverRecords, ARecordsTextTellsWhatItMayHaveBeen)
{
    struct Case {
        const char* record;
        int width;
        bool point, part, outline;
    };
    const Case cases[] = {
        // Comments, in the small and the large format.
        {"written by a user's own tool", 10, false, false, false},
        {"written by a user's own tool", 20, false, false, false},
        {"$$ SURFACE 2 OF THE CUP WALL", 10, false, false, false},
        {"$$ SURFACE 2 OF THE CUP WALL", 20, false, false, false},
        {"END", 10, false, false, false},
        {"VELT DATA", 10, false, false, false},
        {"$$ BLANKPAR FOLLOWS LATER", 10, false, false, false},
        // Comments that begin with numbers, wherever a field cuts them: one field a
        // number ("    1 2 3 " reads as 123) is no point.
        {"1 2 3 this is a note", 10, false, false, false},
        {"1 2 3 this is a note", 20, false, false, false},
        {"  1 2 3 this is a note", 10, false, false, false},
        {"    1 2 3 this is a note", 10, false, false, false},
        {"         1 2 3 this is a note", 10, false, false, false},
        {"1.0 2.0 3.0 this is a note", 10, false, false, false},
        {"   100.0  made by hand", 10, false, false, false},
        // Damaged PART records: a letter changed, left out, put in, exchanged, in lower case,
        // shifted, the keyword two letters off in the record's layout; the part's name does
        // not matter but for the blank outline's.
        {"PRAT G402N001", 20, false, true, false},
        {"PXRT P1", 10, false, true, false},
        {"PRT P1", 10, false, true, false},
        {"PAART P1", 10, false, true, false},
        {"part p1", 10, false, true, false},
        {"  PART P1", 10, false, true, false},
        {"PARTP1", 10, false, true, false},
        {"QQRT P1", 10, false, true, false},
        {"QQRT  P1", 10, false, false, false},
        {"PQRT P2", 10, false, true, false},
        {"PQRT BLANKPAR", 10, false, true, true},
        {"QQRT BLANKPAR", 20, false, true, true},
        {"XXXX BLANKPAR", 10, false, true, true},
        {"part blankpar", 10, false, true, true},
        {"     BLANKPAR", 10, false, false, true},
        {"XXXXX BLANKPAR", 10, false, false, false},
        // Damaged point records: a field of asterisks (a number too long for it), a record
        // overwritten, a letter changed (no word: anything), a field changed where the
        // others still read, every field "NaN", the fields written with commas: no text,
        // two fields reading as numbers, or a word run into a number.
        {"      .500000000E+02********************      .300000000E+01", 20, true, true, true},
        {"******************************", 10, true, true, true},
        // Text with letters written over by asterisks, each one letter: a damaged PART
        // record of the outline; asterisks round a comment leave it one.
        {"PA*T BLANKPAR", 10, false, true, true},
        {"**** BLANKPAR", 10, false, true, true},
        {"QQRT ********", 10, false, true, true},
        {"*** SURFACE 2 ***", 10, false, true, false},
        {"**** note ***", 10, false, true, false},
        {"** end of part P1 **", 10, false, false, false},
        {"** BLANKPAR **", 10, false, false, false},
        {"  ********  by hand", 10, false, true, false},
        {"  ********       2.0  by hand", 10, true, true, false},
        {"      .500000000E+02      .40000X000E+02      .300000000E+01", 20, true, true, false},
        {"   1.0XYZ      2.0       3.0", 10, true, false, false},
        {"       1.0       2.0   by hand", 10, true, false, false},
        {"       NaN       NaN       NaN", 10, true, true, false},
        {"       Inf      -inf  Infinity", 10, true, true, false},
        {"1.0, 2.0, 3.0", 10, true, true, false},
        {"----------", 10, true, true, false},
        {"$$", 10, true, true, false},
        {"  000 0.0PART   ", 10, true, false, false},
    };
    for (const Case& c : cases) {
        const kestor::LinRecordShape shape = kestor::linRecordShape(c.record, c.width);
        EXPECT_EQ(shape.point, c.point) << c.record << " at width " << c.width;
        EXPECT_EQ(shape.part, c.part) << c.record << " at width " << c.width;
        EXPECT_EQ(shape.outline, c.outline) << c.record << " at width " << c.width;
    }
    // Only the 80 columns a reader reads count.
    EXPECT_FALSE(kestor::linRecordShape("made by hand" + std::string(80, ' ') + "***", 10).point);
}

// What a PART record names: the outline's own name (also as the first eight characters of
// a longer one), any name a writer writes as a part of its own whatever it resembles, and a
// record no writer writes near the outline's as the outline's maybe.
TEST(PassedOverRecords, WhatAPartRecordNames)
{
    using kestor::LinPartName;
    struct Case {
        const char* record;
        LinPartName name;
    };
    const Case cases[] = {
        {"PART BLANKPAR", LinPartName::Outline},
        {"PART BLANKPAR ", LinPartName::Outline},
        {"PART BLANKPAR X", LinPartName::Outline},
        {"PART BLANKPARK", LinPartName::OutlineCut},
        {"PART BLANKPAR2", LinPartName::OutlineCut},
        {"PART BLANKPAR*", LinPartName::OutlineCut},
        // Names a writer writes, near the outline's (within one edit, in any case) or not.
        {"PART P1", LinPartName::Part},
        {"PART BLANK", LinPartName::Part},
        {"PART BLANKXXX", LinPartName::Part},
        {"PART BLANKPAD", LinPartName::PartNearOutline},
        {"PART BLANKPA1", LinPartName::PartNearOutline},
        {"PART BLANKPA", LinPartName::PartNearOutline},
        {"PART LANKPAR", LinPartName::PartNearOutline},
        {"PART BLANKPRA", LinPartName::PartNearOutline},
        {"PART blankpar", LinPartName::PartNearOutline},
        {"PART Blank_Pa", LinPartName::Part},
        {"PART BLANKPAD ", LinPartName::PartNearOutline},
        // Records no writer writes: near the outline's, or not.
        {"PART", LinPartName::Part},
        {"PART BLANK*AR", LinPartName::OutlineDamaged},
        {"PART blank*ar", LinPartName::OutlineDamaged},
        {"PART  BLANKPAR", LinPartName::OutlineDamaged},
        {"PART  BLANKPXD", LinPartName::Part},
        {"PART BLANKPA R", LinPartName::OutlineDamaged},
        {"PART BLANK PA", LinPartName::Part},
        {"PARTBLANKPAR", LinPartName::OutlineDamaged},
        {"PART\tBLANKPAD", LinPartName::OutlineDamaged},
        {"PART BLANKPA\xC4", LinPartName::OutlineDamaged},
        // Letters of its name written over by asterisks, as many or fewer.
        {"PART ********", LinPartName::OutlineDamaged},
        {"PART BLAN****", LinPartName::OutlineDamaged},
        {"PART ****", LinPartName::OutlineDamaged},
        {"PART *", LinPartName::OutlineDamaged},
        {"PART BLANK**R", LinPartName::OutlineDamaged},
        {"PART P*", LinPartName::Part},
        {"PART *1", LinPartName::Part},
    };
    for (const Case& c : cases) EXPECT_EQ(kestor::linPartName(c.record), c.name) << c.record;
    // The table every reader's test takes, where its record is a PART record.
    for (const testsupport::PartRecordCase& c : testsupport::kPartRecordsNearTheOutline) {
        if (std::string_view(c.record).substr(0, 4) != "PART") continue;
        const LinPartName name = kestor::linPartName(c.record);
        switch (c.verdict) {
            case testsupport::PartRecordVerdict::Part: EXPECT_EQ(name, LinPartName::Part) << c.record; break;
            case testsupport::PartRecordVerdict::NearOutline:
                EXPECT_EQ(name, LinPartName::PartNearOutline) << c.record;
                break;
            case testsupport::PartRecordVerdict::Outline: EXPECT_EQ(name, LinPartName::Outline) << c.record; break;
            case testsupport::PartRecordVerdict::OutlineCut: EXPECT_EQ(name, LinPartName::OutlineCut) << c.record; break;
            case testsupport::PartRecordVerdict::Damaged: EXPECT_EQ(name, LinPartName::OutlineDamaged) << c.record; break;
        }
    }
    EXPECT_EQ(kestor::describePartNearOutline(53, "PART BLANKPA", "BLANKPA", false),
              "record 53 'PART BLANKPA': part 'BLANKPA' is meshed and developed as a part: named BLANKPAR, it would be "
              "the blank outline");
    EXPECT_EQ(kestor::describeOutlineNameCut(12, "PART BLANKPARK", true),
              "RECORD 12 'PART BLANKPARK': A PART'S NAME IS READ AS ITS FIRST 8 CHARACTERS: BLANKPAR, THE BLANK "
              "OUTLINE'S PART, WHICH IS NOT MESHED");
    EXPECT_EQ(kestor::describePartLikeTheOutline(12, "PART  blankpar", " blankpa", true),
              "RECORD 12 'PART  blankpar': PART ' blankpa' MAY BE THE BLANK OUTLINE'S PART BLANKPAR, ITS NAME DAMAGED: "
              "WHAT FOLLOWS IS MESHED INTO IT");
    EXPECT_EQ(kestor::describePartLikeTheOutline(12, "PART BLANKPRA", "BLANKPRA", false),
              "record 12 'PART BLANKPRA': part 'BLANKPRA' may be the blank outline's part BLANKPAR, its name damaged: "
              "what follows is meshed into it");
}

// A run of records passed over is a note only where it can have held nothing.
TEST(PassedOverRecords, ARunIsJudgedByWhatStandsAroundIt)
{
    using kestor::LinLineBefore;
    using kestor::LinNext;
    const LinLineBefore none, model{LinLineBefore::ModelLine}, loop{LinLineBefore::BoundaryLine, 1, 2};
    const char* const stars = "****";
    const char* const comment = "written by a user's own tool";
    struct Case {
        const char* name;
        const char* record;  // each record of the run
        int records;
        LinLineBefore line;
        const char* part;  // in force
        LinNext next;
        double openGap;    // of the loop before the run
        bool lost;
        const char* reason;
    };
    const Case cases[] = {
        {"misspelt header before a PART record", "VELT DAAT", 1, none, "", LinNext::Part, 0, false, "no geometry in it"},
        {"comment at the end after a closed loop", comment, 1, loop, "P1", LinNext::End, 0, false, "no geometry in it"},
        {"comment after the PART record", comment, 1, none, "P1", LinNext::Surf, 0, false, "no geometry in it"},
        {"comment between two surfaces", comment, 1, loop, "P1", LinNext::Surf, 0, false, "no geometry in it"},
        {"comment before a LINE record", comment, 1, none, "P1", LinNext::Line, 0, false, "no geometry in it"},
        {"comment before a boundary line's LINE record", comment, 1, loop, "P1", LinNext::Line, 0, false,
         "no geometry in it"},
        // Text after a model line's points is no point it lacks; before what no PART
        // record named, text that is no PART record named nothing.
        {"comment after a model line's points", comment, 1, model, "P1", LinNext::Surf, 0, false, "no geometry in it"},
        {"comment at the end after a model line", "$$ SURFACE 2 OF THE CUP WALL", 1, model, "P1", LinNext::End, 0,
         false, "no geometry in it"},
        {"comment before the first LINE record, no PART record", comment, 1, none, "", LinNext::Line, 0, false,
         "no geometry in it"},
        {"comment after a model line, no PART record", comment, 1, model, "", LinNext::Surf, 0, false,
         "no geometry in it"},
        {"comment before the blank outline's surface", comment, 1, loop, "BLANKPAR", LinNext::Surf, 0, false,
         "no geometry in it"},
        {"points after it", stars, 1, none, "P1", LinNext::Point, 0, true,
         "the points after it are read otherwise than it meant"},
        {"comment before points", comment, 1, model, "P1", LinNext::Point, 0, true,
         "the points after it are read otherwise than it meant"},
        {"points after a run", stars, 2, loop, "P1", LinNext::Point, 60, true,
         "the points after them are read otherwise than they meant"},
        {"after a model line's points", stars, 1, model, "P1", LinNext::Part, 0, true,
         "the line before it may lack points it held"},
        {"a damaged point after a model line's points", "       1.0       2.X       3.0", 1, model, "P1",
         LinNext::End, 0, true, "the line before it may lack points it held"},
        {"a point with a field damaged after a model line's points", "   1.0XYZ      2.0       3.0", 1, model, "P1",
         LinNext::Line, 0, true, "the line before it may lack points it held"},
        {"a comment beginning with numbers after a model line's points", "  1 2 3 this is a note", 1, model, "P1",
         LinNext::Line, 0, false, "no geometry in it"},
        {"two comments after a model line's points", comment, 2, model, "P1", LinNext::End, 0, true,
         "the line before them may lack points they held"},
        {"at a loop left open", stars, 2, loop, "P1", LinNext::Surf, 60.93, true,
         "the loop before them is left open, its ends 60.93 apart: they may have held its last points"},
        {"a comment at a loop left open", comment, 1, loop, "P1", LinNext::Surf, 60.93, true,
         "the loop before it is left open, its ends 60.93 apart: it may have held its last points"},
        {"two records before a PART record", comment, 2, none, "P1", LinNext::Part, 0, true,
         "together they may have held a line of their own"},
        {"a damaged PART record after the blank outline's", "PRAT G402N001", 1, loop, "BLANKPAR", LinNext::Surf, 0,
         true, "it may have named the part of what follows, which is read into part BLANKPAR"},
        // Between meshed surfaces a damaged PART record naming the blank outline may have
        // put what follows out of the mesh; one naming another part, or text that only
        // mentions the outline, put nothing out of it.
        {"a damaged PART BLANKPAR record between meshed surfaces", "PQRT BLANKPAR", 1, loop, "P1", LinNext::Surf, 0,
         true, "it may have named the blank outline's part BLANKPAR for what follows, which is meshed into part P1"},
        {"its keyword two letters off, before a free line", "QQRT BLANKPAR", 1, loop, "P1", LinNext::Line, 0, true,
         "it may have named the blank outline's part BLANKPAR for what follows, which is meshed into part P1"},
        {"a letter of it overwritten", "PA*T BLANKPAR", 1, model, "P1", LinNext::Surf, 0, true,
         "it may have named the blank outline's part BLANKPAR for what follows, which is meshed into part P1"},
        {"its name overwritten", "QQRT ********", 1, loop, "P1", LinNext::Surf, 0, true,
         "it may have named the blank outline's part BLANKPAR for what follows, which is meshed into part P1"},
        {"a comment in asterisks between meshed surfaces", "*** SURFACE 2 ***", 1, loop, "P1", LinNext::Surf, 0,
         false, "no geometry in it"},
        {"a comment in asterisks after a model line's points", "*** SURFACE 2 ***", 1, model, "P1", LinNext::Surf, 0,
         false, "no geometry in it"},
        {"a letter of it overwritten after a loop", "PA*T BLANKPAR", 1, loop, "P1", LinNext::Surf, 0, true,
         "it may have named the blank outline's part BLANKPAR for what follows, which is meshed into part P1"},
        {"a record overwritten between meshed surfaces", stars, 1, loop, "P1", LinNext::Surf, 0, true,
         "it may have named the blank outline's part BLANKPAR for what follows, which is meshed into part P1"},
        {"a line of dashes between meshed surfaces", "----------", 1, loop, "P1", LinNext::Surf, 0, false,
         "no geometry in it"},
        {"a PART record two letters off after the blank outline's", "QQRT P1", 1, loop, "BLANKPAR", LinNext::Surf, 0,
         true, "it may have named the part of what follows, which is read into part BLANKPAR"},
        // Inside a surface, before its own boundary line, no PART record can have stood.
        {"a damaged PART BLANKPAR record inside a surface", "QQRT BLANKPAR", 1, loop, "P1", LinNext::BoundaryLine, 0,
         false, "no geometry in it"},
        {"a record overwritten inside the blank outline's surface", stars, 1, none, "BLANKPAR", LinNext::BoundaryLine,
         0, false, "no geometry in it"},
        {"a damaged PART record of another meshed part", "PQRT P2", 1, loop, "P1", LinNext::Surf, 0, false,
         "no geometry in it"},
        {"text naming the outline between meshed surfaces", "$$ BLANKPAR FOLLOWS LATER", 1, loop, "P1",
         LinNext::Surf, 0, false, "no geometry in it"},
        {"a PART record overwritten after the header", stars, 1, none, "", LinNext::Line, 0, true,
         "it may have named the part of what follows, which is read into no part"},
        {"a damaged PART record after a model line, no PART record", "part p1", 1, model, "", LinNext::Surf, 0, true,
         "it may have named the part of what follows, which is read into no part"},
    };
    for (const Case& c : cases) {
        kestor::PassedOverRecords runs;
        for (int r = 0; r < c.records; ++r) runs.add(7 + r, c.record, c.record, 10, c.line, c.part);
        EXPECT_TRUE(runs.pending());
        // The reader settles a run on a LINE record before it knows whose line that is.
        const bool boundary = c.next == LinNext::BoundaryLine;
        runs.settle(boundary ? LinNext::Line : c.next, 20);
        runs.boundaryLineTaken(21);
        if (boundary) runs.boundaryLineTaken(20);
        const auto verdicts = runs.judge([&](int, int) { return c.openGap; });
        ASSERT_EQ(verdicts.size(), 1u) << c.name;
        EXPECT_EQ(verdicts[0].lost, c.lost) << c.name;
        EXPECT_EQ(verdicts[0].reason, c.reason) << c.name;
        EXPECT_EQ(runs.endsLine(1, 2), c.line.kind == LinLineBefore::BoundaryLine && c.next != LinNext::Point) << c.name;
    }
    // Separate runs are judged apart; a run is told by its first record's text.
    const LinLineBefore noLine;
    kestor::PassedOverRecords runs;
    runs.add(3, "PRAT G402N001", "PRAT G402N001", 20, noLine, "BLANKPAR");
    runs.settle(LinNext::Surf, 4);
    runs.add(9, "surf      2", "surf      2", 20, noLine, "P1");
    runs.add(10, "xx", "xx", 20, noLine, "P1");
    runs.settle(LinNext::End, 0);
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
TEST(BoundaryCheck, MeasuresDistancesOnAnalyticSurfaces)
{
    const kestor::BSplinePatch cylinder = quarterCylinder(50);
    for (int i = 0; i <= 8; ++i) {
        const double t = 0.125 * i;
        const Xyz3 p = cylinder.at(t, 0.5);
        EXPECT_NEAR(std::hypot(p[0], p[1]), 50, 1e-9) << t;
        EXPECT_NEAR(p[2], 40, 1e-9);
    }
    const kestor::PatchDistance distance(cylinder);
    double uv[2];
    EXPECT_NEAR(distance.of({50 / std::sqrt(2.0), 50 / std::sqrt(2.0), 30}, 0, uv), 0, 1e-6);
    EXPECT_NEAR(uv[0], 0.5, 1e-6);
    EXPECT_NEAR(uv[1], 30.0 / 80, 1e-6);
    EXPECT_NEAR(distance.of({53 / std::sqrt(2.0), 53 / std::sqrt(2.0), 30}, 0), 3, 1e-6);
    EXPECT_NEAR(distance.of({0, 0, 30}, 0), 50, 1e-6);
    EXPECT_NEAR(distance.of({60, 0, 90}, 0), std::hypot(10, 10), 1e-6);
}


// Without (u, v) curves a surface is meshed over its parameter range: its line may run over
// it anywhere but past its edge, beyond single points, and a surface that folds back on
// itself or covers no area is refused. Each case alike at any scale and in millimetres and
// inches: the tolerance is a share of the surface's own size.
TEST(BoundaryCheck, SurfacesWithoutCurvesByTheirLineAndShape)
{
    using Kind = kestor::BoundaryCheck::LineNote::Kind;
    using Shape = kestor::BoundaryCheck::OffSurface::Shape;
    struct Case {
        const char* name;
        kestor::BSplinePatch surface;
        std::vector<Xyz3> line;
        double refusedBy;  // 0: kept; -1: refused for its shape
        int noteKind;      // -1: no note, else a Kind
        double notedBy;
        Shape shape = Shape::Boundary;  // refused for
    };
    // A 200 x 100 rectangle whose second u knot and second control point are in each
    // other's places: the trapezoid (0, 0), (1, 0), (200, 100), (0, 100).
    kestor::BSplinePatch swapped = plate(0);
    swapped.knotsU = {0, 0, 1, 200};
    swapped.points = {{0, 0, 0}, {1, 0, 0}, {0, 100, 0}, {200, 100, 0}};
    const std::vector<Xyz3> rectangle = {{0, 0, 0}, {200, 0, 0}, {200, 100, 0}, {0, 100, 0}, {0, 0, 0}};
    // A binder's surface rising to 8 at one corner, its trim loop drawn flat over it.
    kestor::BSplinePatch binder = plate(0);
    binder.points = {{0, 0, 0}, {100, 0, 0}, {0, 80, 0}, {100, 80, 8}};
    const std::vector<Xyz3> flatLoop = {{0, 0, 0}, {100, 0, 0}, {100, 80, 0}, {0, 80, 0}, {0, 0, 0}};
    auto cornerOut = plateOutline(0)[0];
    cornerOut[1] = {120, 0, 0};
    // A plate's outline by 80 points, one of them run over to 300 past the plate's edge.
    std::vector<Xyz3> pushedOut;
    for (int i = 0; i < 80; ++i) {
        const double t = (i % 20) * 5.0;
        const Xyz3 sides[4] = {{t, 0, 0}, {100, t, 0}, {100 - t, 100, 0}, {0, 100 - t, 0}};
        pushedOut.push_back(sides[i / 20]);
    }
    pushedOut.push_back(pushedOut.front());
    pushedOut[10][1] = -300;
    // The plate of a LIN file whose two control-point records are exchanged: its two halves
    // meet at one line and face opposite ways.
    auto bowtie = [](bool exchanged) {
        kestor::BSplinePatch p = plate(0);
        p.knotsU = p.knotsV = {0, 0, 2, 2};
        p.points = {{exchanged ? 10.0 : 0.0, 0, 0}, {exchanged ? 0.0 : 10.0, 0, 0}, {0, 10, 0}, {10, 10, 0}};
        p.u1 = p.v1 = 2;
        return p;
    };
    kestor::BSplinePatch flattened = plate(0);
    flattened.points = {{0, 0, 0}, {100, 0, 0}, {50, 0, 0}, {150, 0, 0}};
    const int none = -1;
    const Case cases[] = {
        {"rectangle", plate(0), plateOutline(0)[0], 0, none, 0},
        {"rectangle, two records swapped", swapped, rectangle, 199 * 100 / std::hypot(199, 100), none, 0},
        {"binder's trim loop over its surface", binder, flatLoop, 0, none, 0},
        {"a point of its line run over past its edge", plate(0), pushedOut, 0, int(Kind::PastEdge), 300},
        {"a corner of its line moved past its edge", plate(0), cornerOut, 20, none, 0},
        // A loop given open, one end of it moved past the edge: its other end gives that corner
        // where the surface has it. Closed again (the corner given once) or with a second point
        // off, the surface is refused as above.
        {"its loop's first point moved past its edge", plate(0),
         {{0, -20, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}, {0, 0, 0}}, 0, int(Kind::PastEdge), 20},
        {"its loop's last point moved past its edge", plate(0),
         {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}, {-20, 0, 0}}, 0, int(Kind::PastEdge), 20},
        {"quarter cylinder by its corners, its first point's x of the other sign", quarterCylinder(5, 3),
         {{-5, 0, 0}, {0, 5, 0}, {0, 5, 3}, {5, 0, 3}, {5, 0, 0}}, 0, int(Kind::PastEdge), 5},
        {"its loop's first corner moved past its edge, closed", plate(0),
         {{0, -20, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}, {0, -20, 0}}, 20, none, 0},
        {"its loop's first point and a corner moved past its edge", plate(0),
         {{0, -20, 0}, {120, 0, 0}, {100, 100, 0}, {0, 100, 0}, {0, 0, 0}}, 20, none, 0},
        // Its 3-D line one point: judged by its own shape.
        {"10 x 10 plate, its line one point", bowtie(false), {{0, 0, 0}}, 0, none, 0},
        {"two control points exchanged, its line one point", bowtie(true), {{0, 0, 0}}, -1, none, 0, Shape::Folded},
        {"two control points exchanged, its line around the plate", bowtie(true),
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}, -1, none, 0, Shape::Folded},
        {"sheet bent back by 150 degrees", bentSheet(150), {{0, 0, 0}}, 0, none, 0},
        {"sheet bent back by 175 degrees", bentSheet(175), {{0, 0, 0}}, -1, none, 0, Shape::Folded},
        {"sheet folded flat on itself", bentSheet(180), {{0, 0, 0}}, -1, none, 0, Shape::Folded},
        {"plate whose control points lie on a line", flattened, {{0, 0, 0}}, -1, none, 0, Shape::NoArea},
    };
    for (const Case& c : cases)
        for (const double scale : {1.0, 1e-3, 1e3})
            for (const double mmPerUnit : {1.0, 25.4}) {
                SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(scale) + " of " + std::to_string(mmPerUnit) +
                             " mm");
                kestor::BoundaryCheck check(mmPerUnit);
                check.add(1, scaled(c.surface, scale), 0, scaled({c.line}, 0, scale));
                check.settle();
                ASSERT_EQ(check.offSurfaces().size(), c.refusedBy != 0 ? 1u : 0u);
                if (c.refusedBy != 0) EXPECT_EQ(check.offSurfaces()[0].shape, c.shape);
                if (c.refusedBy > 0)
                    EXPECT_NEAR(check.offSurfaces()[0].offBy, c.refusedBy * scale, 0.1 * c.refusedBy * scale);
                ASSERT_EQ(check.lineNotes().size(), c.noteKind == none ? 0u : 1u);
                if (c.noteKind != none) {
                    EXPECT_EQ(int(check.lineNotes()[0].kind), c.noteKind);
                    EXPECT_NEAR(check.lineNotes()[0].offBy, c.notedBy * scale, 1e-3 * c.notedBy * scale);
                }
                EXPECT_EQ(check.ruleOf(1), nullptr);
                EXPECT_TRUE(check.parted().empty());
            }
}

namespace {

// A face of a part: its surface, its parameter-curve flag and its boundary lines.
struct Face {
    kestor::BSplinePatch surface;
    int flag = 1;
    std::vector<std::vector<Xyz3>> lines;
};

// A flat face x0..x1 by y0..y1, bilinear, its parameters 0..1.
kestor::BSplinePatch flat(double x0, double y0, double x1, double y1) {
    kestor::BSplinePatch p = plate(0);
    p.points = {{x0, y0, 0}, {x1, y0, 0}, {x0, y1, 0}, {x1, y1, 0}};
    return p;
}

// The ring of the box's corners, each moved out along its diagonal by `out`, or the whole
// ring moved by `by`.
std::vector<Xyz3> corners(double x0, double y0, double x1, double y1, double out = 0, Xyz3 by = {0, 0, 0}) {
    const double e = out / std::sqrt(2.0);
    std::vector<Xyz3> r = {{x0 - e, y0 - e, 0}, {x1 + e, y0 - e, 0}, {x1 + e, y1 + e, 0}, {x0 - e, y1 + e, 0}};
    r.push_back(r.front());
    for (Xyz3& p : r)
        for (int c = 0; c < 3; ++c) p[c] += by[c];
    return r;
}

const std::vector<Xyz3> kUnitSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};

// A flat face trimmed by its whole range, its 3-D line `line`.
Face flatFace(double x0, double y0, double x1, double y1, std::vector<Xyz3> line) {
    return {flat(x0, y0, x1, y1), 1, {std::move(line), kUnitSquare}};
}
Face flatFace(double x0, double y0, double x1, double y1) { return flatFace(x0, y0, x1, y1, corners(x0, y0, x1, y1)); }

// The plate of 6,000 mm^2 a tester met: 98 x 60, a 2 x 58 strip beside it and a 2 x 2 tab
// in the corner they leave, whose 3-D line is `tab`.
std::vector<Face> tabPlate(std::vector<Xyz3> tab) {
    return {flatFace(0, 0, 98, 60), flatFace(98, 0, 100, 58), flatFace(98, 58, 100, 60, std::move(tab))};
}

}  // namespace

// Where a surface's 3-D line and its (u, v) curve part, one rule decides, the same in
// millimetres and inches; the line of modelling tolerance is in millimetres (what a part
// of a thousandth of the size takes as one edge, one of a thousand times the size may not),
// the witnesses are the shape's at any scale. Each row: the faces of a part, the last one
// judged, and what decides at 1e-3, 1 and 1e3 of its size.
TEST(BoundaryCheck, PartedRecordsByTheirRule)
{
    using Kind = kestor::BoundaryCheck::LineNote::Kind;
    const int none = -1;
    struct Outcome {
        const char* rule;
        int note = -1, note2 = -1;  // the kinds of the notes on the judged face, -1: none
    };
    const Outcome within{"within modelling tolerance"}, coarse{"within modelling tolerance", int(Kind::Coarse)},
        points{"the 3-D line told off", int(Kind::Points)}, moved{"the 3-D line told off", int(Kind::Shifted)},
        neighbours{"the 3-D line told off", int(Kind::Neighbours)},
        curve{"the (u,v) curve told off", int(Kind::CurveOff)}, curveOrSurface{"the (u,v) curve or the surface told off"},
        alongLine{"within modelling tolerance, the (u,v) curve told off", int(Kind::CurveOff)},
        addUp{"the part's agreements add up"},
        disagree{"witnesses disagree"}, nothing{"nothing tells"},
        // Two loops: the outer (u,v) curve told off by the surface's edge, a point of the
        // hole's 3-D line jumping.
        curveAndPoints{"the (u,v) curve told off", int(Kind::CurveOff), int(Kind::Points)},
        curveAndNothing{"nothing tells", int(Kind::CurveOff)};
    struct Case {
        const char* name;
        std::vector<Face> faces;
        Outcome at[3];          // at 1e-3, 1 and 1e3 of its size
        bool everyFace = false;  // every face of the part judged alike (else the others agree)
    };
    const auto fine = fineOutline(100);
    auto fineWith = [&](auto change) {
        auto lines = fine;
        change(lines);
        return Face{square(100), 1, lines};
    };
    // A 20 x 20 face inside a 30 x 30 surface, alone: its 3-D line `out` larger all round.
    // A w x w face in the middle of a surface of 1.5 w, its 3-D corners `out` off.
    auto innerOf = [](double w, double out) {
        const double a = 0.25 * w, b = 1.25 * w, f = 1.5 * w;
        return Face{flat(0, 0, f, f), 1,
                    {corners(a, a, b, b, out),
                     {{a / f, a / f, 0}, {b / f, a / f, 0}, {b / f, b / f, 0}, {a / f, b / f, 0}, {a / f, a / f, 0}}}};
    };
    auto inner = [&](double out) { return innerOf(20, out); };
    // A plate with a hole, the plate that fills the hole beside it; the first with its
    // control points moved along x by `dx`.
    auto holed = [](double dx) {
        const std::vector<Xyz3> hole = {{30, 30, 0}, {30, 70, 0}, {70, 70, 0}, {70, 30, 0}, {30, 30, 0}};
        const std::vector<Xyz3> holeUv = {{0.3, 0.3, 0}, {0.3, 0.7, 0}, {0.7, 0.7, 0}, {0.7, 0.3, 0}, {0.3, 0.3, 0}};
        return std::vector<Face>{flatFace(30, 30, 70, 70),
                                 {flat(dx, 0, 100 + dx, 100), 1, {corners(0, 0, 100, 100), hole, kUnitSquare, holeUv}}};
    };
    // Two 100 x 100 plates side by side; the second's 3-D corner or (u, v) corner at the
    // shared edge's end moved 5 along its outer edge.
    auto sideBySide = [](bool curveMoved) {
        Face second = flatFace(100, 0, 200, 100);
        if (curveMoved)
            second.lines[1][0] = second.lines[1][4] = {0.05, 0, 0};
        else
            second.lines[0][0] = second.lines[0][4] = {105, 0, 0};
        return std::vector<Face>{flatFace(0, 0, 100, 100), second};
    };
    // A plate whose range runs on past its (u, v) curve: 200 x 100 by knots 0..2, range 0..1.
    kestor::BSplinePatch longer = flat(0, 0, 200, 100);
    longer.knotsU = {0, 0, 2, 2};
    Face outOfRange{longer, 1, {corners(0, 0, 100, 100), {{0, 0, 0}, {1.05, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}}};
    auto zigzag = [](double w, double a) { return Face{square(w), 1, noisyOutline(w, a)}; };
    const auto long200 = quarterCylinder(100, 200);
    std::vector<Xyz3> chords;
    for (int i = 0; i <= 3; ++i) chords.push_back(long200.at(i / 3.0, 0));
    for (int i = 3; i >= 0; --i) chords.push_back(long200.at(i / 3.0, 1));
    chords.push_back(chords.front());
    const auto big = quarterCylinder(100, 200);
    auto dropped = sampledOutline(big);
    dropped[0].erase(dropped[0].begin() + 20);
    kestor::BSplinePatch twisted = flat(3000, 0, 3020, 20);
    twisted.points[3][2] = 15;
    kestor::BSplinePatch weightsChanged = quarterCylinder(50);
    weightsChanged.weights = {1, 1, 1, 1, 1, 1};  // no longer a circle: the middle at 53.03
    // A knot record and the second control point in each other's places: the knots still a
    // knot vector (0, 0, 1, 100), the plate a trapezoid whose long side runs near the diagonal.
    kestor::BSplinePatch trapezoid = plate(0);
    trapezoid.knotsU = {0, 0, 1, 100};
    trapezoid.points = {{0, 0, 0}, {1, 0, 0}, {0, 100, 0}, {100, 100, 0}};

    // A 200 x 100 plate with a 20 x 20 hole drawn finely: its outer (u, v) corner (1, 0)
    // moved `corner` along its edge, a point of the hole's 3-D line moved `hole` off it.
    auto holedPlate = [](double corner, double hole) {
        const auto outer = rectangleOutline(200, 100, -1, {}, {}, 1, {1 - corner / 200, 0, 0});
        std::vector<Xyz3> line, uv;
        for (int i = 0; i <= 32; ++i) {
            const double t = (i % 32 % 8) * 2.5;
            const Xyz3 sides[4] = {{90, 40 + t, 0}, {90 + t, 60, 0}, {110, 60 - t, 0}, {110 - t, 40, 0}};
            line.push_back(sides[i % 32 / 8]);
            uv.push_back({line.back()[0] / 200, line.back()[1] / 100, 0});
        }
        line[27][1] -= hole;
        return std::vector<Face>{{sheet(200, 100), 1, {outer[0], line, outer[1], uv}}};
    };
    // Two 100 x 100 plates side by side, the first drawn finely: its 3-D line's side along
    // the second moved `side` into it, and its (u, v) corner at (0, 1) moved (`corner`, -`corner`) mm.
    auto sharedAndOuter = [&](double side, double corner) {
        auto lines = fine;
        for (Xyz3& p : lines[0])
            if (p[0] == 100) p[0] += side;
        lines[1][30] = {corner / 100, 1 - corner / 100, 0};
        return std::vector<Face>{flatFace(100, 0, 200, 100), {square(100), 1, lines}};
    };
    // A w x h part of four faces, each a quarter, their 3-D lines exact and their (u, v)
    // curves `in` in along the part's long sides; each face's surface its own rectangle, or
    // one `margin` larger all round.
    auto fourFaces = [](double w, double h, double in, double margin) {
        std::vector<Face> faces;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                const double x0 = i * w / 2, x1 = x0 + w / 2, y0 = j * h / 2, y1 = y0 + h / 2;
                const double sx0 = x0 - margin, sy0 = y0 - margin, sw = x1 - x0 + 2 * margin, sh = y1 - y0 + 2 * margin;
                const double c0 = j == 0 ? y0 + in : y0, c1 = j == 1 ? y1 - in : y1;
                auto at = [&](double x, double y) { return Xyz3{(x - sx0) / sw, (y - sy0) / sh, 0}; };
                faces.push_back({flat(sx0, sy0, sx0 + sw, sy0 + sh), 1,
                                 {corners(x0, y0, x1, y1),
                                  {at(x0, c0), at(x1, c0), at(x1, c1), at(x0, c1), at(x0, c0)}}});
            }
        return faces;
    };
    // A face alone whose 3-D sides lie `out` outside its exact (u, v) curve all round.
    auto outside = [](double a, double b, double out) {
        return std::vector<Face>{flatFace(0, 0, a, b, corners(0, 0, a, b, out * std::sqrt(2.0)))};
    };
    const Case cases[] = {
        // Two records of one edge, each within an exporter's tolerance: 0.1 mm apart at most.
        {"tab, its 3-D corners 0.099 mm out", tabPlate(corners(98, 58, 100, 60, 0.099)), {within, within, neighbours}},
        {"tab, its 3-D corners 0.102 mm out", tabPlate(corners(98, 58, 100, 60, 0.102)), {within, neighbours, neighbours}},
        {"tab, its 3-D corners 0.102 mm in", tabPlate(corners(98, 58, 100, 60, -0.102)), {within, neighbours, neighbours}},
        {"tab, its 3-D corners 0.3 mm out", tabPlate(corners(98, 58, 100, 60, 0.3)), {within, neighbours, neighbours}},
        {"tab, its 3-D line 0.099 mm across", tabPlate(corners(98, 58, 100, 60, 0, {0, 0, 0.099})), {within, within, moved}},
        {"tab, its 3-D line 0.102 mm across", tabPlate(corners(98, 58, 100, 60, 0, {0, 0, 0.102})), {within, moved, moved}},
        {"tab, its 3-D line moved 0.099 mm along", tabPlate(corners(98, 58, 100, 60, 0, {0.099, 0, 0})),
         {within, within, moved}},
        {"tab, its 3-D line moved 0.102 mm along", tabPlate(corners(98, 58, 100, 60, 0, {0.102, 0, 0})),
         {within, moved, moved}},
        // ... whatever the part's size: an exporter's tolerance on a small or narrow part.
        {"2 x 2 plate alone, its 3-D corners 0.099 mm out", {flatFace(98, 58, 100, 60, corners(98, 58, 100, 60, 0.099))},
         {within, within, nothing}},
        {"2 x 2 face alone, its 3-D sides 0.05 mm out (10 %)", outside(2, 2, 0.05), {within, within, nothing}},
        {"10 x 10 plate alone, its 3-D sides 0.05 mm out", outside(10, 10, 0.05), {within, within, nothing}},
        {"1000 x 5 strip alone, its 3-D sides 0.05 mm out", outside(1000, 5, 0.05), {within, within, nothing}},
        {"20 x 20 face alone, its 3-D sides 0.045 mm out (0.9 %)", {inner(0.045 * std::sqrt(2.0))},
         {within, within, nothing}},
        {"20 x 20 face alone, its 3-D sides 0.055 mm out (1.1 %)", {inner(0.055 * std::sqrt(2.0))},
         {within, within, nothing}},
        {"5 x 5 face alone, its 3-D sides 0.02 mm out (1.6 %)", {innerOf(5, 0.02 * std::sqrt(2.0))},
         {within, within, nothing}},
        {"5 x 5 face alone, its 3-D sides 0.03 mm out (2.4 %)", {innerOf(5, 0.03 * std::sqrt(2.0))},
         {within, within, nothing}},
        // Many faces each within it add up over the part, where nothing tells which record
        // is right; the surface's own edge along the line tells the curve off.
        {"5 x 2.5 part of four faces, their (u,v) curves 0.09 mm in along its outline, on larger surfaces",
         fourFaces(5, 2.5, 0.09, 1), {addUp, addUp, nothing}, true},
        {"5 x 2.5 part of four faces, their (u,v) curves 0.09 mm in along its outline",
         fourFaces(5, 2.5, 0.09, 0), {within, alongLine, curve}, true},
        {"50 x 25 part of four faces, their (u,v) curves 0.09 mm in along its outline",
         fourFaces(50, 25, 0.09, 0), {within, alongLine, curve}, true},
        {"50 x 25 part of four faces, their (u,v) curves 0.02 mm in along its outline, on larger surfaces",
         fourFaces(50, 25, 0.02, 1), {within, within, nothing}, true},
        // The 3-D line told off: it jumps at single points where the curve runs on, it lies off
        // the surface once moved back, or the neighbours' edges run along the curve.
        {"plate drawn finely, its first 3-D point lifted by 3", {fineWith([](auto& l) { l[0][0][2] = 3; })},
         {within, points, points}},
        {"plate drawn finely, two neighbouring 3-D points moved 3 past its edge",
         {fineWith([](auto& l) { l[0][5][1] = l[0][6][1] = -3; })}, {within, points, points}},
        {"plate drawn finely, a 3-D point moved 3 in along the plate", {fineWith([](auto& l) { l[0][15][0] = 97; })},
         {within, points, points}},
        {"10 x 10 plate, its 3-D line zig-zagging by 0.3 across it", {zigzag(10, 0.3)}, {within, points, points}},
        {"10 x 10 plate, its 3-D line zig-zagging by 0.75 across it", {zigzag(10, 0.75)}, {within, points, points}},
        {"2 x 2 plate, its 3-D line zig-zagging by 0.03 across it", {zigzag(2, 0.03)}, {within, within, points}},
        {"two plates, the second's 3-D corner at the shared edge moved 5 along", sideBySide(false),
         {within, neighbours, neighbours}},
        // The (u, v) curve told off (and meshed, a loss to confirm).
        {"plate drawn finely, its (u,v) curve bent in by 3 at two points",
         {fineWith([](auto& l) { l[1][5][1] = l[1][6][1] = 0.03; })}, {within, curve, curve}},
        {"plate, its (u,v) corner past the surface's range", {outOfRange}, {within, curve, curve}},
        {"two plates, the second's (u,v) corner at the shared edge moved 5 along", sideBySide(true),
         {within, curve, curve}},
        // A surface moved as a whole: the neighbour in its hole runs along its inner line;
        // nothing tells of its outer one.
        {"plate with a hole moved 5 along, the plate in its hole in place", holed(5),
         {within, curveAndNothing, curveAndNothing}},
        {"plate with a hole, the plate in its hole", holed(0), {within, within, within}},
        // The surface's own edge runs along the line where the curve parts: the curve off.
        {"200 x 100 plate, its (u,v) corner moved 6.5 along its edge",
         {{sheet(200, 100), 1, rectangleOutline(200, 100, -1, {}, {}, 1, {1 - 0.0325, 0, 0})}},
         {within, curve, curve}},
        // Each loop on its own facts: the outer (u,v) corner told off by the surface's edge,
        // the hole's 3-D line by its point jumping.
        {"200 x 100 plate with a hole, its (u,v) corner moved 6 and a point of its hole's 3-D line 1 off",
         holedPlate(6, 1), {within, curveAndPoints, curveAndPoints}},
        {"200 x 100 plate with a hole, its (u,v) corner moved 20 and a point of its hole's 3-D line 1 off",
         holedPlate(20, 1), {alongLine, curveAndPoints, curveAndPoints}},
        {"200 x 100 plate with a hole, a point of its hole's 3-D line 1 off", holedPlate(0, 1), {within, points, points}},
        // A witness at one place says nothing of another: the shared side's line told off
        // by the neighbour, the outer corner's curve by the surface's edge.
        {"two plates, the first's 3-D side along the second moved 3 and its outer (u,v) corner (3, -3)",
         sharedAndOuter(3, 3), {within, disagree, disagree}},
        {"two plates, the first's 3-D side along the second moved 3", sharedAndOuter(3, 0),
         {within, neighbours, neighbours}},
        // Nothing tells: an outer edge, a line by its corners (its corner off, or the
        // surface's corner control point: mirror images), another surface than its boundary's.
        {"2 x 2 washer, its hole's (u,v) curve at radius 0.3 for 0.5", {{square(2), 1, washerOutline(2, 0.5, 0.3)}},
         {within, nothing, nothing}},
        {"2 x 2 washer, its hole's (u,v) curve at radius 0.465 for 0.5", {{square(2), 1, washerOutline(2, 0.5, 0.465)}},
         {within, within, nothing}},
        {"200 x 100 plate by its corners, a 3-D corner moved 5 out along its edge",
         {{sheet(200, 100), 1, rectangleOutline(200, 100, 1, {5, 0, 0})}}, {within, nothing, nothing}},
        {"200 x 100 plate by its corners, a 3-D corner moved 5 in along its edge",
         {{sheet(200, 100), 1, rectangleOutline(200, 100, 1, {-5, 0, 0})}}, {within, nothing, nothing}},
        {"100 x 100 plate by its corners, a 3-D corner lifted by 2.5", {{plate(0), 1, [] {
             auto l = plateOutline(0);
             l[0][2][2] = 2.5;
             return l;
         }()}},
         {within, nothing, nothing}},
        {"20 x 20 plate, a corner control point lifted by 15, beside a 2000 x 1000 plate",
         {flatFace(0, 0, 2000, 1000), {twisted, 1, {corners(3000, 0, 3020, 20), kUnitSquare}}}, {within, nothing, nothing}},
        {"cylinder, its weights changed", {{weightsChanged, 1, cylinderOutline(50)}}, {within, nothing, nothing}},
        {"plate, a knot and a control point swapped", {{trapezoid, 1, plateOutline(0)}}, {within, nothing, nothing}},
        // A line moved as a whole, or the surface: alike.
        // (A part a thousandth of the size, 0.2 mm across, lies within one exporter's
        // tolerance whatever is moved.)
        {"200 x 100 plate by its corners, its 3-D line moved 5 in its plane",
         {flatFace(0, 0, 200, 100, corners(0, 0, 200, 100, 0, {5, 0, 0}))}, {within, nothing, nothing}},
        {"200 x 100 plate by its corners, its 3-D line moved 100 in its plane",
         {flatFace(0, 0, 200, 100, corners(0, 0, 200, 100, 0, {100, 0, 0}))}, {within, nothing, nothing}},
        {"plate, its 3-D line lifted by 2.5", {flatFace(0, 0, 100, 100, corners(0, 0, 100, 100, 0, {0, 0, 2.5}))},
         {within, nothing, nothing}},
        {"20 x 20 face in a larger surface, its 3-D line moved 3 within it",
         {{flat(0, 0, 30, 30), 1, {corners(5, 5, 25, 25, 0, {3, 0, 0}), inner(0).lines[1]}}}, {within, nothing, nothing}},
        // A line drawn coarser than its curve: its points on it.
        {"quarter cylinder, its iso lines' 3-D line 3 chords a quarter arc",
         {{long200, 1, {chords, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}}}}, {coarse, coarse, coarse}},
        {"cylinder, its outline given by 83 points, its curve by 5", {{quarterCylinder(50), 1, cylinderOutline(50)}},
         {within, within, within}},
        {"cylinder sampled alike", {{big, 1, sampledOutline(big)}}, {within, within, within}},
        {"cylinder, a point of its 3-D line missing", {{big, 1, dropped}}, {within, within, within}},
    };
    const double scales[3] = {1e-3, 1, 1e3};
    for (const Case& c : cases)
        for (int at = 0; at < 3; ++at)
            for (const double mmPerUnit : {1.0, 25.4}) {
                const double scale = scales[at];
                SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(scale) + (mmPerUnit > 1 ? " in inches" : ""));
                kestor::BoundaryCheck check(mmPerUnit);
                int record = 0;
                for (const Face& f : c.faces)
                    check.add(++record, scaled(f.surface, scale / mmPerUnit), f.flag,
                              scaled(f.lines, f.flag, scale / mmPerUnit));
                check.settle();
                const kestor::RecordsRule* rule = check.ruleOf(record);
                ASSERT_NE(rule, nullptr);
                EXPECT_STREQ(rule->name, c.at[at].rule);
                std::vector<int> kinds, expected;
                for (const auto& n : check.lineNotes())
                    if (n.record == record) kinds.push_back(int(n.kind));
                for (const int k : {c.at[at].note, c.at[at].note2})
                    if (k != none) expected.push_back(k);
                std::sort(kinds.begin(), kinds.end());
                std::sort(expected.begin(), expected.end());
                EXPECT_EQ(kinds, expected);
                // A loss to confirm is named; no other face of the part is judged off, or
                // every one alike.
                int lost = 0;
                for (const auto& p : check.parted()) lost += p.record == record ? 1 : 0;
                EXPECT_EQ(lost > 0, kestor::lostToConfirm(rule->verdict));
                if (c.everyFace) {
                    for (int r = 1; r < record; ++r) EXPECT_EQ(check.ruleOf(r), rule) << r;
                } else {
                    EXPECT_EQ(std::size_t(lost), check.parted().size());
                }
                // A loop meshed from its line is handed to the readers with the line's
                // points on the surface.
                bool followed = false;
                for (const auto& f : check.followedLines()) followed = followed || f.record == record;
                if (kestor::meshFollowsLine(rule->verdict)) EXPECT_TRUE(followed);
                EXPECT_TRUE(check.offSurfaces().empty());
            }
}

// What the agreements of a part's loops change is summed over the part the surfaces were
// read into, not over the file: four faces of a 5 x 2.5 part, each on a surface larger than
// it, whose (u, v) curves lie 0.09 mm in along the part's outline (each within tolerance,
// nothing telling which record is right) add up to 7.7 % of their part, beside a plate of
// 1000 x 1000 in another part as alone; in the plate's part, to a share of it no more than
// one exporter's tolerance changes.
TEST(BoundaryCheck, AgreementsAddUpOverTheirOwnPart)
{
    for (const int platePart : {-1, 1, 0}) {
        SCOPED_TRACE(platePart);
        kestor::BoundaryCheck check(1.0);
        int record = 0;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                const double x0 = 2.5 * i, y0 = 1.25 * j, x1 = x0 + 2.5, y1 = y0 + 1.25;
                const double c0 = j == 0 ? y0 + 0.09 : y0, c1 = j == 1 ? y1 - 0.09 : y1;
                auto at = [&](double x, double y) { return Xyz3{(x - x0 + 1) / 4.5, (y - y0 + 1) / 3.25, 0}; };
                check.add(++record, flat(x0 - 1, y0 - 1, x1 + 1, y1 + 1), 1,
                          {corners(x0, y0, x1, y1), {at(x0, c0), at(x1, c0), at(x1, c1), at(x0, c1), at(x0, c0)}}, 0);
            }
        if (platePart >= 0) check.add(5, flat(0, 10, 1000, 1010), 1, flatFace(0, 10, 1000, 1010).lines, platePart);
        check.settle();
        const bool addUp = platePart != 0;
        for (int r = 1; r <= 4; ++r) {
            ASSERT_NE(check.ruleOf(r), nullptr);
            EXPECT_STREQ(check.ruleOf(r)->name, addUp ? "the part's agreements add up" : "within modelling tolerance");
        }
        ASSERT_EQ(check.parted().size(), addUp ? 4u : 0u);
        if (!addUp) continue;
        const std::string said = kestor::BoundaryCheck::whyParted(check.parted()[3], "surface 4");
        EXPECT_NE(said.find(": each of the part's boundaries within the tolerance of its drawing, but together they "
                            "change 0.8896 of its area of 11.6 and nothing tells which record is right: the mesh follows "
                            "the (u,v) curve, to be confirmed"),
                  std::string::npos)
            << said;
    }
}

// What is said of each verdict, with the figures the readers pass on: where and how far
// the records part and the area between them, and what told; the line noted takes its
// curve's points.
TEST(BoundaryCheck, WhatIsSaid)
{
    kestor::BoundaryCheck check(1.0);
    // A 20 x 20 plate whose corner control point is lifted by 15, beside a plate of 2000 x
    // 1000: judged at its own size.
    check.add(1, flat(0, 0, 2000, 1000), 1, flatFace(0, 0, 2000, 1000).lines);
    kestor::BSplinePatch twisted = flat(3000, 0, 3020, 20);
    twisted.points[3][2] = 15;
    check.add(2, twisted, 1, {corners(3000, 0, 3020, 20), kUnitSquare});
    // A plate whose 3-D line is lifted by 2.5 (or the plate lowered).
    auto lifted = plateOutline(5000);
    for (Xyz3& p : lifted[0]) p[2] = 2.5;
    check.add(3, plate(5000), 1, lifted);
    // A plate drawn finely whose first 3-D point is lifted by 3.
    auto firstOff = fineOutline(100);
    firstOff[0][0][2] = 3;
    check.add(5, square(100), 1, firstOff);
    check.settle();
    ASSERT_EQ(check.parted().size(), 2u);
    EXPECT_EQ(kestor::BoundaryCheck::whyParted(check.parted()[0], "surface 2"),
              "boundary line 1 of surface 2 and its (u,v) curve 1 on the surface part by up to 12 (point 3 of the line), "
              "an area of 154.7 between them: nothing tells which of the two is right: the mesh follows the (u,v) curve, "
              "to be confirmed");
    EXPECT_EQ(kestor::BoundaryCheck::whyParted(check.parted()[1], "surface 3"),
              "boundary line 1 of surface 3 and its (u,v) curve 1 on the surface part by up to 2.5 (point 1 of the line), "
              "an area of 0 between them, all of the line moved alike by (0, 0, 2.5), as the line or the surface moved "
              "as a whole leaves it: nothing tells which of the two is right: the mesh follows the (u,v) curve, to be "
              "confirmed");
    ASSERT_EQ(check.lineNotes().size(), 1u);
    EXPECT_EQ(kestor::BoundaryCheck::whyNoted(check.lineNotes()[0], "surface 5"),
              "boundary line 1 of surface 5: point 1 lies 3 off its (u,v) curve 1 on the surface: the mesh follows the "
              "(u,v) curve");
    EXPECT_EQ(check.lineNotes()[0].onCurve, fineOutline(100)[0]);
    EXPECT_TRUE(check.followedLines().empty());
    // The 200 x 100 plate whose (u, v) corner is moved by 6.5 along its long edge, its 3-D
    // line along the surface's own edge: the curve takes the line's points on the
    // surface, the plate's corners.
    kestor::BoundaryCheck alone(1.0);
    alone.add(4, sheet(200, 100), 1, rectangleOutline(200, 100, -1, {}, {}, 1, {1 - 0.0325, 0, 0}));
    alone.settle();
    EXPECT_TRUE(alone.parted().empty());
    ASSERT_EQ(alone.lineNotes().size(), 1u);
    EXPECT_EQ(kestor::BoundaryCheck::whyNoted(alone.lineNotes()[0], "surface 4"),
              "(u,v) curve 1 of surface 4 parts up to 6.486 from its boundary line 1: the surface's own edge runs along "
              "the line: the mesh follows the boundary line on the surface");
    ASSERT_EQ(alone.followedLines().size(), 1u);
    const auto& followed = alone.followedLines()[0];
    EXPECT_EQ(followed.record, 4);
    EXPECT_EQ(followed.curveLine, 2);
    ASSERT_EQ(followed.uv.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        for (int c = 0; c < 2; ++c) EXPECT_NEAR(followed.uv[i][c], kUnitSquare[i][c], 1e-9) << i;
    // Told by the neighbours: the plate in the hole of a plate whose control points moved.
    kestor::BoundaryCheck shifted(1.0);
    const std::vector<Xyz3> hole = {{30, 30, 0}, {30, 70, 0}, {70, 70, 0}, {70, 30, 0}, {30, 30, 0}};
    const std::vector<Xyz3> holeUv = {{0.3, 0.3, 0}, {0.3, 0.7, 0}, {0.7, 0.7, 0}, {0.7, 0.3, 0}, {0.3, 0.3, 0}};
    shifted.add(1, flat(30, 30, 70, 70), 1, flatFace(30, 30, 70, 70).lines);
    shifted.add(2, flat(5, 0, 105, 100), 1, {corners(0, 0, 100, 100), hole, kUnitSquare, holeUv});
    shifted.settle();
    ASSERT_EQ(shifted.parted().size(), 1u);
    const std::string said = kestor::BoundaryCheck::whyParted(shifted.parted()[0], "surface 2");
    EXPECT_NE(said.find("nothing tells which of the two is right: the mesh follows the (u,v) curve, to be confirmed"),
              std::string::npos)
        << said;
    // Its hole's curve told off by the plate in it, the mesh follows the line there.
    ASSERT_EQ(shifted.lineNotes().size(), 1u);
    EXPECT_EQ(kestor::BoundaryCheck::whyNoted(shifted.lineNotes()[0], "surface 2"),
              "(u,v) curve 2 of surface 2 parts up to 5 from its boundary line 2: the edges of the neighbouring "
              "surfaces run along the line: the mesh follows the boundary line on the surface");
}

// A loop left open is judged by its gap against its own length: a gap that leaves out a
// share of the loop, or wider than a boundary is drawn, is named on a small plate as on a
// large one; a writer's rounding is not.
TEST(BoundaryCheck, LoopsLeftOpenByTheirOwnLength)
{
    kestor::BSplinePatch strip = plate(0);
    strip.points = {{0, 0, 0}, {1000, 0, 0}, {0, 20, 0}, {1000, 20, 0}};
    // Half the loop of a hole of diameter 9 in the strip's middle, in (u, v).
    std::vector<Xyz3> halfHole;
    for (int i = 0; i <= 18; ++i)
        halfHole.push_back({(500 + 4.5 * std::cos(M_PI * i / 18)) / 1000, (10 + 4.5 * std::sin(M_PI * i / 18)) / 20, 0});
    kestor::BSplinePatch large = plate(0);
    large.points = {{0, 0, 0}, {1000, 0, 0}, {0, 1000, 0}, {1000, 1000, 0}};
    struct Case {
        const char* name;
        kestor::BSplinePatch surface;
        std::vector<Xyz3> curve;
        double gap, length;
        bool open;
        double mmPerUnit = 1;
    };
    const Case cases[] = {
        {"100 x 100 plate open by 1", plate(0), plateOutline(0, 1)[1], 1, 400, true},
        {"100 x 100 plate open by 0.1", plate(0), plateOutline(0, 0.1)[1], 0.1, 400, false},
        {"1000 x 1000 plate open by 12", large, plateOutline(0, 1.2)[1], 12, 4000, true},
        {"1000 x 1000 plate open by 1", large, plateOutline(0, 0.1)[1], 1, 4000, true},
        {"1000 x 1000 plate open by 0.2", large, plateOutline(0, 0.02)[1], 0.2, 4000, false},
        {"half of a hole of 9", strip, halfHole, 9, 9 + 4.5 * M_PI, true},
        {"closed", plate(0), plateOutline(0)[1], 0, 400, false},
        // The cap is 0.3 mm: in inches, 0.0118.
        {"100 x 100 in plate open by 0.28 in", plate(0), plateOutline(0, 0.28)[1], 0.28, 400, true, 25.4},
        {"100 x 100 in plate open by 0.01 in", plate(0), plateOutline(0, 0.01)[1], 0.01, 400, false, 25.4},
        {"100 x 100 plate open by 0.28", plate(0), plateOutline(0, 0.28)[1], 0.28, 400, false},
        {"100 x 100 in plate open by 0.0125 in", plate(0), plateOutline(0, 0.0125)[1], 0.0125, 400, true, 25.4},
        {"100 x 100 in plate open by 0.011 in", plate(0), plateOutline(0, 0.011)[1], 0.011, 400, false, 25.4},
        // Scaled: the share holds on a plate of 0.1, the cap of 0.3 mm on one of 100 000.
        {"0.1 x 0.1 plate open by 0.01", scaled(plate(0), 1e-3), plateOutline(0, 10)[1], 0.01, 0.4, true},
        {"0.1 x 0.1 plate open by 0.007", scaled(plate(0), 1e-3), plateOutline(0, 7)[1], 0.007, 0.4, false},
        {"100 000 x 100 000 plate open by 0.32", scaled(plate(0), 1e3), plateOutline(0, 0.00032)[1], 0.32, 4e5, true},
        {"100 000 x 100 000 plate open by 0.28", scaled(plate(0), 1e3), plateOutline(0, 0.00028)[1], 0.28, 4e5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const kestor::LoopOnSurface loop = kestor::loopOnSurface(c.surface, c.curve);
        EXPECT_NEAR(loop.gap, c.gap, 1e-6 * c.length);
        EXPECT_NEAR(loop.length, c.length, 0.01 * c.length);
        EXPECT_EQ(kestor::loopLeftOpen(loop.gap, loop.length, c.mmPerUnit), c.open);
    }
    // Through the check: the loop named with its gap.
    kestor::BoundaryCheck check(1.0);
    check.add(1, plate(0), 1, plateOutline(0, 60));
    ASSERT_EQ(check.openLoops().size(), 1u);
    EXPECT_NEAR(check.openGap(1, 2), 60, 1e-9);
    EXPECT_EQ(kestor::BoundaryCheck::whyOpen(check.openLoops()[0], "surface 1"),
              "(u,v) curve 1 of surface 1 open, its ends 60 apart on the surface: the loop is closed straight across "
              "the gap");
}
