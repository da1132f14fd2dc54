/*
 * Tries the line of each hull edge as a cut through the shape and keeps the smallest usable piece.
 * For every edge the shape is turned so that the edge lies level, then intersected with a huge
 * polygon standing on that line. The winner stays in its turned frame until its parallel sides
 * have been measured, and only then is it turned back.
 */
#include "HullEdgeClip.h"

#include "CutReduction.h"
#include "OutlineCleanup.h"
#include "PlaneRoutines.h"
#include "PolygonClip.h"

#include <cmath>

void ClipByHullEdges(const Polygon2D& hull, const Polygon2D& shape, Polygon2D& result, CutResult& record,
                     bool reduce, bool trapezoid)
{
    float best = 3.4028235e38f;
    double bestAngle = 0.0;
    bool accepted = false;
    Polygon2D bestPiece;
    const int n = hull.GetCount();
    for (int m = 0; m < n; ++m) {
        const int m1 = m + 1 == n ? 0 : m + 1;
        const float u = static_cast<float>(DirectionAngle(hull[m], hull[m1]));
        PolygonVertex a = hull[m], b = hull[m1];
        // A counterclockwise hull lies to the left of its edge, which is above the line once
        // turned. For the edge (4,3) to (0,3), u is 180, the line moves to y = -3 and the hull's
        // points below 3 land above -3.
        if (!(a.x < b.x))
            std::swap(a, b);
        if (hull[m].x == hull[m1].x) {
            a = hull[m1];
            b = hull[m];
        }
        a.Rotate(-u);
        b.Rotate(-u);
        Polygon2D half;
        half.Append({-kHalfPlaneReach, a.y});
        half.Append({-kHalfPlaneReach, kHalfPlaneReach});
        half.Append({kHalfPlaneReach, kHalfPlaneReach});
        half.Append({kHalfPlaneReach, b.y});
        Polygon2D s(shape);
        s.RotateAbout(-u, {0, 0});

        Polygon2D piece;
        {
            GpcPolygonOwner gs, gh, gr;
            Polygon2DToGpc(s, &gs.p);
            Polygon2DToGpc(half, &gh.p);
            gpc_polygon_clip(GPC_INT, &gs.p, &gh.p, &gr.p);
            GpcToPolygon2D(piece, &gr.p);
        }
        if (piece.SignedArea() < 0.0)
            piece.Reverse();
        RemoveCollinearVertices(piece, 0.001);
        if (reduce)
            RemoveShortestEdge(piece, false);
        if (trapezoid) {
            if (piece.GetCount() > 4)
                RemoveShortestEdge(piece, false);
            if (!ParallelPairExists(piece))
                MakeTrapezoid(piece);
        }
        const double area = std::fabs(piece.SignedArea());
        // The 0.1 margin lets the earlier edge win near ties: after 50.0, a piece of 49.95 is
        // passed over and one of 49.8 is taken. Triangles and self-crossing pieces never compete.
        if (area + 0.1 <= best && piece.GetCount() > 3 && piece.IsSimple()) {
            best = static_cast<float>(area);
            bestAngle = u;
            bestPiece.Assign(piece);
            accepted = true;
        }
    }
    record.angle = bestAngle;
    if (!accepted)
        return;
    // The order matters: record.angle already holds the frame's turn, and the side direction added
    // to it must be read before the piece is turned back.
    result.Assign(bestPiece);
    AdjustParallelSides(result, record);
    result.RotateAbout(bestAngle, {0, 0});
}

void AdjustParallelSides(Polygon2D& p, CutResult& record)
{
    if (p.SignedArea() < 0.0)
        p.Reverse();
    const int n = p.GetCount();
    double dir = 0.0, sum = 0.0;
    bool found = false;
    for (int c = 0; c < n && !found; ++c) {
        const int pr = (c + n - 1) % n, q1 = (c + 1) % n, q2 = (c + 2) % n;
        const double a1 = VertexAngle(p[pr], p[c], p[q1]);
        const double a2 = VertexAngle(p[c], p[q1], p[q2]);
        // Angles at both ends of a side that add up to 180 degrees, such as 60 and 120, make its
        // two neighbours parallel. Right angles are passed over, so a rectangle finds no pair and
        // leaves width and angle unchanged.
        if (std::fabs(a1 + a2 - kPolyPi) < 0.001 && std::fabs(a1 - 1.57079632679) > 0.001 &&
            std::fabs(a2 - 1.57079632679) > 0.001) {
            sum = Distance2D(p[q1], p[q2]) + Distance2D(p[pr], p[c]);
            dir = DirectionAngle(p[pr], p[c]);
            found = true;
        }
    }
    record.angle += dir;
    if (record.angle > 360.0)
        record.angle -= 360.0;
    if (found)
        record.width = sum;
}
