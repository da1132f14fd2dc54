/*
 * Estimates the area of a trimmed surface by adding up flat triangles over a grid in (u, v).
 * TRIMMED_AREA boxes the loops, evaluates 65 by 65 surface points and counts a cell whole or not
 * at all, by its centre. Fewer than three loop points or a flat box give 0.
 */
#include "geom/TrimmedArea.h"

#include "geom/BSpline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace pellum {

namespace {

// Half the length of the cross product of two edges, taken in double so that small differences of
// float coordinates are not rounded again.
double triArea(const std::array<float, 3>& a, const std::array<float, 3>& b, const std::array<float, 3>& c)
{
    const double x1 = double(b[0]) - a[0], y1 = double(b[1]) - a[1], z1 = double(b[2]) - a[2];
    const double x2 = double(c[0]) - a[0], y2 = double(c[1]) - a[1], z2 = double(c[2]) - a[2];
    const double cx = y1 * z2 - z1 * y2, cy = z1 * x2 - x1 * z2, cz = x1 * y2 - y1 * x2;
    return 0.5 * std::sqrt(cx * cx + cy * cy + cz * cz);
}

}  // namespace

double TRIMMED_AREA(Mesher& m, int ns, const float* u, const float* v, const int* loopEnd, int nloops)
{
    constexpr int kCells = 64;
    if (nloops < 1 || loopEnd[nloops] < 3) return 0;
    float u0 = u[1], u1 = u[1], v0 = v[1], v1 = v[1];
    for (int p = 1; p <= loopEnd[nloops]; ++p)
        u0 = std::min(u0, u[p]), u1 = std::max(u1, u[p]), v0 = std::min(v0, v[p]), v1 = std::max(v1, v[p]);
    if (!(u1 > u0) || !(v1 > v0)) return 0;
    const float du = (u1 - u0) / kCells, dv = (v1 - v0) / kCells;
    auto inside = [&](float pu, float pv) {
        bool in = false;
        for (int k = 1; k <= nloops; ++k) {
            const int a = k == 1 ? 1 : loopEnd[k - 1] + 1, b = loopEnd[k];
            for (int p = a; p <= b; ++p) {
                const int q = p == b ? a : p + 1;
                // The half-open test counts a vertex at height pv once where the loop passes
                // through it, and it skips level edges, so the division is never by zero. Loops
                // close themselves here: the last point joins the first.
                if ((v[p] > pv) != (v[q] > pv) && pu < u[p] + (pv - v[p]) * (u[q] - u[p]) / (v[q] - v[p]))
                    in = !in;
            }
        }
        return in;
    };
    std::vector<std::array<float, 3>> pt((kCells + 1) * (kCells + 1));
    for (int j = 0; j <= kCells; ++j)
        for (int i = 0; i <= kCells; ++i)
            EVAL_SURF(m, ns, 1, u0 + i * du, v0 + j * dv, pt[std::size_t(j * (kCells + 1) + i)].data());
    double area = 0;
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i) {
            if (!inside(u0 + (i + 0.5f) * du, v0 + (j + 0.5f) * dv)) continue;
            const auto& a = pt[std::size_t(j * (kCells + 1) + i)];
            const auto& b = pt[std::size_t(j * (kCells + 1) + i + 1)];
            const auto& c = pt[std::size_t((j + 1) * (kCells + 1) + i + 1)];
            const auto& d = pt[std::size_t((j + 1) * (kCells + 1) + i)];
            // The cell is split along a-c, since its four corners need not lie in one plane.
            area += triArea(a, b, c) + triArea(a, c, d);
        }
    return area;
}

}  // namespace pellum
