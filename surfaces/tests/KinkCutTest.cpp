// Cuts along the knot lines where a surface bends, before meshing.
#include "BSplineSurface.h"
#include "LinGeometry.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "OccSurface.h"
#include "RunProgram.h"
#include "SurfaceAreaEvaluator.h"
#include "SurfaceFixtures.h"
#include "SurfaceModel.h"
#include "SurfaceSubdivider.h"
#include "TempDir.h"
#include "meshcheck.h"

#include <gtest/gtest.h>

#include <memory>
#include <cmath>
#include <tuple>
#include <utility>

namespace {

std::unique_ptr<SurfaceModel> model_of(std::initializer_list<BSplineSurface*> surfaces) {
    auto model = std::make_unique<SurfaceModel>();
    for (BSplineSurface* s : surfaces) surface_model_append_surface(s, model.get());
    model->UpdateBounds();
    return model;
}

// The points of the outer loop on the iso line u = value.
std::vector<const ModelPoint*> points_on_line(const BSplineSurface* s, float value) {
    std::vector<const ModelPoint*> on;
    for (const ModelPoint* p = s->firstLoop->first; p; p = p->next)
        if (p->u == value) on.push_back(p);
    return on;
}

// Every point of one list lies within `tolerance` of a point of the other, in (u, v) and in space.
bool same_points(const std::vector<const ModelPoint*>& a, const std::vector<const ModelPoint*>& b, double tolerance) {
    auto covered = [tolerance](const std::vector<const ModelPoint*>& from, const std::vector<const ModelPoint*>& to) {
        for (const ModelPoint* p : from) {
            bool found = false;
            for (const ModelPoint* q : to)
                found = found || (std::hypot(p->u - q->u, p->v - q->v) <= tolerance &&
                                  std::hypot(p->x - q->x, p->y - q->y, p->z - q->z) <= tolerance);
            if (!found) return false;
        }
        return true;
    };
    return !a.empty() && covered(a, b) && covered(b, a);
}

}  // namespace

