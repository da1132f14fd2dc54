// Boundary points of neighbouring surfaces brought into each other's loops.
#include "BSplineSurface.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "SurfaceBoundaryProcessor.h"
#include "SurfaceFixtures.h"
#include "SurfaceModel.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

namespace {

using fixtures::quad_plate;


// Loop points on the line x = 100 (the common side), with their v or u checked on the surface.
int on_common_side(const BSplineSurface* s) {
    int n = 0;
    for (const ModelPoint* p = s->firstLoop->first; p; p = p->next)
        if (std::fabs(p->x - 100.0f) < 1e-4f) ++n;
    return n;
}

}  // namespace

TEST(BoundarySnapping, NeighboursTakeEachOthersPoints) {
    for (int untrimmed : {0, 1}) {
        std::unique_ptr<BSplineSurface> a(quad_plate({0, 0, 0}, {100, 0, 0}, {0, 50, 0}, {100, 50, 0}, 1));
        std::unique_ptr<BSplineSurface> b(quad_plate({100, 0, 0}, {200, 0, 0}, {100, 50, 0}, {200, 50, 0}, 4));
        if (untrimmed) b->trimmed = 0;
        a->next = b.get();
        SurfaceModel model;
        model.firstSurface = a.get();
        SurfaceBoundaryProcessor processor;
        processor.SetModel(&model, 0);
        processor.tolerance = 0.1;
        EXPECT_EQ(on_common_side(a.get()), 2);
        processor.SnapNeighbourBoundaries();
        // b's three inner points of the side go into a's side (b untrimmed too: a into b never).
        EXPECT_EQ(on_common_side(a.get()), 5) << untrimmed;
        EXPECT_EQ(a->firstLoop->pointCount, 8);
        EXPECT_EQ(on_common_side(b.get()), 5 + 1);  // its loop repeats the first point
        for (const ModelPoint* p = a->firstLoop->first; p; p = p->next)
            if (std::fabs(p->x - 100.0f) < 1e-4f) {
                EXPECT_NEAR(p->u, 1.0, 1e-4);
                EXPECT_NEAR(p->v, p->y / 50.0, 1e-4);
            }
        a->next = nullptr;
        model.firstSurface = nullptr;
    }
}

TEST(BoundarySnapping, PointsOffTheLineOrAcrossItStay) {
    // b's side lies 0.5 away (beyond T) or a's side meets b's at 45 degrees: nothing changes.
    std::unique_ptr<BSplineSurface> a(quad_plate({0, 0, 0}, {100, 0, 0}, {0, 50, 0}, {100, 50, 0}, 1));
    std::unique_ptr<BSplineSurface> b(quad_plate({100.5, 0, 0}, {200, 0, 0}, {100.5, 50, 0}, {200, 50, 0}, 4));
    std::unique_ptr<BSplineSurface> c(quad_plate({100, 0, 0}, {130, 0, 30}, {100, 50, 0}, {130, 50, 30}, 4));
    SurfaceBoundaryProcessor processor;
    processor.tolerance = 0.1;
    EXPECT_EQ(processor.SnapBetweenTrimmedSurfaces(b.get(), a.get()), 0);
    EXPECT_EQ(processor.SnapBetweenTrimmedSurfaces(a.get(), b.get()), 0);
    EXPECT_EQ(a->firstLoop->pointCount, 5);
    EXPECT_EQ(processor.SnapBetweenTrimmedSurfaces(c.get(), a.get()), 1);  // same side, points along it
    EXPECT_EQ(processor.IsPointAlongSegment(c->firstLoop->first->next, a->firstLoop->first, a->firstLoop->first->next), 0);
}
