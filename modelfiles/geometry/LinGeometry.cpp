/*
 * Turns a parsed LIN document into the surface model and writes the model back as LIN records.
 * Reading parses the whole text first, then adds free lines and surfaces, and last refines the
 * trim loops; a parse or memory failure empties the model again. Coordinates pass through the unit
 * factor both ways, while (u, v) parameters, knots and weights stay unscaled. Both directions
 * share one boundary layout: the 3-D lines first, then the (u, v) curves, one fewer when the first
 * 3-D line is the natural boundary.
 */
#include "LinGeometry.h"

#include "AtomicFile.h"
#include "BSplineEval.h"
#include "BSplineSurface.h"
#include "LinFields.h"
#include "LinFormat.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "SurfaceModel.h"
#include "UnitFactors.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

const int kNaturalSteps = 12;

// The product is formed in double and then rounded to single precision: 2.0 inches with factor
// 25.4 becomes the float nearest 50.8.
float scaled(double value, double factor) { return float(value * factor); }

ModelPoint* loop_point(BSplineSurface* s, float u, float v) {
    auto* p = new ModelPoint;
    p->id = s->pointCounter++;
    p->u = u;
    p->v = v;
    return p;
}


// A trim loop from a (u, v) curve, with the 3-D points of its partner line when
// both have the same number of points; closed if the file left it open.
ModelCurve* trim_loop(BSplineSurface* s, const lin::Line& uv, const lin::Line* xyz, double factor) {
    auto* loop = new ModelCurve;
    loop->id = s->loopCounter++;
    // 3-D points are taken over only when they match the (u, v) points one to one; otherwise x, y
    // and z are not set here.
    const bool withXyz = xyz && xyz->points.size() == uv.points.size();
    for (size_t i = 0; i < uv.points.size(); ++i) {
        ModelPoint* p = loop_point(s, float(uv.points[i][0]), float(uv.points[i][1]));
        if (withXyz) {
            p->x = scaled(xyz->points[i][0], factor);
            p->y = scaled(xyz->points[i][1], factor);
            p->z = scaled(xyz->points[i][2], factor);
        }
        model_curve_append_point(p, loop);
        ++loop->pointCount;
    }
    // The ends are compared after rounding to float, so a gap that vanishes in single precision
    // counts as closed. The closing point is a new object because the points are linked through
    // their own next pointers and one cannot stand in the list twice. An empty loop has no first
    // point and is skipped.
    if (loop->first && (loop->first->u != loop->last->u || loop->first->v != loop->last->v)) {
        ModelPoint* p = loop_point(s, loop->first->u, loop->first->v);
        p->x = loop->first->x;
        p->y = loop->first->y;
        p->z = loop->first->z;
        model_curve_append_point(p, loop);
        ++loop->pointCount;
    }
    return loop;
}

