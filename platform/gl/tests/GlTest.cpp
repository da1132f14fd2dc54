// The headless context, the projection helpers and the bitmap font, checked on
// the pixels OSMesa draws.
#include "GlBitmapFont.h"
#include "GlProjection.h"
#include "OsMesaSurface.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Qt needs an application object before fonts are used. It keeps references to argc and argv,
// hence the statics, and the final 0 of setenv lets a platform already set in the environment win.
QGuiApplication& App()
{
    static int argc = 1;
    static char name[] = "gltest";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(argc, argv);
    return app;
}

// Rows come bottom first, so y grows upward in the tests. Alignment 1 keeps rows tight: 10 pixels
// take 30 bytes, where the default of 4 would pad them to 32.
std::vector<unsigned char> ReadRgb(const gl::OsMesaSurface& s)
{
    std::vector<unsigned char> rgb(static_cast<std::size_t>(s.Width()) * s.Height() * 3);
    s.Api().PixelStorei(GL_PACK_ALIGNMENT, 1);
    s.Api().ReadPixels(0, 0, s.Width(), s.Height(), GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

TEST(GlProjectionTest, UnprojectInvertsProjectAndMatchesTheFieldOfView)
{
    const gl::Matrix4 p = gl::Perspective(30.0, 1.0, 0.001, 20.0);
    gl::Matrix4 identity{};
    // Indices 0, 5, 10 and 15 are the diagonal.
    for (int i = 0; i < 4; ++i) identity[i * 5] = 1.0;
    const gl::Viewport vp{0, 0, 200, 100};
    // A point at distance d and height tan(15 deg) * d sits on the top edge.
    const double d = 4.501;
    // Half of the 30 degree field is 15, so y reaches the viewport height of 100; x = 0 is the
    // middle of 200, also 100.
    auto top = gl::Project(0.0, std::tan(15.0 * M_PI / 180.0) * d, -d, identity, p, vp);
    ASSERT_TRUE(top);
    EXPECT_NEAR((*top)[1], 100.0, 1e-9);
    EXPECT_NEAR((*top)[0], 100.0, 1e-9);
    auto back = gl::UnProject((*top)[0], (*top)[1], (*top)[2], identity, p, vp);
    ASSERT_TRUE(back);
    // The tolerance is wider here because the near plane of 0.001 squeezes depth: this point has a
    // window depth of about 0.99983, so rounding costs more digits.
    EXPECT_NEAR((*back)[2], -d, 1e-6);
    // An all-zero matrix has no inverse.
    gl::Matrix4 singular{};
    EXPECT_FALSE(gl::UnProject(1, 1, 0.5, singular, p, vp));
}

TEST(GlOsMesaTest, DrawsAndReadsBackPixels)
{
    gl::OsMesaSurface surface(64, 32);
    ASSERT_TRUE(surface.Valid()) << surface.Error();
    const gl::GlApi& g = surface.Api();
    g.ClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    g.Clear(GL_COLOR_BUFFER_BIT);
    g.MatrixMode(GL_PROJECTION);
    g.LoadIdentity();
    g.Color3f(1.0f, 0.0f, 0.0f);
    g.Rectf(-1.0f, -1.0f, 0.0f, 1.0f);  // left half red
    g.Finish();
    auto rgb = ReadRgb(surface);
    // Pixel (5, 5) starts at byte (5 * 64 + 5) * 3 = 975. The red half covers x from 0 to 31, so x
    // = 50 still shows the clear colour.
    auto at = [&](int x, int y, int c) { return rgb[(static_cast<std::size_t>(y) * 64 + x) * 3 + c]; };
    EXPECT_EQ(at(5, 5, 0), 255);
    EXPECT_EQ(at(5, 5, 2), 0);
    EXPECT_EQ(at(50, 5, 0), 0);
    EXPECT_EQ(at(50, 5, 2), 255);
    EXPECT_EQ(g.GetError(), GLenum(GL_NO_ERROR));

    // A picture of another size resizes the buffer.
    ASSERT_TRUE(surface.BeginPicture(20, 10));
    EXPECT_EQ(surface.Width(), 20);
    GLint vp[4];
    // Asking GL itself shows that BeginPicture also moved the viewport, not just the stored size.
    g.GetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[2], 20);
    EXPECT_EQ(vp[3], 10);
}

TEST(GlBitmapFontTest, ListsDrawGlyphsAtTheRasterPosition)
{
    App();
    gl::OsMesaSurface surface(120, 40);
    ASSERT_TRUE(surface.Valid()) << surface.Error();
    const gl::GlApi& g = surface.Api();
    gl::GlBitmapFont font;
    QFont face("Arial");
    face.setPixelSize(10);
    ASSERT_TRUE(font.Build(g, face));
    EXPECT_EQ(g.GetError(), GLenum(GL_NO_ERROR)) << "build";
    EXPECT_NE(font.Base(), 0u);
    g.ClearColor(0, 0, 0, 1);
    g.Clear(GL_COLOR_BUFFER_BIT);
    g.MatrixMode(GL_PROJECTION);
    g.LoadIdentity();
    g.Color3f(1, 1, 1);
    font.Draw(g, 0.0f, 0.0f, 0.0f, "-10.0");  // baseline at the middle, from x = 60
    g.Finish();
    EXPECT_EQ(g.GetError(), GLenum(GL_NO_ERROR)) << "draw";
    auto rgb = ReadRgb(surface);
    // The starting bounds lie outside the picture, so the first lit pixel replaces them; if
    // nothing is lit, the count check fails.
    int lit = 0, minX = 1000, minY = 1000, maxY = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            if (rgb[(static_cast<std::size_t>(y) * 120 + x) * 3] > 0) {
                ++lit;
                minX = std::min(minX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    EXPECT_GT(lit, 10);
    EXPECT_GE(minX, 60);
    // The baseline is at y = 20, so this leaves two rows for the descent, and the next check
    // allows 12 rows above it for a 10 pixel font.
    EXPECT_GE(minY, 18);   // nothing below the descent
    EXPECT_LE(maxY, 32);   // and nothing far above one line
    font.Delete(g);
    EXPECT_FALSE(font.Built());
    EXPECT_EQ(g.GetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
