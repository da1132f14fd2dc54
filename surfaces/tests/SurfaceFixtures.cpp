/*
 * Builds ready-made B-spline surfaces on the heap for the tests. The shape functions compute poles
 * row by row, u fastest, and hand them with knot vectors to make_surface, which narrows them to
 * floats. Trimmed shapes then go through with_loop or with_natural_loop, which append a loop in
 * parameters, evaluate its points in space and only then update the bounds. Each function returns
 * a raw pointer that the caller must free or hand on.
 */
#include "SurfaceFixtures.h"

#include "BSplineEval.h"
#include "BSplineSurface.h"
#include "ModelCurve.h"
#include "ModelPoint.h"

#include <cmath>

namespace fixtures {

namespace {

// Unit circle in four rational quarters: (x, y, weight).
std::vector<std::array<double, 3>> circle() {
    // cos 45 degrees, the weight that turns a quadratic with a corner pole into a true quarter
    // circle: halfway, x = (0.25 + 0.5w) / (0.5 + 0.5w) = 0.7071.
    const double w = std::sqrt(0.5);
    // Nine poles, the last repeating the first to close the circle. half_cone relies on entry 4
    // being (-1, 0), the start of the second half.
    return {{1, 0, 1}, {1, 1, w}, {0, 1, 1}, {-1, 1, w}, {-1, 0, 1},
            {-1, -1, w}, {0, -1, 1}, {1, -1, w}, {1, 0, 1}};
}

// Double inner knots keep the quarters separate arcs; 12 knots less degree 2 less 1 give the nine
// poles of circle().
const std::vector<double> kCircleKnots = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};

}  // namespace

// The knot vectors must not be empty, and poles must hold nu * nv entries.
BSplineSurface* make_surface(int degreeU, int degreeV, const std::vector<double>& knotsU,
                             const std::vector<double>& knotsV, const std::vector<Pole>& poles) {
    auto* s = new BSplineSurface;
    s->headerWord1 = 1;
    s->trimmed = 1;
    s->degreeU = degreeU;
    s->degreeV = degreeV;
    s->knotCountU = int(knotsU.size());
    s->knotCountV = int(knotsV.size());
    // For example, 6 knots of degree 2 give 3 poles.
    s->nu = s->knotCountU - degreeU - 1;
    s->nv = s->knotCountV - degreeV - 1;
    for (double k : knotsU) s->knotsU.push_back(float(k));
    for (double k : knotsV) s->knotsV.push_back(float(k));
    bool rational = false;
    for (const Pole& p : poles) {
        s->controlPoints.insert(s->controlPoints.end(), {float(p[0]), float(p[1]), float(p[2])});
        s->weights.push_back(float(p[3]));
        rational = rational || p[3] != 1.0;
    }
    // Weights are either complete, one for each pole, or absent; a single weight other than 1
    // keeps them all.
    if (rational) s->typeCode = 11;
    else s->weights.clear();
    // Read back from the stored floats, so the range ends equal the end knots even where the
    // doubles were rounded.
    s->umin = s->knotsU.front(), s->umax = s->knotsU.back();
    s->vmin = s->knotsV.front(), s->vmax = s->knotsV.back();
    return s;
}

BSplineSurface* with_natural_loop(BSplineSurface* s) {
    s->AppendLoop(natural_boundary_loop(s->umin, s->vmin, s->umax, s->vmax, 12, 12, s));
    evaluate_loop_points(s);
    s->UpdateBounds();
    return s;
}

BSplineSurface* with_loop(BSplineSurface* s, const std::vector<std::array<double, 2>>& corners, int steps) {
    auto* loop = new ModelCurve;
    loop->id = s->loopCounter++;
    // Ids come from the surface's counters, so they continue across its loops.
    auto add = [&](double u, double v) {
        auto* p = new ModelPoint;
        p->id = s->pointCounter++;
        p->u = float(u), p->v = float(v);
        model_curve_append_point(p, loop);
        ++loop->pointCount;
    };
    for (size_t i = 0; i < corners.size(); ++i) {
        const auto& a = corners[i];
        const auto& b = corners[(i + 1) % corners.size()];
        // Each side leaves out its end corner, which the next side adds as its start. The product
        // is a double before the division, so nothing truncates.
        for (int k = 0; k < steps; ++k) add(a[0] + (b[0] - a[0]) * k / steps, a[1] + (b[1] - a[1]) * k / steps);
    }
    // Closes the loop, for corners.size() * steps + 1 points in total.
    add(corners[0][0], corners[0][1]);
    s->AppendLoop(loop);
    evaluate_loop_points(s);
    s->UpdateBounds();
    return s;
}

