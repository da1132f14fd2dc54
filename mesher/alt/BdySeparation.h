// Cutting surface boundary edges where their mates change, refining two-point edges on
// the surface, and finding the surface parameters of the point of a boundary chord
// nearest to a given point.
#pragma once

#include "alt/SurfaceEval.h"

namespace pellum::alt {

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
