/*
 * Supplies the file helpers and the sample surface model that the geometry tests share. Three
 * builders each make one surface by filling in degrees, knots and control points, attaching the
 * trim loops and then calling evaluate_loop_points. MakeSampleModel appends their results to one
 * model, adds free curves and a point, and updates the bounds last, when everything is in place.
 * The model is returned as a raw pointer that the caller has to take over.
 */
#include "GeomTestUtil.h"

#include "BSplineEval.h"
#include "BSplineSurface.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "SurfaceModel.h"

#include <cmath>
#include <fstream>
#include <sstream>


namespace geomtest {

// Binary mode keeps line ends as they are in the file. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is closed on return, so the text can be read back at once. The folder must exist
// already; a failed write is not reported.
void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

namespace {


// A closed polygon loop in parameter space.
ModelCurve* uv_circle(BSplineSurface* s, float cu, float cv, float r, int n) {
    auto* loop = new ModelCurve;
    loop->id = s->loopCounter++;
    for (int i = 0; i <= n; ++i) {
        // The index is taken modulo n, so the last of the n + 1 points gets exactly the same u and
        // v as the first. Using the angle 2 pi directly could leave a rounding gap.
        const double a = 2 * M_PI * (i % n) / n;
        auto* p = new ModelPoint;
        p->id = s->pointCounter++;
        p->u = float(cu + r * std::cos(a));
        p->v = float(cv + r * std::sin(a));
        model_curve_append_point(p, loop);
        ++loop->pointCount;
    }
    return loop;
}

BSplineSurface* bicubic() {
    auto* s = new BSplineSurface;
    s->headerWord1 = 1;
    s->trimmed = 1;
    s->degreeU = s->degreeV = 3;
    s->nu = 5;
    s->nv = 4;
    // Knot counts follow from points + degree + 1: 5 + 3 + 1 = 9 in u and 4 + 3 + 1 = 8 in v. The
    // inner knot at 0.37 makes the two u spans unequal.
    s->knotsU = {0, 0, 0, 0, 0.37f, 1, 1, 1, 1};
    s->knotsV = {0, 0, 0, 0, 1, 1, 1, 1};
    s->knotCountU = 9;
    s->knotCountV = 8;
    for (int j = 0; j < s->nv; ++j)
        for (int i = 0; i < s->nu; ++i)
            s->controlPoints.insert(s->controlPoints.end(),
                                    {12.5f * i + 0.1f * j, 20.0f * j, float(3.3 * std::sin(i + 2.0 * j))});
    s->umax = s->vmax = 1.0;
    // Outer loop along the rectangle, a round hole inside.
    s->AppendLoop(natural_boundary_loop(0, 0, 1, 1, 4, 4, s));
    s->AppendLoop(uv_circle(s, 0.5f, 0.5f, 0.2f, 16));
    s->boundaryWord = 4;
    // uv_circle sets u and v but no model-space position, so this call comes after both loops are
    // attached.
    evaluate_loop_points(s);
    return s;
}

BSplineSurface* rational() {
    auto* s = new BSplineSurface;
    s->headerWord1 = 1;
    s->trimmed = 1;
    s->degreeU = s->degreeV = 2;
    s->nu = s->nv = 3;
    s->knotsU = s->knotsV = {0, 0, 0, 2, 2, 2};
    s->knotCountU = s->knotCountV = 6;
    s->typeCode = 11;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // The middle column is raised to 17 and weighted by cos 45 degrees. Halfway along u
            // the height is 0.7071 * 17 / 1.7071, about 7.04; without weights it would be 8.5.
            // Weights must be pushed in the same order as the points.
            s->controlPoints.insert(s->controlPoints.end(), {100.0f + 25 * i, -40.0f + 30 * j, i == 1 ? 17.0f : 0.0f});
            s->weights.push_back(i == 1 ? 0.70710678f : 1.0f);
        }
    s->umax = s->vmax = 2.0;
    s->AppendLoop(natural_boundary_loop(0, 0, 2, 2, 12, 12, s));
    s->AppendLoop(uv_circle(s, 1.0f, 1.0f, 0.5f, 12));
    s->boundaryWord = 3;  // natural outer boundary + one hole
    evaluate_loop_points(s);
    return s;
}

BSplineSurface* plane() {
    auto* s = new BSplineSurface;
    s->headerWord1 = 1;
    s->degreeU = s->degreeV = 1;
    s->nu = s->nv = 2;
    s->knotsU = s->knotsV = {0, 0, 1, 1};
    s->knotCountU = s->knotCountV = 4;
    // A flat square of 100 x 100 at z = 5; the IGES area check relies on this size.
    s->controlPoints = {-50, -50, 5, 50, -50, 5, -50, 50, 5, 50, 50, 5};
    s->umax = s->vmax = 1.0;
    s->AppendLoop(natural_boundary_loop(0, 0, 1, 1, 12, 12, s));
    s->boundaryWord = 1;
    evaluate_loop_points(s);
    return s;
}

}  // namespace

SurfaceModel* MakeSampleModel() {
    auto* model = new SurfaceModel;
    // The order matters to tests that walk the surface list: the IGES test damages the second
    // surface, the rational one.
    surface_model_append_surface(bicubic(), model);
    surface_model_append_surface(rational(), model);
    surface_model_append_surface(plane(), model);
    for (int k = 0; k < 2; ++k) {
        auto* c = new ModelCurve;
        for (int i = 0; i < 5; ++i) {
            auto* p = new ModelPoint;
            p->id = i;
            p->x = float(i) * 3.25f;
            p->y = float(k) * -7.5f;
            // One third has no finite decimal or binary form, so a writer that cuts digits short
            // shows up here.
            p->z = 1.0f / 3.0f;
            model_curve_append_point(p, c);
            ++c->pointCount;
        }
        surface_model_append_curve(c, model);
    }
    auto* p = new ModelPoint;
    p->x = 1.5f;
    p->y = -2.25f;
    p->z = 1e-3f;
    surface_model_append_point(p, model);
    model->UpdateBounds();
    return model;
}

}  // namespace geomtest

// Open CASCADE keeps translator sessions and static tables alive until the process
// ends; a sanitizer build reports them as leaks. Only its own libraries are excused.
extern "C" const char* __lsan_default_suppressions() { return "leak:libTK\n"; }
