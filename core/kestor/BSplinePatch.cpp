/*
 * Evaluates a rational B-spline surface and measures how far a point is from it. PatchDistance
 * samples the patch's usable parameter range into a grid once, then refines from chosen starts
 * with descend: of searches the whole grid for them, while from begins at the caller's parameters,
 * which suits a point with a known neighbour. Knots and points are indexed without checks, so
 * complete() has to hold before at or range is used.
 */
#include "BSplinePatch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "BSplineBasis.h"

namespace kestor {

namespace {

double distance(const Xyz3& a, const Xyz3& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

}  // namespace

bool BSplinePatch::complete() const {
    if (degreeU < 0 || degreeV < 0 || degreeU > kMaxBasisDegree || degreeV > kMaxBasisDegree) return false;
    if (countU <= degreeU || countV <= degreeV) return false;
    // Multiplied as size_t, so large counts do not overflow int.
    const std::size_t n = static_cast<std::size_t>(countU) * static_cast<std::size_t>(countV);
    return knotsU.size() == static_cast<std::size_t>(countU + degreeU + 1) &&
           knotsV.size() == static_cast<std::size_t>(countV + degreeV + 1) && points.size() == n &&
           (weights.empty() || weights.size() == n);
}

Xyz3 BSplinePatch::at(double u, double v) const {
    double nu[kMaxBasisDegree + 2], nv[kMaxBasisDegree + 2];
    int iu = 0, iv = 0;
    clampedBasis(u, degreeU, countU, knotsU.data(), &iu, nu);
    clampedBasis(v, degreeV, countV, knotsV.data(), &iv, nv);
    Xyz3 sum{0, 0, 0};
    double w = 0;
    for (int j = 0; j <= degreeV; ++j)
        for (int i = 0; i <= degreeU; ++i) {
            // Control points run along u first: with countU = 4, the point at u index 2 and v
            // index 1 is number 6.
            const std::size_t k = static_cast<std::size_t>(iu + i) + static_cast<std::size_t>(iv + j) * countU;
            const double b = nu[i] * nv[j] * (weights.empty() ? 1.0 : weights[k]);
            for (int c = 0; c < 3; ++c) sum[c] += b * points[k][c];
            w += b;
        }
    // Division by the weight sum is what makes the patch rational; a sum of 0 leaves the point
    // undivided.
    if (w != 0)
        for (double& c : sum) c /= w;
    return sum;
}

void BSplinePatch::range(double lo[2], double hi[2]) const {
    const double given[2][2] = {{std::min(u0, u1), std::max(u0, u1)}, {std::min(v0, v1), std::max(v0, v1)}};
    const std::vector<double>* knots[2] = {&knotsU, &knotsV};
    const int degree[2] = {degreeU, degreeV}, count[2] = {countU, countV};
    for (int d = 0; d < 2; ++d) {
        // The basis is complete only from knot p to knot n, so this is the widest range allowed. A
        // given range 2..3 on a span 0..1 clamps to 1..1 and falls back to 0..1.
        const double a = (*knots[d])[static_cast<std::size_t>(degree[d])];
        const double b = (*knots[d])[static_cast<std::size_t>(count[d])];
        lo[d] = std::clamp(given[d][0], a, b);
        hi[d] = std::clamp(given[d][1], a, b);
        // A range outside the span, or none at all: the span itself.
        if (!(hi[d] > lo[d])) lo[d] = a, hi[d] = b;
    }
}

PatchDistance::PatchDistance(const BSplinePatch& surface) : m_surface(surface) {
    surface.range(m_lo, m_hi);
    // Several points to a span of the net, within bounds that keep a long boundary cheap.
    m_n[0] = std::clamp(3 * surface.countU + 1, 17, 97);
    // A count of 4 gives 13, raised to 17; 10 gives 31; 40 gives 121, lowered to 97.
    m_n[1] = std::clamp(3 * surface.countV + 1, 17, 97);
    m_grid.reserve(static_cast<std::size_t>(m_n[0] * m_n[1]));
    // u runs fastest, so of() recovers i as k % m_n[0] and j as k / m_n[0].
    for (int j = 0; j < m_n[1]; ++j)
        for (int i = 0; i < m_n[0]; ++i) m_grid.push_back(surface.at(gridU(i), gridV(j)));
}

void PatchDistance::range(double lo[2], double hi[2]) const {
    for (int d = 0; d < 2; ++d) lo[d] = m_lo[d], hi[d] = m_hi[d];
}

double PatchDistance::of(const Xyz3& p, double enough, double* uv) const {
    // The nearest grid points, best first.
    constexpr int kSeeds = 4;
    std::pair<double, int> best[kSeeds];
    for (auto& b : best) b = {std::numeric_limits<double>::infinity(), -1};
    for (int k = 0; k < static_cast<int>(m_grid.size()); ++k) {
        const double d = distance(p, m_grid[static_cast<std::size_t>(k)]);
        // Insertion into a short sorted list: a point no nearer than the fourth is skipped, and
        // farther entries move down one place.
        if (d >= best[kSeeds - 1].first) continue;
        int at = kSeeds - 1;
        while (at > 0 && best[at - 1].first > d) best[at] = best[at - 1], --at;
        best[at] = {d, k};
    }
    double nearest = best[0].first;
    const int k0 = std::max(best[0].second, 0);
    double at[2] = {gridU(k0 % m_n[0]), gridV(k0 / m_n[0])};
    for (const auto& [d, k] : best) {
        // Stops once the distance is good enough, or at an unfilled place. Several starts are
        // tried because the nearest grid point can lead to a merely local minimum.
        if (nearest <= enough || k < 0) break;
        double u = gridU(k % m_n[0]), v = gridV(k / m_n[0]);
        const double found = descend(p, u, v);
        if (found < nearest) nearest = found, at[0] = u, at[1] = v;
    }
    if (uv) uv[0] = at[0], uv[1] = at[1];
    return nearest;
}

double PatchDistance::from(const Xyz3& p, double* uv) const {
    // uv is read as the start, pulled into the range, and later overwritten with the parameters
    // found.
    double u = std::clamp(uv[0], m_lo[0], m_hi[0]), v = std::clamp(uv[1], m_lo[1], m_hi[1]);
    const double d = descend(p, u, v);
    uv[0] = u, uv[1] = v;
    return d;
}

double PatchDistance::gridU(int i) const { return m_lo[0] + (m_hi[0] - m_lo[0]) * i / (m_n[0] - 1); }
double PatchDistance::gridV(int j) const { return m_lo[1] + (m_hi[1] - m_lo[1]) * j / (m_n[1] - 1); }

// Gauss-Newton steps on the squared distance, the derivatives by differences, the
// parameters held within the range; a step that does not come nearer is halved.
double PatchDistance::descend(const Xyz3& p, double& u, double& v) const {
    const double wu = m_hi[0] - m_lo[0], wv = m_hi[1] - m_lo[1];
    const double hu = 1e-7 * wu, hv = 1e-7 * wv;
    Xyz3 s = m_surface.at(u, v);
    double d = distance(p, s);
    for (int step = 0; step < 30 && d > 0; ++step) {
        // Near the upper edge the base moves back by one step, so that both difference samples
        // stay in range.
        const double ua = u + hu <= m_hi[0] ? u : u - hu, va = v + hv <= m_hi[1] ? v : v - hv;
        const Xyz3 base = m_surface.at(ua, va), su = m_surface.at(ua + hu, va), sv = m_surface.at(ua, va + hv);
        double a[2][3], r[3];
        for (int c = 0; c < 3; ++c) {
            a[0][c] = (su[c] - base[c]) / hu;
            a[1][c] = (sv[c] - base[c]) / hv;
            r[c] = p[c] - s[c];
        }
        const double m00 = a[0][0] * a[0][0] + a[0][1] * a[0][1] + a[0][2] * a[0][2];
        const double m01 = a[0][0] * a[1][0] + a[0][1] * a[1][1] + a[0][2] * a[1][2];
        const double m11 = a[1][0] * a[1][0] + a[1][1] * a[1][1] + a[1][2] * a[1][2];
        const double b0 = a[0][0] * r[0] + a[0][1] * r[1] + a[0][2] * r[2];
        const double b1 = a[1][0] * r[0] + a[1][1] * r[1] + a[1][2] * r[2];
        // Determinant of the 2 x 2 normal equations for the least-squares step, which Cramer's
        // rule solves below.
        const double det = m00 * m11 - m01 * m01;
        double du = 0, dv = 0;
        // A relative test: nearly parallel u and v directions make det vanish beside m00 * m11,
        // whatever the model's scale.
        if (det > 1e-12 * m00 * m11) {
            du = (b0 * m11 - b1 * m01) / det;
            dv = (b1 * m00 - b0 * m01) / det;
        } else {
            // Where the surface is degenerate one way (a pole), along each way alone.
            if (m00 > 0) du = b0 / m00;
            if (m11 > 0) dv = b1 / m11;
        }
        bool nearer = false;
        for (int half = 0; half < 20 && !nearer; ++half, du /= 2, dv /= 2) {
            const double un = std::clamp(u + du, m_lo[0], m_hi[0]), vn = std::clamp(v + dv, m_lo[1], m_hi[1]);
            const Xyz3 sn = m_surface.at(un, vn);
            const double dn = distance(p, sn);
            // Only a strictly smaller distance is accepted, so d never grows. A step of 0.8 is
            // tried as 0.8, 0.4, 0.2 and so on, at most 20 times.
            if (dn < d) {
                nearer = true;
                const bool settled = std::fabs(un - u) <= 1e-12 * wu && std::fabs(vn - v) <= 1e-12 * wv;
                u = un, v = vn, s = sn, d = dn;
                if (settled) return d;
            }
        }
        if (!nearer) break;
    }
    return d;
}

}  // namespace kestor
