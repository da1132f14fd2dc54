/*
 * Provides the vector, distance, intersection and polyline calculations for points stored in
 * single precision. Coordinates are widened to double before they are subtracted, and results are
 * rounded back where a float output is asked for. The polyline functions follow the points' next
 * links and build on the segment functions: the closest-point search on the segment projection,
 * the plane cut on the segment-plane intersection. No state is kept between calls, but the plane
 * cut adds points to its curve and the eigenvalue solver overwrites its matrix.
 */
#include "GeometryFunctions.h"

#include "BSplineSurface.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "QZVException.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

void position(const ModelPoint* p, double out[3]) {
    out[0] = p->x;
    out[1] = p->y;
    out[2] = p->z;
}

void difference(const ModelPoint* to, const ModelPoint* from, double out[3]) {
    out[0] = double(to->x) - double(from->x);
    out[1] = double(to->y) - double(from->y);
    out[2] = double(to->z) - double(from->z);
}

double length3d(const double v[3]) { return std::sqrt(dot3d(v, v)); }

// Expects the three minima followed by the three maxima. Boxes that just touch after the second is
// widened by d count as overlapping.
bool boxes_overlap(const float first[6], const float second[6], double d) {
    for (int k = 0; k < 3; ++k) {
        if (double(second[k]) - d > double(first[k + 3])) return false;
        if (double(second[k + 3]) + d < double(first[k])) return false;
    }
    return true;
}

// Shared by the float and double segment-plane intersections.
int intersect_segment_plane(const double a[3], const double b[3], const double planePoint[3],
                            const double normal[3], double out[3]) {
    double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double length = length3d(d);
    // A segment too short to have a direction gives -1 with out unwritten, as does one parallel to
    // the plane.
    if (length < 1e-6) return -1;
    // With a unit direction, t below is a length along the segment and can be compared with the
    // 1e-6 tolerances.
    for (double& c : d) c /= length;
    const double nd = dot3d(normal, d);
    if (std::fabs(nd) < 1e-6) return -1;
    const double pa[3] = {planePoint[0] - a[0], planePoint[1] - a[1], planePoint[2] - a[2]};
    const double t = dot3d(normal, pa) / nd;
    // Written before the position is classified, so code 3 still delivers the point on the
    // segment's extension. For a segment from x = 0 to 10, a plane at x = 4 gives 0, at 0 gives 1,
    // at 10 gives 2 and at 12 gives 3.
    for (int k = 0; k < 3; ++k) out[k] = a[k] + t * d[k];
    if (t < -1e-6) return 3;
    const double oa[3] = {out[0] - a[0], out[1] - a[1], out[2] - a[2]};
    const double s = length3d(oa);
    if (s <= 1e-6) return 1;
    if (s - length > 1e-6) return 3;
    if (std::fabs(s - length) <= 1e-6) return 2;
    return 0;
}

}  // namespace

double dot3d(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double dot3f(const float a[3], const float b[3]) {
    return double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2];
}

void cross3d(const double a[3], const double b[3], double out[3]) {
    // The results are held in locals so that out may be the same array as a or b.
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

int normalize3d(const double source[3], double destination[3], double minLength) {
    const double length = length3d(source);
    // Written as a negation so that a NaN length is refused too; the destination is then left as
    // it was.
    if (!(length > minLength)) return 1;
    for (int k = 0; k < 3; ++k) destination[k] = source[k] / length;
    return 0;
}

// Below a length of 1e-6 the vector is divided by its largest component instead. Then (3e-8, 4e-8,
// 0) becomes (0.75, 1, 0) with length 4e-8, so the result keeps its direction but is not a unit
// vector. A return of -1 leaves both arguments unchanged.
int normalize3d_robust(double v[3], double* length) {
    const double squared = dot3d(v, v);
    if (squared >= 1e-12) {
        const double l = std::sqrt(squared);
        for (int k = 0; k < 3; ++k) v[k] /= l;
        *length = l;
        return 0;
    }
    const double m = std::max({std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2])});
    if (m >= 1e-20) {
        for (int k = 0; k < 3; ++k) v[k] /= m;
        *length = m;
        return 0;
    }
    return -1;
}

// Works on copies, as the normalisation is done in place. The answer -100 lies outside the range
// of a cosine and marks a vector too small to have a direction.
double cos_between3d(const double a[3], const double b[3]) {
    double na[3] = {a[0], a[1], a[2]};
    double nb[3] = {b[0], b[1], b[2]};
    double la = 0.0, lb = 0.0;
    if (normalize3d_robust(na, &la) != 0 || normalize3d_robust(nb, &lb) != 0) return -100.0;
    return dot3d(na, nb);
}

