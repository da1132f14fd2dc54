/*
 * Carries contours between Polygon2D and the gpc clipper, runs boolean operations on them and
 * builds Minkowski sums from unions of shifted copies. Vertices are copied into a temporary array,
 * handed to gpc_add_contour and the array is freed; results come back by appending or by picking
 * the largest contour. Failures travel as exceptions, so gpc polygons sit in GpcPolygonOwner or
 * are freed in a catch block before the rethrow. Functions that fill a gpc polygon by plain
 * assignment do not release what it held before.
 */
#include "PolygonClip.h"

#include "PlaneRoutines.h"
#include "QZVException.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

gpc_vertex* NewVertices(int n)
{
    // At least one element is requested, so that a zero count cannot return null and pass for lack
    // of memory. The caller releases the array with std::free.
    void* block = std::calloc(static_cast<std::size_t>(n > 0 ? n : 1), sizeof(gpc_vertex));
    if (block == nullptr)
        throw QZVExceptionMemory("polygon clipping: contour addition");
    return static_cast<gpc_vertex*>(block);
}

void OneContour(const double* xy, const Polygon2D* polygon, int n, gpc_polygon* out)
{
    // The header is overwritten, not released, so out must not own arrays on entry. The vertices
    // come from polygon when it is given, otherwise from the interleaved xy pairs.
    out->num_contours = 0;
    out->hole = nullptr;
    out->contour = nullptr;
    gpc_vertex_list list{n, NewVertices(n)};
    for (int i = 0; i < n; ++i) {
        list.vertex[i].x = polygon ? (*polygon)[i].x : xy[2 * i];
        list.vertex[i].y = polygon ? (*polygon)[i].y : xy[2 * i + 1];
    }
    try {
        gpc_add_contour(out, &list, 0);
    } catch (...) {
        // The temporary array has no owner object, so it is freed on both the failing and the
        // normal path; gpc_add_contour has to keep its own copy.
        std::free(list.vertex);
        throw;
    }
    std::free(list.vertex);
}

}  // namespace

void Polygon2DToGpc(const Polygon2D& polygon, gpc_polygon* out, int /*contours*/)
{
    OneContour(nullptr, &polygon, polygon.GetCount(), out);
}

void PointsToGpc(const double* xy, int n, int /*contours*/, gpc_polygon* out)
{
    OneContour(xy, nullptr, n, out);
}

void AddPolygon2DContour(gpc_polygon* gpc, const Polygon2D& polygon, int hole)
{
    const int n = polygon.GetCount();
    // Unlike the conversions above, this keeps the contours already present, so gpc must be a
    // valid polygon, if only an empty one with null arrays.
    gpc_vertex_list list{n, NewVertices(n)};
    for (int i = 0; i < n; ++i)
        list.vertex[i] = {polygon[i].x, polygon[i].y};
    try {
        gpc_add_contour(gpc, &list, hole);
    } catch (...) {
        std::free(list.vertex);
        throw;
    }
    std::free(list.vertex);
}

void AppendGpcContour(Polygon2D& polygon, const gpc_polygon* gpc)
{
    if (gpc->num_contours < 1)
        return;
    const gpc_vertex_list& list = gpc->contour[0];
    // Running out of memory midway throws with the vertices added so far still in the polygon.
    for (int i = 0; i < list.num_vertices; ++i)
        if (!polygon.Append({list.vertex[i].x, list.vertex[i].y}))
            throw QZVExceptionMemory("polygon clipping");
}

void GpcToPolygon2D(Polygon2D& polygon, const gpc_polygon* gpc)
{
    // A single contour keeps its double coordinates; only the choice among several goes through
    // single precision.
    if (gpc->num_contours == 1) {
        polygon.Resize(0);
        AppendGpcContour(polygon, gpc);
        return;
    }
    float best = 0.0f;
    for (int c = 0; c < gpc->num_contours; ++c) {
        const gpc_vertex_list& list = gpc->contour[c];
        if (list.num_vertices <= 0)
            break;
        std::vector<float> xy(2 * static_cast<std::size_t>(list.num_vertices));
        for (int i = 0; i < list.num_vertices; ++i) {
            xy[2 * i] = static_cast<float>(list.vertex[i].x);
            xy[2 * i + 1] = static_cast<float>(list.vertex[i].y);
        }
        float sum = 0.0f;
        for (int i = 0; i < list.num_vertices; ++i) {
            const int j = (i + 1) % list.num_vertices;
            sum += xy[2 * i] * xy[2 * j + 1] - xy[2 * j] * xy[2 * i + 1];
        }
        const float area = std::fabs(sum / 2.0f);
        // The strict comparison keeps the earlier contour on ties: areas 2, 5, 5 end with the
        // second. As best starts at 0, a contour without area never replaces the vertices.
        if (area > best) {
            polygon.Resize(0);
            for (int i = 0; i < list.num_vertices; ++i)
                if (!polygon.Append({xy[2 * i], xy[2 * i + 1]}))
                    throw QZVExceptionMemory("polygon clipping");
            best = area;
        }
    }
}

void Polygon2D::Clip(int op, const Polygon2D& a, const Polygon2D& b)
{
    GpcPolygonOwner ga, gb, result;
    // Both operands are copied before this polygon changes, so either may be this polygon itself.
    // The operation code is cast unchecked and must be a valid gpc_op.
    Polygon2DToGpc(a, &ga.p);
    Polygon2DToGpc(b, &gb.p);
    gpc_polygon_clip(static_cast<gpc_op>(op), &ga.p, &gb.p, &result.p);
    if (result.p.num_contours == 1)
        AppendGpcContour(*this, &result.p);
    else if (result.p.num_contours > 1)
        GpcToPolygon2D(*this, &result.p);
}

