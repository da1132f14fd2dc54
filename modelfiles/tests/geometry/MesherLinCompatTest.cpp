// Files of the desktop and binder LIN writers read by the mesher's reader: the
// same surfaces, ids, boundary lines and values as the desktop reader sees.
#include "BSplineSurface.h"
#include "BinderModel.h"
#include "GeomTestUtil.h"
#include "LinGeometry.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "QZVLINWriter.h"
#include "SurfaceModel.h"
#include "base/MesherState.h"
#include "base/ReadLin.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<pellum::Mesher> mesher_read(const std::filesystem::path& path) {
    auto m = std::make_unique<pellum::Mesher>();
    pellum::INIT_MESHER(*m);
    m->con = nullptr;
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
