/*
 * Checks the spline basis, surface evaluation, the model's containers, curve lists, loop
 * refinement and display curves. Two helpers fill surfaces field by field, without the shared
 * fixtures. Most tests then append trim loops, which hold only parameters until
 * evaluate_loop_points gives them positions, and read the results through the linked lists.
 * Surfaces used alone sit in a unique_ptr, while those appended to a SurfaceModel are handed over
 * as raw pointers.
 */
#include "BSplineEval.h"
#include "BSplineSurface.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "SurfaceModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Degree (1, 1) plane z = 0 over [0, w] x [0, h], parameters [0, 1]^2.
BSplineSurface* make_plane(float w, float h) {
    auto* s = new BSplineSurface;
    s->headerWord1 = 1;
    s->degreeU = s->degreeV = 1;
    // Must agree with the knots: 4 knots less degree 1 less 1 give 2 poles each way.
    s->nu = s->nv = 2;
    s->knotCountU = s->knotCountV = 4;
    s->knotsU = s->knotsV = {0, 0, 1, 1};
    // Poles run along u first: (0, 0), (w, 0), (0, h), (w, h).
    s->controlPoints = {0, 0, 0, w, 0, 0, 0, h, 0, w, h, 0};
    // umin and vmin keep the values the constructor gave them, as do typeCode and the weights.
    s->umax = s->vmax = 1.0;
    return s;
}

// Bicubic dome: one Bezier patch over [0, 10]^2 with a raised middle.
BSplineSurface* make_dome(bool rational) {
    auto* s = new BSplineSurface;
    s->headerWord1 = 1;
    s->degreeU = s->degreeV = 3;
    s->nu = s->nv = 4;
    s->knotCountU = s->knotCountV = 8;
    s->knotsU = s->knotsV = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const float z = (i == 1 || i == 2) && (j == 1 || j == 2) ? 5.0f : 0.0f;
            // Even spacing of 10 / 3 makes x = 10u and y = 10v, so positions are easy to predict.
            s->controlPoints.insert(s->controlPoints.end(), {float(i) * 10 / 3, float(j) * 10 / 3, z});
        }
    if (rational) {
        s->typeCode = 11;
        s->weights.assign(16, 1.0f);
        // Index 5 is i = 1, j = 1, one of the raised poles. An uneven weight is needed, since
        // equal weights would give the same shape as the non-rational dome.
        s->weights[5] = 2.0f;
    }
    s->umax = s->vmax = 1.0;
    return s;
}


// Walks the links rather than reading pointCount, so the tests can hold one against the other.
int count_points(const ModelCurve* c) {
    int n = 0;
    for (const ModelPoint* p = c->first; p; p = p->next) ++n;
    return n;
}

}  // namespace

TEST(BSplineBasis, ClampedEndsAndInteriorSumToOne) {
    const float U[] = {0, 0, 0, 0, 0.5f, 1, 1, 1, 1};  // n = 5, p = 3
    float N[5];
    int first = -1;
    // first is the index of the pole that N[0] belongs to; the p + 1 values in N go with poles
    // first to first + p.
    bspline_basis_f(-1.0f, 3, 5, U, &first, N);  // below U[p]: evaluated at the start
    EXPECT_EQ(first, 0);
    EXPECT_FLOAT_EQ(N[0], 1.0f);
    // The end of the range counts to the last span, [0.5, 1], so N[3] belongs to pole 1 + 3 = 4,
    // the last one.
    bspline_basis_f(1.0f, 3, 5, U, &first, N);
    EXPECT_EQ(first, 1);
    EXPECT_FLOAT_EQ(N[3], 1.0f);
    for (float t : {0.1f, 0.5f, 0.77f}) {
        bspline_basis_f(t, 3, 5, U, &first, N);
        float sum = 0;
        for (int i = 0; i <= 3; ++i) sum += N[i];
        EXPECT_NEAR(sum, 1.0f, 1e-6f) << t;
        // The inner knot 0.5 itself belongs to the span on its right, hence the strict comparison.
        EXPECT_EQ(first, t < 0.5f ? 0 : 1);
    }
}

TEST(BSplineSurface, EvaluatesPlaneAndDomeCorners) {
    std::unique_ptr<BSplineSurface> plane(make_plane(100, 50));
    float p[3];
    EXPECT_EQ(bspline_surface_eval(0.25f, 0.5f, p, plane.get()), 0);
    // 0.25 * 100 and 0.5 * 50 both give 25.
    EXPECT_FLOAT_EQ(p[0], 25.0f);
    EXPECT_FLOAT_EQ(p[1], 25.0f);
    for (bool rational : {false, true}) {
        std::unique_ptr<BSplineSurface> dome(make_dome(rational));
        double d[3];
        bspline_surface_point_d(1.0, 1.0, d, dome.get());
        // At a corner only the corner pole counts, so the result is exact with or without weights.
        EXPECT_DOUBLE_EQ(d[0], 10.0);
        EXPECT_DOUBLE_EQ(d[1], 10.0);
        bspline_surface_point_d(0.5, 0.5, d, dome.get());
        // The plain dome reaches 2.8125 here; the doubled weight pulls the rational one up to
        // about 3.08.
        EXPECT_GT(d[2], 2.0);
    }
}