void Polygon2D::SetDifference(const Polygon2D& a, const Polygon2D& b, const Polygon2D& c, const Polygon2D& d)
{
    GpcPolygonOwner ga, gb, gc, gd, result;
    Polygon2DToGpc(a, &ga.p);
    Polygon2DToGpc(b, &gb.p);
    Polygon2DToGpc(c, &gc.p);
    Polygon2DToGpc(d, &gd.p);
    gpc_polygon_clip(GPC_DIFF, &ga.p, &gb.p, &result.p);
    // The running result is the subject of the next difference, so each step cuts from what the
    // previous one left.
    gpc_polygon_clip(GPC_DIFF, &result.p, &gc.p, &result.p);
    gpc_polygon_clip(GPC_DIFF, &result.p, &gd.p, &result.p);
    // Contour 0 is taken without comparing areas, unlike Clip, and further contours are dropped.
    if (result.p.num_contours >= 1)
        AppendGpcContour(*this, &result.p);
}

double GpcContourArea(const gpc_vertex_list* contour)
{
    const int n = contour->num_vertices;
    if (n <= 0)
        return 0.0;
    // Positive for counterclockwise contours; one or two vertices give 0 because their terms
    // cancel.
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const gpc_vertex& a = contour->vertex[i];
        const gpc_vertex& b = contour->vertex[(i + 1) % n];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2.0;
}

double GpcPolygonArea(const gpc_polygon* polygon)
{
    // Signed areas are added without looking at the hole flags, so a hole lowers the total only if
    // it runs opposite to its outer contour.
    double sum = 0.0;
    for (int c = 0; c < polygon->num_contours; ++c)
        sum += GpcContourArea(&polygon->contour[c]);
    return sum;
}

void CopyGpcPolygon(const gpc_polygon* source, gpc_polygon* destination)
{
    // Built aside, so a failure leaves destination as it was. Arrays that destination already owns
    // are not released here.
    gpc_polygon copy{0, nullptr, nullptr};
    try {
        for (int c = 0; c < source->num_contours; ++c)
            gpc_add_contour(&copy, &source->contour[c], source->hole[c]);
    } catch (...) {
        gpc_free_polygon(&copy);
        throw;
    }
    *destination = copy;
}

void TranslateGpcPolygon(gpc_polygon* polygon, double dx, double dy)
{
    for (int c = 0; c < polygon->num_contours; ++c)
        for (int i = 0; i < polygon->contour[c].num_vertices; ++i) {
            polygon->contour[c].vertex[i].x += dx;
            polygon->contour[c].vertex[i].y += dy;
        }
}

void KeepLargestContour(gpc_polygon* destination, gpc_polygon* source)
{
    int bestIndex = -1;
    double best = 0.0;
    for (int c = 0; c < source->num_contours; ++c) {
        // Orientation does not matter: of areas -6 and 4 the first is kept. If no contour has
        // area, destination ends up empty.
        const double a = std::fabs(GpcContourArea(&source->contour[c]));
        if (a > best) {
            best = a;
            bestIndex = c;
        }
    }
    // The winner lives inside source, so it is copied before source is released. This order is
    // also what lets source and destination be the same polygon.
    gpc_polygon kept{0, nullptr, nullptr};
    try {
        if (bestIndex >= 0)
            gpc_add_contour(&kept, &source->contour[bestIndex], 0);
    } catch (...) {
        gpc_free_polygon(source);
        throw;
    }
    if (destination != source)
        gpc_free_polygon(source);
    else
        gpc_free_polygon(destination);
    *destination = kept;
}

namespace {

// Unites a copy of `shape` translated to every convex vertex of `at` into out.
void UniteTranslates(const gpc_vertex_list& at, const gpc_polygon* shape, gpc_polygon* out)
{
    const int n = at.num_vertices;
    for (int k = 0; k < n; ++k) {
        const gpc_vertex& p = at.vertex[k == 0 ? n - 1 : k - 1];
        const gpc_vertex& v = at.vertex[k];
        const gpc_vertex& q = at.vertex[k == n - 1 ? 0 : k + 1];
        // Skips reflex and straight corners, which presumes that the contour runs
        // counterclockwise.
        if (Orient2D({p.x, p.y}, {v.x, v.y}, {q.x, q.y}) >= 0.0)
            continue;
        GpcPolygonOwner copy;
        CopyGpcPolygon(shape, &copy.p);
        TranslateGpcPolygon(&copy.p, v.x, v.y);
        // The union accumulates in out; while out is still empty, the first copy simply becomes
        // the result.
        gpc_polygon_clip(GPC_UNION, out, &copy.p, out);
    }
}

}  // namespace

void MinkowskiSumByUnion(int mode, const gpc_polygon* a, const gpc_polygon* b, gpc_polygon* out)
{
    if ((mode != 0 && mode != 4) || a->num_contours != 1 || b->num_contours != 1)
        return;
    gpc_polygon sum{0, nullptr, nullptr};
    try {
        // Each shape is placed at the corners of the other. For squares of side 1 and 2 with a
        // corner at the origin, the copies cover the square of side 3.
        UniteTranslates(a->contour[0], b, &sum);
        UniteTranslates(b->contour[0], a, &sum);
        // Leaves one outer contour, dropping holes and separate pieces of the union.
        KeepLargestContour(&sum, &sum);
    } catch (...) {
        gpc_free_polygon(&sum);
        throw;
    }
    *out = sum;
}
