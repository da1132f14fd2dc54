/*
 * Writes, reads and damages LIN geometry files and checks the models that come back. A sample
 * SurfaceModel goes through write_lin_file and read_lin_file, and its linked lists of surfaces,
 * loops and points are walked beside a second model or beside a Geom_BSplineSurface built from the
 * same data. Hand-written texts cover inch files, ids and damaged records, the latter with the
 * losses and notes of a LinReadReport. The unit is the second argument of write_lin_file but the
 * third of read_lin_file, 1 for inch and 2 for millimetre. Tests that touch files take a scratch
 * folder under a name of their own.
 */
#include "BSplineEval.h"
#include "BSplineSurface.h"
#include "GeomTestUtil.h"
#include "LinFormat.h"
#include "LinGeometry.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "SurfaceModel.h"

#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pnt.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using geomtest::ReadText;
using geomtest::ScratchDir;
using geomtest::WriteText;

namespace {

// Folds a flat knot vector into the distinct knots and multiplicities that Open CASCADE takes: {0,
// 0, 2, 2} becomes knots {0, 2} with multiplicities {2, 2}. Only neighbours are compared, exactly
// and after widening to double, so equal knots must stand together. Both arrays come from new and
// belong to the caller.
void to_occt_knots(const std::vector<float>& flat, TColStd_Array1OfReal*& knots, TColStd_Array1OfInteger*& mults) {
    std::vector<double> k;
    std::vector<int> m;
    for (float f : flat) {
        if (!k.empty() && k.back() == double(f))
            ++m.back();
        else {
            k.push_back(f);
            m.push_back(1);
        }
    }
    knots = new TColStd_Array1OfReal(1, int(k.size()));
    mults = new TColStd_Array1OfInteger(1, int(k.size()));
    for (size_t i = 0; i < k.size(); ++i) {
        knots->SetValue(int(i) + 1, k[i]);
        mults->SetValue(int(i) + 1, m[i]);
    }
}

Handle(Geom_BSplineSurface) to_occt(const BSplineSurface* s) {
    // Open CASCADE's arrays are set up here to count from 1 while the model counts from 0, hence
    // the i + 1 and j + 1 below.
    TColgp_Array2OfPnt poles(1, s->nu, 1, s->nv);
    TColStd_Array2OfReal weights(1, s->nu, 1, s->nv);
    for (int j = 0; j < s->nv; ++j)
        for (int i = 0; i < s->nu; ++i) {
            const float* p = s->ControlPoint(i, j);
            poles.SetValue(i + 1, j + 1, gp_Pnt(p[0], p[1], p[2]));
            // u runs fastest in the model's arrays: in a net of 3 by 2 the weight of (i, j) = (2,
            // 1) is at 2 + 1 * 3 = 5. Types above 10 are rational, such as the cylinder's 11
            // further down; for the others the weights are not read, and 1 throughout gives the
            // plain B-spline.
            weights.SetValue(i + 1, j + 1, s->typeCode > 10 ? double(s->weights[size_t(i + j * s->nu)]) : 1.0);
        }
    TColStd_Array1OfReal *ku, *kv;
    TColStd_Array1OfInteger *mu, *mv;
    to_occt_knots(s->knotsU, ku, mu);
    to_occt_knots(s->knotsV, kv, mv);
    Handle(Geom_BSplineSurface) g =
        new Geom_BSplineSurface(poles, weights, *ku, *kv, *mu, *mv, s->degreeU, s->degreeV);
    // The surface holds its own copies of knots and multiplicities, so these arrays can go once it
    // is built.
    delete ku;
    delete kv;
    delete mu;
    delete mv;
    return g;
}

int count_loops(const BSplineSurface* s) {
    int n = 0;
    for (const ModelCurve* c = s->firstLoop; c; c = c->next) ++n;
    return n;
}

// Everything the LIN file carries must come back equal.
void expect_same_models(const SurfaceModel& a, const SurfaceModel& b) {
    // The counts come first because the walks below step two lists at once, and the inner ones
    // test only one list for its end. A failed ASSERT returns from this helper alone; the calling
    // test goes on.
    ASSERT_EQ(a.surfaceCount, b.surfaceCount);
    ASSERT_EQ(a.curveCount, b.curveCount);
    ASSERT_EQ(a.pointCount, b.pointCount);
    for (const BSplineSurface *s = a.firstSurface, *t = b.firstSurface; s && t; s = s->next, t = t->next) {
        EXPECT_EQ(s->id, t->id);
        EXPECT_EQ(s->trimmed, t->trimmed);
        EXPECT_EQ(s->boundaryWord, t->boundaryWord);
        EXPECT_EQ(s->typeCode, t->typeCode);
        EXPECT_EQ(s->knotsU, t->knotsU);
        EXPECT_EQ(s->knotsV, t->knotsV);
        EXPECT_EQ(s->weights, t->weights);
        EXPECT_EQ(s->controlPoints, t->controlPoints);
        ASSERT_EQ(count_loops(s), count_loops(t));
        for (const ModelCurve *c = s->firstLoop, *d = t->firstLoop; c; c = c->next, d = d->next) {
            ASSERT_EQ(c->pointCount, d->pointCount);
            for (const ModelPoint *p = c->first, *q = d->first; p; p = p->next, q = q->next) {
                EXPECT_EQ(p->u, q->u);
                EXPECT_EQ(p->v, q->v);
                EXPECT_EQ(p->x, q->x);
            }
        }
    }
    for (const ModelCurve *c = a.firstCurve, *d = b.firstCurve; c && d; c = c->next, d = d->next) {
        ASSERT_EQ(c->pointCount, d->pointCount);
        for (const ModelPoint *p = c->first, *q = d->first; p; p = p->next, q = q->next) {
            EXPECT_EQ(p->x, q->x);
            EXPECT_EQ(p->y, q->y);
            EXPECT_EQ(p->z, q->z);
        }
    }
    // The first free point is read without a null test, so both models must hold at least one. The
    // sample model and the text of TwoSurfaces each supply one.
    EXPECT_EQ(a.firstPoint->x, b.firstPoint->x);
    EXPECT_EQ(a.firstPoint->z, b.firstPoint->z);
}

}  // namespace

