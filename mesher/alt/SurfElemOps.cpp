#include "alt/SurfElemOps.h"

namespace pellum::alt {

void swap_diagonal(SurfElem*, SurfElem*) {}

int opposite_vertex_index(const SurfElem*, const SurfElem*) { return -1; }

int surf_elem_normal(const SurfElem*, float*, const NodeCoordinates&) { return -1; }

}  // namespace pellum::alt
