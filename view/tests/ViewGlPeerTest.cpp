// The camera arithmetic against the GL implementation and GLU as peers.
#include "GlProjection.h"
#include "OsMesaSurface.h"
#include "ViewCamera.h"

#include <GL/osmesa.h>
#include <gtest/gtest.h>

#include <random>

using namespace view;

namespace {

using OrthoFn = void (*)(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble);
using RotateFn = void (*)(GLdouble, GLdouble, GLdouble, GLdouble);

// The cast is unchecked, so F must match the GL function's real signature. The lookup gives null
// for a name it doesn't know, which is why callers assert on the pointer before using it.
template <class F>
F Entry(const char* name)
{
    return reinterpret_cast<F>(OSMesaGetProcAddress(name));
}

}  // namespace

TEST(ViewGlPeer, OrthoBoxInvertsGlOrtho)
{
    gl::OsMesaSurface surface(8, 8);
    ASSERT_TRUE(surface.Valid()) << surface.Error();
    const gl::GlApi& g = surface.Api();
    const auto ortho = Entry<OrthoFn>("glOrtho");
    ASSERT_NE(ortho, nullptr);
    std::mt19937 rng(7);
    // Centres within a few box sizes: GL's single precision limits the comparison, not the boxes.
    std::uniform_real_distribution<double> centre(-200, 200), half(1, 500);
    for (int i = 0; i < 200; ++i) {
        // Half sizes start at 1, so no box has zero width, height or depth to divide by.
        const double cx = centre(rng), cy = centre(rng), hw = half(rng), hh = half(rng), n = half(rng);
        const OrthoBox box{cx - hw, cx + hw, cy - hh, cy + hh, n, -n};
        g.MatrixMode(GL_PROJECTION);
        // glOrtho multiplies onto the current matrix; without the reset each pass would compound
        // the previous boxes.
        g.LoadIdentity();
        ortho(box.left, box.right, box.bottom, box.top, box.nearZ, box.farZ);
        Matrix4 p{};
        g.GetDoublev(GL_PROJECTION_MATRIX, p.data());
        const Matrix4 ours = OrthoMatrix(box);
        // GL works in single precision.
        for (int k = 0; k < 16; ++k) EXPECT_NEAR(ours[k], p[k], 1e-5 * std::fabs(p[k]) + 1e-9);
        const OrthoBox back = ExtractOrthoBox(p);
        // The centre counts as well as the size: with cx = 200 and hw = 1 the matrix holds a
        // translation of -200, and its rounding error carries over into the recovered edges.
        const double tol = 1e-5 * (std::fabs(cx) + std::fabs(cy) + hw + hh + n);
        const OrthoBox exact = ExtractOrthoBox(ours);
        EXPECT_NEAR(exact.left, box.left, 1e-9 * (std::fabs(cx) + hw));
        EXPECT_NEAR(exact.top, box.top, 1e-9 * (std::fabs(cy) + hh));
        EXPECT_NEAR(exact.farZ, box.farZ, 1e-9 * n);
        EXPECT_NEAR(back.left, box.left, tol);
        EXPECT_NEAR(back.right, box.right, tol);
        EXPECT_NEAR(back.bottom, box.bottom, tol);
        EXPECT_NEAR(back.top, box.top, tol);
        EXPECT_NEAR(back.nearZ, box.nearZ, tol);
        EXPECT_NEAR(back.farZ, box.farZ, tol);
        // GLU: the box's lower-left corner at the near plane lands on the viewport's corner.
        const gl::Viewport vp{0, 0, 800, 600};
        // glOrtho takes near as a distance down the negative z axis, so n = 5 puts the near plane
        // at z = -5. Window depth there is 0.
        const auto w = gl::Project(box.left, box.bottom, -box.nearZ, gl::Matrix4{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                                   ours, vp);
        ASSERT_TRUE(w);
        EXPECT_NEAR((*w)[0], 0.0, 1e-6);
        EXPECT_NEAR((*w)[1], 0.0, 1e-6);
        EXPECT_NEAR((*w)[2], 0.0, 1e-6);
    }
}

TEST(ViewGlPeer, StandardViewsAsGlBuildsThem)
{
    gl::OsMesaSurface surface(8, 8);
    ASSERT_TRUE(surface.Valid()) << surface.Error();
    const gl::GlApi& g = surface.Api();
    const auto rotate = Entry<RotateFn>("glRotated");
    ASSERT_NE(rotate, nullptr);
    const double turns[7][2] = {{-90, 0}, {-90, 180}, {-90, 90}, {-90, -90}, {0, 0}, {-180, -180}, {-60, 30}};
    // A centre off the origin gives the matrices a translation to compare; about the origin it
    // would be zero in all views.
    const std::array<double, 3> c{3.5, -2.0, 7.25};
    for (int k = 0; k < 7; ++k) {
        g.MatrixMode(GL_MODELVIEW);
        g.LoadIdentity();
        // GL applies the last call to a point first: move c to the origin, turn about z, turn
        // about x, move back. For view 0 the -90 about x turns model z into screen up.
        g.Translated(c[0], c[1], c[2]);
        rotate(turns[k][0], 1, 0, 0);
        rotate(turns[k][1], 0, 0, 1);
        g.Translated(-c[0], -c[1], -c[2]);
        Matrix4 m{};
        g.GetDoublev(GL_MODELVIEW_MATRIX, m.data());
        const Matrix4 ours = StandardViewMatrix(k, c);
        // The 1 keeps a usable tolerance for elements that are zero.
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(ours[i], m[i], 1e-6 * (1 + std::fabs(m[i]))) << "view " << k << " element " << i;
    }
}
