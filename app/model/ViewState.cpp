/*
 * Carries points between model space and the window. Projecting applies the model-view matrix,
 * then the projection matrix, divides by w and scales to the viewport; unprojecting inverts the
 * combined matrix and runs the same steps backwards. Matrices are column-major throughout, so
 * element (r, c) sits at index 4c + r. Nothing is cached, so each call works from the matrices and
 * viewport as they stand.
 */
#include "ViewState.h"

#include <cmath>
#include <utility>

namespace {

// out = m v for a column-major 4x4 matrix.
void Transform(const double m[16], const double v[4], double out[4])
{
    for (int r = 0; r < 4; ++r)
        out[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2] + m[12 + r] * v[3];
}

// out = a b, column-major.
void Multiply(const double a[16], const double b[16], double out[16])
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k) s += a[k * 4 + r] * b[c * 4 + k];
            // Written while a and b are still being read, so out must not be the same array as
            // either.
            out[c * 4 + r] = s;
        }
}

// Inverse by Gauss-Jordan elimination with partial pivoting; false when singular.
bool Invert(const double m[16], double inv[16])
{
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // The working array is indexed by row, with the identity in its right half; the
            // elimination turns that half into the inverse.
            a[r][c] = m[c * 4 + r];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        // Only an exact zero counts as singular, so a nearly singular matrix still yields an
        // inverse, with large entries.
        if (a[pivot][c] == 0.0) return false;
        if (pivot != c)
            for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[pivot][k]);
        const double d = a[c][c];
        for (int k = 0; k < 8; ++k) a[c][k] /= d;
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            const double f = a[r][c];
            if (f == 0.0) continue;
            for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) inv[c * 4 + r] = a[r][c + 4];
    return true;
}

// Truncates toward zero; values beyond the int range (points far outside the
// view) are held at its ends.
int TruncateToInt(double v)
{
    // NaN is the one value unequal to itself. It and the range limits are handled first because
    // converting such a double to int is undefined.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

}  // namespace

bool ViewState::Project(double x, double y, double z, double& wx, double& wy, double& wz) const
{
    const double p[4] = {x, y, z, 1.0};
    double eye[4];
    double clip[4];
    Transform(modelview, p, eye);
    Transform(projection, eye, clip);
    // On failure the outputs keep the caller's values, unlike in ProjectToWindow.
    if (clip[3] == 0.0) return false;
    const double nx = clip[0] / clip[3];
    const double ny = clip[1] / clip[3];
    const double nz = clip[2] / clip[3];
    // Normalised x runs from -1 to 1 across the viewport: with x 0 and width 800, -1 gives 0, 0
    // gives 400 and 1 gives 800.
    wx = viewport[0] + (nx * 0.5 + 0.5) * viewport[2];
    wy = viewport[1] + (ny * 0.5 + 0.5) * viewport[3];
    wz = nz * 0.5 + 0.5;
    return true;
}

bool ViewState::UnProject(double wx, double wy, double wz, double& x, double& y, double& z) const
{
    double combined[16];
    double inverse[16];
    // Projection stands on the left because the model-view matrix acts on the point first.
    Multiply(projection, modelview, combined);
    // An empty viewport is refused because the next step divides by its width and height.
    if (!Invert(combined, inverse) || viewport[2] == 0 || viewport[3] == 0) return false;
    const double ndc[4] = {(wx - viewport[0]) / viewport[2] * 2.0 - 1.0,
                           (wy - viewport[1]) / viewport[3] * 2.0 - 1.0, wz * 2.0 - 1.0, 1.0};
    double out[4];
    Transform(inverse, ndc, out);
    if (out[3] == 0.0) return false;
    x = out[0] / out[3];
    y = out[1] / out[3];
    z = out[2] / out[3];
    return true;
}

bool ViewState::ProjectToWindow(const float point[3], int out[3]) const
{
    const double p[4] = {point[0], point[1], point[2], 1.0};
    double eye[4];
    double clip[4];
    Transform(modelview, p, eye);
    Transform(projection, eye, clip);
    out[0] = out[1] = out[2] = 0;
    if (clip[3] == 0.0) return false;
    // Truncation goes toward zero, so 10.9 becomes 10, but -0.9 becomes 0 and not -1.
    out[0] = TruncateToInt((clip[0] / clip[3] + 1.0) * viewport[2] / 2.0 + viewport[0]);
    out[1] = TruncateToInt((clip[1] / clip[3] + 1.0) * viewport[3] / 2.0 + viewport[1]);
    // Depth is signed here, from -1073741823 at the near plane to 1073741823 at the far plane, and
    // not the 0 to 1 of Project.
    out[2] = TruncateToInt(clip[2] / clip[3] * 1073741823.5);
    return true;
}
