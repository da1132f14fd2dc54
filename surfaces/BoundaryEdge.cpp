/*
 * Measures a stretch of a trim loop and finds points on it, treating the linked list of points as
 * closed. Measure sets the box and the point count, and ComputeLength then uses that count to
 * place the middle point, so the order matters. The length walk is shared with
 * edge_stretch_length, which leaves the edge unchanged. Walks that run a whole stretch give up on
 * reaching the loop's end a second time, so an end point that is not on the loop cannot trap them.
 * The single-step functions have no such limit and leave it to their callers.
 */
#include "BoundaryEdge.h"

#include "GeometryFunctions.h"
#include "ModelCurve.h"
#include "ModelPoint.h"

namespace {

constexpr double kFloatMax = 3.4028234663852886e38;

void widen(double box[6], const ModelPoint* p) {
    const double c[3] = {p->x, p->y, p->z};
    for (int k = 0; k < 3; ++k) {
        if (c[k] < box[2 * k]) box[2 * k] = c[k];
        if (c[k] > box[2 * k + 1]) box[2 * k + 1] = c[k];
    }
}

}  // namespace

// Starts the box inside out, so that the first point widened into it sets both bounds on every
// axis.
BoundaryEdge::BoundaryEdge() {
    for (int k = 0; k < 3; ++k) {
        box[2 * k] = kFloatMax;
        box[2 * k + 1] = -kFloatMax;
    }
}

BoundaryEdge::~BoundaryEdge() = default;

void BoundaryEdge::Measure() {
    int count = 0;
    // If the start directly follows the end, the target would be the start itself and the walk
    // would stop at once; that case is left to the fallback below.
    if (start && end && loop && start != end->next) {
        // From the start to the point after the end, across the seam to the second point.
        const ModelPoint* target = end->next;
        bool wrapped = false;
        for (const ModelPoint* n = start; n && n != target;) {
            widen(box, n);
            ++count;
            n = n->next;
            if (!n && target) {
                if (wrapped) break;
                wrapped = true;
                // Continues at the second point because the first repeats the last. In a loop P0
                // to P4, an edge from P3 to P1 visits P3, P4 and P1, giving a count of 3.
                n = loop->first ? loop->first->next : nullptr;
            }
        }
    }
    // Reached when the edge covers the whole loop. From P2 to P1 in a loop P0 to P4 it visits P2,
    // P3, P4, P0 and P1, so the seam position is counted twice.
    if (count == 0 && start && loop) {
        // Once around the whole loop: start to end inclusive, across the seam at the first point.
        bool wrapped = false;
        for (const ModelPoint* n = start; n;) {
            widen(box, n);
            ++count;
            if (n == end) break;
            n = n->next;
            if (!n) {
                if (wrapped) break;
                wrapped = true;
                n = loop->first;
            }
        }
    }
    pointCount = count;
    ComputeLength();
}

namespace {

// The 3-D length along the loop from the edge's start to its end, continuing
// after the loop's last point at its first point once; the point with walk
// index m (0 = start) goes to middle.
double walk_stretch(const BoundaryEdge* edge, int m, ModelPoint** middle) {
    double length = 0.0;
    int index = 0;
    bool wrapped = false;
    for (ModelPoint* n = edge->start; n != edge->end;) {
        ModelPoint* following = n->next;
        if (!following) {
            // At the second passing the end cannot be on this loop, and the length gathered so far
            // is returned.
            if (wrapped) break;
            wrapped = true;
            following = edge->loop->first;
            if (!following) break;
        }
        length += point_distance3f(n, following);
        n = following;
        if (++index == m && middle) *middle = n;
    }
    return length;
}

}  // namespace

// Needs pointCount to be current. With 5 points the middle is walk index 2, the third point; with
// 1 point the index is 0, which the walk does not assign, so the start set beforehand remains.
void BoundaryEdge::ComputeLength() {
    length = 0.0;
    middle = start;
    if (!start || !end || !loop) return;
    length = walk_stretch(this, int(pointCount * 0.5), &middle);
}

double edge_stretch_length(const BoundaryEdge* edge) {
    if (!edge || !edge->start || !edge->end || !edge->loop) return 0.0;
    // Index -1 is not reached by the walk, so no middle point is sought.
    return walk_stretch(edge, -1, nullptr);
}

bool point_in_edge_box(const BoundaryEdge* edge, const ModelPoint* point, double d) {
    const double c[3] = {point->x, point->y, point->z};
    for (int k = 0; k < 3; ++k)
        if (c[k] < edge->box[2 * k] - d || c[k] > edge->box[2 * k + 1] + d) return false;
    return true;
}

// A return of 0 does not mean that a foot was found: if no segment qualifies, distance is set to
// the largest float and the foot and segment pointers stay unwritten. When the walk fails with 1,
// distance is not written.
int closest_point_on_loop_stretch(const ModelPoint* p, const BoundaryEdge* edge, ModelPoint* start,
                                  ModelPoint* end, float out[3], ModelPoint** segmentStart,
                                  ModelPoint** segmentEnd, double* distance) {
    if (start == end) return 0;
    if (!start || !edge->loop) return 1;
    double best = kFloatMax;
    bool wrapped = false;
    for (ModelPoint* n = start;;) {
        ModelPoint* following = n->next;
        if (!following) {
            if (wrapped) return 1;
            wrapped = true;
            // The step from the last point to a first point at the same place has no length; the
            // projection answers -1 and the step is passed over.
            following = edge->loop->first;
        }
        double d = 0.0;
        float foot[3];
        const int code = project_point_to_segment3f(p, n, following, &d, foot);
        if (code >= 0 && code <= 2) {
            const float a[3] = {n->x, n->y, n->z}, b[3] = {following->x, following->y, following->z};
            bool between = true;
            for (int k = 0; k < 3; ++k) {
                const float lo = a[k] < b[k] ? a[k] : b[k], hi = a[k] < b[k] ? b[k] : a[k];
                // The foot has been rounded to float, so it is checked against the segment's own
                // coordinate ranges, bounds included.
                if (foot[k] < lo || foot[k] > hi) between = false;
            }
            // The strict comparison keeps the earlier segment when two are equally near, as at a
            // shared corner.
            if (between && d < best) {
                best = d;
                out[0] = foot[0];
                out[1] = foot[1];
                out[2] = foot[2];
                *segmentStart = n;
                *segmentEnd = following;
            }
        }
        if (following == end) break;
        n = following;
    }
    *distance = best;
    return 0;
}

int closest_point_on_edge(const ModelPoint* p, const BoundaryEdge* edge, float out[3],
                          ModelPoint** segmentStart, ModelPoint** segmentEnd, double* distance) {
    return closest_point_on_loop_stretch(p, edge, edge->start, edge->end, out, segmentStart, segmentEnd,
                                         distance);
}

// Skips the first point after the last because both lie at the same place, unless the edge ends
// there; skipping it then would walk past the end.
ModelPoint* edge_walk_next(const BoundaryEdge* edge, const ModelPoint* p) {
    if (p->next) return p->next;
    const ModelCurve* loop = edge->loop;
    if (!loop || !loop->first) return nullptr;
    return loop->first == edge->end ? loop->first : loop->first->next;
}

ModelPoint* edge_walk_prev(const BoundaryEdge* edge, const ModelPoint* p) {
    if (p->prev) return p->prev;
    const ModelCurve* loop = edge->loop;
    if (!loop || !loop->last) return nullptr;
    return loop->last == edge->start ? loop->last : loop->last->prev;
}
