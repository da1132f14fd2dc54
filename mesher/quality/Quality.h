// Whole-mesh services run after the surfaces are meshed: node smoothing of a surface's
// new nodes and the quality improvement.
#pragma once

namespace pellum {

struct Mesher;

// SMOOTH_RANGE: smooths the new nodes from firstNode on of surface ns.
void SMOOTH_RANGE(Mesher& m, int ns, int firstNode, int firstElem, int flag);
// improve_mesh_quality: quality passes over the elements firstElem..lastElem; fills
// QSTATS and QCHECK.
void improve_mesh_quality(Mesher& m, int firstElem, int lastElem, int variableSize,
                          int progress);

}  // namespace pellum
