// A surface closed in one direction but not cut there: its boundary runs
// along both sides of the parameter box that the surface joins.
#pragma once

namespace pellum {

struct Mesher;

// Whether the loaded surface ns joins two opposite sides of its parameter box
// (within tol in space) and the loop nodes ids/u/v[1 .. n] lie on both of them.
bool HAS_OPEN_SEAM(Mesher& m, int ns, const float* u, const float* v, int n, float tol);

}  // namespace pellum
