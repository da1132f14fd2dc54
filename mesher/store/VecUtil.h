// Vector, distance and sorting utilities of the mesher, in single precision: the one
// vector-helper header of every mesher folder.
// 3-vectors are three consecutive floats.  The list routines take plain C arrays
// counted from 0 (entry 1 of a list is element [0]).  A status of 1 means success and
// -1 failure.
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

// UNITV3 of the per-surface meshers: status 1 and the vector normalised, -1 (length 0)
// when no component exceeds 1e-20.  Kept apart from UNITV3 below, which gives the
// squared length on that failure, because callers of each read the length they get.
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

// Twice the vector area of a polygon of n corners, summed in double precision as a fan
// from its first corner (its direction is the polygon's normal, turning with the corners);
// corner(k) gives the k-th corner's three floats.
template <class Corner>
inline void fanCross(int n, Corner corner, double s[3])
{
    s[0] = s[1] = s[2] = 0;
    const float* a = corner(0);
    for (int k = 1; k + 1 < n; ++k) {
        const float* b = corner(k);
        const float* c = corner(k + 1);
        const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
        const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
        s[0] += u[1] * v[2] - u[2] * v[1];
        s[1] += u[2] * v[0] - u[0] * v[2];
        s[2] += u[0] * v[1] - u[1] * v[0];
    }
}

}  // namespace pellum::vec

namespace pellum {

struct Mesher;

void CROSS3(const float* a, const float* b, float* c);
float DOT3(const float* a, const float* b);
void DIST3(const float* p, const float* q, float& d);
float DIST3F(const float* p, const float* q);
// DIST2_XY: the distance of two points of the plane.
void DIST2_XY(float x1, float y1, float x2, float y2, float& d);
// UNITV3: as vec::unitv3, but the squared length on failure.
void UNITV3(float* v, int& status, float& length);
void UNITV3T(float* v, int& status, float& length, float& tol);
// DIST_PT_SEG: the distance from p to the segment a-b and the foot's parameter t (t
// within 0.001 of an end is that end); a segment shorter than `shortest` is its start.
void DIST_PT_SEG(const float* a, const float* b, const float* p, float& dist, float& t,
                 float shortest = 0.001f);
void TO_LOCAL3(const float* e1, const float* e2, const float* e3, const float* o,
               const float* p, float* q);
// box[0..2] minimum x, y, z and box[3..5] maximum of n points pts[3*i..3*i+2].
void BBOX3(const float* pts, int n, float* box);
// Boxes as (min x, max x, min y, max y, min z, max z).
int BOX_OVERLAP(const float* a, const float* b);
inline int imin(int a, int b) { return a < b ? a : b; }

void SORT_R(float* a, int n);
void CMP_TOL(float x, float y, float tol, int& r);
void DEDUP_PAIRS(float* a, int& n);
void NOT_IN_LIST(int value, const int* list, int n, int& flag);

// Heap sorts, ascending by key; the carried arrays move with the key.
void HSORT_RI(float* key, int* c1, int n);
void HSORT_R(float* key, int n);
void HSORT_R2I(float* key, int* c1, int* c2, int n);
void HSORT_I2I(int* key, int* c1, int* c2, int n);
// Key is x of the points p[3*i]; the whole point moves.
void HSORT_P3I(float* p, int* c1, int* c2, int* c3, int n);

// COPY_CTRL_NET: control points of surface ns into net[(j*400 + i)*3 + k] for
// control point i (u, from 0) and j (v, from 0); nothing when a count exceeds 400.
void COPY_CTRL_NET(Mesher& m, int ns, int mu, int nv, float* net);

}  // namespace pellum
