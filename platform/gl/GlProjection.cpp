/*
 * Perspective builds a projection matrix by formula, while Project and UnProject both go through
 * Map, which hands the matrices to GLU and turns its failure result into an empty optional.
 */
#include "GlProjection.h"

#include <GL/glu.h>

#include <cmath>
#include <numbers>

namespace gl {

Matrix4 Perspective(double fovyDegrees, double aspect, double zNear, double zFar)
{
    // The cotangent of half the angle; dividing by 360 both halves the degrees and converts them
    // to radians. A field of view of 90 gives tan(45 deg) = 1, so f = 1.
    const double f = 1.0 / std::tan(fovyDegrees * std::numbers::pi / 360.0);
    Matrix4 m{};
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (zFar + zNear) / (zNear - zFar);
    // In column-major order this makes w = -z, so points ahead have negative z; z = -zNear ends at
    // depth -1 and z = -zFar at 1.
    m[11] = -1.0;
    m[14] = 2.0 * zFar * zNear / (zNear - zFar);
    return m;
}

namespace {

using Transform = GLint (*)(GLdouble, GLdouble, GLdouble, const GLdouble*, const GLdouble*, const GLint*, GLdouble*,
                            GLdouble*, GLdouble*);

std::optional<std::array<double, 3>> Map(Transform transform, double x, double y, double z, const Matrix4& modelView,
                                         const Matrix4& projection, const Viewport& viewport)
{
    const GLint vp[4] = {viewport.x, viewport.y, viewport.width, viewport.height};
    std::array<double, 3> out{};
    if (transform(x, y, z, modelView.data(), projection.data(), vp, &out[0], &out[1], &out[2]) != GL_TRUE)
        return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::array<double, 3>> UnProject(double winX, double winY, double winZ, const Matrix4& modelView,
                                               const Matrix4& projection, const Viewport& viewport)
{
    return Map(gluUnProject, winX, winY, winZ, modelView, projection, viewport);
}

std::optional<std::array<double, 3>> Project(double x, double y, double z, const Matrix4& modelView,
                                             const Matrix4& projection, const Viewport& viewport)
{
    return Map(gluProject, x, y, z, modelView, projection, viewport);
}

}  // namespace gl