// A field is 15 characters: a sign place (blank or minus), the point, nine digits and the
// exponent, so the width is the same for both signs. The mantissa lies below 1: 1.5 is .15 times
// 10 to the power 1, and 0.001 is .1 times 10 to the power -2.
TEST(LinFormat, RealFieldText) {
    EXPECT_EQ(lin::FormatReal(1.5), " .150000000E+01");
    EXPECT_EQ(lin::FormatReal(-0.25), "-.250000000E+00");
    EXPECT_EQ(lin::FormatReal(0.001), " .100000000E-02");
    EXPECT_EQ(lin::FormatReal(0.0), " .000000000E+00");
    // Nine significant digits give every float back exactly.
    for (float f : {1.0f / 3.0f, 123456.78f, -7.0e-12f, 3.4e38f}) {
        // The text is read as a double and narrowed afterwards, as the comparison is between
        // floats; 3.4e38 lies just below the largest one.
        double back = 0;
        sscanf(lin::FormatReal(f).c_str(), "%lf", &back);
        EXPECT_EQ(float(back), f);
    }
}

// The sample goes out as a.lin, comes back as `first`, goes out again as b.lin and comes back as
// `second`. The full comparison is between the two models read, because reading adds boundary
// loops that the source need not have. The source itself is compared by control points and by
// shape further down.
TEST(LinGeometry, RoundTripKeepsSurfacesLoopsAndFreeItems) {
    const auto dir = ScratchDir("lin-roundtrip");
    std::unique_ptr<SurfaceModel> source(geomtest::MakeSampleModel());
    ASSERT_EQ(write_lin_file(dir / "a.lin", 2, 1, source.get()), 0);

    SurfaceModel first, second;
    std::string error;
    ASSERT_EQ(read_lin_file(dir / "a.lin", 1, 2, &first, &error), 0) << error;
    ASSERT_EQ(write_lin_file(dir / "b.lin", 2, 1, &first), 0);
    ASSERT_EQ(read_lin_file(dir / "b.lin", 1, 2, &second, &error), 0) << error;
    expect_same_models(first, second);
    // The header takes 26 characters and the PART record 13, counting the blank before each line
    // end, which makes the 39.
    EXPECT_EQ(ReadText(dir / "a.lin").substr(0, 39), "VELT DATA (LARGE FORMAT) \nPART GEOMET \n");

    ASSERT_EQ(first.surfaceCount, 3);
    EXPECT_EQ(first.curveCount, 2);
    EXPECT_EQ(first.pointCount, 1);
    // The trimmed bicubic keeps its outer loop and its hole; the rational surface gets
    // its natural boundary back plus the hole; the plane is untrimmed.
    const BSplineSurface* s1 = first.firstSurface;
    EXPECT_EQ(count_loops(s1), 2);
    EXPECT_EQ(count_loops(s1->next), 2);
    EXPECT_EQ(s1->next->firstLoop->pointCount >= 49, true);
    EXPECT_EQ(s1->next->boundaryWord, 3);
    // An untrimmed surface carries a loop too, its natural boundary, while `trimmed` stays 0. The
    // number of loops therefore does not tell whether a surface is trimmed.
    EXPECT_EQ(count_loops(first.lastSurface), 1);
    EXPECT_EQ(first.lastSurface->trimmed, 0);

    // Same float data as the source, so the evaluation matches Open CASCADE's.
    for (const BSplineSurface *s = source->firstSurface, *t = first.firstSurface; s; s = s->next, t = t->next) {
        // The loop ends on the source's list alone, so the model read must hold at least as many
        // surfaces.
        EXPECT_EQ(s->controlPoints, t->controlPoints);
        // The reference is built from the source and our points come from the model read, so a
        // value changed in writing or reading shows up here as a distance too.
        Handle(Geom_BSplineSurface) g = to_occt(s);
        // First and last knot bound the surface's domain as long as the end knots are repeated
        // degree + 1 times.
        const double u0 = s->knotsU.front(), u1 = s->knotsU.back();
        const double v0 = s->knotsV.front(), v1 = s->knotsV.back();
        for (int i = 0; i <= 10; ++i)
            for (int j = 0; j <= 10; ++j) {
                // The double range is multiplied before it is divided, so i / 10 is not cut to an
                // integer: over 0 to 80, i = 3 gives 24. With i and j from 0 to 10 the 121 samples
                // include the edges.
                const double u = u0 + (u1 - u0) * i / 10, v = v0 + (v1 - v0) * j / 10;
                double ours[3];
                bspline_surface_point_d(u, v, ours, t);
                const gp_Pnt ref = g->Value(u, v);
                // The tolerance grows with the distance from the origin and has a floor of 1: a
                // point 200 away may differ by 2e-7 in double precision and by 0.02 in single, one
                // near the origin by 1e-9 and 1e-4.
                const double scale = std::max(1.0, std::hypot(ref.X(), ref.Y(), ref.Z()));
                EXPECT_NEAR(ours[0], ref.X(), 1e-9 * scale);
                EXPECT_NEAR(ours[1], ref.Y(), 1e-9 * scale);
                EXPECT_NEAR(ours[2], ref.Z(), 1e-9 * scale);
                float single[3];
                bspline_surface_eval(float(u), float(v), single, t);
                EXPECT_NEAR(single[2], ref.Z(), 1e-4 * scale);
            }
    }
    // Trim loop points lie on the surface.
    for (const BSplineSurface* t = first.firstSurface; t; t = t->next)
        for (const ModelCurve* c = t->firstLoop; c; c = c->next)
            for (const ModelPoint* p = c->first; p; p = p->next) {
                double S[3];
                // Loop points carry (u, v) and the space point side by side; evaluating the first
                // and comparing with the second shows that the two still belong together.
                bspline_surface_point_d(p->u, p->v, S, t);
                EXPECT_NEAR(p->z, S[2], 1e-4);
            }
}

