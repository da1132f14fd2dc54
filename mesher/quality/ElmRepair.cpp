#include "quality/ElmRepair.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "quality/CommonEdges.h"
#include "quality/DuplicateElms.h"
#include "quality/ElmShape.h"
#include "quality/NodeElmMap.h"
#include "quality/SurfacePlace.h"
#include "base/MesherState.h"
#include "store/VecUtil.h"

namespace pellum {

namespace {

constexpr float kCos5 = 0.9961947f;

float* X(Mesher& m, int n) { return m.nod.XYZ[n].data(); }

bool degenerate(Mesher& m, int a, int b) {
  float v[3], l = 0;
  int st = 0;
  sub3(X(m, b), X(m, a), v);
  UNITV3(v, st, l);
  return st < 0;
}

bool live(Mesher& m, int e) { return e >= 1 && e <= m.ctl.NELEM && m.nod.ELM[e].lbl > 0; }

void deleteIfLive(Mesher& m, int e, NodeElmMap& map) {
  if (live(m, e)) delete_elm_mapped(m, e, 1, map);
}

// Unit normal of the triangle (a, b, c); false when it has none.
bool triNormal(Mesher& m, int a, int b, int c, float* n) {
  float u[3], v[3], l = 0;
  int st = 0;
  sub3(X(m, b), X(m, a), u);
  sub3(X(m, c), X(m, a), v);
  CROSS3(u, v, n);
  UNITV3(n, st, l);
  return st > 0;
}

// Corner normal at x of a polygon running p -> x -> nx; false when it is zero.
bool cornerNormal(Mesher& m, int p, int x, int nx, float* n) {
  float a[3], b[3], l = 0;
  int st = 0;
  sub3(X(m, x), X(m, p), a);
  sub3(X(m, nx), X(m, x), b);
  CROSS3(a, b, n);
  UNITV3(n, st, l);
  return st > 0;
}

float angleCos(Mesher& m, int at, int a, int b) {
  float c = 1.0f;
  cornerCos(X(m, at), X(m, a), X(m, b), c);
  return c;
}

// True when a live shell element holds both a and b.
bool sameElement(Mesher& m, const NodeElmMap& map, int a, int b) {
  std::vector<int> list;
  get_node_elms_mapped(a, list, map);
  for (int f : list) {
    int n = 0, part = 0;
    if (!shellElm(m, f, n, part)) continue;
    const int* nd = m.nod.ELM[f].n;
    if (std::find(nd, nd + n, a) != nd + n && std::find(nd, nd + n, b) != nd + n) return true;
  }
  return false;
}

void moveTo(Mesher& m, int n, const float* p) { m.nod.XYZ[n] = {p[0], p[1], p[2]}; }

// The middle of the side a-b of element e, on e's surface.
void midpoint(Mesher& m, const NodeElmMap& map, int e, int a, int b, float* p) {
  for (int k = 0; k < 3; ++k) p[k] = (X(m, a)[k] + X(m, b)[k]) * 0.5f;
  placeOnSurface(m, map, m.nod.ELM[e].srf, p, reachOf(m, {a, b}));
}

// Survivor of merge_node_pair(a, b): a, b or 0.
int mergeSurvivor(Mesher& m, int a, int b, NodeElmMap& map) {
  int r = 0;
  merge_node_pair(m, a, b, r, map);
  return r == 1 ? a : (r == 2 ? b : 0);
}

void split(Mesher& m, int a, int b, int c, NodeElmMap& map, int& created) {
  // A node laid onto a side between two boundary-loop nodes is on the loop now.
  if (m.nod.NODATTR[c] == 0 && m.nod.NODATTR[a] >= 1 && m.nod.NODATTR[b] >= 1) m.nod.NODATTR[c] = 1;
  int made = 0, st = 0;
  split_elms_at_edge_node(m, a, b, c, made, st, map);
  created += made;
}

void trace(Mesher& m, const char* fmt, int a, int b = 0, int c = 0, int d = 0, int e = 0) {
  if (m.drv.CDEBUG != 1 || !m.con) return;
  std::fprintf(m.con, fmt, a, b, c, d, e);
  std::fflush(m.con);
}

// Whether T0 moved to p (the needle e gone) folds an element of another surface at T0 back
// onto its neighbour.  T0 may be a corner of a narrow face beside e's surface: moved to the
// midpoint of the needle's long side, up to half the side along, it took the face's corner
// with it and laid the face over e's surface.
bool foldsOtherSurface(Mesher& m, const NodeElmMap& map, int e, int T0, const float* p) {
  std::vector<int> list;
  get_node_elms_mapped(T0, list, map);
  std::vector<ElmChange> changes{{e, {}}};
  for (int f : list) {
    int n = 0, part = 0;
    if (f == e || !shellElm(m, f, n, part) || m.nod.ELM[f].srf == m.nod.ELM[e].srf) continue;
    changes.push_back({f, std::vector<int>(m.nod.ELM[f].n, m.nod.ELM[f].n + n)});
  }
  return changes.size() > 1 && changeFolds(m, map, changes, T0, p);
}

// Whether e is a needle of a strip between two other surfaces: its side T1-T2 on the
// border with one, T0 on the border with another that does not run on through T1 and T2.
// Moved onto T1-T2 (e gone), T0 would take that surface's border across the strip: a strip
// narrower than the elements lost its area to the surfaces on either side.
bool dragsBorderAcrossStrip(Mesher& m, const NodeElmMap& map, int e, int T0, int T1, int T2) {
  const int own = m.nod.ELM[e].srf;
  if (own == 0) return false;
  std::vector<int> at0, at1, at2;
  get_node_elms_mapped(T0, at0, map);
  get_node_elms_mapped(T1, at1, map);
  get_node_elms_mapped(T2, at2, map);
  const auto other = [&](int f) {
    int n = 0, part = 0;
    return f != e && shellElm(m, f, n, part) && m.nod.ELM[f].srf != own && m.nod.ELM[f].srf != 0;
  };
  const auto holds = [&](const std::vector<int>& list, int srf) {
    return std::any_of(list.begin(), list.end(), [&](int f) { return other(f) && m.nod.ELM[f].srf == srf; });
  };
  // The side T1-T2 borders another surface.
  bool sideBorders = false;
  for (int f : at1)
    if (other(f) && std::find(at2.begin(), at2.end(), f) != at2.end()) sideBorders = true;
  if (!sideBorders) return false;
  for (int f : at0)
    if (other(f) && !(holds(at1, m.nod.ELM[f].srf) && holds(at2, m.nod.ELM[f].srf))) return true;
  return false;
}

}  // namespace

bool flatCornerOnSide(Mesher& m, int T0, int T1, int T2) {
  const int T[3] = {T0, T1, T2};
  int corner = -1;
  return lies_flat_on_line(m, T, corner) && corner == 0;
}

void collapse_needle_tri(Mesher& m, int e, int T0, int T1, int T2, NodeElmMap& map,
                         int& result, int& created) {
  result = 0;
  if (!movable(m, T1) && !movable(m, T2)) return;
  // T0 must be able to join the far corners of the elements across T1-T2.
  if (!split_keeps_conformity(m, T1, T2, T0, e, map)) return;
  // T0 laid onto a border side T1-T2 (e gone) must stay on a single run of the border:
  // more than two border sides at it would join two border loops or pinch the region.
  // The tip of a sliver along the border keeps two and only straightens the border.
  if (side_on_border(m, T1, T2, e, map) && border_sides(m, T0, e, map) > 2) return;
  if (dragsBorderAcrossStrip(m, map, e, T0, T1, T2)) return;
  float p[3];
  midpoint(m, map, e, T1, T2, p);
  // Where the middle would fold another surface or take T0 off a common edge, a triangle
  // lying flat on T1-T2 is mended with T0 where it stands: it lies on that side already.
  const bool stays = foldsOtherSurface(m, map, e, T0, p) || movesOffCommonEdge(m, map, T0, p);
  if (stays && !flatCornerOnSide(m, T0, T1, T2)) return;
  if (!stays) moveTo(m, T0, p);
  delete_elm_mapped(m, e, 1, map);
  result = 1;
  split(m, T1, T2, T0, map, created);
}

void improve_tri_pair(Mesher& m, int e, int D, int F, int E, int f, int C, NodeElmMap& map,
                      int& result) {
  result = 0;
  const float* q = m.nod.QCRIT;
  const float minSize = q[7];
  // 1. A short side among the six distances.
  const int pairs[6][2] = {{D, E}, {F, C}, {D, F}, {F, E}, {E, C}, {C, D}};
  for (int k = 0; k < 6; ++k) {
    int a = pairs[k][0], b = pairs[k][1];
    if (!degenerate(m, a, b) && dist3(m, a, b) >= minSize) continue;
    int r = 0;
    merge_node_pair(m, a, b, r, map);
    if (r != 0) {
      if (k <= 1) {
        deleteIfLive(m, e, map);
        deleteIfLive(m, f, map);
        result = 1;
      } else if (k <= 3) {
        deleteIfLive(m, e, map);
        result = 1;
      } else {
        deleteIfLive(m, f, map);
      }
    }
    return;
  }
  // 2. The quad D-F-E-C.
  float de[3], fc[3], qn[3], l = 0;
  int st = 0;
  sub3(X(m, E), X(m, D), de);
  sub3(X(m, C), X(m, F), fc);
  CROSS3(de, fc, qn);
  UNITV3(qn, st, l);
  if (st < 0) return;
  const float cD = angleCos(m, D, C, F), cF = angleCos(m, F, D, E);
  const float cE = angleCos(m, E, F, C), cC = angleCos(m, C, E, D);
  float nD[3], nE[3], ne[3], nf[3];
  const bool backD = !cornerNormal(m, C, D, F, nD) || DOT3(nD, qn) < 0;
  const bool backE = !cornerNormal(m, F, E, C, nE) || DOT3(nE, qn) < 0;
  const bool hasNe = triNormal(m, D, F, E, ne), hasNf = triNormal(m, E, C, D, nf);
  auto quadOk = [&](float c) { return c <= q[5] && c >= q[6]; };
  auto inRange = [&](float c) { return c < q[3] && c > q[4]; };
  // The shared side may be the border between two surfaces: joined or swapped across it,
  // one surface's element would take in a piece of the other (a plane's triangle beside a
  // fillet running into it tangentially became part of the fillet's quad).
  const int se = m.nod.ELM[e].srf, sf = m.nod.ELM[f].srf;
  const bool oneSurface = se == sf || se == 0 || sf == 0;
  // 3. Join into one quad.
  if (m.ctl.QSPLIT == 0 && oneSurface && !backD && !backE && hasNe && hasNf && DOT3(ne, nf) >= q[1] &&
      quadOk(cD) && quadOk(cF) && quadOk(cE) && quadOk(cC)) {
    int n4[4] = {D, F, E, C}, nn = 0, part = 0;
    shellElm(m, e, nn, part);
    update_elm_mapped(m, n4, e, 3, 4, part, 4, 1, map);
    delete_elm_mapped(m, f, 1, map);
    result = 1;
    return;
  }
  // 4. e itself is well shaped.
  const float eD = angleCos(m, D, F, E), eE = angleCos(m, E, D, F);
  if (inRange(eD) && inRange(cF) && inRange(eE)) {
    result = 1;
    return;
  }
  // 5. Swap the shared side for the diagonal F-C.
  const float a1 = angleCos(m, D, F, C), a2 = angleCos(m, F, C, D), a3 = angleCos(m, C, D, F);
  const float b1 = angleCos(m, F, E, C), b2 = angleCos(m, E, C, F), b3 = angleCos(m, C, F, E);
  if (oneSurface && !backD && !backE && inRange(a1) && inRange(a2) && inRange(a3) && inRange(b1) &&
      inRange(b2) && inRange(b3)) {
    // F and C already together in an element: the new side F-C would lie on top of it,
    // so the pair stays as it is.
    if (sameElement(m, map, F, C)) return;
    // The new pair must not lie back on an element across its sides (at the tip of a cone
    // finer than the size, a chord across one half's tip).
    if (changeFolds(m, map, {{e, {D, F, C}}, {f, {F, E, C}}})) return;
    int te[3] = {D, F, C}, tf[3] = {F, E, C}, nn = 0, pe = 0, pf = 0;
    shellElm(m, e, nn, pe);
    shellElm(m, f, nn, pf);
    update_elm_mapped(m, te, e, 3, 3, pe, 4, 1, map);
    update_elm_mapped(m, tf, f, 3, 3, pf, 4, 1, map);
    result = 1;
    return;
  }
  // 6. Collapse the corner at D or E onto a neighbour.
  if (inRange(cF) && inRange(cE) && inRange(cC) && (cD <= q[4] || (backD && !backE))) {
    int other = dist3(m, D, F) >= dist3(m, C, D) ? C : F;
    int r = 0;
    merge_node_pair(m, D, other, r, map);
    if (r != 0) {
      deleteIfLive(m, other == C ? f : e, map);
      result = 1;
    }
  } else if (inRange(cD) && inRange(cF) && inRange(cC) && (cE <= q[4] || backE)) {
    int r = 0;
    if (dist3(m, F, E) >= dist3(m, E, C)) {
      merge_node_pair(m, E, C, r, map);
      if (r != 0) deleteIfLive(m, f, map);
    } else {
      merge_node_pair(m, F, E, r, map);
      if (r != 0) deleteIfLive(m, e, map);
    }
    if (r != 0) result = 1;
  }
}

void improve_tri(Mesher& m, int e, int nnod, int part, NodeElmMap& map, int& code,
                 int& created, int& status) {
  code = 0;
  created = 0;
  status = 0;
  (void)part;
  if (e <= 0 || nnod != 3) {
    status = 1;
    return;
  }
  const float* q = m.nod.QCRIT;
  int T[3];
  std::copy_n(m.nod.ELM[e].n, 3, T);
  // 1. Short sides.
  for (int i = 0; i < 3; ++i) {
    int a = T[i], b = T[(i + 1) % 3];
    if (!degenerate(m, a, b) && dist3(m, a, b) >= q[7]) continue;
    code = 3;
    int r = 0;
    merge_node_pair(m, a, b, r, map);
    if (r != 0) {
      deleteIfLive(m, e, map);
      code = 4;
    }
    return;
  }
  // 2. Corners.
  TriShape s;
  check_tri_shape(m, T, s);
  bool small[3] = {}, anySmall = false, tiny = false;
  int big = 0;
  float smallest = 2.0f;
  for (int i = 0; i < 3; ++i) {
    if (s.cosv[i] > q[3]) small[i] = anySmall = true;
    if (s.cosv[i] > q[10]) tiny = true;
    if (s.cosv[i] < smallest) {
      smallest = s.cosv[i];
      big = i;
    }
  }
  if (!anySmall) return;
  code = 1;
  if (tiny) {
    int r = 0;
    collapse_needle_tri(m, e, T[big], T[(big + 1) % 3], T[(big + 2) % 3], map, r, created);
    if (r == 1) {
      code = 2;
      return;
    }
  }
  std::vector<NbrRec> recs;
  find_elm_neighbours_mapped(m, e, 3, recs, map);
  for (const NbrRec& rec : recs) {
    if (!live(m, e)) return;
    if (rec.count >= 3) {
      if (copies_of_one_face(m, e, rec.elm)) continue;
      delete_elm_mapped(m, e, 1, map);
      return;
    }
    if (rec.count != 2) continue;
    int p = rec.pos[0], pq = rec.pos[1];
    if (p == pq || p < 1 || p > 3 || pq < 1 || pq > 3) continue;
    if (T[p - 1] < 1 || T[p - 1] > kMapNodes || T[pq - 1] < 1 || T[pq - 1] > kMapNodes)
      continue;
    int r = 6 - p - pq;  // 1-based position of the third corner
    if (small[r - 1]) continue;
    int f = rec.elm, nf = 0, fpart = 0;
    if (!shellElm(m, f, nf, fpart) || nf != 3) continue;
    // A side that a third element holds is where surfaces meet (a wall standing on two
    // bodies lying face to face): e and f are no pair to reshape there.
    int same = 0, other = 0;
    sideUsers(m, map, e, T[p - 1], T[pq - 1], same, other);
    if (same + other > 1) continue;
    const int* fn = m.nod.ELM[f].n;
    int C = 0;
    for (int i = 0; i < 3; ++i)
      if (fn[i] != T[p - 1] && fn[i] != T[pq - 1]) C = fn[i];
    if (C == 0) continue;
    // e's nodes in its own order from the node after the shared side: D, F = r, E.
    int D = T[(r + 1) % 3], F = T[r - 1], E = T[r % 3];
    int res = 0;
    improve_tri_pair(m, e, D, F, E, f, C, map, res);
    if (res == 1) {
      code = 2;
      return;
    }
  }
}

bool lies_flat_on_line(Mesher& m, const int* T, int& flatCorner) {
  double side[3][3], len2[3];
  for (int i = 0; i < 3; ++i) {
    const float *a = X(m, T[(i + 1) % 3]), *b = X(m, T[(i + 2) % 3]);
    for (int k = 0; k < 3; ++k) side[i][k] = double(b[k]) - a[k];
    len2[i] = side[i][0] * side[i][0] + side[i][1] * side[i][1] + side[i][2] * side[i][2];
  }
  const int longest = int(std::max_element(len2, len2 + 3) - len2);
  if (!(len2[longest] > 0)) return false;
  const double* u = side[(longest + 1) % 3];
  const double* v = side[(longest + 2) % 3];
  const double c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double twiceArea = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
  flatCorner = longest;
  return twiceArea < 1e-6 * len2[longest];
}

void mend_flat_tri(Mesher& m, int e, NodeElmMap& map, int& code, int& created) {
  code = 0;
  created = 0;
  int n = 0, part = 0;
  if (!shellElm(m, e, n, part) || n != 3) return;
  int T[3], c = 0;
  std::copy_n(m.nod.ELM[e].n, 3, T);
  if (!lies_flat_on_line(m, T, c)) return;
  code = 1;
  int r = 0;
  collapse_needle_tri(m, e, T[c], T[(c + 1) % 3], T[(c + 2) % 3], map, r, created);
  if (r == 1) code = 2;
}

void collapse_needle_quad(Mesher& m, int e, NodeElmMap& map, int& result, int& created) {
  result = 0;
  int N[4];
  std::copy_n(m.nod.ELM[e].n, 4, N);
  int r = 0;
  if (degenerate(m, N[0], N[2])) {
    merge_node_pair(m, N[0], N[2], r, map);
    result = r != 0 ? 1 : 0;
    return;
  }
  if (degenerate(m, N[1], N[3])) {
    merge_node_pair(m, N[1], N[3], r, map);
    result = r != 0 ? 1 : 0;
    return;
  }
  // 2. The base: the first candidate strictly longer than every later one.
  const int cand[6][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}, {1, 3}};
  float len[6];
  for (int k = 0; k < 6; ++k) len[k] = dist3(m, N[cand[k][0]], N[cand[k][1]]);
  int base = 5;
  for (int k = 0; k < 5; ++k) {
    bool longest = true;
    for (int j = k + 1; j < 6; ++j)
      if (!(len[k] > len[j])) longest = false;
    if (longest) {
      base = k;
      break;
    }
  }
  int t = N[cand[base][0]], u = N[cand[base][1]], w = 0, v = 0;
  for (int i = 0; i < 4; ++i) {
    if (N[i] == t || N[i] == u) continue;
    if (w == 0) w = N[i]; else v = N[i];
  }
  if (!movable(m, w) || !movable(m, v)) return;
  const float mn = m.nod.QCRIT[7];
  const float dwt = dist3(m, w, t), dwu = dist3(m, w, u), dvt = dist3(m, v, t);
  const float dvu = dist3(m, v, u), dwv = dist3(m, w, v);
  // 4. w and v close together.
  if (dwv < dwt && dwv < dwu && dwv < dvt && dwv < dvu) {
    int s = mergeSurvivor(m, w, v, map);
    if (s == 0) return;
    result = 1;
    float dst = dist3(m, s, t), dsu = dist3(m, s, u);
    int s2 = 0;
    if (dst < dsu && dst < mn) s2 = mergeSurvivor(m, t, s, map);
    else if (dsu < dst && dsu < mn) s2 = mergeSurvivor(m, u, s, map);
    if (s2 != 0) return;
    split(m, t, u, s, map, created);
    return;
  }
  // 5 and 6: w near one end of the base (t after a possible exchange).
  auto nearEnd = [&](int t, int u, float dwt, float dwu, float dvt, float dvu) -> bool {
    (void)dwu;
    if (dwt < mn && dvt < dvu && dvt < mn) {
      int s = mergeSurvivor(m, t, w, map);
      if (s == t) {
        result = 1;
        if (mergeSurvivor(m, t, v, map) != 0) return true;
        split(m, t, u, v, map, created);
      } else if (s == 0) {
        int s2 = mergeSurvivor(m, w, v, map);
        if (s2 == 0) return true;
        result = 1;
        split(m, t, u, s2, map, created);
      } else {
        result = 1;
        if (mergeSurvivor(m, w, v, map) != 0) return true;
        split(m, w, u, v, map, created);
      }
      return true;
    }
    if (dwt < mn && dvu < dvt && dvu < mn) {
      int s1 = mergeSurvivor(m, t, w, map);
      int s2 = mergeSurvivor(m, u, v, map);
      if (s1 != 0 || s2 != 0) result = 1;
      if ((s1 == 0) == (s2 == 0)) return true;
      int tt = t, uu = u;
      if (s1 != 0) {
        tt = s1;
        split(m, tt, uu, v, map, created);
      } else {
        uu = s2;
        split(m, tt, uu, w, map, created);
      }
      return true;
    }
    return false;
  };
  bool handled = false;
  if (dwt < dwu) handled = nearEnd(t, u, dwt, dwu, dvt, dvu);
  else if (dwu < dwt) handled = nearEnd(u, t, dwu, dwt, dvu, dvt);
  if (handled) return;
  // 7. Merge w and v onto the middle of the base (not a border node onto a border base).
  if (base < 4 && side_on_border(m, t, u, e, map) &&
      (border_sides(m, w, e, map) > 0 || border_sides(m, v, e, map) > 0))
    return;
  float p[3];
  midpoint(m, map, e, t, u, p);  // on e's surface, while e stands
  // Nor a node of a common edge off it.
  if (movesOffCommonEdge(m, map, w, p) || movesOffCommonEdge(m, map, v, p)) return;
  int s = mergeSurvivor(m, w, v, map);
  if (s == 0) return;
  result = 1;
  moveTo(m, s, p);
  split(m, t, u, s, map, created);
}

