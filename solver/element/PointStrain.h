// Strain of the flat shape relative to the part shape at one integration point.
#pragma once

#include "base/Solver.h"

namespace kolvex {

// u: nodal displacements (flat minus local part position), u[k][0..1];
// the Cartesian derivatives are those of k.ea.cartd. Returns omega and eps.
void outstrain(Solver& s, ElementWork& k, const double u[9][2], double& omega, double eps[3], int nnode);
void stiffstrain(Solver& s, ElementWork& k, const double u[9][2], double& omega, double eps[3], int nnode);

// The blank's area at a point over the part's (the product of the principal
// stretches), from the point's output strain in the run's measure: logarithmic
// (the sum of the principal strains, as the thickness takes it) or, with control
// slot 25, linear (each principal stretch one plus its strain). A principal stretch
// not above 0 (the point turned over in the blank) counts as the logarithmic
// measure's least, exp(-6.29), so that the point holds next to nothing of the
// part's volume while the blank counts its area negative.
double area_stretch(const Solver& s, const double eps[3]);

}  // namespace kolvex
