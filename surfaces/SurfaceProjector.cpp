/*
 * Finds the parameters of the surface point nearest a given point by sampling and shrinking grids,
 * without derivatives, and builds normals from finite differences. Project and ProjectInWindow
 * rely on a shared sample table with its box, sort axis and spacing; Search picks the nearest
 * sample and refines around it, starting with du and dv as half-widths. Project builds a table
 * only when there is none, so after ProjectInWindow it goes on using the window's table until
 * BuildSamples is called. Normal needs no table.
 */
#include "SurfaceProjector.h"

#include "BSplineEval.h"
#include "BSplineSurface.h"
#include "GeometryFunctions.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxPasses = 26;
constexpr double kFar = 3.4028234663852886e38;

double distance3(const double p[3], const float s[3]) {
    const double d[3] = {p[0] - s[0], p[1] - s[1], p[2] - s[2]};
    return std::sqrt(dot3d(d, d));
}

}  // namespace

int SurfaceProjector::Evaluate(float u, float v, float point[3]) const {
    return bspline_surface_eval(u, v, point, surface);
}

// du and dv must already hold the spacing. Parameters at which the evaluation fails are left out,
// so the table can be shorter than the grid, or empty with the box still inverted.
void SurfaceProjector::FillSamples(int cellsU, int cellsV, double ua, double ub, double va, double vb) {
    samples.clear();
    for (int k = 0; k < 3; ++k) box[2 * k] = kFar, box[2 * k + 1] = -kFar;
    samples.reserve(size_t(cellsU + 1) * size_t(cellsV + 1));
    for (int i = 0; i <= cellsU; ++i) {
        // The last value is ub itself, since the rounding of ua + i * du could pass the range or
        // miss the exact end that Search compares with when it looks for poles.
        const double u = i == 0 ? ua : i == cellsU ? ub : ua + i * du;
        for (int j = 0; j <= cellsV; ++j) {
            const double v = j == 0 ? va : j == cellsV ? vb : va + j * dv;
            float p[3];
            if (Evaluate(float(u), float(v), p) != 0) continue;
            const Sample s{p[0], p[1], p[2], u, v};
            const double c[3] = {s.x, s.y, s.z};
            for (int k = 0; k < 3; ++k) {
                if (c[k] < box[2 * k]) box[2 * k] = c[k];
                if (c[k] > box[2 * k + 1]) box[2 * k + 1] = c[k];
            }
            samples.push_back(s);
        }
    }
    sortAxis = 0;
    double widest = box[1] - box[0];
    for (int k = 1; k < 3; ++k)
        if (box[2 * k + 1] - box[2 * k] > widest) widest = box[2 * k + 1] - box[2 * k], sortAxis = k;
    const int axis = sortAxis;
    auto key = [axis](const Sample& s) { return axis == 0 ? s.x : axis == 1 ? s.y : s.z; };
    std::sort(samples.begin(), samples.end(), [&](const Sample& a, const Sample& b) { return key(a) < key(b); });
}

int SurfaceProjector::BuildSamples() {
    // 4 knots give 24, raised to 30 cells; 10 knots give 72; 26 knots give 200, cut to 199.
    auto cells = [](int knots) { return std::clamp(8 * knots - 8, 30, 199); };
    const int cellsU = cells(surface->knotCountU), cellsV = cells(surface->knotCountV);
    du = (surface->umax - surface->umin) / cellsU;
    dv = (surface->vmax - surface->vmin) / cellsV;
    FillSamples(cellsU, cellsV, surface->umin, surface->umax, surface->vmin, surface->vmax);
    return 0;
}

int SurfaceProjector::BuildWindowSamples(double ua, double ub, double va, double vb) {
    du = (ub - ua) * 0.25;
    dv = (vb - va) * 0.25;
    FillSamples(4, 4, ua, ub, va, vb);
    return 0;
}

int SurfaceProjector::Project(const double point[3], double uv[2]) {
    if (samples.empty()) BuildSamples();
    return Search(point, uv);
}

// The window limits the samples only: the refinement is held to the surface's range, so the result
// can lie a little outside the window.
int SurfaceProjector::ProjectInWindow(const float point[3], const float uRange[2], const float vRange[2],
                                      float uv[2]) {
    BuildWindowSamples(uRange[0], uRange[1], vRange[0], vRange[1]);
    const double p[3] = {point[0], point[1], point[2]};
    double found[2] = {uv[0], uv[1]};
    const int result = Search(p, found);
    uv[0] = float(found[0]);
    uv[1] = float(found[1]);
    return result;
}

