// Subdivision of slender surfaces for the mesher.
#include "BSplineSurface.h"
#include "LinGeometry.h"
#include "LoopCheck.h"
#include "ModelCurve.h"
#include "RunProgram.h"
#include "SurfaceAreaEvaluator.h"
#include "SurfaceBoundary.h"
#include "SurfaceFixtures.h"
#include "SurfaceModel.h"
#include "SurfaceSubdivider.h"
#include "TempDir.h"
#include "meshcheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using UV = std::array<double, 2>;

std::unique_ptr<SurfaceModel> model_of(const std::vector<UV>& outline, double w, double h) {
    auto model = std::make_unique<SurfaceModel>();
    surface_model_append_surface(fixtures::with_loop(fixtures::plane(w, h), outline), model.get());
    model->UpdateBounds();
    SurfaceAreaEvaluator areas;
    areas.SetModel(model.get());
    areas.Evaluate();
    return model;
}

// Over the pieces, from their loops (the test plane's parameters are its x and y).
double area_sum(const SurfaceModel& model) {
    double sum = 0;
    for (const BSplineSurface* s = model.firstSurface; s; s = s->next) sum += loopcheck::parameterArea(s);
    return sum;
}

std::unique_ptr<SurfaceModel> model_with(BSplineSurface* s) {
    auto model = std::make_unique<SurfaceModel>();
    surface_model_append_surface(s, model.get());
    model->UpdateBounds();
    SurfaceAreaEvaluator areas;
    areas.SetModel(model.get());
    areas.Evaluate();
    return model;
}

}  // namespace

TEST(SurfaceSubdivider, SlendernessAndElementCountDecide) {
    // Outer loop 400 x 100: L = 1000.
    auto model = model_of({{0, 0}, {400, 0}, {400, 100}, {0, 100}}, 400, 100);
    BSplineSurface* s = model->firstSurface;
    struct Case {
        double area, size;
        bool split;
    };
    const Case cases[] = {
        {6400, 0.5, false},       // sqrt(A) / L = 0.08 exactly
        {6399, 0.5, true},
        {6399, 1000 / 1000.9, false},  // 1000.9 elements along the boundary count as 1000
        {6399, 0.999, true},
        {0, 0.5, true},           // an area never computed passes the slenderness test
    };
    for (const Case& c : cases) {
        s->area = c.area;
        SurfaceSubdivider subdivider(model.get(), c.size);
        EXPECT_EQ(subdivider.NeedsSplit(subdivider.Records()[0]), c.split) << c.area << " " << c.size;
    }
    for (double size : {0.0, -1.0}) {  // no element size: nothing is cut
        SurfaceSubdivider subdivider(model.get(), size);
        subdivider.Run();
        EXPECT_EQ(model->surfaceCount, 1);
    }
}

// An outer loop that the cut plane meets four times: two cuts, the second on the
// piece that carries both of its points.
TEST(SurfaceSubdivider, UShapeIsCutTwice) {
    auto model = model_of({{0, 0}, {1000, 0}, {1000, 10}, {10, 10}, {10, 20}, {1000, 20}, {1000, 30}, {0, 30}}, 1000, 30);
    const double area = area_sum(*model);
    EXPECT_NEAR(area, 20100, 1e-3);
    SurfaceSubdivider subdivider(model.get(), 3.5);
    subdivider.Run();
    EXPECT_EQ(model->surfaceCount, 3);
    int n = 0;
    for (const BSplineSurface* s = model->firstSurface; s; s = s->next, ++n) {
        EXPECT_EQ(s->id, 1);
        EXPECT_FALSE(loopcheck::crossesItself(s->firstLoop));
        EXPECT_TRUE(loopcheck::isClosed(s->firstLoop));
    }
    EXPECT_EQ(n, 3);
    EXPECT_NEAR(area_sum(*model), area, 1e-2);
}

