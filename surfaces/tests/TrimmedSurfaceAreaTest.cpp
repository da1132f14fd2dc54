// The integrated trimmed area against closed forms and against Open CASCADE's
// area of the same face: where the iso-line estimate leaves out corner cells and
// bridges gaps narrower than its grid, the integral takes the loops as they run.
#include "BSplineSurface.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "OccSurface.h"
#include "SurfaceFixtures.h"
#include "TrimmedSurfaceArea.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

TEST(TrimmedSurfaceArea, WholeSurfacesMatchTheirClosedFormsAndOpenCascade) {
    struct Case {
        const char* name;
        BSplineSurface* surface;
        double exact;  // 0: no closed form
    } cases[] = {
        {"plane 40 x 10", fixtures::plane(40, 10), 400},
        {"cup wall r 50 h 40", fixtures::cylinder_wall(50, 40), 2 * M_PI * 50 * 40},
        {"dome r 100 half-angle 60 deg", fixtures::dome(100, M_PI / 3), 2 * M_PI * 100 * 50},
        {"quarter cylinder r 10 h 30", fixtures::quarter_cylinder(10, 30), M_PI / 2 * 10 * 30},
        {"bicubic bump 10 x 10", fixtures::bump(), 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<BSplineSurface> s(fixtures::with_natural_loop(c.surface));
        const double peer = fixtures::occ_area(s.get());
        const double area = trimmed_surface_area(s.get());
        std::printf("area %-30s integrated %.8g  BRepGProp %.8g  closed form %.8g\n", c.name, area, peer, c.exact);
        EXPECT_NEAR(area, peer, 2e-5 * peer);
        if (c.exact != 0.0) {
            EXPECT_NEAR(area, c.exact, 2e-5 * c.exact);
        }
    }
}

// Trim loops with holes, steps and teeth narrower than any coarse grid, and
// loops whose float parameters step by 0.125 far from zero.
TEST(TrimmedSurfaceArea, TrimmedFacesAsTheirLoopsRun) {
    // A plate 20 x 10 with the hole [5.5, 9.5] x [3.25, 6.25]; the hole's loop
    // turned the other way round counts as a hole just the same.
    for (const bool turned : {false, true}) {
        std::vector<std::array<double, 2>> hole = {{5.5, 3.25}, {5.5, 6.25}, {9.5, 6.25}, {9.5, 3.25}};
        if (turned) hole = {hole[3], hole[2], hole[1], hole[0]};
        std::unique_ptr<BSplineSurface> plate(
            fixtures::with_loop(fixtures::with_natural_loop(fixtures::plane(20, 10)), hole));
        EXPECT_NEAR(trimmed_surface_area(plate.get()), 200 - 12, 1e-9 * 200) << turned;
    }

    // A staircase of 7 steps 0.7 high and 1.3 deep on a plate 10 x 6: the
    // steps run along the rows (its corners kept in floats).
    std::vector<std::array<double, 2>> stairs = {{0, 0}, {10, 0}};
    double stepped = 0.0;
    for (int k = 0; k < 7; ++k) {
        const double u = 10 - 1.3 * k, v = 0.7 * (k + 1);
        stairs.insert(stairs.end(), {{u, v}, {u - 1.3, v}});
        stepped += 1.3 * v;
    }
    stairs.push_back({0, 4.9});
    stepped += (10 - 1.3 * 7) * 4.9;
    std::unique_ptr<BSplineSurface> steps(fixtures::with_loop(fixtures::plane(10, 6), stairs));
    EXPECT_NEAR(trimmed_surface_area(steps.get()), stepped, 1e-6 * stepped);

    // A comb of 60 teeth 2 wide on a base 300 x 10.
    std::vector<std::array<double, 2>> comb = {{0, 0}, {300, 0}, {300, 10}};
    for (int k = 59; k >= 0; --k)
        comb.insert(comb.end(), {{5.0 * k + 3, 10}, {5.0 * k + 3, 100}, {5.0 * k + 1, 100}, {5.0 * k + 1, 10}});
    comb.push_back({0, 10});
    std::unique_ptr<BSplineSurface> teeth(fixtures::with_loop(fixtures::plane(300, 100), comb));
    EXPECT_NEAR(trimmed_surface_area(teeth.get()), 300 * 10 + 60 * 2 * 90, 1e-9 * 13800);

    // A bent piece trimmed by a slanted pentagon, near zero and far from it.
    for (const double o : {0.0, 1437351.88}) {
        std::unique_ptr<BSplineSurface> bent(fixtures::bent_piece(o));
        const double peer = fixtures::occ_trimmed_area(bent.get());
        const double area = trimmed_surface_area(bent.get());
        std::printf("bent piece at u %.2f: integrated %.8g  BRepGProp %.8g\n", o, area, peer);
        EXPECT_NEAR(area, peer, 1e-4 * peer) << o;
    }

    // A surface without loops has no area; a chain sums its surfaces.
    std::unique_ptr<BSplineSurface> bare(fixtures::plane(1, 1));
    EXPECT_EQ(trimmed_surface_area(bare.get()), 0.0);
    std::unique_ptr<BSplineSurface> a(fixtures::with_natural_loop(fixtures::plane(2, 3)));
    std::unique_ptr<BSplineSurface> b(fixtures::with_natural_loop(fixtures::plane(4, 5)));
    a->next = b.get();
    EXPECT_NEAR(trimmed_chain_area(a.get()), 26, 1e-9);
    a->next = nullptr;
}
