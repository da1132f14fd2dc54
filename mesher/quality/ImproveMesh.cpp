/*
 * Runs the quality improvement of a range of shell elements and counts what was found and
 * repaired. It builds a node-to-element map, removes coincident nodes, twists and duplicates, then
 * alternates quad, triangle and long-edge passes, and finally cleans up again and measures the
 * result. The map is shared by the stages and must keep matching the elements' corners, since
 * neighbours are looked up through it. Repairs may append elements, so the end of the range grows
 * from stage to stage and later stages cover the additions.
 */
#include "quality/ImproveMesh.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "quality/DuplicateElms.h"
#include "quality/ElmRepair.h"
#include "quality/ElmShape.h"
#include "quality/NodeElmMap.h"
#include "quality/RefineEdges.h"
#include "base/Messages.h"
#include "base/MesherState.h"
#include "store/NodeStore.h"
#include "store/VecUtil.h"

namespace pellum {

namespace {

constexpr float kCos5 = 0.9961947f;

// QSTATS pairs (found at 2k-1, fixed at 2k).
enum Pair {
  // The order fixes the slots: kCoincident (1) uses 1 and 2, kQuadDistorted (12) uses 23 and 24.
  // The array therefore needs at least 25 entries, and slot 0 stays unused.
  kCoincident = 1, kDuplicate, kTriSmall, kTriBig, kTriShort, kTriAspect,
  kQuadSmall, kQuadBig, kQuadShort, kQuadAspect, kQuadWarp, kQuadDistorted
};

void addPair(int* qs, Pair p, int found, int fixed) {
  qs[2 * p - 1] += found;
  qs[2 * p] += fixed;
}

int coincidentPass(Mesher& m, int first, int last, NodeElmMap& map) {
  int count = 0;
  for (int e = first; e <= last; ++e) {
    int n = 0, part = 0;
    if (!shellElm(m, e, n, part)) continue;
    int nd[4];
    std::copy_n(m.nod.ELM[e].n, n, nd);
    // CHECK_COINCIDENT gets nd and nn to work on, while the map entries must be taken out under
    // the original corners and count, so both are kept apart.
    int old[4];
    std::copy_n(nd, n, old);
    int nn = n, res = 0;
    CHECK_COINCIDENT(m, e, nd, nn, part, res, 1);
    if (res == 1 || res == 2) ++count;
    if (res == 1) {
      int st = 0;
      remove_elm_from_node_map(map, e, old, n, st);
    }
  }
  return count;
}

bool isSideOf(const int* nd, int a, int b) {
  for (int i = 0; i < 4; ++i) {
    const int p = nd[i], q = nd[(i + 1) % 4];
    if ((p == a && q == b) || (p == b && q == a)) return true;
  }
  return false;
}

// Reordering a quad's nodes changes its sides.  The new order keeps the mesh conforming
// and consistently oriented only when no other element uses a side that the quad gives
// up, and every side of the new order is free or met by one element running the other
// way.
bool reorderConforms(Mesher& m, const NodeElmMap& map, int e, const int* oldN,
                     const int* newN) {
  // Without a node list the users of a side cannot be found, so the reordering is refused.
  for (int i = 0; i < 4; ++i)
    if (!map.hasHead(oldN[i])) return false;
  int same = 0, other = 0;
  for (int i = 0; i < 4; ++i) {
    const int a = newN[i], b = newN[(i + 1) % 4];
    sideUsers(m, map, e, a, b, same, other);
    if (same > 0 || other > 1) return false;
    const int p = oldN[i], q = oldN[(i + 1) % 4];
    // A side that survives in either direction was already tested through the new order. Turning
    // (A, B, C, D) into (B, A, C, D) keeps A-B and C-D and gives up B-C and D-A, which must then
    // have no other user.
    if (isSideOf(newN, p, q)) continue;
    sideUsers(m, map, e, p, q, same, other);
    if (same + other > 0) return false;
  }
  return true;
}


// Whether element e (n nodes nd) lies over a neighbour: an edge of it that a third
// element shares, or that a neighbour runs the same way (one of the two is turned
// over), or across which the neighbour folds back onto it (the two planes meet at
// less than 60 degrees, on the same side of the edge).
bool overlapsNeighbour(Mesher& m, int e, int n, const int* nd, const NodeElmMap& map) {
  std::vector<int> around;
  for (int k = 0; k < n; ++k) {
    const int a = nd[k], b = nd[(k + 1) % n], c = nd[(k + 2) % n];
    get_node_elms_mapped(a, around, map);
    int sharing = 0;
    for (int f : around) {
      int fn = 0, fpart = 0;
      if (f == e || !shellElm(m, f, fn, fpart)) continue;
      const int* fd = m.nod.ELM[f].n;
      int ia = -1, ib = -1;
      for (int i = 0; i < fn; ++i) {
        if (fd[i] == a) ia = i;
        if (fd[i] == b) ib = i;
      }
      if (ia < 0 || ib < 0) continue;
      if ((ia + 1) % fn != ib && (ib + 1) % fn != ia) continue;  // a diagonal of a quad
      // One neighbour across a side is normal; a second one makes this the third element on it.
      if (++sharing > 1) return true;
      if ((ia + 1) % fn == ib) return true;
      // f runs b -> a: its node after a lies off the edge on f's side.
      const int d = fd[(ia + 1) % fn];
      float ab[3], ac[3], ad[3];
      vec::sub3(m.nod.XYZ[b].data(), m.nod.XYZ[a].data(), ab);
      vec::sub3(m.nod.XYZ[c].data(), m.nod.XYZ[a].data(), ac);
      vec::sub3(m.nod.XYZ[d].data(), m.nod.XYZ[a].data(), ad);
      float len = 0;
      if (vec::unitv3(ab, len) < 0) continue;
      const float tc = vec::dot3(ac, ab), td = vec::dot3(ad, ab);
      // Taking out the part along the side leaves the directions in which the two elements extend
      // away from it. Flat neighbours on opposite sides give a product of -1, and one folded fully
      // back gives 1; above 0.5 the planes meet at less than 60 degrees.
      for (int i = 0; i < 3; ++i) ac[i] -= tc * ab[i], ad[i] -= td * ab[i];
      float lc = 0, ld = 0;
      if (vec::unitv3(ac, lc) < 0 || vec::unitv3(ad, ld) < 0) continue;
      if (vec::dot3(ac, ad) > 0.5f) return true;
    }
  }
  return false;
}

}  // namespace

// An empty range returns before pair is cleared, so the caller's old counts remain.
void fix_twisted_quads(Mesher& m, int first, int last, int pair[2], NodeElmMap& map) {
  if (last < first) return;
  pair[0] = pair[1] = 0;
  for (int e = first; e <= last; ++e) {
    int n = 0, part = 0;
    if (!shellElm(m, e, n, part) || n != 4) continue;
    int* nd = m.nod.ELM[e].n;
    QuadShape s;
    check_quad_shape(m, nd, s);
    bool twisted = false;
    // Two cases count as twisted: parallel diagonals, where no normal exists, and exactly two
    // corners turning against the normal. One reversed corner is a concave quad and is left alone.
    if (s.status == 7) {
      twisted = true;
    } else if (s.status == 0) {
      int ones = 0;
      for (int f : s.flag) ones += f == 1;
      twisted = ones == 2;
    }
    if (!twisted) continue;
    ++pair[0];
    bool needle = false;
    // A corner sharper than 5 degrees keeps the quad from being reordered; it is still counted as
    // found.
    for (float c : s.cosv) needle = needle || c > kCos5;
    if (needle) continue;
    int sw;
    // The swap must replace the two crossing sides. When both diagonals point the same way, nodes
    // 0 and 1 lie at one end and sides 1-2 and 3-0 cross, so 0 and 1 change places; otherwise 0
    // and 3 do. The same pairing shows in equal flags at corners 0 and 1.
    if (s.status == 7) sw = DOT3(s.diag[0], s.diag[1]) > 0 ? 2 : 4;
    else sw = s.flag[0] == s.flag[1] ? 2 : 4;
    int untwisted[4] = {nd[0], nd[1], nd[2], nd[3]};
    std::swap(untwisted[0], untwisted[sw - 1]);
    if (!reorderConforms(m, map, e, nd, untwisted)) continue;
    // The four nodes stay the same, only their order changes, so the map needs no update.
    std::copy_n(untwisted, 4, nd);
    ++pair[1];
  }
}

// Clears qc[0] to qc[20] and counts afresh. An element can add to several criteria but adds once
// to qc[4], the failed elements. Degeneracies that leave lengths or angles undefined are counted
// and end the element's check early.
void check_mesh_quality(Mesher& m, int first, int last, int* qc, NodeElmMap& map) {
  for (int i = 0; i <= 20; ++i) qc[i] = 0;
  const float* q = m.nod.QCRIT;
  for (int e = first; e <= last; ++e) {
    int n = 0, part = 0;
    if (!shellElm(m, e, n, part)) continue;
    const int* nd = m.nod.ELM[e].n;
    qc[1] += 1;
    qc[n == 3 ? 2 : 3] += 1;
    bool twin = false;
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) twin = twin || nd[i] == nd[j];
    if (twin) {
      qc[14] += 1;
      qc[4] += 1;
      continue;
    }
    bool failed = false;
    int code = 0, made = 0;
    fix_duplicate_elm(m, e, 0, made, code, map);
    if (code == 1) qc[15] += 1, failed = true;
    if (code == 3 || overlapsNeighbour(m, e, n, nd, map)) qc[16] += 1, failed = true;
    float shortest = 0, longest = 0;
    bool small = false, big = false;
    if (n == 3) {
      TriShape s;
      check_tri_shape(m, nd, s);
      if (s.status >= 1 && s.status <= 3) {
        qc[6] += 1;
        qc[4] += 1;
        continue;
      }
      shortest = *std::min_element(s.len, s.len + 3);
      longest = *std::max_element(s.len, s.len + 3);
      for (float c : s.cosv) {
        // The limits are cosines, so a larger value is a smaller angle: above q[3] is too sharp,
        // below q[4] too wide.
        if (c > q[3]) small = true;
        else if (c < q[4]) big = true;
      }
    } else {
      QuadShape s;
      check_quad_shape(m, nd, s);
      if (s.status >= 1 && s.status <= 4) {
        qc[6] += 1;
        qc[4] += 1;
        continue;
      }
      if (s.status == 5 || s.status == 6) {
        qc[11] += 1;
        qc[4] += 1;
        continue;
      }
      if (s.status == 7) {
        qc[13] += 1;
        qc[4] += 1;
        continue;
      }
      shortest = *std::min_element(s.len, s.len + 4);
      longest = *std::max_element(s.len, s.len + 4);
      int ones = 0;
      bool bigHere = false;
      for (int i = 0; i < 4; ++i) {
        if (s.flag[i] == 1) ++ones;
        // A corner turned against the normal has an interior angle over 180 degrees, which its
        // cosine cannot show: 190 and 170 degrees have the same one. The flag is therefore tested
        // first.
        if (s.flag[i] > 0) bigHere = true;
        else if (s.cosv[i] > q[5]) small = true;
        else if (s.cosv[i] < q[6]) bigHere = true;
      }
      if (s.status != 8 && ones == 2) {
        qc[13] += 1;
        failed = true;
      } else {
        big = bigHere;
      }
    }
    if (shortest < q[7]) qc[6] += 1, failed = true;
    if (longest > q[8]) qc[7] += 1, failed = true;
    // The first test also keeps the ratio from dividing by a side of almost zero length.
    if (shortest <= 1e-6f || longest / shortest > q[2]) qc[8] += 1, failed = true;
    // An element with both a small and a big angle is counted under the small one.
    if (small) {
      qc[n == 3 ? 9 : 11] += 1;
      failed = true;
    } else if (big) {
      qc[n == 3 ? 10 : 12] += 1;
      failed = true;
    }
    if (failed) qc[4] += 1;
  }
}

