/*
 * Does 4 x 4 matrix arithmetic on arrays the caller supplies, with no allocation and no state kept
 * between calls. Translation and rotation fill an identity with their own elements and hand it to
 * mat4_multiply as the right factor, so they act on a vector before m does.
 */
#include "Matrix4.h"

#include <cmath>

double* mat4_identity(double* m) {
    if (m == nullptr) return m;
    // The diagonal lies at 0, 5, 10 and 15, the multiples of 5.
    for (int k = 0; k < 16; ++k) m[k] = k % 5 == 0 ? 1.0 : 0.0;
    return m;
}

double* mat4_add(double* a, const double* b) {
    if (a == nullptr || b == nullptr) return a;
    for (int k = 0; k < 16; ++k) a[k] += b[k];
    return a;
}

bool mat4_equal(const double* a, const double* b) {
    if (a == nullptr || b == nullptr) return false;
    for (int k = 0; k < 16; ++k)
        if (a[k] != b[k]) return false;
    return true;
}

double* mat4_multiply(const double* a, const double* b, double* out) {
    if (a == nullptr || b == nullptr || out == nullptr) return out;
    double x[16], y[16];
    // Both factors are copied first, since later sums still need elements that writing out would
    // overwrite when it is a or b.
    for (int k = 0; k < 16; ++k) x[k] = a[k], y[k] = b[k];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += x[4 * r + k] * y[4 * k + c];
            out[4 * r + c] = sum;
        }
    return out;
}

double* mat4_translate(const double* m, double* out, double x, double y, double z) {
    if (m == nullptr || out == nullptr) return out;
    double t[16];
    mat4_identity(t);
    t[3] = x, t[7] = y, t[11] = z;
    return mat4_multiply(m, t, out);
}

double* mat4_rotate_axis(const double* m, double* out, double angle, int axis) {
    if (m == nullptr || out == nullptr || axis < 1 || axis > 3) return out;
    const double c = std::cos(angle), s = std::sin(angle);
    double r[16];
    mat4_identity(r);
    // The two axes turned: (1, 2) about x, (2, 0) about y, (0, 1) about z.
    const int i = axis % 3, j = (axis + 1) % 3;
    r[4 * i + i] = c, r[4 * i + j] = -s;
    r[4 * j + i] = s, r[4 * j + j] = c;
    return mat4_multiply(m, r, out);
}

double* mat4_transform(const double* m, const double* v, double* out) {
    if (m == nullptr || v == nullptr || out == nullptr) return out;
    // The copy lets out be v itself; m is read in place, so out must not overlap it.
    const double x[4] = {v[0], v[1], v[2], v[3]};
    for (int r = 0; r < 4; ++r) out[r] = m[4 * r] * x[0] + m[4 * r + 1] * x[1] + m[4 * r + 2] * x[2] + m[4 * r + 3] * x[3];
    return out;
}
