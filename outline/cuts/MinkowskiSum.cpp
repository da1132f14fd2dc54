/*
 * Forms the outer boundary of a Minkowski sum from edge segments. Each polygon's edges are placed
 * at the other's convex corners, and the resulting point pairs are split where they cross and
 * walked round the outside. A walk that comes out too short can be replaced by a union computed on
 * gpc polygons.
 */
#include "MinkowskiSum.h"

#include "PlaneRoutines.h"
#include "PolygonClip.h"
#include "SegmentArrangement.h"

#include <algorithm>
#include <new>

namespace {

// Every edge of `edges` placed at each convex vertex of `at` whose corner admits its direction.
void Convolve(std::vector<PolygonVertex>& buffer, const Polygon2D& at, const Polygon2D& edges)
{
    const int na = at.GetCount(), nb = edges.GetCount();
    for (int i = 0; i < na; ++i) {
        if (!at.IsConvexVertex(i))
            continue;
        const PolygonVertex& prev = at[i == 0 ? na - 1 : i - 1];
        const PolygonVertex& next = at[i == na - 1 ? 0 : i + 1];
        const PolygonVertex ep = at[i].Subtract(prev), en = next.Subtract(at[i]);
        for (int j = 0; j < nb; ++j) {
            const PolygonVertex& b0 = edges[j];
            const PolygonVertex& b1 = edges[j == nb - 1 ? 0 : j + 1];
            const PolygonVertex r = b1.Subtract(b0);
            // The edge must point between the corner's incoming and outgoing directions. At a
            // corner with ep (1,0) and en (0,1), r (1,1) passes, while (-1,1) fails the second
            // test. The tolerance keeps edges parallel to either side.
            if (Cross2D(ep, r) + 0.001 >= 0.0 && Cross2D(r, en) + 0.001 >= 0.0) {
                buffer.push_back(at[i].Add(b0));
                buffer.push_back(at[i].Add(b1));
            }
        }
    }
}

}  // namespace

int ConvolutionSegments(std::vector<PolygonVertex>& buffer, const Polygon2D& a, const Polygon2D& b)
{
    buffer.clear();
    Convolve(buffer, a, b);
    Convolve(buffer, b, a);
    return static_cast<int>(buffer.size());
}

int MinkowskiSum(Polygon2D& out, const Polygon2D& a, Polygon2D& b, int type, bool fallback)
{
    const int nA = a.GetCount(), nB = b.GetCount();
    // The caller's polygon stays turned, even when 0 is returned below.
    if (type == 2)
        b.RotateAbout(180.0, {0, 0});
    int r = 0;
    try {
        std::vector<PolygonVertex> buffer;
        buffer.reserve(std::max<std::size_t>(static_cast<std::size_t>(nA) * static_cast<std::size_t>(nB), 5000));
        int n = ConvolutionSegments(buffer, a, b);
        if (n < 3)
            return 0;
        if (SplitAtCrossings(buffer, n) == 0)
            return 0;
        const int s = nA + nB;
        r = TraceOuterBoundary(out, buffer, n, ((s / 2) * s) / 2);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // With 4 and 6 vertices, a result of 6 stands and 5 goes to the union. The early returns of 0
    // above skip the union even when fallback is set.
    if ((r >= nA && r >= nB) || !fallback)
        return r;

    GpcPolygonOwner ga, gb, sum;
    Polygon2DToGpc(a, &ga.p);
    Polygon2DToGpc(b, &gb.p);
    MinkowskiSumByUnion(0, &ga.p, &gb.p, &sum.p);
    if (sum.p.num_contours > 0) {
        // Drops the walk's points along with anything the caller had in out; an empty union leaves
        // them all in place.
        out.Resize(0);
        AppendGpcContour(out, &sum.p);
    }
    return out.GetCount();
}