// Compares floats exactly, so pass the very values a corner was given. For the corner that closes
// a loop, the opening point is found.
ModelPoint* loop_point_at(ModelCurve* loop, float u, float v) {
    for (ModelPoint* p = loop->first; p; p = p->next)
        if (p->u == u && p->v == v) return p;
    return nullptr;
}

BSplineSurface* plane(double w, double h) {
    return make_surface(1, 1, {0, 0, w, w}, {0, 0, h, h},
                        {{0, 0, 0, 1}, {w, 0, 0, 1}, {0, h, 0, 1}, {w, h, 0, 1}});
}

BSplineSurface* quarter_cylinder(double r, double h) {
    const double w = std::sqrt(0.5);
    std::vector<Pole> poles;
    for (double z : {0.0, h})
        for (const Pole& p : {Pole{r, 0, z, 1}, Pole{r, r, z, w}, Pole{0, r, z, 1}}) poles.push_back(p);
    return make_surface(2, 1, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 1}, poles);
}

BSplineSurface* cylinder_wall(double r, double h) {
    std::vector<Pole> poles;
    for (double z : {0.0, h})
        for (const auto& c : circle()) poles.push_back({r * c[0], r * c[1], z, c[2]});
    BSplineSurface* s = make_surface(2, 1, kCircleKnots, {0, 0, 1, 1}, poles);
    // Replaces the 11 that make_surface set for the weights, so it has to come after that call.
    s->typeCode = 12;
    return s;
}

// Sweeps a meridian arc around the circle, multiplying the two weights. With a = 60 degrees the
// middle row has radius 0.577r, height r and weight 0.866. The first row has radius 0, so its nine
// poles coincide and the side v = 0 collapses to a point.
BSplineSurface* dome(double r, double a) {
    // Meridian from the pole to the rim: (radius from the axis, height, weight).
    const double m[3][3] = {{0, r, 1}, {r * std::tan(a / 2), r, std::cos(a / 2)}, {r * std::sin(a), r * std::cos(a), 1}};
    std::vector<Pole> poles;
    for (const auto& row : m)
        for (const auto& c : circle()) poles.push_back({row[0] * c[0], row[0] * c[1], row[1], row[2] * c[2]});
    return make_surface(2, 2, kCircleKnots, {0, 0, 0, 1, 1, 1}, poles);
}

BSplineSurface* half_cone(double r, double h, int half) {
    const double slant = std::hypot(r, h);
    const auto c = circle();
    std::vector<Pole> poles;
    for (const double z : {0.0, h})
        for (int i = 0; i < 5; ++i) {
            // Half 0 takes entries 0 to 4 and half 1 entries 4 to 8, sharing the pole at (-1, 0);
            // other values of half run out of range.
            const auto& q = c[std::size_t(4 * half + i)];
            const double radius = z == 0.0 ? r : 0.0;
            poles.push_back({radius * q[0], radius * q[1], z, q[2]});
        }
    BSplineSurface* s = make_surface(2, 1, {0, 0, 0, 1, 1, 2, 2, 2}, {0, 0, slant, slant}, poles);
    // Two apex points, 33 rim points and the closing point make 36. The rim step 2 / 32 = 0.0625
    // is exact in float.
    std::vector<std::array<double, 2>> loop = {{2, slant}, {0, slant}};
    for (int k = 0; k <= 32; ++k) loop.push_back({2.0 * k / 32, 0});
    return with_loop(s, loop);
}

