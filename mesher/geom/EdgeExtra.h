// Further edge geometry of one surface that nothing in the main run calls: the (u,v) of
// nodes lying on the surface's edges, box-side parameters of equal 3-D length, the edges
// as closed loops without corner cuts, and nodes placed along one boundary polyline into
// the common-edge node tables.
#pragma once

#include <vector>

#include "base/MesherState.h"
#include "geom/EdgeGeom.h"

namespace pellum {

// EDGE_NODE_UV: for loop g of the node ids (loopEnd 1-based last positions, ids 1-based)
// the (u,v) of each node on polyline g of the surface's edges (pieces of one group joined).
void EDGE_NODE_UV(Mesher& m, int ns, const int* ids, const int* loopEnd, int nloops, float* u,
                  float* v);

// BOX_ARC_PARAMS: u[0..nu] and v[0..nv] dividing the sides of the current surface's box
// into pieces of equal 3-D length; flags[0..3] = 1 discards the side v = VMIN, u = UMAX,
// v = VMAX, u = UMIN.
void BOX_ARC_PARAMS(Mesher& m, int ns, int nu, int nv, const int flags[4], float* u, float* v);

// SURF_EDGE_LOOPS: the surface's edges as closed loops: the box sides as one loop when it
// has no usable (u,v) curves (sideStart the 1-based first point of each side, boxFlag 1),
// then every (u,v) curve of the second half of its boundary lines.
void SURF_EDGE_LOOPS(Mesher& m, int ns, EdgeLines& out, int sideStart[4], int& boxFlag);

// Markers of EDGE_PLACE_NODES: mark[k] > 0 an existing node, below 1 the point -mark[k]
// of points (1-based); pos[k] its polyline position (whole part taken).  Used markers
// are cleared.
struct EdgeMarkers {
  std::vector<int> mark;
  std::vector<float> pos;
  std::vector<P3> points;
};

// EDGE_PLACE_NODES: nodes along positions first..last (0-based) of the polyline line, at
// the target size and, when target is 1 or more, target pieces in all; break nodes and
// new nodes go to CENID, CEU, CEV from count + 1 on.  node1 in and out (the start node),
// node2 out (a marker node at the end).  status 0, 2 when the node table is full, 10
// when the common-edge node table is.
void EDGE_PLACE_NODES(Mesher& m, int ns, const EdgeLines& line, int first, int last,
                      EdgeMarkers& marks, float size, int target, int& count, int& node1,
                      int& node2, int& status);

}  // namespace pellum
