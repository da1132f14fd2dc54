#include "LoopSpikes.h"

#include "BSplineEval.h"
#include "GeometryFunctions.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "SurfaceModel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double surface_distance(double u0, double v0, double u1, double v1, const BSplineSurface* surface) {
    double a[3], b[3];
    bspline_surface_point_d(u0, v0, a, surface);
    bspline_surface_point_d(u1, v1, b, surface);
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Foot of (u, v) on the segment from a to b in (u, v), as its parameter along the segment.
double foot(double u, double v, const ModelPoint* a, const ModelPoint* b) {
    const double du = double(b->u) - a->u, dv = double(b->v) - a->v;
    const double length2 = du * du + dv * dv;
    return length2 > 0.0 ? ((u - a->u) * du + (v - a->v) * dv) / length2 : 0.0;
}

// Whether the side from the tip to x lies on the side from the tip to y: x's foot falls
// on that side, and x and the points at its quarters lie within kCoincidentPoints of
// their feet, measured on the surface (so neither the loop's chords nor the scale of its
// parameters count, and a side running into a collapsed edge of the surface is not taken
// for the other by its end alone).
bool side_lies_on(const ModelPoint* x, const ModelPoint* tip, const ModelPoint* y, const BSplineSurface* surface) {
    if (foot(x->u, x->v, tip, y) > 1.0 + 1e-9) return false;
    const double du = double(x->u) - tip->u, dv = double(x->v) - tip->v;
    const double ydu = double(y->u) - tip->u, ydv = double(y->v) - tip->v;
    for (int k = 1; k <= 4; ++k) {
        const double u = tip->u + 0.25 * k * du, v = tip->v + 0.25 * k * dv;
        const double t = std::clamp(foot(u, v, tip, y), 0.0, 1.0);
        if (surface_distance(u, v, tip->u + t * ydu, tip->v + t * ydv, surface) > kCoincidentPoints) return false;
    }
    return true;
}

}  // namespace

bool is_spike_of_no_width(const ModelPoint* before, const ModelPoint* tip, const ModelPoint* after,
                          const BSplineSurface* surface) {
    // Either end can lie on the other side beyond the tip only where the sides make an
    // acute angle in (u, v); most points of a loop are passed straight.
    const double turn = (double(before->u) - tip->u) * (double(after->u) - tip->u) +
                        (double(before->v) - tip->v) * (double(after->v) - tip->v);
    if (!(turn > 0.0)) return false;
    // A point given twice is no tip: the loop does not turn there.
    if (surface_distance(before->u, before->v, tip->u, tip->v, surface) <= kCoincidentPoints ||
        surface_distance(after->u, after->v, tip->u, tip->v, surface) <= kCoincidentPoints)
        return false;
    return side_lies_on(before, tip, after, surface) || side_lies_on(after, tip, before, surface);
}

int remove_loop_spikes(ModelCurve* loop, const BSplineSurface* surface) {
    if (!loop || !loop->first || !surface) return 0;
    // The loop's points once round; the closing point repeats the first.
    std::vector<ModelPoint*> ring;
    for (ModelPoint* p = loop->first; p; p = p->next) ring.push_back(p);
    if (ring.size() < 2 || ring.front()->u != ring.back()->u || ring.front()->v != ring.back()->v) return 0;
    ModelPoint* const closing = ring.back();
    ring.pop_back();
    int removed = 0;
    // Four points at least stay: a loop narrower than that encloses nothing anyway and
    // is left to the steps after.
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; ring.size() > 3 && i < ring.size();) {
            const std::size_t n = ring.size();
            if (!is_spike_of_no_width(ring[(i + n - 1) % n], ring[i], ring[(i + 1) % n], surface)) {
                ++i;
                continue;
            }
            surface_model_remove_point(ring[i], &loop->first, &loop->last);
            --loop->pointCount;
            ring.erase(ring.begin() + std::ptrdiff_t(i));
            ++removed;
            again = true;
            if (i == 0) {
                // The first point went: the closing point repeats the new first one.
                closing->u = ring.front()->u;
                closing->v = ring.front()->v;
                closing->x = ring.front()->x;
                closing->y = ring.front()->y;
                closing->z = ring.front()->z;
            }
        }
    }
    return removed;
}
