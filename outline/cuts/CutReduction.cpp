/*
 * Simplifies a polygon by dropping short edges or by making two sides parallel. ParallelEdgeExists
 * is the test the other functions rest on, and the reshaping functions work on a copy, assigning
 * it to the caller's polygon only when done.
 */
#include "CutReduction.h"

#include "PlaneRoutines.h"

#include <cmath>

bool ParallelEdgeExists(const Polygon2D& p, int a, int b, bool sparing)
{
    const int n = p.GetCount();
    if (sparing && n < 5)
        return false;
    PolygonVertex d0 = p[a].Subtract(p[b]);
    d0.Normalize();
    for (int i = 0; i < n; ++i) {
        const int j = i + 1 == n ? 0 : i + 1;
        // The edge itself is skipped by position, in either direction, so a repeated copy of it
        // does not count as a partner.
        if ((p[i].IsNear(p[a]) && p[j].IsNear(p[b])) || (p[i].IsNear(p[b]) && p[j].IsNear(p[a])))
            continue;
        PolygonVertex d = p[i].Subtract(p[j]);
        d.Normalize();
        // Unit vectors have a dot product of 1 or -1 when parallel, whichever way the edges run.
        // The tolerance allows an angle of about 0.008 degrees.
        if (std::fabs(std::fabs(d0.Dot(d)) - 1.0) < 1e-8)
            return true;
    }
    return false;
}

bool ParallelPairExists(const Polygon2D& p)
{
    const int n = p.GetCount();
    if (n <= 3)
        return false;
    for (int i = 0; i < n; ++i)
        if (ParallelEdgeExists(p, i, i + 1 == n ? 0 : i + 1, false))
            return true;
    return false;
}

void RemoveShortestEdge(Polygon2D& p, bool spareParallel)
{
    const int n = p.GetCount();
    if (n < 5)
        return;
    float best = 3.4028235e38f;
    int bi = -1;
    for (int i = 0; i < n; ++i) {
        const int j = i + 1 == n ? 0 : i + 1;
        if (spareParallel && ParallelEdgeExists(p, i, j, true))
            continue;
        const float len = static_cast<float>(Distance2D(p[i], p[j]));
        if (len < best) {
            best = len;
            bi = i;
        }
    }
    // Every edge was spared, so there is nothing to remove.
    if (bi < 0)
        return;
    const int i = bi, j = i + 1 == n ? 0 : i + 1;
    const int before = i == 0 ? n - 1 : i - 1;
    const int after = j + 1 == n ? 0 : j + 1;
    // Parallel neighbours have no crossing: the polygon stays as it is.
    const PolygonVertex d1 = p[i].Subtract(p[before]), d2 = p[after].Subtract(p[j]);
    if (std::fabs(Cross2D(d1, d2)) < 0.001)
        return;
    int overlap = 0;
    PolygonVertex x = LineIntersection(p[before], p[i], p[j], p[after], overlap);
    if (overlap)
        return;
    // An edge without length already has its neighbours meeting at this point, so no computed
    // crossing is needed.
    if (p[i].IsNear(p[j]))
        x = p[i];
    Polygon2D q;
    for (int k = 0; k < n; ++k) {
        if (k == j)
            continue;
        // The crossing takes the place of i, and j is dropped. With n = 5 and the shortest edge
        // from 4 to 0, the result is p[1], p[2], p[3], crossing.
        q.Append(k == i ? x : p[k]);
    }
    p.Assign(q);
}

bool MakeTrapezoid(Polygon2D& p)
{
    const int n = p.GetCount();
    if (n <= 3)
        return false;
    float longest = 0.0f;
    int s = 0, e = 1;
    for (int i = 0; i < n; ++i) {
        const int j = i + 1 == n ? 0 : i + 1;
        // May return in the middle of the search, which is harmless as p is not changed before the
        // end.
        if (ParallelEdgeExists(p, i, j, false))
            return true;
        const float len = static_cast<float>(Distance2D(p[i], p[j]));
        if (len > longest) {
            longest = len;
            s = i;
            e = j;
        }
    }
    const float theta = static_cast<float>(DirectionAngle(p[s], p[e]));
    Polygon2D c(p);
    // Lays the longest side along x, so that its parallel is simply a line of constant y.
    c.RotateAbout(-theta, {0, 0});
    float box[4];
    c.GetBoundingBox(box, true);
    const double xmin = box[0], xmax = box[1], ymax = box[2], ymin = box[3];
    // The line goes through the box side opposite the longest side, that is, through the farthest
    // vertex.
    const double level = std::fabs(c[e].y - ymax) < 0.001 ? ymin : ymax;
    const PolygonVertex l0(xmin, level), l1(xmax, level);
    for (int i = 0; i < n; ++i) {
        const int k = i + 1 == n ? 0 : i + 1;
        if ((i == s && k == e) || (i == e && k == s))
            continue;
        int overlap = 0;
        const PolygonVertex x = LineIntersection(c[i], c[k], l0, l1, overlap);
        if (IsNoIntersection(x) || overlap)
            continue;
        // Only the two neighbours of the longest side move, each at its far end. With (0, 0), (10,
        // 0), (8, 4), (1, 3) the level is 4: (8, 4) stays and (1, 3) slides out along its edge to
        // (1.33, 4).
        if (i == s || i == e)
            c[k] = x;
        else if (k == s || k == e)
            c[i] = x;
    }
    c.RotateAbout(theta, {0, 0});
    p.Assign(c);
    return false;
}
