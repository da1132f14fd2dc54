/*
 * Creates, links and frees the segments of a doubly linked chain. The list owns its segments:
 * removal and freeing delete them, so they must come from new, and count has to follow every
 * change.
 */
#include "alt/BdySeg3dblList.h"

#include <new>

#include "alt/AltConsole.h"
#include "alt/DoubleLinks.h"

namespace pellum::alt {

BdySeg3dbl* creat_bdy_3dbl_seg(int start, float su, float sv, int end, float eu, float ev) {
  BdySeg3dbl* s = new (std::nothrow) BdySeg3dbl;
  if (s == nullptr) {
    altFputs("creat_bdy_3dbl_seg: not enough menory\n");
    return nullptr;
  }
  s->start = start, s->su = su, s->sv = sv;
  s->end = end, s->eu = eu, s->ev = ev;
  return s;
}

void init_seg_list(BdySeg3dblList& list) { list = BdySeg3dblList{}; }

void append_bdy_3dbl_seg(BdySeg3dblList& list, BdySeg3dbl* seg) {
  append_linked(list.first, list.last, seg);
  ++list.count;
}

void insert_bdy_3dbl_seg_after(BdySeg3dblList& list, BdySeg3dbl* after, BdySeg3dbl* seg) {
  seg->prev = after;
  // Read after->next before line order changes it; the old successor is needed for both links.
  seg->next = after->next;
  if (after->next != nullptr)
    after->next->prev = seg;
  else
    list.last = seg;
  after->next = seg;
  ++list.count;
}

// At either end of the chain the list's own first or last pointer is moved instead of a
// neighbour's link.
void remove_bdy_3dbl_seg(BdySeg3dblList& list, BdySeg3dbl* seg) {
  (seg->prev != nullptr ? seg->prev->next : list.first) = seg->next;
  (seg->next != nullptr ? seg->next->prev : list.last) = seg->prev;
  delete seg;
  --list.count;
}

void free_bdy_3dbl_seg_list(BdySeg3dblList& list) {
  free_linked(list.first, list.last);
  init_seg_list(list);
}

}  // namespace pellum::alt
