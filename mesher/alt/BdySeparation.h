// Cutting surface boundary edges where their mates change, refining two-point edges on
// the surface, and finding the surface parameters of the point of a boundary chord
// nearest to a given point.
#pragma once

#include <vector>

#include "alt/AdTreeKinds.h"
#include "alt/EdgeSeparators.h"
#include "alt/SurfaceEval.h"

namespace pellum::alt {

// A point of a walk along a surface chord, with its parameters.
struct ChordSample {
  float p[3];
  float u, v;
};

// Samples 0..n of the (u, v) line from a to b, placed for equal arcs on the surface, and
// the piece between two samples nearest to target (ties keep the earlier): its index,
// the foot and project_point_to_segment's code.  Memory running out prints outOfMemory
// and ends the program (status 1).
void nearest_chord_piece(int surf, const ChordSample& a, const ChordSample& b, int n, const float* target,
                         const char* outOfMemory, const SurfaceEval& surface, std::vector<ChordSample>& s,
                         int& piece, float* foot, int& code);

// Cuts the current edge at its edge separators into pieces with one mate each; the
// pieces replace it in the chain (between prev and next), the edge table and the tree.
// status 0 done, 1 when the separator search failed, 2 when the tree refused a piece.
// On return current names the last piece.  The split edge is released here, except with
// status 2: it has then left the chain and the table and is the caller's to release.
void separate_boundary(int& edgeCount, int& pointCount, SurfBdyEdge*& chainHead,
                       SurfBdyEdge* prev, SurfBdyEdge*& current, SurfBdyEdge* next,
                       SamplePoint* samples, SurfBdySegmentTree& tree, EdgeTable& table,
                       double v, double cornerTol, double nearDist, int& headReplaced,
                       int& status, BdyPointTable& pts, const SurfaceEval& surface,
                       const float* uvBox);

// Gives a two-point edge three more points on its surface.
void refine_boundary_edge(SurfBdyEdge* edge, int& pointCount, BdyPointTable& pts,
                          const SurfaceEval& surface);

// The point q of the surface near the chord a-b (parameters (ua, va) to (ub, vb)) nearest
// to target, with its (u, v); uvBox is the current surface's trimmed box (u min, u max,
// v min, v max).
void get_parameter_and_projected_point(int surf, const float* a, const float* b, float ua,
                                       float va, float ub, float vb, const float* target,
                                       float* q, float& u, float& v, int chords,
                                       const SurfaceEval& surface, const float* uvBox);

// Corrects the ratio along the (u, v) line so that the surface point divides its two
// chords from a and to b in that ratio.
void refine_chord_ratio(int surf, const float* a, const float* b, float ua, float va, float ub,
                        float vb, double& ratio, const SurfaceEval& surface);

}  // namespace pellum::alt
