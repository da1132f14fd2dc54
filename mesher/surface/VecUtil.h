// Small single-precision vector helpers of the per-surface and patch meshers.
#pragma once

#include <cmath>

namespace pellum::vec {

inline float dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline void sub3(const float* a, const float* b, float* r)
{
    r[0] = a[0] - b[0];
    r[1] = a[1] - b[1];
    r[2] = a[2] - b[2];
}

inline void cross3(const float* a, const float* b, float* r)
{
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    r[0] = x;
    r[1] = y;
    r[2] = z;
}

inline float dist3(const float* a, const float* b)
{
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// UNITV3: status 1 and the vector normalised, -1 (length 0) when no
// component exceeds 1e-20.
inline int unitv3(float* a, float& len)
{
    const float m = std::fmax(std::fabs(a[0]), std::fmax(std::fabs(a[1]), std::fabs(a[2])));
    if (m <= 1e-20f) {
        len = 0.0f;
        return -1;
    }
    const float q = a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
    len = q > 1e-12f ? std::sqrt(q) : m;
    a[0] /= len;
    a[1] /= len;
    a[2] /= len;
    return 1;
}

// UNITV3T: status -1 (vector unchanged, len = squared length) when not longer
// than the tolerance (0 or less means 0.01).
inline int unitv3t(float* a, float& len, float& tol)
{
    if (tol <= 0.0f) tol = 0.01f;
    const float q = a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
    if (q <= tol * tol) {
        len = q;
        return -1;
    }
    len = std::sqrt(q);
    a[0] /= len;
    a[1] /= len;
    a[2] /= len;
    return 1;
}

// UNITV2: status -1 and the vector unchanged when shorter than the tolerance
// (raised to at least 1e-6 and written back).
inline int unitv2(float* a, float& len, float& tol)
{
    if (tol < 1e-6f) tol = 1e-6f;
    const float q = a[0] * a[0] + a[1] * a[1];
    if (q < tol * tol) {
        len = q;
        return -1;
    }
    len = std::sqrt(q);
    if (len < tol) return -1;
    a[0] /= len;
    a[1] /= len;
    return 1;
}

inline int unitv2(float* a, float& len)
{
    float tol = 1e-6f;
    return unitv2(a, len, tol);
}

}  // namespace pellum::vec
