/*
 * Swaps the edge shared by two triangles when this brings the four nodes around it nearer to six
 * triangles each. swap_by_valence takes each corner's valence from valence_of, which counts the
 * fan of an interior node and scales a boundary fan's count by its angle. The swap is first tried
 * on the numbers alone, the edge's ends losing a triangle and the opposite corners gaining one,
 * and must then also pass valence_swap_geometry_ok. Corners without a unit normal rule a triangle
 * out.
 */
#include "alt/ValenceSwaps.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "alt/GeomTests.h"
#include "alt/Intersect2d.h"
#include "alt/SurfElemOps.h"
#include "alt/Vec3Ops.h"

namespace pellum::alt {

namespace {

// Bounds the fan walks, which would not end if the neighbour links ran in a circle that misses the
// starting triangle.
constexpr int kFanSteps = 499;

int corner_index(const SurfElem* F, const ElemNode* node) {
  for (int k = 0; k < 3; ++k)
    if (F->node[k] == node) return k;
  return -1;
}

// The angle of F at its corner k, measured in the plane through the corner with its
// unit normal.
bool angle_at(const SurfElem* F, int k, const NodeCoordinates& xyz, double& angle) {
  const ElemNode* N = F->node[k];
  const float* P = xyz(N->node);
  const float* A = corner_point(F, (k + 1) % 3, xyz);
  const float* B = corner_point(F, (k + 2) % 3, xyz);
  if (P == nullptr || A == nullptr || B == nullptr) return false;
  float a[3] = {A[0], A[1], A[2]}, b[3] = {B[0], B[1], B[2]}, ea[3], eb[3];
  project_point_to_plane(P, N->normal, a);
  project_point_to_plane(P, N->normal, b);
  if (unit_difference(a, P, ea, 0.0001f) != 1 || unit_difference(b, P, eb, 0.0001f) != 1) return false;
  // Rounding can push the dot product of two unit vectors just past 1, where acos gives no number.
  const double c = std::clamp(static_cast<double>(v3::dot(ea, eb)), -1.0, 1.0);
  angle = std::clamp(std::acos(c), 0.0, 3.141592654);
  return true;
}

bool corners_numbered(const SurfElem* F) {
  for (const ElemNode* n : F->node)
    if (n == nullptr || n->node < 1) return false;
  return true;
}

// The valence of a corner: an interior count, or a boundary fan (count and angle sum).
struct Valence {
  bool boundary = false;
  int k = 0;
  double A = 0;
  int value = 0;
  // The valence with dk triangles more; false when a boundary fan cannot lose one.
  bool shifted(int dk, int& d) const {
    if (!boundary) return d = value + dk, true;
    if (dk < 0 && k < 2) return false;
    // The fan's angle is kept and only its count changes. With a half turn and 3 triangles the
    // value is 6; one less gives 4, one more gives 8.
    d = equivalent_valence(A, k + dk);
    return true;
  }
};

bool valence_of(const ElemNode* n, const SurfElem* T, const NodeCoordinates& xyz, Valence& v) {
  v = Valence{};
  if (n->loop == 0) {
    v.value = interior_node_valence(n, T);
  } else {
    int failure = 0;
    v.boundary = true;
    boundary_node_angle(n, T, v.A, v.k, failure, xyz);
    if (failure != 0 || v.k == 0) return false;
    v.value = equivalent_valence(v.A, v.k);
  }
  return v.value >= 1;
}

// Squared, so one node far from six weighs more than several that are slightly off: 9 counts 9,
// three nodes of 7 count 3.
int deviation(int d) { return (d - 6) * (d - 6); }

bool unit_cross(const float* a, const float* b, float* r, float tol) {
  v3::cross(a, b, r);
  return normalise3(r, tol) == 1;
}

}  // namespace

int interior_node_valence(const ElemNode* node, const SurfElem* T) {
  if (node == nullptr || T == nullptr || node->loop != 0) return 0;
  const int i = corner_index(T, node);
  if (i < 0) return 0;
  int count = 1;
  // Crosses the side that starts at the node in each triangle, so the walk keeps turning the same
  // way. It ends back at T, or at a missing neighbour with the count so far; a triangle without
  // the node gives 0.
  for (const SurfElem* F = T->neighbour[i]; F != nullptr && F != T;) {
    if (count - 1 > kFanSteps) break;
    const int k = corner_index(F, node);
    if (k < 0) return 0;
    ++count;
    F = F->neighbour[k];
  }
  return count;
}

void boundary_node_angle(const ElemNode* node, const SurfElem* T, double& angle, int& count,
                         int& failure, const NodeCoordinates& xyz) {
  // Failure is set first, so that every early return reports it with angle and count still 0.
  angle = 0, count = 0, failure = 1;
  if (node == nullptr || T == nullptr || node->loop < 1 || node->geometry != 1 || !corners_numbered(T))
    return;
  const int i = corner_index(T, node);
  double a = 0;
  if (i < 0 || !angle_at(T, i, xyz, a)) return;
  double sum = a;
  int k = 1;
  // Forward across the side from the node to the next corner, then backward across the
  // side into the node; a closed fan is walked once.
  bool closed = false;
  for (const int step : {0, 2}) {
    if (closed) break;
    int steps = 0;
    for (const SurfElem* F = T->neighbour[(i + step) % 3]; F != nullptr;) {
      // Coming back to T means the whole fan has been summed; the second direction would add the
      // same triangles again.
      if (F == T) {
        closed = true;
        break;
      }
      if (steps > kFanSteps) break;
      const int j = corner_index(F, node);
      if (j < 0 || !corners_numbered(F) || !angle_at(F, j, xyz, a)) return;
      sum += a, ++k, ++steps;
      F = F->neighbour[(j + step) % 3];
    }
  }
  if (sum < 1e-7) return;
  angle = std::min(sum, 6.2831855);
  count = k;
  failure = 0;
}

int equivalent_valence(double A, int k) {
  if (k <= 0 || A < 1e-7) return 0;
  // Scales the count to a full turn and rounds to the nearest whole number, an exact half going
  // down. Three triangles over a half turn give 6, two over the same angle give 4.
  const double x = 6.283185308 / A * k;
  const int whole = static_cast<int>(x);
  return x - whole > 0.5 ? whole + 1 : whole;
}

int all_nodes_have_normals(const SurfElem* T) {
  if (T == nullptr) return 0;
  for (const ElemNode* n : T->node)
    if (n == nullptr || n->geometry != 1) return 0;
  return 1;
}

int valence_swap_geometry_ok(const float* n, const float* c, const float* a, const float* b,
                             const float* g, const float (*uv)[2]) {
  // The new triangles (c, a, g) and (c, g, b) by their places in uv.
  for (const auto& t : {std::array<int, 3>{0, 1, 3}, std::array<int, 3>{0, 3, 2}})
    for (int q = 0; q < 2; ++q) {
      // A new triangle whose three u values, or three v values, agree within 0.0001 has no extent
      // in the parameter plane.
      const float x = uv[t[0]][q], y = uv[t[1]][q], z = uv[t[2]][q];
      if (std::fabs(x - y) <= 0.0001f && std::fabs(y - z) <= 0.0001f && std::fabs(x - z) <= 0.0001f)
        return -1;
    }
  float gp[3] = {g[0], g[1], g[2]};
  project_point_to_plane(c, n, gp);
  float ca[3], ga[3], gb[3], cb[3], m[3];
  v3::sub(c, a, ca);
  v3::sub(gp, a, ga);
  // 0.087156 is the cosine of 85 degrees: each new triangle, with g projected into T's plane, must
  // keep its normal within that angle of n. One that turns over after the swap fails here.
  if (!unit_cross(ca, ga, m, 0.01f) || v3::dot(m, n) < 0.087156f) return -1;
  v3::sub(gp, b, gb);
  v3::sub(c, b, cb);
  if (!unit_cross(gb, cb, m, 0.01f) || v3::dot(m, n) < 0.087156f) return -1;
  float x[3], y[3];
  // -0.939693 is the cosine of 160 degrees. The corner at a, and below it the one at b, becomes a
  // whole corner of a new triangle, which would be nearly flat beyond that angle.
  if (unit_difference(c, a, x, 0.01f) != 1 || unit_difference(g, a, y, 0.01f) != 1 ||
      v3::dot(x, y) < -0.939693f)
    return -1;
  if (unit_difference(c, b, x, 0.01f) != 1 || unit_difference(g, b, y, 0.01f) != 1 ||
      v3::dot(x, y) < -0.939693f)
    return -1;
  return 1;
}

void swap_by_valence(SurfElem* list, int passValue, int& error, const NodeCoordinates& xyz) {
  error = 0;
  if (!xyz) return;
  for (SurfElem* T = list; T != nullptr; T = T->next) {
    if (all_nodes_have_normals(T) != 1) continue;
    const float* X[3];
    for (int k = 0; k < 3; ++k) X[k] = corner_point(T, k, xyz);
    if (X[0] == nullptr || X[1] == nullptr || X[2] == nullptr) continue;
    // The normal on the surface's side: the triangles run clockwise about it.
    float e1[3], e2[3], n[3];
    v3::sub(X[2], X[0], e1);
    v3::sub(X[1], X[0], e2);
    if (!unit_cross(e1, e2, n, 0.0001f)) continue;
    Valence d[3];
    if (!valence_of(T->node[0], T, xyz, d[0]) || !valence_of(T->node[1], T, xyz, d[1]) ||
        !valence_of(T->node[2], T, xyz, d[2]))
      continue;
    // The first side that passes is swapped, not the best of the three.
    for (const int i : {1, 2, 0}) {
      SurfElem* W = T->neighbour[i];
      if (W == nullptr || all_nodes_have_normals(W) != 1) continue;
      const int gi = opposite_vertex_index(W, T);
      if (gi < 0) continue;
      const ElemNode* g = W->node[gi];
      const float* G = xyz(g->node);
      Valence dg;
      if (G == nullptr || !valence_of(g, W, xyz, dg)) continue;
      const int a = i, b = (i + 1) % 3, c = (i + 2) % 3;
      int da = 0, db = 0, dc = 0, dgn = 0;
      if (!d[a].shifted(-1, da) || !d[b].shifted(-1, db)) continue;
      // Only a loss can fail, so the results of these two gains need no test.
      d[c].shifted(1, dc);
      dg.shifted(1, dgn);
      // With interior valences 7 and 7 at the edge's ends and 5 and 5 opposite, the sum falls from
      // 4 to 0. That gain of 4 is enough for a passValue up to 4.
      const int before = deviation(d[a].value) + deviation(d[b].value) + deviation(d[c].value) +
                         deviation(dg.value);
      const int after = deviation(da) + deviation(db) + deviation(dc) + deviation(dgn);
      const ElemNode *na = T->node[a], *nb = T->node[b], *nc = T->node[c];
      const float uv[4][2] = {{nc->u, nc->v}, {na->u, na->v}, {nb->u, nb->v}, {g->u, g->v}};
      if (before - after < passValue || valence_swap_geometry_ok(n, X[c], X[a], X[b], G, uv) != 1)
        continue;
      // X, n and d describe T before the swap, so no further side is tried with them.
      swap_diagonal(T, W);
      break;
    }
  }
}

}  // namespace pellum::alt