// The returned surface is in no model yet, so clear_model() could not reach it; an exception in
// here therefore deletes it before passing on.
BSplineSurface* build_surface(const lin::Surface& in, double factor) {
    auto* s = new BSplineSurface;
    try {
        s->headerWord1 = in.type;
        s->trimmed = in.paramFlag > 0 ? in.paramFlag : 0;
        s->degreeU = in.m1;
        s->degreeV = in.m2;
        // The file gives the number of control points less one: K1 = 3 with degree 3 makes 4
        // points and 4 + 3 + 1 = 8 knots.
        s->nu = in.k1 + 1;
        s->nv = in.k2 + 1;
        s->knotCountU = s->nu + s->degreeU + 1;
        s->knotCountV = s->nv + s->degreeV + 1;
        s->boundaryWord = in.boundaryCount;
        s->headerWord4 = in.reserved;
        s->typeCode = in.kind;
        s->knotsU.assign(in.knotsU.begin(), in.knotsU.end());
        s->knotsV.assign(in.knotsV.begin(), in.knotsV.end());
        if (in.kind > 10) s->weights.assign(in.weights.begin(), in.weights.end());
        s->controlPoints.reserve(in.controlPoints.size() * 3);
        for (const auto& p : in.controlPoints)
            for (double c : p) s->controlPoints.push_back(scaled(c, factor));
        s->umin = in.u0;
        s->umax = in.u1;
        s->vmin = in.v0;
        s->vmax = in.v1;

        const int count = int(in.boundary.size());
        if (s->trimmed > 0) {
            const int n3d = std::min(in.ThreeDLineCount(), count);
            const int nuv = count - n3d;
            const int natural = n3d > nuv ? 1 : 0;  // odd count: the first 3-D line is the natural boundary
            if (natural)
                s->AppendLoop(natural_boundary_loop(s->umin, s->vmin, s->umax, s->vmax, kNaturalSteps,
                                                   kNaturalSteps, s));
            for (int k = 0; k < nuv; ++k) {
                const lin::Line& uv = in.boundary[size_t(n3d + k)];
                // A curve of fewer than two points cannot bound an area. If no loop is added at
                // all, firstLoop stays null and the parameter rectangle below takes over.
                if (uv.points.size() < 2) continue;
                const int partner = natural + k;
                s->AppendLoop(trim_loop(s, uv, partner < n3d ? &in.boundary[size_t(partner)] : nullptr, factor));
            }
        }
        // Untrimmed (or no usable trim curve): the parameter rectangle is the boundary.
        if (!s->firstLoop)
            s->AppendLoop(natural_boundary_loop(s->umin, s->vmin, s->umax, s->vmax, kNaturalSteps,
                                               kNaturalSteps, s));
        build_display_curves(s);
        evaluate_loop_points(s);
    } catch (...) {
        delete s;
        throw;
    }
    return s;
}

void fill_model(const lin::Document& doc, int readFreeItems, double factor, SurfaceModel* model,
                LinReadReport& report) {
    for (const lin::FreeLine& line : doc.lines) {
        // Lines of the blank outline part are left out even when free items are asked for.
        if (readFreeItems != 1 || line.part == kestor::kBlankOutlinePart) {
            ++report.linesNotTaken;
            continue;
        }
        if (line.line.points.empty()) continue;
        if (line.line.points.size() == 1) {
            auto* p = new ModelPoint;
            p->x = scaled(line.line.points[0][0], factor);
            p->y = scaled(line.line.points[0][1], factor);
            p->z = scaled(line.line.points[0][2], factor);
            surface_model_append_point(p, model);
            continue;
        }
        auto* curve = new ModelCurve;
        // The curve joins the model before its points are made, so that clear_model() finds it if
        // an allocation fails halfway.
        surface_model_append_curve(curve, model);
        int id = 0;
        for (const auto& q : line.line.points) {
            auto* p = new ModelPoint;
            p->id = id++;
            p->x = scaled(q[0], factor);
            p->y = scaled(q[1], factor);
            p->z = scaled(q[2], factor);
            model_curve_append_point(p, curve);
            ++curve->pointCount;
        }
    }
    for (const lin::Surface& in : doc.surfaces) {
        if (in.part == kestor::kBlankOutlinePart || in.type != 1) {
            ++report.surfacesNotTaken;
            continue;
        }
        surface_model_append_surface(build_surface(in, factor), model);
    }
    model->UpdateBounds();
    // Refinement waits until all surfaces are in, as each call is given the whole model; the
    // bounds are then taken again.
    for (BSplineSurface* s = model->firstSurface; s; s = s->next) refine_surface_loops_in_model(s, model);
    model->UpdateBounds();
}

