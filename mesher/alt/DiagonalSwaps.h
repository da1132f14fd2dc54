// Improvement passes of the domain triangulation that judge each triangle on the
// surface and swap the diagonal it shares with a neighbour: sides too long for the
// element size or leaving the surface by more than the chord tolerance, sides too long
// alone, and corners above 150 degrees where the triangle stands askew to the surface.
// Each pass sets changed when it swapped anything and gives 1, or -1 (changed cleared)
// when the triangulation's links failed it (a neighbour that does not list the triangle,
// a constrained shared side).
#pragma once

#include "alt/DomainMesh.h"
#include "alt/Nurbs.h"
#include "alt/SurfaceEval.h"

namespace pellum::alt {

// The current surface's NURBS form, for its unit normal.
struct NurbsForm {
  const NurbsSurface* surface = nullptr;
  const NurbsNet* net = nullptr;
  const BinomialTable* bin = nullptr;
};

// Swap admission of the side X-Z of a triangle (opposite vertex Y, unit normal n) for the
// diagonal Y-K: 1 admits, -1 refuses.  r gets the reference normal and fromMean 1 when r
// came from n and the normal of (X, K, Z).
int swap_admission(const float* n, const float* X, const float* Y, const float* Z,
                   const float* K, const float* uvX, const float* uvY, const float* uvZ,
                   const float* uvK, float* r, int& fromMean);
int swap_admission(const float* n, const float* X, const float* Y, const float* Z,
                   const float* K, const float* uvX, const float* uvY, const float* uvZ,
                   const float* uvK);

// Largest distance of the surface at the fractions 0.5, 0.75, 0.25 of the side from the
// line P-Q; exceeds is 1 when it is above 2.2 chordTol.  0 for ends closer than 0.001.
float chord_deviation(const SurfaceEval& surface, int surf, const float* P, const float* Q,
                      const float* uvP, const float* uvQ, float chordTol, int& exceeds);

// Cosine of t's corner at vertex k; false when a side cannot be normalised.  at gets
// the vertex's coordinates when given.
bool corner_cosine(const DomainMesh& mesh, const TriaElem2d* t, int k, float& cosine,
                   const float** at = nullptr);

int swap_long_edges_by_chord(DomainMesh& mesh, const SurfaceEval& surface, int surf,
                             float size, float chordTol, int pole, bool& changed);
int swap_long_edges(DomainMesh& mesh, float size, int pole, bool& changed);
int swap_obtuse_corners(DomainMesh& mesh, int surf, const NurbsForm& form, int pole,
                        bool& changed);

// The frame of the passes over a triangle: its unit normal from its node coordinates
// (tolerance 0.001), or the side to swap (0: V0V1, 1: V1V2, 2: V2V0) when the triangle
// is a sliver.  False when a side cannot be normalised (the triangle is skipped).
bool swap_frame(const DomainMesh& mesh, const TriaElem2d* t, float* n, int& sliverSide);

// Swaps t's side j: 1, or -1 when the links refuse it.
int swap_side(TriaElem2d* t, int j);

}  // namespace pellum::alt
