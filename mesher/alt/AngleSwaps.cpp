#include "alt/AngleSwaps.h"

#include <algorithm>
#include <cmath>

#include "alt/GeomTests.h"
#include "alt/SurfElemOps.h"
#include "alt/Vec3Ops.h"

namespace pellum::alt {

namespace {

// A triangle's corners, their points and the unit vectors along its sides: e[k] runs
// from corner k to corner k + 1.
struct Corners {
  const float* X[3];
  float e[3][3];
  float cosines[3];
  float n[3];
  bool flat = false;
};

bool corners_of(const SurfElem* T, const NodeCoordinates& xyz, Corners& c) {
  for (int k = 0; k < 3; ++k)
    if ((c.X[k] = corner_point(T, k, xyz)) == nullptr) return false;
  for (int k = 0; k < 3; ++k)
    if (unit_difference(c.X[(k + 1) % 3], c.X[k], c.e[k], 0.001f) != 1) return false;
  // Corner k lies between the side to corner k + 1 and the side back from corner k - 1.
  for (int k = 0; k < 3; ++k) c.cosines[k] = -v3::dot(c.e[k], c.e[(k + 2) % 3]);
  v3::cross(c.e[0], c.e[2], c.n);
  for (float& x : c.n) x = -x;
  c.flat = normalise3(c.n, 0.001f) != 1;
  return true;
}

// The smallest dot product of normal with the normal of each given neighbour that has
// one; 10 when none does.
float least_deviation(float least, const float* normal, const SurfElem* neighbour,
                      const NodeCoordinates& xyz) {
  float m[3];
  if (neighbour != nullptr && surf_elem_normal(neighbour, m, xyz) == 1)
    least = std::min(least, v3::dot(normal, m));
  return least;
}

float to_degrees(float c) { return static_cast<float>(std::acos(std::clamp(c, -1.0f, 1.0f)) * 57.29577950560105); }

struct Extremes {
  float least = 1.0f, most = -1.0f;
  void add(float c) { least = std::min(least, c), most = std::max(most, c); }
};

// Whether the swap of T's side i (corners a = i, b = i + 1, c = i + 2) with the
// neighbour N, whose far corner has the point Q, improves the pair.
bool swap_pays(const SurfElem* T, const Corners& t, int i, const SurfElem* N, const float* Q,
               const ElemNode* q, float angleLimit, float cosLimit, const NodeCoordinates& xyz) {
  const int a = i, b = (i + 1) % 3, c = (i + 2) % 3;
  float ua[3], ub[3];
  if (unit_difference(Q, t.X[a], ua, 0.001f) != 1 || unit_difference(Q, t.X[b], ub, 0.001f) != 1)
    return false;
  // Sides c - a and c - b of the new triangles, from T's side vectors.
  float ca[3], cb[3];
  for (int k = 0; k < 3; ++k) ca[k] = -t.e[c][k], cb[k] = t.e[b][k];
  const ElemNode *na = T->node[a], *nb = T->node[b], *nc = T->node[c];
  const double uv[4][2] = {{na->u, na->v}, {q->u, q->v}, {nb->u, nb->v}, {nc->u, nc->v}};
  if (check_projected_apex_with_edges(t.n, t.X[a], Q, t.X[b], t.X[c], ua, ub, ca, cb, uv, cosLimit) != 1)
    return false;
  // N = (b, a, q) turns like T, so its normal is unit(ub x ua).
  float nN[3];
  v3::cross(ub, ua, nN);
  if (normalise3(nN, 0.001f) != 1) return false;
  // N = (b, a, q) with q at corner j: its side from q runs to b, the side before q from a.
  const int j = opposite_vertex_index(N, T);
  SurfElem* RT = T->neighbour[b];            // across b-c
  SurfElem* ST = T->neighbour[c];            // across c-a
  SurfElem* RN = N->neighbour[(j + 2) % 3];  // across a-q
  SurfElem* SN = N->neighbour[j];            // across q-b
  float before = 10.0f;
  before = least_deviation(before, t.n, RT, xyz);
  before = least_deviation(before, t.n, ST, xyz);
  before = least_deviation(before, nN, RN, xyz);
  before = least_deviation(before, nN, SN, xyz);
  float after = 10.0f, n1[3], n2[3];
  if (corner_normal(t.X[c], t.X[a], Q, n1) == 1 && corner_normal(t.X[c], Q, t.X[b], n2) == 1) {
    after = least_deviation(after, n1, ST, xyz);
    after = least_deviation(after, n1, RN, xyz);
    after = least_deviation(after, n2, SN, xyz);
    after = least_deviation(after, n2, RT, xyz);
  }
  if (before <= 1.0f && after <= 1.0f) {
    const float angleBefore = to_degrees(before), angleAfter = to_degrees(after);
    if (std::fabs(angleBefore - angleAfter) >= angleLimit) return angleBefore > angleAfter;
  }
  float uq[3];
  if (unit_difference(Q, t.X[c], uq, 0.001f) != 1) return false;
  Extremes old, now;
  for (const float x : t.cosines) old.add(x);
  float ab[3];
  for (int k = 0; k < 3; ++k) ab[k] = t.e[a][k];
  old.add(v3::dot(ua, ub));
  old.add(v3::dot(ua, ab));
  old.add(-v3::dot(ub, ab));
  // (c, a, q) and (c, q, b).
  now.add(-v3::dot(ca, uq));
  now.add(v3::dot(ca, ua));
  now.add(v3::dot(uq, ua));
  now.add(-v3::dot(uq, cb));
  now.add(v3::dot(uq, ub));
  now.add(v3::dot(cb, ub));
  return (old.least <= -0.766044f && now.least >= -0.34202f) ||
         ((old.least < -0.34202f || now.least < -0.766044f) && now.most < old.most);
}

}  // namespace

void swap_by_angles(SurfElem* list, int pole, float angleLimit, float cosLimit, int& changed,
                    const NodeCoordinates& xyz) {
  if (!xyz) return;
  for (SurfElem* T = list; T != nullptr; T = T->next) {
    Corners t;
    if (!corners_of(T, xyz, t)) continue;
    if (t.flat) {
      const int longest = index_of_largest3(dist_squared3(t.X[0], t.X[1]), dist_squared3(t.X[1], t.X[2]),
                                            dist_squared3(t.X[2], t.X[0]));
      if (T->neighbour[longest] != nullptr) {
        swap_diagonal(T, T->neighbour[longest]);
        changed = 1;
      }
      continue;
    }
    for (const int i : {1, 2, 0}) {
      const ElemNode *a = T->node[i], *b = T->node[(i + 1) % 3];
      SurfElem* N = T->neighbour[i];
      if (a->node == pole || b->node == pole || N == nullptr) continue;
      const int k = opposite_vertex_index(N, T);
      const ElemNode* q = k < 0 ? nullptr : N->node[k];
      const float* Q = q == nullptr ? nullptr : xyz(q->node);
      if (Q == nullptr || !swap_pays(T, t, i, N, Q, q, angleLimit, cosLimit, xyz)) continue;
      swap_diagonal(T, N);
      changed = 1;
      break;
    }
  }
}

}  // namespace pellum::alt
