/*
 * Judges trim loops by walking their linked points in the (u, v) plane, without changing them. The
 * per-loop tests for closure and crossing feed the counts that a walk over the model's surface
 * list gathers. The area function stands apart from them and works on one surface.
 */
#include "LoopCheck.h"

#include "BSplineSurface.h"
#include "GeometryFunctions.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "SurfaceModel.h"

#include <cmath>
#include <vector>

namespace loopcheck {

bool isClosed(const ModelCurve* loop) {
    int n = 0;
    for (const ModelPoint* p = loop->first; p; p = p->next) ++n;
    // The count is tested first, so an empty loop returns before its end points are read. The
    // coordinates must match exactly, with no tolerance.
    return n >= 3 && loop->first->u == loop->last->u && loop->first->v == loop->last->v;
}

bool crossesItself(const ModelCurve* loop) {
    std::vector<const ModelPoint*> pts;
    for (const ModelPoint* p = loop->first; p; p = p->next) pts.push_back(p);
    const std::size_t segments = pts.size() < 2 ? 0 : pts.size() - 1;
    for (std::size_t i = 0; i < segments; ++i)
        for (std::size_t j = i + 2; j < segments; ++j) {
            // With four segments, 0 and 3 share the closing point, so that pair is passed over; j
            // starting at i + 2 skips the other neighbours.
            if (i == 0 && j + 1 == segments) continue;
            const ModelPoint *a = pts[i], *b = pts[i + 1], *c = pts[j], *d = pts[j + 1];
            double x = 0.0, y = 0.0;
            if (intersect_segments2d(a->u, a->v, b->u, b->v, c->u, c->v, d->u, d->v, &x, &y)) return true;
        }
    return false;
}

double parameterArea(const BSplineSurface* surface) {
    double area = 0.0;
    for (const ModelCurve* loop = surface->firstLoop; loop; loop = loop->next) {
        double twice = 0.0;
        for (const ModelPoint* p = loop->first; p && p->next; p = p->next)
            twice += double(p->u) * p->next->v - double(p->next->u) * p->v;
        // The first loop in the list is taken as the outer one. Taking the absolute value makes
        // the turning direction irrelevant: a 20 x 10 outline with a 4 x 3 hole gives 400 / 2 - 24
        // / 2 = 188.
        area += loop == surface->firstLoop ? std::fabs(twice) / 2 : -std::fabs(twice) / 2;
    }
    return area;
}

Summary summarize(const SurfaceModel& model) {
    Summary s;
    for (const BSplineSurface* surface = model.firstSurface; surface; surface = surface->next) {
        ++s.surfaces;
        // An untrimmed surface counts as a surface, but its loops are not looked at.
        if (surface->trimmed == 0) continue;
        for (const ModelCurve* loop = surface->firstLoop; loop; loop = loop->next) {
            ++s.loops;
            if (!isClosed(loop)) ++s.openLoops;
            if (crossesItself(loop)) ++s.crossingLoops;
        }
    }
    return s;
}

}  // namespace loopcheck
