/*
 * Approximates the trimmed areas of the surfaces in a linked chain and keeps their count, sum and
 * extremes. A surface with no stored area gets a temporary mesh: iso-lines are cut by the trim
 * loops into pieces, the pieces' points are placed on the surface, and the mesh joins them into
 * triangles and adds these up. Each step reads what the one before left in the mesh, so the order
 * is fixed. Cutting a line leads from unsorted crossings through sorting and thinning to pairs,
 * and a pair bounds one piece. The pieces belong to the mesh and go with it; the area stays in the
 * surface.
 */
#include "SurfaceAreaEvaluator.h"

#include "BSplineEval.h"
#include "BSplineSurface.h"
#include "LoopCrossing.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "QZVException.h"
#include "SurfaceAreaMesh.h"
#include "SurfaceModel.h"

#include <cmath>
#include <memory>
#include <new>

namespace {

constexpr int kLines = 19;
// Must agree with the 0.05f step in BuildIsoGrid: the points along a line are meant to fall on the
// grid lines of the other family, where the strips look for them.
constexpr int kSubdivisions = 20;

}  // namespace

void delete_crossings(LoopCrossing* list) {
    while (list != nullptr) {
        LoopCrossing* next = list->next;
        delete list;
        list = next;
    }
}

int SurfaceAreaEvaluator::SetModel(SurfaceModel* model) {
    if (model == nullptr) return 1;
    firstSurface = model->firstSurface;
    return 0;
}

int SurfaceAreaEvaluator::SetFirstSurface(BSplineSurface* surface) {
    if (surface == nullptr) return 1;
    firstSurface = surface;
    return 0;
}

// Count, sum and extremes are not reset here, so a second call on the same object adds the chain
// again, this time from the stored areas.
int SurfaceAreaEvaluator::Evaluate() {
    for (BSplineSurface* s = firstSurface; s != nullptr; s = s->next) {
        ++surfaceCount;
        double area = s->area;
        // Zero doubles as the mark for "not computed yet", so a surface whose area comes out as
        // zero is meshed again on the next call.
        if (area == 0.0) {
            std::unique_ptr<SurfaceAreaMesh> mesh(new (std::nothrow) SurfaceAreaMesh(s));
            if (!mesh) continue;
            BuildIsoGrid(mesh.get());
            EvaluateIsoGrid(mesh.get());
            mesh->CollectPoints();
            mesh->BuildStrips();
            area = mesh->SumArea();
            s->area = area;
        }
        areaSum += area;
        if (area > largest) largest = area;
        if (area < smallest) smallest = area;
    }
    return 0;
}

void SurfaceAreaEvaluator::BuildIsoGrid(SurfaceAreaMesh* mesh) {
    BSplineSurface* s = mesh->surface;
    // The limits start reversed, so the first loop point sets all four, and a surface without
    // points is recognised below by umin staying above umax.
    float umin = 3.4028235e38f, vmin = 3.4028235e38f;
    float umax = -3.4028235e38f, vmax = -3.4028235e38f;
    for (const ModelCurve* loop = s->firstLoop; loop != nullptr; loop = loop->next)
        for (const ModelPoint* p = loop->first; p != nullptr; p = p->next) {
            if (p->u < umin) umin = p->u;
            if (p->u > umax) umax = p->u;
            if (p->v < vmin) vmin = p->v;
            if (p->v > vmax) vmax = p->v;
        }
    if (!(umin <= umax) || !(vmin <= vmax)) return;  // no loop points: no grid
    // Far from zero a line's (u, v) kept in the pieces' floats would stand up to half a
    // float step off its grid line, where the strips do not find it.
    mesh->originU = umin, mesh->originV = vmin;
    mesh->umin = 0.0, mesh->umax = double(umax) - umin, mesh->vmin = 0.0, mesh->vmax = double(vmax) - vmin;
    mesh->su = (mesh->umax - mesh->umin) * double(0.05f);
    mesh->sv = (mesh->vmax - mesh->vmin) * double(0.05f);
    for (int r = 1; r <= kLines; ++r) {
        const double u = mesh->umin + r * mesh->su;
        ClipLine(mesh, u, mesh->vmin, u, mesh->vmax, &mesh->firstU, &mesh->lastU);
    }
    for (int r = 1; r <= kLines; ++r) {
        const double v = mesh->vmin + r * mesh->sv;
        ClipLine(mesh, mesh->umin, v, mesh->umax, v, &mesh->firstV, &mesh->lastV);
    }
}

