/*
 * Draws three axes of equal length from one window point, each ending in an arrowhead, then a
 * letter at each tip. The axes go through the current modelview matrix and so turn with the model,
 * while the letters are drawn under a temporary projection in window pixels and stay upright at a
 * fixed size. The matrices and viewport read at the start turn pixel measures into drawing units,
 * and the projected tips link the two stages. Both matrix stacks are popped back before the end.
 */
#include "AxisTriad.h"

#include "GlProjection.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace view {

namespace {

gl::Matrix4 ReadMatrix(const gl::GlApi& g, GLenum which)
{
    gl::Matrix4 m{};
    g.GetDoublev(which, m.data());
    return m;
}

gl::Viewport ReadViewport(const gl::GlApi& g)
{
    GLint vp[4] = {};
    g.GetIntegerv(GL_VIEWPORT, vp);
    return {vp[0], vp[1], vp[2], vp[3]};
}

// Strokes fit a 10 x 10 box with (x, y) at its lower left, so the caller must have set a
// projection in pixels.
void Letter(const gl::GlApi& g, char which, double x, double y)
{
    struct Seg {
        double x0, y0, x1, y1;
    };
    static constexpr Seg kX[] = {{0, 0, 10, 10}, {10, 0, 0, 10}};
    static constexpr Seg kY[] = {{5, 0, 5, 5}, {5, 5, 10, 10}, {0, 10, 5, 5}};
    static constexpr Seg kZ[] = {{0, 0, 10, 0}, {0, 0, 10, 10}, {0, 10, 10, 10}};
    const Seg* segs = which == 'X' ? kX : which == 'Y' ? kY : kZ;
    const int count = which == 'Y' || which == 'Z' ? 3 : 2;
    g.Begin(GL_LINES);
    for (int i = 0; i < count; ++i) {
        g.Vertex3d(x + segs[i].x0, y + segs[i].y0, 0.0);
        g.Vertex3d(x + segs[i].x1, y + segs[i].y1, 0.0);
    }
    g.End();
}

}  // namespace

void DrawArrowHead(const gl::GlApi& g, double fx, double fy, double fz, double tx, double ty, double tz, double size)
{
    if (std::fabs(size) < 1e-6) size = size < 0 ? -1e-6 : 1e-6;
    const double dx = tx - fx, dy = ty - fy, dz = tz - fz;
    const double dist = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (dist < 1e-10) return;
    // The head is 15 sizes long but at most 60 % of the line, so a short line keeps some shaft.
    const double h = std::min(15.0 * size, 0.6 * dist);
    const double ux = dx / dist, uy = dy / dist, uz = dz / dist;
    // Local x and y turned by the azimuth about z, then by the polar angle about y.
    const double azimuth = std::atan2(uy, ux);
    // Rounding can push uz just past 1, where acos would give NaN; hence the clamp.
    const double polar = std::acos(std::fmax(-1.0, std::fmin(1.0, uz)));
    // Turns a vector by the polar angle first, then by the azimuth, which carries local z onto the
    // line's direction. For a line along +x, ex becomes (0, 0, -1) and ey stays (0, 1, 0), both
    // square to the line.
    auto turn = [&](double x, double y, double z) {
        if (std::fabs(polar) >= 1e-6) {
            const double c = std::cos(polar), s = std::sin(polar);
            const double nx = c * x + s * z, nz = -s * x + c * z;
            x = nx;
            z = nz;
        }
        if (std::fabs(azimuth) >= 1e-6) {
            const double c = std::cos(azimuth), s = std::sin(azimuth);
            const double nx = c * x - s * y, ny = s * x + c * y;
            x = nx;
            y = ny;
        }
        return std::array<double, 3>{x, y, z};
    };
    const auto ex = turn(1, 0, 0), ey = turn(0, 1, 0);
    const double bx = tx - ux * h, by = ty - uy * h, bz = tz - uz * h, r = 0.2 * h;
    auto corner = [&](const std::array<double, 3>& d, double sgn) {
        g.Vertex3d(bx + sgn * r * d[0], by + sgn * r * d[1], bz + sgn * r * d[2]);
    };
    g.Begin(GL_TRIANGLE_FAN);
    g.Vertex3d(tx, ty, tz);
    corner(ex, 1);
    corner(ey, -1);
    corner(ex, -1);
    corner(ey, 1);
    // The first corner comes again to close the fourth side; the base stays open.
    corner(ex, 1);
    g.End();
}

