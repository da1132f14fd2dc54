/*
 * Runs the geometry helpers on small inputs whose answers can be worked out by hand, and checks
 * the eigenvalue solver against Eigen. The two local builders turn literal coordinates into points
 * and linked curves, which the tests hand to the free functions. Return codes are compared along
 * with the numbers, because the code tells whether a result is an inner point, an end point or
 * none. Steps within a test can depend on each other: the second cut of the square loop starts
 * from the points that the first one inserted.
 */
#include "BSplineSurface.h"
#include "GeometryFunctions.h"
#include "ModelCurve.h"
#include "ModelPoint.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <random>
#include <vector>

namespace {

ModelPoint at(float x, float y, float z) {
    ModelPoint p;
    p.x = x, p.y = y, p.z = z;
    return p;
}

// A curve through the points (x, y, z, u, v per point); boxes updated.
std::unique_ptr<ModelCurve> curve_of(std::initializer_list<std::initializer_list<float>> points) {
    auto curve = std::make_unique<ModelCurve>();
    for (const auto& c : points) {
        auto* p = new ModelPoint;
        const float* v = c.begin();
        p->x = v[0], p->y = v[1], p->z = v[2];
        // Only a row of five numbers carries u and v; with three the point keeps its default
        // parameters.
        if (c.size() == 5) p->u = v[3], p->v = v[4];
        model_curve_append_point(p, curve.get());
        // The count is raised here by hand beside the append. The cut test relies on it: five
        // points here plus two inserted ones give the 7 it expects.
        ++curve->pointCount;
    }
    // Must follow the last append, or the box would miss points and the overlap tests would
    // compare the wrong extents.
    curve->UpdateBounds();
    return curve;
}

}  // namespace

TEST(GeometryVectors, NormalisingAndAngles) {
    // A vector this short is divided by its largest component, not by its Euclidean length: 1e-7 /
    // 3e-7 = 1/3 and -3e-7 / 3e-7 = -1. The reported length is that component, and the result is
    // only roughly of unit length.
    double v[3] = {1e-7, 0.0, -3e-7};
    double length = 0.0;
    ASSERT_EQ(normalize3d_robust(v, &length), 0);
    EXPECT_DOUBLE_EQ(v[0], 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(v[1], 0.0);
    EXPECT_DOUBLE_EQ(v[2], -1.0);
    EXPECT_DOUBLE_EQ(length, 3e-7);

    // At ordinary size the Euclidean length is used: sqrt(9 + 16) = 5 and 4 / 5 = 0.8.
    double unit[3] = {3.0, 0.0, 4.0};
    ASSERT_EQ(normalize3d_robust(unit, &length), 0);
    EXPECT_DOUBLE_EQ(length, 5.0);
    EXPECT_DOUBLE_EQ(unit[2], 0.8);
    double tiny[3] = {1e-21, -1e-22, 0.0};
    EXPECT_EQ(normalize3d_robust(tiny, &length), -1);

    const double s[3] = {0.0, 2.0, 0.0};
    double d[3] = {7.0, 7.0, 7.0};
    EXPECT_EQ(normalize3d(s, d, 2.0), 1);  // not above the minimum: untouched
    EXPECT_EQ(d[0], 7.0);
    EXPECT_EQ(normalize3d(s, d, 1.0), 0);
    EXPECT_EQ(d[1], 1.0);

    const double a[3] = {1.0, 2.0, 3.0}, b[3] = {2.0, 4.0, 6.0}, c[3] = {-1.0, -2.0, -3.0};
    const double zero[3] = {0.0, 0.0, 0.0};
    // Exact equality is meant: b is twice a, and rounding in the cosine must leave neither a tiny
    // angle nor a NaN.
    EXPECT_EQ(angle_between3d(a, b), 0.0);
    EXPECT_DOUBLE_EQ(angle_between3d(a, c), M_PI);
    // With a zero vector there is no angle. The values 1000 and -100 lie outside the ranges of an
    // angle and a cosine, so a caller can tell them from real results.
    EXPECT_EQ(angle_between3d(a, zero), 1000.0);
    EXPECT_EQ(cos_between3d(zero, a), -100.0);
    double x[3];
    const double ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0};
    cross3d(ex, ey, x);
    EXPECT_EQ(x[2], 1.0);

    const ModelPoint p1 = at(0, 0, 0), p2 = at(1, 0, 0), q1 = at(5, 5, 5), q2 = at(5, 6, 5);
    double cosine = 9.0;
    // The code names the segment without length, 1 for the first and 2 for the second.
    EXPECT_EQ(cos_between_segments3d(&p1, &p1, &q1, &q2, &cosine), 1);
    EXPECT_EQ(cos_between_segments3d(&p1, &p2, &q1, &q1, &cosine), 2);
    EXPECT_EQ(cos_between_segments3d(&p1, &p2, &q1, &q2, &cosine), 0);
    EXPECT_NEAR(cosine, 0.0, 1e-15);
    // The corner is the first argument: from the origin, (1, 0, 0) and (5, 5, 5) give 5 / (5 sqrt
    // 3).
    EXPECT_NEAR(cos_angle_at_point3f(&p1, &p2, &q1), 1.0 / std::sqrt(3.0), 1e-12);
}

