// Boundary points of neighbouring surfaces brought into each other's trim loops.
#include "BSplineSurface.h"
#include "GeometryFunctions.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "SurfaceBoundaryProcessor.h"
#include "SurfaceProjector.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double kAlongCos = 0.93969262;  // within 20 degrees of parallel

std::unique_ptr<SurfaceProjector> snapping_projector(BSplineSurface* surface) {
    auto projector = std::make_unique<SurfaceProjector>(surface);
    projector->tolerance = 1e-6;
    return projector;
}

}  // namespace

// Distance to the unbounded line through a and b, by Pythagoras from the length of pa and its part
// along the line. For p (3,4,0), a (0,0,0) and b (10,0,0), the squares are 25 and 9, giving 4. If
// a and b nearly coincide, the distance to a is returned.
double point_line_distance(const ModelPoint* p, const ModelPoint* a, const ModelPoint* b) {
    const double ab[3] = {double(a->x) - b->x, double(a->y) - b->y, double(a->z) - b->z};
    const double len = std::sqrt(ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2]);
    const double pa[3] = {double(p->x) - a->x, double(p->y) - a->y, double(p->z) - a->z};
    const double pa2 = pa[0] * pa[0] + pa[1] * pa[1] + pa[2] * pa[2];
    if (len <= 1e-6) return std::sqrt(pa2);
    const double along = (pa[0] * ab[0] + pa[1] * ab[1] + pa[2] * ab[2]) / len;
    // Rounding can make the difference slightly negative for a point on the line, and the root
    // would then be NaN.
    return std::sqrt(std::max(0.0, pa2 - along * along));
}

// Tests whether p sits beside the segment and whether its own loop runs roughly the same way
// there. One of p's two neighbouring segments is enough, in either direction; a missing neighbour
// counts as perpendicular.
int SurfaceBoundaryProcessor::IsPointAlongSegment(const ModelPoint* p, const ModelPoint* a,
                                                  const ModelPoint* b) const {
    const float pc[3] = {p->x, p->y, p->z}, ac[3] = {a->x, a->y, a->z}, bc[3] = {b->x, b->y, b->z};
    bool outside[3], inside[3];
    for (int k = 0; k < 3; ++k) {
        const float lo = std::min(ac[k], bc[k]), hi = std::max(ac[k], bc[k]);
        outside[k] = pc[k] < lo || pc[k] > hi;
        inside[k] = pc[k] > lo && pc[k] < hi;
    }
    // A point outside on two axes is still accepted if it is strictly inside on the third. For a
    // segment from (0,0,0) to (10,0,0), the point (5,0.01,0.01) passes, while (11,0.01,0) fails
    // because z has no interior.
    if ((outside[0] && outside[1] && !inside[2]) || (outside[0] && outside[2] && !inside[1]) ||
        (outside[1] && outside[2] && !inside[0]))
        return 0;
    const double cNext = p->next ? std::fabs(cos_between_segments3f(p, p->next, a, b)) : 0.0;
    const double cPrev = p->prev ? std::fabs(cos_between_segments3f(p, p->prev, a, b)) : 0.0;
    return cNext > kAlongCos || cPrev > kAlongCos ? 1 : 0;
}

// The cosine below -0.5 means that a and b are seen from p more than 120 degrees apart, so p lies
// between them; the line distance alone would also accept points far beyond either end.
bool SurfaceBoundaryProcessor::PassesSegmentTest(const ModelPoint* p, const ModelPoint* a,
                                                 const ModelPoint* b) const {
    return IsPointAlongSegment(p, a, b) == 1 && cos_angle_at_point3f(p, a, b) < -0.5 &&
           point_line_distance(p, a, b) <= tolerance;
}

