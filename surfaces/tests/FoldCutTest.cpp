// Cuts along the lines where a surface folds back over itself, before meshing.
#include "BSplineEval.h"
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

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// The v where x turns along the strip's middle line, from a fine sampling of the surface.
std::vector<double> turns_of_x(const BSplineSurface* s) {
    std::vector<double> turns;
    constexpr int kSteps = 100000;
    double before = 0.0, previous[3];
    bspline_surface_point_d(0.5, 0.0, previous, s);
    for (int i = 1; i <= kSteps; ++i) {
        const double v = double(i) / kSteps;
        double p[3];
        bspline_surface_point_d(0.5, v, p, s);
        const double step = p[0] - previous[0];
        if (i > 1 && step * before < 0.0) turns.push_back(v - 0.5 / kSteps);
        before = step;
        std::copy(p, p + 3, previous);
    }
    return turns;
}

}  // namespace

TEST(FoldCut, FoldLinesAreWhereTheNormalTurnsOver) {
    const std::unique_ptr<BSplineSurface> strip(fixtures::folded_strip());
    const std::vector<double> expected = turns_of_x(strip.get());
    ASSERT_EQ(expected.size(), 2u);
    const std::vector<double> lines = SurfaceSubdivider::FoldLines(strip.get(), 2);
    ASSERT_EQ(lines.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) EXPECT_NEAR(lines[k], expected[k], 1e-3);
    EXPECT_TRUE(SurfaceSubdivider::FoldLines(strip.get(), 1).empty());
    // Surfaces that bend, close round or turn a corner of 90 degrees, but do not fold.
    const struct {
        const char* what;
        BSplineSurface* surface;
    } smooth[] = {
        {"a plane", fixtures::with_natural_loop(fixtures::plane(10, 5))},
        {"a cylinder's wall", fixtures::with_natural_loop(fixtures::cylinder_wall(5, 3))},
        {"a dome from its pole", fixtures::with_natural_loop(fixtures::dome(5, 1.2))},
        {"a bump", fixtures::with_natural_loop(fixtures::bump())},
        {"a fan and a wall at 90 degrees", fixtures::fan_and_wall()},
        {"a plate bent by 60 degrees", fixtures::kinked_plate(60)},
    };
    for (const auto& c : smooth) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<BSplineSurface> s(c.surface);
        for (const int mode : {1, 2}) EXPECT_TRUE(SurfaceSubdivider::FoldLines(s.get(), mode).empty()) << mode;
    }
    // A loop that stops short of the first fold finds only the second.
    BSplineSurface* trimmed = fixtures::folded_strip();
    trimmed->ClearLoops();
    const std::unique_ptr<BSplineSurface> part(fixtures::with_loop(trimmed, {{0, 0.7}, {1, 0.7}, {1, 1}, {0, 1}}, 8));
    const std::vector<double> second = SurfaceSubdivider::FoldLines(part.get(), 2);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NEAR(second[0], expected[1], 1e-3);
}

// The strip is cut at both folds into three pieces that keep its id and run one way each;
// their areas add up to the strip's by Open CASCADE, which counts every layer.
TEST(FoldCut, CutsAFoldedStripIntoLayers) {
    auto model = std::make_unique<SurfaceModel>();
    surface_model_append_surface(fixtures::folded_strip(), model.get());
    surface_model_append_surface(fixtures::kinked_plate(60), model.get());
    model->UpdateBounds();
    const double whole = fixtures::occ_area(model->firstSurface);

    EXPECT_EQ(SurfaceSubdivider::CutAtFolds(model.get()), 1);
    ASSERT_EQ(model->surfaceCount, 4);
    double sum = 0.0;
    int pieces = 0;
    for (const BSplineSurface* s = model->firstSurface; s && s->id == 1; s = s->next, ++pieces) {
        sum += fixtures::occ_trimmed_area(s);
        for (const int mode : {1, 2}) EXPECT_TRUE(SurfaceSubdivider::FoldLines(s, mode).empty()) << "piece " << pieces;
        // Each layer keeps to its own range of v, between its fold lines; u runs across.
        float v0 = 1e30f, v1 = -1e30f;
        for (const ModelPoint* p = s->firstLoop->first; p; p = p->next) v0 = std::min(v0, p->v), v1 = std::max(v1, p->v);
        EXPECT_EQ(s->vmin, v0) << "piece " << pieces;
        EXPECT_EQ(s->vmax, v1) << "piece " << pieces;
        EXPECT_EQ(s->umin, 0.0);
        EXPECT_EQ(s->umax, 1.0);
    }
    EXPECT_EQ(pieces, 3);
    EXPECT_NEAR(sum, whole, 0.002 * whole);
    EXPECT_EQ(model->lastSurface->id, 2);
    EXPECT_EQ(SurfaceSubdivider::CutAtFolds(model.get()), 0);
}

