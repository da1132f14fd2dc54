// Small loop routines shared by the per-surface mesher, the patch meshers and the
// common-edge step.
#pragma once

namespace pellum {

// UNITV2: normalises a 2-D vector; status 1, or -1 (vector unchanged) when it is
// shorter than the tolerance (raised to at least 1e-6 and written back).
void UNITV2(float* v, int& status, float& length, float& tol);
// LOOP_LEN: length of the point loop pts (3 floats a point, 1-based positions) from
// position i1 to i2, running over the loop's end (last repeats first) when i2 <= i1.
void LOOP_LEN(const float* pts, int i1, int i2, int first, int last, float& length);

}  // namespace pellum