// In the plane's record 1 1 1 1 1 the first four fields are the last control-point index in u and
// v and the two degrees, the fifth the type. Each direction thus has 1 + 1 + 2 = 4 knots, written
// three to a record: 0 0 2, then 2. The control points follow with u fastest, then the two
// parameter ranges.
TEST(LinGeometry, InchFilesAreScaledBy25_4) {
    const auto dir = ScratchDir("lin-inch");
    // Small format, no header: a free line, then a plane of 2 x 2 control points in inch.
    WriteText(dir / "inch.lin",
              "LINE     7\r\n"
              "       1.0       2.0       3.0\r\n"
              "       4.0       5.0       6.0\r\n"
              "SURF    12\r\n"
              "    1    0    1     0\r\n"
              "    1    1    1    1    1\r\n"
              "       0.0       0.0       2.0\r\n"
              "       2.0\r\n"
              "       0.0       0.0       2.0\r\n"
              "       2.0\r\n"
              "       0.0       0.0       0.0\r\n"
              "      10.0       0.0       0.0\r\n"
              "       0.0      10.0       0.0\r\n"
              "      10.0      10.0       0.0\r\n"
              "       0.0       2.0\r\n"
              "       0.0       2.0\r\n"
              "LINE     8\r\n"
              "       0.0       0.0       0.0\r\n");
    SurfaceModel model;
    std::string error;
    ASSERT_EQ(read_lin_file(dir / "inch.lin", 1, 1, &model, &error), 0) << error;
    ASSERT_EQ(model.curveCount, 1);
    // The expected value is a product in double rounded once to float. The comparison is exact, so
    // scaling in float instead could miss it by the last bit.
    EXPECT_EQ(model.firstCurve->first->x, float(1.0 * 25.4));
    EXPECT_EQ(model.firstCurve->first->y, float(2.0 * 25.4));
    EXPECT_EQ(model.firstCurve->first->z, float(3.0 * 25.4));
    ASSERT_EQ(model.surfaceCount, 1);
    const BSplineSurface* s = model.firstSurface;
    EXPECT_EQ(s->knotsU.back(), 2.0f);  // knots are not scaled
    // Three floats make a control point, so index 3 is the x of the second one: 10 inch times
    // 25.4.
    EXPECT_EQ(s->controlPoints[3], 254.0f);
    EXPECT_EQ(s->umax, 2.0);
    EXPECT_EQ(s->firstLoop->pointCount, 49);

    // Written back in inch and read again, the values agree to single precision.
    ASSERT_EQ(write_lin_file(dir / "back.lin", 1, 1, &model), 0);
    // The model holds 25.4 and 50.8 here; finding 1 and 2 in the text shows that the writer
    // divided them back to inch.
    EXPECT_NE(ReadText(dir / "back.lin").find("      .100000000E+01      .200000000E+01"), std::string::npos);
    SurfaceModel again;
    ASSERT_EQ(read_lin_file(dir / "back.lin", 1, 1, &again, &error), 0) << error;
    for (const ModelPoint *p = model.firstCurve->first, *q = again.firstCurve->first; p; p = p->next, q = q->next) {
        // Multiplying and dividing by 25.4 can each round, so this comparison allows the four
        // units in the last place of EXPECT_FLOAT_EQ.
        EXPECT_FLOAT_EQ(p->x, q->x);
        EXPECT_FLOAT_EQ(p->z, q->z);
    }
    for (size_t i = 0; i < s->controlPoints.size(); ++i)
        EXPECT_FLOAT_EQ(s->controlPoints[i], again.firstSurface->controlPoints[i]);

    // A loop open by 0.2828 across a corner: 7.2 mm in an inch file, named; 0.28 mm in a
    // millimetre file, within the precision boundaries are drawn to.
    WriteText(dir / "corner.lin",
              "SURF     1\n    1    1    2     0\n    1    1    1    1    1\n       0.0       0.0       1.0\n"
              "       1.0\n       0.0       0.0       1.0\n       1.0\n       0.0       0.0       0.0\n"
              "       4.0       0.0       0.0\n       0.0       4.0       0.0\n       4.0       4.0       0.0\n"
              "       0.0       1.0\n       0.0       1.0\n"
              "LINE\n       0.2       0.0       0.0\n       4.0       0.0       0.0\n       4.0       4.0       0.0\n"
              "       0.0       4.0       0.0\n       0.0       0.2       0.0\n"
              "LINE\n      0.05       0.0       0.0\n       1.0       0.0       0.0\n       1.0       1.0       0.0\n"
              "       0.0       1.0       0.0\n       0.0      0.05       0.0\n");
    // The outline runs from (0.2, 0) to (0, 0.2), and the root of 0.08 is 0.2828. Its (u, v) curve
    // has the same gap, as 0.05 of a side 4 long is 0.2. The text is the same in both passes, so
    // the unit alone decides the verdict.
    for (int unit : {1, 2}) {
        SurfaceModel corner;
        LinReadReport report;
        ASSERT_EQ(read_lin_file(dir / "corner.lin", 1, unit, &corner, &error, &report), 0) << error;
        ASSERT_EQ(report.losses.size(), unit == 1 ? 1u : 0u) << unit;
        // The message gives the gap in the file's own unit, not in millimetres. The size asserted
        // above is what makes losses[0] valid to read.
        if (unit == 1) EXPECT_NE(report.losses[0].find("open, its ends 0.2828 apart"), std::string::npos) << report.losses[0];
    }
}

