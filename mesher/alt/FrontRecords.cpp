/*
 * Creates, links and frees the nodes, triangles and neighbour cells of the front. A node's index
 * leads to its table entry, and connecting or disconnecting two nodes edits the lists of both
 * entries while keeping each count in step. The table owns its nodes and cells; triangles and
 * cells only point at nodes, so freeing an element list or a cell list leaves the nodes alive.
 */
#include "alt/FrontRecords.h"

#include <cmath>
#include <new>

#include "alt/AltConsole.h"

namespace pellum::alt {

ElemNode* create_new_elem_node(double u, double v, int node, int loop, int index) {
  ElemNode* n = new (std::nothrow) ElemNode;
  if (n == nullptr) {
    altFputs("create_new_elem_node: out of memory\n");
    return nullptr;
  }
  n->node = node;
  n->loop = loop;
  n->index = index;
  n->u = static_cast<float>(u);
  n->v = static_cast<float>(v);
  return n;
}

// Two null pointers do not match. The same id at clearly different parameters, such as u = 0 and u
// = 1, counts as two different nodes.
bool same_elem_node(const ElemNode* a, const ElemNode* b) {
  return a != nullptr && b != nullptr && a->node == b->node && std::fabs(a->u - b->u) <= 0.0001f &&
         std::fabs(a->v - b->v) <= 0.0001f;
}

void record_elem_node_data(FrontNodeEntry* table, int& fill, ElemNode* node, int& error) {
  error = 0;
  if (fill >= kFrontNodeLimit) {
    altFputs("record_elem_node_data: current nodes exceed limit.\n");
    error = 1;
    return;
  }
  if (fill < 0) {
    error = 1;
    return;
  }
  // The node's index is not set here. Connecting and disconnecting find the entry through it, so
  // it must equal the value fill has before this call.
  table[fill] = FrontNodeEntry{node, nullptr, 0, -1};
  ++fill;
}

SurfElem* create_new_surf_elem(ElemNode* n0, ElemNode* n1, ElemNode* n2) {
  SurfElem* e = new (std::nothrow) SurfElem;
  if (e == nullptr) {
    altFputs("create_new_surf_elem: out of memory\n");
    return nullptr;
  }
  e->node[0] = n0;
  e->node[1] = n1;
  e->node[2] = n2;
  return e;
}

void push_surf_elem(SurfElem*& list, SurfElem* e) {
  e->next = list;
  list = e;
}

void free_surf_elem_list(SurfElem*& list) {
  while (list != nullptr) {
    SurfElem* next = list->next;
    delete list;
    list = next;
  }
}

ElemNodeCell* create_elem_node_doub_ptr(ElemNode* node) {
  ElemNodeCell* c = new (std::nothrow) ElemNodeCell;
  if (c == nullptr) {
    altFputs("create_elem_node_doub_ptr: out of memory\n");
    return nullptr;
  }
  c->node = node;
  return c;
}

namespace {

bool inTable(const ElemNode* n, int fill) { return n->index >= 0 && n->index < fill; }

// Unlinks and frees the first cell naming node; gives 1 when there was one.
int removeOneCell(ElemNodeCell*& head, const ElemNode* node) {
  // Walking the links rather than the cells lets the head be removed in the same way as a later
  // cell.
  for (ElemNodeCell** link = &head; *link != nullptr; link = &(*link)->next)
    if ((*link)->node == node) {
      ElemNodeCell* c = *link;
      *link = c->next;
      delete c;
      return 1;
    }
  return 0;
}

// Puts a cell for other at the head of the list of n's entry; false when memory ran out.
bool addNeighbour(FrontNodeEntry& entry, ElemNode* other) {
  ElemNodeCell* c = create_elem_node_doub_ptr(other);
  if (c == nullptr) return false;
  c->next = entry.neighbours;
  entry.neighbours = c;
  ++entry.count;
  return true;
}

}  // namespace

void connect_two_elem_nodes(FrontNodeEntry* table, int fill, ElemNode* p, ElemNode* q, int& error) {
  error = 0;
  if (p == nullptr || q == nullptr) return;
  // A p outside the table ends the call with no link on either side and no error, while a q
  // outside it still leaves q in p's list.
  if (!inTable(p, fill)) return;
  bool ok = addNeighbour(table[p->index], q);
  if (ok && inTable(q, fill)) ok = addNeighbour(table[q->index], p);
  if (!ok) {
    altFputs("connect_two_elem_nodes: out of memory.\n");
    error = 1;
  }
}

void disconnect_two_elem_nodes(FrontNodeEntry* table, int fill, ElemNode* p, ElemNode* q) {
  if (p == nullptr || q == nullptr) return;
  // One cell a side: a second active segment between the same nodes keeps its link.
  if (inTable(p, fill)) table[p->index].count -= removeOneCell(table[p->index].neighbours, q);
  if (inTable(q, fill)) table[q->index].count -= removeOneCell(table[q->index].neighbours, p);
}

// Compares records, not ids. The entry's count is out of reach here, so the caller has to subtract
// the result.
int remove_neighbour_cells(ElemNodeCell*& head, const ElemNode* node) {
  int removed = 0;
  ElemNodeCell** link = &head;
  while (*link != nullptr) {
    ElemNodeCell* c = *link;
    if (c->node == node) {
      *link = c->next;
      // The link stays where it is after an unlink, so a matching cell right behind is caught too.
      delete c;
      ++removed;
    } else {
      link = &c->next;
    }
  }
  return removed;
}

// Compares ids, so it finds the first of several records that share one; null when there is none.
ElemNodeCell* find_neighbour_cell(ElemNodeCell* list, int nodeId) {
  for (; list != nullptr; list = list->next)
    if (list->node != nullptr && list->node->node == nodeId) return list;
  return nullptr;
}

void free_cell_list(ElemNodeCell*& head) {
  while (head != nullptr) {
    ElemNodeCell* next = head->next;
    delete head;
    head = next;
  }
}

// Deletes the nodes themselves, so heap entries and triangles still pointing at them must not be
// used afterwards. The caller's fill is not reset.
void free_front_node_table(FrontNodeEntry* table, int fill) {
  for (int i = 0; i < fill && i < kFrontNodeLimit; ++i) {
    delete table[i].node;
    table[i].node = nullptr;
    free_cell_list(table[i].neighbours);
    table[i].count = 0;
  }
}

}  // namespace pellum::alt
