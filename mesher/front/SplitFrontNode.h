// The front-node split of a widening row: three extra row nodes X1, X2, X3
// (the row's last three entries) face the single front segment
// front(k) - N, N = front(k + 1) an interior node that already has
// elements on the meshed side.  N is split into three nodes so that the
// transition is made of quads only.
#pragma once

#include "MeshSurf.h"
#include "SurfaceHost.h"

namespace pellum::front {

// a: the row node before X1; b: the front node after N.  quadSplit: the
// run's quad-split flag (a fan of one quad and two triangles around N).
// collapse is set to 1 when N's elements do not allow the split: X1 and X3
// are then deleted, X2 takes X1's row entry and one quad is made.  status
// is 0, or ADD_NODE's status, or 3 when the element table is full.
void SPLIT_FRONT_NODE(SurfaceHost& h, surf::FrontLists& f, int k, int a, int b, int quadSplit,
                      int& collapse, int& status);

}  // namespace pellum::front