BSplineSurface* bump() {
    std::vector<Pole> poles;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            // Only the four inner poles are raised. At the middle they carry 0.75 * 0.75 of the
            // basis, so the top is at 5 * 0.5625 = 2.8125, not 5.
            const double z = (i == 1 || i == 2) && (j == 1 || j == 2) ? 5.0 : 0.0;
            poles.push_back({i * 10.0 / 3, j * 10.0 / 3, z, 1});
        }
    return make_surface(3, 3, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}, poles);
}

BSplineSurface* quad_plate(const std::array<double, 3>& p00, const std::array<double, 3>& p10,
                           const std::array<double, 3>& p01, const std::array<double, 3>& p11, int steps) {
    auto pole = [](const std::array<double, 3>& p) { return Pole{p[0], p[1], p[2], 1.0}; };
    BSplineSurface* s = make_surface(1, 1, {0, 0, 1, 1}, {0, 0, 1, 1}, {pole(p00), pole(p10), pole(p01), pole(p11)});
    return with_loop(s, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, steps);
}

BSplineSurface* bent_piece(double o) {
    const double r = 4.0, h = 3.0, w = std::sqrt(0.5);
    std::vector<Pole> poles;
    // Here u is the height, so z runs in the inner loop, the reverse of quarter_cylinder.
    for (const Pole& p : {Pole{r, 0, 0, 1}, Pole{r, r, 0, w}, Pole{0, r, 0, 1}})
        for (double z : {0.0, h}) poles.push_back({p[0], p[1], z, p[3]});
    BSplineSurface* s = make_surface(1, 2, {o, o, o + 6.5, o + 6.5}, {0, 0, 0, 13, 13, 13}, poles);
    // Slanted sides, so u and v both change along each one; 5 * 40 points plus the closing one.
    return with_loop(s, {{o + 0.3, 0.5}, {o + 6.2, 1.0}, {o + 5.8, 12.5}, {o + 3, 12.9}, {o + 0.5, 11.0}}, 40);
}

BSplineSurface* kinked_plate(double bend, double skew) {
    const double l = 10.0, b = bend * M_PI / 180.0, t = skew * M_PI / 180.0;
    std::vector<Pole> poles;
    for (const double y : {0.0, 10.0}) {
        poles.push_back({0, y, 0, 1});
        poles.push_back({l, y, 0, 1});
        // The offset is l times a unit vector, so bending and skewing keep the panel's side at
        // length 10. With bend = 90 and skew = 0 the outer edge lies at (10, y, 10).
        poles.push_back({l + l * std::cos(b) * std::cos(t), y + l * std::sin(t), l * std::sin(b) * std::cos(t), 1});
    }
    return with_natural_loop(make_surface(1, 1, {0, 0, 0.5, 1, 1}, {0, 0, 1, 1}, poles));
}

BSplineSurface* fan_and_wall() {
    std::vector<Pole> poles;
    // The first pole ignores y, which collapses the side u = 0. The repeated pole makes the u
    // derivative fall to zero as u reaches 0.5 from the fan, while on the wall side it does not.
    for (const double y : {0.0, 10.0})
        for (const Pole& p : {Pole{0, 5, 0, 1}, Pole{10, y, 0, 1}, Pole{10, y, 0, 1}, Pole{10, y, 5, 1}, Pole{10, y, 10, 1}})
            poles.push_back(p);
    return with_natural_loop(make_surface(2, 1, {0, 0, 0, 0.5, 0.5, 1, 1, 1}, {0, 0, 1, 1}, poles));
}

BSplineSurface* folded_strip() {
    // The v net in (x, y): out to 30, back to 10 and out again, rising by a few tenths.
    const std::array<std::array<double, 2>, 6> net = {{{0, 0}, {6, 0}, {14, 0}, {30, 0}, {10, 0.25}, {16, 0.3}}};
    std::vector<Pole> poles;
    // Each net point yields two poles, at z = 0 and z = 10, as u runs along z and is fastest.
    for (const auto& [x, y] : net)
        for (const double z : {0.0, 10.0}) poles.push_back({x, y, z, 1});
    return with_natural_loop(make_surface(1, 3, {0, 0, 1, 1}, {0, 0, 0, 0, 0.25, 0.5, 1, 1, 1, 1}, poles));
}

}  // namespace fixtures
