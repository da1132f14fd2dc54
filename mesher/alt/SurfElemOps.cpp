/*
 * Works on triangles whose neighbour[i] lies across the side from node[i] to node[(i + 1) % 3];
 * the swap and the opposite corner both rest on that order. Normals are built from unit edge
 * vectors, with failure passed up as -1.
 */
#include "alt/SurfElemOps.h"

#include "alt/GeomTests.h"
#include "alt/Vec3Ops.h"

namespace pellum::alt {

namespace {

int corner_of(const SurfElem* e, int nodeId) {
  for (int k = 0; k < 3; ++k)
    if (e->node[k] != nullptr && e->node[k]->node == nodeId) return k;
  return -1;
}

void relink(SurfElem* e, const SurfElem* from, SurfElem* to) {
  if (e == nullptr) return;
  for (SurfElem*& n : e->neighbour)
    if (n == from) n = to;
}

}  // namespace

void swap_diagonal(SurfElem* T, SurfElem* N) {
  if (T == nullptr || N == nullptr) return;
  int i = 0;
  while (i < 3 && T->neighbour[i] != N) ++i;
  if (i == 3) return;
  ElemNode *a = T->node[i], *b = T->node[(i + 1) % 3], *c = T->node[(i + 2) % 3];
  if (a == nullptr || b == nullptr || c == nullptr) return;
  const int j = corner_of(N, b->node);
  if (j < 0 || N->node[(j + 1) % 3] == nullptr || N->node[(j + 1) % 3]->node != a->node) return;
  ElemNode* q = N->node[(j + 2) % 3];
  // The four outer neighbours are read before T and N are overwritten. Only RN and RT change sides
  // and need relinking; ST stays with T and SN with N.
  SurfElem* RT = T->neighbour[(i + 1) % 3];
  SurfElem* ST = T->neighbour[(i + 2) % 3];
  SurfElem* RN = N->neighbour[(j + 1) % 3];
  SurfElem* SN = N->neighbour[(j + 2) % 3];
  *T = SurfElem{{c, a, q}, {ST, RN, N}, T->next};
  *N = SurfElem{{c, q, b}, {T, SN, RT}, N->next};
  relink(RN, N, T);
  relink(RT, T, N);
}

int opposite_vertex_index(const SurfElem* N, const SurfElem* T) {
  if (N == nullptr) return -1;
  for (int i = 0; i < 3; ++i)
    if (N->neighbour[i] == T) return (i + 2) % 3;
  return -1;
}

int unit_difference(const float* a, const float* b, float* r, float tol) {
  v3::sub(a, b, r);
  return normalise3(r, tol);
}

// The cross product's length is the sine of the angle at X1, so a nearly straight corner also
// fails. For (1,0,0), (0,0,0), (0,1,0) the result is (0,0,-1), the right-hand normal of that
// corner order.
int corner_normal(const float* X0, const float* X1, const float* X2, float* normal) {
  float e[3], f[3];
  if (unit_difference(X1, X2, e, 0.001f) != 1 || unit_difference(X1, X0, f, 0.001f) != 1) return -1;
  v3::cross(e, f, normal);
  return normalise3(normal, 0.001f);
}

const float* corner_point(const SurfElem* T, int k, const NodeCoordinates& xyz) {
  return T == nullptr || T->node[k] == nullptr ? nullptr : xyz(T->node[k]->node);
}

int surf_elem_normal(const SurfElem* T, float* normal, const NodeCoordinates& xyz) {
  const float* X[3];
  for (int k = 0; k < 3; ++k)
    if ((X[k] = corner_point(T, k, xyz)) == nullptr) return -1;
  return corner_normal(X[0], X[1], X[2], normal);
}

}  // namespace pellum::alt
