// Carrying a point between two configurations of one mesh (part and developed
// blank, curved and developed binder): the element that holds the point in
// plan view, the point's local coordinates there, and the point with the same
// local coordinates in the other configuration.
#pragma once

#include "base/Solver.h"

namespace kolvex {

// Status of a local-coordinate computation that failed on a degenerate element.
constexpr int kMappingDegenerate = 100;

// Local coordinates (s, t) of the point p (x and y used) in the element whose
// first `corners` (3 or 4) nodes stand in block (x of nine nodes, then y of nine,
// then z of nine). Three corners: p = P1 + s (P2 - P1) + t (P3 - P1); four: the
// bilinear map with corners at (-1,-1), (1,-1), (1,1), (-1,1). found is 1 when
// the point lies inside within 1.001; status is set to kMappingDegenerate when
// the element is degenerate and left alone otherwise.
void point_in_element(const double p[3], int nnode, const double block[27], int corners, double& s, double& t,
                      int& found, int& status);

// Carries point from the search configuration into the target configuration
// through the first element (1 .. nelem, in order) that holds it in plan view.
// Both coordinate tables hold node i in column i (rows x, y and, when there are
// three rows, z). kinds, connectivity (9, nelem; a negative entry stands for
// the node of its absolute value) and numbers (shown in the message) describe
// the elements. found is 0 and mapped (0, 0, 0) when no element holds the point.
// A degenerate element ends the search with status kMappingDegenerate and its
// two lines in the summary; status is left alone otherwise.
void point_mapping(Solver& s, const double point[3], int nelem, const Table<double>& target,
                   const Table<double>& search, const Table<int>& kinds, const Table<int>& connectivity,
                   const Table<int>& numbers, double mapped[3], int& found, int& status);

}  // namespace kolvex
