#include "ElementProbe.h"

#include <cmath>

namespace {

// Twice the signed area of the triangle (a, b, c) in the window.
double Area2(const WindowCorner& a, const WindowCorner& b, const WindowCorner& c)
{
    return (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
}

// The barycentric weights of (x, y) in the triangle of corners i, j, k; false
// when the triangle has no area or the point lies outside it (beyond a
// hundredth of a pixel's reach, so that a point on a shared side is in both).
bool InTriangle(const std::array<WindowCorner, 4>& c, int i, int j, int k, double x, double y,
                std::array<double, 4>& w)
{
    const WindowCorner p{x, y, 0.0};
    const double whole = Area2(c[i], c[j], c[k]);
    if (std::fabs(whole) < 1e-9) return false;
    const double wi = Area2(p, c[j], c[k]) / whole;
    const double wj = Area2(c[i], p, c[k]) / whole;
    const double wk = Area2(c[i], c[j], p) / whole;
    constexpr double kSlack = -1e-6;
    if (wi < kSlack || wj < kSlack || wk < kSlack) return false;
    w = {};
    w[i] = wi;
    w[j] = wj;
    w[k] = wk;
    return true;
}

// The bilinear shape functions of the quadrilateral at (r, s) in -1..1.
std::array<double, 4> Bilinear(double r, double s)
{
    return {0.25 * (1 - r) * (1 - s), 0.25 * (1 + r) * (1 - s), 0.25 * (1 + r) * (1 + s), 0.25 * (1 - r) * (1 + s)};
}

// The element coordinates (r, s) of (x, y) in the quadrilateral, by Newton's
// method from its centre; false when they do not settle.
bool InvertBilinear(const std::array<WindowCorner, 4>& c, double x, double y, double& r, double& s)
{
    r = s = 0.0;
    for (int iteration = 0; iteration < 30; ++iteration) {
        const std::array<double, 4> n = Bilinear(r, s);
        double fx = -x, fy = -y;
        for (int k = 0; k < 4; ++k) {
            fx += n[k] * c[k][0];
            fy += n[k] * c[k][1];
        }
        // d(x, y) / d(r, s).
        const double dr[4] = {-(1 - s), (1 - s), (1 + s), -(1 + s)}, ds[4] = {-(1 - r), -(1 + r), (1 + r), (1 - r)};
        double xr = 0, xs = 0, yr = 0, ys = 0;
        for (int k = 0; k < 4; ++k) {
            xr += 0.25 * dr[k] * c[k][0];
            xs += 0.25 * ds[k] * c[k][0];
            yr += 0.25 * dr[k] * c[k][1];
            ys += 0.25 * ds[k] * c[k][1];
        }
        const double det = xr * ys - xs * yr;
        if (std::fabs(det) < 1e-12) return false;
        const double stepR = (ys * fx - xs * fy) / det, stepS = (-yr * fx + xr * fy) / det;
        r -= stepR;
        s -= stepS;
        if (!std::isfinite(r) || !std::isfinite(s) || std::fabs(r) > 10.0 || std::fabs(s) > 10.0) return false;
        if (std::fabs(stepR) < 1e-10 && std::fabs(stepS) < 1e-10) return true;
    }
    return false;
}

}  // namespace

ElementHit LocateInElement(const std::array<WindowCorner, 4>& c, int count, double x, double y)
{
    ElementHit hit;
    std::array<double, 4> w{};
    if (count == 3) {
        hit.inside = InTriangle(c, 0, 1, 2, x, y, w);
    } else if (count == 4) {
        // Inside one of the two halves on either diagonal: the quadrilateral's
        // own coordinates give the weights where they settle inside it, the
        // half's where the projected element is too twisted for them.
        hit.inside = InTriangle(c, 0, 1, 2, x, y, w) || InTriangle(c, 0, 2, 3, x, y, w) ||
                     InTriangle(c, 0, 1, 3, x, y, w) || InTriangle(c, 1, 2, 3, x, y, w);
        double r = 0.0, s = 0.0;
        if (hit.inside && InvertBilinear(c, x, y, r, s) && std::fabs(r) <= 1.0 + 1e-6 && std::fabs(s) <= 1.0 + 1e-6)
            w = Bilinear(r, s);
    }
    if (!hit.inside) return hit;
    hit.weights = w;
    for (int k = 0; k < count; ++k) hit.depth += w[k] * c[k][2];
    return hit;
}