void DrawAxisTriad(const gl::GlApi& gl, int x, int y, int length, double farZ, double nearZ,
                   const float colour[3])
{
    const gl::GlApi& g = gl;
    const gl::Matrix4 modelView = ReadMatrix(g, GL_MODELVIEW_MATRIX);
    const gl::Matrix4 projection = ReadMatrix(g, GL_PROJECTION_MATRIX);
    const gl::Viewport vp = ReadViewport(g);
    // With the identity as modelview, UnProject stops at eye coordinates, so lengths come out free
    // of the model's rotation.
    const gl::Matrix4 identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    const auto o0 = gl::UnProject(vp.x, vp.y, 0.0, identity, projection, vp);
    const auto o1 = gl::UnProject(vp.x + 1, vp.y, 0.0, identity, projection, vp);
    const auto a = gl::UnProject(x + length, y, 0.0, identity, projection, vp);
    const auto b = gl::UnProject(x, y, 1.0, identity, projection, vp);
    if (!o0 || !o1 || !a || !b) return;
    const double pixel = std::fabs((*o1)[0] - (*o0)[0]);
    const double head = 1.2 * pixel;
    // Under an orthographic projection x does not depend on depth, so this is `length` pixels in
    // eye units.
    const double len = (*a)[0] - (*b)[0];
    const double span = std::fabs(farZ - nearZ);
    // A window depth of len / span, for example 5 / 100 = 0.05, sets the origin behind the near
    // plane and leaves room for an axis pointing at the viewer.
    const auto origin = gl::UnProject(x, y, span > 0 ? len / span : 0.0, modelView, projection, vp);
    if (!origin) return;

    g.MatrixMode(GL_MODELVIEW);
    g.PushMatrix();
    g.Translated((*origin)[0], (*origin)[1], (*origin)[2]);
    g.Color3fv(colour);
    const double ends[3][3] = {{len, 0, 0}, {0, len, 0}, {0, 0, len}};
    for (const auto& e : ends) {
        g.Begin(GL_LINES);
        g.Vertex3d(0, 0, 0);
        g.Vertex3d(e[0], e[1], e[2]);
        g.End();
        DrawArrowHead(g, 0, 0, 0, e[0], e[1], e[2], head);
    }
    // Must be read before PopMatrix: it holds the translation to the origin that the tips are
    // projected with.
    const gl::Matrix4 shifted = ReadMatrix(g, GL_MODELVIEW_MATRIX);
    g.PopMatrix();
    std::array<double, 3> windows[3]{};
    for (int i = 0; i < 3; ++i) {
        const auto w = gl::Project(ends[i][0], ends[i][1], ends[i][2], shifted, projection, vp);
        if (w) windows[i] = *w;
    }

    g.PushAttrib(GL_TRANSFORM_BIT | GL_CURRENT_BIT);
    g.MatrixMode(GL_PROJECTION);
    g.PushMatrix();
    // Maps window pixels to clip space, column by column: with vp.x = 0 and width 800, x = 400
    // gives 0 and x = 800 gives 1.
    const gl::Matrix4 box{2.0 / vp.width, 0, 0, 0, 0, 2.0 / vp.height, 0, 0, 0, 0, -1, 0,
                          -1.0 - 2.0 * vp.x / vp.width, -1.0 - 2.0 * vp.y / vp.height, 0, 1};
    g.LoadIdentity();
    g.MultMatrixd(box.data());
    g.MatrixMode(GL_MODELVIEW);
    g.PushMatrix();
    g.LoadIdentity();
    g.Color3fv(colour);
    static constexpr char kLetters[3] = {'X', 'Y', 'Z'};
    for (int i = 0; i < 3; ++i) Letter(g, kLetters[i], windows[i][0], windows[i][1] + 2.0);
    // PopMatrix works on the stack of the current mode, so each pop needs its own mode set first.
    g.PopMatrix();
    g.MatrixMode(GL_PROJECTION);
    g.PopMatrix();
    g.MatrixMode(GL_MODELVIEW);
    gl.Flush();
    g.PopAttrib();
}

}  // namespace view
