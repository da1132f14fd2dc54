#include "TrimmedSurfaceArea.h"

#include "BSplineEval.h"
#include "BSplineSurface.h"
#include "ModelCurve.h"
#include "ModelPoint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

using Uv = std::array<double, 2>;

// Gauss-Legendre nodes on [0, 1] and their weights (four points).
constexpr double kNodes[4] = {0.0694318442029737, 0.3300094782075719, 0.6699905217924281, 0.9305681557970263};
constexpr double kWeights[4] = {0.1739274225687269, 0.3260725774312731, 0.3260725774312731, 0.1739274225687269};

// A loop segment's integral is taken at one point where it is shorter than this
// share of the loops' box, else in pieces of kPiece with the four points.
constexpr double kShortSegment = 1.0 / 256.0;
constexpr double kPiece = 1.0 / 16.0;
// A row's integral runs in pieces of at most this share of the box's width,
// split at the knots as well.
constexpr double kRowPiece = 1.0 / 16.0;

class Integrand {
public:
    // Parameters measured from (u0, v0): CAD systems write them far from zero.
    Integrand(const BSplineSurface& s, double u0, double v0) : m_s(s), m_u0(u0), m_v0(v0)
    {
        float umin = 0, umax = 0, vmin = 0, vmax = 0;
        s.GetKnotRange(&umin, &umax, &vmin, &vmax);
        m_umin = double(umin) - u0, m_umax = double(umax) - u0;
        m_vmin = double(vmin) - v0, m_vmax = double(vmax) - v0;
        m_hu = 1e-6 * std::max(m_umax - m_umin, 1e-12);
        m_hv = 1e-6 * std::max(m_vmax - m_vmin, 1e-12);
        // The knots inside the range, measured from u0: the integrand is smooth between them.
        for (const float k : s.knotsU) {
            const double u = double(k) - u0;
            if (u > m_umin && u < m_umax && (m_knotsU.empty() || u > m_knotsU.back())) m_knotsU.push_back(u);
        }
    }

    // |Su x Sv| at (u, v), by differences taken towards the inside of the knot range.
    double Density(double u, double v) const
    {
        const double hu = u + m_hu <= m_umax ? m_hu : -m_hu;
        const double hv = v + m_hv <= m_vmax ? m_hv : -m_hv;
        double p[3], pu[3], pv[3];
        bspline_surface_point_d(m_u0 + u, m_v0 + v, p, &m_s);
        bspline_surface_point_d(m_u0 + u + hu, m_v0 + v, pu, &m_s);
        bspline_surface_point_d(m_u0 + u, m_v0 + v + hv, pv, &m_s);
        double su[3], sv[3];
        for (int i = 0; i < 3; ++i) su[i] = (pu[i] - p[i]) / hu, sv[i] = (pv[i] - p[i]) / hv;
        const double n[3] = {su[1] * sv[2] - su[2] * sv[1], su[2] * sv[0] - su[0] * sv[2],
                             su[0] * sv[1] - su[1] * sv[0]};
        return std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    }

    // The integral of the density along the row v from 0 to u; outside the
    // knot range the surface stands still and adds nothing.
    double Row(double u, double v, double width) const
    {
        const double a = std::max(0.0, m_umin), b = std::min(u, m_umax);
        if (!(b > a)) return 0.0;
        double sum = 0.0;
        double start = a;
        auto knot = std::upper_bound(m_knotsU.begin(), m_knotsU.end(), a);
        while (start < b) {
            const double end = std::min(b, knot != m_knotsU.end() ? *knot : b);
            if (knot != m_knotsU.end() && *knot <= b) ++knot;
            const int pieces = std::max(1, static_cast<int>(std::ceil((end - start) / (kRowPiece * width))));
            const double h = (end - start) / pieces;
            for (int k = 0; k < pieces; ++k)
                for (int g = 0; g < 4; ++g) sum += kWeights[g] * h * Density(start + (k + kNodes[g]) * h, v);
            start = end;
        }
        return sum;
    }

private:
    const BSplineSurface& m_s;
    double m_u0, m_v0;
    double m_umin, m_umax, m_vmin, m_vmax;
    double m_hu, m_hv;
    std::vector<double> m_knotsU;
};

