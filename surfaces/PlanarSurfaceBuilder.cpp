/*
 * Builds a flat, trimmed bilinear surface from loops, or from the bounding rectangle of an
 * outline. Run sets up a frame in the plane, writes the loops into a new surface in frame
 * coordinates, sizes the surface by the first loop and then evaluates it to turn the loop points
 * back into model space. These steps depend on each other in that order. The input loops are only
 * read; the surface gets curves of its own, and planar_surface_from_loops deletes it if Run fails
 * or throws.
 */
#include "PlanarSurfaceBuilder.h"

#include "BSplineCurve.h"
#include "BSplineEval.h"
#include "BSplineSurface.h"
#include "GeometryFunctions.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "QZVCmpLineArcNode.h"
#include "SmoothResultChain.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <new>

namespace {

// Start value for the searches for a least or greatest value, so that the first value met replaces
// it.
constexpr double kFar = 3.4028234663852886e38;

void append_point(ModelCurve* curve, double x, double y, double z, double u, double v) {
    auto* p = new ModelPoint;
    p->x = float(x), p->y = float(y), p->z = float(z);
    p->u = float(u), p->v = float(v);
    model_curve_append_point(p, curve);
    // The count is raised here because model_curve_append_point leaves it alone.
    ++curve->pointCount;
}

}  // namespace

int PlanarSurfaceBuilder::Run() {
    if (loopCount < 1 || loops == nullptr || loops[0] == nullptr) return 1;

    // Frame: the in-plane u axis points away from the farthest point of the first loop.
    const ModelPoint* farthest = nullptr;
    // A negative start lets even a point at the origin be accepted. Of equally far points the
    // first stays, so a closing point does not replace the one it repeats.
    double best = -kFar;
    for (const ModelPoint* p = loops[0]->first; p != nullptr; p = p->next) {
        const double d[3] = {p->x - origin[0], p->y - origin[1], p->z - origin[2]};
        const double distance = std::sqrt(dot3d(d, d));
        if (distance > best) best = distance, farthest = p;
    }
    if (farthest == nullptr) return 1;
    double seed[3] = {farthest->x - origin[0], farthest->y - origin[1], farthest->z - origin[2]};
    double n[3], u[3], v[3];
    if (normalize3d(normal, n, 0.0001) != 0 || normalize3d(seed, seed, 0.0001) != 0) return 1;
    // Two cross products strip the seed of its part along n, so u is the in-plane direction from
    // the origin to the farthest point. A seed parallel to n leaves no such direction and ends the
    // run with 1.
    cross3d(n, seed, v);
    if (normalize3d(v, v, 0.0001) != 0) return 1;
    cross3d(v, n, u);
    if (normalize3d(u, u, 0.0001) != 0) return 1;
    for (int k = 0; k < 3; ++k) frame[0][k] = u[k], frame[1][k] = v[k], frame[2][k] = n[k];

    // Projection: loop points in frame coordinates, (u, v) the in-plane ones.
    if (result == nullptr) result = new BSplineSurface;
    // Null loops after the first are skipped. The height over the plane goes into z only for now;
    // the evaluation at the end overwrites it, which drops each point onto the plane.
    for (int i = 0; i < loopCount; ++i) {
        if (loops[i] == nullptr) continue;
        auto* curve = new ModelCurve;
        result->AppendLoop(curve);
        for (const ModelPoint* p = loops[i]->first; p != nullptr; p = p->next) {
            const double d[3] = {p->x - origin[0], p->y - origin[1], p->z - origin[2]};
            const double a = dot3d(u, d), b = dot3d(v, d);
            append_point(curve, a, b, dot3d(n, d), a, b);
        }
        result->boundaryWord += 2;
    }

    // Surface: the first loop's parameter box with 0.1 to spare.
    double lo[2] = {kFar, kFar}, hi[2] = {-kFar, -kFar};
    for (const ModelPoint* p = result->firstLoop->first; p != nullptr; p = p->next) {
        lo[0] = std::min(lo[0], double(p->u)), hi[0] = std::max(hi[0], double(p->u));
        lo[1] = std::min(lo[1], double(p->v)), hi[1] = std::max(hi[1], double(p->v));
    }
    BSplineSurface* s = result;
    // Only the first loop sets the size; later loops do not widen it. A loop running from -2 to 3
    // in u gives umin -2.1 and umax 3.1.
    s->umin = lo[0] - 0.1, s->umax = hi[0] + 0.1;
    s->vmin = lo[1] - 0.1, s->vmax = hi[1] + 0.1;
    s->headerWord1 = 1;
    s->trimmed = 1;
    s->degreeU = s->degreeV = 1;
    s->nu = s->nv = 2;
    s->knotCountU = s->knotCountV = 4;
    s->typeCode = 1;
    s->weights.clear();
    try {
        // With degree 1 and each end knot doubled, the surface is linear between its corners, so
        // parameters (r, t) give origin + r u + t v. That is why the in-plane coordinates of a
        // loop point can serve as its parameters.
        s->knotsU = {float(s->umin), float(s->umin), float(s->umax), float(s->umax)};
        s->knotsV = {float(s->vmin), float(s->vmin), float(s->vmax), float(s->vmax)};
        s->controlPoints.clear();
        // The corners are stored with u running fastest: (umin, vmin), (umax, vmin), (umin, vmax),
        // (umax, vmax).
        for (const double t : {s->vmin, s->vmax})
            for (const double r : {s->umin, s->umax})
                for (int k = 0; k < 3; ++k)
                    s->controlPoints.push_back(float(origin[k] + r * u[k] + t * v[k]));
    } catch (const std::bad_alloc&) {
        return 1;
    }

    // Evaluation: the loop points become surface points.
    for (ModelCurve* loop = s->firstLoop; loop != nullptr; loop = loop->next)
        for (ModelPoint* p = loop->first; p != nullptr; p = p->next) {
            float point[3];
            if (bspline_surface_eval(p->u, p->v, point, s) != 0) return 1;
            p->x = point[0], p->y = point[1], p->z = point[2];
        }
    // The bounds come last, once the loop points hold model-space positions.
    s->UpdateBounds();
    return 0;
}

