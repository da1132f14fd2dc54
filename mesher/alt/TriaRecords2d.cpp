/*
 * Allocates, links and frees the vertex and triangle records of the planar triangulation.
 * Triangles sit in a doubly linked list that owns them, while vertices are only pointed to and
 * have to be freed separately. A failed allocation here shows as a null result, not as an
 * exception.
 */
#include "alt/TriaRecords2d.h"

#include <new>

#include "alt/AltConsole.h"
#include "alt/ValueLists.h"

namespace pellum::alt {

TriaVert2d* create_tria_vert_2d(float x, float y, float px, float py, int node, float spacing) {
  TriaVert2d* v = new (std::nothrow) TriaVert2d;
  if (v == nullptr) {
    altPuts("create_tria_vert_2d: out of memory");
    return nullptr;
  }
  v->x = x, v->y = y, v->px = px, v->py = py, v->node = node, v->spacing = spacing;
  return v;
}

// Only the corners are set; neighbours, flags and list links are left to the caller.
TriaElem2d* create_tria_elem2d(TriaVert2d* a, TriaVert2d* b, TriaVert2d* c) {
  TriaElem2d* t = new (std::nothrow) TriaElem2d;
  if (t == nullptr) {
    altPuts("create_tria_elem2d: out of memory");
    return nullptr;
  }
  t->v[0] = a, t->v[1] = b, t->v[2] = c;
  return t;
}

TriaList2d* new_tria_list2d(TriaVert2d* a, TriaVert2d* b, TriaVert2d* c) {
  TriaList2d* list = new (std::nothrow) TriaList2d;
  if (list == nullptr) return nullptr;
  TriaElem2d* t = create_tria_elem2d(a, b, c);
  if (t == nullptr) {
    delete list;
    return nullptr;
  }
  append_tria_elem2d(*list, t);
  return list;
}

// New triangles go to the end because insertPoint picks up the two made by a split from list.last.
void append_tria_elem2d(TriaList2d& list, TriaElem2d* t) {
  t->prev = list.last;
  t->next = nullptr;
  (list.last != nullptr ? list.last->next : list.first) = t;
  list.last = t;
  ++list.count;
}

void delete_tria_elem2d(TriaList2d& list, TriaElem2d* t) {
  // The links back to t are cleared first, so its neighbours see a free edge instead of a deleted
  // triangle.
  for (TriaElem2d* n : t->nb)
    if (n != nullptr)
      for (TriaElem2d*& back : n->nb)
        if (back == t) back = nullptr;
  (t->prev != nullptr ? t->prev->next : list.first) = t->next;
  (t->next != nullptr ? t->next->prev : list.last) = t->prev;
  --list.count;
  delete t;
}

void free_tria_list2d(TriaList2d*& list) {
  if (list == nullptr) return;
  for (TriaElem2d* t = list->first; t != nullptr;) {
    TriaElem2d* next = t->next;
    delete t;
    t = next;
  }
  delete list;
  list = nullptr;
}

void push_tria_vert_2d(TriaVert2d*& chain, TriaVert2d* v) { push_front_cell(chain, v); }

void free_tria_vert_2d_list(TriaVert2d*& chain) { free_value_list(chain); }

}  // namespace pellum::alt
