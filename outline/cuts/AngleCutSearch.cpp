/*
 * Finds an angle cut by clipping the outline's minimal rectangle with hull edges, setting a copy
 * of the clipped shape beside it and sliding the copy back until it meets the outline. The hull of
 * the shape and the copy, less the copy, is the piece. The corners of the rectangle that survive
 * the clipping decide on which side the copy goes. All polygons are first turned by the same
 * angle, so that the rectangle is upright and gaps can be measured along x or y.
 */
#include "AngleCutSearch.h"

#include "ConvexHull.h"
#include "HullEdgeClip.h"
#include "MinimalRectangle.h"
#include "OutlineCleanup.h"
#include "PlaneRoutines.h"
#include "PolygonClip.h"

#include <algorithm>
#include <cmath>

// The match is by IsNear, not by equality: the corners asked for come from a float box and need
// not equal a vertex bit for bit. An empty polygon gives false.
bool HasVertex(const Polygon2D& p, const PolygonVertex& v)
{
    for (int i = 0; i < p.GetCount(); ++i)
        if (p[i].IsNear(v))
            return true;
    return false;
}

void RectangleCorners(const Polygon2D& p, PolygonVertex& tl, PolygonVertex& bl, PolygonVertex& tr, PolygonVertex& br)
{
    // Order of the box: least x, greatest x, greatest y, least y. Top therefore means greater y.
    float box[4];
    p.GetBoundingBox(box, true);
    tl = {box[0], box[2]};
    bl = {box[0], box[3]};
    tr = {box[1], box[2]};
    br = {box[1], box[3]};
}

namespace {

// Distance along the ray from v (vertical: along y, else along x; forward:
// towards greater coordinates) to the segment pq, or -1 when the ray misses it.
// A vertex on the segment (within 0.001) is at distance 0: touching shapes have no gap.
double RayDistance(const PolygonVertex& v, const PolygonVertex& p, const PolygonVertex& q, bool vertical,
                   bool forward)
{
    // The a values lie across the ray and the b values along it, so one calculation serves both
    // directions.
    const double va = vertical ? v.x : v.y, vb = vertical ? v.y : v.x;
    const double pa = vertical ? p.x : p.y, pb = vertical ? p.y : p.x;
    const double qa = vertical ? q.x : q.y, qb = vertical ? q.y : q.x;
    const double eps = 0.001;
    if (va < std::min(pa, qa) - eps || va > std::max(pa, qa) + eps)
        return -1.0;
    double best = -1.0;
    const auto consider = [&](double b) {
        // Negative when the crossing lies behind the vertex. Up to 0.001 behind still counts as
        // touching and is raised to 0, which keeps -1 free to mean a miss.
        const double d = forward ? b - vb : vb - b;
        if (d >= -0.001 && (best < 0.0 || d < best))
            best = std::max(d, 0.0);
    };
    // The segment runs along the ray and the division below would be by almost zero, so its two
    // ends are the candidates.
    if (std::fabs(qa - pa) <= eps) {
        consider(pb);
        consider(qb);
    } else {
        // For the segment (0, 10) to (10, 20) and an upward ray from (5, 3) the crossing is at 10
        // + 5 * 10 / 10 = 15, a distance of 12; a downward ray gets -12 and misses.
        consider(pb + (va - pa) * (qb - pb) / (qa - pa));
    }
    return best;
}

// Shortest ray from a vertex of from to an edge of to; 0 when no ray meets one.
double Gap(const Polygon2D& from, const Polygon2D& to, bool vertical, bool forward)
{
    double best = -1.0;
    const int m = to.GetCount();
    for (int i = 0; i < from.GetCount(); ++i)
        for (int k = 0; k < m; ++k) {
            const double d = RayDistance(from[i], to[k], to[(k + 1) % m], vertical, forward);
            if (d >= 0.0 && (best < 0.0 || d < best))
                best = d;
        }
    return best < 0.0 ? 0.0 : best;
}

// The side of the outline on which the copy is placed.
enum class GapDir { Up, Down, Left, Right };

// The distance is the length of the shift, w or h; the gap found later is taken off it.
struct Placement {
    PolygonVertex shift;
    double distance = 0.0;
    GapDir gap = GapDir::Up;
};

// Case selection on P; false when no case applies.
bool SelectCase(const Polygon2D& P, const PolygonVertex& TL, const PolygonVertex& BL, const PolygonVertex& TR,
                const PolygonVertex& BR, double w, double h, int pass, Placement& out)
{
    // Each block needs one full side of the rectangle kept and a corner of the opposite side lost.
    // Three kept corners fit two blocks and the earlier one wins. With all four kept, or no two
    // neighbouring ones, the answer is false.
    const bool tl = HasVertex(P, TL), bl = HasVertex(P, BL), tr = HasVertex(P, TR), br = HasVertex(P, BR);
    const auto set = [&out](double dx, double dy, double d, GapDir g) {
        out.shift = {dx, dy};
        out.distance = d;
        out.gap = g;
        return true;
    };
    // Second-pass variants place the copy on the side the gap is measured
    // towards, shifted by the shape's extent in that direction.
    if (tl && tr && (!bl || !br)) {
        // With w = 60, h = 100 and the lower left corner lost, pass 2 shifts by (-60, 0), where
        // pass 1 shifts by (0, 100).
        if (pass == 2 && !bl && h > w) return set(-w, 0, w, GapDir::Left);
        if (pass == 2 && !br && h > w) return set(w, 0, w, GapDir::Right);
        return set(0, h, h, GapDir::Up);
    }
    if (bl && br && (!tl || !tr)) {
        if (pass == 2 && !tl && h > w) return set(-w, 0, w, GapDir::Left);
        if (pass == 2 && !tr && h > w) return set(w, 0, w, GapDir::Right);
        return set(0, -h, h, GapDir::Down);
    }
    if (tl && bl && (!tr || !br)) {
        if (pass == 2 && !tr && w > h) return set(0, -h, h, GapDir::Down);
        if (pass == 2 && !br && h > w) return set(0, h, h, GapDir::Up);
        return set(-w, 0, w, GapDir::Left);
    }
    if (tr && br && (!tl || !bl)) {
        if (pass == 2 && !tl && w > h) return set(0, -h, h, GapDir::Down);
        if (pass == 2 && !bl && w > h) return set(0, h, h, GapDir::Up);
        return set(w, 0, w, GapDir::Right);
    }
    return false;
}

}  // namespace