TEST(KinkCut, KnotLineTurnIsTheAngleTheIsoLinesTurnThere) {
    // A cubic's simple knot: smooth however sharply its net bends there.
    std::vector<fixtures::Pole> cubic;
    for (const double y : {0.0, 10.0})
        for (const fixtures::Pole& p : {fixtures::Pole{0, y, 0, 1}, {5, y, 0, 1}, {10, y, 0, 1}, {10, y, 5, 1}, {10, y, 10, 1}})
            cubic.push_back(p);
    const struct {
        const char* what;
        BSplineSurface* surface;
        int mode;
        float knot;
        double turn;
    } cases[] = {
        {"bent up by 60 degrees", fixtures::kinked_plate(60), 1, 0.5f, 60},
        {"bent up by 20 degrees", fixtures::kinked_plate(20), 1, 0.5f, 20},
        {"flat, its u lines turned by 45 degrees", fixtures::kinked_plate(0, 45), 1, 0.5f, 45},
        {"flat and straight", fixtures::kinked_plate(0), 1, 0.5f, 0},
        {"a fan collapsed at its far side, then a wall", fixtures::fan_and_wall(), 1, 0.5f, 90},
        {"a circle's quarters at their double knot",
         fixtures::with_natural_loop(fixtures::cylinder_wall(5, 3)), 1, 0.25f, 0},
        {"the end of the range", fixtures::kinked_plate(60), 1, 1.0f, 0},
        {"a cubic's simple knot",
         fixtures::with_natural_loop(fixtures::make_surface(3, 1, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, {0, 0, 1, 1}, cubic)),
         1, 0.5f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<BSplineSurface> s(c.surface);
        EXPECT_NEAR(SurfaceSubdivider::KnotLineTurn(s.get(), c.mode, c.knot), c.turn, 0.5);
    }
    // A line outside the loop does not count.
    BSplineSurface* trimmed = fixtures::kinked_plate(60);
    trimmed->ClearLoops();
    const std::unique_ptr<BSplineSurface> half(fixtures::with_loop(trimmed, {{0, 0}, {0.4, 0}, {0.4, 1}, {0, 1}}, 4));
    EXPECT_EQ(SurfaceSubdivider::KnotLineTurn(half.get(), 1, 0.5f), 0.0);
}

// Surfaces turning past the limit at a knot line are cut there into pieces that keep the
// surface's id and place, whose areas add up to the surface's (analytic, and Open
// CASCADE's) and whose loops hold the same points along the cut; a surface turning less
// stays whole, and the pieces are not cut again.
TEST(KinkCut, CutsWhereTheSurfaceTurnsPastTheLimit) {
    auto model = model_of({fixtures::kinked_plate(60), fixtures::kinked_plate(20), fixtures::fan_and_wall()});
    const double areas[] = {200.0, 200.0, 150.0};
    int i = 0;
    for (BSplineSurface* s = model->firstSurface; s; s = s->next, ++i)
        EXPECT_NEAR(fixtures::occ_area(s), areas[i], 1e-3) << "surface " << s->id;

    EXPECT_EQ(SurfaceSubdivider::CutAtKinks(model.get()), 2);
    ASSERT_EQ(model->surfaceCount, 5);
    const int ids[] = {1, 1, 2, 3, 3};
    std::vector<const BSplineSurface*> pieces;
    for (const BSplineSurface* s = model->firstSurface; s; s = s->next) pieces.push_back(s);
    ASSERT_EQ(pieces.size(), 5u);
    EXPECT_EQ(model->lastSurface, pieces.back());
    for (std::size_t k = 0; k < pieces.size(); ++k) EXPECT_EQ(pieces[k]->id, ids[k]);
    // The plate's pieces by Open CASCADE; the fan's collapsed side makes no face there.
    EXPECT_NEAR(fixtures::occ_trimmed_area(pieces[0]) + fixtures::occ_trimmed_area(pieces[1]), 200.0, 1e-3);
    EXPECT_NEAR(fixtures::occ_trimmed_area(pieces[2]), 200.0, 1e-3);
    SurfaceAreaEvaluator evaluator;
    evaluator.SetModel(model.get());
    evaluator.Evaluate();
    EXPECT_NEAR(pieces[3]->area, 50.0, 0.01 * 50.0);
    EXPECT_NEAR(pieces[4]->area, 100.0, 0.01 * 100.0);
    for (const auto& [a, b] : {std::pair{0, 1}, std::pair{3, 4}})
        EXPECT_TRUE(same_points(points_on_line(pieces[a], 0.5f), points_on_line(pieces[b], 0.5f), 1e-5))
            << "pieces " << a << " and " << b << " along the cut";
    EXPECT_EQ(SurfaceSubdivider::CutAtKinks(model.get()), 0);
    EXPECT_EQ(model->surfaceCount, 5);
}

// A plate bent by 60 degrees at a knot line: the mesher's rows lay their elements out across
// the bend; uncut, the plate is either named not meshed or filled anew from its boundary, and
// then that mesh must be whole. Cut there, both pieces mesh, joined along the cut.
TEST(KinkCut, BentPlateMeshesWholeOnceCut) {
    const testsupport::TempDir dir("kinked-plate");
    testsupport::RunOptions in;
    in.workDir = dir.path();
    const std::vector<std::string> command = {testsupport::programPath("pellum").string(), "-q", "-l", "plate.lin",
                                              "-u", "0.25"};
    const auto expectWhole = [&](const char* what) {
        pellum::testing::MeshData mesh;
        std::string error;
        ASSERT_TRUE(pellum::testing::readNastran(dir / "velt.dat", mesh, error)) << what << ": " << error;
        const auto report = pellum::testing::checkMesh(mesh);
        EXPECT_TRUE(report.sound()) << what << ": " << report.summary();
        EXPECT_EQ(report.freeLoops.size(), 1u) << what << ": " << report.summary();
        EXPECT_NEAR(report.area, 200.0, 0.005 * 200.0) << what << ": " << report.summary();
    };
    auto model = model_of({fixtures::kinked_plate(60)});
    ASSERT_EQ(write_lin_file(dir / "plate.lin", 2, 1, model.get()), 0);
    const auto whole = testsupport::runProgram(command, in);
    if (whole.exitCode == 0)
        expectWhole("uncut");

    ASSERT_EQ(SurfaceSubdivider::CutAtKinks(model.get()), 1);
    ASSERT_EQ(write_lin_file(dir / "plate.lin", 2, 1, model.get()), 0);
    const auto cut = testsupport::runProgram(command, in);
    ASSERT_TRUE(cut.ok()) << cut.describe() << cut.out;
    expectWhole("cut");
}
