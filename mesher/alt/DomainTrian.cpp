#include "alt/DomainTrian.h"

namespace pellum::alt {

void mesh_surfs_via_dom_trian(const SurfaceHandles&, int, int, const int*, int, const int*, float*,
                              float*, const float*, const int*, float, float, float, float, int&,
                              int&, const DomainTables&) {}

}  // namespace pellum::alt
