/*
 * Writes a small binder model to a LIN file and reads it back through two readers, the binder one
 * and the desktop one, so both are held to the same bytes. make_binder builds the input; the test
 * hands its surface, curve and point lists to the writer and compares what comes back. A file that
 * breaks off, one that does not exist and a path that cannot be written then cover the failures.
 */
#include "BinderModel.h"
#include "BSplineSurface.h"
#include "GeomTestUtil.h"
#include "LinGeometry.h"
#include "ModelCurve.h"
#include "QZVException.h"
#include "QZVLINReader.h"
#include "QZVLINWriter.h"
#include "SurfaceModel.h"

#include <gtest/gtest.h>

namespace {

// A 5 x 5 bicubic binder surface over [0, 100] x [0, 80], one trim loop.
BinderModel* make_binder() {
    auto* model = new BinderModel;
    auto* s = new BinderSurface;
    s->degreeU = s->degreeV = 3;
    s->countU = s->countV = 5;
    // A clamped cubic with 5 control points needs 5 + 3 + 1 = 9 knots. The single inner knot at 1
    // splits the range 0 to 2 into two spans.
    const double knots[] = {0, 0, 0, 0, 1, 2, 2, 2, 2};
    s->SetKnotsU(9, knots);
    s->SetKnotsV(9, knots);
    // The u index runs fastest, so point (i, j) lies at index 5 * j + i. The last one, index 24,
    // has z = 0.5 * 4 * 4 = 8, which the test looks up after reading.
    std::vector<QZVPoint3D> cps;
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i) cps.emplace_back(25.0 * i, 20.0 * j, 0.5 * i * j);
    s->SetControlPoints(25, cps.data());
    auto* loop = new BinderCurve(1);
    // The first corner is repeated to close the loop, hence five points for four corners.
    const double corners[5][2] = {{0, 0}, {100, 0}, {100, 80}, {0, 80}, {0, 0}};
    for (int k = 0; k < 5; ++k)
        loop->AddPoint(new BinderPoint(k + 1, 0.0, QZVPoint3D(corners[k][0], corners[k][1], 0), QZVPoint2D()));
    s->AddTrimLoop(loop);
    model->AddSurface(s);
    auto* section = new BinderCurve(2);
    section->AddPoint(new BinderPoint(1, 0.0, QZVPoint3D(0, 40, 1), QZVPoint2D()));
    section->AddPoint(new BinderPoint(2, 1.0, QZVPoint3D(100, 40, 2), QZVPoint2D()));
    model->AddCurve(section);
    // The number 7 is not the point's place in the list; after Renumber the test expects 1.
    model->AddPoint(new BinderPoint(7, 0.0, QZVPoint3D(50, 40, 3), QZVPoint2D()));
    return model;
}

}  // namespace

TEST(BinderLin, WriterAndReadersAgree) {
    const auto dir = geomtest::ScratchDir("binder");
    std::unique_ptr<BinderModel> binder(make_binder());
    QZVLINWriter(binder->surfaces, binder->curves, binder->points).Write(dir / "b.lin", "Binder Geometry");
    const std::string text = geomtest::ReadText(dir / "b.lin");
    // Nine knots: three full records, no partial one.
    EXPECT_NE(text.find("SURF      1 \n    1    0    1     0 \n    4    4    3    3    1 \n"), std::string::npos) << text;

    BinderModel back;
    QZVLINReader(back.surfaces, back.curves, back.points).Read(dir / "b.lin");
    ASSERT_EQ(back.surfaces.size(), 1u);
    ASSERT_EQ(back.curves.size(), 1u);
    ASSERT_EQ(back.points.size(), 1u);
    const BinderSurface& s = *back.surfaces[0];
    EXPECT_EQ(s.KnotsU(), binder->surfaces[0]->KnotsU());
    EXPECT_EQ(s.ControlPoints().size(), 25u);
    EXPECT_DOUBLE_EQ(s.ControlPoints()[24].z(), 8.0);
    ASSERT_EQ(s.TrimLoops().size(), 1u);
    EXPECT_EQ(s.TrimLoops()[0]->GetCount(), 5);
    double u0, u1, v0, v1;
    s.GetParameterRange(&u0, &u1, &v0, &v1);
    EXPECT_EQ(u1, 2.0);
    EXPECT_DOUBLE_EQ(back.points[0]->position.z(), 3.0);

    double lo, hi;
    BinderElementSizes(&back, lo, hi);
    EXPECT_GT(lo, 0.0);
    EXPECT_DOUBLE_EQ(hi, 10 * lo);
    back.Renumber();
    EXPECT_EQ(back.points[0]->number, 1);

    // The desktop reader takes the same file: one untrimmed surface and the free items.
    SurfaceModel model;
    std::string error;
    ASSERT_EQ(read_lin_file(dir / "b.lin", 1, 2, &model, &error), 0) << error;
    EXPECT_EQ(model.surfaceCount, 1);
    EXPECT_EQ(model.curveCount, 1);
    EXPECT_EQ(model.pointCount, 1);
    EXPECT_EQ(model.firstSurface->nu, 5);

    // The second record of the surface stops after one number where a full file has five. The
    // reader must throw here.
    geomtest::WriteText(dir / "bad.lin", "VELT DATA\nSURF 1\n    1    0    1     0\n    4\n");
    BinderModel bad;
    EXPECT_THROW(QZVLINReader(bad.surfaces, bad.curves, bad.points).Read(dir / "bad.lin"), QZVExceptionLINReader);
    EXPECT_THROW(QZVLINReader(bad.surfaces, bad.curves, bad.points).Read(dir / "none.lin"), QZVExceptionLINReader);
    // The folder "no" is not created beforehand, so the output file cannot be opened.
    EXPECT_THROW(QZVLINWriter(binder->surfaces, binder->curves, binder->points).Write(dir / "no" / "x.lin", "B"),
                 QZVException);
}
