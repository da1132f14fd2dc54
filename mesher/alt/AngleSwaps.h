// Diagonal swapping of the advancing front's triangles judged by their angles and by
// how far their normals turn from their neighbours'.
#pragma once

#include "alt/FrontRecords.h"
#include "alt/MeshTables.h"

namespace pellum::alt {

// One pass over the element list; edges at the pole node stay.  changed becomes 1 when
// anything was swapped (the caller clears it before the pass).
void swap_by_angles(SurfElem* list, int pole, float angleLimit, float cosLimit, int& changed,
                    const NodeCoordinates& xyz);

}  // namespace pellum::alt
