// Closing small polygons of existing nodes: the polygon fill with its end
// merge, the element on a mesh edge, and the triangle transition rows.
#pragma once

#include "SurfaceHost.h"

namespace pellum::front {

// FIND_EDGE_ELM: the element e holding nodes a and b (0 none), its node
// count ne (0 unless 3 or 4) and its nodes q[1..4] running from a over b;
// rev 1 when that runs against the element's stored order.
struct EdgeElm {
    int e = 0, ne = 0, rev = 0;
    int q[5] = {};
};
void FIND_EDGE_ELM(SurfaceHost& h, int a, int b, EdgeElm& out);

// FILL_POLYGON on the polygon L[1..n] (1-based node ids).  style 0 one fan
// from L[1], else two fans and one quad; orient 1 elements in the polygon's
// order, else reversed.  merged (out): 0, 1 L[n] went into L[1], 2 L[1] went
// into L[n].  tryMerge 1 merges end nodes closer than 0.2 h.  err (out): the
// error of the cap mesher, 3 a full element table.
void FILL_POLYGON(SurfaceHost& h, int ns, const int* L, int n, float size, int part, int style,
                  int orient, int& merged, int tryMerge, int& err);

// TRI_TRANSITION: replaces the triangle on edge a-b (stored a, c, b) by
// elements that offer a row of n - 1 new nodes out[1 .. n-1] along the edge
// for n quads of the caller.  err 1 when there is no such triangle or a
// node cannot be added.
void TRI_TRANSITION(SurfaceHost& h, int ns, int part, int a, int b, int n, int* out, int& err);

}  // namespace pellum::front
