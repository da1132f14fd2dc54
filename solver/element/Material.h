// The material law: flow stress over equivalent true strain (power law with a
// straight start and a straight continuation, or a user curve) and the
// operations around it.
#pragma once

#include "base/Solver.h"

namespace kolvex {

constexpr int kErrCurveNotMonotonic = 40;

double effstrain(const double c[3], const double e[3]);
double flowstress(const Solver& s, double k, double eps, double n);
double hardslope(const Solver& s, double k, double eps, double n);
double flowstrain(Solver& s, int& ierr, double k, double sig, double n);
double secmod(const Solver& s, double k, double eps, double n);
double plaswork(const Solver& s, double sig, double eps, double n);
double unitstress(const Solver& s, double k);
double unifstrain(const Solver& s, double n);
double bendfac(double a, double n, double r, double d, double e);
void pntstrength(const Solver& s, PntWork& pnt, const double c[3], int m);
int segstrain(const Solver& s, double eps);
int segstress(const Solver& s, double sig);
double segslope(const Solver& s, int k);
// Sets the active curve for material m (0 when m has no curve).
void select_curve(Solver& s, int m);
// The stress of a point's strain through the secant modulus of material imat,
// which becomes the active curve.
void pointstress(Solver& s, int imat, const double eps[3], double sig[3]);
// Material of integration point ip of element e in a welded blank.
int twbval(const Solver& s, int e, int ip, int option);

}  // namespace kolvex
