// Trim-loop crossing removal of the surface boundary processor.
#include "BSplineEval.h"
#include "BSplineSurface.h"
#include "GeometryFunctions.h"
#include "LoopSpikes.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "SurfaceBoundaryProcessor.h"
#include "SurfaceModel.h"

namespace {

void delete_points(ModelPoint* from, ModelPoint* to_exclusive, ModelCurve* loop) {
    for (ModelPoint* p = from; p && p != to_exclusive;) {
        ModelPoint* n = p->next;
        surface_model_remove_point(p, &loop->first, &loop->last);
        --loop->pointCount;
        p = n;
    }
}

void copy_position(const ModelPoint* from, ModelPoint* to) {
    to->u = from->u;
    to->v = from->v;
    to->x = from->x;
    to->y = from->y;
    to->z = from->z;
}

}  // namespace

int SurfaceBoundaryProcessor::CleanAllLoops() {
    if (!model_) return 0;
    for (BSplineSurface* s = model_->firstSurface; s; s = s->next) CleanSurfaceLoops(s);
    return 0;
}

int SurfaceBoundaryProcessor::CleanSurfaceLoops(BSplineSurface* surface) {
    currentSurface_ = surface;
    if (surface->trimmed == 0) return 0;
    // Spikes of no width go before the crossings are looked for: sides that lie on
    // each other cross or not as rounding falls.
    for (ModelCurve* loop = surface->firstLoop; loop; loop = loop->next) {
        remove_loop_spikes(loop, surface);
        RemoveLoopCrossings(loop);
    }
    return 0;
}

int SurfaceBoundaryProcessor::RemoveLoopCrossings(ModelCurve* loop) {
    ModelPoint* p = loop->first;
    while (p && p->next) {
        ModelPoint* pn = p->next;
        ModelPoint* const scanned = pn;
        for (ModelPoint* q = pn->next; q && q->next; q = q->next) {
            ModelPoint* qn = q->next;
            double x = 0.0, y = 0.0;
            if (!intersect_segments2d(p->u, p->v, pn->u, pn->v, q->u, q->v, qn->u, qn->v, &x, &y))
                continue;
            auto* crossing = new ModelPoint;
            crossing->u = float(x);
            crossing->v = float(y);
            float S[3];
            bspline_surface_eval(crossing->u, crossing->v, S, currentSurface_);
            crossing->x = S[0];
            crossing->y = S[1];
            crossing->z = S[2];
            CutLoopAtCrossing(crossing, p, pn, q, qn, loop);
            break;
        }
        // Where the part after P was cut away, P's shortened segment has not yet met the
        // segments beyond the cut: a crossing at P's own successor (a point repeated at a
        // loop's tip) would otherwise hide a true crossing further on.  Every cut removes
        // points, so the scan ends.
        if (pn != scanned) continue;
        p = pn;
    }
    return 0;
}

int SurfaceBoundaryProcessor::CutLoopAtCrossing(ModelPoint* x, ModelPoint* p, ModelPoint*& pn,
                                                ModelPoint* q, ModelPoint* qn, ModelCurve* loop) {
    double inner = 0.0;
    for (ModelPoint* n = pn; n && n != q; n = n->next)
        if (n->next) inner += point_distance3f(n, n->next);
    // The outer part: from Qn to the loop's end, across the seam, on to P.
    double outer = 0.0;
    bool wrapped = false;
    for (ModelPoint* n = qn; n && n != p;) {
        ModelPoint* following = n->next;
        if (!following) {
            if (wrapped) break;
            wrapped = true;
            following = loop->first;
        }
        outer += point_distance3f(n, following);
        n = following;
    }

    if (inner > outer) {
        // The inner part remains: X, Pn, ..., Q, X'.
        if (p == loop->first && qn == loop->last) {
            copy_position(x, qn);
        } else {
            delete_points(qn, nullptr, loop);
            ModelPoint* closing = model_point_copy(x);
            closing->id = -1;
            model_curve_insert_after(q, closing, &loop->first, &loop->last);
            ++loop->pointCount;
        }
        delete_points(loop->first, pn, loop);
        model_curve_insert_after(nullptr, x, &loop->first, &loop->last);
        ++loop->pointCount;
        return 0;
    }
    // The outer part remains: P, X, Qn, ...
    delete_points(pn, qn, loop);
    // A crossing at P or Qn (segments that touch there) is that point itself.
    if (x->u == qn->u && x->v == qn->v) {
        delete x;
        pn = qn;
        return 0;
    }
    if (x->u == p->u && x->v == p->v) {
        delete x;
        pn = p;
        return 0;
    }
    model_curve_insert_after(p, x, &loop->first, &loop->last);
    ++loop->pointCount;
    pn = x;
    return 0;
}
