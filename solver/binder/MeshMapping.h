// The binder stages' ways of carrying a point between two configurations of a
// mesh, all through point_mapping.
#pragma once

#include "base/Solver.h"

namespace kolvex {

// Locates p (x, y) in one configuration of the curved binder and returns the
// same point in the other: fromDeveloped searches the developed binder and
// returns the surface point, otherwise the reverse.
void map_on_binder(Solver& s, const double p[3], bool fromDeveloped, double out[3], int& found, int& status);

// Locates p (x, y) among the part's current flat positions and returns the
// same point on the part.
void map_flat_to_part(Solver& s, const double p[3], double out[3], int& found, int& status);

// Local coordinates of p (x, y) in part element e's flat corners, also outside
// the element; when they are not (0, 0) out takes the point with those local
// coordinates on the part and the result is true.
bool extrapolate_to_part(Solver& s, const double p[3], int e, double out[3], int& status);

}  // namespace kolvex
