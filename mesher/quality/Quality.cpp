#include "quality/Quality.h"

#include "run/MesherState.h"

namespace pellum {

// Smoothing and the quality passes work on the elements that the per-surface mesher
// makes; without it there is nothing to move or repair.
void SMOOTH_RANGE(Mesher& /*m*/, int /*ns*/, int /*firstNode*/, int /*firstElem*/,
                  int /*flag*/) {}

void improve_mesh_quality(Mesher& /*m*/, int /*firstElem*/, int /*lastElem*/,
                          int /*variableSize*/, int /*progress*/) {}

}  // namespace pellum
