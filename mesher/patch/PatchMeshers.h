// The finishing and step routines of the structured patch mesher: grid,
// row, cap, corner march, strips, offset lines, row peeler, two-row
// transition, corner peel and small patch template.
#pragma once

#include "PatchCore.h"

namespace pellum::patch {

// A loop being built by a step: points and corners are appended.
using NewLoop = PatchLoop;

// OFFSET_LINE: the polyline (pxyz 3 per point, pu, pv, 1-based, np points)
// opposite the stretch i1 .. i2 of the loop from node a to node b, divided
// into ndiv pieces (divs 1 .. ndiv + 1, polyline parameters from 0).
// Returns 0 or the error of the offset-point step or of DIVIDE_POLY.
struct OffsetPolyline {
    static constexpr int kCap = 5000;
    int np = 0;
    std::array<float, 3 * kCap + 3> xyz{};
    std::array<float, kCap + 1> u{}, v{};
    std::array<float, kCap + 2> divs{};
};
int OFFSET_LINE(PatchCtx& c, const PatchLoop& l, int i1, int i2, int a, float ua, float va,
                int b, float ub, float vb, int& ndiv, OffsetPolyline& out, int keepDiv);

// The (u, v) of the polyline point at division parameter t (the last point
// at or beyond its end).
void polyAt(const OffsetPolyline& pl, float t, float& u, float& v);

// MESH_GRID: n1 x n2 quadrilaterals from side 1 towards side 3.
int MESH_GRID(PatchCtx& c, const PatchLoop& l, int n1, int n2);

// MESH_ROW: one row along positions from .. to of the loop, inner chain
// from sid to eid; the inner chain's new points are appended to out.
int MESH_ROW(PatchCtx& c, const PatchLoop& l, int from, int to, int sid, float su, float sv,
             int eid, float eu, float ev, NewLoop& out, int target, int given);

// MESH_CAP: four corners, at least three single-segment sides.
int MESH_CAP(PatchCtx& c, PatchLoop& l);

// MESH_SMALL_LOOP: closes a loop of 3 to 6 nodes (positions 1 .. n).
int MESH_SMALL_LOOP(PatchCtx& c, PatchLoop& l);

// Closes what the classification of a small loop cut off it: the polygon of each
// run of dropped points and the kept points p and q around it, by a fan of
// triangles that turn the loop's way in (u, v) and have an area in space.  `L`,
// `U`, `V` the loop as it came in (1 .. n), `keptIds` 1 .. m what is left.
// 0, or the error of adding a triangle.
int closeDroppedRuns(PatchCtx& c, const int* L, const float* U, const float* V, int n,
                     const int* keptIds, int m);

// MESH_CORNER and MESH_CORNER22: the corner march.
int MESH_CORNER(PatchCtx& c, PatchLoop& l);
int MESH_CORNER22(PatchCtx& c, PatchLoop& l);

// MESH_STRIP and MESH_HEX_STRIP: loops one element thick along side k.
int MESH_STRIP(PatchCtx& c, PatchLoop& l, int k, int& nofit);
int MESH_HEX_STRIP(PatchCtx& c, PatchLoop& l, int k, int& nofit);

// PEEL_ROW: one row off side k with a three-quadrilateral transition.
int PEEL_ROW(PatchCtx& c, PatchLoop& l, int k, NewLoop& inner, int submode, int node0, int& nofit);

// PEEL_TWO_ROWS: two rows off side k, two segments fewer.
int PEEL_TWO_ROWS(PatchCtx& c, PatchLoop& l, int k, NewLoop& inner, int& nseg, int& pos,
                  int& nofit);

// PEEL_CORNER: an L-shaped layer at the corner where side k ends.
int PEEL_CORNER(PatchCtx& c, PatchLoop& l, int k, int& cnt1, int& cnt2, int& nofit);

// MESH_SMALL and MESH_SMALL_FILL: the ten-point template.
int MESH_SMALL(PatchCtx& c, PatchLoop& l);
int MESH_SMALL_FILL(PatchCtx& c, PatchLoop& l);

}  // namespace pellum::patch
