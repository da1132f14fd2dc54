// Files of the desktop and binder LIN writers read by the mesher's reader: the
// same surfaces, ids, boundary lines and values as the desktop reader sees; damaged
// files given the same verdict by both.
#include "BSplineSurface.h"
#include "BinderModel.h"
#include "GeomTestUtil.h"
#include "LinGeometry.h"
#include "LinPartNames.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "QZVLINWriter.h"
#include "SurfaceModel.h"
#include "base/MesherState.h"
#include "base/ReadLin.h"
#include "base/RunLosses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<pellum::Mesher> mesher_read(const std::filesystem::path& path, float mmPerUnit = 1.0f) {
    auto m = std::make_unique<pellum::Mesher>();
    pellum::INIT_MESHER(*m);
    m->con = nullptr;
    m->nod.UNITF = mmPerUnit;
    int status = 0;
    pellum::READ_LIN(*m, path.string(), status, 0);
    EXPECT_EQ(status, 1);
    return m;
}

}  // namespace

TEST(MesherLinCompat, DesktopFileReadsTheSame) {
    const auto dir = geomtest::ScratchDir("compat-desktop");
    std::unique_ptr<SurfaceModel> source(geomtest::MakeSampleModel());
    ASSERT_EQ(write_lin_file(dir / "d.lin", 2, 1, source.get()), 0);
    SurfaceModel desktop;
    ASSERT_EQ(read_lin_file(dir / "d.lin", 1, 2, &desktop), 0);
    const auto m = mesher_read(dir / "d.lin");

    ASSERT_EQ(m->srf.NSURF, desktop.surfaceCount);
    EXPECT_EQ(m->lin.NLINE, desktop.curveCount + desktop.pointCount);
    int boundaryLines = 0, ns = 0;
    for (const BSplineSurface* s = desktop.firstSurface; s; s = s->next) {
        ++ns;
        EXPECT_EQ(m->srf.SURF[ns][11], s->id);
        EXPECT_EQ(m->srf.SURF[ns][3], 1);
        EXPECT_EQ(m->srf.SURF[ns][7], s->boundaryWord);
        boundaryLines += s->boundaryWord;
        // Control points agree value for value.
        const int first = m->srf.SURF[ns][6];
        for (int i = 0; i < s->nu * s->nv; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(m->srf.CPT[first + i][size_t(k)], s->controlPoints[size_t(3 * i + k)]);
    }
    EXPECT_EQ(m->lin.NBLINE, boundaryLines);
    // The (u, v) curve of the first surface's hole (as written) is its last boundary line.
    const BSplineSurface* s = source->firstSurface;
    const int lastLine = m->srf.SURF[1][8] + m->srf.SURF[1][7] - 1;
    const int end = m->lin.BLPT[lastLine], begin = m->lin.BLPT[lastLine - 1] + 1;
    ASSERT_EQ(end - begin + 1, s->lastLoop->pointCount);
    int i = begin;
    for (const ModelPoint* p = s->lastLoop->first; p; p = p->next, ++i) {
        EXPECT_EQ(m->lin.BPT[i][0], p->u);
        EXPECT_EQ(m->lin.BPT[i][1], p->v);
    }
}

TEST(MesherLinCompat, BinderFileReadsTheSame) {
    const auto dir = geomtest::ScratchDir("compat-binder");
    BinderModel binder;
    auto* surface = new BinderSurface;
    surface->degreeU = surface->degreeV = 1;
    surface->countU = surface->countV = 2;
    const double knots[] = {0, 0, 1, 1};
    surface->SetKnotsU(4, knots);
    surface->SetKnotsV(4, knots);
    const QZVPoint3D cps[] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 1}, {10, 10, 1}};
    surface->SetControlPoints(4, cps);
    auto* loop = new BinderCurve(1);
    for (const auto& p : {QZVPoint3D(0, 0, 0), QZVPoint3D(10, 0, 0), QZVPoint3D(10, 10, 1), QZVPoint3D(0, 0, 0)})
        loop->AddPoint(new BinderPoint(0, 0, p, QZVPoint2D()));
    surface->AddTrimLoop(loop);
    binder.AddSurface(surface);
    QZVLINWriter(binder.surfaces, binder.curves, binder.points).Write(dir / "b.lin", "Binder Geometry");
    const auto m = mesher_read(dir / "b.lin");
    ASSERT_EQ(m->srf.NSURF, 1);
    EXPECT_EQ(m->srf.SURF[1][11], 1);
    EXPECT_EQ(m->lin.NBLINE, 1);
    EXPECT_EQ(m->lin.NBPT, 4);
    EXPECT_EQ(m->srf.CPT[m->srf.SURF[1][6] + 3][2], 1.0f);
}

