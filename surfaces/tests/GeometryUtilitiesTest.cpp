/*
 * Checks plane and vector helpers, shape functions, strain conversions and 4x4 matrices against
 * fixed numbers. Several outputs are preset to marker values, so that an untouched one can be told
 * from a written one. The matrix test builds each matrix from earlier ones and alters its identity
 * matrix only at the end.
 */
#include "GeometryUtilities.h"
#include "Matrix4.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(GeometryUtilities, PlaneIntersectionAndClamp) {
    const float p1[2] = {0, 0}, p2[2] = {1, 0};
    float out[2] = {9, 9};
    // The point comes back at 1.000005, past p2, and is not pulled back to the end.
    const float q1[2] = {1.000005f, -1}, q2[2] = {1.000005f, 1};  // t = 1.000005 is accepted
    EXPECT_EQ(intersect_segments2f(p1, p2, q1, q2, out), 0);
    EXPECT_FLOAT_EQ(out[0], 1.000005f);
    const float r1[2] = {0, 1}, r2[2] = {5, 1};
    out[0] = out[1] = 9;
    EXPECT_EQ(intersect_segments2f(p1, p2, r1, r2, out), 1);  // parallel: output unchanged
    EXPECT_EQ(out[0], 9.0f);
    const float s1[2] = {2, -1}, s2[2] = {2, 1};
    EXPECT_EQ(intersect_segments2f(p1, p2, s1, s2, out), 2);
    const float w1[2] = {0.5f, 7}, w2[2] = {0.5f, 8};  // the line, not the segment Q
    EXPECT_EQ(intersect_segments2f(p1, p2, w1, w2, out), 0);
    EXPECT_FLOAT_EQ(out[0], 0.5f);

    float p[2] = {-1, 5};
    clamp_point2f(p, 0, 0, 2, 3);
    EXPECT_EQ(p[0], 0.0f);
    EXPECT_EQ(p[1], 3.0f);
    float v[3] = {3, 0, 4};
    vec3f_normalize(v);
    EXPECT_FLOAT_EQ(v[2], 0.8f);
    float tiny[3] = {1e-12f, 0, 0};
    vec3f_normalize(tiny);
    EXPECT_EQ(tiny[0], 1e-12f);
    const float pairs[4] = {1, 2, 3, 4};
    float copy[4] = {};
    // The count is passed by address and is in pairs, so 2 copies four floats.
    const int two = 2;
    copy_float_pairs(pairs, copy, &two);
    EXPECT_EQ(copy[3], 4.0f);
}

TEST(GeometryUtilities, ShapeFunctionsAndExp) {
    double out[24];
    for (double& x : out) x = 7.0;
    // The values come first, then the r derivatives, then the s derivatives, so offsets depend on
    // the node count: dN3/dr would be out[5] here but is out[6] with four nodes. N1 = 1 - 0.2 -
    // 0.3 = 0.5.
    shape_functions(0.2, 0.3, 3, out);
    EXPECT_DOUBLE_EQ(out[0], 0.5);
    EXPECT_EQ(out[3], -1.0);  // dN1/dr
    EXPECT_EQ(out[8], 1.0);   // dN3/ds
    EXPECT_EQ(out[9], 0.0);   // the second half of the 18 is cleared
    shape_functions(1.0, 1.0, 4, out);
    EXPECT_DOUBLE_EQ(out[2], 1.0);  // corner (1, 1)
    EXPECT_DOUBLE_EQ(out[6], 0.5);  // dN3/dr at (1, 1)
    shape_functions(0.0, 0.0, 2, out);
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(out[11], 0.0);

    // At -99 the fixed -5 is returned instead of ln 0.01, about -4.6, while -98.5 still takes the
    // logarithm.
    EXPECT_EQ(percent_to_true_strain(-99.0), -5.0);
    EXPECT_EQ(percent_to_true_strain(0.0), 0.0);
    EXPECT_DOUBLE_EQ(percent_to_true_strain(-98.5), std::log(0.015));
    EXPECT_NEAR(true_strain_to_percent(percent_to_true_strain(10.0)), 10.0, 1e-12);

    double y = 0;
    // An exponent this small counts as zero, so y is exactly 3.
    EXPECT_EQ(scale_by_exp_neg(&y, 1e-11, 3.0), 0);
    EXPECT_EQ(y, 3.0);
    scale_by_exp_neg(&y, 1.0, 2.0);
    EXPECT_DOUBLE_EQ(y, 2.0 / M_E);
    EXPECT_EQ(scale_by_exp_neg(nullptr, 1.0, 2.0), 1);
}

TEST(Matrix4, ComposeAndTransform) {
    double m[16], t[16], r[16];
    mat4_identity(m);
    mat4_translate(m, t, 1, 2, 3);
    // (1, 0, 0) turns to (0, 1, 0) and then moves by (1, 2, 3) to (1, 3, 3). The opposite order
    // would give (-2, 2, 3).
    mat4_rotate_axis(t, r, M_PI / 2, 3);  // T Rz: turn first, then move
    const double v[4] = {1, 0, 0, 1};
    double out[4];
    mat4_transform(r, v, out);
    EXPECT_NEAR(out[0], 1.0, 1e-15);
    EXPECT_NEAR(out[1], 3.0, 1e-15);
    EXPECT_NEAR(out[2], 3.0, 1e-15);
    double ry[16];
    mat4_rotate_axis(m, ry, 0.3, 2);
    EXPECT_DOUBLE_EQ(ry[2], std::sin(0.3));
    double same[16];
    EXPECT_EQ(mat4_rotate_axis(m, same, 0.3, 4), same);  // other axes do nothing
    // Squaring a turn of 0.3 must equal one turn of 0.6.
    mat4_multiply(ry, ry, ry);  // out may alias
    double twice[16];
    mat4_rotate_axis(m, twice, 0.6, 2);
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(ry[k], twice[k], 1e-15);
    EXPECT_TRUE(mat4_equal(m, m));
    EXPECT_FALSE(mat4_equal(m, nullptr));
    // Doubles m in place, so it has to come after the last use of m as the identity.
    mat4_add(m, m);
    EXPECT_EQ(m[5], 2.0);
    EXPECT_EQ(mat4_identity(nullptr), nullptr);
}