// Meshed whole, the strip's elements bridge its folds and it is given up; cut at its
// folds, its layers mesh and lie on each other as the surface does, and the run names
// the fold without counting it a loss.
TEST(FoldCut, FoldedStripMeshesOnceCut) {
    const testsupport::TempDir dir("folded-strip");
    testsupport::RunOptions in;
    in.workDir = dir.path();
    const std::vector<std::string> command = {testsupport::programPath("pellum").string(), "-q", "-l", "strip.lin",
                                              "-u", "1.5"};
    auto model = std::make_unique<SurfaceModel>();
    surface_model_append_surface(fixtures::folded_strip(), model.get());
    model->UpdateBounds();
    const double whole = fixtures::occ_area(model->firstSurface);
    ASSERT_EQ(write_lin_file(dir / "strip.lin", 2, 1, model.get()), 0);
    const auto uncut = testsupport::runProgram(command, in);
    EXPECT_NE(uncut.exitCode, 0) << "the folded strip now meshes uncut: " << uncut.out;

    ASSERT_EQ(SurfaceSubdivider::CutAtFolds(model.get()), 1);
    ASSERT_EQ(write_lin_file(dir / "strip.lin", 2, 1, model.get()), 0);
    const auto cut = testsupport::runProgram(command, in);
    ASSERT_TRUE(cut.ok()) << cut.describe() << cut.out;
    EXPECT_NE(cut.out.find("SURFACE     2 FOLDS BACK ONTO SURFACE     1, BOTH OF SURFACE 1 OF THE MODEL"),
              std::string::npos)
        << cut.out;
    EXPECT_NE(cut.out.find("SURFACE     3 FOLDS BACK ONTO SURFACE     2"), std::string::npos) << cut.out;
    std::ifstream msgFile(dir / "velt.msg");
    const std::string msg((std::istreambuf_iterator<char>(msgFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(msg.find("FOLDS BACK ONTO SURFACE"), std::string::npos) << msg;
    pellum::testing::MeshData mesh;
    std::string error;
    ASSERT_TRUE(pellum::testing::readNastran(dir / "velt.dat", mesh, error)) << error;
    const auto report = pellum::testing::checkMesh(mesh);
    EXPECT_EQ(report.nonManifold, 0) << report.summary();
    EXPECT_EQ(report.freeLoops.size(), 1u) << report.summary();
    EXPECT_NEAR(report.area, whole, 0.005 * whole) << report.summary();
}

// The strip's layers, each with its own range of v, mesh by the surface mesher's rows at
// every size. With the whole strip's range each, the mesher took a layer's normal near the
// fold from a step across it onto the next layer, where the normal turns over; the rows
// failed and the layer was filled anew (at 0.3, 0.5 and 1 at one size, 0.3 and 0.5 in the
// range here; the first layer of a real part's strip was given up so).
TEST(FoldCut, FoldedStripsLayersMeshByTheirRows) {
    const testsupport::TempDir dir("folded-rows");
    testsupport::RunOptions in;
    in.workDir = dir.path();
    auto model = std::make_unique<SurfaceModel>();
    surface_model_append_surface(fixtures::folded_strip(), model.get());
    model->UpdateBounds();
    ASSERT_EQ(SurfaceSubdivider::CutAtFolds(model.get()), 1);
    ASSERT_EQ(write_lin_file(dir / "strip.lin", 2, 1, model.get()), 0);
    for (const auto& sizes : std::vector<std::vector<std::string>>{
             {"-u", "0.3"}, {"-u", "0.5"}, {"-u", "1"}, {"-v", "0.03,0.3,0.05"}, {"-v", "0.05,0.5,0.05"}}) {
        SCOPED_TRACE(sizes[0] + " " + sizes[1]);
        const auto run = testsupport::runProgram(
            {testsupport::programPath("pellum").string(), "-q", "-l", "strip.lin", sizes[0], sizes[1]}, in);
        EXPECT_TRUE(run.ok()) << run.describe() << run.out;
        EXPECT_EQ(run.out.find("FILLED ANEW"), std::string::npos) << run.out;
    }
}
