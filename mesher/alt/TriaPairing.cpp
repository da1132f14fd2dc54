/*
 * Joins neighbouring triangles into quadrilaterals by linking them as partners, judging their
 * shape in 3-D. The first pass accepts neighbours whose shared edge is the diagonal of a rectangle
 * in parameter space; the second compares the free neighbours of a triangle and links the best.
 * Both are greedy in list order: a linked triangle drops out for later ones, so whichever pass
 * runs first gets its pairs first. The score in both comes from quad_quality.
 */
#include "alt/TriaPairing.h"

#include <cmath>

#include "alt/GeomTests.h"
#include "alt/Vec3Ops.h"

namespace pellum::alt {

namespace {

constexpr float kEdgeTol = 0.001f;

bool unitEdge(const float* a, const float* b, float* r) {
  v3::sub(a, b, r);
  return normalise3(r, kEdgeTol) == 1;
}

bool sameParm(float a, float b) { return std::fabs(a - b) < 0.0001f; }

// A-B must be a diagonal, with both parameters different. W then has to sit on a corner made of
// one parameter of each, and C off both grid lines through W: A = (0, 0), B = (1, 1), W = (0, 1),
// C = (1, 0) passes.
bool isGridRectangle(const TriaVert2d* A, const TriaVert2d* B, const TriaVert2d* C,
                     const TriaVert2d* W) {
  if (sameParm(A->x, B->x) || sameParm(A->y, B->y)) return false;
  if (sameParm(W->x, A->x) && sameParm(W->y, B->y))
    return !sameParm(C->x, A->x) && !sameParm(C->y, B->y);
  if (sameParm(W->x, B->x) && sameParm(W->y, A->y))
    return !sameParm(C->x, B->x) && !sameParm(C->y, A->y);
  return false;
}

bool pairable(const DomainMesh& mesh, const TriaElem2d* t, int pole) {
  return t != nullptr && !touches_node(t, pole) && !mesh.has_partner(t);
}

}  // namespace

// Corners that run clockwise seen from above give an upward normal: (0, 0, 0), (0, 1, 0), (1, 0,
// 0) yields +z. With unit edges the cross product's length is the sine of the angle at P2, so the
// last tolerance rejects flat corners whatever the triangle's size.
int points_normal3(const float* P1, const float* P2, const float* P3, float* n) {
  float a[3], b[3];
  if (!unitEdge(P2, P1, a) || !unitEdge(P2, P3, b)) return -1;
  v3::cross(a, b, n);
  return normalise3(n, kEdgeTol);
}

int triangle_normal3(const DomainMesh& mesh, const TriaElem2d* t, float* n) {
  return points_normal3(mesh.xyz(t->v[0]), mesh.xyz(t->v[1]), mesh.xyz(t->v[2]), n);
}

int triple_normal3(const DomainMesh& mesh, const TriaVert2d* A, const TriaVert2d* B,
                   const TriaVert2d* W, float* n) {
  return points_normal3(mesh.xyz(A), mesh.xyz(W), mesh.xyz(B), n);
}

int pair_normal(const DomainMesh& mesh, const TriaElem2d* t, const TriaElem2d* u, float* n) {
  float a[3], b[3];
  const bool ha = triangle_normal3(mesh, t, a) == 1, hb = triangle_normal3(mesh, u, b) == 1;
  if (!ha && !hb) return -1;
  const float* one = ha ? a : b;
  if (ha && hb) {
    for (int i = 0; i < 3; ++i) n[i] = a[i] + b[i];
    // Opposed normals cancel in the sum; the normal of t is used then.
    if (normalise3(n, kEdgeTol) == 1) return 1;
  }
  for (int i = 0; i < 3; ++i) n[i] = one[i];
  return 1;
}

float quad_quality(const float* n, const float* A, const float* W, const float* B, const float* C) {
  float Wp[3], d[3];
  v3::sub(W, A, d);
  const float s = v3::dot(d, n);
  // Wp is W moved along n into the plane through A, so a slightly warped quadrilateral is judged
  // as a flat one.
  for (int i = 0; i < 3; ++i) Wp[i] = W[i] - n[i] * s;
  if (check_quad_corners(n, C, B, Wp, A, W) != 1) return -1.0f;
  // The corner triangles turn like T, that is against T's normal: measured against -n a
  // convex quadrilateral gives four positive qualities and a ratio of at most 1.
  const float facing[3] = {-n[0], -n[1], -n[2]};
  float q[4] = {triangle_quality3(Wp, B, C, facing), triangle_quality3(C, A, Wp, facing),
                triangle_quality3(B, C, A, facing), triangle_quality3(A, Wp, B, facing)};
  sort_floats_descending(q, 4);
  if (std::fabs(q[0] * q[1]) < 0.000001f) return -1.0f;
  // Qualities 0.9, 0.8, 0.6 and 0.5 give 0.3 / 0.72, about 0.42; four equal ones give 1.
  return q[2] * q[3] / (q[0] * q[1]);
}

void pair_grid_rectangles(DomainMesh& mesh, float qualityLimit, int pole) {
  for (TriaElem2d* t = mesh.list->first; t != nullptr; t = t->next) {
    if (!pairable(mesh, t, pole)) continue;
    for (int k = 0; k < 3; ++k) {
      TriaElem2d* N = t->nb[k];
      if (!pairable(mesh, N, pole)) continue;
      const TriaVert2d* W = vertex_across(t, k);
      if (W == nullptr) continue;
      const TriaVert2d *A = t->v[k], *B = t->v[(k + 1) % 3], *C = t->v[(k + 2) % 3];
      if (!isGridRectangle(A, B, C, W)) continue;
      float n[3];
      if (pair_normal(mesh, t, N, n) != 1) continue;
      if (quad_quality(n, mesh.xyz(A), mesh.xyz(W), mesh.xyz(B), mesh.xyz(C)) >= qualityLimit) {
        mesh.link_partners(t, N);
        break;
      }
    }
  }
}

void pair_triangles_by_quality(DomainMesh& mesh, const GridLines& grid, float qualityLimit,
                               float normalCosLimit, int pole) {
  for (TriaElem2d* t = mesh.list->first; t != nullptr; t = t->next) {
    if (!pairable(mesh, t, pole)) continue;
    float best = -2.0f;
    int bestSide = -1;
    for (int k = 0; k < 3; ++k) {
      TriaElem2d* N = t->nb[k];
      if (!pairable(mesh, N, pole)) continue;
      float n[3];
      if (triangle_normal3(mesh, t, n) != 1) continue;
      const TriaVert2d* W = vertex_across(t, k);
      if (W == nullptr) continue;
      const TriaVert2d *A = t->v[k], *B = t->v[(k + 1) % 3], *C = t->v[(k + 2) % 3];
      if (count_lines_in_band(grid.nu, grid.nv, grid.u, grid.v, grid.uUpper, grid.uLower,
                              grid.vUpper, grid.vLower, W->x, C->x, W->y, C->y) != 0)
        continue;
      float m3[3];
      if (triple_normal3(mesh, A, B, W, m3) != 1) continue;
      const float m = quad_quality(n, mesh.xyz(A), mesh.xyz(W), mesh.xyz(B), mesh.xyz(C));
      // A, W, B is the order in which the neighbour turns, so c is the cosine between the two
      // triangles' normals. A sharp fold along the shared edge fails the limit however good the
      // shape is.
      const float c = v3::dot(n, m3);
      if (m > best && c > normalCosLimit) best = m, bestSide = k;
    }
    if (bestSide >= 0 && best >= qualityLimit) mesh.link_partners(t, t->nb[bestSide]);
  }
}

}  // namespace pellum::alt
