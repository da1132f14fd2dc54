#include "alt/AngleSwaps.h"

namespace pellum::alt {

void swap_by_angles(SurfElem*, int, float, float, int&, const NodeCoordinates&) {}

}  // namespace pellum::alt