void fix_quad_two_big_angles(Mesher& m, int e, const int* abcd, int sw, NodeElmMap& map,
                             int& done, int& created) {
  done = 0;
  const int A = abcd[0], B = abcd[1], C = abcd[2], D = abcd[3];
  const float* q = m.nod.QCRIT;
  if (sw == 0) {
    // One short side merged ends the repair.
    const int sides[4][2] = {{A, B}, {A, D}, {B, C}, {C, D}};
    for (const auto& sd : sides) {
      if (dist3(m, sd[0], sd[1]) >= q[7]) continue;
      int r = 0;
      merge_node_pair(m, sd[0], sd[1], r, map);
      if (r != 0) {
        done = 1;
        return;
      }
    }
  }
  float M[3];
  midpoint(m, map, e, C, D, M);
  const float cC = angleCos(m, C, B, D), cD = angleCos(m, D, C, A);
  int nn = 0, part = 0;
  shellElm(m, e, nn, part);
  const int word2 = m.nod.ELM[e].srf;
  int placed = 0;
  // A border node moved onto the border side C-D would join two border loops or pinch
  // the region; a new node at M is made instead.
  const bool cdBorder = side_on_border(m, C, D, e, map);
  // Nor may A or B leave a common edge for M.
  const bool aFree = (!cdBorder || border_sides(m, A, e, map) == 0) && !movesOffCommonEdge(m, map, A, M);
  const bool bFree = (!cdBorder || border_sides(m, B, e, map) == 0) && !movesOffCommonEdge(m, map, B, M);
  if (sw == 0 && cC >= q[3] && cD >= q[3] && movable(m, C) && movable(m, D) && aFree && bFree &&
      split_keeps_conformity(m, C, D, A, e, map) && split_keeps_conformity(m, C, D, B, e, map)) {
    placed = mergeSurvivor(m, A, B, map);
    if (placed == 0) return;
    moveTo(m, placed, M);
  } else if (sw == 0 && cC >= q[3] && movable(m, C) && bFree &&
             split_keeps_conformity(m, C, D, B, e, map)) {
    moveTo(m, B, M);
    int t[3] = {A, B, D};
    update_elm_mapped(m, t, e, 4, 3, part, 4, 1, map);
    placed = B;
  } else if (sw == 0 && cD >= q[3] && movable(m, D) && aFree &&
             split_keeps_conformity(m, C, D, A, e, map)) {
    moveTo(m, A, M);
    int t[3] = {A, B, C};
    update_elm_mapped(m, t, e, 4, 3, part, 4, 1, map);
    placed = A;
  } else {
    if (!movable(m, C) && !movable(m, D)) return;
    int N = add_node_free(m, M);
    if (N == 0) return;
    int t1[3] = {A, N, D}, t2[3] = {A, B, N}, e1 = 0, e2 = 0, st = 0;
    make_elm_mapped(m, t1, 4, part, 3, e1, st, 1, map, word2);
    if (st != 0) {
      delete_node_mapped(m, N, 1, map);
      return;
    }
    make_elm_mapped(m, t2, 4, part, 3, e2, st, 1, map, word2);
    if (st != 0) {
      delete_elm_mapped(m, e1, 1, map);
      delete_node_mapped(m, N, 1, map);
      return;
    }
    created += 2;
    int t3[3] = {B, C, N};
    update_elm_mapped(m, t3, e, 4, 3, part, 4, 1, map);
    placed = N;
  }
  done = 1;
  split(m, C, D, placed, map, created);
}

