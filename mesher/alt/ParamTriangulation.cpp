/*
 * Triangulates the boundary loops of a surface in its parameter plane. The parameters are scaled,
 * three enclosing corners start the triangulation, and each loop's nodes are inserted one by one,
 * with an edge forced between neighbours and a last one closing the loop. New vertices are also
 * pushed on the caller's vertices list.
 */
#include "alt/ParamTriangulation.h"

#include <algorithm>

#include "alt/AltConsole.h"
#include "alt/TriaKernel2d.h"

namespace pellum::alt {

namespace {

// The vertex of node i in the triangulation (a new one, or the one already at its
// place); none after a failure, with memoryMessage printed when memory ran out.
TriaVert2d* insertNode(TriaList2d& list, TriaVert2d*& vertices, const BoundaryLoops& loops, int i,
                       const char* memoryMessage, int& failed) {
  const float u = loops.u[i], v = loops.v[i];
  TriaVert2d* p = create_tria_vert_2d(u, v, u, v, loops.nodes[i], 0.0f);
  if (p == nullptr) {
    altFputs(memoryMessage);
    return nullptr;
  }
  TriaVert2d* in = insert_bdy_vertex2d(list, p);
  // Only a vertex the triangulation took in joins the list. Otherwise p is deleted, and an
  // existing vertex at that place is used instead.
  if (in == p) {
    push_tria_vert_2d(vertices, p);
    return p;
  }
  delete p;
  if (in == nullptr) failed = 1;
  return in;
}

// Forces a-b; a node repeated in a row gives no edge to force.
bool forceEdge(TriaList2d& list, TriaVert2d* a, TriaVert2d* b, int& failed) {
  if (a == b || insert_constrained_edge2d(list, a, b)) return true;
  failed = 1;
  return false;
}

}  // namespace

TriaList2d* triangulate_surf_via_bdy_params(TriaVert2d*& vertices, BoundaryLoops& loops, float umin,
                                            float umax, float vmin, float vmax, TriaVert2d* corners[3],
                                            int& failed) {
  failed = 0;
  vertices = nullptr;
  corners[0] = corners[1] = corners[2] = nullptr;
  // One scale for both directions keeps angles unchanged. In a box of 4 by 2 starting at 0, the
  // point (3, 1) becomes (0.75, 0.25). The caller's loops are overwritten with these values.
  const float scale = std::max(umax - umin, vmax - vmin);
  if (!(scale > 0.0f) && !loops.ends.empty()) {
    altFputs("triangulate_surf_via_bdy_params: empty parameter box\n");
    failed = 1;
    return nullptr;
  }
  const int count = static_cast<int>(std::min(loops.u.size(), loops.v.size()));
  for (int i = 0; i < count; ++i) {
    loops.u[i] = (loops.u[i] - umin) / scale;
    loops.v[i] = (loops.v[i] - vmin) / scale;
  }
  if (!make_enclosing_corners(corners)) return nullptr;
  for (int i = 0; i < 3; ++i) corners[i]->px = corners[i]->x, corners[i]->py = corners[i]->y;
  TriaList2d* list = new_tria_list2d(corners[0], corners[1], corners[2]);
  if (list == nullptr) return nullptr;

  // With ends 5 and 9 the first loop inserts entries 0 to 3 and closes 3 to 0, entry 4 being the
  // repeat; the second starts at 5.
  int start = 0;
  for (const int end : loops.ends) {
    // The loop's nodes are start .. end - 1; the last repeats the first.
    if (end - 1 <= start || end > count || end > static_cast<int>(loops.nodes.size())) {
      altPrintf("triangulate_surf_via_bdy_params: loop ending at %d is broken\n", end);
      failed = 1;
      break;
    }
    TriaVert2d* first = insertNode(*list, vertices, loops, start,
                                   "triangulate_surf_via_bdy_params: not enough menory\n", failed);
    TriaVert2d* previous = first;
    for (int i = start + 1; previous != nullptr && i < end - 1; ++i) {
      TriaVert2d* next = insertNode(*list, vertices, loops, i,
                                    "triangulate_surf_via_bdy_params: no enough menory\n", failed);
      if (next == nullptr || !forceEdge(*list, previous, next, failed)) previous = nullptr;
      else previous = next;
    }
    // A null previous marks any earlier failure in this loop. Vertices already pushed stay in the
    // caller's list when the triangulation is freed. When memory runs out in insertNode, failed
    // stays 0, so the null result is the sign.
    if (previous == nullptr || !forceEdge(*list, previous, first, failed)) {
      free_tria_list2d(list);
      return nullptr;
    }
    start = end;
  }
  if (failed) free_tria_list2d(list);
  return list;
}

}  // namespace pellum::alt
