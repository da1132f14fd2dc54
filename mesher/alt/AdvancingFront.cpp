#include "alt/AdvancingFront.h"

namespace pellum::alt {

void mesh_surf_via_advancing_front(const SurfaceHandles&, int, int, int*, int, const int*, float*,
                                   float*, const float*, const int*, float, int& error, int& stop,
                                   int& fallback, const FrontTables&) {
  error = 0;
  stop = 0;
  fallback = 1;
}

}  // namespace pellum::alt