void improve_quad(Mesher& m, int e, int nnod, int part, int sw, NodeElmMap& map, int& code,
                  int& created, int& status) {
  code = 0;
  created = 0;
  status = 0;
  if (e <= 0 || nnod != 4) {
    status = 1;
    return;
  }
  const float* q = m.nod.QCRIT;
  int N[4];
  std::copy_n(m.nod.ELM[e].n, 4, N);
  // 1. Sides.
  for (int i = 0; i < 4; ++i) {
    int a = N[i], b = N[(i + 1) % 4];
    bool degen = degenerate(m, a, b);
    if (!degen && (sw != 0 || dist3(m, a, b) >= q[7])) continue;
    int r = 0;
    merge_node_pair(m, a, b, r, map);
    if (r != 0) {
      code = 4;
      return;
    }
    if (degen) {
      code = 3;
      return;
    }
  }
  // 2. Diagonals.
  for (int k = 0; k < 2; ++k) {
    int a = N[k + 2], b = N[k];
    bool degen = degenerate(m, a, b);
    if (!degen && dist3(m, a, b) >= q[7]) continue;
    int r = 0;
    merge_node_pair(m, a, b, r, map);
    if (r != 0) {
      code = 4;
      return;
    }
    if (degen) {
      code = 3;
      return;
    }
  }
  QuadShape s;
  check_quad_shape(m, N, s);
  // 3. Parallel diagonals.
  if (s.status == 7) {
    code = 3;
    int r = 0;
    if (s.dlen[0] < s.dlen[1]) merge_node_pair(m, N[2], N[0], r, map);
    else merge_node_pair(m, N[3], N[1], r, map);
    if (r != 0) code = 4;
    return;
  }
  if (s.status != 0 && s.status != 8) return;  // zero sides were handled above
  // 4. Corners.
  bool bigc[4] = {}, anySmall = false, anyBig = false, tiny = false;
  bool degenerateQuad = false;
  int concave = -1, biggest = 0;
  float smallest = 2.0f;
  for (int i = 0; i < 4; ++i) {
    int pv = (i + 3) % 4;
    float cn[3], l = 0;
    int st = 0;
    CROSS3(s.edge[pv], s.edge[i], cn);
    UNITV3(cn, st, l);
    if (st < 0) {
      float dl = (i % 2 == 0) ? s.dlen[1] : s.dlen[0];
      float whole = std::trunc(dl);
      if (whole > s.len[pv] && whole > s.len[i]) {
        bigc[i] = anyBig = true;
        smallest = -1.0f;
        biggest = i;
      } else {
        anySmall = true;
        tiny = true;
      }
      degenerateQuad = true;
    } else if (DOT3(cn, s.normal) < 0) {
      concave = i;
      biggest = i;
      smallest = -1.0f;
      degenerateQuad = true;
    } else {
      float c = s.cosv[i];
      if (c > q[5]) {
        anySmall = true;
        if (c > kCos5) tiny = true;
      }
      if (c < q[6]) bigc[i] = anyBig = true;
      if (c < smallest) {
        smallest = c;
        biggest = i;
      }
    }
  }
  // 5. Needles.
  if (tiny) {
    int r = 0, made = 0;
    collapse_needle_quad(m, e, map, r, made);
    created += made;
    if (r == 1) {
      code = 2;
      return;
    }
    if (!live(m, e)) return;
  }
  // 6. Warpage.
  bool warped = false;
  if (!degenerateQuad) {
    if (DOT3(s.cnorm[0], s.cnorm[2]) <= q[1] || DOT3(s.cnorm[1], s.cnorm[3]) <= q[1])
      warped = true;
  }
  // 7. Decision.
  if ((sw == 0 && concave < 0 && !anySmall && !anyBig && !warped) ||
      (sw != 0 && concave < 0 && !anyBig && !warped))
    return;
  int k = -1;
  const char* why = nullptr;
  if (concave >= 0) {
    code = 5;
    k = concave;
    why = "concave, split elm=%d,node: %d,%d,%d,%d\n";
  } else if (anyBig) {
    code = 5;
    int nb = 0, first = -1;
    for (int i = 0; i < 4; ++i)
      if (bigc[i]) {
        if (first < 0) first = i;
        ++nb;
      }
    int second = -1;
    if (nb == 2) {
      for (int i = 0; i < 4; ++i)
        if (bigc[i] && bigc[(i + 1) % 4]) second = i;
    }
    if (nb == 2 && second >= 0) {
      int abcd[4] = {N[second], N[(second + 1) % 4], N[(second + 2) % 4], N[(second + 3) % 4]};
      int done = 0, made = 0;
      fix_quad_two_big_angles(m, e, abcd, sw, map, done, made);
      created += made;
      trace(m, "quad with 2 big angs,done_flag=%d\n", done);
      trace(m, "elm=%d,node: %d,%d,%d,%d\n", e, abcd[0], abcd[1], abcd[2], abcd[3]);
      if (done == 1) code = 6;
      return;
    }
    k = first;
    why = "big ang, split elm=%d,node: %d,%d,%d,%d\n";
  } else if (warped) {
    code = 7;
    k = biggest;
    why = "warpage, split elm=%d,node: %d,%d,%d,%d\n";
  } else {
    code = 1;
    std::vector<NbrRec> recs;
    find_elm_neighbours_mapped(m, e, 4, recs, map);
    for (const NbrRec& r : recs) {
      int nf = 0, fp = 0;
      if (!shellElm(m, r.elm, nf, fp) || copies_of_one_face(m, e, r.elm)) continue;
      if ((nf == 3 && r.count >= 3) || (nf == 4 && r.count >= 4))
        delete_elm_mapped(m, r.elm, 1, map);
    }
    return;
  }
  // 8. Split at corner k.
  trace(m, why, e, N[0], N[1], N[2], N[3]);
  int t1[3] = {N[k], N[(k + 1) % 4], N[(k + 2) % 4]};
  int t2[3] = {N[(k + 2) % 4], N[(k + 3) % 4], N[k]};
  // A crossed quad that could not be untwisted (two nodes closer than the size lying the
  // wrong way round) turns one of its triangles over whichever diagonal it is split on;
  // it stays as found.
  if (changeFolds(m, map, {{e, {t1, t1 + 3}}, {-1, {t2, t2 + 3}}})) return;
  int ne = 0, st = 0;
  make_elm_mapped(m, t2, 4, part, 3, ne, st, 1, map, m.nod.ELM[e].srf);
  if (st != 0) {
    status = 1;
    return;
  }
  update_elm_mapped(m, t1, e, 4, 3, part, 4, 1, map);
  ++code;
  ++created;
  trace(m, "tri_1=%d, nodes : %d,%d,%d\n", e, t1[0], t1[1], t1[2]);
  trace(m, "tri_2=%d, nodes : %d,%d,%d\n", ne, t2[0], t2[1], t2[2]);
}

}  // namespace pellum
