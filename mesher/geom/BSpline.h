// The current surface and B-spline surface evaluation.  LOAD_SURF makes one surface of
// the table current; the evaluation routines take its degrees, knots and box from the
// current surface and its weights and control points from the tables.
#pragma once

namespace pellum {

struct Mesher;

void LOAD_SURF(Mesher& m, int ns);
// mode 1: one point at (u,v) into p[0..2]; n >= 2: n points along u at v; -n <= -2: n
// points along v at u; -1: one point at (u, VMAX).  p receives 3 floats per point.
void EVAL_SURF(Mesher& m, int ns, int mode, float u, float v, float* p);
// Basis functions of degree mdeg over knot[1..k+mdeg+2] (1-based array); b[1..k+1].
void BSPL_BASIS(int k, int mdeg, float t, const float* knot, float* b, int& span);
// Grid of (nu+1) x (nv+1) points; x, y, z hold 200 x 200 values, x[(j-1)*200 + i-1] the
// point of the i-th u value and the j-th v value.  uvals/vvals are 1-based (201 values).
void SURF_GRID(Mesher& m, int ns, int& nu, int& nv, float* x, float* y, float* z, int given,
               float* uvals, float* vvals);
void SURF_NORMAL(Mesher& m, int ns, float u, float v, const float* pref, float* n,
                 int& status);

}  // namespace pellum