// The counts in qs are added to, not reset. On an empty range, or when the map cannot be made or
// built, qcheck is left untouched; status is nonzero in the latter two cases.
void improve_mesh_quality(Mesher& m, int first, int last, int& status, int* qs, int nnode,
                          int var, int* qcheck, int progress) {
  status = 0;
  if (last < first) return;
  std::unique_ptr<NodeElmMap> map;
  try {
    map = std::make_unique<NodeElmMap>();
  } catch (const std::bad_alloc&) {
    std::fputs("Not enough menory for tmp_mapp ", stdout);
    std::fflush(stdout);
    status = 1;
    return;
  }
  build_node_elm_map(m, first, last, *map, status);
  if (status != 0) return;

  int steps = 0, next = 0;
  auto progressStep = [&]() {
    if (progress != 1 || steps >= 5) return;
    ++steps;
    WORK_PROGRESS(m, 6, steps, next, 3);
  };
  int pair[2] = {0, 0}, made = 0, st = 0;

  // Coincident nodes go first, so that the later stages work on elements whose corners have been
  // checked.
  int c = coincidentPass(m, first, last, *map);
  addPair(qs, kCoincident, c, c);
  fix_twisted_quads(m, first, last, pair, *map);
  addPair(qs, kQuadDistorted, pair[0], pair[1]);
  progressStep();
  fix_duplicate_elms(m, first, last, 1, pair, made, *map);
  addPair(qs, kDuplicate, pair[0], pair[1]);
  last += made;
  refine_long_edges(m, first, last, made, st, *map, pair);
  addPair(qs, kQuadAspect, pair[0], pair[1]);
  last += made;
  progressStep();

  // Quads are handled in passes 0, 3 and 5, triangles in 1 and 4, long edges in 2, so one kind is
  // revisited after changes to the other.
  for (int k = 0; k <= 5; ++k) {
    // New elements are collected in passEnd while the loops run to the old last, so they are first
    // visited in the next pass that handles their kind.
    int passEnd = last;
    if (k == 2) {
      refine_long_edges(m, first, last, made, st, *map, pair);
      addPair(qs, kQuadAspect, pair[0], pair[1]);
      passEnd += made;
    } else if (k == 0 || k == 3 || k == 5) {
      int sw = k == 5 ? 1 : var;
      for (int e = first; e <= last; ++e) {
        int n = 0, part = 0;
        if (!shellElm(m, e, n, part) || n != 4) continue;
        int code = 0, cr = 0, est = 0;
        improve_quad(m, e, n, part, sw, *map, code, cr, est);
        passEnd += cr;
        if (code >= 1 && code <= 8) {
          static const Pair which[4] = {kQuadSmall, kQuadShort, kQuadBig, kQuadWarp};
          // Codes come in found/repaired pairs: 6 gives index 2, kQuadBig, and being even counts
          // as fixed; 5 gives the same pair but only as found.
          Pair p = which[(code - 1) / 2];
          bool fixed = code % 2 == 0;
          addPair(qs, p, 1, fixed ? 1 : 0);
        }
      }
    } else {
      // In the size range the triangles are left as they are, but for those that lie
      // flat on a line: a sliver of no area turns over beside its neighbours.
      for (int e = first; e <= last; ++e) {
        int n = 0, part = 0;
        if (!shellElm(m, e, n, part) || n != 3) continue;
        int code = 0, cr = 0, est = 0;
        if (var == 0) improve_tri(m, e, n, part, *map, code, cr, est);
        else mend_flat_tri(m, e, *map, code, cr);
        passEnd += cr;
        if (code >= 1 && code <= 4) {
          Pair p = code <= 2 ? kTriSmall : kTriShort;
          addPair(qs, p, 1, code % 2 == 0 ? 1 : 0);
        }
      }
    }
    last = passEnd;
    if (k == 2 || k == 5) progressStep();
  }

  // Repairs that merge nodes can bring back coincident corners and duplicates, so both cleanups
  // run again before the final count.
  c = coincidentPass(m, first, last, *map);
  addPair(qs, kCoincident, c, c);
  fix_duplicate_elms(m, first, last, 2, pair, made, *map);
  addPair(qs, kDuplicate, pair[0], pair[1]);
  last += made;
  progressStep();
  check_mesh_quality(m, first, last, qcheck, *map);
  const int top = std::min(nnode, kMapNodes);
  for (int id = 1; id <= top; ++id) free_node_map_entry(id, *map);
}

void improveMeshQualityOn(Mesher& m, int first, int last, int variableSize, int progress) {
  int status = 0;
  improve_mesh_quality(m, first, last, status, m.drv.QSTATS, m.ctl.NNODE, variableSize,
                       m.nod.QCHECK, progress);
}

}  // namespace pellum
