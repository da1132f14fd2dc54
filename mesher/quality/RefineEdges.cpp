/*
 * Cuts shell elements at the middle of their long sides. The passes hand over through the mid-side
 * slots of the element records: they are cleared, then filled with node ids by markElement, then
 * read by the splitting pass. Both elements at a side get the same node, so their separate splits
 * meet there. Marking has to be complete before the first split, since it measures the unsplit
 * sides and finds the neighbours through the map. The map is kept current while elements are
 * replaced.
 */
#include "quality/RefineEdges.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "quality/ElmShape.h"
#include "quality/NodeElmMap.h"
#include "base/MesherState.h"
#include "quality/SurfacePlace.h"
#include "store/VecUtil.h"

namespace pellum {

namespace {

// Mid-side slot of side k (corner k+1 to the next corner): words 7-10 of the record.
int& slot(Mesher& m, int e, int k) { return m.nod.ELM[e].n[4 + k]; }

// Angles are limited through their cosines, which fall as the angle grows: for a triangle a cosine
// above q[3] is a corner too sharp and one below q[4] a corner too wide. Quads use q[5] and q[6]
// in the same way and must also have no corner flag set. A shape that cannot be evaluated counts
// as badly shaped.
bool wellShaped(Mesher& m, int e, int n) {
  const float* q = m.nod.QCRIT;
  const int* nd = m.nod.ELM[e].n;
  if (n == 3) {
    TriShape s;
    check_tri_shape(m, nd, s);
    if (s.status != 0) return false;
    for (float c : s.cosv)
      if (c > q[3] || c < q[4]) return false;
    return true;
  }
  QuadShape s;
  check_quad_shape(m, nd, s);
  if (s.status != 0) return false;
  for (int i = 0; i < 4; ++i)
    if (s.flag[i] != 0 || s.cosv[i] > q[5] || s.cosv[i] < q[6]) return false;
  return true;
}

// The reach passed on is half the length of a-b, so on a side of length 4 the surface may pull the
// middle by at most 2. The id is 0 when no node could be made.
void midpointNode(Mesher& m, const NodeElmMap& map, int srf, int a, int b, int& id) {
  float p[3];
  for (int k = 0; k < 3; ++k) p[k] = (m.nod.XYZ[a][k] + m.nod.XYZ[b][k]) * 0.5f;
  placeOnSurface(m, map, srf, p, reachOf(m, {a, b}));
  id = add_node_free(m, p);
}

// Marks the sides of element e that are too long.
void markElement(Mesher& m, int e, int n, NodeElmMap& map) {
  const float* q = m.nod.QCRIT;
  const int* nd = m.nod.ELM[e].n;
  float len[4], s = 1e30f;
  for (int k = 0; k < n; ++k) {
    len[k] = dist3(m, nd[k], nd[(k + 1) % n]);
    // A side that already has its node counts with half its length, because that is what the split
    // will leave. For sides 4, 4 and 3 with the first one marked, s is 2 and not 3.
    float eff = slot(m, e, k) > 0 ? 0.5f * len[k] : len[k];
    s = std::min(s, eff);
  }
  // An element whose shortest side is under q[7] is left alone, and the small constant keeps the
  // division by s below within bounds.
  if (!(s >= q[7] && s >= 0.00001f)) return;
  int sides[4], ns = 0;
  for (int k = 0; k < n; ++k) {
    if (slot(m, e, k) > 0) continue;
    float L = len[k];
    // The first test makes sure that neither half falls under q[7]. With limits q[7] = 1, q[2] =
    // 3, q[8] = 10 and s = 1.5, a side of 5 is marked (5 / 1.5 is above 3), while one of 4 is not.
    if (L >= 2.0f * q[7] && (L / s > q[2] || L > q[8])) sides[ns++] = k;
  }
  if (ns == 0) return;
  std::vector<NbrRec> recs;
  find_elm_neighbours_mapped(m, e, n, recs, map);
  for (int i = 0; i < ns; ++i) {
    int k = sides[i], a = nd[k], b = nd[(k + 1) % n], id = 0;
    midpointNode(m, map, m.nod.ELM[e].srf, a, b, id);
    if (id == 0) return;  // node table full: the side stays as it is
    slot(m, e, k) = id;
    // The neighbour across the side takes the same node: every element that has the
    // side as one of its own, also one that shares a third node with e (both hold a
    // node pinched between them), else the side kept whole there leaves a hole.
    for (const NbrRec& r : recs) {
      if (r.count < 2) continue;
      int nf = 0, fp = 0;
      if (!shellElm(m, r.elm, nf, fp)) continue;
      const int* fn = m.nod.ELM[r.elm].n;
      int ia = -1, ib = -1;
      for (int j = 0; j < nf; ++j) {
        if (fn[j] == a) ia = j;
        if (fn[j] == b) ib = j;
      }
      if (ia < 0 || ib < 0) continue;
      // The side may run either way in the neighbour. For a = 1, b = 2 and the triangle (2, 1, 5),
      // ia is 1 and ib is 0, so the second test gives fk = 0. When a and b are opposite corners of
      // a quad, fk stays -1 and nothing is marked.
      int fk = -1;
      if ((ia + 1) % nf == ib) fk = ia;
      else if ((ib + 1) % nf == ia) fk = ib;
      if (fk >= 0 && slot(m, r.elm, fk) <= 0) slot(m, r.elm, fk) = id;
    }
  }
}

}  // namespace

// A split counts in pair[0] when it starts and in pair[1] when it is done, so a stop at a full
// table leaves the first one higher by 1.
void refine_long_edges(Mesher& m, int first, int last, int& created, int& status,
                       NodeElmMap& map, int pair[2]) {
  status = 0;
  created = 0;
  pair[0] = pair[1] = 0;
  if (last < first) return;
  // Phase 1: clear the mid-side slots.
  for (int e = first; e <= last; ++e) {
    int n = 0, part = 0;
    if (!shellElm(m, e, n, part)) continue;
    // Any positive value left in these words would be taken for a mid-side node by the later
    // phases.
    for (int k = 0; k < 4; ++k) slot(m, e, k) = 0;
  }
  // Phase 2: mark, up to four sweeps.
  for (int sweep = 1; sweep <= 4; ++sweep) {
    for (int e = first; e <= last; ++e) {
      int n = 0, part = 0;
      if (!shellElm(m, e, n, part)) continue;
      int marked = 0;
      for (int k = 0; k < n; ++k)
        if (slot(m, e, k) > 0) ++marked;
      // After the first sweep only partly marked elements are worth another look: a mark received
      // from a neighbour can lower the shortest effective side and make further sides too long
      // against it. Unmarked elements would give the same answer as before.
      if (marked == n || (sweep > 1 && marked == 0)) continue;
      if (!wellShaped(m, e, n)) continue;
      markElement(m, e, n, map);
    }
  }
  // Phase 3: split by pattern.
  for (int e = first; e <= last; ++e) {
    int n = 0, part = 0;
    if (!shellElm(m, e, n, part)) continue;
    int k = 0;
    for (int i = 0; i < n; ++i)
      if (slot(m, e, i) > 0) ++k;
    if (k == 0) continue;
    ++pair[0];
    const int word2 = m.nod.ELM[e].srf;
    int C[4] = {}, M[4] = {};
    for (int i = 0; i < n; ++i) {
      C[i] = m.nod.ELM[e].n[i];
      M[i] = slot(m, e, i);
    }
    // Rotation: U[i] = C[(i + r) % n], m[i] = M[(i + r) % n].
    int r = 0;
    auto firstSplit = [&](auto pred) {
      for (int i = 0; i < n; ++i)
        if (pred(i)) return i;
      return 0;
    };
    // The rotation reduces each pattern to one position, so the templates below need no further
    // cases. A single split side comes to position 0 and two adjacent ones to 0 and 1: a quad
    // split on sides 3 and 0 gets r = 3, hence mm[0] = M[3] and mm[1] = M[0].
    if (n == 3 && k == 1) r = firstSplit([&](int i) { return M[i] > 0; });
    if (n == 3 && k == 2) r = firstSplit([&](int i) { return M[i] > 0 && M[(i + 1) % 3] > 0; });
    if (n == 4 && k == 1) r = firstSplit([&](int i) { return M[i] > 0; });
    if (n == 4 && k == 2) {
      // With exactly two marks, sides 0 and 2 agree only if the marked sides are opposite; an
      // adjacent pair has just one of them.
      bool opposite = (M[0] > 0) == (M[2] > 0);
      r = opposite ? (M[0] > 0 ? 0 : 1)
                   : firstSplit([&](int i) { return M[i] > 0 && M[(i + 1) % 4] > 0; });
    }
    // The side without a node goes to position 3. If that is side 1, r becomes 2 and mm[3] = M[1].
    if (n == 4 && k == 3) r = (firstSplit([&](int i) { return M[i] <= 0; }) + 1) % 4;
    int U[4] = {}, mm[4] = {};
    for (int i = 0; i < n; ++i) {
      U[i] = C[(i + r) % n];
      mm[i] = M[(i + r) % n];
    }
    std::vector<std::vector<int>> fresh;  // new elements, in order
    std::vector<int> own;                 // the element's last shape
    int centre = 0;
    auto centreAt = [&](float* p, std::initializer_list<int> around) {
      placeOnSurface(m, map, word2, p, reachOf(m, around));
      centre = add_node_free(m, p);
      return centre != 0;
    };
    auto X = [&](int id) { return m.nod.XYZ[id].data(); };
    if (n == 3 && k == 1) {
      // Every pattern lists its nodes in the turn of U, so the pieces face the same way as the
      // element they replace.
      fresh = {{U[0], mm[0], U[2]}};
      own = {mm[0], U[1], U[2]};
    } else if (n == 3 && k == 2) {
      fresh = {{U[0], mm[0], mm[1], U[2]}};
      own = {mm[0], U[1], mm[1]};
    } else if (n == 3) {
      fresh = {{mm[0], mm[1], U[2], mm[2]}, {mm[0], U[1], mm[1]}};
      own = {U[0], mm[0], mm[2]};
    } else if (k == 1) {
      QuadShape s;
      check_quad_shape(m, U, s);
      // The bigger angle has the smaller cosine.
      if (s.status != 0 || s.cosv[2] >= s.cosv[3]) {
        // The cut from mm[0] goes to the wider of the two far corners and divides its angle.
        // Cosines of 0.1 at U[2] and -0.3 at U[3], about 84 and 107 degrees, send it to U[3].
        fresh = {{mm[0], U[3], U[0]}};
        own = {U[3], mm[0], U[1], U[2]};
      } else {
        fresh = {{mm[0], U[1], U[2]}};
        own = {U[0], mm[0], U[2], U[3]};
      }
    } else if (k == 2 && mm[0] > 0 && mm[2] > 0) {
      fresh = {{U[0], mm[0], mm[2], U[3]}};
      own = {mm[0], U[1], U[2], mm[2]};
    } else if (k == 2) {
      float p[3];
      // In a unit square with U[0] at the origin, the three points (0, 1), (0.5, 0) and (1, 0.5)
      // put the centre at (0.5, 0.5).
      for (int c = 0; c < 3; ++c) p[c] = (X(U[3])[c] + X(mm[0])[c] + X(mm[1])[c]) / 3.0f;
      if (!centreAt(p, {U[3], mm[0], mm[1]})) return;
      fresh = {{U[0], mm[0], centre, U[3]}, {U[3], centre, mm[1], U[2]}};
      own = {mm[0], U[1], mm[1], centre};
    } else if (k == 3) {
      float p[3];
      for (int c = 0; c < 3; ++c) p[c] = (X(mm[0])[c] + X(mm[2])[c]) * 0.5f;
      QuadShape s;
      check_quad_shape(m, U, s);
      if (!centreAt(p, {mm[0], mm[2]})) return;
      fresh = {{mm[0], U[1], mm[1], centre}, {centre, mm[1], U[2], mm[2]}};
      // The two quads above leave a region with five corners along the unsplit side U[3]-U[0]. It
      // is cut from the centre to whichever of these two corners has the wider angle.
      if (s.status != 0 || s.cosv[0] >= s.cosv[3]) {
        fresh.push_back({U[3], centre, mm[2]});
        own = {U[3], U[0], mm[0], centre};
      } else {
        fresh.push_back({U[0], mm[0], centre});
        own = {U[0], centre, mm[2], U[3]};
      }
    } else {
      float p[3];
      for (int c = 0; c < 3; ++c) {
        float a = (X(mm[0])[c] + X(mm[2])[c]) * 0.5f, b = (X(mm[3])[c] + X(mm[1])[c]) * 0.5f;
        p[c] = (a + b) * 0.5f;
      }
      if (!centreAt(p, {mm[0], mm[1], mm[2], mm[3]})) return;
      fresh = {{U[0], mm[0], centre, mm[3]}, {U[1], mm[1], centre, mm[0]},
               {U[2], mm[2], centre, mm[1]}};
      own = {U[3], mm[3], centre, mm[2]};
    }
    for (const auto& f : fresh) {
      int id = 0, st = 0;
      make_elm_mapped(m, f.data(), 4, part, static_cast<int>(f.size()), id, st, 1, map, word2);
      if (st != 0) return;  // element table full: stop, this element keeps its shape
      ++created;
    }
    // The element takes the last piece under its old id, so a quad split on all four sides adds
    // three elements and not four. This comes after the new ones, when nothing more can stop the
    // split.
    update_elm_mapped(m, own.data(), e, n, static_cast<int>(own.size()), part, 4, 1, map);
    ++pair[1];
  }
}

}  // namespace pellum
