// Geometry services on the current B-spline surface that nothing in the main run calls:
// the derivatives of a non-rational surface, unit tangents and normal at a parameter
// point, a planarity test and a collapsed-side test of the control net, the lengths of
// the parameter-boundary curves, the direction of the u chord, and the nearest grid
// point to a 3-D point.  Messages are console lines.
#pragma once

namespace pellum {

struct Mesher;

constexpr int kMaxDerivDegree = 19;  // degrees the derivative tables hold
constexpr int kMaxDerivOrder = 9;

// find_knot_span on a 1-based knot vector t: high when x lies within 0.0001 of
// t[high + 1], else the m in low..high with t[m] <= x < t[m + 1] (binary search).
int find_knot_span(int low, int high, float x, const float* t);
// basis_derivs: ders[k][j], k = 0..n, the k-th derivative of the p + 1 basis functions
// that are not zero on span (1-based knots t); status 1 on a knot difference below 0.0001.
void basis_derivs(int span, float x, int p, int n, const float* t,
                  float ders[kMaxDerivOrder + 1][kMaxDerivDegree + 1], int& status);
// surf_derivs: skl[k][l] the mixed derivative d^(k+l)S / du^k dv^l for k, l = 0..d of a
// non-rational surface (net as COPY_CTRL_NET fills it); derivatives above a degree are 0.
void surf_derivs(const float* uknot, int k1, int m1, const float* vknot, int k2, int m2,
                 const float* net, float u, float v, int d,
                 float skl[kMaxDerivOrder + 1][kMaxDerivOrder + 1][3], int& status);

// SURF_TANGENTS: unit dS/du and dS/dv of the current surface (ns), status 1 each, or -1.
void SURF_TANGENTS(Mesher& m, int ns, float u, float v, float* tu, float* tv, int& su, int& sv);
// SURF_NORMAL_DERIV: unit normal at (u, v); status 1 when none was found.
void SURF_NORMAL_DERIV(Mesher& m, int ns, float u, float v, float* n, int& status);
// CHECK_PLANE: 1 when the control net of surface ns is planar, else 0.
int CHECK_PLANE(Mesher& m, int ns);
// DEGEN_SIDE: flag 1 and the side (1..4) of the first collapsed side of the current
// surface's control net (ns), else 0, 0.
void DEGEN_SIDE(Mesher& m, int ns, int& flag, int& side);
// BOX_EDGE_LEN: lu the longer of the u-borders (v = VMIN or VMAX) measured on the
// surface and vat its v; lv the longer of the v-borders (u = UMAX or UMIN) and uat its u.
// Nothing is written unless 1 <= ns <= NSURF.
void BOX_EDGE_LEN(Mesher& m, int ns, float& lu, float& vat, float& lv, float& uat);
// SURF_EXTENTS: the longer of the two u-boundary curves and of the two v-boundary curves.
void SURF_EXTENTS(Mesher& m, int ns, float& lu, float& lv);
// U_CHORD_CHECK: 1 when the u chord lies within about 45 degrees of dir or its
// opposite, else 2; 0 for an irregular surface.
int U_CHORD_CHECK(Mesher& m, int ns, const float* dir);
// NEAREST_UV_GRID: (u, v) of the nearest grid point to p after refinement.
void NEAREST_UV_GRID(Mesher& m, int ns, const float* p, float& u, float& v);

}  // namespace pellum
