/*
 * Passes a linked list of triangles one by one to the addElmChk callback and stops at the first
 * failure, leaving earlier triangles written.
 */
#include "alt/SurfElemOutput.h"

#include "alt/AltConsole.h"

namespace pellum::alt {

void output_surf_elems(int kind, int part, SurfElem* list, int& error, const AddElmChk& addElmChk) {
  error = 0;
  if (!addElmChk) return void(error = 1);
  for (const SurfElem* e = list; e != nullptr; e = e->next) {
    if (e->node[0] == nullptr || e->node[1] == nullptr || e->node[2] == nullptr) {
      altFputs("output_surf_elems: triangle without its nodes\n");
      error = 1;
      return;
    }
    // The last node is repeated to fill the fourth slot: 7, 8, 9 becomes 7, 8, 9, 9.
    const int nodes[4] = {e->node[0]->node, e->node[1]->node, e->node[2]->node, e->node[2]->node};
    int status = 0;
    addElmChk(nodes, kind, part, 3, status);
    if (status != 0) {
      altFputs("Number of elems exceeds NASIZE\n");
      error = 1;
      return;
    }
  }
}

}  // namespace pellum::alt