// A 2000 x 8 strip at element size 1 needs more nodes on one surface than the
// mesher's per-surface tables hold (3000 boundary nodes, 10000 new nodes); its
// pieces fit and mesh into one conforming strip.
TEST(SurfaceSubdivider, SlenderStripBecomesPiecesTheMesherHolds) {
    auto model = model_of({{0, 0}, {2000, 0}, {2000, 8}, {0, 8}}, 2000, 8);
    const testsupport::TempDir dir("subdivided-strip");
    testsupport::RunOptions in;
    in.workDir = dir.path();
    const std::vector<std::string> command{testsupport::programPath("pellum").string(), "-q", "-l", "strip.lin", "-u", "1"};
    ASSERT_EQ(write_lin_file(dir / "strip.lin", 2, 1, model.get()), 0);
    // Whole, the strip is not meshed: it fills the node table, or its fronts
    // stop changing before (the corner steps cut no element that would turn over);
    // with no element left the run fails and writes no mesh.
    const auto whole = testsupport::runProgram(command, in);
    EXPECT_EQ(whole.exitCode, 1) << whole.out;
    EXPECT_FALSE(std::filesystem::exists(dir / "velt.dat"));
    EXPECT_TRUE(whole.out.find("No. of nodes in surface      1 exceeds the limit") != std::string::npos ||
                whole.out.find("SKIP SURFACE     1 ERROR CODE = 101") != std::string::npos)
        << "the whole strip no longer fails in the mesher: " << whole.out;

    SurfaceSubdivider subdivider(model.get(), 1.0);
    subdivider.Run();
    EXPECT_EQ(model->surfaceCount, 8);
    for (const SurfaceBoundary* record : subdivider.Records()) EXPECT_FALSE(subdivider.NeedsSplit(record));
    for (const BSplineSurface* s = model->firstSurface; s; s = s->next) {
        EXPECT_EQ(s->id, 1);
        EXPECT_LT(s->firstLoop->Length(), 3000.0);
        EXPECT_LT(s->area, 10000.0);
    }
    EXPECT_NEAR(area_sum(*model), 16000, 1e-2);

    ASSERT_EQ(write_lin_file(dir / "strip.lin", 2, 1, model.get()), 0);
    const auto pellum = testsupport::runProgram(command, in);
    ASSERT_TRUE(pellum.ok()) << pellum.describe() << pellum.out;
    pellum::testing::MeshData mesh;
    std::string error;
    ASSERT_TRUE(pellum::testing::readNastran(dir / "velt.dat", mesh, error)) << error;
    const auto report = pellum::testing::checkMesh(mesh);
    EXPECT_TRUE(report.conforming()) << report.summary();
    EXPECT_EQ(report.freeLoops.size(), 1u) << report.summary();
    EXPECT_NEAR(report.area, 16000, 160);
}

// A plate whose loop has a corner (of 38 degrees) 0.3 beside the middle line of its
// parameter (a flange parameterised askew): cut there for the node table, the piece kept
// a side of 0.4 between the cut's end and the corner, shorter than an element, and the
// mesher's rows stalled on it. The cut takes a line clear of the corner, and the pieces mesh whole.
TEST(SurfaceSubdivider, NodeTableCutKeepsAnElementSizeFromTheLoopsCorners) {
    const double size = 1.0;
    const UV corner{50.3, 60};
    auto model = model_of({{0, 0}, {100, 0}, {100, 60}, corner, {0, 20}}, 100, 60);
    const double area = area_sum(*model);
    ASSERT_NEAR(area, 6000 - 0.5 * 50.3 * 40, 1e-2);
    ASSERT_TRUE(SurfaceSubdivider::TooLargeForNodeTable(model->firstSurface, size));
    EXPECT_EQ(SurfaceSubdivider::CutForNodeTable(model.get(), size), 1);
    EXPECT_GE(model->surfaceCount, 2);
    for (const BSplineSurface* s = model->firstSurface; s; s = s->next) {
        EXPECT_FALSE(SurfaceSubdivider::TooLargeForNodeTable(s, size));
        for (const ModelPoint* p = s->firstLoop->first; p; p = p->next) {
            const double d = std::hypot(p->u - corner[0], p->v - corner[1]);
            EXPECT_TRUE(d < 1e-4 || d >= size) << "a loop point " << d << " from the corner";
        }
    }
    EXPECT_NEAR(area_sum(*model), area, 1e-2);

    const testsupport::TempDir dir("subdivided-askew");
    ASSERT_EQ(write_lin_file(dir / "plate.lin", 2, 1, model.get()), 0);
    testsupport::RunOptions in;
    in.workDir = dir.path();
    const auto pellum =
        testsupport::runProgram({testsupport::programPath("pellum").string(), "-q", "-l", "plate.lin", "-u", "1"}, in);
    ASSERT_TRUE(pellum.ok()) << pellum.describe() << pellum.out;
    pellum::testing::MeshData mesh;
    std::string error;
    ASSERT_TRUE(pellum::testing::readNastran(dir / "velt.dat", mesh, error)) << error;
    const auto report = pellum::testing::checkMesh(mesh);
    EXPECT_TRUE(report.sound()) << report.summary();
    EXPECT_EQ(report.freeLoops.size(), 1u) << report.summary();
    EXPECT_NEAR(report.area, area, 1e-3 * area) << report.summary();
}

