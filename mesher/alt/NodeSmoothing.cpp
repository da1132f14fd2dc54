#include "alt/NodeSmoothing.h"

namespace pellum::alt {

void smooth_interior_nodes(const SurfaceHandles&, SurfElem*, FrontNodeEntry*, int, int& error,
                           const NodeCoordinates&, const MoveNode&) {
  error = 0;
}

}  // namespace pellum::alt
