#include "alt/FrontAdvance.h"

#include <cmath>

#include "alt/AltConsole.h"
#include "alt/GeomTests.h"

namespace pellum::alt {

int same_node_triple(int a, int b, int c, const int* tri) {
  const auto in = [tri](int n) { return n == tri[0] || n == tri[1] || n == tri[2]; };
  return in(a) && in(b) && in(c) ? 1 : 0;
}

namespace {

float distance(const float* p, const float* q) { return std::sqrt(dist_squared3(p, q)); }

// The corner of t with that node id, or nullptr.
ElemNode* cornerWithId(const SurfElem* t, int node) {
  for (ElemNode* n : t->node)
    if (n != nullptr && n->node == node) return n;
  return nullptr;
}

// True when t's edge k joins the node ids p and q in either order.
bool edgeJoins(const SurfElem* t, int k, int p, int q) {
  const int s = t->node[k]->node, e = t->node[(k + 1) % 3]->node;
  return (s == p && e == q) || (s == q && e == p);
}

// A front segment p-q found (either way round) and taken out of the front: the triangle
// behind it and its edge there.  Returns false with fallback set when the front is not
// consistent.
bool takeSide(FrontStructures& f, ElemNode* p, ElemNode* q, bool& found, SurfElem*& tri,
              int& edge, int& fallback) {
  found = false;
  tri = nullptr;
  edge = -1;
  int bothEmpty = 0;
  SegmentHashRecord* r = find_front_segment(f.hash, p, q, bothEmpty);
  if (bothEmpty == 1) {
    fallback = 1;
    return false;
  }
  if (r == nullptr) return true;
  const HeapEntry e = f.heap.entry[r->position];
  int err = 0;
  remove_front_segment(f, r->position, err);
  if (err != 0) {
    fallback = 1;
    return false;
  }
  found = true;
  tri = e.tri;
  edge = e.edge;
  return true;
}

// Pushes a new front segment; a segment the front trees cannot hold (keys outside their
// regions) ends the surface through the fallback request.
void pushSegment(FrontStructures& f, ElemNode* a, ElemNode* b, SurfElem* tri, float key, int edge,
                 int& fallback, int& error) {
  push_front_segment(f, a, b, tri, key, edge, error);
  if (error == 2) error = 0, fallback = 1;
}

}  // namespace

void create_elem_and_advance_front(SurfElem*& list, FrontStructures& f, int* lastTri,
                                   int iteration, const OffsetPoint& o, const AddNodeChk& addNode,
                                   ElemNode* a, ElemNode* b, SurfElem* T, int k, int& fallback,
                                   int& error) {
  fallback = 0;
  error = 0;
  if (a == nullptr || b == nullptr) {
    fallback = 1;
    return;
  }
  int id = 0, status = 0;
  addNode(o.point, id, status);
  if (status != 0) {  // the node table is full; its own message said so
    error = 1;
    return;
  }
  ElemNode* n = create_new_elem_node(o.u, o.v, id, 0, f.fill);
  if (n == nullptr) {
    altFputs("create_elem_and_advance_front... 2: out of memory\n");
    error = 1;
    return;
  }
  record_elem_node_data(f.nodes, f.fill, n, error);
  if (error != 0) {
    delete n;
    return;
  }
  if (o.status == 1) {
    for (int i = 0; i < 3; ++i) n->normal[i] = o.normal[i];
    n->E = o.E, n->F = o.F, n->G = o.G;
    n->geometry = 1;
  }
  if (iteration > 1 && same_node_triple(a->node, id, b->node, lastTri) == 1) {
    fallback = 1;
    return;
  }
  lastTri[0] = a->node, lastTri[1] = id, lastTri[2] = b->node;
  SurfElem* e = T != nullptr ? create_new_surf_elem(T->node[k], n, T->node[(k + 1) % 3])
                             : create_new_surf_elem(a, n, b);
  if (e == nullptr) {
    altFputs(T != nullptr ? "create_elem_and_advance_front... 1: out of memory\n"
                            : "create_elem_and_advance_front... 2: out of memory\n");
    error = 1;
    return;
  }
  if (T != nullptr) {
    e->neighbour[2] = T;
    T->neighbour[k] = e;
  }
  push_surf_elem(list, e);
  ElemNode* s = e->node[0];
  ElemNode* t = e->node[2];
  pushSegment(f, s, n, e, distance(f.coordinates(s->node), o.point), 0, fallback, error);
  if (error != 0 || fallback != 0) return;
  pushSegment(f, n, t, e, distance(o.point, f.coordinates(t->node)), 1, fallback, error);
}

void close_segment_with_front_node(SurfElem*& list, FrontStructures& f, int* lastTri,
                                   int iteration, ElemNode* c, ElemNode* a, ElemNode* b,
                                   SurfElem* T, int k, int& fallback, int& error) {
  fallback = 0;
  error = 0;
  if (c == nullptr || a == nullptr || b == nullptr ||
      (iteration > 1 && same_node_triple(a->node, c->node, b->node, lastTri) == 1)) {
    fallback = 1;
    return;
  }
  lastTri[0] = a->node, lastTri[1] = c->node, lastTri[2] = b->node;
  bool found1 = false, found2 = false;
  SurfElem *T1 = nullptr, *T2 = nullptr;
  int k1 = -1, k2 = -1;
  if (!takeSide(f, a, c, found1, T1, k1, fallback)) return;
  if (!takeSide(f, c, b, found2, T2, k2, fallback)) return;

  // The corners come from the triangles beside the new one, so that a node with a record
  // on each side of a seam keeps the record of the side it is built on.
  ElemNode *n0 = a, *n1 = c, *n2 = b;
  if (T1 != nullptr) {
    if (!edgeJoins(T1, k1, a->node, c->node)) {
      fallback = 1;
      return;
    }
    n0 = cornerWithId(T1, a->node);
    n1 = cornerWithId(T1, c->node);
    if (T2 != nullptr || T != nullptr) n2 = cornerWithId(T2 != nullptr ? T2 : T, b->node);
  } else if (T2 != nullptr) {
    if (!edgeJoins(T2, k2, c->node, b->node)) {
      fallback = 1;
      return;
    }
    n1 = cornerWithId(T2, c->node);
    n2 = cornerWithId(T2, b->node);
    if (T != nullptr) n0 = cornerWithId(T, a->node);
  } else if (T != nullptr) {
    n0 = T->node[k];
    n2 = T->node[(k + 1) % 3];
  }
  if (n0 == nullptr || n2 == nullptr) {
    fallback = 1;
    return;
  }
  SurfElem* e = create_new_surf_elem(n0, n1, n2);
  if (e == nullptr) {
    altFputs("create_elem_and_advance_front... 1: out of memory\n");
    error = 1;
    return;
  }
  const auto link = [e](int side, SurfElem* other, int otherEdge) {
    if (other == nullptr) return;
    e->neighbour[side] = other;
    other->neighbour[otherEdge] = e;
  };
  link(0, T1, k1);
  link(1, T2, k2);
  link(2, T, k);
  push_surf_elem(list, e);
  const float* p0 = f.coordinates(n0->node);
  const float* p1 = f.coordinates(n1->node);
  const float* p2 = f.coordinates(n2->node);
  if (!found1) {
    pushSegment(f, n0, n1, e, distance(p0, p1), 0, fallback, error);
    if (error != 0 || fallback != 0) return;
  }
  if (!found2) pushSegment(f, n1, n2, e, distance(p1, p2), 1, fallback, error);
}

}  // namespace pellum::alt
