/*
 * Evaluates points on B-spline surfaces and builds, refines and places the curves lying on them.
 * The float and double entry points share one template, which takes basis values from
 * kestor::clampedBasis and sums the weighted control points. Curves are made in (u, v) first:
 * boundary loops and display lines get their x, y, z from evaluate_loop_points, and refinement
 * compares those stored positions with the surface, so it needs them set beforehand. New loops and
 * loop points draw their ids from counters kept in the surface.
 */
#include "BSplineEval.h"

#include "BSplineBasis.h"
#include "BSplineSurface.h"
#include "LoopCrossing.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "SurfaceModel.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {

constexpr int kMaxDegree = kestor::kMaxBasisDegree;

// Guards the unchecked array indexing of the evaluation. The sign and count tests come first, so
// the later conversions to size_t see no negative value, and widening before the products keeps
// them from overflowing int. Weights are required only for type codes above 10.
bool surface_is_valid(const BSplineSurface* s) {
    return s && s->degreeU >= 0 && s->degreeV >= 0 && s->degreeU <= kMaxDegree &&
           s->degreeV <= kMaxDegree && s->nu >= s->degreeU + 1 && s->nv >= s->degreeV + 1 &&
           s->knotsU.size() >= size_t(s->nu + s->degreeU + 1) &&
           s->knotsV.size() >= size_t(s->nv + s->degreeV + 1) &&
           s->controlPoints.size() >= size_t(3) * s->nu * s->nv &&
           (s->typeCode <= 10 || s->weights.size() >= size_t(s->nu) * s->nv);
}

// Sums basis products over the (degreeU + 1) x (degreeV + 1) control points that act at (u, v). In
// the rational case each product also carries the weight, and the sum is divided by the total of
// those products; the control points are therefore stored without their weights multiplied in. An
// invalid surface or a zero total gives the origin, which callers cannot tell from a real point
// there.
template <class Real>
void surface_point(Real u, Real v, Real* Nu, Real* Nv, Real out[3], const BSplineSurface* s) {
    out[0] = out[1] = out[2] = Real(0);
    if (!surface_is_valid(s)) return;
    int fu = 0, fv = 0;
    kestor::clampedBasis(u, s->degreeU, s->nu, s->knotsU.data(), &fu, Nu);
    kestor::clampedBasis(v, s->degreeV, s->nv, s->knotsV.data(), &fv, Nv);
    const bool rational = s->typeCode > 10;
    Real sum[3] = {0, 0, 0};
    Real wsum = 0;
    for (int b = 0; b <= s->degreeV; ++b) {
        const int j = fv + b;
        // A zero basis value in v makes the whole row contribute nothing, so its inner loop is
        // spared.
        if (j < 0 || j >= s->nv || Nv[b] == Real(0)) continue;
        for (int a = 0; a <= s->degreeU; ++a) {
            const int i = fu + a;
            if (i < 0 || i >= s->nu) continue;
            const int index = i + j * s->nu;
            Real f = Nu[a] * Nv[b];
            if (rational) f *= Real(s->weights[index]);
            const float* P = &s->controlPoints[3 * size_t(index)];
            sum[0] += f * Real(P[0]);
            sum[1] += f * Real(P[1]);
            sum[2] += f * Real(P[2]);
            wsum += f;
        }
    }
    if (rational) {
        if (wsum == Real(0)) return;
        for (int k = 0; k < 3; ++k) out[k] = sum[k] / wsum;
    } else {
        for (int k = 0; k < 3; ++k) out[k] = sum[k];
    }
}

ModelPoint* new_loop_point(BSplineSurface* surface, float u, float v) {
    auto* p = new ModelPoint;
    p->id = surface->pointCounter++;
    p->u = u;
    p->v = v;
    return p;
}

// One refinement pass over a loop: inserted points, -2 when the loop is full.
int refine_pass(ModelCurve* loop, BSplineSurface* surface, float cap, float factor,
                std::vector<float>& workU, std::vector<float>& workV) {
    int inserted = 0;
    ModelPoint* P = loop->first;
    while (P && P->next) {
        // Bounds the growth of a loop: the test runs before each segment, so a pass can stop
        // midway, and points it has already inserted stay linked.
        if (loop->pointCount > 495) return -2;
        ModelPoint* Q = P->next;
        const float mx = 0.5f * (P->x + Q->x), my = 0.5f * (P->y + Q->y), mz = 0.5f * (P->z + Q->z);
        const float mu = 0.5f * (P->u + Q->u), mv = 0.5f * (P->v + Q->v);
        float S[3];
        // The midpoint in (u, v) is mapped to the surface and compared with the midpoint of the
        // straight chord; their distance measures how far the segment strays from the surface.
        bspline_surface_point(mu, mv, workU.data(), workV.data(), S, surface);
        const float dev = std::sqrt((S[0] - mx) * (S[0] - mx) + (S[1] - my) * (S[1] - my) +
                                    (S[2] - mz) * (S[2] - mz));
        const float len = std::sqrt((Q->x - P->x) * (Q->x - P->x) + (Q->y - P->y) * (Q->y - P->y) +
                                    (Q->z - P->z) * (Q->z - P->z));
        const float allowance = std::max(std::min(factor * len, cap), 0.005f);
        if (dev > allowance) {
            ModelPoint* N = new_loop_point(surface, mu, mv);
            N->x = S[0];
            N->y = S[1];
            N->z = S[2];
            model_curve_insert_after(P, N, &loop->first, &loop->last);
            // The count is kept in step with the list by hand, because the size limit above reads
            // it.
            ++loop->pointCount;
            ++inserted;
        }
        // Moves past the new point, so the two halves are not tested until the next pass.
        P = Q;
    }
    return inserted;
}