// Returns a new closed loop of five points at z = 0, counterclockwise from the upper right corner;
// the caller owns it.
ModelCurve* outline_bounding_rectangle(const SmoothResultChain* chain) {
    double xmin = kFar, ymin = kFar, xmax = -kFar, ymax = -kFar;
    auto widen = [&](double x, double y) {
        xmin = std::min(xmin, x), xmax = std::max(xmax, x);
        ymin = std::min(ymin, y), ymax = std::max(ymax, y);
    };
    for (const auto& item : *chain) {
        if (const QZVLineGeometry* line = item->GetLine()) {
            widen(line->x1, line->y1);
            widen(line->x2, line->y2);
        } else if (const QZVChainArcGeometry* arc = item->GetChainArc()) {
            // The whole circle counts, whatever part of it the arc covers: centre x 1 and radius 2
            // widen x to -1 and 3.
            widen(arc->cx - arc->radius, arc->cy - arc->radius);
            widen(arc->cx + arc->radius, arc->cy + arc->radius);
        } else if (const QZVArcGeometry* toolArc = item->GetArc()) {
            widen(toolArc->cx - toolArc->radius, toolArc->cy - toolArc->radius);
            widen(toolArc->cx + toolArc->radius, toolArc->cy + toolArc->radius);
        } else if (const BSplineCurve* curve = item->GetBSpline()) {
            // Six points over every knot span, the last exactly at its end.
            for (int i = 0; curve->knots != nullptr && i < curve->lastKnot; ++i) {
                // The end knot is passed as it is, since k0 plus five rounded steps could land
                // just beyond it. Points that fail to evaluate are left out.
                const double k0 = curve->knots[i], k1 = curve->knots[i + 1];
                for (int j = 0; j <= 5; ++j) {
                    double point[3];
                    if (curve->EvaluatePoint(j == 5 ? k1 : k0 + j * (k1 - k0) * 0.2, point) == 0)
                        widen(point[0], point[1]);
                }
            }
        }
    }
    // The size is taken before either side moves, so both margins are equal: x from 0 to 10
    // becomes -2 to 12.
    const double dx = xmax - xmin, dy = ymax - ymin;
    xmin -= 0.2 * dx, xmax += 0.2 * dx;
    ymin -= 0.2 * dy, ymax += 0.2 * dy;
    auto* loop = new ModelCurve;
    for (const auto& c : {std::array<double, 2>{xmax, ymax}, {xmin, ymax}, {xmin, ymin}, {xmax, ymin}, {xmax, ymax}})
        append_point(loop, c[0], c[1], 0.0, 0.0, 0.0);
    return loop;
}

// Returns 0 and stores the surface, which the caller then owns, or returns 1 and leaves *surface
// untouched.
int planar_surface_from_loops(int loopCount, ModelCurve** loops, double ox, double oy, double oz, double nx,
                              double ny, double nz, BSplineSurface** surface) {
    PlanarSurfaceBuilder builder;
    builder.loopCount = loopCount;
    builder.loops = loops;
    builder.origin[0] = ox, builder.origin[1] = oy, builder.origin[2] = oz;
    builder.normal[0] = nx, builder.normal[1] = ny, builder.normal[2] = nz;
    int status = 1;
    try {
        status = builder.Run();
    } catch (...) {
        delete builder.result;
        throw;
    }
    if (status != 0) {
        delete builder.result;
        return 1;
    }
    *surface = builder.result;
    return 0;
}

// Returns -1 for a null or empty chain, 1 when the surface cannot be built and 0 on success. The
// rectangle is freed on return, as the surface holds its own copy of the loop.
int outline_to_planar_surface(const SmoothResultChain* chain, BSplineSurface** surface) {
    if (chain == nullptr || chain->Count() == 0) return -1;
    std::unique_ptr<ModelCurve> rectangle(outline_bounding_rectangle(chain));
    double origin[3] = {0.0, 0.0, 0.0};
    int n = 0;
    // The closing corner is summed too, so the mean lies nearer the upper right corner: x from -2
    // to 12 gives 32 / 5 = 6.4. The lower left corner is then the farthest and sets the u axis.
    for (const ModelPoint* p = rectangle->first; p != nullptr; p = p->next, ++n) origin[0] += p->x, origin[1] += p->y;
    origin[0] /= n, origin[1] /= n;
    ModelCurve* loops[1] = {rectangle.get()};
    return planar_surface_from_loops(1, loops, origin[0], origin[1], 0.0, 0.0, 0.0, 1.0, surface) == 0 ? 0 : 1;
}