TEST(LinGeometry, IdsOfAnyWidthAndBlankPart) {
    const auto dir = ScratchDir("lin-ids");
    // The translators' "SURF" + I8 and "LINE" + I8 ids; a BLANKPAR part stays out.
    const std::string v = "     .100000000E+01";
    std::string text = "VELT DATA (LARGE FORMAT)\nPART BLANKPAR\nLINE       1\n" + v + v + v + "\n" + v + v + v + "\n" +
                       "PART C001V001\nLINE12345678\n" + v + v + v + "\n     .200000000E+01" + v + v + "\n";
    WriteText(dir / "ids.lin", text);
    SurfaceModel model;
    std::string error;
    ASSERT_EQ(read_lin_file(dir / "ids.lin", 1, 2, &model, &error), 0) << error;
    EXPECT_EQ(model.curveCount, 1);
    // Both points of the BLANKPAR line have x = 1, so an x of 2 proves that the line kept is the
    // one of part C001V001.
    EXPECT_EQ(model.firstCurve->last->x, 2.0f);
    FILE* f = fopen((dir / "ids.lin").c_str(), "rb");
    // Parse keeps the lines of both parts; the blank part is left out only when the model is
    // built. The second line's eight digits follow LINE without a blank between.
    const lin::Document doc = lin::Parse(f, 1.0);
    fclose(f);
    ASSERT_EQ(doc.lines.size(), 2u);
    EXPECT_EQ(doc.lines[1].line.id, 12345678);
}

