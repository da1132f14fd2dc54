// What the improvement passes of the domain triangulation work on: the triangle list
// (vertex x, y are the (u, v) of the surface), the node coordinates of the mesher's
// node table by the vertices' node ids, and the partner links of triangles paired into
// quadrilaterals (always set on both triangles).
#pragma once

#include <unordered_map>

#include "alt/MeshTables.h"
#include "alt/TriaRecords2d.h"

namespace pellum::alt {

struct DomainMesh {
  TriaList2d* list = nullptr;
  NodeCoordinates nodes;
  std::unordered_map<const TriaElem2d*, TriaElem2d*> partners;

  TriaElem2d* partner(const TriaElem2d* t) const {
    const auto it = partners.find(t);
    return it == partners.end() ? nullptr : it->second;
  }
  bool has_partner(const TriaElem2d* t) const { return partners.count(t) != 0; }
  void link_partners(TriaElem2d* a, TriaElem2d* b) {
    partners[a] = b;
    partners[b] = a;
  }
  const float* xyz(const TriaVert2d* v) const { return nodes(v->node); }
};

// Vertex k of t's neighbour across side j that lies opposite the shared side, or
// nullptr when the neighbour is absent or does not list t.
inline TriaVert2d* vertex_across(const TriaElem2d* t, int j) {
  const TriaElem2d* n = t->nb[j];
  if (n == nullptr) return nullptr;
  for (int k = 0; k < 3; ++k)
    if (n->nb[k] == t) return n->v[(k + 2) % 3];
  return nullptr;
}

inline bool touches_node(const TriaElem2d* t, int node) {
  return node != -1 && (t->v[0]->node == node || t->v[1]->node == node || t->v[2]->node == node);
}

}  // namespace pellum::alt
