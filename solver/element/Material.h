// The material law: flow stress over equivalent true strain (power law with a
// straight start and a straight continuation, or a user curve) and the
// operations around it.
#pragma once

#include "base/Solver.h"

namespace kolvex {

constexpr int kErrCurveNotMonotonic = 40;

double effstrain(const double c[3], const double e[3]);
// The law's functions take the stress-strain curve they follow: a curve number
// from material_curve, 0 for the power law.
double flowstress(const Solver& s, int curve, double k, double eps, double n);
double hardslope(const Solver& s, int curve, double k, double eps, double n);
// A curve that does not rise gives ierr 40 and its line in the summary (through notes).
double flowstrain(Solver& s, ElementNotes& notes, int curve, int& ierr, double k, double sig, double n);
double secmod(const Solver& s, int curve, double k, double eps, double n);
double plaswork(const Solver& s, int curve, double sig, double eps, double n);
double unitstress(const Solver& s, int curve, double k);
double unifstrain(const Solver& s, int curve, double n);
double bendfac(double a, double n, double r, double d, double e);
// Strength, anisotropy and uniform strain of material m at a point (its own curve).
void pntstrength(const Solver& s, PntWork& pnt, const double c[3], int m);
int segstrain(const Solver& s, int curve, double eps);
int segstress(const Solver& s, int curve, double sig);
double segslope(const Solver& s, int curve, int k);
// The stress-strain curve of material m: m when it has one, else 0.
int material_curve(const Solver& s, int m);
// The stress of a point's strain through the secant modulus of material imat.
void pointstress(const Solver& s, int imat, const double eps[3], double sig[3]);
// Material of integration point ip of element e in a welded blank.
int twbval(const Solver& s, int e, int ip, int option);

}  // namespace kolvex