namespace {

using Points = std::vector<std::array<double, 3>>;

std::string point(const std::array<double, 3>& p) {
    char b[64];
    std::snprintf(b, sizeof b, "%10.5f%10.5f%10.5f\n", p[0], p[1], p[2]);
    return b;
}

std::string values(const std::vector<double>& v) {
    std::string t;
    for (size_t i = 0; i < v.size(); ++i) {
        char b[16];
        std::snprintf(b, sizeof b, "%10.6f", v[i]);
        t += b;
        if (i % 3 == 2 || i + 1 == v.size()) t += "\n";
    }
    return t;
}

// A B-spline surface record by record in the small format, trimmed by its 3-D outline
// and that outline's (u, v) curve.
std::string surface(int id, int k1, int m1, int kind, const std::vector<double>& knotsU, const std::vector<double>& weights,
                    const Points& net, const Points& outline, const Points& curve) {
    char b[64];
    std::snprintf(b, sizeof b, "SURF%7d\n%5d%5d%5d%6d\n%5d%5d%5d%5d%5d\n", id, 1, 1, 2, 0, k1, 1, m1, 1, kind);
    std::string t = b + values(knotsU) + values({0, 0, 1, 1});
    if (kind > 10) t += values(weights);
    for (const auto& p : net) t += point(p);
    t += values({0, 1}) + values({0, 1}) + "LINE\n";
    for (const auto& p : outline) t += point(p);
    t += "LINE\n";
    for (const auto& p : curve) t += point(p);
    return t;
}

const Points kSquareCurve = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};

// A flat plate 100 by 100 from x0 on, its 3-D outline at height z.
std::string plate(int id, double x0, double z = 0) {
    return surface(id, 1, 1, 1, {0, 0, 1, 1}, {}, {{x0, 0, 0}, {x0 + 100, 0, 0}, {x0, 100, 0}, {x0 + 100, 100, 0}},
                   {{x0, 0, z}, {x0 + 100, 0, z}, {x0 + 100, 100, z}, {x0, 100, z}, {x0, 0, z}}, kSquareCurve);
}

// A rectangle 200 by 100 without (u, v) curves, its 3-D outline its boundary; with
// `swapped` its second u knot and second control point in each other's places (the
// trapezoid (0, 0), (1, 0), (200, 100), (0, 100)).
std::string rectangle(int id, bool swapped) {
    char b[64];
    std::snprintf(b, sizeof b, "SURF%7d\n%5d%5d%5d%6d\n%5d%5d%5d%5d%5d\n", id, 1, 0, 1, 0, 1, 1, 1, 1, 1);
    std::string t = b + values({0, 0, 1}) + (swapped ? point({200, 0, 0}) : values({1})) + values({0, 0, 1, 1});
    t += point({0, 0, 0}) + (swapped ? values({1}) : point({200, 0, 0})) + point({0, 100, 0}) + point({200, 100, 0});
    t += values({0, 1}) + values({0, 1}) + "LINE\n";
    for (const auto& p : Points{{0, 0, 0}, {200, 0, 0}, {200, 100, 0}, {0, 100, 0}, {0, 0, 0}}) t += point(p);
    return t;
}

