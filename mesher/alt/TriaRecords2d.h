// Records of the planar triangulation kernel (region family): vertices, clockwise
// triangles with neighbours and constrained flags, and the triangulation list.  The
// neighbour j of a triangle lies across the edge from vertex j to vertex j + 1.
#pragma once

namespace pellum::alt {

struct TriaVert2d {
  float x = 0, y = 0;    // normalised coordinates: every predicate uses these
  float px = 0, py = 0;  // plane coordinates (length units)
  int node = 0;          // model node; -1, -2, -3 for the enclosing corners
  int bdy = 0;           // 1 for a boundary-loop vertex
  float spacing = 0;     // target edge length at the vertex
  TriaVert2d* next = nullptr;
};

struct TriaElem2d {
  TriaVert2d* v[3] = {};
  TriaElem2d* nb[3] = {};
  int cons[3] = {};
  int region = -1;
  int state = -1;
  int mark = 0;
  void* candidates = nullptr;
  TriaElem2d* prev = nullptr;
  TriaElem2d* next = nullptr;
};

struct TriaList2d {
  TriaElem2d* first = nullptr;
  TriaElem2d* last = nullptr;
  int count = 0;
};

// Creators: nullptr after their message when memory runs out.
TriaVert2d* create_tria_vert_2d(float x, float y, float px, float py, int node, float spacing);
TriaElem2d* create_tria_elem2d(TriaVert2d* a, TriaVert2d* b, TriaVert2d* c);
// A list holding the one triangle (a, b, c); nullptr silently when memory runs out.
TriaList2d* new_tria_list2d(TriaVert2d* a, TriaVert2d* b, TriaVert2d* c);
void append_tria_elem2d(TriaList2d& list, TriaElem2d* t);
// Unlinks t from the list and from its neighbours, and frees it.
void delete_tria_elem2d(TriaList2d& list, TriaElem2d* t);
void free_tria_list2d(TriaList2d*& list);
void push_tria_vert_2d(TriaVert2d*& chain, TriaVert2d* v);
void free_tria_vert_2d_list(TriaVert2d*& chain);

}  // namespace pellum::alt