int refine_loops(BSplineSurface* surface, float cap, float factor) {
    if (!surface_is_valid(surface)) return 0;
    // A valid surface has at least degree + 1 control points each way, so these arrays exceed the
    // degree + 2 values the basis needs.
    std::vector<float> workU(size_t(surface->nu) + 2), workV(size_t(surface->nv) + 2);
    int total = 0;
    for (ModelCurve* list : {surface->firstLoop, surface->firstDisplay}) {
        for (ModelCurve* loop = list; loop; loop = loop->next) {
            // Passes repeat until one inserts nothing, since each split leaves two untested
            // halves. A full loop or a failed allocation ends only this loop's refinement; the
            // next one is still tried.
            for (;;) {
                int n = 0;
                try {
                    n = refine_pass(loop, surface, cap, factor, workU, workV);
                } catch (const std::bad_alloc&) {
                    n = -1;
                }
                if (n <= 0) break;
                total += n;
            }
        }
    }
    return total;
}

}  // namespace

void bspline_basis_f(float t, int p, int n, const float* U, int* first, float* N) {
    kestor::clampedBasis(t, p, n, U, first, N);
}

void bspline_basis_d(double t, int p, int n, const float* U, int* first, double* N) {
    kestor::clampedBasis(t, p, n, U, first, N);
}

void bspline_surface_point(float u, float v, float* workU, float* workV, float point[3],
                           const BSplineSurface* surface) {
    surface_point<float>(u, v, workU, workV, point, surface);
}

int bspline_surface_eval(float u, float v, float point[3], const BSplineSurface* surface) {
    point[0] = point[1] = point[2] = 0.0f;
    if (!surface) return 0;
    // Degrees are checked against kMaxDegree before the basis is computed, so fixed arrays on the
    // stack are enough.
    float bu[kMaxDegree + 2], bv[kMaxDegree + 2];
    surface_point<float>(u, v, bu, bv, point, surface);
    return 0;
}

void bspline_surface_point_d(double u, double v, double point[3], const BSplineSurface* surface) {
    double bu[kMaxDegree + 2], bv[kMaxDegree + 2];
    surface_point<double>(u, v, bu, bv, point, surface);
}

BSplineSurface* bspline_surface_copy(const BSplineSurface* surface, int withLoops) {
    if (!surface) return nullptr;
    auto* copy = new BSplineSurface(*surface);
    // The copy constructor has already duplicated both lists, so they are dropped again here. The
    // id counters keep their values, and loops added later continue the numbering of the source.
    if (withLoops != 1) copy->ClearLoops();
    copy->umin = copy->umax = copy->vmin = copy->vmax = 0.0;
    copy->area = 0.0;
    return copy;
}

int bspline_surface_refine_loops(BSplineSurface* surface) { return refine_loops(surface, 0.005f, 0.05f); }

int refine_surface_loops_in_model(BSplineSurface* surface, SurfaceModel* model) {
    if (!surface || !model) return 0;
    float extent = std::min({model->box[3] - model->box[0], model->box[4] - model->box[1],
                             model->box[5] - model->box[2]});
    float cap = std::min(extent / 150.0f, 0.005f);
    const int inserted = refine_loops(surface, cap, 0.05f);
    if (inserted > 0) model->UpdateSurfaceBounds(surface);
    return inserted;
}

// The loop is returned unlinked although it has already taken its ids from the surface; the caller
// owns it until it is appended. Two steps in u and one in v give 1 + 2 + 1 + 2 + 1 = 7 points.
ModelCurve* natural_boundary_loop(double umin, double vmin, double umax, double vmax, int stepsU,
                                  int stepsV, BSplineSurface* surface) {
    if (!surface || stepsU < 1 || stepsV < 1) return nullptr;
    auto* loop = new ModelCurve;
    loop->id = surface->loopCounter++;
    const double du = (umax - umin) / stepsU, dv = (vmax - vmin) / stepsV;
    auto add = [&](double u, double v) {
        // Rounding in umin + k * du could step just outside the range. Taking the min and max of
        // the ends also allows a range given in reverse, for which std::clamp would otherwise be
        // undefined.
        u = std::clamp(u, std::min(umin, umax), std::max(umin, umax));
        v = std::clamp(v, std::min(vmin, vmax), std::max(vmin, vmax));
        model_curve_append_point(new_loop_point(surface, float(u), float(v)), loop);
        ++loop->pointCount;
    };
    add(umin, vmin);
    // The last step of each side uses the exact corner value, so sides meet without a rounding gap
    // and the final point repeats the first one's parameters.
    for (int k = 1; k <= stepsU; ++k) add(k == stepsU ? umax : umin + k * du, vmin);
    for (int k = 1; k <= stepsV; ++k) add(umax, k == stepsV ? vmax : vmin + k * dv);
    for (int k = 1; k <= stepsU; ++k) add(k == stepsU ? umin : umax - k * du, vmax);
    for (int k = 1; k <= stepsV; ++k) add(umin, k == stepsV ? vmin : vmax - k * dv);
    return loop;
}

