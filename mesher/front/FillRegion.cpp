// Filling a region that the rows cannot reach: holes bridged into the outer
// loop, then ears cut best first.
#include "FrontGeom.h"
#include "FrontRows.h"

#include <algorithm>
#include <cmath>

namespace pellum::front {

namespace {

float cross3(const FrontPt& a, const FrontPt& b, const FrontPt& c)
{
    return (b.u - a.u) * (c.v - a.v) - (b.v - a.v) * (c.u - a.u);
}

// Whether the bridge a-b crosses a side of poly or of a hole (sides that end
// in a or b do not count).
bool bridgeCrosses(const FrontPt& a, const FrontPt& b, const std::vector<FrontPt>& poly,
                   const std::vector<std::vector<FrontPt>>& holes)
{
    auto test = [&](const std::vector<FrontPt>& l) {
        const std::size_t n = l.size();
        for (std::size_t i = 0; i < n; ++i) {
            const FrontPt& s = l[i];
            const FrontPt& t = l[(i + 1) % n];
            if (s.id == a.id || s.id == b.id || t.id == a.id || t.id == b.id) continue;
            if (segmentsCross(a.u, a.v, b.u, b.v, s.u, s.v, t.u, t.v)) return true;
        }
        return false;
    };
    if (test(poly)) return true;
    for (const auto& h : holes)
        if (test(h)) return true;
    return false;
}

// Shape of a triangle: 1 equilateral, towards 0 for a sliver.
float shape(const FrontPt& a, const FrontPt& b, const FrontPt& c)
{
    const float s = (b.u - a.u) * (b.u - a.u) + (b.v - a.v) * (b.v - a.v) +
                    (c.u - b.u) * (c.u - b.u) + (c.v - b.v) * (c.v - b.v) +
                    (a.u - c.u) * (a.u - c.u) + (a.v - c.v) * (a.v - c.v);
    return s > 0 ? 2.0f * std::sqrt(3.0f) * cross3(a, b, c) / s : 0.0f;
}

}  // namespace

bool triangulateRegion(const std::vector<FrontPt>& outer,
                       const std::vector<std::vector<FrontPt>>& holes,
                       std::vector<std::array<int, 3>>& tris)
{
    std::vector<FrontPt> poly = outer;
    std::vector<std::vector<FrontPt>> rest = holes;
    // Holes furthest right first, so that a bridge rarely has to pass another hole.
    std::sort(rest.begin(), rest.end(), [](const auto& x, const auto& y) {
        auto mu = [](const std::vector<FrontPt>& l) {
            float m = -1e30f;
            for (const auto& p : l) m = std::max(m, p.u);
            return m;
        };
        return mu(x) > mu(y);
    });
    while (!rest.empty()) {
        const std::vector<FrontPt> hole = rest.front();
        rest.erase(rest.begin());
        float best = 1e30f;
        int bi = -1, bj = -1;
        for (std::size_t i = 0; i < poly.size(); ++i)
            for (std::size_t j = 0; j < hole.size(); ++j) {
                const float d = std::hypot(poly[i].u - hole[j].u, poly[i].v - hole[j].v);
                if (d >= best) continue;
                std::vector<std::vector<FrontPt>> others = rest;
                others.push_back(hole);
                if (bridgeCrosses(poly[i], hole[j], poly, others)) continue;
                best = d, bi = int(i), bj = int(j);
            }
        if (bi < 0) return false;
        std::vector<FrontPt> joined(poly.begin(), poly.begin() + bi + 1);
        for (std::size_t k = 0; k <= hole.size(); ++k) joined.push_back(hole[(bj + k) % hole.size()]);
        joined.insert(joined.end(), poly.begin() + bi, poly.end());
        poly.swap(joined);
    }

    while (poly.size() > 3) {
        const int n = int(poly.size());
        int bestI = -1;
        float bestQ = -1e30f;
        for (int i = 0; i < n; ++i) {
            const FrontPt& a = poly[(i + n - 1) % n];
            const FrontPt& b = poly[i];
            const FrontPt& c = poly[(i + 1) % n];
            if (a.id == c.id) {  // the far end of a bridge left alone
                bestI = i, bestQ = 2.0f;
                break;
            }
            const float l = std::hypot(c.u - a.u, c.v - a.v) + std::hypot(b.u - a.u, b.v - a.v);
            if (cross3(a, b, c) <= 1e-6f * l * l) continue;
            const float q = shape(a, b, c);
            if (q <= bestQ) continue;
            bool ok = true;
            for (int k = 0; k < n && ok; ++k) {
                const FrontPt& p = poly[k];
                if (p.id == a.id || p.id == b.id || p.id == c.id) continue;
                if (pointInTriangle(p.u, p.v, a.u, a.v, b.u, b.v, c.u, c.v)) ok = false;
            }
            for (int k = 0; k < n && ok; ++k) {
                const FrontPt& s = poly[k];
                const FrontPt& t = poly[(k + 1) % n];
                if (s.id == a.id || s.id == c.id || t.id == a.id || t.id == c.id) continue;
                if (segmentsCross(a.u, a.v, c.u, c.v, s.u, s.v, t.u, t.v)) ok = false;
            }
            if (ok) bestI = i, bestQ = q;
        }
        if (bestI < 0) return false;
        const FrontPt a = poly[(bestI + n - 1) % n], b = poly[bestI], c = poly[(bestI + 1) % n];
        if (a.id == c.id) {
            // Drop the spike b and one copy of its base.
            const int ci = (bestI + 1) % n;
            poly.erase(poly.begin() + std::max(bestI, ci));
            poly.erase(poly.begin() + std::min(bestI, ci));
            continue;
        }
        tris.push_back({a.id, b.id, c.id});
        poly.erase(poly.begin() + bestI);
    }
    if (poly.size() == 3) {
        if (cross3(poly[0], poly[1], poly[2]) <= 0) return false;
        tris.push_back({poly[0].id, poly[1].id, poly[2].id});
    }
    return true;
}

int FILL_REGION(SurfaceHost& h, int part, const std::vector<FrontPt>& outer,
                const std::vector<std::vector<FrontPt>>& holes)
{
    std::vector<std::array<int, 3>> tris;
    if (!triangulateRegion(outer, holes, tris)) return 1;
    for (auto& t : tris) {
        const int el = h.addElm(t.data(), 3, part);
        if (el == 0) return 3;
        h.linkElm(t.data(), 3, el, 0);
    }
    return 0;
}

}  // namespace pellum::front