double angle_between3d(const double a[3], const double b[3]) {
    const double c = cos_between3d(a, b);
    if (c == -100.0) return 1000.0;
    // Rounding can push the cosine of parallel vectors just past 1, where acos would give NaN.
    return std::acos(std::clamp(c, -1.0, 1.0));
}

// The angle's corner is the first argument: -1 means that a lies between b and c. If a coincides
// with either, the division gives NaN, which fails comparisons such as the one in
// PassesSegmentTest.
double cos_angle_at_point3f(const ModelPoint* a, const ModelPoint* b, const ModelPoint* c) {
    double ab[3], ac[3];
    difference(b, a, ab);
    difference(c, a, ac);
    return dot3d(ab, ac) / (length3d(ab) * length3d(ac));
}

double cos_between_segments3f(const ModelPoint* p1, const ModelPoint* p2, const ModelPoint* q1,
                              const ModelPoint* q2) {
    double p[3], q[3];
    difference(p2, p1, p);
    difference(q2, q1, q);
    return dot3d(p, q) / (length3d(p) * length3d(q));
}

// Checked form of the function above: 1 names the first segment as too short, 2 the second, and
// the cosine is then not written.
int cos_between_segments3d(const ModelPoint* p1, const ModelPoint* p2, const ModelPoint* q1,
                           const ModelPoint* q2, double* cosine) {
    double p[3], q[3];
    difference(p2, p1, p);
    difference(q2, q1, q);
    const double lp = length3d(p);
    if (lp < kCoincidentPoints) return 1;
    const double lq = length3d(q);
    if (lq < kCoincidentPoints) return 2;
    *cosine = dot3d(p, q) / (lp * lq);
    return 0;
}

double point_distance3f(const ModelPoint* a, const ModelPoint* b) {
    double d[3];
    difference(b, a, d);
    return length3d(d);
}

