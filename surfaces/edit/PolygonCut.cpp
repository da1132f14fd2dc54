// Cutting a polygon of picked points out of a surface as a new surface.
#include "GeometryEdit.h"

#include "BSplineEval.h"
#include "BSplineSurface.h"
#include "GeometryFunctions.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "SurfaceModel.h"

#include <cmath>
#include <memory>

namespace {

constexpr double kCloseDistance = 1e-7;
constexpr double kAreaBand = 1e-7;
constexpr double kDeterminant = 1e-6;
constexpr double kBand = 0.00001;
constexpr double kSameSegment = 1e-6;

struct Segment {
    const ModelPoint* a;
    const ModelPoint* b;
};

std::vector<Segment> segments_of(const ModelCurve* loop) {
    std::vector<Segment> out;
    for (const ModelPoint* p = loop->first; p != nullptr && p->next != nullptr; p = p->next) out.push_back({p, p->next});
    return out;
}

// The picked polygon's segments, the last closing to the first.
std::vector<Segment> polygon_segments(const ModelCurve* loop) {
    std::vector<Segment> out = segments_of(loop);
    if (loop->last != loop->first) out.push_back({loop->last, loop->first});
    return out;
}

// Crossing of two parameter segments: false for a determinant below the band,
// else the parameters on both and whether both lie in [-band, 1 + band].
bool uv_segments_cross(const Segment& p, const Segment& q, double* s, double* t) {
    const double ru = double(p.b->u) - p.a->u, rv = double(p.b->v) - p.a->v;
    const double qu = double(q.b->u) - q.a->u, qv = double(q.b->v) - q.a->v;
    const double det = ru * qv - rv * qu;
    if (std::fabs(det) < kDeterminant) return false;
    const double du = double(q.a->u) - p.a->u, dv = double(q.a->v) - p.a->v;
    *s = (du * qv - dv * qu) / det;
    *t = (du * rv - dv * ru) / det;
    return *s >= -kBand && *s <= 1.0 + kBand && *t >= -kBand && *t <= 1.0 + kBand;
}

bool crosses_trim_loops(const std::vector<Segment>& polygon, const BSplineSurface* surface) {
    for (const ModelCurve* loop = surface->firstLoop; loop != nullptr; loop = loop->next)
        for (const Segment& q : segments_of(loop))
            for (const Segment& p : polygon) {
                double s, t;
                if (uv_segments_cross(p, q, &s, &t)) return true;
            }
    return false;
}

bool same_segment(const Segment& p, const Segment& q) {
    return std::fabs(double(p.a->u) - q.a->u) + std::fabs(double(p.a->v) - q.a->v) +
               std::fabs(double(p.b->u) - q.b->u) + std::fabs(double(p.b->v) - q.b->v) <
           kSameSegment;
}

bool crosses_itself(const std::vector<Segment>& polygon) {
    for (std::size_t i = 0; i < polygon.size(); ++i)
        for (std::size_t j = 0; j < polygon.size(); ++j) {
            if (i == j || same_segment(polygon[i], polygon[j])) continue;
            double s, t;
            if (!uv_segments_cross(polygon[i], polygon[j], &s, &t)) continue;
            // Neighbouring segments meet at their shared corner.
            if (s < kBand || s > 1.0 - kBand || t < kBand || t > 1.0 - kBand) continue;
            return true;
        }
    return false;
}

double signed_uv_area(const ModelCurve* loop) {
    double sum = 0.0;
    for (const ModelPoint* p = loop->first; p != nullptr; p = p->next) {
        const ModelPoint* q = p->next != nullptr ? p->next : loop->first;
        sum += double(p->u) * q->v - double(p->v) * q->u;
    }
    return sum / 2.0;
}

void reverse_points(ModelCurve* curve) {
    for (ModelPoint* p = curve->first; p != nullptr;) {
        ModelPoint* next = p->next;
        p->next = p->prev;
        p->prev = next;
        p = next;
    }
    ModelPoint* first = curve->first;
    curve->first = curve->last;
    curve->last = first;
}

void append_copy(ModelCurve* curve, const ModelPoint* point) {
    model_curve_append_point(model_point_copy(point), curve);
    ++curve->pointCount;
}

bool all_points_inside(const ModelCurve* hole, const ModelCurve* loop) {
    for (const ModelPoint* p = hole->first; p != nullptr; p = p->next)
        if (!point_in_loop_uv(loop, p->u, p->v)) return false;
    return true;
}

void unlink_loop(BSplineSurface* s, ModelCurve* loop) {
    (loop->prev != nullptr ? loop->prev->next : s->firstLoop) = loop->next;
    (loop->next != nullptr ? loop->next->prev : s->lastLoop) = loop->prev;
    loop->next = loop->prev = nullptr;
}

int loop_count(const BSplineSurface* s) {
    int n = 0;
    for (const ModelCurve* c = s->firstLoop; c != nullptr; c = c->next) ++n;
    return n;
}

}  // namespace

