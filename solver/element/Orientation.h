// Element orientation estimate and the mesh boundary tables: neighbours across
// element edges, free sides linked into chains, boundary nodes.
#pragma once

#include "base/Solver.h"

namespace kolvex {

void rotest(Solver& s, int& ierr, int ndim3, int ndim2, int nelem, int nslot);
void adjacency(Solver& s, int nelem, int npoin, int nslot, int& ierr);
void freesides(Solver& s, int& ierr, int nelem);
void sidenorm(Solver& s);
double rotnbr(const Solver& s, const ElmWork& rec, int j);
// Signed angle between a and b (normalised in place), sign from nrm.
double sangle(double a[3], double b[3], const double nrm[3]);

}  // namespace kolvex
