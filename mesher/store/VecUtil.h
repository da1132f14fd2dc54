// Vector, distance and sorting utilities of the mesher, in single precision.
// 3-vectors are three consecutive floats.  The list routines take plain C arrays
// counted from 0 (entry 1 of a list is element [0]).  A status of 1 means success and
// -1 failure.
#pragma once

namespace pellum {

struct Mesher;

void CROSS3(const float* a, const float* b, float* c);
float DOT3(const float* a, const float* b);
void DIST3(const float* p, const float* q, float& d);
float DIST3F(const float* p, const float* q);
void UNITV3(float* v, int& status, float& length);
void UNITV3T(float* v, int& status, float& length, float& tol);
void DIST_PT_SEG(const float* a, const float* b, const float* p, float& dist, float& t);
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
