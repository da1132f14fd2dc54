// The 3-D area of a trimmed surface, measured on a grid over its (u, v) loops:
// what the mesh driver tells a user whose surface is too large for its node
// table at the size asked for.
#pragma once

namespace pellum {

struct Mesher;

// TRIMMED_AREA: the area of the current surface ns inside its (u, v) loops
// (positions 1 .. loopEnd[nloops] of u and v, loop k ending at loopEnd[k],
// holes by the even-odd rule), summed over the cells of a 64 by 64 grid on
// the loops' box whose centres lie inside.
double TRIMMED_AREA(Mesher& m, int ns, const float* u, const float* v, const int* loopEnd, int nloops);

}  // namespace pellum