// Makes the loop pass through p, either by moving an end of the segment or by adding a point
// between a and b. The segment must exist, so a->next may not be null, and the projector must be
// for the surface that owns the loop.
void SurfaceBoundaryProcessor::SnapPointToSegment(const ModelPoint* p, ModelPoint* a, ModelCurve* loop,
                                                  SurfaceProjector* projector) {
    ModelPoint* b = a->next;
    const double d1 = point_distance3f(p, a), d2 = point_distance3f(p, b);
    ModelPoint* nearer = d2 < d1 ? b : a;
    const double dNear = d2 < d1 ? d2 : d1;
    const double xyz[3] = {p->x, p->y, p->z};
    double uv[2] = {nearer->u, nearer->v};
    projector->Project(xyz, uv);
    float f[2] = {static_cast<float>(uv[0]), static_cast<float>(uv[1])};
    // The nearer end serves as seam reference, so the new parameters stay on its side of a closed
    // surface.
    correct_seam_uv(projector->surface, nearer, f);
    ModelPoint* target = nearer;
    // An end within a tenth of the tolerance is moved instead of gaining a very close neighbour.
    // At a tolerance of 0.1, an end 0.008 away is moved, while one 0.02 away leads to a new point.
    if (dNear > 0.1 * tolerance) {
        target = new ModelPoint();
        model_curve_insert_after(a, target, &loop->first, &loop->last);
        ++loop->pointCount;
    }
    target->x = p->x;
    target->y = p->y;
    target->z = p->z;
    target->u = f[0];
    target->v = f[1];
}

// Visits each pair of surfaces once, because r starts after s. Points from an untrimmed surface go
// into a trimmed one but not the other way; two trimmed surfaces are treated in both directions,
// the second pass seeing the points the first has added. Two untrimmed surfaces are left alone.
int SurfaceBoundaryProcessor::SnapNeighbourBoundaries() {
    for (BSplineSurface* s = firstSurface_; s; s = s->next)
        for (BSplineSurface* r = s->next; r; r = r->next) {
            if (!surfaces_boxes_overlap(s, r, tolerance)) continue;
            if (s->trimmed == 0 && r->trimmed > 0) {
                SnapIntoTrimmedSurface(s, r);
            } else if (s->trimmed > 0 && r->trimmed == 0) {
                SnapIntoTrimmedSurface(r, s);
            } else if (s->trimmed > 0 && r->trimmed > 0) {
                SnapBetweenTrimmedSurfaces(s, r);
                SnapBetweenTrimmedSurfaces(r, s);
            }
        }
    return 0;
}

// Stops with 1 after the first pair of loops in which a point was snapped, once all points of that
// la have been tried against lb. Later loop pairs are not visited in that call.
int SurfaceBoundaryProcessor::SnapBetweenTrimmedSurfaces(BSplineSurface* a, BSplineSurface* b) {
    auto projector = snapping_projector(b);
    for (ModelCurve* la = a->firstLoop; la; la = la->next)
        for (ModelCurve* lb = b->firstLoop; lb; lb = lb->next) {
            if (!curves_boxes_overlap(la, lb, tolerance)) continue;
            bool matched = false;
            for (ModelPoint* p = la->first; p; p = p->next) {
                if (!point_in_curve_box(lb, p, tolerance)) continue;
                for (ModelPoint* s = lb->first; s && s->next; s = s->next)
                    if (PassesSegmentTest(p, s, s->next)) {
                        SnapPointToSegment(p, s, lb, projector.get());
                        matched = true;
                        // One segment per point: going on could snap the same point again to the
                        // piece just created.
                        break;
                    }
            }
            if (matched) return 1;
        }
    return 0;
}

// Ties a loop of the untrimmed surface to one loop of the trimmed surface. The first hit chooses
// that loop, later points are tested against it, and the search ends with the first loop of a that
// had a hit.
int SurfaceBoundaryProcessor::SnapIntoTrimmedSurface(BSplineSurface* a, BSplineSurface* b) {
    auto projector = snapping_projector(b);
    const double t = 0.1 * tolerance;
    for (ModelCurve* la = a->firstLoop; la; la = la->next) {
        ModelCurve* hitLoop = nullptr;
        for (ModelPoint* p = la->first; p; p = p->next) {
            for (ModelCurve* lb = hitLoop ? hitLoop : b->firstLoop; lb; lb = lb->next) {
                if (!curves_boxes_overlap(la, lb, t)) continue;
                bool hit = false;
                for (ModelPoint* s = lb->first; s && s->next; s = s->next)
                    if (PassesSegmentTest(p, s, s->next)) {
                        SnapPointToSegment(p, s, lb, projector.get());
                        hit = true;
                        break;
                    }
                if (hit) hitLoop = lb;
                // Once a loop is chosen, a point that misses it must not go on to the loops after
                // it.
                if (hit || hitLoop) break;
            }
        }
        if (hitLoop) break;
    }
    return 0;
}