void build_display_curves(BSplineSurface* surface) {
    if (!surface) return;
    for (ModelCurve* c = surface->firstDisplay; c;) {
        ModelCurve* n = c->next;
        delete c;
        c = n;
    }
    surface->firstDisplay = surface->lastDisplay = nullptr;
    float lo[2] = {0, 0}, hi[2] = {0, 0};
    bool any = false;
    for (const ModelCurve* loop = surface->firstLoop; loop; loop = loop->next) {
        for (const ModelPoint* p = loop->first; p; p = p->next) {
            if (!any) {
                lo[0] = hi[0] = p->u;
                lo[1] = hi[1] = p->v;
                any = true;
            }
            lo[0] = std::min(lo[0], p->u);
            hi[0] = std::max(hi[0], p->u);
            lo[1] = std::min(lo[1], p->v);
            hi[1] = std::max(hi[1], p->v);
        }
    }
    // With no loop points there is nothing to clip against; the old display curves are gone by now
    // and the list stays empty.
    if (!any) return;
    int curveId = 0;
    // dir 0: lines of constant u (running in v); dir 1: lines of constant v.
    for (int dir = 0; dir < 2; ++dir) {
        const int a = dir == 0 ? 0 : 1;  // the fixed coordinate
        for (int k = 1; k <= 2; ++k) {
            // A box from 0 to 3 gives lines at 1 and 2.
            const float c = lo[a] + (hi[a] - lo[a]) * float(k) / 3.0f;
            std::vector<LoopCrossing> crossings;
            for (const ModelCurve* loop = surface->firstLoop; loop; loop = loop->next) {
                for (const ModelPoint* p = loop->first; p && p->next; p = p->next) {
                    const ModelPoint* q = p->next;
                    const float pa = a == 0 ? p->u : p->v, qa = a == 0 ? q->u : q->v;
                    // A point exactly on the line counts as not below it, so a loop passing
                    // through a vertex there is counted once, not twice. Segments running along
                    // the line are skipped too, which keeps qa - pa below from being zero.
                    if ((pa < c) == (qa < c)) continue;
                    const float pb = a == 0 ? p->v : p->u, qb = a == 0 ? q->v : q->u;
                    LoopCrossing x;
                    x.side = qa > pa ? 1 : -1;
                    x.t = pb + (qb - pb) * (c - pa) / (qa - pa);
                    x.u = a == 0 ? c : x.t;
                    x.v = a == 0 ? x.t : c;
                    crossings.push_back(x);
                }
            }
            std::sort(crossings.begin(), crossings.end(),
                      [](const LoopCrossing& l, const LoopCrossing& r) { return l.t < r.t; });
            // Along the sorted crossings the line enters and leaves the trimmed region in turn, so
            // each pair bounds a visible piece. Crossings at 0, 1, 2 and 3, with a hole between 1
            // and 2, give the pieces 0 to 1 and 2 to 3.
            for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
                auto* curve = new ModelCurve;
                curve->id = curveId++;
                for (int s = 0; s <= 3; ++s) {
                    const float t = crossings[i].t + (crossings[i + 1].t - crossings[i].t) * float(s) / 3.0f;
                    auto* p = new ModelPoint;
                    // Display points are numbered 0 to 3 within their curve and leave the
                    // surface's point counter alone.
                    p->id = s;
                    p->u = a == 0 ? c : t;
                    p->v = a == 0 ? t : c;
                    model_curve_append_point(p, curve);
                    ++curve->pointCount;
                }
                curve->prev = surface->lastDisplay;
                if (surface->lastDisplay)
                    surface->lastDisplay->next = curve;
                else
                    surface->firstDisplay = curve;
                surface->lastDisplay = curve;
            }
        }
    }
}

// Call this after curves are built or their parameters change. It does not touch the boxes, so
// bounds that depend on these positions must be updated afterwards.
void evaluate_loop_points(BSplineSurface* surface) {
    if (!surface_is_valid(surface)) return;
    std::vector<float> workU(size_t(surface->nu) + 2), workV(size_t(surface->nv) + 2);
    for (ModelCurve* list : {surface->firstLoop, surface->firstDisplay}) {
        for (ModelCurve* c = list; c; c = c->next) {
            for (ModelPoint* p = c->first; p; p = p->next) {
                float S[3];
                bspline_surface_point(p->u, p->v, workU.data(), workV.data(), S, surface);
                p->x = S[0];
                p->y = S[1];
                p->z = S[2];
            }
        }
    }
}
