/*
 * Cleans a closed outline in place by dropping vertices that add little shape or by replacing them
 * altogether. The two removal routines treat the seam separately: they test vertex 0 first, sweep
 * the interior until a pass removes nothing, then test the last vertex. ThinPolyline instead works
 * on the outline as an open run from its first to its last vertex. ResampleOutline and
 * ThinPolyline also turn a clockwise outline round.
 */
#include "OutlineCleanup.h"

#include "PlaneRoutines.h"
#include "QZVException.h"
#include "ResamplePolyline.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Orient2D gives twice the triangle area, so o / d is twice the height of v above the chord p-n.
// With p (0, 0), v (1, 0.1), n (2, 0) it is 0.4 / 2 = 0.2 for a height of 0.1. When p and n
// coincide, o is 0 and v counts as collinear.
double ChordMeasure(const PolygonVertex& p, const PolygonVertex& v, const PolygonVertex& n)
{
    const double d = Distance2D(p, n);
    const double o = 2.0 * std::fabs(Orient2D(p, v, n));
    if (d == 0.0)
        return o == 0.0 ? 0.0 : HUGE_VAL;
    return o / d;
}

}  // namespace

int RemoveCollinearVertices(Polygon2D& polygon, double t)
{
    Polygon2D& P = polygon;
    if (P.GetCount() >= 3 && ChordMeasure(P[P.GetCount() - 1], P[0], P[1]) < t)
        P.Remove(0);
    bool removed = true;
    // After a removal the loop moves on without retesting the same j, whose neighbours have
    // changed; the next pass catches that.
    while (removed && P.GetCount() >= 3) {
        removed = false;
        for (int j = 0; j + 1 < P.GetCount() - 1; ++j)
            if (ChordMeasure(P[j], P[j + 1], P[j + 2]) < t) {
                P.Remove(j + 1);
                removed = true;
            }
    }
    const int n = P.GetCount();
    if (n >= 3 && ChordMeasure(P[n - 2], P[n - 1], P[0]) < t)
        P.Remove(n - 1);
    P.Resize(P.GetCount());
    return P.GetCount();
}

bool RemoveSharpNotches(Polygon2D& polygon)
{
    Polygon2D& P = polygon;
    // Radians. On a counterclockwise outline VertexAngle is the interior angle, pi / 2 at a
    // square's corner, so this picks notches narrower than 90 degrees; on a clockwise one it would
    // pick sharp outward corners.
    const double limit = 4.71238898037;
    bool any = false;
    if (P.GetCount() >= 3 && VertexAngle(P[P.GetCount() - 1], P[0], P[1]) > limit) {
        P.Remove(0);
        any = true;
    }
    bool removed = true;
    while (removed && P.GetCount() >= 3) {
        removed = false;
        for (int j = 1; j < P.GetCount() - 1; ++j)
            if (VertexAngle(P[j - 1], P[j], P[j + 1]) > limit) {
                P.Remove(j);
                removed = any = true;
            }
    }
    const int n = P.GetCount();
    if (n >= 3 && VertexAngle(P[n - 2], P[n - 1], P[0]) > limit) {
        P.Remove(n - 1);
        any = true;
    }
    P.Resize(P.GetCount());
    return any;
}

int ResampleOutline(Polygon2D& polygon, double tolerance)
{
    std::vector<double> xy;
    for (int i = 0; i < polygon.GetCount(); ++i) {
        xy.push_back(polygon[i].x);
        xy.push_back(polygon[i].y);
    }
    double* out = nullptr;
    int count = 0;
    ResamplePolyline(xy.data(), polygon.GetCount(), 0, std::max(tolerance, 0.2), -0.1, 150.0, 4, &out, &count);
    polygon.Resize(0);
    for (int i = 0; i < count; ++i)
        if (!polygon.Append({out[2 * i], out[2 * i + 1]})) {
            delete[] out;
            throw QZVExceptionMemory("outline resampling");
        }
    delete[] out;
    if (polygon.SignedArea() < 0.0)
        polygon.Reverse();
    return polygon.GetCount();
}

namespace {

double SegmentDistanceSquared(const PolygonVertex& p, const PolygonVertex& a, const PolygonVertex& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // t is clamped to the segment, so a point past an end is measured to that end; for a segment
    // of zero length it is measured to a.
    double t = len2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    if (t < 0.0)
        t = 0.0;
    else if (t > 1.0)
        t = 1.0;
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey;
}

}  // namespace

int ThinPolyline(Polygon2D& polygon, double tolerance)
{
    if (polygon.SignedArea() < 0.0)
        polygon.Reverse();
    const int n = polygon.GetCount();
    if (n == 0)
        return 0;
    const float t2 = static_cast<float>(tolerance * tolerance);
    std::vector<PolygonVertex> kept{polygon[0]};
    // The last vertex is kept however close it lies, because the refinement below needs the true
    // end of the run.
    for (int i = 1; i < n; ++i) {
        const double dx = polygon[i].x - kept.back().x, dy = polygon[i].y - kept.back().y;
        if (dx * dx + dy * dy >= t2)
            kept.push_back(polygon[i]);
        else if (i == n - 1)
            kept.push_back(polygon[i]);
    }
    const int m = static_cast<int>(kept.size());
    std::vector<char> marked(static_cast<std::size_t>(m), 0);
    marked[0] = 1;
    marked[static_cast<std::size_t>(m - 1)] = 1;
    const float tf = static_cast<float>(tolerance);
    // A stack replaces recursion; the order of ranges does not matter, as each one only marks
    // vertices between its own ends.
    std::vector<std::pair<int, int>> ranges{{0, m - 1}};
    while (!ranges.empty()) {
        const auto [b, e] = ranges.back();
        ranges.pop_back();
        if (e <= b + 1)
            continue;
        float best = 0.0f;
        int k = -1;
        for (int i = b + 1; i < e; ++i) {
            const float d = static_cast<float>(SegmentDistanceSquared(kept[i], kept[b], kept[e]));
            if (d > best) {
                best = d;
                k = i;
            }
        }
        if (k >= 0 && best > tf * tf) {
            marked[static_cast<std::size_t>(k)] = 1;
            ranges.emplace_back(k, e);
            ranges.emplace_back(b, k);
        }
    }
    polygon.Resize(0);
    for (int i = 0; i < m; ++i)
        if (marked[static_cast<std::size_t>(i)])
            polygon.Append(kept[i]);
    return polygon.GetCount();
}

bool WritePolygonDebug(const Polygon2D& polygon, const std::filesystem::path& path)
{
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr)
        return false;
    std::fprintf(f, "%d", polygon.GetCount());
    for (int i = 0; i < polygon.GetCount(); ++i)
        std::fprintf(f, "\n%8.3f, %8.3f", polygon[i].x, polygon[i].y);
    if (polygon.GetCount() > 0)
        std::fprintf(f, "\n%8.3f , %8.3f", polygon[0].x, polygon[0].y);
    // fclose flushes the buffer, so a write that fails only then is reported as well.
    return std::fclose(f) == 0;
}