TEST(LinGeometry, BadInputGivesAnErrorAndAnEmptyModel) {
    const auto dir = ScratchDir("lin-bad");
    std::unique_ptr<SurfaceModel> source(geomtest::MakeSampleModel());
    ASSERT_EQ(write_lin_file(dir / "good.lin", 2, 1, source.get()), 0);
    const std::string good = ReadText(dir / "good.lin");
    // This is the index, degree and type record of a bicubic surface. Its five fields of five
    // columns take 25 characters, so the cases that cut at +26 and +60 keep it whole and damage
    // the knots after it.
    const size_t bspline = good.find("    4    3    3    3    1");
    ASSERT_NE(bspline, std::string::npos);
    struct Case {
        const char* name;
        std::string text;
    };
    // The binary text needs its length given, because its first byte is a zero that would end the
    // string. Index fields hold the count less one: 9999 9999 asks for 10000 by 10000 control
    // points. With 100 100 99 99 there are enough control points for degree 99, which leaves the
    // degree itself to be refused.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"garbage", "hello world\nthis is no geometry\n"},
        {"binary", std::string("\0\1\2\3VELT", 8)},
        {"truncated in knots", good.substr(0, bspline + 60)},
        {"truncated after SURF", "VELT DATA (LARGE FORMAT)\nPART X\nSURF      1\n"},
        {"bad counts", "VELT DATA (LARGE FORMAT)\nSURF      1\n    a    b\n"},
        {"degree too high", "VELT DATA\nSURF 1\n    1    1    1     0\n  100  100   99   99    1\n"},
        {"too many control points", "VELT DATA\nSURF 1\n    1    1    1     0\n 9999 9999    3    3    1\n"},
        {"unknown kind", "VELT DATA\nSURF 1\n    1    1    1     0\n    3    3    3    3    7\n"},
        {"record too long", "VELT DATA\nLINE 1\n" + std::string(300, '1') + "\n"},
        {"bad knot", good.substr(0, bspline + 26) + "     xx\n"},
        {"id overflow", "VELT DATA\nLINE 99999999999999\n1\n"},
    };
    for (const Case& c : cases) {
        WriteText(dir / "bad.lin", c.text);
        // Model and error are new for each case, so a message left by one cannot satisfy the next.
        // The checks are EXPECT, so a failing case does not stop those after it.
        SurfaceModel model;
        std::string error;
        EXPECT_NE(read_lin_file(dir / "bad.lin", 1, 2, &model, &error), 0) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(model.firstSurface, nullptr) << c.name;
        EXPECT_EQ(model.firstCurve, nullptr) << c.name;
    }
    SurfaceModel model;
    EXPECT_NE(read_lin_file(dir / "missing.lin", 1, 2, &model), 0);
    // The file is the good one written above, so the unit is the only reason left to fail.
    EXPECT_NE(read_lin_file(dir / "good.lin", 1, 7, &model), 0);  // unknown unit state
}

