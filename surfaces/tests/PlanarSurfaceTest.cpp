/*
 * Tests building a flat, degree 1 surface around a planar outline or from given loops. An outline
 * chain is first reduced to an enlarged bounding rectangle, which becomes the surface's only trim
 * loop; given loops are taken over as they are, in a plane set by an origin and a normal. The
 * checks compare loop points in space after their trip through (u, v), and cover input that yields
 * no surface.
 */
#include "BSplineCurve.h"
#include "BSplineEval.h"
#include "BSplineSurface.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "PlanarSurfaceBuilder.h"
#include "QZVCmpLineArcNode.h"
#include "SmoothResultChain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

std::vector<std::array<float, 3>> positions(const ModelCurve* c) {
    std::vector<std::array<float, 3>> out;
    for (const ModelPoint* p = c->first; p != nullptr; p = p->next) out.push_back({p->x, p->y, p->z});
    return out;
}

void expect_positions(const ModelCurve* c, const std::vector<std::array<float, 3>>& expected) {
    const auto got = positions(c);
    // A failed ASSERT leaves only this helper, not the calling test; it keeps the indexing below
    // within both lists.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[i][size_t(k)], expected[i][size_t(k)], 2e-6) << i << " " << k;
}

std::unique_ptr<QZVCmpLineArcNode> line(double x1, double y1, double x2, double y2) {
    return MakeLineItem(QZVPt2D(x1, y1), QZVPt2D(x2, y2));
}

}  // namespace

TEST(PlanarSurface, RectangleOutline) {
    SmoothResultChain chain;
    chain.Append(line(0, 0, 10, 0));
    chain.Append(line(10, 0, 10, 4));
    chain.Append(line(10, 4, 0, 4));
    chain.Append(line(0, 4, 0, 0));
    // The outline's box is 0..10 by 0..4, and each side moves out by a fifth of the extent: 2 in x
    // and 0.8 in y, giving -2..12 and -0.8..4.8. The loop starts at the upper right, runs
    // counterclockwise and repeats its first point, hence five points for four corners.
    const std::vector<std::array<float, 3>> corners = {
        {12, 4.8f, 0}, {-2, 4.8f, 0}, {-2, -0.8f, 0}, {12, -0.8f, 0}, {12, 4.8f, 0}};
    std::unique_ptr<ModelCurve> rectangle(outline_bounding_rectangle(&chain));
    EXPECT_EQ(rectangle->pointCount, 5);
    expect_positions(rectangle.get(), corners);

    BSplineSurface* raw = nullptr;
    ASSERT_EQ(outline_to_planar_surface(&chain, &raw), 0);
    std::unique_ptr<BSplineSurface> s(raw);
    ASSERT_NE(s->firstLoop, nullptr);
    EXPECT_EQ(s->firstLoop->next, nullptr);
    expect_positions(s->firstLoop, corners);  // projected and evaluated back in place
    EXPECT_EQ(s->degreeU, 1);
    EXPECT_EQ(s->degreeV, 1);
    EXPECT_EQ(s->nu, 2);
    EXPECT_EQ(s->nv, 2);
    EXPECT_EQ(s->typeCode, 1);
    EXPECT_EQ(s->trimmed, 1);
    EXPECT_EQ(s->headerWord1, 1);
    // One loop gives 2 here; the surface with an outer loop and a hole in the tilted plane test
    // gives 4.
    EXPECT_EQ(s->boundaryWord, 2);
    // The parameter box is the loop's (u, v) box widened by 0.1.
    float ulo = 1e9f, uhi = -1e9f, vlo = 1e9f, vhi = -1e9f;
    for (const ModelPoint* p = s->firstLoop->first; p != nullptr; p = p->next) {
        ulo = std::min(ulo, p->u), uhi = std::max(uhi, p->u);
        vlo = std::min(vlo, p->v), vhi = std::max(vhi, p->v);
    }
    EXPECT_NEAR(s->umin, ulo - 0.1, 1e-6);
    EXPECT_NEAR(s->umax, uhi + 0.1, 1e-6);
    EXPECT_NEAR(s->vmin, vlo - 0.1, 1e-6);
    EXPECT_NEAR(s->vmax, vhi + 0.1, 1e-6);
    // Two poles at degree 1 need four knots; doubling each end makes the patch span exactly umin
    // to umax.
    EXPECT_EQ(s->knotsU, (std::vector<float>{float(s->umin), float(s->umin), float(s->umax), float(s->umax)}));
    for (size_t k = 2; k < s->controlPoints.size(); k += 3) EXPECT_NEAR(s->controlPoints[k], 0.0f, 1e-6);
    // The box holds the loop's own extremes, lowest x and highest y, not those of the patch, which
    // reaches past the loop by the 0.1 margin.
    EXPECT_NEAR(s->box[0], -2, 1e-5);
    EXPECT_NEAR(s->box[4], 4.8, 1e-5);
}