// The quarter cylinder's (u, v) curve sampled 20 times along each arc, its 3-D line by
// its four corners only.
std::string cylinderByCorners(int id) {
    const double w = std::sqrt(0.5);
    Points curve;
    for (int i = 0; i <= 20; ++i) curve.push_back({i / 20.0, 0, 0});
    for (int i = 20; i >= 0; --i) curve.push_back({i / 20.0, 1, 0});
    curve.push_back(curve.front());
    return surface(id, 2, 2, 11, {0, 0, 0, 1, 1, 1}, {1, w, 1, 1, w, 1},
                   {{50, 0, 0}, {50, 50, 0}, {0, 50, 0}, {50, 0, 100}, {50, 50, 100}, {0, 50, 100}},
                   {{50, 0, 0}, {0, 50, 0}, {0, 50, 100}, {50, 0, 100}, {50, 0, 0}}, curve);
}

// A rational quarter cylinder of radius 50, 100 long, its outline given along its arcs.
std::string cylinder(int id, const std::vector<double>& weights) {
    Points outline;
    for (int i = 0; i <= 30; ++i) outline.push_back({50 * std::cos(M_PI / 60 * i), 50 * std::sin(M_PI / 60 * i), 0});
    for (int i = 30; i >= 0; --i) outline.push_back({50 * std::cos(M_PI / 60 * i), 50 * std::sin(M_PI / 60 * i), 100});
    outline.push_back(outline.front());
    return surface(id, 2, 2, 11, {0, 0, 0, 1, 1, 1}, weights,
                   {{50, 0, 0}, {50, 50, 0}, {0, 50, 0}, {50, 0, 100}, {50, 50, 100}, {0, 50, 100}}, outline,
                   kSquareCurve);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The records `a` and `b` (1-based) of the text in each other's places.
std::string swapped(const std::string& text, int a, int b) {
    std::vector<std::string> records;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at) + 1;
        records.push_back(text.substr(at, end - at));
        at = end;
    }
    std::swap(records[size_t(a - 1)], records[size_t(b - 1)]);
    std::string out;
    for (const std::string& r : records) out += r;
    return out;
}

}  // namespace