TEST(GeometrySegments, ProjectionCodes) {
    const ModelPoint a = at(0, 0, 0), b = at(1, 0, 0);
    // Code 0 is a foot inside the segment, 1 and 2 a foot within tolerance of A or B, -2 and -3 a
    // foot on the extension beyond B or A. Near an end the foot becomes the end itself, so x =
    // 1.000005 reports 1.0, whereas beyond the tolerance it stays on the extension, as 1.5 does.
    struct Case {
        float x, y;
        int code;
        float footX;
        double distance;
    } cases[] = {
        {0.5f, 2.0f, 0, 0.5f, 2.0},
        {0.000005f, 1.0f, 1, 0.0f, std::hypot(0.000005, 1.0)},  // within 1e-5 of A
        {1.000005f, 0.0f, 2, 1.0f, 0.000005},
        {1.5f, 1.0f, -2, 1.5f, 1.0},  // foot on the extension beyond B
        {-0.25f, 0.0f, -3, -0.25f, 0.0},
    };
    for (const Case& c : cases) {
        const ModelPoint p = at(c.x, c.y, 0);
        double distance = -1.0;
        float foot[3] = {9, 9, 9};
        EXPECT_EQ(project_point_to_segment3f(&p, &a, &b, &distance, foot), c.code) << c.x;
        EXPECT_FLOAT_EQ(foot[0], c.footX) << c.x;
        EXPECT_NEAR(distance, c.distance, 1e-6) << c.x;
    }
    double distance = -1.0;
    float foot[3] = {9, 9, 9};
    // A segment from A to A has no direction to project on, so the foot keeps its preset 9.
    EXPECT_EQ(project_point_to_segment3f(&b, &a, &a, &distance, foot), -1);
    EXPECT_EQ(foot[0], 9.0f);
}

TEST(GeometrySegments, PlaneIntersectionCodes) {
    const double origin[3] = {0, 0, 0}, nz[3] = {0, 0, 2};  // plane z = 0, normal not unit
    // Code 0 is a crossing between the ends, 1 means A lies on the plane, 2 means B does, and 3
    // means both ends are on the same side.
    struct Case {
        float az, bz;
        int code;
    } cases[] = {{-1, 1, 0}, {0, 1, 1}, {-1, 0, 2}, {1, 2, 3}, {-2, -1, 3}};
    for (const Case& c : cases) {
        const ModelPoint a = at(1, 2, c.az), b = at(1, 2, c.bz);
        float out[3] = {9, 9, 9};
        EXPECT_EQ(intersect_segment_plane3f(&a, &b, origin, nz, out), c.code) << c.az << " " << c.bz;
        if (c.code != 3) {
            EXPECT_FLOAT_EQ(out[1], 2.0f);
            EXPECT_NEAR(out[2], 0.0f, 1e-7);
        }
    }
    const ModelPoint a = at(0, 0, 0), b = at(3, 4, 0);  // lies in the plane
    float out[3];
    EXPECT_EQ(intersect_segment_plane3f(&a, &b, origin, nz, out), -1);
    // A segment ending on the plane far from the origin is still found at its end.
    const double pa[3] = {1000.1, 0, 0}, pb[3] = {1000.1, 0, 250.3}, plane[3] = {0, 0, 250.3};
    double o[3];
    EXPECT_EQ(intersect_segment_plane3d(pa, pb, plane, nz, o), 2);
}

