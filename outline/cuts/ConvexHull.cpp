/*
 * Computes a convex hull by sorting pointers to copied vertices and running Chain twice over one
 * array: from the least x to the greatest, then back to the start over the points left.
 */
#include "ConvexHull.h"

#include "QZVException.h"

#include <algorithm>
#include <vector>

namespace {

double Cross(const PolygonVertex* o, const PolygonVertex* a, const PolygonVertex* b)
{
    // (a - o) x (b - o)
    return (a->x - o->x) * (b->y - o->y) - (a->y - o->y) * (b->x - o->x);
}

// One chain over p[0..m): returns its length (index of its last point).
int Chain(const PolygonVertex** p, int m)
{
    int i = 1;
    for (int j = 2; j < m; ++j) {
        // (P[j] - P[i]) x (P[i-1] - P[i]) <= 0: P[i] makes no strict left turn.
        while (i > 0 && Cross(p[i], p[j], p[i - 1]) <= 0.0)
            --i;
        ++i;
        // Swapped, not overwritten: the second chain still needs the dropped points. For (0, 0),
        // (1, 1), (2, 0) the first chain drops (1, 1) and the second picks it up.
        std::swap(p[i], p[j]);
    }
    return i;
}

}  // namespace

int ConvexHull(Polygon2D& out, const Polygon2D& in)
{
    const int n = in.GetCount();
    std::vector<PolygonVertex> pts(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        pts[i] = PolygonVertex(in[i].x, in[i].y);
    Polygon2D hull;
    if (n > 0) {
        std::vector<const PolygonVertex*> p(static_cast<std::size_t>(n) + 1);
        for (int i = 0; i < n; ++i)
            p[i] = &pts[i];
        std::sort(p.begin(), p.begin() + n, [](const PolygonVertex* a, const PolygonVertex* b) {
            return a->x < b->x || (a->x == b->x && a->y > b->y);
        });
        const int u = Chain(p.data(), n);
        // Closes the ring, so the second chain ends at the start; the loop below leaves this
        // repeated point out.
        p[n] = p[0];
        std::sort(p.begin() + u, p.begin() + n + 1, [](const PolygonVertex* a, const PolygonVertex* b) {
            return a->x > b->x || (a->x == b->x && a->y < b->y);
        });
        const int second = Chain(p.data() + u, n - u + 1);
        for (int i = 0; i < u + second; ++i)
            if (!hull.Append(*p[i]))
                throw QZVExceptionMemory("convex hull");
    }
    // Freed only now that in has been read, so both may be the same polygon.
    out.Free();
    out.Assign(hull);
    return out.GetCount();
}