void clear_model(SurfaceModel* model) {
    while (model->firstSurface)
        surface_model_remove_surface(model->firstSurface, &model->firstSurface, &model->lastSurface);
    while (model->firstCurve)
        surface_model_remove_curve(model->firstCurve, &model->firstCurve, &model->lastCurve);
    while (model->firstPoint)
        surface_model_remove_point(model->firstPoint, &model->firstPoint, &model->lastPoint);
    // The removal calls get only the ends of the lists, not the model, so the counts are reset
    // here.
    model->surfaceCount = model->curveCount = model->pointCount = 0;
    model->UpdateBounds();
}

void set_error(std::string* error, const std::string& text) {
    if (error) *error = text;
}

}  // namespace

// Zero doubles as the mark of an unknown state; the readers and writers here test for it before
// they scale or divide by the factor.
double lin_unit_factor(int unitState) {
    if (unitState == 1) return kestor::kMillimetresPerInch;
    if (unitState == 2) return 1.0;
    return 0.0;
}

int read_lin_file(std::FILE* file, int readFreeItems, int unitState, SurfaceModel* model,
                  std::string* error, LinReadReport* report) {
    LinReadReport read;
    // Emptied at once, so that after an early failure the caller's report holds nothing from a
    // previous read.
    if (report) *report = {};
    if (!file || !model) {
        set_error(error, "no file or no surface model");
        return 1;
    }
    const double factor = lin_unit_factor(unitState);
    if (factor == 0.0) {
        set_error(error, "unknown unit state " + std::to_string(unitState));
        return 1;
    }
    try {
        const lin::Document doc = lin::Parse(file, factor);
        fill_model(doc, readFreeItems, factor, model, read);
        // The report is handed over before the test for emptiness, so with status 3 the caller can
        // still see what was left out.
        if (report) {
            *report = read;
            report->losses = doc.losses;
            report->notes = doc.notes;
        }
        if (!model->firstSurface && !model->firstCurve && !model->firstPoint) {
            set_error(error, "the file holds no geometry");
            return 3;
        }
    } catch (const lin::ParseError& e) {
        // This removes everything in the model, not just what this read added, which is why the
        // model has to be empty on entry.
        clear_model(model);
        set_error(error, e.what());
        return 2;
    } catch (const std::bad_alloc&) {
        clear_model(model);
        set_error(error, "out of memory");
        return 4;
    }
    return 0;
}

int read_lin_file(const std::filesystem::path& path, int readFreeItems, int unitState,
                  SurfaceModel* model, std::string* error, LinReadReport* report) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        set_error(error, "cannot open " + path.string());
        return 1;
    }
    const int status = read_lin_file(file, readFreeItems, unitState, model, error, report);
    std::fclose(file);
    if (status != 0 && error) *error = path.string() + ": " + *error;
    return status;
}

