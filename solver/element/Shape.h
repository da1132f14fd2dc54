// Element types with their integration rules, shape functions, Jacobians,
// element frames and the small vector and matrix routines of the element code.
#pragma once

#include "base/Solver.h"

namespace kolvex {

constexpr int kErrJacobian = 712;

struct ElementType {
  int nnode, nperim, ngaum, ngaus, nsidn;
  double node[9][2];  // natural coordinates of the node slots
  double gp[9][3];    // area points: xi, eta, weight
  double egp[3][2];   // edge points: abscissa, weight
};

// The type table for codes 0 to 6; codes 0, 3 and 6 have no element.
const ElementType& element_type(int code);

// Shape functions and natural derivatives at (xi, eta); note the argument order.
void shapfn(double deriv[9][2], double eta, double xi, int nnode, double shape[9]);
// J(i,j) = sum_k deriv(i,k) elcod(j,k) over the first ndime coordinates.
void jacmat(const double deriv[9][2], double& djacb, const double elcod[9][3], int ndime, double jac[3][3], int nnode);
// Jacobian, its inverse and the Cartesian derivatives into the working arrays;
// ierr 712 for a non-positive determinant unless the user-defined blank runs
// (its lines go to the debug file through k's notes).
void jacobm(Solver& s, ElementWork& k, const double elcod[9][3], int ielem, int& ierr, int ndime, int nnode);
// The element's local frame and local coordinates for the element in k.elm.
void elmframe(const Solver& s, ElementWork& k, double disp2[9][2], double elcod[9][3], int ndime, int nnode,
              double alpha);
void elmframe_for(const Solver& s, ElementWork& k, double disp2[9][2], double elcod[9][3], int ndime, int nnode,
                  double alpha, double tOut[9], double& a0Out, const ElmWork& work);
void bmatrix(ElementWork& k, int nnode);
void anisocoef(const Solver& s, int imat, double c[3]);
// Anisotropy matrix of size n (3 or 4), stored by columns with leading dimension ld.
void hillmat(double* p, int ld, int n, const double c[3]);
// Principal values and half the principal angle of (a, b, c).
void princ2d(double out[3], const double v[3]);
// k-th edge integration point of the type on the segment from a to b (natural coordinates).
void edgepoint(int type, int k, const double a[2], const double b[2], double p[2]);
// For each edge integration point of the segment a-b, the nearest area point (first of equals).
void nearpoint(int type, const double a[2], const double b[2], int igp[3]);

void vaxpy(double* y, const double* b, double alpha, const double* x, int n);
void vscale(double* y, double alpha, const double* x, int n);
void vnorm(double& s, const double* x, int n);
void vcross(double c[3], const double a[3], const double b[3]);
double angle2(double a, double b);
void matmul(double* c, const double* a, const double* b, int m, int k, int n);
void matmul_tn(double* c, const double* a, const double* b, int m, int k, int n);
void matmul_sq(double* c, const double* a, const double* b, int n);
void matmul_rect(double* c, const double* a, const double* b, int n, int m);
void transpose_sq(double* a, int n);
void rotate_tensor(double* c, const double* a, const double* r, int n);
void rotate_strain(double out[3], const double e[3], const double r[4], int f);
void sidetest(const double* p, double& s, double& prod, int stride, int n, const double d[2], const double x[2]);

}  // namespace kolvex