TEST(PlanarSurface, CircleAndBSplineOutlines) {
    SmoothResultChain circle;
    QZVChainArcGeometry arc;
    arc.radius = 1;
    arc.startAngle = 0;
    arc.endAngle = 360;
    circle.Append(MakeChainArcItem(arc));
    std::unique_ptr<ModelCurve> r(outline_bounding_rectangle(&circle));
    // The circle's box is -1..1, so a fifth of its width 2 adds 0.4 on each side.
    expect_positions(r.get(), {{1.4f, 1.4f, 0}, {-1.4f, 1.4f, 0}, {-1.4f, -1.4f, 0}, {1.4f, -1.4f, 0}, {1.4f, 1.4f, 0}});

    // A quadratic B-spline from (0, 0) over (5, 10) to (10, 0), top y = 5: sampled at
    // fifths of its span, its box reaches y = 4.8.
    auto curve = std::make_unique<BSplineCurve>();
    curve->degree = 2;
    // These two are last indices, not counts: three control points and six knots, as degree 2
    // requires.
    curve->lastControlPoint = 2;
    curve->lastKnot = 5;
    // Zeroed memory already supplies control point 0 at the origin and the first three knots, so
    // only the remaining entries are set below.
    curve->controlPoints = static_cast<double*>(std::calloc(9, sizeof(double)));
    curve->knots = static_cast<double*>(std::calloc(6, sizeof(double)));
    curve->SetControlPoint(1, 5, 10, 0);
    curve->SetControlPoint(2, 10, 0, 0);
    for (int k = 3; k < 6; ++k) curve->knots[k] = 1.0;
    SmoothResultChain spline;
    spline.Append(MakeBSplineItem(std::move(curve)));
    r.reset(outline_bounding_rectangle(&spline));
    // The height at t is 20t(1 - t), so the samples at 0.4 and 0.6 give 4.8 and the top at 0.5 is
    // missed. A fifth of 4.8 is 0.96, hence 5.76 and -0.96.
    expect_positions(r.get(), {{12, 5.76f, 0}, {-2, 5.76f, 0}, {-2, -0.96f, 0}, {12, -0.96f, 0}, {12, 5.76f, 0}});

    BSplineSurface* s = nullptr;
    // A null chain and an empty one are both refused with -1, and the output pointer stays null.
    EXPECT_EQ(outline_to_planar_surface(nullptr, &s), -1);
    SmoothResultChain empty;
    EXPECT_EQ(outline_to_planar_surface(&empty, &s), -1);
    EXPECT_EQ(s, nullptr);
}

TEST(PlanarSurface, LoopsInATiltedPlane) {
    // A square with a hole in the plane z = x, origin (1, 1, 1).
    auto loop = [](std::vector<std::array<float, 2>> xy) {
        auto* c = new ModelCurve;
        xy.push_back(xy.front());
        for (const auto& q : xy) {
            auto* p = new ModelPoint;
            // Copying x into z puts each point on the plane z = x, which passes through the origin
            // (1, 1, 1) and has the normal (-1, 0, 1) passed below.
            p->x = q[0], p->y = q[1], p->z = q[0];
            model_curve_append_point(p, c);
            ++c->pointCount;
        }
        return std::unique_ptr<ModelCurve>(c);
    };
    auto outer = loop({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    auto hole = loop({{0.5f, 0.5f}, {1.5f, 0.5f}, {1.5f, 1.5f}});
    // The array only lends the loops: the test still owns them and compares the surface's loops
    // with them afterwards. The first entry is the outer loop, the next its hole.
    ModelCurve* loops[2] = {outer.get(), hole.get()};
    BSplineSurface* raw = nullptr;
    ASSERT_EQ(planar_surface_from_loops(2, loops, 1, 1, 1, -1, 0, 1, &raw), 0);
    std::unique_ptr<BSplineSurface> s(raw);
    EXPECT_EQ(s->boundaryWord, 4);
    expect_positions(s->firstLoop, positions(outer.get()));
    expect_positions(s->firstLoop->next, positions(hole.get()));
    for (size_t k = 0; k < s->controlPoints.size(); k += 3)
        EXPECT_NEAR(s->controlPoints[k], s->controlPoints[k + 2], 1e-5);  // on z = x
    float corner[3];
    // This corner lies outside the outer loop by the margin, so it checks the patch itself rather
    // than the trim points.
    bspline_surface_eval(float(s->umin), float(s->vmin), corner, s.get());
    EXPECT_NEAR(corner[0], corner[2], 1e-5);

    // Every point at the origin: no frame.
    auto dot = loop({{1, 1}, {1, 1}, {1, 1}});
    ModelCurve* one[1] = {dot.get()};
    // The pointer still holds the surface that s owns; clearing it lets the null check below show
    // that the failed call stored nothing.
    raw = nullptr;
    EXPECT_EQ(planar_surface_from_loops(1, one, 1, 1, 1, 0, 0, 1, &raw), 1);
    EXPECT_EQ(raw, nullptr);
    // The count of 1 takes just the square, which was accepted above, so the normal of length 1e-5
    // is what makes this call fail.
    EXPECT_EQ(planar_surface_from_loops(1, loops, 1, 1, 1, 0, 0, 1e-5, &raw), 1);  // normal too short
}
