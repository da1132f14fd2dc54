/*
 * Measures the shape of single quads and triangles and tests whether elements lie back on their
 * neighbours. The two shape checks fill a fresh result struct from node coordinates and stop at
 * the first zero side or diagonal, so the status must be read before the cosines. The fold tests
 * compare unit normals of elements that share a side, finding candidates through the
 * node-to-element map. changeFolds judges a planned repair against the mesh as stored, so it has
 * to run before the new corners or coordinates are written; elementFolded judges the stored mesh
 * alone.
 */
#include "quality/ElmShape.h"

#include <algorithm>
#include <cmath>

#include "base/MesherState.h"
#include "quality/NodeElmMap.h"
#include "store/VecUtil.h"

namespace pellum {

void sub3(const float* a, const float* b, float* c) {
  c[0] = a[0] - b[0];
  c[1] = a[1] - b[1];
  c[2] = a[2] - b[2];
}

float dist3(Mesher& m, int a, int b) { return DIST3F(m.nod.XYZ[a].data(), m.nod.XYZ[b].data()); }

// On failure c is left at 1, the cosine of a zero angle, so a caller that ignores the result sees
// the sharpest corner.
bool cornerCos(const float* p, const float* a, const float* b, float& c) {
  float u[3], v[3], lu = 0, lv = 0;
  int su = 0, sv = 0;
  sub3(a, p, u);
  sub3(b, p, v);
  UNITV3(u, su, lu);
  UNITV3(v, sv, lv);
  c = 1.0f;
  if (su < 0 || sv < 0) return false;
  c = DOT3(u, v);
  return true;
}

void check_quad_shape(Mesher& m, const int* nd, QuadShape& q) {
  q = QuadShape{};
  const float* p[4];
  for (int i = 0; i < 4; ++i) p[i] = m.nod.XYZ[nd[i]].data();
  for (int i = 0; i < 4; ++i) {
    int st = 0;
    sub3(p[(i + 1) % 4], p[i], q.edge[i]);
    UNITV3(q.edge[i], st, q.len[i]);
    if (st < 0) {
      q.status = i + 1;
      return;
    }
  }
  for (int k = 0; k < 2; ++k) {
    int st = 0;
    sub3(p[k + 2], p[k], q.diag[k]);
    UNITV3(q.diag[k], st, q.dlen[k]);
    if (st < 0) {
      q.status = 5 + k;
      return;
    }
  }
  int st = 0;
  float l = 0;
  CROSS3(q.diag[0], q.diag[1], q.normal);
  UNITV3(q.normal, st, l);
  // Without a normal the corner normals and flags stay zero, but the loop below still fills the
  // cosines, which the untwisting of quads reads for status 7.
  bool noNormal = st < 0;
  if (noNormal) q.status = 7;
  for (int i = 0; i < 4; ++i) {
    int pv = (i + 3) % 4;
    bool collinear = false;
    if (!noNormal) {
      CROSS3(q.edge[pv], q.edge[i], q.cnorm[i]);
      int cs = 0;
      float cl = 0;
      UNITV3(q.cnorm[i], cs, cl);
      if (cs < 0) {
        collinear = true;
        // The diagonal that does not pass through the corner, rounded toward zero.
        float dl = (i % 2 == 0) ? q.dlen[1] : q.dlen[0];
        float whole = std::trunc(dl);
        // A diagonal longer than both sides means the corner is stretched straight (-1), otherwise
        // the sides fold onto each other (1). Sides 2 and 3 with diagonal 5 give -1; with diagonal
        // 1 they give 1.
        q.cosv[i] = (whole > q.len[pv] && whole > q.len[i]) ? -1.0f : 1.0f;
        q.cnorm[i][0] = q.cnorm[i][1] = q.cnorm[i][2] = 0;
        q.flag[i] = -1;
        q.status = 8;
      } else {
        q.flag[i] = DOT3(q.normal, q.cnorm[i]) < 0 ? 1 : 0;
      }
    }
    // The previous edge points into the corner, so the sign is turned to get the interior angle.
    // In a square the product is 0; for edges turning by 60 degrees it is 0.5, giving -0.5, an
    // interior angle of 120.
    if (!collinear) q.cosv[i] = -DOT3(q.edge[i], q.edge[pv]);
  }
}

void check_tri_shape(Mesher& m, const int* nd, TriShape& t) {
  t = TriShape{};
  for (int i = 0; i < 3; ++i) {
    int st = 0;
    sub3(m.nod.XYZ[nd[(i + 1) % 3]].data(), m.nod.XYZ[nd[i]].data(), t.edge[i]);
    UNITV3(t.edge[i], st, t.len[i]);
    if (st < 0) {
      t.status = i + 1;
      return;
    }
  }
  int st = 0;
  float l = 0;
  CROSS3(t.edge[0], t.edge[1], t.normal);
  UNITV3(t.normal, st, l);
  // Status 4 does not end the check: lengths and cosines are still valid for a triangle without
  // area.
  if (st < 0) t.status = 4;
  for (int i = 0; i < 3; ++i) t.cosv[i] = -DOT3(t.edge[i], t.edge[(i + 2) % 3]);
}

namespace {

// Neighbours whose normals lie further apart than 120 degrees are folded.
constexpr double kFoldCos = -0.5;

using Corners = std::vector<int>;

// The unit normal of the corners; false when they span no area.
bool normalOf(Mesher& m, const Corners& c, int moved, const float* where, double n[3]) {
  // A corner equal to the moved node is read from `where` instead of the store, which lets a move
  // be tried without making it.
  auto at = [&](int k) { return c[std::size_t(k)] == moved && where ? where : m.nod.XYZ[c[std::size_t(k)]].data(); };
  vec::fanCross(static_cast<int>(c.size()), at, n);
  const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // Written as a negation so that a NaN length is refused as well.
  if (!(l > 0)) return false;
  for (int k = 0; k < 3; ++k) n[k] /= l;
  return true;
}

// Direction is ignored, and the last corner closes back to the first.
bool holdsSide(const Corners& c, int p, int q) {
  for (std::size_t i = 0; i < c.size(); ++i) {
    const int x = c[i], y = c[(i + 1) % c.size()];
    if ((x == p && y == q) || (x == q && y == p)) return true;
  }
  return false;
}

bool liveCorners(Mesher& m, int e, Corners& c) {
  int n = 0, part = 0;
  if (!shellElm(m, e, n, part)) return false;
  c.assign(m.nod.ELM[e].n, m.nod.ELM[e].n + n);
  return true;
}

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

bool changeFolds(Mesher& m, const NodeElmMap& map, const std::vector<ElmChange>& changes, int moved,
                 const float* where) {
  // An element's corners after the change; false when it is gone.
  auto after = [&](int f, Corners& c) {
    // The planned corners take precedence over the stored ones; an empty list means the element no
    // longer counts as a neighbour.
    for (const ElmChange& ch : changes)
      if (ch.elm == f) {
        c = ch.corners;
        return !c.empty();
      }
    return liveCorners(m, f, c);
  };
  for (const ElmChange& ch : changes) {
    double ne[3];
    if (ch.corners.size() < 3 || !normalOf(m, ch.corners, moved, where, ne)) continue;
    for (std::size_t i = 0; i < ch.corners.size(); ++i) {
      const int p = ch.corners[i], q = ch.corners[(i + 1) % ch.corners.size()];
      std::vector<int> near;
      get_node_elms_mapped(p, near, map);
      // The map still describes the mesh before the repair, so a changed element may gain node p
      // without being listed there.
      for (const ElmChange& other : changes) near.push_back(other.elm);
      std::sort(near.begin(), near.end());
      near.erase(std::unique(near.begin(), near.end()), near.end());
      for (int f : near) {
        Corners cf;
        double nf[3];
        if (f == ch.elm || !after(f, cf) || !holdsSide(cf, p, q) || !normalOf(m, cf, moved, where, nf)) continue;
        if (dot(ne, nf) >= kFoldCos) continue;
        // The two lay back on each other along that side before already.
        Corners be, bf;
        double oe[3], of[3];
        if (liveCorners(m, ch.elm, be) && liveCorners(m, f, bf) && holdsSide(be, p, q) && holdsSide(bf, p, q) &&
            normalOf(m, be, 0, nullptr, oe) && normalOf(m, bf, 0, nullptr, of) && dot(oe, of) < kFoldCos)
          continue;
        return true;
      }
    }
  }
  return false;
}

bool elementFolded(Mesher& m, const NodeElmMap& map, int e, bool (*notAFold)(const Mesher&, int, int)) {
  Corners c;
  double ne[3];
  if (!liveCorners(m, e, c) || !normalOf(m, c, 0, nullptr, ne)) return false;
  std::vector<int> near;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const int p = c[i], q = c[(i + 1) % c.size()];
    get_node_elms_mapped(p, near, map);
    for (int f : near) {
      Corners cf;
      double nf[3];
      if (f != e && liveCorners(m, f, cf) && holdsSide(cf, p, q) && normalOf(m, cf, 0, nullptr, nf) &&
          dot(ne, nf) < kFoldCos && !(notAFold && notAFold(m, e, f)))
        return true;
    }
  }
  return false;
}

}  // namespace pellum