// A plate whose first node-table cut, at the middle line, serves: the middle line passes
// 0.5 beside a hole's side (a line the clearest way passes over), and both halves are
// within the node table. The plate is cut there as it always was, so the mesh a surface
// had stays: cutting every surface the clearest way cost surfaces the first cut had meshed.
TEST(SurfaceSubdivider, NodeTableCutKeepsTheFirstCutWhereItServes) {
    constexpr double kPi = 3.14159265358979323846;
    const double size = 1.2;
    std::vector<UV> hole;
    for (int k = 0; k < 32; ++k) {
        const double a = -2 * kPi * k / 32;
        hole.push_back({54.5 + 5 * std::cos(a + kPi), 30 + 5 * std::sin(a + kPi)});
    }
    BSplineSurface* s = fixtures::with_loop(fixtures::plane(100, 60), {{0, 0}, {100, 0}, {100, 60}, {0, 60}});
    fixtures::with_loop(s, hole);
    auto model = model_with(s);
    const double area = area_sum(*model);
    ASSERT_TRUE(SurfaceSubdivider::TooLargeForNodeTable(model->firstSurface, size));
    EXPECT_EQ(SurfaceSubdivider::CutForNodeTable(model.get(), size), 1);
    ASSERT_EQ(model->surfaceCount, 2);
    double reach = 0.0;  // the left piece's
    for (const BSplineSurface* p = model->firstSurface; p; p = p->next) {
        EXPECT_FALSE(SurfaceSubdivider::TooLargeForNodeTable(p, size));
        EXPECT_FALSE(loopcheck::crossesItself(p->firstLoop));
        double u0 = 1e9, u1 = -1e9;
        for (const ModelPoint* q = p->firstLoop->first; q; q = q->next) u0 = std::min(u0, double(q->u)), u1 = std::max(u1, double(q->u));
        if (u0 < 1e-4) reach = u1;
    }
    EXPECT_NEAR(reach, 50.0, 1e-4) << "cut elsewhere than at the middle line";
    EXPECT_NEAR(area_sum(*model), area, 1e-2);
}

// The bent piece with its parameters far from zero, as a CAD system wrote a small bent
// face: at 0.046 it is too large for the node table by its area, and the mesher gives
// it up whole in the range from 0.0046. It is cut with its parameters moved to start at
// zero: the cut's points lie on its lines, the pieces' loops do not touch themselves,
// and the pieces mesh whole in the range.
TEST(SurfaceSubdivider, NodeTableCutOfAFaceFarFromZero) {
    const double size = 0.046;
    const double area = model_with(fixtures::bent_piece(0.0))->firstSurface->area;  // its parameters at zero
    ASSERT_NEAR(area, 14.53, 0.05);
    auto model = model_with(fixtures::bent_piece(1437351.88));
    EXPECT_NEAR(model->firstSurface->area, area, 0.01 * area);
    EXPECT_TRUE(SurfaceSubdivider::TooLargeForNodeTable(model->firstSurface, size));

    const testsupport::TempDir dir("subdivided-bent");
    testsupport::RunOptions in;
    in.workDir = dir.path();
    const std::vector<std::string> command = {testsupport::programPath("pellum").string(), "-q", "-l", "bent.lin",
                                              "-v", "0.0046,0.046,0.05"};
    ASSERT_EQ(write_lin_file(dir / "bent.lin", 2, 1, model.get()), 0);
    const auto whole = testsupport::runProgram(command, in);
    EXPECT_NE(whole.exitCode, 0) << whole.out;
    EXPECT_NE(whole.out.find("TOO LARGE FOR THE NODE TABLE"), std::string::npos)
        << "the whole piece no longer fails in the mesher: " << whole.out;

    EXPECT_EQ(SurfaceSubdivider::CutForNodeTable(model.get(), size), 1);
    EXPECT_GE(model->surfaceCount, 2);
    double pieces = 0.0;
    for (const BSplineSurface* s = model->firstSurface; s; s = s->next) {
        EXPECT_EQ(s->id, 1);
        EXPECT_FALSE(SurfaceSubdivider::TooLargeForNodeTable(s, size));
        EXPECT_FALSE(loopcheck::crossesItself(s->firstLoop));
        EXPECT_EQ(s->knotsU.front(), 0.0f);  // the same surface, its parameters from zero
        EXPECT_EQ(s->knotsU.back(), 6.5f);
        pieces += s->area;
    }
    EXPECT_NEAR(pieces, area, 0.02 * area);
    ASSERT_EQ(write_lin_file(dir / "bent.lin", 2, 1, model.get()), 0);
    const auto pellum = testsupport::runProgram(command, in);
    ASSERT_TRUE(pellum.ok()) << pellum.describe() << pellum.out;
    pellum::testing::MeshData mesh;
    std::string error;
    ASSERT_TRUE(pellum::testing::readNastran(dir / "velt.dat", mesh, error)) << error;
    const auto report = pellum::testing::checkMesh(mesh);
    EXPECT_TRUE(report.conforming()) << report.summary();
    EXPECT_EQ(report.freeLoops.size(), 1u) << report.summary();
    EXPECT_NEAR(report.area, area, 0.02 * area);
}

