// Projection helpers of the fixed-function drawing: the perspective matrix of
// the view and window <-> world conversion (column-major 4x4 matrices).
#pragma once

#include <array>
#include <optional>

namespace gl {

using Matrix4 = std::array<double, 16>;

struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
};

// The matrix of gluPerspective: vertical field of view in degrees.
Matrix4 Perspective(double fovyDegrees, double aspect, double zNear, double zFar);
// Window coordinates (x right, y up, depth 0..1) to world; empty when the matrices
// are singular.
std::optional<std::array<double, 3>> UnProject(double winX, double winY, double winZ, const Matrix4& modelView,
                                               const Matrix4& projection, const Viewport& viewport);
// World to window coordinates; empty when the point is at infinity.
std::optional<std::array<double, 3>> Project(double x, double y, double z, const Matrix4& modelView,
                                             const Matrix4& projection, const Viewport& viewport);

}  // namespace gl
