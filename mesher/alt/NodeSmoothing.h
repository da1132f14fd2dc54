// Smoothing of the nodes the advancing front made inside the surface: each moves toward
// the centre of its ring of triangles, back onto the surface, when the ring stays turned
// the right way and its shapes improve.  Boundary nodes never move.
#pragma once

#include <functional>

#include "alt/FrontRecords.h"
#include "alt/MeshTables.h"
#include "alt/SurfaceHandles.h"

namespace pellum::alt {

// One triangle of an interior node's ring: the side opposite the node, taken backward,
// and the shape of the triangle at the last visit.
struct PolySeg {
  ElemNode* first = nullptr;
  ElemNode* second = nullptr;
  SurfElem* elem = nullptr;
  float quality = 0;
  float minCos = 0;
  PolySeg* next = nullptr;
};

struct InternalNodeRecord {
  ElemNode* node = nullptr;
  PolySeg* ring = nullptr;
  int active = 1;
  int count = 0;
};

// A new ring record, or none (after its message) when memory runs out.
PolySeg* create_poly_seg_ptr(ElemNode* first, ElemNode* second, SurfElem* elem);

// Shape quality of P0, P1, P2 (1 for an equilateral triangle, 0 for a degenerate one)
// and the smallest of its angle cosines (-1 for a degenerate one).
void triangle_shape_quality(const float* P0, const float* P1, const float* P2, float& quality,
                            float& minCos);

// 1 when moving the ring's node to P improves the ring: more triangles better than worse
// by the steps 0.25 and 0.4, a mean change of at least -0.4, and no corner above about
// 135 degrees unless the ring had one above 100 (worstOld, the smallest cosine before).
// allGood is 1 when every new quality reaches 0.99.
int ring_quality_accept(const InternalNodeRecord& r, const float* P, float worstOld, int& allGood,
                        const NodeCoordinates& xyz);

// The whole stage over the element list and the front-node table of size entries;
// error 1 when the rings cannot be built for lack of memory.
void smooth_interior_nodes(const SurfaceHandles& h, SurfElem* list, FrontNodeEntry* table,
                           int size, int& error, const NodeCoordinates& xyz,
                           const MoveNode& moveNode);

}  // namespace pellum::alt
