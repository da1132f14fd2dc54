// Poles of the loaded surface: a side of the parameter box that the surface
// collapses into one point (the apex of a dome, the tip of a cone).
#pragma once

namespace pellum {

struct Mesher;

// Moves each loop node that lies on a pole to the middle of the collapsed side
// between its neighbours' parameters, so that the region in (u, v) keeps a
// side at the pole rather than running into one corner of the box.  The loops
// are 1-based: ids/u/v[1 .. lend[nl]], loop k ending at lend[k] without a
// closing repeat.  tol is the distance in space within which the side counts
// as one point.  Returns the number of nodes moved.
int PLACE_POLES(Mesher& m, int ns, const int* ids, float* u, float* v, const int* lend, int nl, float tol);

}  // namespace pellum
