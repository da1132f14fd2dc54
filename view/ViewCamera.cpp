/*
 * Builds and takes apart the matrices with which the 3-D view places its camera, as free functions
 * without shared state. Points gathered under a model-view give window extents, FitProjection
 * turns these into an orthographic projection, and ExtractOrthoBox reads the box back from such a
 * matrix so that the zoom can scale it. Products apply the right-hand matrix first, so a turn
 * about a point is written as move back, turn, move to the origin.
 */
#include "ViewCamera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace view {

void ExtentAccumulator::Add(const Matrix4& m, double x, double y, double z)
{
    // Only the affine part is used, with no division by w, and depth is not gathered. Each limit
    // is updated on its own, so the first point sets all four.
    const double wx = m[0] * x + m[4] * y + m[8] * z + m[12];
    const double wy = m[1] * x + m[5] * y + m[9] * z + m[13];
    left = std::min(left, wx);
    right = std::max(right, wx);
    bottom = std::min(bottom, wy);
    top = std::max(top, wy);
}

Matrix4 IdentityMatrix() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

Matrix4 Multiply(const Matrix4& a, const Matrix4& b)
{
    Matrix4 r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            // Element (row, c) sits at c * 4 + row, so this sum is row times column of a * b.
            double s = 0;
            for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = s;
        }
    return r;
}

Matrix4 OrthoMatrix(const OrthoBox& b)
{
    Matrix4 m{};
    m[0] = 2.0 / (b.right - b.left);
    m[5] = 2.0 / (b.top - b.bottom);
    // With near 1 and far -1 this gives +1, so depth grows with eye z. Equal opposite sides of the
    // box would divide by zero.
    m[10] = -2.0 / (b.farZ - b.nearZ);
    m[12] = -(b.right + b.left) / (b.right - b.left);
    m[13] = -(b.top + b.bottom) / (b.top - b.bottom);
    m[14] = -(b.farZ + b.nearZ) / (b.farZ - b.nearZ);
    m[15] = 1.0;
    return m;
}

Matrix4 TranslationMatrix(double x, double y, double z)
{
    Matrix4 m = IdentityMatrix();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

Matrix4 RotationMatrix(double degrees, double x, double y, double z)
{
    const double len = std::sqrt(x * x + y * y + z * z);
    // A zero axis has no direction to normalise; the identity keeps NaN out of the camera.
    if (len == 0.0) return IdentityMatrix();
    x /= len;
    y /= len;
    z /= len;
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a), t = 1.0 - c;
    Matrix4 m = IdentityMatrix();
    m[0] = x * x * t + c;
    m[1] = y * x * t + z * s;
    m[2] = x * z * t - y * s;
    m[4] = x * y * t - z * s;
    m[5] = y * y * t + c;
    m[6] = y * z * t + x * s;
    m[8] = x * z * t + y * s;
    m[9] = y * z * t - x * s;
    m[10] = z * z * t + c;
    return m;
}

OrthoBox ExtractOrthoBox(const Matrix4& p)
{
    OrthoBox b;
    // Solves OrthoMatrix's terms for the sides, so p may hold only scale and translation. A box
    // from 0 to 4 has p[0] = 0.5 and p[12] = -1, which gives right = 2 / 0.5 = 4 and left = 4 - 4
    // = 0.
    b.right = (1.0 - p[12]) / p[0];
    b.left = b.right - 2.0 / p[0];
    b.top = (1.0 - p[13]) / p[5];
    b.bottom = b.top - 2.0 / p[5];
    b.farZ = (p[14] - 1.0) / p[10];
    b.nearZ = b.farZ + 2.0 / p[10];
    return b;
}

Matrix4 FitProjection(const OrthoBox& e, int width, int height)
{
    const double cx = (e.left + e.right) / 2.0, cy = (e.bottom + e.top) / 2.0;
    double left = e.left, right = e.right;
    double hw = cx - e.left, hh = cy - e.bottom;
    // A part seen edge-on may have no width; it gets at least a twentieth of its height, so hh =
    // 10 gives hw = 0.5.
    if (hw < 0.05 * hh) {
        hw = 0.05 * hh;
        left = cx - hw;
        right = cx + hw;
    }
    const double a = static_cast<double>(height) / static_cast<double>(width);
    // The side that fills the viewport first gets a 20 per cent margin and the other follows from
    // the aspect. Extents of 2 x 2 in 800 x 400 pixels have ratio 1 > 0.5, so hh = 1.2 and hw =
    // 2.4.
    if ((e.top - e.bottom) / (right - left) > a) {
        hh *= 1.2;
        hw = hh / a;
    } else {
        hw *= 1.2;
        hh = a * hw;
    }
    return OrthoMatrix({cx - hw, cx + hw, cy - hh, cy + hh, e.nearZ, e.farZ});
}

