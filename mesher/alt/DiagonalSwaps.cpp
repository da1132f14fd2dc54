/*
 * Swaps diagonals of the domain triangulation where the surface shape calls for it. A pass hands
 * run_swap_pass a decision that looks at one triangle and its unit normal and answers with the
 * side to swap, no swap, or broken links. Each decision views the triangle and a neighbour as a
 * quadrilateral, lets the admission test refuse folded results, and applies its own rule of
 * length, chord deviation or corner angle. Lengths and angles come from node coordinates, while
 * the vertices' x and y serve as the surface's (u, v).
 */
#include "alt/DiagonalSwaps.h"

#include <cmath>

#include "alt/GeomTests.h"
#include "alt/Intersect2d.h"
#include "alt/SwapPass.h"
#include "alt/TriaKernel2d.h"
#include "alt/Vec3Ops.h"

namespace pellum::alt {

namespace {

// r points from b to a. On false its content must not be used.
bool unitDiff(const float* a, const float* b, float* r, float tol) {
  v3::sub(a, b, r);
  return normalise3(r, tol) == 1;
}

// Applied to u and to v in turn, it finds three vertices lying on one grid line, whose triangle
// would have no area in the domain.
bool sameThree(float a, float b, float c) {
  return std::fabs(a - b) < 0.0001f && std::fabs(a - c) < 0.0001f;
}

float distance(const float* a, const float* b) { return std::sqrt(dist_squared3(a, b)); }

// One neighbour of a triangle: the shared side X-Z (t's side j), t's opposite vertex Y
// and the neighbour's opposite vertex K.
struct SideQuad {
  int j = 0;
  TriaVert2d *X = nullptr, *Z = nullptr, *Y = nullptr, *K = nullptr;
};

bool sideQuad(const TriaElem2d* t, int j, SideQuad& q) {
  // Side j runs from v[j] to v[j + 1], so j = 1 gives X = V1, Z = V2 and Y = V0. The callers rule
  // out a missing neighbour first, so false then means that the neighbour does not list t.
  q.j = j;
  q.X = t->v[j], q.Z = t->v[(j + 1) % 3], q.Y = t->v[(j + 2) % 3];
  q.K = vertex_across(t, j);
  return q.K != nullptr;
}


int admit(const DomainMesh& mesh, const float* n, const SideQuad& q, float* r, int& fromMean) {
  const float uvX[2] = {q.X->x, q.X->y}, uvY[2] = {q.Y->x, q.Y->y};
  const float uvZ[2] = {q.Z->x, q.Z->y}, uvK[2] = {q.K->x, q.K->y};
  return swap_admission(n, mesh.xyz(q.X), mesh.xyz(q.Y), mesh.xyz(q.Z), mesh.xyz(q.K), uvX,
                        uvY, uvZ, uvK, r, fromMean);
}

bool lengthRule(float L, float M, float s) {
  // L is the present side, M the diagonal that would replace it. With s = 1, L = 1.6 needs M below
  // 1.1, L = 1.8 needs M below 1.42, and L = 2.5 needs M below 2.25. Sides up to 1.5 s stay.
  if (L <= 1.5f * s) return false;
  return M < 1.1f * s || (L > 1.7f * s && M < 1.42f * s) || (L > 2.0f * s && M < 0.9f * L);
}

// The length passes: neighbours across V1V2, V2V0, V0V1; decide(q) says whether to swap.
template <class Decide>
int lengthPass(DomainMesh& mesh, bool& changed, Decide decide) {
  return run_swap_pass(mesh, {true, true}, changed, [&](TriaElem2d* t, const float* n) {
    for (const int j : {1, 2, 0}) {
      const TriaElem2d* N = t->nb[j];
      // A paired neighbour is half of a quadrilateral, and swapping a side with it would break the
      // pair.
      if (N == nullptr || mesh.has_partner(N)) continue;
      SideQuad q;
      if (!sideQuad(t, j, q)) return kLinksBroken;
      float r[3];
      int fromMean = 0;
      if (admit(mesh, n, q, r, fromMean) == 1 && decide(q)) return j;
    }
    return kNoSwap;
  });
}

}  // namespace

int swap_admission(const float* n, const float* X, const float* Y, const float* Z,
                   const float* K, const float* uvX, const float* uvY, const float* uvZ,
                   const float* uvK, float* r, int& fromMean) {
  fromMean = 0;
  // The swap would create the triangles X, Y, K and Z, Y, K; either one lying on a line of
  // constant u or v is refused.
  for (int c = 0; c < 2; ++c)
    if (sameThree(uvX[c], uvY[c], uvK[c]) || sameThree(uvZ[c], uvY[c], uvK[c])) return -1;
  float kx[3], kz[3], m[3];
  bool haveM = unitDiff(X, K, kx, 0.01f) && unitDiff(Z, K, kz, 0.01f);
  if (haveM) {
    v3::cross(kx, kz, m);
    haveM = normalise3(m, 0.01f) == 1;
  }
  // The reference normal averages both triangles when the neighbour's normal exists, otherwise it
  // is n alone. Opposite normals cancel out, the normalisation fails and the swap is refused.
  for (int i = 0; i < 3; ++i) r[i] = haveM ? n[i] + m[i] : n[i];
  if (normalise3(r, 0.01f) != 1) return -1;
  fromMean = haveM ? 1 : 0;
  // All four points are flattened onto the plane through the middle of X-Z. There both new
  // triangles must turn in the sense of r; otherwise the quadrilateral is not convex and Y-K would
  // run outside it.
  const float mid[3] = {0.5f * (X[0] + Z[0]), 0.5f * (X[1] + Z[1]), 0.5f * (X[2] + Z[2])};
  float Xp[3] = {X[0], X[1], X[2]}, Yp[3] = {Y[0], Y[1], Y[2]};
  float Zp[3] = {Z[0], Z[1], Z[2]}, Kp[3] = {K[0], K[1], K[2]};
  for (float* p : {Xp, Yp, Zp, Kp}) project_point_to_plane(mid, r, p);
  float yx[3], kx2[3], c1[3], kz2[3], yz[3], c2[3];
  if (!unitDiff(Yp, Xp, yx, 0.01f) || !unitDiff(Kp, Xp, kx2, 0.01f)) return -1;
  v3::cross(yx, kx2, c1);
  if (normalise3(c1, 0.01f) != 1 || v3::dot(c1, r) < 0.05f) return -1;
  if (!unitDiff(Kp, Zp, kz2, 0.01f) || !unitDiff(Yp, Zp, yz, 0.01f)) return -1;
  v3::cross(kz2, yz, c2);
  return v3::dot(c2, r) < 0.05f ? -1 : 1;
}

int swap_admission(const float* n, const float* X, const float* Y, const float* Z,
                   const float* K, const float* uvX, const float* uvY, const float* uvZ,
                   const float* uvK) {
  float r[3];
  int fromMean = 0;
  return swap_admission(n, X, Y, Z, K, uvX, uvY, uvZ, uvK, r, fromMean);
}

float chord_deviation(const SurfaceEval& surface, int surf, const float* P, const float* Q,
                      const float* uvP, const float* uvQ, float chordTol, int& exceeds) {
  exceeds = 0;
  float e[3];
  if (!unitDiff(Q, P, e, 0.001f)) return 0.0f;
  float largest = 0.0f;
  for (const float f : {0.5f, 0.75f, 0.25f}) {
    float s[3], ps[3], perp[3];
    surface(surf, uvP[0] + f * (uvQ[0] - uvP[0]), uvP[1] + f * (uvQ[1] - uvP[1]), s);
    v3::sub(s, P, ps);
    // Only the part perpendicular to P-Q counts, so a sample shifted along the side by uneven
    // parametrisation is not taken for a deviation.
    const float along = v3::dot(ps, e);
    for (int i = 0; i < 3; ++i) perp[i] = ps[i] - along * e[i];
    largest = std::fmax(largest, std::sqrt(v3::dot(perp, perp)));
  }
  exceeds = largest > 2.2f * chordTol ? 1 : 0;
  return largest;
}

bool corner_cosine(const DomainMesh& mesh, const TriaElem2d* t, int k, float& cosine,
                   const float** at) {
  const float* P = mesh.xyz(t->v[k]);
  // Set before the sides are tested, so at is valid even when the result is false.
  if (at != nullptr) *at = P;
  float a[3], b[3];
  if (!unitDiff(mesh.xyz(t->v[(k + 1) % 3]), P, a, 0.001f) ||
      !unitDiff(mesh.xyz(t->v[(k + 2) % 3]), P, b, 0.001f))
    return false;
  cosine = v3::dot(a, b);
  return true;
}

bool swap_frame(const DomainMesh& mesh, const TriaElem2d* t, float* n, int& sliverSide) {
  const float *P0 = mesh.xyz(t->v[0]), *P1 = mesh.xyz(t->v[1]), *P2 = mesh.xyz(t->v[2]);
  float s01[3], s12[3], s02[3];
  v3::sub(P1, P0, s01), v3::sub(P2, P1, s12), v3::sub(P2, P0, s02);
  // Squared lengths are taken first because normalise3 overwrites the vectors, and a sliver needs
  // them to find its longest side.
  const float l01 = v3::dot(s01, s01), l12 = v3::dot(s12, s12), l02 = v3::dot(s02, s02);
  if (normalise3(s01, 0.001f) != 1 || normalise3(s12, 0.001f) != 1 ||
      normalise3(s02, 0.001f) != 1)
    return false;
  sliverSide = -1;
  // The order V2 - V0 times V1 - V0 fixes the sense of n: (0, 0), (1, 0), (0, 1) give a normal
  // along -z. The cross products in swap_admission follow the same sense, so both must change
  // together.
  v3::cross(s02, s01, n);
  if (normalise3(n, 0.001f) == 1) return true;
  // The longest side is swapped. Equal lengths of V0V1 and V1V2 go to side 1, and three equal ones
  // to side 2.
  sliverSide = l01 > l12 && l01 > l02 ? 0 : l12 >= l01 && l12 > l02 ? 1 : 2;
  return true;
}

int swap_side(TriaElem2d* t, int j) { return swap_diagonal2d(t, j) ? 1 : -1; }

int swap_long_edges_by_chord(DomainMesh& mesh, const SurfaceEval& surface, int surf,
                             float size, float chordTol, int pole, bool& changed) {
  (void)pole;
  return lengthPass(mesh, changed, [&](const SideQuad& q) {
    const float *X = mesh.xyz(q.X), *Z = mesh.xyz(q.Z), *Y = mesh.xyz(q.Y), *K = mesh.xyz(q.K);
    const float uvX[2] = {q.X->x, q.X->y}, uvZ[2] = {q.Z->x, q.Z->y};
    const float uvY[2] = {q.Y->x, q.Y->y}, uvK[2] = {q.K->x, q.K->y};
    int f1 = 0, f2 = 0;
    const float d1 = chord_deviation(surface, surf, X, Z, uvX, uvZ, chordTol, f1);
    const float d2 = chord_deviation(surface, surf, Y, K, uvY, uvK, chordTol, f2);
    // A side that leaves the surface too far is swapped whatever its length, provided the other
    // diagonal deviates less. Otherwise length decides.
    if (f1 == 1 && d1 > d2) return true;
    return lengthRule(distance(X, Z), distance(Y, K), size);
  });
}

int swap_long_edges(DomainMesh& mesh, float size, int pole, bool& changed) {
  (void)pole;
  return lengthPass(mesh, changed, [&](const SideQuad& q) {
    return lengthRule(distance(mesh.xyz(q.X), mesh.xyz(q.Z)), distance(mesh.xyz(q.Y), mesh.xyz(q.K)),
                      size);
  });
}

int swap_obtuse_corners(DomainMesh& mesh, int surf, const NurbsForm& form, int pole,
                        bool& changed) {
  (void)surf;
  return run_swap_pass(mesh, {false, true}, changed, [&](TriaElem2d* t, const float* n) {
    for (int k = 0; k < 3; ++k) {
      float z = 0;
      // Only corners above 150 degrees go on, and the pole's corner is left alone.
      if (!corner_cosine(mesh, t, k, z) || z >= -0.866f || t->v[k]->node == pole) continue;
      // Side k + 1 lies opposite corner k, so the obtuse vertex becomes q.Y and the new diagonal
      // splits its angle.
      const int j = (k + 1) % 3;
      if (t->nb[j] == nullptr) continue;
      SideQuad q;
      if (!sideQuad(t, j, q)) return kLinksBroken;
      const TriaElem2d* N = t->nb[j];
      float w = 0;
      int kn = 0;
      while (kn < 3 && N->v[kn] != q.K) ++kn;
      // The neighbour's corner at K must be below 90 degrees, since the swap splits that corner
      // too.
      if (!corner_cosine(mesh, N, kn, w) || w <= 0.0f) continue;
      float g[3];
      int error = 0;
      get_surface_unit_normal(*form.surface, form.net, form.bin, q.Y->x, q.Y->y, g, error, 0.002f);
      if (error != 0) continue;
      const float c = v3::dot(n, g);
      float r[3];
      int fromMean = 0;
      // Between 50 and 130 degrees from the surface normal the triangle stands askew and admission
      // alone decides. One within 50 degrees of the normal is not swapped at all.
      if (std::fabs(c) < 0.642788f) {
        if (admit(mesh, n, q, r, fromMean) == 1) return j;
      } else if (c < 0.0f) {
        if (admit(mesh, n, q, r, fromMean) == 1 && fromMean == 1 && v3::dot(r, n) < -0.642788f)
          return j;
      }
    }
    return kNoSwap;
  });
}

}  // namespace pellum::alt