namespace {

// Model values in the file's unit, rounded to single precision like the model.
double in_unit(float value, double divisor) { return double(float(value / divisor)); }

void write_points(lin::Writer& w, const ModelCurve* c, double divisor) {
    for (const ModelPoint* p = c->first; p; p = p->next)
        w.Point(in_unit(p->x, divisor), in_unit(p->y, divisor), in_unit(p->z, divisor));
}

// Writes one 3-D line per loop and, for a trimmed surface, the (u, v) curves in the same order.
// lineId belongs to the caller, so line ids keep rising through the whole file.
void write_surface(lin::Writer& w, const BSplineSurface* s, double divisor, int& lineId) {
    int loops = 0;
    for (const ModelCurve* c = s->firstLoop; c; c = c->next) ++loops;
    // More than one loop needs the trimmed layout even if the stored flag is 0. Counts() then gets
    // a flag of at least 1, since build_surface() uses the curves only when it is positive.
    const bool trimmed = s->trimmed > 0 || loops > 1;
    const bool natural = trimmed && loops > 0 && s->boundaryWord % 2 != 0;
    // Two loops give 4 lines, or 3 when the first is the natural boundary: two 3-D lines and one
    // (u, v) curve.
    const int count = trimmed ? 2 * loops - (natural ? 1 : 0) : loops;
    w.SurfRecord(s->id);
    w.Counts(s->headerWord1, trimmed ? std::max(s->trimmed, 1) : 0, count, s->headerWord4);
    if (s->headerWord1 == 1) {
        w.BSplineHeader(s->nu - 1, s->nv - 1, s->degreeU, s->degreeV, s->typeCode);
        const std::vector<double> ku(s->knotsU.begin(), s->knotsU.end());
        const std::vector<double> kv(s->knotsV.begin(), s->knotsV.end());
        w.Reals(ku.data(), ku.size());
        w.Reals(kv.data(), kv.size());
        if (s->typeCode > 10) {
            const std::vector<double> wt(s->weights.begin(), s->weights.end());
            w.Reals(wt.data(), wt.size());
        }
        for (size_t i = 0; i + 2 < s->controlPoints.size(); i += 3)
            w.Point(in_unit(s->controlPoints[i], divisor), in_unit(s->controlPoints[i + 1], divisor),
                    in_unit(s->controlPoints[i + 2], divisor));
        double u0 = s->umin, u1 = s->umax, v0 = s->vmin, v1 = s->vmax;
        // The comparisons are negated so that NaN bounds end up here as well. One unusable range
        // replaces both.
        if (!(u1 > u0) || !(v1 > v0)) {  // ranges not set: the knot range
            float a, b, c, d;
            s->GetKnotRange(&a, &b, &c, &d);
            u0 = a, u1 = b, v0 = c, v1 = d;
        }
        w.Pair(u0, u1);
        w.Pair(v0, v1);
    }
    for (const ModelCurve* c = s->firstLoop; c; c = c->next) {
        w.LineRecord(++lineId);
        write_points(w, c, divisor);
    }
    if (!trimmed) return;
    // The natural boundary gets no (u, v) curve, because the reader rebuilds it from the parameter
    // range.
    for (const ModelCurve* c = natural ? s->firstLoop->next : s->firstLoop; c; c = c->next) {
        w.LineRecord(++lineId);
        // The third value only fills the record; trim_loop() reads the first two.
        for (const ModelPoint* p = c->first; p; p = p->next) w.Point(p->u, p->v, 0.0);
    }
}

}  // namespace

int write_lin_file(std::FILE* file, int unitState, int freeItems, const SurfaceModel* model) {
    if (!file || !model) return 1;
    const double divisor = lin_unit_factor(unitState);
    if (divisor == 0.0) return 1;
    lin::Writer w(file);
    w.Header();
    w.Part("GEOMET");
    int lineId = 0;
    if (freeItems == 1) {
        // A free point goes out as a line of a single point, which fill_model() turns back into a
        // point.
        for (const ModelPoint* p = model->firstPoint; p; p = p->next) {
            w.LineRecord(++lineId);
            w.Point(in_unit(p->x, divisor), in_unit(p->y, divisor), in_unit(p->z, divisor));
        }
        for (const ModelCurve* c = model->firstCurve; c; c = c->next) {
            w.LineRecord(++lineId);
            write_points(w, c, divisor);
        }
    }
    for (const BSplineSurface* s = model->firstSurface; s; s = s->next) write_surface(w, s, divisor, lineId);
    // Flushing first brings out errors of output still held in the buffer, before the status is
    // decided.
    if (std::fflush(file) != 0 || std::ferror(file)) return 1;
    return w.Ok() ? 0 : 1;
}

int write_lin_file(const std::filesystem::path& path, int unitState, int freeItems,
                   const SurfaceModel* model) {
    // Checked before the AtomicFile is made, so a call that cannot succeed does not get as far as
    // the path. The failing returns below leave without commit().
    if (!model || lin_unit_factor(unitState) == 0.0) return 1;
    kestor::AtomicFile out(path);
    if (!out.file()) return 1;
    if (write_lin_file(out.file(), unitState, freeItems, model) != 0) return 1;
    return out.commit() ? 0 : 1;
}
