// Building the triangle on the front segment A-B just taken from the front, and moving
// the front past it: with a new node made from an offset point, or with an existing
// front node C as the apex.  The triangle's nodes run A, apex, B; its sides that were
// front segments leave the front, the others enter it.
#pragma once

#include "alt/FrontHeap.h"
#include "alt/FrontRecords.h"
#include "alt/IdealPoint.h"
#include "alt/MeshTables.h"

namespace pellum::alt {

// 1 when the node ids a, b and c all stand in tri.
int same_node_triple(int a, int b, int c, const int* tri);

// The offset point O becomes a node of the mesh (addNode) and of the front; T and k are
// the triangle behind A-B and the segment's edge in it (none and -1 on the boundary).
// lastTri holds the node ids of the triangle made before.  fallback 1 when the front
// cannot be advanced consistently, error 1 for memory, a full node table or a failure of
// the front's structures.
void create_elem_and_advance_front(SurfElem*& list, FrontStructures& f, int* lastTri,
                                   int iteration, const OffsetPoint& o, const AddNodeChk& addNode,
                                   ElemNode* a, ElemNode* b, SurfElem* T, int k, int& fallback,
                                   int& error);

// Closes A-B with the front node C.
void close_segment_with_front_node(SurfElem*& list, FrontStructures& f, int* lastTri,
                                   int iteration, ElemNode* c, ElemNode* a, ElemNode* b,
                                   SurfElem* T, int k, int& fallback, int& error);

}  // namespace pellum::alt