TEST(SurfaceModel, SuggestElementSize) {
    SurfaceModel empty;
    // Starting at -1 shows that an empty model writes zeros rather than leaving the outputs alone.
    double a = -1, b = -1;
    empty.SuggestElementSize(&a, &b);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 0.0);

    SurfaceModel model;
    auto* s = make_plane(100, 100);
    s->AppendLoop(natural_boundary_loop(0, 0, 1, 1, 12, 12, s));
    evaluate_loop_points(s);
    surface_model_append_surface(s, &model);
    // The order matters: points get positions first, then the bounds are taken, and the size is
    // suggested last.
    model.UpdateBounds();
    model.SuggestElementSize(&a, &b);
    EXPECT_NEAR(a, 0.2, 1e-6);
    EXPECT_NEAR(b, 2.0, 1e-5);
}

TEST(SurfaceModel, NaturalLoopAndNumbering) {
    std::unique_ptr<BSplineSurface> s(make_plane(10, 10));
    // The v range goes to 2 although the surface ends at 1: the loop follows its arguments, not
    // the surface. Its 2 * (12 + 12) sides need 49 points, as the last repeats the first.
    ModelCurve* loop = natural_boundary_loop(0, 0, 1, 2, 12, 12, s.get());
    s->AppendLoop(loop);
    EXPECT_EQ(loop->pointCount, 49);
    EXPECT_EQ(count_points(loop), 49);
    EXPECT_EQ(loop->first->u, loop->last->u);
    EXPECT_EQ(loop->first->v, loop->last->v);
    EXPECT_EQ(s->loopCounter, 1);
    // Loop and point ids are drawn from the surface, so its counters move on by 1 and 49.
    EXPECT_EQ(s->pointCounter, 49);
    float umax = 0, vmax = 0;
    for (ModelPoint* p = loop->first; p; p = p->next) {
        umax = std::max(umax, p->u);
        vmax = std::max(vmax, p->v);
    }
    EXPECT_EQ(umax, 1.0f);
    EXPECT_EQ(vmax, 2.0f);

    SurfaceModel model;
    surface_model_append_surface(make_plane(1, 1), &model);
    surface_model_append_surface(make_plane(1, 1), &model);
    // Surface ids start at 1 in a model, while curve ids, checked below, start at 0.
    EXPECT_EQ(model.firstSurface->id, 1);
    EXPECT_EQ(model.GetLastSurfaceId(), 2);
    surface_model_append_curve(new ModelCurve, &model);
    EXPECT_EQ(model.firstCurve->id, 0);
}

TEST(SurfaceModel, CopyIsDeepAndIndependent) {
    // On the heap, so that it can be destroyed before the copy is read again.
    auto* model = new SurfaceModel;
    for (int k = 0; k < 2; ++k) {
        // One plain and one rational surface, to cover copying both empty and filled weights.
        auto* s = make_dome(k == 1);
        s->AppendLoop(natural_boundary_loop(0, 0, 1, 1, 4, 4, s));
        evaluate_loop_points(s);
        surface_model_append_surface(s, model);
    }
    for (int k = 0; k < 3; ++k) {
        auto* c = new ModelCurve;
        auto* p = new ModelPoint;
        // A different x for each curve shows below that their order survives the copy.
        p->x = float(k);
        model_curve_append_point(p, c);
        c->pointCount = 1;
        surface_model_append_curve(c, model);
    }
    surface_model_append_point(new ModelPoint, model);
    model->UpdateBounds();

    SurfaceModel copy(*model);
    EXPECT_EQ(copy.surfaceCount, 2);
    EXPECT_EQ(copy.curveCount, 3);
    EXPECT_EQ(copy.pointCount, 1);
    EXPECT_TRUE(copy.firstSurface->weights.empty());
    EXPECT_EQ(copy.lastSurface->weights.size(), 16u);
    EXPECT_NE(copy.firstSurface->firstLoop, model->firstSurface->firstLoop);
    EXPECT_EQ(count_points(copy.lastSurface->firstLoop), 17);
    delete model;  // the copy keeps its own data
    // Shared points would be gone by now; 2 is the mark of the third curve.
    EXPECT_EQ(copy.lastCurve->first->x, 2.0f);
    // The loop closes at its starting corner, where u = 0.
    EXPECT_EQ(copy.lastSurface->lastLoop->last->u, 0.0f);
}