int cut_out_polygon(SurfaceModel& model, const std::vector<BSplineSurface*>& surfaces,
                    const std::vector<ModelPoint*>& points, std::string& message) {
    if (check_one_surface_and_points(model, surfaces, points, 3, QZV_TEXT_CUT_SURFACE_COUNT, QZV_TEXT_CUT_POINT_COUNT,
                                     message) != 0)
        return 1;
    BSplineSurface* S = surfaces.front();

    // The new hole of S, from copies of the picks: the picked points stay with
    // their owner (the selection set or a loop of the model).
    auto L = std::make_unique<ModelCurve>();
    for (const ModelPoint* p : points) {
        append_copy(L.get(), p);
        L->last->id = S->pointCounter;
    }
    const ModelPoint* p1 = points.front();
    const ModelPoint* pn = points.back();
    const double gap = std::sqrt(std::pow(double(p1->x) - pn->x, 2) + std::pow(double(p1->y) - pn->y, 2) +
                                 std::pow(double(p1->z) - pn->z, 2));
    if (gap > kCloseDistance) {
        append_copy(L.get(), p1);
        L->last->id = S->pointCounter;
    }

    const std::vector<Segment> polygon = polygon_segments(L.get());
    // A polygon outside the outer loop or inside a hole crosses no trim loop
    // but lies off the surface's material all the same.
    bool offSurface = S->firstLoop == nullptr || !point_in_loop_uv(S->firstLoop, p1->u, p1->v);
    for (const ModelCurve* hole = S->firstLoop ? S->firstLoop->next : nullptr; hole && !offSurface; hole = hole->next)
        offSurface = point_in_loop_uv(hole, p1->u, p1->v);
    if (offSurface || crosses_trim_loops(polygon, S)) {
        message = QZV_TEXT_CUT_CROSSES_BOUNDARY;
        return 1;
    }
    const double area = signed_uv_area(L.get());
    // Picks on one line enclose nothing: the polygon folds back onto itself.
    if (crosses_itself(polygon) || std::fabs(area) <= kAreaBand) {
        message = QZV_TEXT_CUT_CROSSES_ITSELF;
        return 1;
    }

    auto L2 = std::make_unique<ModelCurve>();
    for (const ModelPoint* p = L->first; p != nullptr; p = p->next) append_copy(L2.get(), p);
    // The hole runs clockwise, the new surface's outer loop counter-clockwise.
    if (area > kAreaBand)
        reverse_points(L.get());
    else
        reverse_points(L2.get());

    std::unique_ptr<BSplineSurface> C(bspline_surface_copy(S, 0));
    C->umin = S->umin;
    C->umax = S->umax;
    C->vmin = S->vmin;
    C->vmax = S->vmax;

    ModelCurve* lastHole = S->lastLoop;
    L->id = S->loopCounter;
    S->boundaryWord = S->trimmed == 1 ? S->boundaryWord + 2 : 2;
    // A natural first loop becomes an ordinary trim loop, so the update keeps the new hole.
    if (S->boundaryWord % 2 != 0) S->boundaryWord = 2 * (loop_count(S) + 1);
    S->trimmed = 1;
    ++S->loopCounter;
    ModelCurve* hole = L.release();
    S->AppendLoop(hole);

    L2->id = 0;
    C->loopCounter = 1;
    C->boundaryWord = 2;
    C->trimmed = 1;
    ModelCurve* outer = L2.release();
    C->AppendLoop(outer);

    // Earlier holes inside the polygon go with the new surface.
    if (lastHole != nullptr && lastHole != S->firstLoop) {
        for (ModelCurve* h = S->firstLoop->next; h != nullptr && h != hole;) {
            ModelCurve* next = h->next;
            if (all_points_inside(h, outer)) {
                auto* moved = new ModelCurve(*h);
                C->AppendLoop(moved);
                C->boundaryWord += 2;
                ++C->loopCounter;
                unlink_loop(S, h);
                delete h;
                --S->loopCounter;
                S->boundaryWord = S->boundaryWord - 2 < 1 ? 2 : S->boundaryWord - 2;
            }
            h = next;
        }
    }

    bspline_surface_update(S, &model);
    bspline_surface_update(C.get(), &model);
    BSplineSurface* added = C.release();
    surface_model_append_surface(added, &model);
    for (BSplineSurface* s : {S, added})
        if (s->trimmed >= 1) s->boundaryWord = 2 * loop_count(s);
    return 0;
}
