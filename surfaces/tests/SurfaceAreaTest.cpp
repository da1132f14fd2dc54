#include "BSplineSurface.h"
#include "LoopCrossing.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "OccSurface.h"
#include "SurfaceAreaEvaluator.h"
#include "SurfaceAreaMesh.h"
#include "SurfaceFixtures.h"
#include "SurfaceModel.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <memory>
#include <vector>

namespace {

struct Built {
    std::unique_ptr<SurfaceAreaMesh> mesh;
    double area = 0.0;
};

// The evaluator's steps on one surface, keeping the mesh for inspection.
Built build(BSplineSurface* s) {
    SurfaceAreaEvaluator evaluator;
    Built b;
    b.mesh = std::make_unique<SurfaceAreaMesh>(s);
    evaluator.BuildIsoGrid(b.mesh.get());
    evaluator.EvaluateIsoGrid(b.mesh.get());
    EXPECT_EQ(b.mesh->CollectPoints(), 0);
    EXPECT_EQ(b.mesh->BuildStrips(), 0);
    b.area = b.mesh->SumArea();
    return b;
}

std::vector<int> piece_sizes(const ModelCurve* first) {
    std::vector<int> sizes;
    for (const ModelCurve* c = first; c != nullptr; c = c->next) {
        int n = 0;
        for (const ModelPoint* p = c->first; p != nullptr; p = p->next) ++n;
        EXPECT_EQ(n, c->pointCount);
        sizes.push_back(n);
    }
    return sizes;
}

}  // namespace

TEST(SurfaceArea, FlatPatchCoversAllButTheCornerCells) {
    std::unique_ptr<BSplineSurface> s(fixtures::with_natural_loop(fixtures::plane(40, 10)));
    const Built b = build(s.get());
    EXPECT_EQ(piece_sizes(b.mesh->firstU), std::vector<int>(19, 21));
    EXPECT_EQ(piece_sizes(b.mesh->firstV), std::vector<int>(19, 21));
    EXPECT_EQ(b.mesh->mainFamily, 1);  // v-lines run along the longer side
    EXPECT_EQ(b.mesh->recordCountV, 360);
    EXPECT_EQ(b.mesh->recordCountU, 36);
    EXPECT_NEAR(b.area, 0.99 * 400, 1e-3);

    // Rotated by a quarter turn the u-lines are the longer ones.
    std::unique_ptr<BSplineSurface> t(fixtures::with_natural_loop(fixtures::plane(10, 40)));
    const Built c = build(t.get());
    EXPECT_EQ(c.mesh->mainFamily, 2);
    EXPECT_EQ(c.mesh->recordCountU, 360);
    EXPECT_EQ(c.mesh->recordCountV, 36);
    EXPECT_NEAR(c.area, 0.99 * 400, 1e-3);
    // Equal longest lines: the u-lines are the strips.
    std::unique_ptr<BSplineSurface> q(fixtures::with_natural_loop(fixtures::plane(10, 10)));
    EXPECT_EQ(build(q.get()).mesh->mainFamily, 2);
}

TEST(SurfaceArea, PlateWithHole) {
    // Plate 20 x 10 (grid steps 1 and 0.5) with the hole [5.5, 9.5] x [3.25, 6.25].
    // By hand: the v-lines are the strips. Gaps between v-lines that miss the hole:
    // 11 x 20 cells of 0.5 = 110. The five gaps between lines that both cross it:
    // 15 whole cells and two half cells beside the hole each, 8.0 a gap = 40. The two
    // gaps between a crossing line and a whole one: 15 whole cells and two cells cut
    // by a hole corner, 0.375 each (triangles 0.25 + 0.125), 8.25 a gap = 16.5. The
    // end cells of 18 u-lines at either end: 36 x 0.5 = 18. Total 184.5.
    BSplineSurface* s = fixtures::with_natural_loop(fixtures::plane(20, 10));
    std::unique_ptr<BSplineSurface> plate(
        fixtures::with_loop(s, {{5.5, 3.25}, {5.5, 6.25}, {9.5, 6.25}, {9.5, 3.25}}));
    const Built b = build(plate.get());
    const std::vector<int> u = piece_sizes(b.mesh->firstU);
    EXPECT_EQ(u.size(), 19u + 4u);  // the lines u = 6 to 9 pass the hole: two pieces
    const std::vector<int> v = piece_sizes(b.mesh->firstV);
    ASSERT_EQ(v.size(), 19u + 6u);  // v = 3.5 to 6
    EXPECT_EQ(v[6], 7);             // v = 3.5: 0, 1, ..., 5, 5.5
    EXPECT_EQ(v[7], 12);            // 9.5, 10, ..., 20
    EXPECT_NEAR(b.area, 184.5, 2e-4);
}