void SurfaceAreaEvaluator::ClipLine(const SurfaceAreaMesh* mesh, double a, double b, double c, double d,
                                    ModelCurve** first, ModelCurve** last) {
    LoopCrossing* list = nullptr;
    try {
        // The crossings of all loops go into one list, because outer boundary and holes must be
        // sorted together before they can be paired.
        for (const ModelCurve* loop = mesh->surface->firstLoop; loop != nullptr; loop = loop->next)
            LineLoopCrossings(a, b, c, d, loop, &list, mesh->originU, mesh->originV);
        list = DropCloseCrossings(SortCrossings(list));
        BuildLinePieces(list, mesh->surface, first, last);
    } catch (...) {
        // list holds whatever was collected so far, so a throw from either the crossing search or
        // the piece building frees it here.
        delete_crossings(list);
        throw;
    }
    delete_crossings(list);
}

void SurfaceAreaEvaluator::EvaluateIsoGrid(SurfaceAreaMesh* mesh) {
    for (ModelCurve* family : {mesh->firstU, mesh->firstV})
        for (ModelCurve* c = family; c != nullptr; c = c->next)
            for (ModelPoint* p = c->first; p != nullptr; p = p->next) {
                double point[3];
                // The origin is added in double and only the resulting x, y, z are narrowed; the
                // stored (u, v) stay relative to the origin, as the strip search expects.
                bspline_surface_point_d(mesh->originU + p->u, mesh->originV + p->v, point, mesh->surface);
                p->x = float(point[0]), p->y = float(point[1]), p->z = float(point[2]);
            }
}

void SurfaceAreaEvaluator::LineLoopCrossings(double a, double b, double c, double d, const ModelCurve* loop,
                                             LoopCrossing** list, double u0, double v0) {
    const double du = c - a, dv = d - b;
    // Segments run from a point's predecessor to the point. The last point is not joined to the
    // first, so a loop is closed only when its last point repeats the first.
    for (const ModelPoint* n = loop->first; n != nullptr; n = n->next) {
        const ModelPoint* m = n->prev;
        if (m == nullptr) continue;
        const double mu = double(m->u) - u0, mv = double(m->v) - v0;
        const double ev = double(m->v) - n->v, eu = double(m->u) - n->u;
        // Determinant of the two equations a + t * du = mu - s * eu and b + t * dv = mv - s * ev.
        // It vanishes for parallel lines, and the negated test below also drops a NaN.
        const double o = ev * du - eu * dv;
        if (!(std::fabs(o) > 0.0001)) continue;
        // Example: the line from (0.2, 0) to (0.2, 4) and the segment from (0, 1) to (4, 1) give o
        // = 16, t = 4 / 16 = 0.25 and s = 0.8 / 16 = 0.05, so they cross at (0.2, 1).
        const double t = (ev * (mu - a) - eu * (mv - b)) / o;
        const double s = (du * (mv - b) - dv * (mu - a)) / o;
        // The small overlap at both ends keeps a crossing at a loop vertex from slipping between
        // two segments. Both may then report it, and DropCloseCrossings removes the double.
        if (!(t > -0.0001 && t < 1.0001 && s > -0.0001 && s < 1.0001)) continue;
        auto* crossing = new (std::nothrow) LoopCrossing;
        if (crossing == nullptr) throw QZVExceptionMemory();
        crossing->side = o > 0 ? 1 : -1;
        crossing->t = float(t);
        crossing->u = float(a + du * t);
        crossing->v = float(b + dv * t);
        crossing->next = *list;
        *list = crossing;
    }
}

