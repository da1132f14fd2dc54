#include "FrontRows.h"

#include "FrontGeom.h"
#include "RowPlace.h"
#include "Wedge.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pellum::front {

namespace {

// The working plane of a group: (u, v) stretched by the surface's mean
// lengths per parameter unit, v mirrored when the outer loop runs clockwise.
struct Plane {
    bool flip = false;
    float su = 1, sv = 1;
    float x(float u) const { return u * su; }
    float y(float v) const { return (flip ? -v : v) * sv; }
    float u(float x) const { return x / su; }
    float v(float y) const { return (flip ? -y : y) / sv; }
};

bool insidePolygon(float x, float y, const std::vector<FrontPt>& p)
{
    bool in = false;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i].v > y) != (p[j].v > y) &&
            x < p[j].u + (y - p[j].v) / (p[i].v - p[j].v) * (p[i].u - p[j].u))
            in = !in;
    return in;
}

}  // namespace

bool STRETCHED_UNEVENLY(const std::vector<std::array<double, 2>>& sides, bool pole)
{
    if (pole) return false;
    bool held = true;
    for (const auto& [onSurface, inPlane] : sides) {
        if (inPlane > 0 && !(onSurface > 1e-5 * inPlane)) return false;
        if (onSurface > 0 && inPlane > 0 && (onSurface > 3 * inPlane || inPlane > 3 * onSurface)) held = false;
    }
    return !held;
}

bool MEASURE_ON_SURFACE(bool stretched, bool anew) { return stretched && anew; }

bool GAP_FILL_TOO_COARSE(bool stretched, double longestSide, float largest)
{
    return stretched && longestSide > 1.5 * largest;
}

int GeneralFront::layRows(surf::FrontLists& f)
{
    ++rows_;
    return LAY_ROWS(h_, f, failFlag_);
}

// The corner steps for the corners of a new loop while the fronts are rebuilt.
CornerSteps* GeneralFront::cornerSteps(surf::FrontLists& f)
{
    auto corners = std::make_unique<FrontCorners>(h_);
    corners->bind(&f, 0);
    corners->repairs = &repairs_;
    corners->merges = &merges_;
    corners_ = std::move(corners);
    return corners_.get();
}

int GeneralFront::fillOpen(surf::FrontLists& f, const std::vector<surf::OpenLoop>& loops)
{
    return fill(f, loops, Fill::Open);
}

int GeneralFront::fillGaps(surf::FrontLists& f, const std::vector<surf::OpenLoop>& loops)
{
    return fill(f, loops, Fill::Gaps);
}

int GeneralFront::fillAnew(surf::FrontLists& f, const std::vector<surf::OpenLoop>& loops)
{
    return fill(f, loops, Fill::Anew);
}

