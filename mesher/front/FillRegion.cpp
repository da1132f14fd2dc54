// Filling a region that the rows cannot reach: holes bridged into the outer
// loop, then ears cut best first.
#include "FrontGeom.h"
#include "FrontRows.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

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


using Tri = std::array<int, 3>;
using PtMap = std::map<int, FrontPt>;

double orient(const FrontPt& a, const FrontPt& b, const FrontPt& c)
{
    return (double(b.u) - a.u) * (double(c.v) - a.v) - (double(b.v) - a.v) * (double(c.u) - a.u);
}

// d strictly inside the circle through the counter-clockwise a, b, c.
bool inCircle(const FrontPt& a, const FrontPt& b, const FrontPt& c, const FrontPt& d)
{
    const double ax = a.u - d.u, ay = a.v - d.v, bx = b.u - d.u, by = b.v - d.v;
    const double cx = c.u - d.u, cy = c.v - d.v;
    const double det = (ax * ax + ay * ay) * (bx * cy - cx * by) - (bx * bx + by * by) * (ax * cy - cx * ay) +
                       (cx * cx + cy * cy) * (ax * by - bx * ay);
    const double scale = (ax * ax + ay * ay + bx * bx + by * by + cx * cx + cy * cy);
    return det > 1e-9 * scale * scale;
}

std::pair<int, int> edgeKey(int a, int b) { return {std::min(a, b), std::max(a, b)}; }

// The points of a region by node id and the loops' sides, which stay.
struct Region {
    PtMap pts;
    std::set<std::pair<int, int>> fixed;
    Region(const std::vector<FrontPt>& outer, const std::vector<std::vector<FrontPt>>& holes)
    {
        note(outer);
        for (const auto& h : holes) note(h);
    }
    void note(const std::vector<FrontPt>& l)
    {
        for (std::size_t k = 0; k < l.size(); ++k) {
            pts[l[k].id] = l[k];
            fixed.insert(edgeKey(l[k].id, l[(k + 1) % l.size()].id));
        }
    }
};

// Flips the diagonals of convex pairs of triangles towards the empty-circle
// rule; edges in fixed stay.
void flipTowardsDelaunay(std::vector<Tri>& tris, const PtMap& pts,
                         const std::set<std::pair<int, int>>& fixed)
{
    for (int sweep = 0; sweep < 100; ++sweep) {
        std::map<std::pair<int, int>, std::vector<int>> owners;
        for (std::size_t t = 0; t < tris.size(); ++t)
            for (int k = 0; k < 3; ++k) owners[edgeKey(tris[t][k], tris[t][(k + 1) % 3])].push_back(int(t));
        bool flipped = false;
        std::vector<char> touched(tris.size(), 0);
        for (const auto& [edge, list] : owners) {
            if (list.size() != 2 || fixed.count(edge) || touched[list[0]] || touched[list[1]]) continue;
            Tri& t1 = tris[list[0]];
            Tri& t2 = tris[list[1]];
            // t1 = (a, b, c) with the edge a-b, t2 holds b, a, d.
            int k1 = 0;
            while (k1 < 2 && !((t1[k1] == edge.first || t1[k1] == edge.second) &&
                     (t1[(k1 + 1) % 3] == edge.first || t1[(k1 + 1) % 3] == edge.second)))
                ++k1;
            const int a = t1[k1], b = t1[(k1 + 1) % 3], c = t1[(k1 + 2) % 3];
            int d = 0;
            for (int k = 0; k < 3; ++k)
                if (t2[k] != a && t2[k] != b) d = t2[k];
            if (d == 0 || !pts.count(a) || !pts.count(b) || !pts.count(c) || !pts.count(d)) continue;
            const FrontPt &A = pts.at(a), &B = pts.at(b), &C = pts.at(c), &D = pts.at(d);
            if (!inCircle(A, B, C, D)) continue;
            if (orient(A, D, C) <= 0 || orient(D, B, C) <= 0) continue;
            t1 = {a, d, c};
            t2 = {d, b, c};
            touched[list[0]] = touched[list[1]] = 1;
            flipped = true;
        }
        if (!flipped) return;
    }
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

    // The shape of the ear at each point (-1 where no ear can be cut); a cut
    // leaves the other ears as they were, so only its neighbours are looked
    // at again, and all of them only when no ear is left.
    constexpr float kNoEar = -1.0f, kSpike = 2.0f;
    auto ear = [&poly](int i) {
        const int n = int(poly.size());
        const FrontPt& a = poly[(i + n - 1) % n];
        const FrontPt& b = poly[i];
        const FrontPt& c = poly[(i + 1) % n];
        if (a.id == c.id) return kSpike;  // the far end of a bridge left alone
        const float l = std::hypot(c.u - a.u, c.v - a.v) + std::hypot(b.u - a.u, b.v - a.v);
        if (cross3(a, b, c) <= 1e-6f * l * l) return kNoEar;
        for (int k = 0; k < n; ++k) {
            const FrontPt& p = poly[k];
            if (p.id == a.id || p.id == b.id || p.id == c.id) continue;
            if (pointInTriangle(p.u, p.v, a.u, a.v, b.u, b.v, c.u, c.v)) return kNoEar;
        }
        for (int k = 0; k < n; ++k) {
            const FrontPt& s = poly[k];
            const FrontPt& t = poly[(k + 1) % n];
            if (s.id == a.id || s.id == c.id || t.id == a.id || t.id == c.id) continue;
            if (segmentsCross(a.u, a.v, c.u, c.v, s.u, s.v, t.u, t.v)) return kNoEar;
        }
        return shape(a, b, c);
    };
    std::vector<float> q(poly.size());
    for (std::size_t i = 0; i < poly.size(); ++i) q[i] = ear(int(i));
    bool fresh = true;
    while (poly.size() > 3) {
        const int n = int(poly.size());
        int bestI = -1;
        for (int i = 0; i < n; ++i)
            if (q[i] > kNoEar && (bestI < 0 || q[i] > q[bestI])) bestI = i;
        if (bestI < 0) {
            if (fresh) return false;
            for (int i = 0; i < n; ++i) q[i] = ear(i);
            fresh = true;
            continue;
        }
        fresh = false;
        const FrontPt a = poly[(bestI + n - 1) % n], b = poly[bestI], c = poly[(bestI + 1) % n];
        if (a.id == c.id) {
            // Drop the spike b and one copy of its base.
            const int ci = (bestI + 1) % n;
            for (int k : {std::max(bestI, ci), std::min(bestI, ci)}) {
                poly.erase(poly.begin() + k);
                q.erase(q.begin() + k);
            }
        } else {
            tris.push_back({a.id, b.id, c.id});
            poly.erase(poly.begin() + bestI);
            q.erase(q.begin() + bestI);
        }
        const int m = int(poly.size());
        if (m <= 3) break;
        const int at = std::min(bestI, m - 1);
        for (int k : {(at + m - 1) % m, at, (at + m - 2) % m, (at + 1) % m}) q[k] = ear(k);
    }
    if (poly.size() == 3) {
        if (cross3(poly[0], poly[1], poly[2]) <= 0) return false;
        tris.push_back({poly[0].id, poly[1].id, poly[2].id});
    }
    // The loops' sides stay; the inner diagonals turn towards rounder triangles.
    const Region region(outer, holes);
    flipTowardsDelaunay(tris, region.pts, region.fixed);
    return true;
}

