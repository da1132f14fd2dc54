// Bending and unbending of the material on its way from the binder to a point
// of the part, gathered element by element along the flow path.
#pragma once

#include "base/Solver.h"

namespace kolvex {

// The cut of a path line with one element.
struct Chord {
  double x1[3] = {0, 0, 0};  // end towards the binder (smallest position along the path)
  double x2[3] = {0, 0, 0};
  int segs[2] = {0, 0};  // boundary segments where the line enters and leaves
  double dir[3] = {0, 0, 0};
  double len = 0.0;
  double kappa = 0.0;  // bending measure of the element along the chord
};

// Strain increment of the flow path of the point into out (ex, ey, gamma);
// returns the friction term. ierr 40 from the material law (out not written),
// which follows the stress-strain curve given (material_curve).
double autobend(Solver& s, ElementNotes& notes, int curve, int& ierr, const ElmWork& rec, const PntWork& pnt,
                double out[3]);
// Cuts the line a x + b y + c = 0 with the element of rec.
Chord chordcut(const Solver& s, double a, double b, double c, const ElmWork& rec, const PntWork& pnt);
// The segment through which the path along d leaves the element (0 = none);
// which is 1 or 2, the chord end on that segment.
int nextcut(const Solver& s, const ElmWork& rec, const Chord& chord, const double d[2], int& which);
// Strain increment of one crossing at distance dist of the path length lp.
double bendstep(Solver& s, ElementNotes& notes, int curve, int& ierr, double dist, double lp, double dkappa,
                const PntWork& pnt, const double u[2]);

}  // namespace kolvex