int GeneralFront::fill(surf::FrontLists& f, const std::vector<surf::OpenLoop>& loops, Fill what)
{
    ++fills_;
    // The working plane: (u, v) stretched like the surface, the largest
    // loop (an outer one) counter-clockwise.
    Plane pl;
    {
        double aa = 0, ab = 0, bb = 0, ac = 0, bc = 0, sum = 0;
        int cnt = 0;
        for (const auto& l : loops)
            for (std::size_t i = 0; i < l.ids.size(); ++i) {
                const std::size_t j = (i + 1) % l.ids.size();
                const double du = l.u[j] - l.u[i], dv = l.v[j] - l.v[i];
                const double d = dist3(h_, l.ids[i], l.ids[j]);
                const double a = du * du, b = dv * dv, c = d * d;
                if (a + b <= 0) continue;
                aa += a * a, ab += a * b, bb += b * b, ac += a * c, bc += b * c;
                sum += d / std::sqrt(a + b), ++cnt;
            }
        pl.su = pl.sv = cnt > 0 && sum > 0 ? float(sum / cnt) : 1.0f;
        const double det = aa * bb - ab * ab;
        if (det > 1e-9 * aa * bb) {
            const double x = (ac * bb - ab * bc) / det, y = (aa * bc - ab * ac) / det;
            if (x > 0 && y > 0) pl.su = float(std::sqrt(x)), pl.sv = float(std::sqrt(y));
        }
    }
    // Where the one plane does not hold the surface's lengths along the loops,
    // a fill anew measures on the surface.
    std::vector<std::array<double, 2>> sides;
    for (const auto& l : loops)
        for (std::size_t i = 0; i < l.ids.size(); ++i) {
            const std::size_t j = (i + 1) % l.ids.size();
            sides.push_back({dist3(h_, l.ids[i], l.ids[j]),
                             std::hypot(pl.su * (l.u[j] - l.u[i]), pl.sv * (l.v[j] - l.v[i]))});
        }
    // The surface evaluated within its parameters only.
    float umin = 0, umax = 0, vmin = 0, vmax = 0;
    h_.surfBox(umin, umax, vmin, vmax);
    auto place = [&](float x, float y, float p[3]) {
        const float u = pl.u(x), v = pl.v(y);
        h_.evalSurf(f.ns, umax > umin ? std::clamp(u, umin, umax) : u, vmax > vmin ? std::clamp(v, vmin, vmax) : v, p);
    };
    // A pole is looked for only where the sides tell the surface stretched.
    bool pole = false;
    const bool uneven = STRETCHED_UNEVENLY(sides, false);
    for (const auto& l : loops)
        for (std::size_t i = 0; i < l.ids.size() && uneven && !pole; ++i) {
            const LocalMetric m = LOCAL_METRIC(place, pl.x(l.u[i]), pl.y(l.v[i]), 1e-3f * (pl.su + pl.sv));
            pole = m.normal[0] == 0 && m.normal[1] == 0 && m.normal[2] == 0;
        }
    const bool stretched = STRETCHED_UNEVENLY(sides, pole);
    keepTurns_ = keepTurns_ || stretched;
    const bool measure = MEASURE_ON_SURFACE(stretched, what == Fill::Anew);
    std::vector<std::vector<FrontPt>> rings;
    std::vector<float> area;
    std::size_t big = 0;
    for (const auto& l : loops) {
        std::vector<FrontPt> r;
        for (std::size_t i = 0; i < l.ids.size(); ++i)
            r.push_back({l.ids[i], pl.x(l.u[i]), pl.y(l.v[i]), l.u[i], l.v[i]});
        area.push_back(signedArea(r));
        if (std::fabs(area.back()) > std::fabs(area[big])) big = rings.size();
        rings.push_back(std::move(r));
    }
    if (rings.empty()) return 0;
    if (area[big] < 0) {
        pl.flip = true;
        for (std::size_t q = 0; q < rings.size(); ++q) {
            for (auto& p : rings[q]) p.v = -p.v;
            area[q] = -area[q];
        }
    }
    // Holes go to the smallest outer loop around them.
    std::vector<std::vector<std::vector<FrontPt>>> holes(rings.size());
    for (std::size_t q = 0; q < rings.size(); ++q) {
        if (area[q] >= 0) continue;
        int owner = -1;
        for (std::size_t o = 0; o < rings.size(); ++o)
            if (area[o] > 0 && insidePolygon(rings[q][0].u, rings[q][0].v, rings[o]) &&
                (owner < 0 || area[o] < area[owner]))
                owner = int(o);
        if (owner < 0) return 1;
        std::vector<FrontPt> hole = rings[q];
        holes[owner].push_back(std::move(hole));
    }
    int nodeErr = 0;
    auto newPoint = [&](float x, float y) {
        const float u = pl.u(x), v = pl.v(y);
        float p[3];
        h_.evalSurf(f.ns, u, v, p);
        int id = 0;
        nodeErr = h_.addNode(f.ns, p, u, v, 0, id);
        return nodeErr == 0 ? id : 0;
    };
    // In the size range the fill follows the sizes of the loops' sides, as the
    // rows do; the surface's one size is half the largest.
    const bool graded = h_.sizeMode() != 0;
    const float lo = graded ? h_.sizeMin() : 0.0f, hi = graded ? std::max(h_.sizeMax(), h_.sizeMin()) : 0.0f;
    const int e0 = h_.elemCount();
    for (std::size_t o = 0; o < rings.size(); ++o) {
        if (area[o] <= 0) continue;
        const int st = FILL_REGION(h_, f.part, rings[o], holes[o], f.hsurf, newPoint, lo, hi, measure ? place : PlaceOf{});
        if (st == 2) return nodeErr > 1 ? nodeErr : 2;
        if (st != 0) return st;
    }
    if (what != Fill::Gaps || !stretched) return 0;
    double longest = 0;
    for (int e = e0 + 1; e <= h_.elemCount(); ++e) {
        const int* w = h_.elm(e);
        const int n = h_.elmNodeCount(e);
        if (w[0] == 0 || n < 3 || n > 4) continue;
        for (int k = 0; k < n; ++k) longest = std::max(longest, double(dist3(h_, w[2 + k], w[2 + (k + 1) % n])));
    }
    return GAP_FILL_TOO_COARSE(stretched, longest, graded ? hi : f.hsurf) ? 1 : 0;
}

}  // namespace pellum::front