// The element size at each point of a region: one size throughout, or in the
// size range the mean length of a loop point's two sides, kept within the
// range; a point put in later takes the mean size of the triangle it splits.
struct PointSizes {
    float size = 0, lo = 0, hi = 0;
    std::map<int, float> at;
    PointSizes(float size, float lo, float hi, const std::vector<FrontPt>& outer,
               const std::vector<std::vector<FrontPt>>& holes)
        : size(size), lo(std::min(lo, hi)), hi(hi)
    {
        if (!graded()) return;
        note(outer);
        for (const auto& l : holes) note(l);
    }
    bool graded() const { return hi > 0; }
    void note(const std::vector<FrontPt>& l)
    {
        const std::size_t n = l.size();
        for (std::size_t k = 0; k < n; ++k) {
            const FrontPt& p = l[(k + n - 1) % n];
            const FrontPt& q = l[k];
            const FrontPt& r = l[(k + 1) % n];
            const float s = 0.5f * (std::hypot(q.u - p.u, q.v - p.v) + std::hypot(r.u - q.u, r.v - q.v));
            // A node met twice (a bridge or a seam) keeps the finer size.
            const auto it = at.find(q.id);
            const float kept = std::clamp(s, lo, hi);
            if (it == at.end() || kept < it->second) at[q.id] = kept;
        }
    }
    float of(int id) const
    {
        const auto it = at.find(id);
        return it == at.end() ? size : it->second;
    }
    float of(const Tri& t) const { return graded() ? (of(t[0]) + of(t[1]) + of(t[2])) / 3.0f : size; }
};

// Triangles larger than their size squared get a new point at their centre.
static bool refineRegion(std::vector<std::array<int, 3>>& tris, Region& region, PointSizes& sizes,
                         const std::function<int(float, float)>& newPoint)
{
    for (int round = 0; round < 50; ++round) {
        bool added = false;
        const std::size_t n = tris.size();
        for (std::size_t t = 0; t < n; ++t) {
            const Tri tr = tris[t];
            const FrontPt &a = region.pts.at(tr[0]), &b = region.pts.at(tr[1]), &c = region.pts.at(tr[2]);
            const float size = sizes.of(tr);
            if (0.5 * orient(a, b, c) <= 1.0 * double(size) * size) continue;
            const float x = (a.u + b.u + c.u) / 3.0f, y = (a.v + b.v + c.v) / 3.0f;
            const int id = newPoint(x, y);
            if (id <= 0) return false;
            region.pts[id] = FrontPt{id, x, y};
            if (sizes.graded()) sizes.at[id] = size;
            tris[t] = {tr[0], tr[1], id};
            tris.push_back({tr[1], tr[2], id});
            tris.push_back({tr[2], tr[0], id});
            added = true;
        }
        flipTowardsDelaunay(tris, region.pts, region.fixed);
        if (!added) break;
    }
    return true;
}

