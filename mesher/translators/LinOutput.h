// LIN output records and the small geometry routines both translators use to
// place points in model space. Single precision throughout.
#pragma once

#include <cstdio>
#include <string>

namespace translators {

// One value field of a LIN point record: four blanks and the value in a
// 16-column exponent field with nine digits after the point, the mantissa
// below 1 (" 0.150000000E+01" for 1.5).
std::string linValue(float v);

// Writes one point record: count 3 writes x, y, z; 2 writes x, y; 1 writes x;
// any other count writes nothing.
void LINPT_OUT(std::FILE* unit, float x, float y, float z, int count);

// (x', y', z') = R (x, y, z) + T with R a 3x3 matrix stored by columns.
void XFORM_PT(float x, float y, float z, const float R[9], const float T[3],
              float& xo, float& yo, float& zo);

// G = O + L(1) e1 + L(2) e2 + L(3) e3.
void LOC2GLB(const float e1[3], const float e2[3], const float e3[3], const float O[3],
             const float L[3], float G[3]);

// Start, middle (tangent intersection) and end control points of the arc of
// radius r about the local origin from a0 to a1, placed by R and T. status 1
// when the chord midpoint lies at the centre (the middle is left unchanged).
void ARC_PTS(const float T[3], float r, float a0, float a1, const float R[9],
             float start[3], float middle[3], float end[3], int& status);

// N points along line k of a polyline store (points as x, y, z triples,
// lineEnds one-based last-point indices), spaced with the growth ratio r from
// the starting end; direction 1 walks from the first point to the last.
void RESAMPLE_LN(const float* points, const int* lineEnds, int k, int N, int direction,
                 float* out, float r);

}  // namespace translators
