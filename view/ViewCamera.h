// Camera arithmetic of the 3-D view: orthographic boxes and their matrices, the
// fit of a box to the viewport, the seven standard views, the trackball and the
// dynamic zoom (column-major 4x4 matrices as OpenGL keeps them).
#pragma once

#include "GlProjection.h"

#include <array>

namespace view {

using gl::Matrix4;

// left, right, bottom, top, near, far (near positive, far its negative).
struct OrthoBox {
    double left = 0, right = 0, bottom = 0, top = 0, nearZ = 0, farZ = 0;
};

// Window extents of points under a model-view; starts empty.
struct ExtentAccumulator {
    double left = 1.7976931348623157e308, right = -1.7976931348623157e308;
    double bottom = 1.7976931348623157e308, top = -1.7976931348623157e308;
    void Add(const Matrix4& m, double x, double y, double z);
    bool Empty() const { return left > right; }
};

Matrix4 IdentityMatrix();
Matrix4 Multiply(const Matrix4& a, const Matrix4& b);
// The matrices of glOrtho, glTranslated and glRotated.
Matrix4 OrthoMatrix(const OrthoBox& box);
Matrix4 TranslationMatrix(double x, double y, double z);
Matrix4 RotationMatrix(double degrees, double x, double y, double z);

OrthoBox ExtractOrthoBox(const Matrix4& p);
// The projection fitted to the extents for a viewport of width x height pixels.
Matrix4 FitProjection(const OrthoBox& extents, int width, int height);
// The model-view of standard view k (0 front .. 6 isometric) about the centre;
// the identity for an index outside 0..6.
Matrix4 StandardViewMatrix(int k, const std::array<double, 3>& centre);
// The turn of the model-view m (a rotation about some point) about the centre
// instead: the same direction of view, the centre kept in place.
Matrix4 TurnAbout(const Matrix4& m, const std::array<double, 3>& centre);
// The extents of the dynamic zoom dragged to window height d from the press.
OrthoBox ZoomExtents(const Matrix4& p, int d, int pressY, int pressHeight);

struct TrackballTurn {
    bool turned = false;
    std::array<double, 3> axis{};  // model coordinates
    double degrees = 0;
};
// The virtual trackball (radius 0.8) from the press point to (x, y), both
// window points with y from the bottom, under the model-view m.
TrackballTurn ComputeTrackballRotation(int pressX, int pressY, int x, int y, int width, int height, const Matrix4& m);

bool MatricesEqual(const Matrix4& a, const Matrix4& b);

}  // namespace view