TEST(LinGeometry, FailedWriteLeavesTheOldFile) {
    const auto dir = ScratchDir("lin-write");
    std::unique_ptr<SurfaceModel> source(geomtest::MakeSampleModel());
    WriteText(dir / "keep.lin", "old contents\n");
    EXPECT_NE(write_lin_file(dir / "keep.lin", 9, 1, source.get()), 0);
    EXPECT_EQ(ReadText(dir / "keep.lin"), "old contents\n");
    EXPECT_NE(write_lin_file(dir / "no-such-folder" / "x.lin", 2, 1, source.get()), 0);
    // The cast selects the overload that takes a stream; a null stream gives 1.
    EXPECT_EQ(write_lin_file(static_cast<FILE*>(nullptr), 2, 1, source.get()), 1);
    // On Linux this device opens but takes no data. Output can sit in the stream's buffer, so the
    // error may appear only at a flush, and the writer must still return 1. The stream stays the
    // caller's to close. Where the device does not exist the check is skipped.
    FILE* full = fopen("/dev/full", "w");
    if (full) {
        EXPECT_EQ(write_lin_file(full, 2, 1, source.get()), 1);
        fclose(full);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "keep.lin.tmp"));
}

namespace {

// One record of values in the large format.
std::string Row(std::initializer_list<double> values)
{
    std::string r;
    // Five blanks and the 15 characters of FormatReal make a field of 20 columns, so a point's
    // record is 60 wide.
    for (double v : values) r += "     " + lin::FormatReal(v);
    return r + "\n";
}

// The records of a rational quarter cylinder (radius 50, 80 long, weights 1, 1/sqrt 2, 1).
struct Cylinder {
    // Six u knots (last index 2 + degree 2 + 2), then four v knots (1 + 1 + 2), each direction
    // starting a new record. Knots, weights and points are separate strings so that a case can
    // swap or replace one group.
    std::string knots = Row({0, 0, 0}) + Row({1, 1, 1}) + Row({0, 0, 80}) + Row({80});
    std::string weights = Row({1, 0.707106769, 1}) + Row({1, 0.707106769, 1});
    // u runs fastest: the arc's three points at height 0, then the same at 80. (50, 50) is where
    // the tangents of the arc's ends meet, and the weight 1/sqrt 2 there makes the curve a true
    // circle.
    std::string points = Row({50, 0, 0}) + Row({50, 50, 0}) + Row({0, 50, 0}) + Row({50, 0, 80}) +
                         Row({50, 50, 80}) + Row({0, 50, 80});
};

// Two surfaces: the cylinder trimmed by its outline (its data records in the order
// given) and a bilinear plate beside it, and a free point.
std::string TwoSurfaces(const std::string& cylinderData)
{
    std::string t = "VELT DATA (LARGE FORMAT)\nPART P1\nSURF      1\n    1    1    2     0\n    2    1    2    1   11\n";
    t += cylinderData + Row({0, 1}) + Row({0, 80});
    t += "LINE      1\n" + Row({50, 0, 0}) + Row({0, 50, 0}) + Row({0, 50, 80}) + Row({50, 0, 80}) + Row({50, 0, 0});
    t += "LINE      2\n" + Row({0, 0, 0}) + Row({1, 0, 0}) + Row({1, 80, 0}) + Row({0, 80, 0}) + Row({0, 0, 0});
    t += "SURF      2\n    1    0    1     0\n    1    1    1    1    1\n";
    t += Row({0, 0, 1}) + Row({1}) + Row({0, 0, 1}) + Row({1});
    t += Row({100, 0, 0}) + Row({200, 0, 0}) + Row({100, 100, 0}) + Row({200, 100, 0});
    t += Row({0, 1}) + Row({0, 1});
    t += "LINE      3\n" + Row({100, 0, 0}) + Row({200, 0, 0}) + Row({200, 100, 0}) + Row({100, 100, 0}) +
         Row({100, 0, 0});
    return t + "LINE      4\n" + Row({0, 0, -10});
}

// The text with its line ends written as a carriage return alone.
std::string CarriageReturns(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', '\r');
    return text;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // Only the first match is replaced, so Row({1, 1, 1}) hits the cylinder's u knots. A missing
    // text fails the test, so a case cannot pass on an undamaged file unnoticed.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace

// What the reader passes over or reads otherwise than the file says: a record with no
// geometry in it, a byte-order mark, a misspelt header and weights all negative lose
// nothing (the model is the undamaged file's); a record passed over before points, and
// a surface whose knots or weights are no B-spline's, are named as losses, and the rest
// of the file is read.
TEST(LinGeometry, DamagedRecordsAreNamedAndLossesCounted)
{
    const auto dir = ScratchDir("lin-damaged");
    const Cylinder c;
    const std::string data = c.knots + c.weights + c.points, good = TwoSurfaces(data);
    WriteText(dir / "good.lin", good);
    SurfaceModel reference;
    ASSERT_EQ(read_lin_file(dir / "good.lin", 1, 2, &reference), 0);
    ASSERT_EQ(reference.surfaceCount, 2);
    // Reversing the sign of every weight leaves the rational surface unchanged, since numerator
    // and denominator both change sign. The case expects the undamaged model, weights included, so
    // the reader has to hand them over as positive.
    const std::string negative = Row({-1, -0.707106769, -1}) + Row({-1, -0.707106769, -1});
    struct Case {
        const char* name;
        std::string text;
        bool same;         // the model is the undamaged file's
        int surfaces;
        const char* loss;  // the first loss, or a part of it ("" none)
        const char* note;  // the first note, or a part of it ("" none)
    };
    // Some numbers: 0.99999999 is 1e-8 below 1, less than half a float step there, so as a float
    // it is 1 again. Row({0, 1, 1}) makes the u knots 0 0 0 0 1 1, four equal where degree 2
    // allows three. With the points in the knots' place the u knots begin 50, 0, which falls at
    // knot 2. Sixty asterisks cover one point record.
    const std::vector<Case> cases = {
        {"byte-order mark", "\xEF\xBB\xBF" + good, true, 2, "", ""},
        {"misspelt header", Replaced(good, "VELT DATA", "VELT DAAT"), true, 2, "",
         "record 1 'VELT DAAT (LARGE FORMAT)' read as the header of the large format"},
        {"comment before the PART record", Replaced(good, "PART P1", "COMMENT\nPART P1"), true, 2, "",
         "record 2 not known, passed over: 'COMMENT'; no geometry in it"},
        {"line ends of a carriage return alone", CarriageReturns(good), true, 2, "", ""},
        // A comment where the part in force is meshed holds nothing, and text after a model
        // line's points is none of its points; a record that may have been a point (no
        // text: asterisks) may have been the line's last point.
        {"comment before a surface", Replaced(good, "SURF      2", "COMMENT\nSURF      2"), true, 2, "",
         "record 32 not known, passed over: 'COMMENT'; no geometry in it"},
        {"comment after the last line's point", good + "END\n", true, 2, "",
         "record 53 not known, passed over: 'END'; no geometry in it"},
        {"the last line's last point overwritten", good + std::string(60, '*') + "\n", true, 2,
         "record 53 not known, passed over: '*****", ""},
        // Where no PART record names the part, text names none; a damaged PART record may have.
        {"comment in place of the PART record", Replaced(good, "PART P1", "written by a user's own tool"), false, 2,
         "", "record 2 not known, passed over: 'written by a user's own tool'; no geometry in it"},
        {"PART record damaged", Replaced(good, "PART P1", "PRAT P1"), false, 2,
         "record 2 not known, passed over: 'PRAT P1': it may have named the part of what follows, which is read into "
         "no part",
         ""},
        {"weights all negative", TwoSurfaces(c.knots + negative + c.points), true, 2, "", ""},
        {"knots falling by a writer's rounding", Replaced(good, Row({1, 1, 1}), Row({1, 1, 0.99999999})), false, 2, "",
         ""},
        {"damaged LINE record", Replaced(good, "LINE      2", "LNIE      2"), false, 1,
         "record 26 not known, passed over: 'LNIE      2': the points after it are read otherwise", ""},
        {"knot and control-point records swapped", TwoSurfaces(c.points + c.weights + c.knots), false, 1,
         "surface 1 (record 3) not read: u knots not in order (knot 2 below the one before)", ""},
        {"weights of both signs", TwoSurfaces(c.knots + Row({-1, 0.707106769, 1}) + Row({1, 0.707106769, 1}) + c.points),
         false, 1, "surface 1 (record 3) not read: weights zero or of both signs", ""},
        {"a knot too often", Replaced(good, Row({1, 1, 1}), Row({0, 1, 1})), false, 1,
         "surface 1 (record 3) not read: u knots not a knot vector (a knot 4 times at degree 2)", ""},
    };
    for (const Case& k : cases) {
        WriteText(dir / "damaged.lin", k.text);
        SurfaceModel model;
        std::string error;
        LinReadReport read;
        // Damage of this kind still returns 0; what was left out shows only in the report, unlike
        // the texts of the bad-input test, which fail the whole read.
        ASSERT_EQ(read_lin_file(dir / "damaged.lin", 1, 2, &model, &error, &read), 0) << k.name << ": " << error;
        EXPECT_EQ(model.surfaceCount, k.surfaces) << k.name;
        if (k.same) expect_same_models(reference, model);
        std::string loss;
        // The losses are joined, so the expected text may stand in any of them, while of the notes
        // only the first is looked at. A case that names no loss or no note fails if one turns up.
        for (const std::string& l : read.losses) loss += l + "\n";
        const std::string note = read.notes.empty() ? std::string() : read.notes.front();
        if (*k.loss)
            EXPECT_NE(loss.find(k.loss), std::string::npos) << k.name << ": " << loss;
        else
            EXPECT_EQ(loss, "") << k.name;
        if (*k.note)
            EXPECT_NE(note.find(k.note), std::string::npos) << k.name << ": " << note;
        else
            EXPECT_EQ(note, "") << k.name;
    }
}
