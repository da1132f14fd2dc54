#include "NeedleLoop.h"

#include "NodeMerge.h"

#include <array>
#include <cmath>
#include <vector>

namespace pellum::surf {

namespace {

struct UV {
    float u = 0, v = 0;
};

bool uvOf(SurfaceHost& h, int n, UV& p) { return h.getNodeUV(n, p.u, p.v) == 0; }

double cross(const UV& a, const UV& b, const UV& c)
{
    return (double(b.u) - a.u) * (double(c.v) - a.v) - (double(b.v) - a.v) * (double(c.u) - a.u);
}

// Whether b lies on the segment a-c, within the given part of its length
// (its distance from the line at most reach times the length).
bool onSegment(const UV& a, const UV& b, const UV& c, double reach)
{
    const double du = double(c.u) - a.u, dv = double(c.v) - a.v, len2 = du * du + dv * dv;
    if (len2 <= 0) return false;
    const double t = ((double(b.u) - a.u) * du + (double(b.v) - a.v) * dv) / len2;
    return t > 0.05 && t < 0.95 && std::fabs(cross(a, b, c)) <= reach * len2;
}

}  // namespace

bool ABSORB_NEEDLE(SurfaceHost& h, int a, int b, int c, int part, bool turned)
{
    const double reach = turned ? 0.25 : 1e-4;
    const int n3[3] = {a, b, c};
    UV p[3];
    for (int k = 0; k < 3; ++k)
        if (!uvOf(h, n3[k], p[k])) return false;
    // The middle node m between the ends s and t.
    int m = -1;
    for (int k = 0; k < 3 && m < 0; ++k)
        if (onSegment(p[(k + 2) % 3], p[k], p[(k + 1) % 3], reach)) m = k;
    if (m < 0) return false;
    const int s = n3[(m + 2) % 3], mid = n3[m], t = n3[(m + 1) % 3];

    // The element with the edge s-t.
    int list[10];
    const int cnt = h.getNodeElms(s, list);
    int e = 0, at = -1, nn = 0;
    for (int k = 0; k < cnt && !e; ++k) {
        const int* w = h.elm(list[k]);
        const int n = h.elmNodeCount(list[k]);
        if (w[0] <= 0 || n < 3 || n > 4) continue;
        for (int q = 0; q < n; ++q) {
            const int x = w[2 + q], y = w[2 + (q + 1) % n];
            if ((x == s && y == t) || (x == t && y == s)) e = list[k], at = q, nn = n;
        }
    }
    if (!e) return false;
    // Its nodes with the middle node put in after position at.
    const int* w = h.elm(e);
    std::vector<int> poly;
    for (int q = 0; q < nn; ++q) {
        poly.push_back(w[2 + q]);
        if (q == at) poly.push_back(mid);
    }
    const int np = int(poly.size());
    std::vector<UV> uv(np);
    for (int q = 0; q < np; ++q)
        if (!uvOf(h, poly[q], uv[q])) return false;
    double area = 0;
    for (int q = 0; q < np; ++q) area += cross(UV{}, uv[q], uv[(q + 1) % np]);
    const double sense = area >= 0 ? 1.0 : -1.0;
    auto turns = [&](int i, int j, int k) { return cross(uv[i % np], uv[j % np], uv[k % np]) * sense > 0; };

    // The first split from a corner whose pieces all keep the turn.
    std::vector<std::vector<int>> pieces;
    for (int f = 0; f < np && pieces.empty(); ++f) {
        if (np == 5) {
            if (turns(f, f + 1, f + 2) && turns(f, f + 2, f + 3) && turns(f + 1, f + 2, f + 3) &&
                turns(f + 1, f + 3, f) && turns(f + 3, f + 4, f))
                pieces = {{poly[f], poly[(f + 1) % np], poly[(f + 2) % np], poly[(f + 3) % np]},
                          {poly[(f + 3) % np], poly[(f + 4) % np], poly[f]}};
        } else if (turns(f, f + 1, f + 2) && turns(f, f + 2, f + 3)) {
            pieces = {{poly[f], poly[(f + 1) % np], poly[(f + 2) % np]},
                      {poly[f], poly[(f + 2) % np], poly[(f + 3) % np]}};
        }
    }
    if (pieces.empty()) return false;
    deleteElement(h, e);
    for (const auto& piece : pieces)
        if (addLinked(h, piece.data(), int(piece.size()), part) <= 0) return false;
    return true;
}

}  // namespace pellum::surf
