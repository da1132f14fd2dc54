#include "alt/ValenceSwaps.h"

namespace pellum::alt {

int interior_node_valence(const ElemNode*, const SurfElem*) { return 0; }

void boundary_node_angle(const ElemNode*, const SurfElem*, double& angle, int& count,
                         int& failure, const NodeCoordinates&) {
  angle = 0, count = 0, failure = 1;
}

int equivalent_valence(double, int) { return 0; }

int all_nodes_have_normals(const SurfElem*) { return 0; }

int valence_swap_geometry_ok(const float*, const float*, const float*, const float*,
                             const float*, const float (*)[2]) {
  return -1;
}

void swap_by_valence(SurfElem*, int, int& error, const NodeCoordinates&) { error = 0; }

}  // namespace pellum::alt
