// Linked boundary edges of neighbouring surfaces made to carry the same points.
#include "BSplineSurface.h"
#include "BoundaryEdge.h"
#include "GeometryFunctions.h"
#include "LoopEdges.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "SurfaceBoundary.h"
#include "SurfaceBoundaryProcessor.h"
#include "SurfaceProjector.h"

#include <cmath>

namespace {

// Judged by u alone: a value of 99999.9 or more means the point has no surface parameters yet.
// UnifyPairEnds uses this to choose which point of a pair keeps its position.
bool has_parameters(const ModelPoint* p) { return p->u < 99999.9f; }

// Takes p out of the chain and keeps first, last and the count in step with it. The point itself
// is not deleted; that is left to the caller.
void unlink_point(ModelCurve* loop, ModelPoint* p) {
    if (p->prev) p->prev->next = p->next;
    else loop->first = p->next;
    if (p->next) p->next->prev = p->prev;
    else loop->last = p->prev;
    p->next = p->prev = nullptr;
    --loop->pointCount;
}

}  // namespace

// Pulls a projected parameter back to the reference's side of a seam. For the type codes tested, a
// jump of more than half the surface's range is replaced by the reference's own value, not shifted
// by a period: with v from 0 to 1 and a reference at 0.02, a projected 0.99 becomes 0.02, while
// 0.4 stays. A null reference leaves uv as it is.
void correct_seam_uv(const BSplineSurface* surface, const ModelPoint* reference, float uv[2]) {
    if (!reference) return;
    const int k = surface->typeCode;
    if ((k == 3 || k == 13) && std::fabs(uv[1] - reference->v) > 0.5 * (surface->vmax - surface->vmin))
        uv[1] = reference->v;
    if ((k == 2 || k == 12) && std::fabs(uv[0] - reference->u) > 0.5 * (surface->umax - surface->umin))
        uv[0] = reference->u;
}

// Keeps one projector per slot and builds a new one when the slot is asked for another surface.
// The slot owns the result, so a pointer obtained earlier from the same slot dies with that
// change.
SurfaceProjector* SurfaceBoundaryProcessor::ProjectorFor(int slot, BSplineSurface* surface) {
    if (slots_[slot] && slots_[slot]->surface == surface) return slots_[slot];
    delete slots_[slot];
    // Cleared before the allocation: if the constructor throws, FreeProjectors would otherwise
    // delete the old projector a second time.
    slots_[slot] = nullptr;
    slots_[slot] = new SurfaceProjector(surface);
    slots_[slot]->tolerance = 1e-6;
    return slots_[slot];
}

void SurfaceBoundaryProcessor::FreeProjectors() {
    for (SurfaceProjector*& p : slots_) {
        delete p;
        p = nullptr;
    }
}

int SurfaceBoundaryProcessor::ConformAllPairs() {
    for (SurfaceBoundary* record : records_) ConformRecordPairs(record);
    return 0;
}

// Handles a pair from whichever of its edges is met first; marking both as conformed makes the
// later meeting a skip. The ends are unified before interior points are copied, because the copy
// uses them as fixed limits. If neither surface is trimmed, the pair gets no interior points.
void SurfaceBoundaryProcessor::ConformRecordPairs(SurfaceBoundary* record) {
    try {
        for (int i = 0; i < record->LoopCount(); ++i)
            for (BoundaryEdge* q = record->GetLoop(i)->FirstEdge(); q; q = q->next) {
                BoundaryEdge* p = q->partner;
                if (q->conformed || !p) continue;
                UnifyPairEnds(q);
                const bool qTrimmed = q->surface->trimmed > 0, pTrimmed = p->surface->trimmed > 0;
                // The edge with more points is the source, and a tie goes to p: 12 against 9
                // copies from q, 12 against 12 from p.
                if (qTrimmed && pTrimmed) CopyPointsToPartner(q->pointCount > p->pointCount ? q : p);
                else if (pTrimmed) CopyPointsToPartner(q);
                else if (qTrimmed) CopyPointsToPartner(p);
                q->conformed = p->conformed = 1;
            }
    } catch (...) {
        FreeProjectors();
        throw;
    }
    FreeProjectors();
}

