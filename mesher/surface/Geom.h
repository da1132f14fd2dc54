// Small geometric tests of the meshing steps: the foot of a point on a 3-D segment,
// the area of a triangle, the turn of three nodes in (u,v) and their normal.
#pragma once

namespace pellum {

struct Mesher;

// status 0 foot inside, 1 on A, 2 on B, -1 segment too short, -2 beyond B, -3 before A.
void PROJ_PT_SEG(const float* p, const float* a, const float* b, float& dist, float* foot,
                 int& status);
void TRI_AREA3(const float* a, const float* b, const float* c, float& area);
// flag 1 when P, Q, S turn counter-clockwise (or are collinear) in (u,v).
void UV_CCW(Mesher& m, int p, int q, int s, int& flag);
void TRI_NORMAL(Mesher& m, int p, int q, int s, float* n);

}  // namespace pellum
