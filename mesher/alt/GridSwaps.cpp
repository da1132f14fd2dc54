/*
 * Improves a triangulation laid over a grid of u- and v-lines by replacing the shared side A-B of
 * two triangles with the other diagonal C-K. Both public passes run through gridPass, which turns
 * a triangle corner into a Corner record and asks the pass's own test whether to swap the side
 * opposite it. The tests compare the band levels of the two diagonals and refuse swaps that give
 * bad corners; the span pass also weighs chord deviation and fit to the neighbours. The band
 * half-widths in GridLines must be filled before a pass starts.
 */
#include "alt/GridSwaps.h"

#include <algorithm>
#include <cmath>

#include "alt/GeomTests.h"
#include "alt/SwapPass.h"
#include "alt/TriaPairing.h"
#include "alt/Vec3Ops.h"

namespace pellum::alt {

namespace {

// Each half-width of an inner line is f times the gap on its own side, capped at 0.9 of the gap on
// the other side. With g = 0, 1, 11 and f = 0.5 the middle line gets upper = min(5, 0.9) = 0.9 and
// lower = min(0.5, 9) = 0.5. The lines must ascend, or widths turn negative.
void setBands(int count, const float* g, float* upper, float* lower, float f) {
  for (int j = 0; j < count; ++j) {
    const bool first = j == 0, last = j == count - 1;
    if (first && last) {
      upper[j] = lower[j] = 0.0005f;
    } else if (first) {
      upper[j] = (g[1] - g[0]) * f, lower[j] = 0.0005f;
    } else if (last) {
      upper[j] = 0.0005f, lower[j] = (g[j] - g[j - 1]) * f;
    } else {
      const float up = g[j + 1] - g[j], down = g[j] - g[j - 1];
      upper[j] = std::min(up * f, 0.9f * down);
      lower[j] = std::min(down * f, 0.9f * up);
    }
  }
}

// r becomes the unit vector from b towards a. When the points are no farther apart than tol, the
// result is false and r holds the plain difference, which is no direction to work with.
bool unitDiff(const float* a, const float* b, float* r, float tol) {
  v3::sub(a, b, r);
  return normalise3(r, tol) == 1;
}

bool sameThree(float a, float b, float c) {
  return std::fabs(a - b) < 0.0001f && std::fabs(a - c) < 0.0001f;
}

// One corner of a triangle with the side opposite it and the neighbour across that side.
struct Corner {
  TriaElem2d *t = nullptr, *N = nullptr;
  int k = 0, j = 0;  // corner index, side index (j = k + 1)
  TriaVert2d *C = nullptr, *A = nullptr, *B = nullptr, *K = nullptr;
  int kAtN = 0;      // K's index in N
  float uvK[2] = {};  // K's (u, v), moved for the pole apex
};

// False with links broken (status -1) or when the side is not to be considered.
bool cornerOf(TriaElem2d* t, int k, const GridSwapSetting& s, Corner& c, int& status) {
  status = 1;
  c.t = t, c.k = k, c.j = (k + 1) % 3;
  c.C = t->v[k], c.A = t->v[c.j], c.B = t->v[(k + 2) % 3];
  c.N = t->nb[c.j];
  if (c.N == nullptr || (s.pole != -1 && (c.A->node == s.pole || c.B->node == s.pole))) return false;
  c.K = vertex_across(t, c.j);
  if (c.K == nullptr) return status = -1, false;
  while (c.kAtN < 3 && c.N->v[c.kAtN] != c.K) ++c.kAtN;
  c.uvK[0] = c.K->x, c.uvK[1] = c.K->y;
  if (s.degenerate == 1 && s.pole != -1 && c.K->node == s.pole) {
    const DefinitionRange& r = s.range;
    const auto near = [](float a, float b) { return std::fabs(a - b) < 0.0001f; };
    // The whole degenerate side is one point in space, so the pole's stored position along it says
    // nothing about direction. Borrowing C's coordinate makes C-K run straight: on side 1, K
    // stored at (0, v0) with C at (0.7, 0.4) counts as (0.7, v0).
    if ((s.degenerateSide == 1 && near(c.uvK[1], r.v0)) || (s.degenerateSide == 3 && near(c.uvK[1], r.v1)))
      c.uvK[0] = c.C->x;
    if ((s.degenerateSide == 2 && near(c.uvK[0], r.u0)) || (s.degenerateSide == 4 && near(c.uvK[0], r.u1)))
      c.uvK[1] = c.C->y;
  }
  return true;
}

// Takes the ends point by point, while grid_band_levels wants both u values before both v values.
int levelOf(const GridLines& g, float ua, float va, float ub, float vb, int& lu, int& lv) {
  return grid_band_levels(g, ua, ub, va, vb, lu, lv);
}

int levelOf(const GridLines& g, float ua, float va, float ub, float vb) {
  int lu = 0, lv = 0;
  return grid_band_levels(g, ua, ub, va, vb, lu, lv);
}

// The angle table of the grid pass: violated when z < -a and w > b.
bool anglePairViolated(float z, float w, int y) {
  struct Row {
    float a, b;
    int needY;  // 0: none, 3: y = 3, 2: y = 2, -2: y at least 2
  };
  constexpr float any = -2.0f;
  static const Row rows[] = {
      {0.5f, any, 3},          {0.707169f, any, 2},     {0.34202f, 0.642788f, -2},
      {0.939693f, 0.0f, 0},    {0.866f, 0.173648f, 0},  {0.766044f, 0.34202f, 0},
      {0.642788f, 0.642788f, 0}, {0.573576f, 0.707169f, 0}, {0.5f, 0.766044f, 0},
      {0.422618f, 0.819152f, 0}, {0.34202f, 0.866025f, 0}, {0.173648f, 0.939693f, 0},
      {0.087155f, 0.965926f, 0}, {0.0f, 0.984808f, 0},
  };
  // One matching row is enough. With z = -0.6 and w = 0.7 no row matches at y = 1, but at y = 2
  // the third one does (-0.6 < -0.34202 and 0.7 > 0.642788), and at y = 3 the first one does
  // whatever w is.
  for (const Row& r : rows) {
    if ((r.needY > 0 && y != r.needY) || (r.needY == -2 && y < 2)) continue;
    if (z < -r.a && w > r.b) return true;
  }
  return false;
}

// Smallest cosine between a triangle's normal and its outer neighbours' normals (10
// when none could be compared).
struct NormalFit {
  float smallest = 10.0f;
  void add(const float* n, bool haveN, const TriaElem2d* outer, const DomainMesh& mesh) {
    float m[3];
    if (!haveN || outer == nullptr || triangle_normal3(mesh, outer, m) != 1) return;
    smallest = std::min(smallest, v3::dot(n, m));
  }
};

// Smallest and largest corner cosine of the triangles P0 P1 P2 given.
void cornerRange(const float* const (*tri)[3], int count, float& lo, float& hi) {
  lo = 10.0f, hi = -10.0f;
  for (int i = 0; i < count; ++i)
    for (int k = 0; k < 3; ++k) {
      float a[3], b[3];
      if (!unitDiff(tri[i][(k + 1) % 3], tri[i][k], a, 0.001f) ||
          !unitDiff(tri[i][(k + 2) % 3], tri[i][k], b, 0.001f))
        continue;
      const float c = v3::dot(a, b);
      lo = std::min(lo, c), hi = std::max(hi, c);
    }
}

float angleDeg(float c) {
  // Rounding can push the dot product of unit vectors just past 1, where acos gives NaN.
  return static_cast<float>(std::acos(std::clamp(c, -1.0f, 1.0f)) * 180.0 / 3.14159265358979);
}

// 1 swap, 0 keep: the fit to the neighbours and then the corner angles decide.
bool fitPrefersSwap(const DomainMesh& mesh, const Corner& c, float angleLimit) {
  const float *P = mesh.xyz(c.C), *A = mesh.xyz(c.A), *B = mesh.xyz(c.B), *K = mesh.xyz(c.K);
  // t is (C, A, B): side k is C-A, side k + 2 is B-C.  N is (K, B, A): side kAtN is
  // K-B, side kAtN + 2 is A-K.
  const TriaElem2d *tCA = c.t->nb[c.k], *tBC = c.t->nb[(c.k + 2) % 3];
  const TriaElem2d *nAK = c.N->nb[(c.kAtN + 2) % 3], *nKB = c.N->nb[c.kAtN];
  float nt[3], nn[3], n1[3], n2[3];
  const bool ht = triangle_normal3(mesh, c.t, nt) == 1, hn = triangle_normal3(mesh, c.N, nn) == 1;
  // After the swap: (C, A, K) borders C-A and A-K, (C, K, B) borders K-B and B-C.
  const bool h1 = points_normal3(P, A, K, n1) == 1, h2 = points_normal3(P, K, B, n2) == 1;
  NormalFit before, after;
  before.add(nt, ht, tCA, mesh), before.add(nt, ht, tBC, mesh);
  before.add(nn, hn, nAK, mesh), before.add(nn, hn, nKB, mesh);
  after.add(n1, h1, tCA, mesh), after.add(n1, h1, nAK, mesh);
  after.add(n2, h2, nKB, mesh), after.add(n2, h2, tBC, mesh);
  // The worst bend towards the surrounding triangles decides when the diagonals differ by at least
  // angleLimit degrees. Smallest cosines of 0.5 before and 0.866 after mean 60 against 30 degrees,
  // so with a limit of 10 the side is swapped. Closer results, or a diagonal without a comparable
  // neighbour, fall through to the corner angles.
  if (before.smallest <= 1.0f && after.smallest <= 1.0f) {
    const float oldAngle = angleDeg(before.smallest), newAngle = angleDeg(after.smallest);
    if (std::fabs(oldAngle - newAngle) >= angleLimit) return oldAngle > newAngle;
  }
  const float* oldPair[2][3] = {{P, A, B}, {B, A, K}};
  const float* newPair[2][3] = {{P, A, K}, {P, K, B}};
  float oldLo = 0, oldHi = 0, newLo = 0, newHi = 0;
  cornerRange(oldPair, 2, oldLo, oldHi);
  cornerRange(newPair, 2, newLo, newHi);
  // A low cosine is a wide corner, a high one a narrow corner. The first clause swaps when a
  // corner of 140 degrees or more goes away and none wider than 110 is left; the second also
  // requires the narrowest corner to open up.
  return (oldLo <= -0.766044f && newLo >= -0.34202f) ||
         ((oldLo < -0.34202f || newLo < -0.766044f) && newHi < oldHi);
}

// Walks the triangles and their corners; tryCorner(n, corner) says whether to swap the
// corner's side.  The span pass skips paired triangles and neighbours and swaps a
// sliver's longest side; the grid-line pass skips slivers.
template <class TryCorner>
int gridPass(DomainMesh& mesh, const GridSwapSetting& s, bool spanPass, bool& changed,
             TryCorner tryCorner) {
  return run_swap_pass(mesh, {spanPass, spanPass}, changed, [&](TriaElem2d* t, const float* n) {
    for (int k = 0; k < 3; ++k) {
      Corner c;
      int status = 1;
      if (!cornerOf(t, k, s, c, status)) {
        if (status < 0) return kLinksBroken;
        continue;
      }
      if (spanPass && mesh.has_partner(c.N)) continue;
      if (tryCorner(n, c)) return c.j;
    }
    return kNoSwap;
  });
}

}  // namespace

void set_half_bands(int count, const float* g, float* upper, float* lower) {
  setBands(count, g, upper, lower, 0.5f);
}

void set_third_bands(int count, const float* g, float* upper, float* lower) {
  setBands(count, g, upper, lower, 0.33f);
}

int grid_band_levels(const GridLines& grid, float ua, float ub, float va, float vb, int& uLevel,
                     int& vLevel) {
  uLevel = count_lines_in_band(grid.nu, 0, grid.u, nullptr, grid.uUpper, grid.uLower, nullptr,
                               nullptr, ua, ub, 0.0, 0.0);
  vLevel = count_lines_in_band(grid.nv, 0, grid.v, nullptr, grid.vUpper, grid.vLower, nullptr,
                               nullptr, va, vb, 0.0, 0.0);
  return std::max(uLevel, vLevel);
}

int axis_line_kind(float ua, float ub, float va, float vb) {
  if (std::fabs(ua - ub) < 0.00001f) return 1;
  return std::fabs(va - vb) < 0.00001f ? 2 : 0;
}

int check_grid_swap(const float* n, const float* C, const float* A, const float* B,
                    const float* K, const float* eCA, const float* eCB, const float* eKA,
                    const float* eKB, const float (*uv)[2], double cosLimit) {
  // Refuses when A, or likewise B, shares u or v with both C and K: the new triangle there would
  // have no area in the (u, v) plane, as with C (0, 0), A (0, 1) and K (0, 2).
  for (int q = 0; q < 2; ++q)
    if (sameThree(uv[1][q], uv[0][q], uv[3][q]) || sameThree(uv[2][q], uv[0][q], uv[3][q]))
      return -1;
  float Kp[3], d[3];
  v3::sub(K, C, d);
  const float s = v3::dot(d, n);
  // K slides along n into the plane through C, and the turns at A and B are judged there. The
  // closing cosine test still uses the directions to the real K.
  for (int i = 0; i < 3; ++i) Kp[i] = K[i] - s * n[i];
  const float limit = 0.052336f;
  float ka[3], kb[3], c1[3], c2[3];
  if (!unitDiff(Kp, A, ka, 0.01f) || !unitDiff(Kp, B, kb, 0.01f)) return -1;
  v3::cross(eCA, ka, c1);
  if (normalise3(c1, 0.01f) != 1 || v3::dot(c1, n) < limit) return -1;
  v3::cross(kb, eCB, c2);
  if (v3::dot(c2, n) < limit) return -1;
  const float lim = static_cast<float>(cosLimit);
  // These are the cosines of the angles C-A-K and C-B-K that the new triangles would have. With
  // cosLimit = -0.9 a corner wider than about 154 degrees is refused.
  return v3::dot(eCA, eKA) < lim || v3::dot(eCB, eKB) < lim ? -1 : 1;
}

int swap_across_grid_lines(DomainMesh& mesh, const GridSwapSetting& setting, bool& changed) {
  const GridLines& g = setting.grid;
  return gridPass(mesh, setting, false, changed, [&](const float* n, const Corner& c) {
    int yu = 0, yv = 0, xu = 0, xv = 0;
    const int y = levelOf(g, c.A->x, c.A->y, c.B->x, c.B->y, yu, yv);
    if (y <= 0) return false;
    const int x = levelOf(g, c.C->x, c.C->y, c.uvK[0], c.uvK[1], xu, xv);
    const int kind = axis_line_kind(c.C->x, c.uvK[0], c.C->y, c.uvK[1]);
    float z = 0, w = 0;
    if (!corner_cosine(mesh, c.t, c.k, z) || !corner_cosine(mesh, c.N, c.kAtN, w)) return false;
    // A single failed clause makes A-B a candidate: C-K has level 0 while A-B has 2 or more; C-K
    // follows a u-line (or v-line) and A-B has a level in that direction; C-K has the lower level,
    // with C obtuse and K acute; or the angle table objects.
    const bool stays = (x != 0 || y < 2) && (kind != 1 || yu < 1 || xv != 0) &&
                       (kind != 2 || yv < 1 || xu != 0) && (x >= y || w <= 0.0f || z >= 0.0f) &&
                       !anglePairViolated(z, w, y);
    if (stays) return false;
    float K[3];
    const float* k3 = mesh.xyz(c.K);
    // The apex check moves its point in place, so it works on a copy and the mesh node stays put.
    // Its uv order is A, C, B, K, unlike the C, A, B, K of check_grid_swap.
    std::copy(k3, k3 + 3, K);
    const double uv[4][2] = {{c.A->x, c.A->y}, {c.C->x, c.C->y}, {c.B->x, c.B->y}, {c.uvK[0], c.uvK[1]}};
    return check_projected_apex(n, mesh.xyz(c.A), mesh.xyz(c.C), mesh.xyz(c.B), K, uv) == 1;
  });
}

int swap_by_grid_span(DomainMesh& mesh, const SurfaceEval& surface, int surf,
                      const GridSwapSetting& setting, float chordTol, float angleLimitDeg,
                      float cosLimit, bool& changed) {
  const GridLines& g = setting.grid;
  const SurfacePoint point = [&](float u, float v, float* p) { surface(surf, u, v, p); };
  return gridPass(mesh, setting, true, changed, [&](const float* n, const Corner& c) {
    const float *C = mesh.xyz(c.C), *A = mesh.xyz(c.A), *B = mesh.xyz(c.B), *K = mesh.xyz(c.K);
    float eKA[3], eKB[3], eCA[3], eCB[3];
    if (!unitDiff(K, A, eKA, 0.01f) || !unitDiff(K, B, eKB, 0.01f)) return false;
    const float ku = c.uvK[0], kv = c.uvK[1];
    const int s = levelOf(g, c.A->x, c.A->y, c.B->x, c.B->y);
    const int d = levelOf(g, c.C->x, c.C->y, ku, kv);
    const int ka = levelOf(g, ku, kv, c.A->x, c.A->y), kb = levelOf(g, ku, kv, c.B->x, c.B->y);
    // The side stays when C-K has a higher level than A-B and than both sides meeting at K. With d
    // = 2, s = 1, ka = 0 and kb = 1 it stays; with kb = 2 the later tests decide.
    if (s < d && ka < d && kb < d) return false;
    if (!unitDiff(C, A, eCA, 0.01f) || !unitDiff(C, B, eCB, 0.01f)) return false;
    const float uv[4][2] = {{c.C->x, c.C->y}, {c.A->x, c.A->y}, {c.B->x, c.B->y}, {ku, kv}};
    if (check_grid_swap(n, C, A, B, K, eCA, eCB, eKA, eKB, uv, cosLimit) != 1) return false;
    const double uvA[2] = {c.A->x, c.A->y}, uvB[2] = {c.B->x, c.B->y};
    const double uvC[2] = {c.C->x, c.C->y}, uvK[2] = {ku, kv};
    // With chordTol = 0.1, a surface bulging 0.13 from A-B and 0.07 from C-K gives r1 = 1 and r2 =
    // 2, hence a swap. The reverse keeps A-B, and other combinations are left to fitPrefersSwap.
    const int r1 = check_edge_chord(point, A, B, uvA, uvB, chordTol);
    const int r2 = check_edge_chord(point, C, K, uvC, uvK, chordTol);
    if (r1 == 1 && r2 == 2) return true;
    if (r1 == 2 && r2 == 1) return false;
    return fitPrefersSwap(mesh, c, angleLimitDeg);
  });
}

}  // namespace pellum::alt
