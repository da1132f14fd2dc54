#pragma once

// Models, picks and a scripted selection for the geometry edit tests.

#include "BSplineEval.h"
#include "BSplineSurface.h"
#include "GeometryEditSelection.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "SurfaceFixtures.h"
#include "SurfaceModel.h"

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace edit_fixtures {

using UV = std::array<double, 2>;

// The selection set as the tools see it: the picks are set by the test; the
// calls the tools make are counted.
class ScriptedSelection : public GeometryEditSelection {
public:
    int GetMode() const override { return mode; }
    void SetMode(int m) override {
        ++setModeCalls;
        lastSetMode = m;
        points.clear();
        lines.clear();
        surfaces.clear();
    }
    std::vector<ModelPoint*> GetPoints() const override { return points; }
    std::vector<ModelCurve*> GetLines() const override { return lines; }
    std::vector<BSplineSurface*> GetSurfaces() const override { return surfaces; }
    void ClearSheetSideList() override { ++sheetSideClears; }
    void ResetPickBuffer() override { ++pickBufferResets; }

    int mode = 0;
    std::vector<ModelPoint*> points;
    std::vector<ModelCurve*> lines;
    std::vector<BSplineSurface*> surfaces;
    int setModeCalls = 0;
    int lastSetMode = -1;
    int sheetSideClears = 0;
    int pickBufferResets = 0;
};

inline int loop_count(const BSplineSurface* s) {
    int n = 0;
    for (const ModelCurve* c = s->firstLoop; c; c = c->next) ++n;
    return n;
}

// Marks the surface as trimmed by its loops and adds it to the model.
inline BSplineSurface* add_trimmed(SurfaceModel& model, BSplineSurface* s) {
    s->trimmed = 1;
    s->boundaryWord = 2 * loop_count(s);
    surface_model_append_surface(s, &model);
    model.UpdateBounds();
    return s;
}

// Plate z = 0 of 100 x 100 (parameters x and y), outer loop with four pieces a
// side, and the square hole [60, 80]^2 running clockwise.
inline BSplineSurface* add_plate_with_hole(SurfaceModel& model) {
    BSplineSurface* s = fixtures::with_loop(fixtures::plane(100, 100), {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 4);
    fixtures::with_loop(s, {{60, 60}, {60, 80}, {80, 80}, {80, 60}});
    return add_trimmed(model, s);
}

// Picked surface points: the given (u, v) with the surface point there.
class Picks {
public:
    std::vector<ModelPoint*> on(const BSplineSurface* s, const std::vector<UV>& uvs) {
        std::vector<ModelPoint*> out;
        for (const UV& uv : uvs) {
            auto p = std::make_unique<ModelPoint>();
            p->u = float(uv[0]);
            p->v = float(uv[1]);
            float S[3];
            bspline_surface_eval(p->u, p->v, S, s);
            p->x = S[0], p->y = S[1], p->z = S[2];
            out.push_back(p.get());
            owned_.push_back(std::move(p));
        }
        return out;
    }

private:
    std::vector<std::unique_ptr<ModelPoint>> owned_;
};

inline void dump_curve(std::string& out, const ModelCurve* c) {
    char line[200];
    std::snprintf(line, sizeof line, "curve %d n %d\n", c->id, c->pointCount);
    out += line;
    for (const ModelPoint* p = c->first; p; p = p->next) {
        std::snprintf(line, sizeof line, " %d %.9g %.9g %.9g %.9g %.9g\n", p->id, p->x, p->y, p->z, p->u, p->v);
        out += line;
    }
}

// Everything the tools may change, as text: equal texts, unchanged model.
inline std::string snapshot(const SurfaceModel& model) {
    std::string out;
    char line[200];
    std::snprintf(line, sizeof line, "counts %d %d %d\n", model.surfaceCount, model.curveCount, model.pointCount);
    out += line;
    for (const BSplineSurface* s = model.firstSurface; s; s = s->next) {
        std::snprintf(line, sizeof line, "surface %d trimmed %d word %d loops %d points %d\n", s->id, s->trimmed,
                      s->boundaryWord, s->loopCounter, s->pointCounter);
        out += line;
        for (const ModelCurve* c = s->firstLoop; c; c = c->next) dump_curve(out, c);
        for (const ModelCurve* c = s->firstDisplay; c; c = c->next) dump_curve(out, c);
    }
    for (const ModelCurve* c = model.firstCurve; c; c = c->next) dump_curve(out, c);
    for (const ModelPoint* p = model.firstPoint; p; p = p->next) {
        std::snprintf(line, sizeof line, "point %d %.9g %.9g %.9g\n", p->id, p->x, p->y, p->z);
        out += line;
    }
    return out;
}

// Shoelace area of the loop in (u, v): positive counter-clockwise.
inline double signed_uv_area(const ModelCurve* loop) {
    double a = 0.0;
    for (const ModelPoint* p = loop->first; p && p->next; p = p->next) a += double(p->u) * p->next->v - double(p->v) * p->next->u;
    return a / 2.0;
}

}  // namespace edit_fixtures