int SurfaceProjector::Search(const double p[3], double uv[2]) {
    double best = kFar;
    const double tol = tolerance, smallStep = 0.01 * tolerance;
    double bu = uv[0], bv = uv[1];
    auto done = [&]() {
        uv[0] = bu;
        uv[1] = bv;
    };

    // Coarse scan of the sorted samples from the end of the box nearer the point.
    const int a = sortAxis;
    const bool fromTop = std::fabs(p[a] - box[2 * a + 1]) <= std::fabs(p[a] - box[2 * a]);
    const size_t n = samples.size();
    bool measured = false;
    for (size_t k = 0; k < n; ++k) {
        const Sample& s = samples[fromTop ? n - 1 - k : k];
        const double c[3] = {s.x, s.y, s.z};
        // A distance is never less than its part along one axis. Scanning from the top, p[a] -
        // c[a] grows, so once it passes best no later sample can win: with p[a] = 10 and best = 2,
        // the scan ends at the first sample below 8. Scanning upward the difference shrinks, so
        // the test does not shorten that scan.
        if (p[a] - c[a] > best) {
            if (measured) break;
            continue;
        }
        const double d[3] = {p[0] - s.x, p[1] - s.y, p[2] - s.z};
        const double distance = std::sqrt(dot3d(d, d));
        measured = true;
        if (distance < best) {
            best = distance;
            bu = s.u, bv = s.v;
            if (best <= tol) {
                done();
                return 0;
            }
        }
    }

    // Refinement: 5 x 5 points over a window around the best, halved each pass.
    FindShape();
    const double rangeU = surface->umax - surface->umin, rangeV = surface->vmax - surface->vmin;
    auto wrap = [](double t, double lo, double hi, bool closed) {
        if (!closed) return t;
        // Moves a value across the seam by one period: in a range of 0 to 1, -0.03 becomes 0.97.
        if (t < lo) t += hi - lo;
        else if (t > hi) t -= hi - lo;
        return t;
    };
    double hu = du, hv = dv;
    for (int pass = 1; pass <= kMaxPasses; ++pass) {
        double ua = bu - hu, ub = bu + hu, va = bv - hv, vb = bv + hv;
        if (!m_shape.closedU) ua = std::max(ua, surface->umin), ub = std::min(ub, surface->umax);
        if (!m_shape.closedV) va = std::max(va, surface->vmin), vb = std::min(vb, surface->vmax);
        // On an edge that is a single point every value of the other parameter is alike.
        if ((m_shape.poleVmin && bv == surface->vmin) || (m_shape.poleVmax && bv == surface->vmax))
            ua = surface->umin, ub = surface->umax;
        if ((m_shape.poleUmin && bu == surface->umin) || (m_shape.poleUmax && bu == surface->umax))
            va = surface->vmin, vb = surface->vmax;
        // A full window is 2 * hu wide, so a quarter of it halves the step: 0.4 becomes 0.2, or
        // 0.1 if the range cuts off one side. At a pole the step of the free parameter goes back
        // to a quarter of its range.
        hu = std::min((ub - ua) / 4, rangeU / 4);
        hv = std::min((vb - va) / 4, rangeV / 4);
        for (int i = 0; i <= 4; ++i) {
            const double u = wrap(i < 4 ? ua + i * hu : ub, surface->umin, surface->umax, m_shape.closedU);
            for (int j = 0; j <= 4; ++j) {
                const double v = wrap(j < 4 ? va + j * hv : vb, surface->vmin, surface->vmax, m_shape.closedV);
                float s[3];
                if (Evaluate(float(u), float(v), s) != 0) continue;
                const double distance = distance3(p, s);
                if (distance < best) {
                    best = distance;
                    bu = u, bv = v;
                    if (best <= tol) {
                        done();
                        return 0;
                    }
                }
            }
        }
        // The steps are in parameter units. With a tolerance of 0 this never holds, and all 26
        // passes run unless a distance of exactly 0 is met.
        if (hu < smallStep && hv < smallStep) {
            done();
            return pass;
        }
    }
    done();
    return kMaxPasses;
}

// The flags are set once and kept, so they belong to the surface present at the first refinement;
// giving the projector another surface does not renew them.
void SurfaceProjector::FindShape() {
    if (m_shape.known) return;
    m_shape.known = true;
    const BSplineSurface* s = surface;
    // Points closer than a millionth of the control points' extent coincide.
    double lo[3] = {kFar, kFar, kFar}, hi[3] = {-kFar, -kFar, -kFar};
    for (size_t k = 0; k + 2 < s->controlPoints.size(); k += 3)
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], double(s->controlPoints[k + size_t(c)]));
            hi[c] = std::max(hi[c], double(s->controlPoints[k + size_t(c)]));
        }
    const double extent[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
    // Extents of 60, 80 and 0 have a diagonal of 100, so points within 0.0001 count as one.
    const double eps = 1e-6 * std::sqrt(dot3d(extent, extent));
    auto same = [&](double u1, double v1, double u2, double v2) {
        float a[3], b[3];
        if (Evaluate(float(u1), float(v1), a) != 0 || Evaluate(float(u2), float(v2), b) != 0) return false;
        const double d[3] = {double(a[0]) - b[0], double(a[1]) - b[1], double(a[2]) - b[2]};
        return std::sqrt(dot3d(d, d)) <= eps;
    };
    const double u0 = s->umin, u1 = s->umax, um = (u0 + u1) / 2;
    const double v0 = s->vmin, v1 = s->vmax, vm = (v0 + v1) / 2;
    m_shape.closedU = same(u0, v0, u1, v0) && same(u0, vm, u1, vm) && same(u0, v1, u1, v1);
    m_shape.closedV = same(u0, v0, u0, v1) && same(um, v0, um, v1) && same(u1, v0, u1, v1);
    // The middle point matters: on an edge that forms a closed loop the two ends coincide as well,
    // but the middle lies elsewhere.
    m_shape.poleVmin = same(u0, v0, um, v0) && same(u0, v0, u1, v0);
    m_shape.poleVmax = same(u0, v1, um, v1) && same(u0, v1, u1, v1);
    m_shape.poleUmin = same(u0, v0, u0, vm) && same(u0, v0, u0, v1);
    m_shape.poleUmax = same(u1, v0, u1, vm) && same(u1, v0, u1, v1);
}