// The two LIN readers, the mesher's and the document's, on files damaged as a tester met
// them: both call the same records a loss or a note, and keep the same surfaces.
TEST(MesherLinCompat, DamagedFilesGetOneVerdict) {
    const auto dir = geomtest::ScratchDir("compat-verdicts");
    const double w = std::sqrt(0.5);
    const std::string head = "VELT DATA\nPART P1\n";
    const std::string good = head + plate(1, 0) + plate(2, 100);
    const std::string stars = std::string(30, '*') + "\n";
    // The first plate's (u, v) curve ends with these records.
    const std::string curveEnd = point({0, 1, 0}) + point({0, 0, 0});
    std::string crOnly = good;
    std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
    struct Case {
        const char* name;
        std::string text;
        bool lost;
        int notes;
        int surfaces;  // of the parts meshed
    };
    const Case cases[] = {
        {"whole", good, false, 0, 2},
        {"line ends of a carriage return alone", crOnly, false, 0, 2},
        {"a comment before the PART record", "VELT DATA\nCOMMENT\nPART P1\n" + plate(1, 0) + plate(2, 100), false, 1, 2},
        {"a comment after the last loop", good + "COMMENT\n", false, 1, 2},
        // Where the part in force is meshed and every count whole, a comment holds nothing.
        {"a comment after the PART record", "VELT DATA\nPART P1\nwritten by a user's own tool\n" + plate(1, 0) + plate(2, 100),
         false, 1, 2},
        {"a comment between two surfaces", head + plate(1, 0) + "$$ SURFACE 2 OF THE CUP WALL\n" + plate(2, 100), false, 1,
         2},
        {"a comment before a free line", good + "$$ A LINE\nLINE\n" + point({1, 2, 3}) + point({4, 5, 6}), false, 1, 2},
        // A 3-D line alone off its curve: named, the surface meshed from its curve.
        {"a plate's 3-D outline lifted by 2.5", head + plate(1, 0, 2.5) + plate(2, 100), false, 1, 2},
        {"a cylinder's 3-D outline by its corners", head + plate(1, 100) + cylinderByCorners(2), false, 1, 2},
        // Without (u, v) curves: another surface than its boundary's is refused.
        {"a rectangle without (u, v) curves", head + plate(1, 300) + rectangle(2, false), false, 0, 2},
        {"a rectangle without (u, v) curves, two records swapped", head + plate(1, 300) + rectangle(2, true), true, 0, 1},
        // The surfaces after the damaged record stay in the blank outline.
        {"a damaged PART record after the blank outline's",
         head + plate(1, 0) + "PART BLANKPAR\n" + plate(3, 200) + "PRAT P1\n" + plate(2, 100), true, 0, 1},
        {"the last two points of a loop overwritten", replaced(good, curveEnd + "SURF", stars + stars + "SURF"), true, 0, 2},
        {"a loop left open", replaced(replaced(good, curveEnd + "SURF", point({0, 1, 0}) + "SURF"),
                                      point({0, 100, 0}) + point({0, 0, 0}) + "LINE", point({0, 100, 0}) + "LINE"),
         true, 0, 2},
        {"a loop open by 1 of its 400", replaced(good, curveEnd + "SURF", point({0, 1, 0}) + point({0, 0.01, 0}) + "SURF"),
         true, 0, 2},
        // The second plate's second u knot record and its second control point: knots that are
        // still a knot vector (0, 0, 1, 200), another surface than its boundary's; meshed from
        // its curve, a loss to confirm.
        {"a knot record and a control point swapped", head + plate(1, 0) + swapped(plate(2, 100), 5, 9), true, 0, 2},
        {"weights all negative", head + plate(1, 0) + cylinder(2, {-1, -w, -1, -1, -w, -1}), false, 0, 2},
        {"weights all -1, not the surface's", head + plate(1, 0) + cylinder(2, {-1, -1, -1, -1, -1, -1}), true, 0, 2},
        {"a control point overrun by a 35-digit number",
         replaced(good, point({200, 0, 0}), "12345678901234567890123456789012345\n"), true, 0, 1},
        {"a free line's point out of range", good + "LINE\n" + point({1, 2, 3}) + "   1.0E+30       0.0       0.0\n",
         true, 0, 2},
        // Point records outside any line or surface belong to nothing: the first surface's
        // records without its SURF record, a point after the PART record; a blank record
        // there reads as nothing.
        {"a SURF record dropped", replaced(good, "SURF      1\n", ""), true, 0, 1},
        {"a point after the PART record", replaced(good, "PART P1\n", "PART P1\n" + point({1, 2, 3})), true, 0, 2},
        {"a blank record after the PART record", replaced(good, "PART P1\n", "PART P1\n\n"), false, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        geomtest::WriteText(dir / "part.lin", c.text);
        SurfaceModel desktop;
        std::string error;
        LinReadReport report;
        ASSERT_EQ(read_lin_file(dir / "part.lin", 1, 2, &desktop, &error, &report), 0) << error;
        const auto m = mesher_read(dir / "part.lin");
        int meshed = 0;
        for (int ns = 1; ns <= m->srf.NSURF; ++ns) meshed += m->lin.PARTMESH[m->srf.SURF[ns][2]] > 0;
        EXPECT_EQ(!report.losses.empty(), c.lost) << ::testing::PrintToString(report.losses);
        EXPECT_EQ(pellum::anythingLost(*m), c.lost) << ::testing::PrintToString(m->readLosses);
        EXPECT_EQ(int(report.notes.size()), c.notes) << ::testing::PrintToString(report.notes);
        EXPECT_EQ(int(m->readNotes.size()), c.notes) << ::testing::PrintToString(m->readNotes);
        EXPECT_EQ(desktop.surfaceCount, c.surfaces);
        EXPECT_EQ(meshed, c.surfaces);
    }
}

// The blank outline in a part of its own after the part's surfaces, its PART record whole or
// damaged, and comments and damaged points between two free lines, in files of millimetres
// and of inches: both readers give one verdict and mesh the same surfaces. A record that may
// have named the outline, or a PART record no writer writes whose name is the outline's
// damaged, is a loss (what follows is meshed as the part); a comment, a part of any name a
// writer writes, a record too far from the outline's are not; a longer name read as the
// outline's by its first eight characters is a note.
TEST(MesherLinCompat, TheBlankOutlinesPartRecordWholeOrDamaged) {
    const auto dir = geomtest::ScratchDir("compat-outline");
    const std::string part = "VELT DATA\nPART P1\n" + plate(1, 0) + plate(2, 100);
    const std::string freeLine = "LINE\n" + point({1, 2, 3}) + point({4, 5, 6});
    struct Case {
        const char* name;
        std::string text;
        bool lost;
        int notes;
        int surfaces;  // of the parts meshed
    };
    const auto outline = [&](const std::string& record) { return part + record + "\n" + plate(3, 200); };
    std::vector<Case> cases = {
        {"its keyword a letter off", outline("PQRT BLANKPAR"), true, 0, 3},
        {"its keyword overwritten", outline("XXXX BLANKPAR"), true, 0, 3},
        {"in lower case", outline("part blankpar"), true, 0, 3},
        {"five edits off", outline("XXXXX BLANKPAR"), false, 1, 3},
        {"a part of another name", outline("PART BLANKXXX"), false, 0, 3},
        {"a damaged PART record of another part", outline("PQRT P2"), false, 1, 3},
        {"a comment naming the outline", outline("$$ BLANKPAR FOLLOWS LATER"), false, 1, 3},
        {"its name's end overwritten, asterisks fewer", outline("PART BLAN**"), true, 0, 3},
        {"its name overwritten, its keyword two letters off", outline("QQRT ********"), true, 0, 3},
        {"a comment in asterisks between the part's surfaces",
         "VELT DATA\nPART P1\n" + plate(1, 0) + "*** SURFACE 2 ***\n" + plate(2, 100) + "PART BLANKPAR\n" + plate(3, 200),
         false, 1, 2},
        {"a line of dashes in its place", outline("----------"), false, 1, 3},
        {"a bare comment mark in its place", outline("$$"), false, 1, 3},
        {"a comment beginning with numbers between free lines", part + freeLine + "1 2 3 this is a note\n" + freeLine,
         false, 1, 2},
        {"the same a field further", part + freeLine + "    1 2 3 this is a note\n" + freeLine, false, 1, 2},
        {"a point with a field damaged between free lines", part + freeLine + "   1.0XYZ      2.0       3.0\n" + freeLine,
         true, 0, 2},
        {"a point with a field changed between free lines", part + freeLine + "       1.0       2.X       3.0\n" + freeLine,
         true, 0, 2},
    };
    // Names near the outline's: a part of its own where a writer writes them.
    using testsupport::PartRecordVerdict;
    for (const testsupport::PartRecordCase& c : testsupport::kPartRecordsNearTheOutline) {
        const bool outlineRead = c.verdict == PartRecordVerdict::Outline || c.verdict == PartRecordVerdict::OutlineCut;
        cases.push_back({c.record, outline(c.record), c.verdict == PartRecordVerdict::Damaged,
                         c.verdict == PartRecordVerdict::OutlineCut || c.verdict == PartRecordVerdict::NearOutline ? 1 : 0,
                         outlineRead ? 2 : 3});
    }
    for (const int units : {2, 1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (units == 1 ? " (inch)" : " (mm)"));
            geomtest::WriteText(dir / "part.lin", c.text);
            SurfaceModel desktop;
            std::string error;
            LinReadReport report;
            ASSERT_EQ(read_lin_file(dir / "part.lin", 1, units, &desktop, &error, &report), 0) << error;
            const auto m = mesher_read(dir / "part.lin", units == 1 ? 25.4f : 1.0f);
            int meshed = 0;
            for (int ns = 1; ns <= m->srf.NSURF; ++ns) meshed += m->lin.PARTMESH[m->srf.SURF[ns][2]] > 0;
            EXPECT_EQ(!report.losses.empty(), c.lost) << ::testing::PrintToString(report.losses);
            EXPECT_EQ(pellum::anythingLost(*m), c.lost) << ::testing::PrintToString(m->readLosses);
            EXPECT_EQ(int(report.notes.size()), c.notes) << ::testing::PrintToString(report.notes);
            EXPECT_EQ(int(m->readNotes.size()), c.notes) << ::testing::PrintToString(m->readNotes);
            EXPECT_EQ(desktop.surfaceCount, c.surfaces);
            EXPECT_EQ(meshed, c.surfaces);
        }
    }
}
