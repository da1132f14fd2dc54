/*
 * Proposes two element sizes for a chain of surfaces. The base size comes from the summed area; on
 * request a smaller curvature estimate replaces it. That estimate is built from circles through
 * loop points: each loop averages its tighter radii into a chord length, then the surface and the
 * chain keep the smallest chord. Nonzero results from the circle and loop steps mean "no estimate
 * here", so the search skips them and goes on.
 */
#include "AutoElementSize.h"

#include "BSplineSurface.h"
#include "GeometryFunctions.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "SurfaceAreaEvaluator.h"

#include <cmath>
#include <memory>
#include <new>
#include <utility>
#include <vector>

int auto_element_size(BSplineSurface* first, float* firstSize, float* secondSize, int32_t curvature) {
    std::unique_ptr<SurfaceAreaEvaluator> evaluator(new (std::nothrow) SurfaceAreaEvaluator);
    if (!evaluator) return 1;
    evaluator->SetFirstSurface(first);
    evaluator->Evaluate();
    const double area = evaluator->areaSum;
    const int count = evaluator->surfaceCount;
    evaluator.reset();

    // sqrt(area / m) is the side of a square when the area is split into m equal ones. Up to 666
    // surfaces the floor of 10000 holds; 1000 surfaces give m = 15000. An area of 10000 with m =
    // 10000 gives s = 0.2.
    const double m = std::max(15.0 * count, 10000.0);
    const double s = 0.2 * std::sqrt(area / m);
    *firstSize = float(s);
    *secondSize = float(double(10.0f) * s);
    if (curvature == 0) return 0;

    float c1 = 0.0f, c2 = 0.0f;
    const int r = curvature_element_size(first, 0.0015f, &c1, &c2);
    // Curvature can only lower the first size. When it does not, a chain holding a surface with
    // several estimated loops still has its second size cut from 10 to 6.7 times the first.
    if (r < 2 && c1 < *firstSize) {
        *firstSize = c1;
        *secondSize = c2;
    } else if (r == 1 || r == 3) {
        *secondSize = float(double(*firstSize) * 6.7);
    }
    return 0;
}

int curvature_element_size(BSplineSurface* first, float sagitta, float* size, float* secondSize) {
    float best = 3.4028235e38f;
    bool found = false, several = false;
    for (const BSplineSurface* s = first; s != nullptr; s = s->next) {
        int loops = 0;
        float v = 0.0f;
        const int r = surface_curvature_size(s, sagitta, &loops, &v);
        if (loops > 1) several = true;
        if (r == 0) {
            found = true;
            if (v <= best) best = v;
        }
    }
    *size = best;
    *secondSize = best * 6.7f;
    if (!found) return several ? 3 : 2;
    return several ? 1 : 0;
}

int surface_curvature_size(const BSplineSurface* surface, float sagitta, int* loops, float* size) {
    *loops = 0;
    float smallest = 0.0f;
    for (const ModelCurve* loop = surface->firstLoop; loop != nullptr; loop = loop->next) {
        float v = 0.0f;
        if (loop_curvature_size(sagitta, loop, &v) != 0) continue;
        if (*loops == 0 || v < smallest) smallest = v;
        ++*loops;
    }
    if (*loops == 0) return 1;
    *size = smallest;
    return 0;
}

int loop_curvature_size(float sagitta, const ModelCurve* loop, float* size) {
    int points = 0;
    for (const ModelPoint* p = loop->first; p != nullptr; p = p->next) ++points;
    if (points < 3) return 1;
    const float lm = float(loop->Length() / (points - 1));
    const double h = 0.5 * lm;

    std::vector<std::pair<float, double>> records;  // radius, weight
    const ModelPoint* p = loop->first;
    const ModelPoint* q = p->next;
    // Points closer than half the mean segment are stepped over, since nearly coincident points
    // give unreliable circles. The window then moves on by one chosen point, so successive triples
    // share two points.
    for (;;) {
        while (q != nullptr && point_distance3f(p, q) < h) q = q->next;
        if (q == nullptr) break;
        const double l1 = point_distance3f(p, q);
        const ModelPoint* r = q->next;
        while (r != nullptr && point_distance3f(q, r) < h) r = r->next;
        if (r == nullptr) break;
        const double l2 = point_distance3f(q, r);
        double centre[3];
        float rho = 0.0f;
        // A radius above the sagitta keeps the square root in the chord formula below real.
        if (l1 + l2 >= 0.1 * lm && l1 + l2 <= 10.0 * lm && circle_through_points(p, q, r, centre, &rho) == 0 &&
            rho > sagitta)
            records.emplace_back(rho, l1 + l2);
        if (r->next == nullptr) break;
        p = q;
        q = r;
    }
    if (records.empty()) return 1;

    // Ascending radii are needed by the cut that follows: it keeps the tightest third. With 20
    // records 6 remain, with 11 only 3, and up to 10 all count.
    for (bool exchanged = true; exchanged;) {
        exchanged = false;
        for (size_t k = 1; k < records.size(); ++k)
            if (records[k].first < records[k - 1].first) {
                std::swap(records[k], records[k - 1]);
                exchanged = true;
            }
    }
    const size_t n = records.size();
    const size_t kept = n > 10 ? size_t(std::floor(0.33 * double(n))) : n;
    double sum = 0.0, weights = 0.0;
    for (size_t k = 0; k < kept; ++k) {
        sum += records[k].first * records[k].second;
        weights += records[k].second;
    }
    // Chord of a circle at the given sagitta: radius 1 and sagitta 0.0015 give about 0.1095.
    const double mean = sum / weights;
    *size = float(2.0 * std::sqrt(2.0 * mean * sagitta - double(sagitta) * sagitta));
    return 0;
}

int circle_through_points(const ModelPoint* p, const ModelPoint* q, const ModelPoint* r, double centre[3],
                          float* radius) {
    // Works in the plane of the points, with p as origin and q at (b, 0); r falls at (h, a). For q
    // = (2, 0) and r = (1, 1), xc = 1 and yc = 0, so the radius is 1.
    double e1[3] = {double(q->x) - p->x, double(q->y) - p->y, double(q->z) - p->z};
    const double b = std::sqrt(dot3d(e1, e1));
    if (b < 1e-9) return 1;
    for (double& c : e1) c /= b;
    double w[3] = {double(r->x) - p->x, double(r->y) - p->y, double(r->z) - p->z};
    const double h = dot3d(w, e1);
    for (int k = 0; k < 3; ++k) w[k] -= h * e1[k];
    const double a = std::sqrt(dot3d(w, w));
    if (a < 1e-9 || std::fabs(2 * a * b) < 1e-9) return 1;
    const double xc = b / 2;
    const double yc = (b * (a * a + h * h) - h * b * b) / (2 * a * b);
    *radius = float(std::sqrt(xc * xc + yc * yc));
    centre[0] = p->x + xc * e1[0] + yc * w[0] / a;
    centre[1] = p->y + xc * e1[1] + yc * w[1] / a;
    centre[2] = p->z + xc * e1[2] + yc * w[2] / a;
    return 0;
}