int SurfaceProjector::Normal(double u, double v, double normal[3], double tangent1[3], double tangent2[3],
                             double c) const {
    const BSplineSurface* s = surface;
    if (u < s->umin || v < s->vmin || u > s->umax || v > s->vmax) return 1;
    auto at = [this](double a, double b, double out[3]) {
        float p[3] = {0, 0, 0};
        Evaluate(float(a), float(b), p);
        out[0] = p[0], out[1] = p[1], out[2] = p[2];
    };
    auto near = [c](const double a[3], const double b[3]) {
        const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
        return std::sqrt(dot3d(d, d)) <= c;
    };
    double P[3];
    at(u, v, P);
    const double um = (s->umin + s->umax) / 2, vm = (s->vmin + s->vmax) / 2;

    // A parameter edge through (u, v) that shrinks to a point.
    int pole = 0;
    double q1[3], q2[3], q3[3];
    // Three points of the edge within c of P mean that it shrinks to a point, where differences
    // along it are of no use. If both edges through (u, v) do so, the later test wins and pole is
    // 1.
    if (std::fabs(u - s->umin) < 1e-6 || std::fabs(u - s->umax) < 1e-6) {
        at(u, s->vmin, q1), at(u, s->vmax, q2), at(u, vm, q3);
        if (near(q1, P) && near(q2, P) && near(q3, P)) pole = 2;
    }
    if (std::fabs(v - s->vmin) < 1e-6 || std::fabs(v - s->vmax) < 1e-6) {
        at(s->umin, v, q1), at(s->umax, v, q2), at(um, v, q3);
        if (near(q1, P) && near(q2, P) && near(q3, P)) pole = 1;
    }

    const int n = std::max(2 * s->nu * s->nv + 1, 100);
    double su = (s->umax - s->umin) / n, sv = (s->vmax - s->vmin) / n;
    if (u >= um) su = -su;
    if (v >= vm) sv = -sv;
    // Steps point to the middle of the range, so su and sv can differ in sign, which would flip
    // the cross product. Kinds 2 and 3 swap the roles of A and B to undo that, so kinds 1 to 4
    // agree on the side. Kinds 5 and 6 step off the pole and aim from P at two points of a
    // neighbouring parameter line.
    const int kind = pole == 1 ? 5 : pole == 2 ? 6 : u < um ? (v < vm ? 1 : 2) : (v < vm ? 3 : 4);

    double A[3], B[3];
    for (int retry = 0;; ++retry) {
        const double u1 = std::clamp(u + su, s->umin, s->umax), v1 = std::clamp(v + sv, s->vmin, s->vmax);
        switch (kind) {
        case 1:
        case 4: at(u1, v, A), at(u, v1, B); break;
        case 2:
        case 3: at(u, v1, A), at(u1, v, B); break;
        case 5: at(s->umin, v1, A), at(um, v1, B); break;
        default: at(u1, s->vmin, A), at(u1, vm, B); break;
        }
        for (int k = 0; k < 3; ++k) A[k] -= P[k], B[k] -= P[k];
        const bool shortA = normalize3d(A, A, c) != 0;
        const bool shortB = normalize3d(B, B, c) != 0;
        if (!(shortA || shortB) || retry == 6) break;
        // A difference that is too short triples the step it was made with, in up to six retries,
        // and the clamp keeps the point in range. At a pole A and B share one step, which grows
        // ninefold if both are short.
        const bool aVariesU = kind == 1 || kind == 4 || kind == 6;
        const bool bVariesV = kind == 1 || kind == 4 || kind == 5;
        if (shortA) (aVariesU ? su : sv) *= 3;
        if (shortB) (bVariesV ? sv : su) *= 3;
    }
    double N[3];
    cross3d(A, B, N);
    for (int k = 0; k < 3; ++k) tangent1[k] = A[k], tangent2[k] = B[k];
    // A and B are unit vectors, so the length of N is the sine of their angle, and nearly parallel
    // tangents fail here. With c = 0.001 the limit is 0.000001.
    if (normalize3d(N, normal, c * c) != 0) return 1;
    return 0;
}