// Joins pairs of triangles into quads whose corners stay within 45 degrees
// of a right angle, the best-shaped first.
static void pairTriangles(std::vector<std::array<int, 3>>& tris, std::vector<std::array<int, 4>>& quads,
                          const Region& region)
{
    const PtMap& pts = region.pts;
    const auto& fixed = region.fixed;
    std::map<std::pair<int, int>, std::vector<int>> owners;
    for (std::size_t t = 0; t < tris.size(); ++t)
        for (int k = 0; k < 3; ++k) owners[edgeKey(tris[t][k], tris[t][(k + 1) % 3])].push_back(int(t));
    struct Cand {
        float worst;
        int t1, t2;
        std::array<int, 4> q;
    };
    std::vector<Cand> cands;
    for (const auto& [edge, list] : owners) {
        if (list.size() != 2 || fixed.count(edge)) continue;
        const Tri& t1 = tris[list[0]];
        const Tri& t2 = tris[list[1]];
        int k1 = 0;
        while (k1 < 2 && !((t1[k1] == edge.first || t1[k1] == edge.second) &&
                 (t1[(k1 + 1) % 3] == edge.first || t1[(k1 + 1) % 3] == edge.second)))
            ++k1;
        const int a = t1[k1], b = t1[(k1 + 1) % 3], c = t1[(k1 + 2) % 3];
        int d = 0;
        for (int k = 0; k < 3; ++k)
            if (t2[k] != a && t2[k] != b) d = t2[k];
        if (d == 0 || !pts.count(a) || !pts.count(b) || !pts.count(c) || !pts.count(d)) continue;
        const std::array<int, 4> q{a, d, b, c};
        // Corner angles of the quad: the further from a right angle, the worse.
        float worst = 0;
        bool ok = true;
        for (int k = 0; k < 4 && ok; ++k) {
            const FrontPt &p = pts.at(q[(k + 3) % 4]), &m = pts.at(q[k]), &n = pts.at(q[(k + 1) % 4]);
            const double x1 = p.u - m.u, y1 = p.v - m.v, x2 = n.u - m.u, y2 = n.v - m.v;
            const double cr = x2 * y1 - y2 * x1;  // > 0 for a left turn at m
            const double l = std::hypot(x1, y1) * std::hypot(x2, y2);
            if (cr <= 0 || l <= 0) ok = false;
            else worst = std::max(worst, float(std::fabs(std::acos(std::clamp((x1 * x2 + y1 * y2) / l, -1.0, 1.0)) - 1.5707963)));
        }
        if (ok && worst < 0.7854f) cands.push_back({worst, list[0], list[1], q});
    }
    std::sort(cands.begin(), cands.end(), [](const Cand& x, const Cand& y) { return x.worst < y.worst; });
    std::vector<char> used(tris.size(), 0);
    for (const auto& c : cands) {
        if (used[c.t1] || used[c.t2]) continue;
        used[c.t1] = used[c.t2] = 1;
        quads.push_back(c.q);
    }
    std::vector<std::array<int, 3>> rest;
    for (std::size_t t = 0; t < tris.size(); ++t)
        if (!used[t]) rest.push_back(tris[t]);
    tris.swap(rest);
}

int FILL_REGION(SurfaceHost& h, int part, const std::vector<FrontPt>& outer,
                const std::vector<std::vector<FrontPt>>& holes, float size,
                const std::function<int(float, float)>& newPoint, float sizeMin, float sizeMax)
{
    std::vector<std::array<int, 3>> tris;
    if (!triangulateRegion(outer, holes, tris)) return 1;
    Region region(outer, holes);
    PointSizes sizes(size, sizeMin, sizeMax, outer, holes);
    if (newPoint && !refineRegion(tris, region, sizes, newPoint)) return 2;
    std::vector<std::array<int, 4>> quads;
    pairTriangles(tris, quads, region);
    for (auto& q : quads) {
        const int el = h.addElm(q.data(), 4, part);
        if (el == 0) return 3;
        h.linkElm(q.data(), 4, el, 0);
    }
    for (auto& t : tris) {
        const int el = h.addElm(t.data(), 3, part);
        if (el == 0) return 3;
        h.linkElm(t.data(), 3, el, 0);
    }
    return 0;
}

}  // namespace pellum::front
