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
    for (std::size_t o = 0; o < rings.size(); ++o) {
        if (area[o] <= 0) continue;
        const int st = FILL_REGION(h_, f.part, rings[o], holes[o], f.hsurf, newPoint, lo, hi);
        if (st == 2) return nodeErr > 1 ? nodeErr : 2;
        if (st != 0) return st;
    }
    return 0;
}

}  // namespace pellum::front
