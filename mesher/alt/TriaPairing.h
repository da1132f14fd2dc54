// Pairing of the domain triangulation's triangles into quadrilaterals: grid rectangles
// first, then every remaining triangle with the neighbour that makes the best-shaped
// quadrilateral in 3-D.  Pairing only sets partner links; a triangle with a vertex at
// the pole node (-1: none) is never paired.
#pragma once

#include "alt/DomainMesh.h"
#include "alt/GridLines.h"

namespace pellum::alt {

// unit((P2 - P1) x (P2 - P3)), the edge vectors normalised first (tolerance 0.001): 1,
// or -1 when a normalisation fails.
int points_normal3(const float* P1, const float* P2, const float* P3, float* n);
// The same of the triangle's node coordinates, the edge vectors
// normalised first (tolerance 0.001): 1, or -1 when a normalisation fails.
int triangle_normal3(const DomainMesh& mesh, const TriaElem2d* t, float* n);
// The triangle normal of (A, W, B).
int triple_normal3(const DomainMesh& mesh, const TriaVert2d* A, const TriaVert2d* B,
                   const TriaVert2d* W, float* n);
// Normalised mean of both normals, or the one available: 1, or -1 for none.
int pair_normal(const DomainMesh& mesh, const TriaElem2d* t, const TriaElem2d* u, float* n);
// Quality of the quadrilateral (A, W, B, C) against the normal n: -1 when its corners
// fail, else (q3 q4) / (q1 q2) of its four corner triangles' qualities.
float quad_quality(const float* n, const float* A, const float* W, const float* B, const float* C);

void pair_grid_rectangles(DomainMesh& mesh, float qualityLimit, int pole);
void pair_triangles_by_quality(DomainMesh& mesh, const GridLines& grid, float qualityLimit,
                               float normalCosLimit, int pole);

}  // namespace pellum::alt