// Gives the two edges identical end positions, with parameters computed on each side's own
// surface. A point that already has parameters keeps its place and its partner moves to it; if
// both have them, q's point wins.
void SurfaceBoundaryProcessor::UnifyPairEnds(BoundaryEdge* q) {
    BoundaryEdge* p = q->partner;
    if (q->matchState != 1 && q->matchState != 2) return;
    SurfaceProjector* onQ = ProjectorFor(0, q->surface);
    SurfaceProjector* onP = ProjectorFor(1, p->surface);
    auto project = [](SurfaceProjector* projector, ModelPoint* point, const ModelPoint* reference) {
        const double xyz[3] = {point->x, point->y, point->z};
        double uv[2] = {point->u, point->v};
        projector->Project(xyz, uv);
        float f[2] = {static_cast<float>(uv[0]), static_cast<float>(uv[1])};
        correct_seam_uv(projector->surface, reference, f);
        point->u = f[0];
        point->v = f[1];
    };
    // The loop neighbour that serves as seam reference: next of a start, previous of an end.
    auto neighbour = [](const ModelPoint* point, bool isStart) {
        return isStart ? point->next : (point->prev ? point->prev : point->next);
    };
    auto take = [](ModelPoint* to, const ModelPoint* from) {
        to->x = from->x;
        to->y = from->y;
        to->z = from->z;
    };
    const bool same = q->matchState == 1;
    // Each row pairs a point of q with its counterpart on p; for opposite directions q's start
    // meets p's end.
    ModelPoint* ends[2][2] = {{q->start, same ? p->start : p->end}, {q->end, same ? p->end : p->start}};
    for (int k = 0; k < 2; ++k) {
        ModelPoint* a = ends[k][0];
        ModelPoint* b = ends[k][1];
        const bool aStart = k == 0, bStart = same ? k == 0 : k == 1;
        if (has_parameters(a)) {
            take(b, a);
            project(onP, b, neighbour(b, bStart));
        } else if (has_parameters(b)) {
            take(a, b);
            project(onQ, a, neighbour(a, aStart));
        } else {
            // Neither point has parameters, so a gets them at its present position before b is
            // moved there and projected onto the other surface.
            project(onQ, a, neighbour(a, aStart));
            take(b, a);
            project(onP, b, neighbour(b, bStart));
        }
    }
}

// Replaces interior points of the partner by copies of q's, taken in q's order. Each copy becomes
// the new anchor, so the next point is searched for only further along p and the copies keep their
// order.
void SurfaceBoundaryProcessor::CopyPointsToPartner(BoundaryEdge* q) {
    BoundaryEdge* p = q->partner;
    if (!p || (q->matchState != 1 && q->matchState != 2)) return;
    const bool forward = q->matchState == 1;
    ModelCurve* loop = p->loop;
    SurfaceProjector* onP = ProjectorFor(1, p->surface);
    ModelPoint* anchor = forward ? p->start : p->end;
    ModelPoint* stop = forward ? p->end : p->start;
    auto step = [&](const ModelPoint* x) { return forward ? edge_walk_next(p, x) : edge_walk_prev(p, x); };
    // Bounds the walk if q->end is not reached: a loop of 10 points allows 24 steps. Without a
    // loop the guard is 0 and nothing is copied.
    int guard = q->loop ? 2 * q->loop->pointCount + 4 : 0;
    for (ModelPoint* x = edge_walk_next(q, q->start); x && x != q->end && guard-- > 0; x = edge_walk_next(q, x)) {
        // The loop's last point repeats its first: no copy of an end of q.
        if (point_distance3f(x, q->end) <= 1e-4 || point_distance3f(x, q->start) <= 1e-4) continue;
        ModelPoint* segmentStart = nullptr;
        ModelPoint* b = nullptr;
        int segmentGuard = 2 * loop->pointCount + 4;
        for (ModelPoint* a = anchor; a && a != stop && segmentGuard-- > 0; a = step(a)) {
            ModelPoint* next = step(a);
            if (!next) break;
            double d = 0.0;
            float foot[3];
            const int code = project_point_to_segment3f(x, a, next, &d, foot);
            // Accepts a foot inside the segment or on one of its ends. The first such segment from
            // the anchor is taken, not the nearest.
            if (code >= 0 && code <= 2) {
                segmentStart = a;
                b = next;
                break;
            }
        }
        if (!b) continue;
        auto* n = new ModelPoint();
        n->x = x->x;
        n->y = x->y;
        n->z = x->z;
        const double xyz[3] = {x->x, x->y, x->z};
        double uv[2] = {b->u, b->v};
        onP->Project(xyz, uv);
        float f[2] = {static_cast<float>(uv[0]), static_cast<float>(uv[1])};
        // Reference: the end of the segment that comes first in the loop's own order.
        ModelPoint* reference = forward ? segmentStart : b;
        // Must come before the removal below, since segmentStart may be one of the points deleted
        // there.
        correct_seam_uv(p->surface, reference, f);
        n->u = f[0];
        n->v = f[1];
        // Drops the partner's points passed over between anchor and b. With p at 0, 5, 10 and a
        // copy at 7, the segment 5 to 10 matches, 5 is deleted and p becomes 0, 7, 10. The loop's
        // first and last points are kept.
        for (ModelPoint* r = step(anchor); r && r != b;) {
            ModelPoint* following = step(r);
            if (r != loop->first && r != loop->last) {
                unlink_point(loop, r);
                delete r;
            }
            r = following;
        }
        // Walking backwards, b lies before the gap in loop order, so the copy goes after b;
        // walking forwards it goes just before b.
        if (forward) model_curve_insert_after(b->prev, n, &loop->first, &loop->last);
        else model_curve_insert_after(b, n, &loop->first, &loop->last);
        ++loop->pointCount;
        anchor = n;
    }
    // Besides the count and length this resets the middle point, which may have been among the
    // deleted ones.
    p->Measure();
}