TEST(SurfaceArea, QuarterCylinderMatchesItsChords) {
    const double r = 10.0, h = 30.0;
    std::unique_ptr<BSplineSurface> s(fixtures::with_natural_loop(fixtures::quarter_cylinder(r, h)));
    const Built b = build(s.get());
    EXPECT_EQ(b.mesh->mainFamily, 2);  // the straight u-lines (30) outrun the arcs (15.7)
    // By hand: every cell of the 20 x 20 grid is a flat rectangle of a chord of the
    // quarter circle times h / 20; all cells but the four corners are covered.
    auto arc = [r](double u) {
        const double w = std::sqrt(0.5), a = (1 - u) * (1 - u), m = 2 * u * (1 - u) * w, c = u * u;
        const double d = a + m + c;
        return std::array<double, 2>{r * (a + m) / d, r * (m + c) / d};
    };
    std::vector<double> chord;
    for (int i = 0; i < 20; ++i) {
        const auto p = arc(i / 20.0), q = arc((i + 1) / 20.0);
        chord.push_back(std::hypot(q[0] - p[0], q[1] - p[1]));
    }
    double inner = 0.0;
    for (int i = 1; i < 19; ++i) inner += chord[size_t(i)];
    const double expected = h / 20 * (20 * inner + 18 * (chord[0] + chord[19]));
    EXPECT_NEAR(b.area, expected, 2e-5 * expected);
}

// A comb of 60 teeth on a base 300 wide: the v-lines across the teeth fall into 60
// pieces each, and the strips need far more than 900 records.
TEST(SurfaceArea, CombNeedsManyRecords) {
    std::vector<std::array<double, 2>> comb = {{0, 0}, {300, 0}, {300, 10}};
    for (int k = 59; k >= 0; --k)
        comb.insert(comb.end(), {{5.0 * k + 3, 10}, {5.0 * k + 3, 100}, {5.0 * k + 1, 100}, {5.0 * k + 1, 10}});
    comb.push_back({0, 10});
    std::unique_ptr<BSplineSurface> s(fixtures::with_loop(fixtures::plane(300, 100), comb));
    const Built b = build(s.get());
    EXPECT_EQ(b.mesh->mainFamily, 1);
    EXPECT_GT(b.mesh->recordCountV, 900);
    // Strips bridge the gaps between the teeth, which are narrower than a grid cell:
    // the approximation lies between the comb's area and its box's.
    const double exact = 300 * 10 + 60 * 2 * 90;
    EXPECT_GT(b.area, exact);
    EXPECT_LT(b.area, 300 * 100);
    // A surface without loops has no grid and no area.
    std::unique_ptr<BSplineSurface> bare(fixtures::plane(1, 1));
    EXPECT_EQ(build(bare.get()).area, 0.0);
}

TEST(SurfaceArea, EvaluatorCachesAndSums) {
    SurfaceModel model;
    surface_model_append_surface(fixtures::with_natural_loop(fixtures::plane(40, 10)), &model);
    BSplineSurface* cached = fixtures::with_natural_loop(fixtures::plane(1, 1));
    cached->area = 1234.0;  // not recomputed
    surface_model_append_surface(cached, &model);

    SurfaceAreaEvaluator evaluator;
    EXPECT_EQ(evaluator.SetModel(nullptr), 1);
    EXPECT_EQ(evaluator.SetFirstSurface(nullptr), 1);
    ASSERT_EQ(evaluator.SetModel(&model), 0);
    EXPECT_EQ(evaluator.Evaluate(), 0);
    EXPECT_EQ(evaluator.surfaceCount, 2);
    EXPECT_NEAR(model.firstSurface->area, 396.0, 1e-3);
    EXPECT_EQ(cached->area, 1234.0);
    EXPECT_NEAR(evaluator.areaSum, 1630.0, 1e-3);
    EXPECT_EQ(evaluator.largest, 1234.0);
    EXPECT_NEAR(evaluator.smallest, 396.0, 1e-3);

    SurfaceAreaEvaluator one;
    ASSERT_EQ(one.SetFirstSurface(cached), 0);
    one.Evaluate();
    EXPECT_EQ(one.largest, one.smallest);
    EXPECT_EQ(one.areaSum, 1234.0);
}

TEST(SurfaceArea, CrossingsSortedAndThinned) {
    SurfaceAreaEvaluator e;
    LoopCrossing* list = nullptr;
    for (float t : {0.5f, 0.2f, 0.90005f, 0.9f, 0.2f}) {
        auto* c = new LoopCrossing;
        c->t = t;
        c->next = list;
        list = c;
    }
    list = e.DropCloseCrossings(e.SortCrossings(list));
    std::vector<float> ts;
    for (LoopCrossing* c = list; c != nullptr; c = c->next) ts.push_back(c->t);
    EXPECT_EQ(ts, (std::vector<float>{0.2f, 0.5f, 0.90005f}));
    delete_crossings(list);
}