// The slender cut makes no more pieces of a surface than its outer loop allows at the
// element size, whatever the input: a control point of 1.2e34 (a 35-digit number read
// across a record's fields) gave a loop 1e31 long at 1269 mm, and the cut went on for
// ever, each piece still too long; so would a strip of the largest coordinates read at a
// small size. A surface that would need more than kMaxSlenderLengths loop lengths of 1000
// elements is left whole, for the mesher to name with a size that fits; one within them is
// cut until no piece qualifies.
TEST(SurfaceSubdivider, SlenderCutIsBoundedByTheSurfaceAndTheElementSize) {
    const double huge = 1.2345678901234567e34;
    struct Case {
        const char* what;
        BSplineSurface* surface;
        double size;
        bool cut;
    };
    const Case cases[] = {
        {"a control point at 1.2e34", fixtures::quad_plate({0, 0, 0}, {100, 0, 0}, {0, 10, 0}, {huge, 10, 0}), 1268.82,
         false},
        {"a strip 1e7 long at 1 mm", fixtures::with_loop(fixtures::plane(1e7, 10), {{0, 0}, {1e7, 0}, {1e7, 10}, {0, 10}}), 1.0, false},
        {"a strip 2000 long at 1e-30 mm", fixtures::with_loop(fixtures::plane(2000, 8), {{0, 0}, {2000, 0}, {2000, 8}, {0, 8}}), 1e-30, false},
        {"a strip 1e7 long at 200 mm", fixtures::with_loop(fixtures::plane(1e7, 10), {{0, 0}, {1e7, 0}, {1e7, 10}, {0, 10}}), 200.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto model = model_with(c.surface);
        const double length = model->firstSurface->firstLoop->Length();
        SurfaceSubdivider subdivider(model.get(), c.size);
        ASSERT_TRUE(subdivider.NeedsSplit(subdivider.Records()[0]));
        subdivider.Run();
        EXPECT_LE(model->surfaceCount, SurfaceSubdivider::SlenderPiecesAllowed(length, c.size));
        if (!c.cut) {
            EXPECT_EQ(model->surfaceCount, 1);
            continue;
        }
        EXPECT_GT(model->surfaceCount, 1);
        for (const SurfaceBoundary* record : subdivider.Records()) EXPECT_FALSE(subdivider.NeedsSplit(record));
    }
}

// A 1000 x 20 plate with a round hole of 9 at its middle, where the slender cut passes
// through its centroid: the hole stays a hole in the pieces whichever way its loop runs.
// Given running the outer loop's way, each piece was walked round the other piece's half
// of the hole, and the mesh covered the hole (20,062.8 mm2 for 19,936.4).
TEST(SurfaceSubdivider, SlenderCutThroughAHoleKeepsTheHole) {
    constexpr double kPi = 3.14159265358979323846;
    for (const bool againstOuter : {true, false}) {
        SCOPED_TRACE(againstOuter ? "hole running against the outer loop" : "hole running the outer loop's way");
        std::vector<UV> hole;
        for (int k = 0; k < 32; ++k) {
            const double a = (againstOuter ? -2 : 2) * kPi * k / 32;
            hole.push_back({500 + 4.5 * std::cos(a), 10 + 4.5 * std::sin(a)});
        }
        BSplineSurface* s = fixtures::with_loop(fixtures::plane(1000, 20), {{0, 0}, {1000, 0}, {1000, 20}, {0, 20}});
        fixtures::with_loop(s, hole);
        auto model = model_with(s);
        const double area = area_sum(*model);
        EXPECT_NEAR(area, 20000 - 32 * 4.5 * 4.5 * std::sin(2 * kPi / 32) / 2, 1e-2);
        SurfaceSubdivider subdivider(model.get(), 1.0);
        subdivider.Run();
        EXPECT_GT(model->surfaceCount, 1);
        for (const BSplineSurface* p = model->firstSurface; p; p = p->next) {
            EXPECT_TRUE(loopcheck::isClosed(p->firstLoop));
            EXPECT_FALSE(loopcheck::crossesItself(p->firstLoop));
            EXPECT_LT(p->area, area);
        }
        EXPECT_NEAR(area_sum(*model), area, 1e-2);
    }
}
