// Point-in-region tests in the parameter plane: crossing counts along one straight line
// through the point, with tolerances that make points on the boundary a case of their
// own.  Arrays are counted from 0 (point 1 is x[0]); loop ends in lend[] are 1-based
// last-point numbers, as the boundary tables hold them.
#pragma once

namespace pellum {

struct Mesher;

void PT_IN_LOOP(const float* x, const float* y, int m, float x0, float y0, float* cross,
                int& nc, int& ins);
void PT_IN_LOOP_TOL(const float* x, const float* y, int m, float x0, float y0, float* cross,
                    int& nc, int& ins, float& tol);
// dir 1: the line v = x0, crossings are u values; dir 2: the line u = x0.
// cross must hold 100 values.
void ISO_CROSS(const float* u, const float* v, float t0, float t1, float x0, int pcf,
               const int* lend, int nl, float* cross, int& nc, int dir, int& err, float& tol);
// As ISO_CROSS with the tolerance 1e-5; cross must hold 1000 values.
void ISO_CROSS_FIX(const float* u, const float* v, float t0, float t1, float x0, int pcf,
                   const int* lend, int nl, float* cross, int& nc, int dir, int& err);
void CROSS_PARITY(float t, const float* cross, int nc, int& ins);
void CROSS_PARITY_ON(float t, const float* cross, int nc, int& ins);
void UV_INSIDE(Mesher& m, float u, float v, const float* bu, const float* bv, const int* lend,
               int nl, int pcf, int& ins);
void DIST_PT_SEG2D(const float* a, const float* b, const float* c, float& d, float& t);
void DIST2D(const float* a, const float* b, float& d);

}  // namespace pellum