TEST(ModelCurve, InsertFindAndLength) {
    ModelCurve c;
    auto* a = new ModelPoint;
    auto* b = new ModelPoint;
    auto* m = new ModelPoint;
    a->id = 1;
    b->id = 2;
    m->id = 3;
    b->x = 2.0f;
    m->x = 1.0f;
    model_curve_insert_point(nullptr, a, &c.first, &c.last);  // empty list: first and last
    EXPECT_EQ(c.first, a);
    EXPECT_EQ(c.last, a);
    model_curve_insert_point(a, b, &c.first, &c.last);  // after the last: new last
    EXPECT_EQ(c.last, b);
    model_curve_insert_point(a, m, &c.first, &c.last);
    // Linking m behind a again would make it follow itself, and a walk along the list would not
    // end.
    model_curve_insert_point(a, m, &c.first, &c.last);  // already there: nothing
    // Set by hand, since the insertion gets only the list's two ends and cannot reach the count.
    c.pointCount = 3;
    EXPECT_EQ(a->next, m);
    EXPECT_EQ(m->next, b);
    EXPECT_EQ(b->prev, m);
    EXPECT_EQ(c.FindPoint(3), m);
    EXPECT_EQ(c.FindPoint(99), nullptr);
    // 1 + 1 along a, m, b; the order a, b, m would give 3.
    EXPECT_DOUBLE_EQ(c.Length(), 2.0);
}

TEST(Refinement, PlaneInsertsNothingAndLoopsAreCapped) {
    std::unique_ptr<BSplineSurface> plane(make_plane(100, 100));
    plane->AppendLoop(natural_boundary_loop(0, 0, 1, 1, 2, 2, plane.get()));
    evaluate_loop_points(plane.get());
    // Straight sides on a flat surface already match it, so there is nothing to add.
    EXPECT_EQ(bspline_surface_refine_loops(plane.get()), 0);

    std::unique_ptr<BSplineSurface> dome(make_dome(false));
    // Five points with one piece a side, so the chords cut well below the curved surface and
    // refinement has work to do.
    dome->AppendLoop(natural_boundary_loop(0.2, 0.2, 0.8, 0.8, 1, 1, dome.get()));
    evaluate_loop_points(dome.get());
    const int inserted = bspline_surface_refine_loops(dome.get());
    EXPECT_GT(inserted, 0);
    EXPECT_LE(dome->firstLoop->pointCount, 496);
    EXPECT_EQ(count_points(dome->firstLoop), dome->firstLoop->pointCount);
    // Every inserted point lies on the surface.
    for (ModelPoint* p = dome->firstLoop->first; p; p = p->next) {
        float S[3];
        bspline_surface_eval(p->u, p->v, S, dome.get());
        EXPECT_NEAR(S[2], p->z, 1e-5f);
    }

    // A loop of 495 points grows at most once more.
    std::unique_ptr<BSplineSurface> full(make_dome(false));
    ModelCurve* loop = natural_boundary_loop(0.2, 0.2, 0.8, 0.8, 1, 1, full.get());
    full->AppendLoop(loop);
    while (loop->pointCount < 495) {
        // Copies of the last point fill the list without changing its shape: the four long sides
        // still call for points, and only the cap holds them back.
        auto* p = new ModelPoint(*loop->last);
        model_curve_append_point(p, loop);
        ++loop->pointCount;
    }
    evaluate_loop_points(full.get());
    EXPECT_LE(bspline_surface_refine_loops(full.get()), 1);
    EXPECT_LE(loop->pointCount, 496);
}

TEST(DisplayCurves, IsoLinesClippedByHole) {
    std::unique_ptr<BSplineSurface> s(make_plane(90, 90));
    s->AppendLoop(natural_boundary_loop(0, 0, 1, 1, 3, 3, s.get()));
    // A hole over u in [0.2, 0.5] and v in [0.4, 0.6].
    s->AppendLoop(natural_boundary_loop(0.2, 0.4, 0.5, 0.6, 1, 1, s.get()));
    build_display_curves(s.get());
    int curves = 0;
    for (ModelCurve* c = s->firstDisplay; c; c = c->next) {
        ++curves;
        // Holds for the two pieces beside the hole as well as for whole lines.
        EXPECT_EQ(c->pointCount, 4);
    }
    // u = 1/3 is split by the hole into two pieces; u = 2/3, v = 1/3 and v = 2/3 are whole.
    EXPECT_EQ(curves, 5);
    evaluate_loop_points(s.get());
    // 90 / 3 = 30, so the first curve is the line u = 1/3.
    EXPECT_NEAR(s->firstDisplay->first->x, 30.0f, 1e-4f);
}
