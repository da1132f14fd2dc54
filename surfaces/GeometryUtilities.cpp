/*
 * Stateless helpers that convert strain measures, evaluate element shape functions and intersect,
 * clamp, copy or normalise small float arrays. They do not call one another, and array results go
 * straight into the caller's storage. The intersection and the normalisation compute in double and
 * round to float only when storing.
 */
#include "GeometryUtilities.h"

#include "QZVQuad4Element.h"
#include "QZVTri3Element.h"
#include "Units.h"

#include <cmath>
#include <cstring>

double true_strain_to_percent(double x) { return TrueToEngineeringStrain(x); }

// The logarithm falls to about -4.605 towards -99, so the fixed -5 lies below every computed value
// and keeps the order; a NaN also gives -5.
double percent_to_true_strain(double x) { return x > -99.0 ? std::log(1.0 + x / 100.0) : -5.0; }

double thinning_of_thickness_strain(double thicknessStrain) { return -thicknessStrain; }

int scale_by_exp_neg(double* output, double a, double b) {
    if (output == nullptr) return 1;
    *output = b * std::exp(std::fabs(a) <= 1e-10 ? 0.0 : -a);
    return 0;
}

void shape_functions(double r, double s, int n, double* output) {
    if (output == nullptr || n <= 0) return;
    // Results fill only the first 3 n doubles: for n = 4 the values sit at 0 to 3, d/dr from 4 and
    // d/ds from 8, while 12 to 23 stay zero.
    for (int k = 0; k < 6 * n; ++k) output[k] = 0.0;
    if (n == 3) {
        const QZVTri3Element e(0, 0);
        e.ShapeFunctions(r, s, output);
        e.ShapeDerivatives(r, s, output + 3, output + 6);
    } else if (n == 4) {
        const QZVQuad4Element e(0, 0);
        e.ShapeFunctions(r, s, output);
        e.ShapeDerivatives(r, s, output + 4, output + 8);
    }
}

int intersect_segments2f(const float p1[2], const float p2[2], const float q1[2], const float q2[2],
                         float out[2]) {
    const double dxP = double(p2[0]) - p1[0], dyP = double(p2[1]) - p1[1];
    const double dxQ = double(q2[0]) - q1[0], dyQ = double(q2[1]) - q1[1];
    const double det = dxQ * dyP - dyQ * dxP;
    if (std::fabs(det) < 1e-6) return 1;
    // For P (0, 0)-(2, 0) and Q (1, -1)-(1, 1), det is -4 and t = -2 / -4 = 0.5, giving (1, 0).
    const double t = ((double(q1[1]) - p1[1]) * dxQ - (double(q1[0]) - p1[0]) * dyQ) / det;
    if (t < -0.00001 || t > 1.00001) return 2;
    out[0] = float(p1[0] + t * dxP);
    out[1] = float(p1[1] + t * dyP);
    return 0;
}

void clamp_point2f(float point[2], float umin, float vmin, float umax, float vmax) {
    if (point[0] < umin) point[0] = umin;
    if (point[1] < vmin) point[1] = vmin;
    if (point[0] > umax) point[0] = umax;
    if (point[1] > vmax) point[1] = vmax;
}

void copy_float_pairs(const float* source, float* destination, const int* count) {
    if (source == nullptr || destination == nullptr || count == nullptr || *count <= 0) return;
    // memmove lets the two ranges overlap.
    std::memmove(destination, source, sizeof(float) * 2 * size_t(*count));
}

void vec3f_normalize(float v[3]) {
    const double length = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
    if (length > 1e-10)
        for (int k = 0; k < 3; ++k) v[k] = float(v[k] / length);
}
