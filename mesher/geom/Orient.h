// Boundary orientation of the surfaces (outer loop counter-clockwise, holes clockwise in
// the parameter plane) and the scratch file "velt.ptl" that holds the model lines while
// the common-edge step borrows their storage.
#pragma once

namespace pellum {

struct Mesher;

void ORIENT_BDY(Mesher& m, int ns, int& flipped);
// u, v: n points counted from 0.  ori 1 counter-clockwise, 2 clockwise, 0 undecided.
void LOOP_ORIENT(Mesher& m, int ns, const float* u, const float* v, int n, int& ori);
void ORIENT_BOX(Mesher& m, int ns, int& flipped);
// Distance from p to the polyline pts[first..last] (1-based point numbers of a table of
// 3 floats a point) and its polyline parameter.
void DIST_PT_POLY(const float* p, const float* pts, int first, int last, float& d, float& s);

// Saves the model lines to "velt.ptl" and empties their tables; PTL_READ restores them and
// deletes the file.  Returns false when the file could not be written.
bool PTL_WRITE(Mesher& m);
void PTL_READ(Mesher& m);

}  // namespace pellum