// The loop's integral of the row integrals along v: the area it encloses,
// positive when it runs anticlockwise in (u, v).
double LoopIntegral(const std::vector<Uv>& loop, const Integrand& f, double width, double height)
{
    double sum = 0.0;
    const std::size_t n = loop.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Uv& a = loop[i];
        const Uv& b = loop[(i + 1) % n];
        const double dv = b[1] - a[1];
        if (dv == 0.0) continue;
        const double length = std::hypot((b[0] - a[0]) / width, dv / height);
        if (length < kShortSegment) {
            sum += dv * f.Row(0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), width);
            continue;
        }
        const int pieces = std::max(1, static_cast<int>(std::ceil(length / kPiece)));
        for (int k = 0; k < pieces; ++k)
            for (int g = 0; g < 4; ++g) {
                const double t = (k + kNodes[g]) / pieces;
                sum += kWeights[g] * dv / pieces * f.Row(a[0] + t * (b[0] - a[0]), a[1] + t * dv, width);
            }
    }
    return sum;
}

// Even-odd: whether the point lies inside the closed polygon.
bool Inside(const Uv& p, const std::vector<Uv>& loop)
{
    bool inside = false;
    const std::size_t n = loop.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Uv& a = loop[i];
        const Uv& b = loop[j];
        if ((a[1] > p[1]) != (b[1] > p[1]) && p[0] < a[0] + (p[1] - a[1]) * (b[0] - a[0]) / (b[1] - a[1]))
            inside = !inside;
    }
    return inside;
}

}  // namespace

double trimmed_surface_area(const BSplineSurface* surface)
{
    if (surface == nullptr) return 0.0;
    double umin = 1e300, vmin = 1e300, umax = -1e300, vmax = -1e300;
    for (const ModelCurve* loop = surface->firstLoop; loop != nullptr; loop = loop->next)
        for (const ModelPoint* p = loop->first; p != nullptr; p = p->next) {
            umin = std::min(umin, double(p->u)), umax = std::max(umax, double(p->u));
            vmin = std::min(vmin, double(p->v)), vmax = std::max(vmax, double(p->v));
        }
    if (!(umin < umax) || !(vmin < vmax)) return 0.0;
    std::vector<std::vector<Uv>> loops;
    for (const ModelCurve* loop = surface->firstLoop; loop != nullptr; loop = loop->next) {
        std::vector<Uv> points;
        for (const ModelPoint* p = loop->first; p != nullptr; p = p->next)
            points.push_back({double(p->u) - umin, double(p->v) - vmin});
        if (points.size() >= 3) loops.push_back(std::move(points));
    }
    const Integrand f(*surface, umin, vmin);
    const double width = umax - umin, height = vmax - vmin;
    double area = 0.0;
    for (std::size_t i = 0; i < loops.size(); ++i) {
        // A loop inside an odd number of the others bounds a hole. Tested at its
        // first segment's middle, off the points other loops may share.
        const Uv probe = {0.5 * (loops[i][0][0] + loops[i][1][0]), 0.5 * (loops[i][0][1] + loops[i][1][1])};
        int depth = 0;
        for (std::size_t j = 0; j < loops.size(); ++j)
            if (j != i && Inside(probe, loops[j])) ++depth;
        const double enclosed = std::fabs(LoopIntegral(loops[i], f, width, height));
        area += depth % 2 == 0 ? enclosed : -enclosed;
    }
    return std::max(area, 0.0);
}

double trimmed_chain_area(const BSplineSurface* first)
{
    double area = 0.0;
    for (const BSplineSurface* s = first; s != nullptr; s = s->next) area += trimmed_surface_area(s);
    return area;
}
