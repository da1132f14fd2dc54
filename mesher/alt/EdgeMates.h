// Mates of surface boundary edges: after edges are cut, a mate number may name a cut
// edge or two edges may name one mate; these routines pick the matching piece, make the
// relation one-to-one, and give the measures the separator search chooses mates by.
#pragma once

#include "alt/EdgeSeparators.h"
#include "alt/SurfBdyRecords.h"

namespace pellum::alt {

// Replaces a mate that has been cut by its best matching piece that names this edge
// back, or clears it.
void choose_proper_edge_mates(SurfBdyEdge* edge, EdgeTable& table, double tol,
                              const BdyPointTable& pts);
// Makes the edge and its mate name each other, or clears the mate.
void decide_unique_edge_mate(SurfBdyEdge* edge, EdgeTable& table, const BdyPointTable& pts);

// Near 0 for two edges with ends e1, e2 and f1, f2 over the same stretch either way.
float end_match_distance(const float* e1, const float* e2, const float* f1, const float* f2);
// The same for two edges' first and last points.
float edge_end_match_distance(const SurfBdyEdge* e, const SurfBdyEdge* f, const BdyPointTable& pts);

// The best single mate among the separators' mates, or -1.
int choose_single_mate(const SeparatorList* separators, const EdgeTable& table,
                       const SurfBdyEdge* edge, double tol, const BdyPointTable& pts);

// Length along the edge from its first point to the point of record pd and on to g;
// flag 1 (length 0) when it cannot be measured.
float length_along_edge_to_point(const SurfBdyEdge* edge, const PointData* pd, const float* g,
                                 int& flag, const BdyPointTable& pts);

}  // namespace pellum::alt
