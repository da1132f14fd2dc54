// Diagonal swaps of the domain triangulation along its parameter grid: the grid bands,
// the band level of a segment (how many grid lines it reaches), a pass that swaps sides
// cutting across several grid lines and a pass that weighs grid span, chord, fit to the
// neighbours and corner angles of both diagonals.  The passes set changed when they
// swapped anything and give 1, or -1 (changed cleared) when the links failed them.
#pragma once

#include "alt/DiagonalSwaps.h"
#include "alt/GridLines.h"
#include "alt/MeshTables.h"

namespace pellum::alt {

// Bands of every line at factor 0.5 and 0.33 of the gaps to its neighbours (0.0005
// outside the first and the last line; a single line gets 0.0005 both ways).
void set_half_bands(int count, const float* g, float* upper, float* lower);
void set_third_bands(int count, const float* g, float* upper, float* lower);

// Band levels (0 to 3) of the segment (ua, va)-(ub, vb) in u and in v; gives the larger.
int grid_band_levels(const GridLines& grid, float ua, float ub, float va, float vb, int& uLevel,
                     int& vLevel);

// 1 when a and b share u (within 0.00001), else 2 when they share v, else 0.
int axis_line_kind(float ua, float ub, float va, float vb);

// Admission of the swap of side A-B of the triangle (corner C, unit normal n) for C-K:
// 1 admits, -1 refuses.  eCA = unit(C - A), eCB = unit(C - B), eKA = unit(K - A),
// eKB = unit(K - B); uv holds the (u, v) of C, A, B and K.
int check_grid_swap(const float* n, const float* C, const float* A, const float* B,
                    const float* K, const float* eCA, const float* eCB, const float* eKA,
                    const float* eKB, const float (*uv)[2], double cosLimit);

// What both grid passes are given besides the triangulation.
struct GridSwapSetting {
  GridLines grid;
  int degenerate = 0;      // 1 when a side of the surface shrinks to the pole node
  int degenerateSide = 0;  // 1: v = v0, 2: u = u0, 3: v = v1, 4: u = u1
  DefinitionRange range;
  int pole = -1;
};

int swap_across_grid_lines(DomainMesh& mesh, const GridSwapSetting& setting, bool& changed);
int swap_by_grid_span(DomainMesh& mesh, const SurfaceEval& surface, int surf,
                      const GridSwapSetting& setting, float chordTol, float angleLimitDeg,
                      float cosLimit, bool& changed);

}  // namespace pellum::alt