double distance2d(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

// Solves for the fractions t along the first segment and s along the second; touching ends count
// as a crossing. For (0,0)-(4,4) and (0,4)-(4,0), the denominator is -32, t and s are both 0.5,
// and the point is (2,2). Parallel segments give false even when they overlap.
bool intersect_segments2d(double ax, double ay, double bx, double by, double cx, double cy,
                          double dx, double dy, double* x, double* y) {
    const double rx = bx - ax, ry = by - ay;
    const double sx = dx - cx, sy = dy - cy;
    const double denominator = rx * sy - ry * sx;
    if (denominator == 0.0) return false;
    const double qx = cx - ax, qy = cy - ay;
    const double t = (qx * sy - qy * sx) / denominator;
    const double s = (qx * ry - qy * rx) / denominator;
    if (t < 0.0 || t > 1.0 || s < 0.0 || s > 1.0) return false;
    *x = ax + t * rx;
    *y = ay + t * ry;
    return true;
}

// Classifies the foot of the perpendicular: 0 inside, 1 at a, 2 at b, -2 beyond b, -3 before a.
// For those codes the foot and distance are written, even outside the segment. A segment shorter
// than 1e-10 gives -1 and writes nothing.
int project_point_to_segment3f(const ModelPoint* p, const ModelPoint* a, const ModelPoint* b,
                               double* distance, float foot[3]) {
    double ab[3], ap[3];
    difference(b, a, ab);
    difference(p, a, ap);
    const double length = length3d(ab);
    if (length < 1e-10) return -1;
    // The end tolerance is a ten-thousandth of the length, capped at 1e-5: a length of 0.05 gives
    // 5e-6, a length of 2 gives 1e-5.
    const double tol = std::min(length * 0.0001, 0.00001);
    const double t = dot3d(ap, ab) / length;
    if (std::fabs(t) <= tol) {
        // The end's coordinates are copied, so a foot at an end matches it exactly, without
        // rounding from the calculation.
        foot[0] = a->x, foot[1] = a->y, foot[2] = a->z;
        *distance = point_distance3f(p, a);
        return 1;
    }
    if (std::fabs(t - length) <= tol) {
        foot[0] = b->x, foot[1] = b->y, foot[2] = b->z;
        *distance = point_distance3f(p, b);
        return 2;
    }
    double f[3], pa[3];
    position(a, f);
    for (int k = 0; k < 3; ++k) {
        f[k] += t * ab[k] / length;
        foot[k] = float(f[k]);
    }
    position(p, pa);
    const double pf[3] = {pa[0] - f[0], pa[1] - f[1], pa[2] - f[2]};
    *distance = length3d(pf);
    if (t > length) return -2;
    if (t < 0.0) return -3;
    return 0;
}

int intersect_segment_plane3f(const ModelPoint* a, const ModelPoint* b, const double planePoint[3],
                              const double normal[3], float out[3]) {
    double da[3], db[3], o[3];
    position(a, da);
    position(b, db);
    const int code = intersect_segment_plane(da, db, planePoint, normal, o);
    // Code -1 leaves o unset, so it must not be copied out.
    if (code != -1)
        for (int k = 0; k < 3; ++k) out[k] = float(o[k]);
    return code;
}

int intersect_segment_plane3d(const double a[3], const double b[3], const double planePoint[3],
                              const double normal[3], double out[3]) {
    return intersect_segment_plane(a, b, planePoint, normal, out);
}

bool surfaces_boxes_overlap(const BSplineSurface* first, const BSplineSurface* second, double d) {
    return boxes_overlap(first->box, second->box, d);
}

bool curves_boxes_overlap(const ModelCurve* first, const ModelCurve* second, double d) {
    return boxes_overlap(first->box, second->box, d);
}

bool point_in_curve_box(const ModelCurve* curve, const ModelPoint* point, double d) {
    const double p[3] = {point->x, point->y, point->z};
    for (int k = 0; k < 3; ++k)
        if (p[k] < double(curve->box[k]) - d || p[k] > double(curve->box[k + 3]) + d) return false;
    return true;
}

// Averages the segments' midpoints weighted by length, so dense points do not pull the result. For
// (0,0), (2,0), (2,2) the midpoints (1,0) and (2,1) weigh the same and give (1.5, 0.5). The curve
// needs a length above zero, as the sums are divided by it.
int polyline_centroid(const ModelCurve* curve, double out[3]) {
    if (curve == nullptr) return 1;
    double sum[3] = {0.0, 0.0, 0.0};
    double total = 0.0;
    for (const ModelPoint* p = curve->first; p != nullptr && p->next != nullptr; p = p->next) {
        const double l = point_distance3f(p, p->next);
        sum[0] += l * (double(p->x) + p->next->x) / 2.0;
        sum[1] += l * (double(p->y) + p->next->y) / 2.0;
        sum[2] += l * (double(p->z) + p->next->z) / 2.0;
        total += l;
    }
    for (int k = 0; k < 3; ++k) out[k] = sum[k] / total;
    return 0;
}

// Treats the curve as a thin wire of unit mass per length and gives its symmetric inertia tensor
// about c.
int polyline_inertia(const ModelCurve* curve, const double c[3], double out[3][3]) {
    if (curve == nullptr) return 1;
    double m[3][3] = {};  // sum of L x I(f g)
    for (const ModelPoint* p = curve->first; p != nullptr && p->next != nullptr; p = p->next) {
        double a[3], d[3];
        position(p, a);
        for (int k = 0; k < 3; ++k) a[k] -= c[k];
        difference(p->next, p, d);
        const double l = length3d(d);
        // Adds the exact integral of the product of two coordinates along the segment, so long
        // segments need no subdivision. A segment from x = 0 to 3 with c at the origin adds 3 * 9
        // / 3 = 9 to m[0][0].
        for (int f = 0; f < 3; ++f)
            for (int g = 0; g < 3; ++g)
                m[f][g] += l * (a[f] * a[g] + (a[f] * d[g] + d[f] * a[g]) / 2.0 + d[f] * d[g] / 3.0);
    }
    // The moment about an axis sums the squares of the other two coordinates; the products enter
    // with a minus sign.
    out[0][0] = m[1][1] + m[2][2];
    out[1][1] = m[0][0] + m[2][2];
    out[2][2] = m[0][0] + m[1][1];
    out[0][1] = out[1][0] = -m[0][1];
    out[0][2] = out[2][0] = -m[0][2];
    out[1][2] = out[2][1] = -m[1][2];
    return 0;
}

namespace {

// Applies one plane rotation to a pair of elements. As tau is s / (1 + c), the first line equals c
// * g - s * h, written as a small change to g to limit rounding.
void rotate(double** a, int i, int j, int k, int l, double s, double tau) {
    const double g = a[i][j];
    const double h = a[k][l];
    a[i][j] = g - s * (h + g * tau);
    a[k][l] = h + s * (g - h * tau);
}

}  // namespace

// Finds eigenvalues and eigenvectors of a symmetric matrix by Jacobi rotations. Indices run from 1
// to n, so the arrays need room for n + 1. Only the diagonal and the upper triangle of a are read,
// and the upper triangle is destroyed. The eigenvalues in d are unsorted, and column k of v
// belongs to d[k]. Returns 0 once the off-diagonal elements are all zero, or 1 after 50 sweeps
// without that.
int jacobi_eigen(double** a, int n, double* d, double** v, int* rotations) {
    std::vector<double> start, correction;
    try {
        start.assign(n + 1, 0.0);
        correction.assign(n + 1, 0.0);
    } catch (const std::bad_alloc&) {
        throw QZVExceptionMemory();
    }
    for (int p = 1; p <= n; ++p) {
        for (int q = 1; q <= n; ++q) v[p][q] = 0.0;
        v[p][p] = 1.0;
        start[p] = d[p] = a[p][p];
    }
    *rotations = 0;
    for (int sweep = 1; sweep <= 50; ++sweep) {
        double sum = 0.0;
        for (int p = 1; p < n; ++p)
            for (int q = p + 1; q <= n; ++q) sum += std::fabs(a[p][q]);
        if (sum == 0.0) return 0;
        // The first three sweeps leave small elements alone and work on the large ones: for n = 3
        // and a sum of 9, the limit is 0.2. Later sweeps rotate any non-zero element.
        const double threshold = sweep < 4 ? 0.2 * sum / (double(n) * n) : 0.0;
        for (int p = 1; p < n; ++p) {
            for (int q = p + 1; q <= n; ++q) {
                const double g = 100.0 * std::fabs(a[p][q]);
                // From the fifth sweep on, an element too small to alter either diagonal value,
                // even a hundredfold, is set to zero without a rotation.
                if (sweep > 4 && std::fabs(d[p]) + g == std::fabs(d[p]) &&
                    std::fabs(d[q]) + g == std::fabs(d[q])) {
                    a[p][q] = 0.0;
                    continue;
                }
                if (!(std::fabs(a[p][q]) > threshold)) continue;
                double h = d[q] - d[p];
                double t;
                // For a tiny element theta would be huge and its square could overflow, so the
                // tangent is taken directly. The other branch picks the smaller root, keeping the
                // rotation within 45 degrees. For the matrix with 2 on the diagonal and 1 beside
                // it, theta is 0, t is 1 and the eigenvalues become 1 and 3.
                if (std::fabs(h) + g == std::fabs(h)) {
                    t = a[p][q] / h;
                } else {
                    const double theta = 0.5 * h / a[p][q];
                    t = 1.0 / (std::fabs(theta) + std::sqrt(1.0 + theta * theta));
                    if (theta < 0.0) t = -t;
                }
                const double c = 1.0 / std::sqrt(1.0 + t * t);
                const double s = t * c;
                const double tau = s / (1.0 + c);
                h = t * a[p][q];
                correction[p] -= h;
                correction[q] += h;
                d[p] -= h;
                d[q] += h;
                a[p][q] = 0.0;
                // Three ranges of j, so that each access to a stays in the upper triangle; v is a
                // full matrix and needs one loop.
                for (int j = 1; j < p; ++j) rotate(a, j, p, j, q, s, tau);
                for (int j = p + 1; j < q; ++j) rotate(a, p, j, j, q, s, tau);
                for (int j = q + 1; j <= n; ++j) rotate(a, p, j, q, j, s, tau);
                for (int j = 1; j <= n; ++j) rotate(v, j, p, j, q, s, tau);
                ++*rotations;
            }
        }
        // Rebuilds the diagonal from its value at the start of the sweep plus the summed
        // corrections, so rounding from the single updates does not pile up.
        for (int p = 1; p <= n; ++p) {
            start[p] += correction[p];
            d[p] = start[p];
            correction[p] = 0.0;
        }
    }
    return 1;
}

// Inserts a point wherever the curve crosses the plane and lists the points lying on it. The array
// comes from realloc, so the caller releases it with free; the points in it belong to the curve
// and must not be deleted through it.
int cut_polyline_by_plane(ModelCurve* curve, const double planePoint[3], const double normal[3],
                          ModelPoint*** points, int* count) {
    if (curve == nullptr) return -1;
    *points = nullptr;
    *count = 0;
    int capacity = 0;
    auto record = [&](ModelPoint* point) {
        if (*count == capacity) {
            auto* grown = static_cast<ModelPoint**>(
                std::realloc(*points, sizeof(ModelPoint*) * size_t(capacity + 20)));
            // A failed realloc leaves the old block allocated. It is freed and the outputs are
            // cleared, so the caller is not left with a dangling array after the exception.
            if (grown == nullptr) {
                std::free(*points);
                *points = nullptr;
                *count = 0;
                throw QZVExceptionMemory();
            }
            *points = grown;
            capacity += 20;
        }
        (*points)[(*count)++] = point;
    };
    ModelPoint* s = curve->first;
    while (s != nullptr && s->next != nullptr) {
        ModelPoint* e = s->next;
        float x[3];
        const int code = intersect_segment_plane3f(s, e, planePoint, normal, x);
        if (code == 0) {
            auto* point = new (std::nothrow) ModelPoint;
            if (point == nullptr) throw QZVExceptionMemory();
            point->x = x[0], point->y = x[1], point->z = x[2];
            // The surface parameters are interpolated by distance: a cut at 4 of a length of 10,
            // with u from 0 to 1, gets u = 0.4.
            const double r = point_distance3f(point, s) / point_distance3f(e, s);
            point->u = float(s->u + r * (double(e->u) - s->u));
            point->v = float(s->v + r * (double(e->v) - s->v));
            model_curve_insert_point(s, point, &curve->first, &curve->last);
            ++curve->pointCount;
            record(point);
            // Goes on from the old end, not the inserted point, whose remaining piece starts on
            // the plane and would report the same point again.
            s = e;
        } else if (code == 1) {
            record(s);
            s = e;
        } else if (code == 2) {
            record(e);
            // Skips the segment that begins at e, since it would give code 1 and record e twice.
            // If e was the last point, s becomes null and the loop ends.
            s = e->next;
        } else {
            s = e;
        }
    }
    return 0;
}

// Returns the projection code of the nearest segment, 0 to 2, or -1 with nothing written if no
// foot falls on the curve. That can happen near the curve too, for instance outside a sharp
// corner, where the perpendicular feet miss both segments.
int closest_point_on_polyline(const ModelPoint* p, const ModelCurve* curve, double* distance,
                              double out[3], ModelPoint** segmentStart, ModelPoint** segmentEnd) {
    int result = -1;
    if (curve == nullptr) return result;
    double best = 3.4028234663852886e38;
    for (ModelPoint* s = curve->first; s != nullptr && s->next != nullptr; s = s->next) {
        double d = 0.0;
        float foot[3];
        const int code = project_point_to_segment3f(p, s, s->next, &d, foot);
        // Feet outside their segment are refused, and on equal distances the earlier segment
        // stays.
        if (code < 0 || !(d < best)) continue;
        best = d;
        result = code;
        for (int k = 0; k < 3; ++k) out[k] = foot[k];
        *segmentStart = s;
        *segmentEnd = s->next;
        *distance = d;
    }
    return result;
}

// Counts the loop's edges crossed by a ray from (u, v) towards larger u; an odd count means
// inside. Starting with the last point as predecessor closes the loop, and if the last point
// repeats the first, that extra edge has no extent and is not counted.
bool point_in_loop_uv(const ModelCurve* loop, double u, double v) {
    if (loop == nullptr || loop->first == nullptr) return false;
    const ModelPoint* prev = loop->last;
    double umin = prev->u, umax = prev->u, vmin = prev->v, vmax = prev->v;
    int count = 0;
    for (const ModelPoint* p = loop->first; p != nullptr; prev = p, p = p->next) {
        const double au = prev->u - u, av = prev->v - v, bu = p->u - u, bv = p->v - v;
        // The first test asks whether the edge changes sides of the ray's line, counting v exactly
        // on it as below, so a corner on the ray is not counted twice. The second finds the sign
        // of the crossing's u without a division. In a unit square seen from (0.5, 0.5), the edge
        // at u = 1 counts and the one at u = 0 does not.
        if (((av > 0) != (bv > 0)) && (bv * au - bu * av) * (bv - av) > 0) ++count;
        umin = std::min<double>(umin, p->u);
        umax = std::max<double>(umax, p->u);
        vmin = std::min<double>(vmin, p->v);
        vmax = std::max<double>(vmax, p->v);
    }
    // The point must also lie within the loop's own parameter range, limits included.
    return count % 2 == 1 && u >= umin && u <= umax && v >= vmin && v <= vmax;
}