// Deviation of the approximation from Open CASCADE's areas of the same surfaces.
TEST(SurfaceArea, DeviationFromOpenCascade) {
    struct Case {
        const char* name;
        BSplineSurface* surface;
        double exact;  // 0: no closed form
    } cases[] = {
        {"cup wall r 50 h 40", fixtures::cylinder_wall(50, 40), 2 * M_PI * 50 * 40},
        {"dome r 100 half-angle 60 deg", fixtures::dome(100, M_PI / 3), 2 * M_PI * 100 * 50},
        {"bicubic bump 10 x 10", fixtures::bump(), 0.0},
        {"quarter cylinder r 10 h 30", fixtures::quarter_cylinder(10, 30), M_PI / 2 * 10 * 30},
    };
    for (const Case& c : cases) {
        std::unique_ptr<BSplineSurface> s(fixtures::with_natural_loop(c.surface));
        const double peer = fixtures::occ_area(s.get());
        if (c.exact != 0.0) {
            EXPECT_NEAR(peer, c.exact, 1e-6 * c.exact) << c.name;
        }
        const double mine = build(s.get()).area;
        const double deviation = (mine - peer) / peer;
        std::printf("area %-30s evaluator %.6g  BRepGProp %.6g  deviation %+.3f%%\n", c.name, mine, peer,
                    100 * deviation);
        // The grid leaves the four corner cells out and flattens each cell.
        EXPECT_LT(deviation, 0.0) << c.name;
        EXPECT_GT(deviation, -0.03) << c.name;
    }
}

// CAD systems write the parameters of a face far from zero (u from 1437351.88 on
// a real part): in the model's floats they step by 0.125 there, and a trim loop
// runs in such steps. The area is the one the same face has near zero: a flat
// plate (x = u - o, y = v) against its loop's own shoelace area, and a bent piece
// against Open CASCADE's area of the same trimmed face.
TEST(SurfaceArea, ParametersFarFromZero) {
    auto flat = [](double o) {
        BSplineSurface* s = fixtures::make_surface(1, 1, {o, o, o + 8, o + 8}, {0, 0, 4, 4},
                                                   {{0, 0, 0, 1}, {8, 0, 0, 1}, {0, 4, 0, 1}, {8, 4, 0, 1}});
        return fixtures::with_loop(s, {{o + 0.5, 0.25}, {o + 7.5, 0.6}, {o + 7, 3.75}, {o + 3, 3.5}, {o + 0.25, 2.5}},
                                   40);
    };
    // The plate's area is its loop's area in (u, v), taken from the loop's own points.
    auto shoelace = [](const BSplineSurface* s, double o) {
        double twice = 0.0;
        for (const ModelPoint* p = s->firstLoop->first; p && p->next; p = p->next)
            twice += (double(p->u) - o) * p->next->v - (double(p->next->u) - o) * p->v;
        return 0.5 * std::fabs(twice);
    };
    for (const double o : {0.0, 1000.0, 1437351.88}) {
        SCOPED_TRACE(o);
        std::unique_ptr<BSplineSurface> plate(flat(o));
        const double exact = shoelace(plate.get(), double(float(o)));
        const double area = build(plate.get()).area;
        EXPECT_NEAR(area, exact, 0.015 * exact);
        std::unique_ptr<BSplineSurface> bent(fixtures::bent_piece(o));
        const double peer = fixtures::occ_trimmed_area(bent.get());
        const double mine = build(bent.get()).area;
        EXPECT_NEAR(mine, peer, 0.015 * peer);
    }
}

TEST(SurfaceArea, DebugFileListsBothRecordTables) {
    std::unique_ptr<BSplineSurface> s(fixtures::with_natural_loop(fixtures::plane(40, 10)));
    const Built b = build(s.get());
    testsupport::TempDir dir("area-debug");
    std::string error;
    ASSERT_TRUE(b.mesh->WriteDebug(dir.path(), &error)) << error;
    std::ifstream in(dir / "mesh.dat");
    std::string line;
    int index = 0;
    bool secondTable = false;
    std::vector<int> counts(2, 0);
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (line == "********") {
            EXPECT_FALSE(secondTable);
            secondTable = true;
            index = 0;
            continue;
        }
        ASSERT_EQ(line.size(), 24u) << line;  // five fields of width 4
        const std::vector<SurfaceAreaMesh::Record>& records = secondTable ? b.mesh->recordsU : b.mesh->recordsV;
        std::istringstream fields(line);
        int k = -1;
        SurfaceAreaMesh::Record r{};
        fields >> k >> r[0] >> r[1] >> r[2] >> r[3];
        EXPECT_EQ(k, index);
        ASSERT_LT(size_t(k), records.size());
        EXPECT_EQ(r, records[size_t(k)]);
        ++index;
        ++counts[secondTable ? 1 : 0];
    }
    EXPECT_TRUE(secondTable);
    EXPECT_EQ(counts, (std::vector<int>{360, 36}));
    EXPECT_FALSE(b.mesh->WriteDebug(dir / "missing", &error));
    EXPECT_FALSE(error.empty());
}