LoopCrossing* SurfaceAreaEvaluator::SortCrossings(LoopCrossing* list) {
    LoopCrossing* sorted = nullptr;
    while (list != nullptr) {
        LoopCrossing* bestPrev = nullptr;
        LoopCrossing* best = list;
        // bestPrev stays null while the head is the largest, which tells the unlinking below to
        // move the head instead. For t = 0.7, 0.2, 0.5 the picks are 0.7, 0.5, 0.2, each put in
        // front of the last.
        for (LoopCrossing *prev = list, *c = list->next; c != nullptr; prev = c, c = c->next)
            if (c->t > best->t) best = c, bestPrev = prev;
        if (bestPrev != nullptr) bestPrev->next = best->next;
        else list = best->next;
        best->next = sorted;
        sorted = best;
    }
    return sorted;
}

LoopCrossing* SurfaceAreaEvaluator::DropCloseCrossings(LoopCrossing* list) {
    LoopCrossing* head = list;
    LoopCrossing* prev = nullptr;
    LoopCrossing* c = list;
    while (c != nullptr && c->next != nullptr) {
        // Only neighbours are compared, so the list must be sorted. After a drop prev stays put
        // and the survivor meets its own successor: 0.3, 0.30005, 0.8 becomes 0.30005, 0.8.
        if (std::fabs(double(c->next->t) - c->t) < 0.0001) {
            LoopCrossing* next = c->next;
            if (prev != nullptr) prev->next = next;
            else head = next;
            delete c;
            c = next;
        } else {
            prev = c;
            c = c->next;
        }
    }
    return head;
}

void SurfaceAreaEvaluator::BuildLinePieces(LoopCrossing* list, BSplineSurface* surface, ModelCurve** first,
                                           ModelCurve** last) {
    auto add_point = [surface](ModelCurve* curve, double u, double v) {
        auto* p = new (std::nothrow) ModelPoint;
        if (p == nullptr) throw QZVExceptionMemory();
        p->id = surface->pointCounter++;
        p->u = float(u);
        p->v = float(v);
        model_curve_append_point(p, curve);
        ++curve->pointCount;
    };
    // Even-odd rule: the line is inside from the first crossing to the second, outside up to the
    // third, and so on. Crossings at 0.1, 0.4, 0.6, 0.9 give the pieces 0.1 to 0.4 and 0.6 to 0.9;
    // an unpaired last crossing gives none.
    for (LoopCrossing* p = list; p != nullptr && p->next != nullptr; p = p->next->next) {
        const LoopCrossing* q = p->next;
        auto* curve = new (std::nothrow) ModelCurve;
        if (curve == nullptr) throw QZVExceptionMemory();
        curve->id = surface->loopCounter++;
        // Linked before it gets its points, so that the mesh already owns the curve if a point
        // cannot be allocated.
        curve_list_append(curve, first, last);
        add_point(curve, p->u, p->v);
        const double span = double(q->t) - p->t;
        for (int j = 1; j < kSubdivisions; ++j) {
            const double f = double(j) / kSubdivisions;
            if (!(p->t + 0.0001 < f && f < q->t + 0.0001)) continue;
            // f is a fraction of the whole line, r of this piece. Between t = 0.12 and 0.32 the
            // twentieths 0.15 to 0.30 are added, and f = 0.2 gives r = 0.08 / 0.2 = 0.4.
            const double r = span != 0.0 ? (f - p->t) / span : 0.0;
            add_point(curve, p->u + r * (double(q->u) - p->u), p->v + r * (double(q->v) - p->v));
        }
        add_point(curve, q->u, q->v);
    }
}
