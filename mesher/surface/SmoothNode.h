// Node smoothing on the surface: a node moves to the length-weighted average
// of its neighbours and is put back onto the surface along the mesh normal.
#pragma once

#include "SurfaceHost.h"

#include <vector>

namespace pellum {

void SMOOTH_NODE(SurfaceHost& h, int ns, int node, int flag);
// Every node from first to the last node, in ascending order.
void SMOOTH_RANGE(SurfaceHost& h, int ns, int first, int elmFirst, int flag);
// list[from .. to] (indices into the array as given).
void SMOOTH_NODES(SurfaceHost& h, int ns, const int* list, int from, int to);

// NBR_NODES: the nodes next to node along the edges of its live elements (the
// previous and the next node of each element, in element order), without
// repeats; empty unless the node has 1 to 10 elements.
std::vector<int> NBR_NODES(SurfaceHost& h, int node);
// RING_ORDER: the closed ring of node ordered from the elements elist[0 .. ne-1]
// (1 to 100 of them), paired and chained as the smoothing does.  Status 0 with
// the ring in order; 1 when the ring is not closed (order holds the distinct
// neighbours; empty for a count outside 1 to 100); 2 when the chain's length
// differs from the ring's size (order holds the chain).
int RING_ORDER(SurfaceHost& h, int node, const int* elist, int ne, std::vector<int>& order);

// SURF_NEAREST: the surface point in box whose offset from the node's
// coordinates is most nearly along n; found 1 puts the node there.
void SURF_NEAREST(SurfaceHost& h, int ns, int node, const float t1[3], const float t2[3],
                  const float n[3], int& found, const float box[4], float& uOut, float& vOut,
                  float avg);

// CELL_HIT: 1 when the target lies in the quadrilateral p (4 points) seen along n.
int CELL_HIT(const float p[4][3], const float target[3], const float t1[3], const float t2[3],
             float avg);
// CELL_PICK: 1..4 a corner, 5 the centre, negative when not yet accurate, 0 none.
int CELL_PICK(const float* p1, const float* p2, const float* p3, const float* p4,
              const float* pc, float target[3], const float n[3], float avg);

}  // namespace pellum
