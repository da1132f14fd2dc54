// Strain of the flat shape relative to the part shape at one integration point.
#pragma once

#include "base/Solver.h"

namespace kolvex {

// u: nodal displacements (flat minus local part position), u[k][0..1];
// the Cartesian derivatives are those of k.ea.cartd. Returns omega and eps.
void outstrain(Solver& s, ElementWork& k, const double u[9][2], double& omega, double eps[3], int nnode);
void stiffstrain(Solver& s, ElementWork& k, const double u[9][2], double& omega, double eps[3], int nnode);

}  // namespace kolvex
