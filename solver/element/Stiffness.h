// The membrane stiffness, restraint terms and internal force of one area
// integration point of the current element.
#pragma once

#include "base/Solver.h"

namespace kolvex {

// What the element driver keeps between the integration points of one element.
struct ElementScratch {
  int imat = 0;
  double t0 = 1.0;
  int curve = 0;  // stress-strain curve of imat (material_curve)
  double dvolu = 0.0;
  double alpha = 0.0;
  double disp2[9][2] = {};
  double elcod[9][3] = {};
  double dmat[3][3] = {};  // secant material matrix D
  double eps[3] = {0, 0, 0};
  double sigma[3] = {0, 0, 0};  // the point's stress; the bend term may replace it
  PntWork pnt;
  double beadFrame[4] = {1, 0, 0, 1};  // normal and tangent of the last bead piece crossed
  double bendFrame[4] = {1, 0, 0, 1};  // the same for bend pieces
  double bendOut[3] = {0, 0, 0};       // bend-line stress at the edge points of the element
};

// One area point: adds the membrane stiffness (upper triangle) and the
// restraint terms to ew.estif and column ielem of s.eload; ierr 712 on a
// degenerate element.
void stifrm(Solver& s, ElementWork& ew, ElementScratch& w, int ielem, int igaus, int& ierr);
// Material state of the point: thickness ratio, D and the point record.
void matstate(Solver& s, ElementScratch& w, double& tr);
// The prior strain of the point, turned by the element angle, into w.pnt.prior.
void priorstrain(Solver& s, ElementScratch& w, int ielem, int igaus);
// Turns a strain vector (ex, ey, gamma) by the angle theta.
void rotstrain2(double v[3], double theta);
// sigma = D eps; eload(:, ielem) += B^T sigma dvolu.
void intforce(Solver& s, const ElementWork& ew, ElementScratch& w, int ielem, int nnode);

}  // namespace kolvex