Matrix4 StandardViewMatrix(int k, const std::array<double, 3>& c)
{
    struct Turn {
        double x, z;
    };
    static constexpr Turn kTurns[7] = {{-90, 0}, {-90, 180}, {-90, 90}, {-90, -90}, {0, 0}, {-180, -180}, {-60, 30}};
    if (k < 0 || k > 6) return IdentityMatrix();
    // Read from the last factor: centre to the origin, turn about z, turn about x, back again.
    // View 6 thus turns 30 degrees about z before tilting by -60 about x.
    Matrix4 m = TranslationMatrix(c[0], c[1], c[2]);
    m = Multiply(m, RotationMatrix(kTurns[k].x, 1, 0, 0));
    if (kTurns[k].z != 0) m = Multiply(m, RotationMatrix(kTurns[k].z, 0, 0, 1));
    return Multiply(m, TranslationMatrix(-c[0], -c[1], -c[2]));
}

Matrix4 TurnAbout(const Matrix4& m, const std::array<double, 3>& c)
{
    Matrix4 turn = m;
    // The old translation belongs to the former centre; without it only the rotation is left, and
    // c maps onto itself.
    turn[12] = turn[13] = turn[14] = 0.0;
    return Multiply(TranslationMatrix(c[0], c[1], c[2]), Multiply(turn, TranslationMatrix(-c[0], -c[1], -c[2])));
}

OrthoBox ZoomExtents(const Matrix4& p, int d, int pressY, int pressHeight)
{
    // Dragging up 100 pixels at a press height of 400 gives s = 0.75, a smaller box and so a
    // larger part; the centre and depth range stay.
    const double s = 1.0 - static_cast<double>(d - pressY) / static_cast<double>(pressHeight);
    const OrthoBox box = ExtractOrthoBox(p);
    const double cx = (box.left + box.right) / 2.0, cy = (box.bottom + box.top) / 2.0;
    const double hw = cx - box.left, hh = cy - box.bottom;
    return {cx - hw * s, cx + hw * s, cy - hh * s, cy + hh * s, box.nearZ, box.farZ};
}

TrackballTurn ComputeTrackballRotation(int pressX, int pressY, int x, int y, int width, int height, const Matrix4& m)
{
    TrackballTurn turn;
    if (x == pressX && y == pressY) return turn;
    auto onBall = [&](int px, int py) {
        const double u = (2.0 * px - width) / width, v = (2.0 * py - height) / height;
        const double d = std::sqrt(u * u + v * v);
        // Near the middle the point lies on the sphere, further out on the sheet 0.32 / d. Both
        // give 0.5657 at the limit 0.8 / sqrt(2), so the height has no jump and the root never
        // gets a negative argument.
        const double h = d >= 0.5656854249492381 ? 0.32 / d : std::sqrt(0.64 - d * d);
        return std::array<double, 3>{u, v, h};
    };
    const auto p1 = onBall(pressX, pressY), p2 = onBall(x, y);
    std::array<double, 3> a{p1[1] * p2[2] - p1[2] * p2[1], p1[2] * p2[0] - p1[0] * p2[2],
                            p1[0] * p2[1] - p1[1] * p2[0]};
    const double dx = p1[0] - p2[0], dy = p1[1] - p2[1], dz = p1[2] - p2[2];
    // The chord over the ball's diameter (0.625 = 1 / 1.6) is the sine of half the angle: a chord
    // of 0.8 gives 0.5 and 60 degrees. Points on the outer sheet can lie further apart than 1.6,
    // hence the clamp before asin.
    const double t = std::clamp(std::sqrt(dx * dx + dy * dy + dz * dz) * 0.625, -1.0, 1.0);
    const double phi = 2.0 * std::asin(t);
    const double len = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    if (len > 0)
        for (double& v : a) v /= len;
    turn.turned = true;
    // Multiplying by the transposed rotation, its inverse, takes the axis from window to model
    // directions. This needs a model-view without scale, whose m[3], m[7] and m[11] are 0.
    turn.axis = {m[0] * a[0] + m[1] * a[1] + m[2] * a[2] + m[3], m[4] * a[0] + m[5] * a[1] + m[6] * a[2] + m[7],
                 m[8] * a[0] + m[9] * a[1] + m[10] * a[2] + m[11]};
    turn.degrees = phi * 57.29582790879778;
    return turn;
}

// Exact comparison without tolerance: matrices differing by rounding are unequal, and one holding
// NaN equals nothing.
bool MatricesEqual(const Matrix4& a, const Matrix4& b) { return a == b; }

}  // namespace view