TEST(GeometrySegments, PlaneSegmentsCrossing) {
    double x = 0, y = 0;
    EXPECT_TRUE(intersect_segments2d(0, 0, 2, 2, 0, 2, 2, 0, &x, &y));
    EXPECT_DOUBLE_EQ(x, 1.0);
    EXPECT_DOUBLE_EQ(y, 1.0);
    EXPECT_TRUE(intersect_segments2d(0, 0, 1, 0, 1, -1, 1, 1, &x, &y));  // closed at the ends
    EXPECT_DOUBLE_EQ(x, 1.0);
    EXPECT_FALSE(intersect_segments2d(0, 0, 1, 0, 0, 1, 1, 1, &x, &y));     // parallel
    // The two overlap along a whole stretch, so there is no single point to return and the answer
    // is false, as for parallels.
    EXPECT_FALSE(intersect_segments2d(0, 0, 1, 0, 0, 0, 2, 0, &x, &y));     // collinear
    EXPECT_FALSE(intersect_segments2d(0, 0, 1, 0, 2, -1, 2, 1, &x, &y));    // beyond B
    EXPECT_DOUBLE_EQ(distance2d(1, 1, 4, 5), 5.0);
}

TEST(GeometryBoxes, WidenedOverlap) {
    auto c1 = curve_of({{0, 0, 0}, {1, 1, 1}});
    auto c2 = curve_of({{1.5f, 0, 0}, {2, 1, 1}});
    // The gap in x is 1.5 - 1 = 0.5. A margin of 0.4 fails, so it is counted once and not for each
    // box, and 0.5 shows that boxes which just touch overlap.
    EXPECT_FALSE(curves_boxes_overlap(c1.get(), c2.get(), 0.4));
    EXPECT_TRUE(curves_boxes_overlap(c1.get(), c2.get(), 0.5));
    const ModelPoint p = at(0.5f, 0.5f, 1.2f);
    EXPECT_FALSE(point_in_curve_box(c1.get(), &p, 0.1));
    EXPECT_TRUE(point_in_curve_box(c1.get(), &p, 0.25));
    BSplineSurface s1, s2;
    const float b1[6] = {0, 0, 0, 1, 1, 1}, b2[6] = {0, 0, 1.1f, 1, 1, 2};
    std::copy(b1, b1 + 6, s1.box);
    std::copy(b2, b2 + 6, s2.box);
    EXPECT_FALSE(surfaces_boxes_overlap(&s1, &s2, 0.05));
    EXPECT_TRUE(surfaces_boxes_overlap(&s1, &s2, 0.2));
}