double GapAlongY(const Polygon2D& from, const Polygon2D& to, bool towardTop) { return Gap(from, to, true, towardTop); }

double GapAlongX(const Polygon2D& from, const Polygon2D& to, bool towardLeft)
{
    // Forward means towards greater x, hence the negation.
    return Gap(from, to, false, !towardLeft);
}

void FindAngleCut(const Polygon2D& outline, Polygon2D& result, CutResult& record)
{
    Polygon2D H;
    ConvexHull(H, outline);
    Polygon2D R;
    FindMinimalRectangle(H, R, record, true, true);
    // One float value turns O, H and S, so the three share exactly the same frame.
    const float theta = static_cast<float>(record.angle);
    Polygon2D O(R);
    O.RotateAbout(-theta, {0, 0});
    PolygonVertex TL, BL, TR, BR;
    RectangleCorners(O, TL, BL, TR, BR);
    const double w = Distance2D(BL, BR), h = Distance2D(BL, TL);
    H.RotateAbout(-theta, {0, 0});
    Polygon2D S(outline);
    S.RotateAbout(-theta, {0, 0});

    Polygon2D C1, C2;
    // The clips get records of their own, so the angle found for the rectangle stays in record.
    CutResult scratch;
    ClipByHullEdges(H, O, C1, scratch, false, false);
    CutResult scratch2;
    ClipByHullEdges(H, C1, C2, scratch2, false, false);

    Polygon2D P(C2);
    Placement place;
    bool found = SelectCase(P, TL, BL, TR, BR, w, h, 1, place);
    if (!found) {
        // The fallback is the shape after one clip only, which may still have a corner that the
        // second clip removed.
        P.Assign(C1);
        found = SelectCase(P, TL, BL, TR, BR, w, h, 2, place);
    }
    if (!found) {
        // Without a case the upright rectangle is the piece, and record stays as
        // FindMinimalRectangle left it.
        result.Assign(O);
        return;
    }
    P.Translate(place.shift);
    double g1 = 0.0, g2 = 0.0;
    switch (place.gap) {
    case GapDir::Up: g1 = GapAlongY(S, P, true), g2 = GapAlongY(P, S, false); break;
    case GapDir::Down: g1 = GapAlongY(S, P, false), g2 = GapAlongY(P, S, true); break;
    case GapDir::Left: g1 = GapAlongX(S, P, true), g2 = GapAlongX(P, S, false); break;
    case GapDir::Right: g1 = GapAlongX(S, P, false), g2 = GapAlongX(P, S, true); break;
    }
    // Rays start only at vertices, and the closest spot may be a vertex of either shape, so both
    // directions are measured and the smaller gap is used; the larger could push the shapes into
    // each other.
    const double g = g1 < g2 ? g1 : g2;
    // With a distance of 100 and a gap of 15 the pitch is 85, and the copy moves back by 15 below.
    record.width = place.distance - g;
    switch (place.gap) {
    case GapDir::Up: P.Translate({0, -g}); break;
    case GapDir::Down: P.Translate({0, g}); break;
    case GapDir::Left: P.Translate({g, 0}); break;
    case GapDir::Right: P.Translate({-g, 0}); break;
    }
    // Only a set of points for the hull, so the order in which the vertices are joined does not
    // matter.
    Polygon2D U(P);
    for (int i = 0; i < C2.GetCount(); ++i)
        U.Append(C2[i]);
    ConvexHull(U, Polygon2D(U));
    Polygon2D piece;
    piece.Clip(GPC_DIFF, U, P);
    result.Assign(piece);
    record.length = result.GetHighestVertex().y - result.GetLowestVertex().y;
    if (place.gap == GapDir::Up || place.gap == GapDir::Down) {
        result.RotateAbout(90.0, {0, 0});
        // Keeps the piece in the frame turned by -record.angle: at 30 it was turned by -30, the
        // extra 90 makes 60, and the record becomes -60.
        record.angle -= 90.0;
    }
    RemoveCollinearVertices(result, 0.01);
}
