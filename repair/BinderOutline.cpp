/*
 * Draws a closed loop around the part's nodes in plan and makes it convex. ShrinkWrapOutline
 * starts from the four corners of BoundingOutline, moves them to the wanted distance from their
 * nearest nodes, and then keeps halving long segments, placing each midpoint with PlaceAtDistance.
 * MakeOutlineConvex takes a finished loop and relies on its counterclockwise order to find the
 * segments that a hull edge replaces. Both set the code to failure first and to success just
 * before they return their result.
 */
#include "BinderOutline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Rounds of moving a point to the distance before it is taken as placed.
constexpr int kPlaceRounds = 100;
// Points a shrink-wrapped outline may hold.
constexpr std::size_t kOutlineCapacity = 2000000;

// The node nearest to a point. Nodes are counted from 1, so node 0 means that none was found; the
// distance is then -1.
struct Nearest {
    double distance = -1.0;  // negated below d / 2
    double x = 0.0, y = 0.0;
    int node = 0;
};

// Squared distances are compared and the root is taken once at the end. The sign is a second
// result: with d = 10, a node 4 away gives -4 and one 6 away gives 6. Among equally near nodes the
// lowest number wins.
Nearest NearestNodeDistance(const BinderRecord& record, double x, double y, double d)
{
    Nearest best;
    double bestSq = std::numeric_limits<double>::max();
    for (int n = 1; n <= record.mesh.nodeCount; ++n) {
        if (!NodeHasElements(record.mesh, n)) continue;
        const MeshNode* node = record.mesh.Node(n);
        const double sq = (node->x - x) * (node->x - x) + (node->y - y) * (node->y - y);
        if (sq < bestSq) bestSq = sq, best.x = node->x, best.y = node->y, best.node = n;
    }
    if (best.node == 0) return best;
    best.distance = std::sqrt(bestSq);
    if (best.distance < d / 2.0) best.distance = -best.distance;
    return best;
}

// Scales the offset from the node, so the direction is kept: with d = 10, a point 4 to the right
// of the node ends 10 to the right of it. A point exactly on the node has no direction and stays
// where it is.
void MoveToDistance(OutlinePoint& p, const Nearest& n, double d)
{
    const double r = std::fabs(n.distance);
    if (r <= 0.0) return;
    p.x = n.x + (p.x - n.x) * d / r;
    p.y = n.y + (p.y - n.y) * d / r;
}

// Pushes the point out (right of the segment direction) until no node is within d / 2,
// then moves it to distance d from its nearest node until that node stays the same.
void PlaceAtDistance(const BinderRecord& record, OutlinePoint& p, double d, double dx, double dy)
{
    Nearest n = NearestNodeDistance(record, p.x, p.y, d);
    // On a counterclockwise loop, right is outward. One step is half the segment's length: for a
    // segment from (0,0) to (2,0) the point moves down by 1. The round limit ends the search if no
    // step gets clear.
    for (int k = 0; k < kPlaceRounds * 100 && n.distance <= 0.0; ++k) {
        p.x += dy / 2.0, p.y -= dx / 2.0;
        n = NearestNodeDistance(record, p.x, p.y, d);
    }
    // Moving away from one node can bring the point closer to another, so the search is repeated
    // after each move.
    for (int k = 0; k < kPlaceRounds; ++k) {
        MoveToDistance(p, n, d);
        const int before = n.node;
        n = NearestNodeDistance(record, p.x, p.y, d);
        if (n.node == before) break;
    }
}

double Length(const OutlinePoint& a, const OutlinePoint& b) { return std::hypot(b.x - a.x, b.y - a.y); }

double Cross(const OutlinePoint& o, const OutlinePoint& a, const OutlinePoint& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

}  // namespace

BinderOutline BoundingOutline(const BinderRecord& record, double d)
{
    return {{record.minX - d, record.minY - d},
            {record.maxX + d, record.minY - d},
            {record.maxX + d, record.maxY + d},
            {record.minX - d, record.maxY + d}};
}