TEST(GeometryPolylines, CutSquareLoopByPlane) {
    // Closed loop, cut by the plane x = 1 through the bottom and top sides.
    auto loop = curve_of({{0, 0, 0, 0, 0}, {4, 0, 0, 1, 0}, {4, 2, 0, 1, 1}, {0, 2, 0, 0, 1}, {0, 0, 0, 0, 0}});
    const double point[3] = {1, 0, 0}, normal[3] = {1, 0, 0};
    // The function allocates this array and the caller releases it with free. The points it refers
    // to stay in the loop.
    ModelPoint** found = nullptr;
    int count = 0;
    ASSERT_EQ(cut_polyline_by_plane(loop.get(), point, normal, &found, &count), 0);
    ASSERT_EQ(count, 2);
    // Five points, plus one inserted on each of the two sides crossed.
    EXPECT_EQ(loop->pointCount, 7);
    EXPECT_EQ(found[0], loop->first->next);  // walk order: bottom side first
    EXPECT_FLOAT_EQ(found[0]->x, 1.0f);
    EXPECT_FLOAT_EQ(found[0]->y, 0.0f);
    EXPECT_FLOAT_EQ(found[0]->u, 0.25f);
    EXPECT_FLOAT_EQ(found[1]->y, 2.0f);
    // The top side runs backwards from x = 4, u = 1 to x = 0, u = 0. The cut at x = 1 is 3/4 along
    // it, so u = 1 - 0.75 = 0.25.
    EXPECT_FLOAT_EQ(found[1]->u, 0.25f);
    EXPECT_FLOAT_EQ(found[1]->v, 1.0f);
    EXPECT_EQ(found[1]->next->next, loop->last);
    std::free(found);

    // A plane through a corner reports the corner once, not again as the next start.
    const double corner[3] = {4, 0, 0}, diagonal[3] = {1, -1, 0};
    // On this plane x - y = 4, which holds at the corner (4, 0) and at no other loop point; the
    // rest lie on one side. The existing corner is reported and nothing is inserted, so the count
    // stays 7.
    ASSERT_EQ(cut_polyline_by_plane(loop.get(), corner, diagonal, &found, &count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_FLOAT_EQ(found[0]->y, 0.0f);
    EXPECT_EQ(loop->pointCount, 7);
    std::free(found);
    EXPECT_EQ(cut_polyline_by_plane(nullptr, corner, normal, &found, &count), -1);
}

TEST(GeometryPolylines, ClosestPoint) {
    auto line = curve_of({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
    // The nearest foot wins: (1, 0.5) is 0.5 from the first segment and 1 from the second. Codes 1
    // and 2 mark a foot moved onto the segment's start or end.
    struct Case {
        float x, y;
        int code;
        double ox, oy, distance;
        int segment;  // index of the segment start
    } cases[] = {
        {1, 0.5f, 0, 1, 0, 0.5, 0},
        {2.5f, 1, 0, 2, 1, 0.5, 1},
        {2.000001f, -1, 2, 2, 0, 1.0, 0},  // within the end tolerance of B
        {0.000001f, 3, 1, 0, 0, 3.0, 0},
    };
    for (const Case& c : cases) {
        const ModelPoint p = at(c.x, c.y, 0);
        double distance = 0, out[3] = {};
        ModelPoint *s = nullptr, *e = nullptr;
        EXPECT_EQ(closest_point_on_polyline(&p, line.get(), &distance, out, &s, &e), c.code) << c.x;
        EXPECT_DOUBLE_EQ(out[0], c.ox);
        EXPECT_DOUBLE_EQ(out[1], c.oy);
        EXPECT_NEAR(distance, c.distance, 1e-6);
        EXPECT_EQ(s, c.segment == 0 ? line->first : line->first->next);
    }
    const ModelPoint far = at(3, -1, 0);  // no foot inside any segment
    double distance = 0, out[3];
    ModelPoint *s = nullptr, *e = nullptr;
    // The foot falls at x = 3 on the first line and y = -1 on the second, both outside. The nearby
    // corner (2, 0) is not offered instead.
    EXPECT_EQ(closest_point_on_polyline(&far, line.get(), &distance, out, &s, &e), -1);
}

TEST(GeometryPolylines, CentroidAndInertiaOfASquareWire) {
    // Unit-weight wire along the square of side 2 centred at (1, 1, 3) in z = 3.
    auto loop = curve_of({{0, 0, 3}, {2, 0, 3}, {2, 2, 3}, {0, 2, 3}, {0, 0, 3}});
    double c[3];
    // Sides are weighted by length. A plain mean of the five points would count the repeated
    // corner twice and give x = 4 / 5 = 0.8.
    ASSERT_EQ(polyline_centroid(loop.get(), c), 0);
    EXPECT_DOUBLE_EQ(c[0], 1.0);
    EXPECT_DOUBLE_EQ(c[1], 1.0);
    EXPECT_DOUBLE_EQ(c[2], 3.0);
    double t[3][3];
    ASSERT_EQ(polyline_inertia(loop.get(), c, t), 0);
    // About the centre: sum of x^2 over the wire = 2 sides at |x| = 1 (length 2) + 2 sides
    // with x from -1 to 1 (2/3 each) = 4 + 4/3.
    const double xx = 4.0 + 4.0 / 3.0;
    // Each diagonal entry sums the squares of the other two axes. The wire is flat in z, so the
    // first two are 16/3 each and the third is their sum, 32/3.
    EXPECT_NEAR(t[0][0], xx, 1e-12);
    EXPECT_NEAR(t[1][1], xx, 1e-12);
    EXPECT_NEAR(t[2][2], 2 * xx, 1e-12);
    EXPECT_NEAR(t[0][1], 0.0, 1e-12);
    EXPECT_EQ(polyline_centroid(nullptr, c), 1);
    EXPECT_EQ(polyline_inertia(nullptr, c, t), 1);
}

TEST(GeometryEigen, JacobiMatchesEigen) {
    // Diagonal: no sweep rotates, eigenvectors stay the identity.
    {
        // The solver counts from 1, so row 0 and column 0 are padding and n = 3 needs arrays of 4.
        double rows[4][4] = {{0, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 2}};
        double vrows[4][4];
        double* a[4] = {rows[0], rows[1], rows[2], rows[3]};
        double* v[4] = {vrows[0], vrows[1], vrows[2], vrows[3]};
        double d[4];
        int rotations = -1;
        ASSERT_EQ(jacobi_eigen(a, 3, d, v, &rotations), 0);
        EXPECT_EQ(rotations, 0);
        EXPECT_EQ(d[1], 3.0);
        EXPECT_EQ(d[2], -1.0);
        EXPECT_EQ(d[3], 2.0);
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j) EXPECT_EQ(v[i][j], i == j ? 1.0 : 0.0);
    }
    // The fixed seed makes a failure repeatable.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-5.0, 5.0);
    for (int n : {2, 3, 6}) {
        Eigen::MatrixXd m(n, n);
        for (int i = 0; i < n; ++i)
            for (int j = i; j < n; ++j) m(i, j) = m(j, i) = value(random);
        std::vector<std::vector<double>> rows(n + 1, std::vector<double>(n + 1)), vrows = rows;
        std::vector<double*> a(n + 1), v(n + 1);
        for (int i = 0; i <= n; ++i) a[i] = rows[i].data(), v[i] = vrows[i].data();
        // The solver gets a copy shifted by one; m stays as it was for the residual and for Eigen.
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) rows[i + 1][j + 1] = m(i, j);
        std::vector<double> d(n + 1);
        int rotations = 0;
        ASSERT_EQ(jacobi_eigen(a.data(), n, d.data(), v.data(), &rotations), 0);
        EXPECT_GT(rotations, 0);
        // Every pair (d_k, column k) is an eigenpair of the original matrix.
        for (int k = 1; k <= n; ++k) {
            Eigen::VectorXd x(n);
            for (int i = 0; i < n; ++i) x(i) = v[i + 1][k];
            EXPECT_NEAR(x.norm(), 1.0, 1e-12);
            EXPECT_LT((m * x - d[k] * x).norm(), 1e-10);
        }
        Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> peer(m);
        std::vector<double> mine(d.begin() + 1, d.end());
        // Eigen returns its eigenvalues in increasing order, so these are sorted before the two
        // are paired.
        std::sort(mine.begin(), mine.end());
        for (int k = 0; k < n; ++k) EXPECT_NEAR(mine[k], peer.eigenvalues()(k), 1e-10);
    }
}
