// Boundary loops the LIN file leaves open.
#pragma once

namespace pellum {

struct Mesher;

// Each boundary line of a surface is one loop, and the mesh joins a loop's ends. A loop
// of a meshed surface whose ends lie further apart than the finest matching tolerance
// (at which the common edges take two points for one) is meshed otherwise than the file
// gives it, and is named in a note. Where (u,v) curves give the loops, a curve's ends are
// measured on the surface: across the seam of a closed surface they are one point.
void NOTE_OPEN_LOOPS(Mesher& m);

}  // namespace pellum