BinderOutline ShrinkWrapOutline(const BinderRecord& record, double d, int& code)
{
    code = kBinderFailed;
    // The negated comparison also catches NaN, which would pass a plain test for d <= 0.
    if (!(d > 0.0) || !std::isfinite(d)) {
        std::fprintf(stderr, "binder: the outline distance %g is not positive\n", d);
        return {};
    }
    BinderOutline loop = BoundingOutline(record, d);
    for (OutlinePoint& p : loop) {
        const Nearest n = NearestNodeDistance(record, p.x, p.y, d);
        if (n.node == 0) {
            std::fprintf(stderr, "binder: no node with elements to draw the outline around\n");
            return {};
        }
        if (n.distance > 0.0) MoveToDistance(p, n, d);
    }
    // Refinement passes: halve every segment of 0.5 or more, placing the midpoint at d,
    // until no segment is that long.
    bool split = true;
    // Each pass reads loop and fills next, so a midpoint is first tested as a segment end in the
    // following pass. A pass can at most double the points, and the capacity test stops a loop
    // that keeps growing.
    while (split) {
        split = false;
        BinderOutline next;
        next.reserve(loop.size() * 2);
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const OutlinePoint& a = loop[i];
            const OutlinePoint& b = loop[(i + 1) % loop.size()];
            next.push_back(a);
            if (Length(a, b) < 0.5) continue;
            OutlinePoint m{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
            PlaceAtDistance(record, m, d, b.x - a.x, b.y - a.y);
            next.push_back(m);
            split = true;
        }
        if (next.size() > kOutlineCapacity) {
            std::fprintf(stderr, "binder: the outline needs more than %zu points\n", kOutlineCapacity);
            return {};
        }
        loop.swap(next);
    }
    code = kBinderOk;
    return loop;
}

BinderOutline MakeOutlineConvex(const BinderOutline& outline, int& code)
{
    code = kBinderFailed;
    const std::size_t n = outline.size();
    if (n < 3) return {};
    // Hull vertices as outline indices (monotone chain), then in the outline's own order
    // starting at the lowest point.
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return outline[a].x < outline[b].x || (outline[a].x == outline[b].x && outline[a].y < outline[b].y);
    });
    std::vector<std::size_t> hull(2 * n);
    std::size_t k = 0;
    // Lower side, from left to right. A vertex is dropped unless the chain turns strictly left at
    // it, so repeated points and points along a straight edge go as well.
    for (std::size_t i = 0; i < n; ++i) {
        while (k >= 2 && Cross(outline[hull[k - 2]], outline[hull[k - 1]], outline[order[i]]) <= 0.0) --k;
        hull[k++] = order[i];
    }
    // Upper side, from right to left. The bound t keeps this pass from removing vertices of the
    // finished lower side.
    for (std::size_t i = n - 1, t = k + 1; i-- > 0;) {
        while (k >= t && Cross(outline[hull[k - 2]], outline[hull[k - 1]], outline[order[i]]) <= 0.0) --k;
        hull[k++] = order[i];
    }
    // The chain ends on the point it started from, and that repeat is dropped. Points that lie on
    // one line leave fewer than 3 vertices and fail below.
    hull.resize(k > 0 ? k - 1 : 0);
    if (hull.size() < 3) return {};
    std::size_t lowest = 0;
    for (std::size_t i = 1; i < hull.size(); ++i)
        if (outline[hull[i]].y < outline[hull[lowest]].y) lowest = i;
    std::rotate(hull.begin(), hull.begin() + static_cast<std::ptrdiff_t>(lowest), hull.end());
    BinderOutline convex;
    for (std::size_t h = 0; h < hull.size(); ++h) {
        const std::size_t from = hull[h], to = hull[(h + 1) % hull.size()];
        const OutlinePoint& p = outline[from];
        const OutlinePoint& q = outline[to];
        convex.push_back(p);
        // Mean length of the outline segments the bridge replaces.
        const std::size_t count = (to + n - from) % n == 0 ? n : (to + n - from) % n;
        // The count runs forward and wraps past the end of the outline: with 10 points, from 8 to
        // 1 covers the 3 segments that start at 8, 9 and 0.
        double sum = 0.0;
        for (std::size_t s = 0; s < count; ++s) sum += Length(outline[(from + s) % n], outline[(from + s + 1) % n]);
        const double L = sum / static_cast<double>(count), bridge = Length(p, q);
        // Coinciding points can give a mean length of zero, which must not reach the division.
        if (!(L > 0.0)) continue;
        const double pieces = std::floor(bridge / L);
        for (int j = 1; j < pieces - 1.0; ++j)
            convex.push_back({p.x + (q.x - p.x) * j * L / bridge, p.y + (q.y - p.y) * j * L / bridge});
    }
    code = kBinderOk;
    return convex;
}
