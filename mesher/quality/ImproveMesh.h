// The quality improvement of the whole mesh after every surface is meshed: coincident
// nodes, duplicates, crossed quads, long edges, triangle and quad repairs, and the final
// quality check whose counters the statistics block prints.
#pragma once

namespace pellum {

struct Mesher;
struct NodeElmMap;

// Runs over the elements first..last (the range grows with the elements the repairs
// create).  qstats: the 24 counters (1-based), qcheck: the 20 words of the final check
// (1-based).  status 1 when the node-to-element map could not be built.
void improve_mesh_quality(Mesher& m, int first, int last, int& status, int* qstats,
                          int nnode, int variableSize, int* qcheck, int progress);

// The entry the mesh driver calls: the state's own QSTATS and QCHECK.
void improveMeshQualityOn(Mesher& m, int first, int last, int variableSize, int progress);

void fix_twisted_quads(Mesher& m, int first, int last, int pair[2], NodeElmMap& map);
void check_mesh_quality(Mesher& m, int first, int last, int* qcheck, NodeElmMap& map);

}  // namespace pellum
