#include "quality/DuplicateElms.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <unordered_set>
#include <vector>

#include "quality/CommonEdges.h"
#include "quality/ElmShape.h"
#include "quality/NodeElmMap.h"
#include "quality/SurfacePlace.h"
#include "base/MesherState.h"
#include "store/NodeStore.h"
#include "store/VecUtil.h"

namespace pellum {

namespace {

// Whether another live shell element of e's surface holds node x.
bool heldBeside(Mesher& m, int e, int x, const NodeElmMap& map) {
  const int srf = m.nod.ELM[e].srf;
  std::vector<int> list;
  get_node_elms_mapped(x, list, map);
  return std::any_of(list.begin(), list.end(), [&](int f) {
    int nf = 0, pf = 0;
    return f != e && shellElm(m, f, nf, pf) && m.nod.ELM[f].srf == srf;
  });
}

// Every corner of element e is held by another live shell element of e's surface, or is a
// corner of element f that f alone holds in its own surface: there both faces end, at a
// corner of the two bodies (a lid's corner on the rim of a pot).
bool withinOwnSurface(Mesher& m, int e, int f, const NodeElmMap& map) {
  int n = 0, part = 0, nf = 0, pf = 0;
  if (!shellElm(m, e, n, part) || !shellElm(m, f, nf, pf)) return false;
  const int* fn = m.nod.ELM[f].n;
  for (int k = 0; k < n; ++k) {
    const int x = m.nod.ELM[e].n[k];
    if (heldBeside(m, e, x, map)) continue;
    if (std::find(fn, fn + nf, x) == fn + nf || heldBeside(m, f, x, map)) return false;
  }
  return true;
}

}  // namespace

void fix_duplicate_elms(Mesher& m, int first, int last, int mode, int pair[2], int& created,
                        NodeElmMap& map) {
  pair[0] = pair[1] = 0;
  created = 0;
  for (int e = first; e <= last; ++e) {
    if (e < 1 || e > m.ctl.NELEM || m.nod.ELM[e].lbl <= 0) continue;
    int code = 0, made = 0;
    fix_duplicate_elm(m, e, mode, made, code, map);
    if (code > 0) ++pair[0];
    if (code == 2 || code == 4) ++pair[1];
    created += made;
  }
}

void fix_duplicate_elm(Mesher& m, int e, int mode, int& created, int& code, NodeElmMap& map) {
  code = 0;
  created = 0;
  int n = 0, part = 0;
  if (!shellElm(m, e, n, part)) return;
  std::vector<NbrRec> recs;
  find_elm_neighbours_mapped(m, e, n, recs, map);
  for (const NbrRec& r : recs) {
    int nf = 0, fpart = 0;
    if (r.count < 3 || !shellElm(m, r.elm, nf, fpart)) continue;
    const int f = r.elm;
    // Elements of two surfaces on the same corners, each within its own surface's mesh,
    // are two bodies lying face to face, each face meshed alike: both stay.  A needle that
    // a repair left reaching onto a neighbour holds a corner that no other element of its
    // surface holds but the neighbour's do, and is a duplicate as before.
    if (m.nod.ELM[f].srf != m.nod.ELM[e].srf && withinOwnSurface(m, e, f, map) && withinOwnSurface(m, f, e, map)) continue;
    if (copies_of_one_face(m, e, f)) continue;
    // The record may describe e before an earlier change; take e's node count anew.
    int ne = n, epart = part;
    bool eLive = shellElm(m, e, ne, epart);
    if (!eLive) ne = n;
    if (mode == 0) {
      code = 3;
    } else if (ne == 3 && nf == 3) {
      delete_elm_mapped(m, f, 1, map);
      code = 2;
    } else if (ne == 4 && nf == 3) {
      delete_elm_mapped(m, f, 1, map);
      code = 4;
    } else if (ne == 3 && nf == 4) {
      delete_elm_mapped(m, e, 1, map);
      code = 4;
    } else if (r.count >= 4) {
      delete_elm_mapped(m, f, 1, map);
      code = 2;
    } else if (mode == 1) {
      code = 3;
      if (!eLive) continue;
      int en[4], fn[4], res = 0, made = 0;
      std::copy_n(m.nod.ELM[e].n, 4, en);
      std::copy_n(m.nod.ELM[f].n, 4, fn);
      fix_overlapping_quads(m, e, en, epart, f, fn, res, made, map);
      created += made;
      if (res == 1) code = 4;
    } else {
      code = 3;
    }
  }
}

bool copies_of_one_face(const Mesher& m, int e, int f) {
  const int a = m.nod.ELM[e].srf, b = m.nod.ELM[f].srf;
  if (a == b || a == 0 || b == 0) return false;
  return std::any_of(m.drv.TWINS.begin(), m.drv.TWINS.end(), [&](const std::pair<int, int>& t) {
    return (t.first == a && t.second == b) || (t.first == b && t.second == a);
  });
}

bool layers_of_a_model_fold(const Mesher& m, int e, int f) {
  const int a = m.nod.ELM[e].srf, b = m.nod.ELM[f].srf;
  if (a == b || a < 1 || b < 1 || a > m.srf.NSURF || b > m.srf.NSURF) return false;
  return m.srf.SURF[a][11] != 0 && m.srf.SURF[a][11] == m.srf.SURF[b][11];
}

bool movable(Mesher& m, int node) { return m.nod.NODATTR[node] <= 1; }

namespace {

// The nodes that share a live shell element with `a`.
std::vector<int> elementNeighbours(Mesher& m, const NodeElmMap& map, int a) {
  std::vector<int> list, out;
  get_node_elms_mapped(a, list, map);
  for (int e : list) {
    int n = 0, part = 0;
    if (!shellElm(m, e, n, part)) continue;
    const int* nd = m.nod.ELM[e].n;
    if (std::find(nd, nd + n, a) == nd + n) continue;
    for (int i = 0; i < n; ++i)
      if (nd[i] != a) out.push_back(nd[i]);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Merging a and b keeps the mesh conforming only when every node that shares an element
// with both of them lies in an element holding a and b together (those collapse with the
// merge).  Any other such node would be joined to the merged node by two elements that
// lie on top of each other.
bool mergeKeepsConformity(Mesher& m, const NodeElmMap& map, int a, int b) {
  const std::vector<int> na = elementNeighbours(m, map, a), nb = elementNeighbours(m, map, b);
  std::vector<int> common;
  std::set_intersection(na.begin(), na.end(), nb.begin(), nb.end(),
                        std::back_inserter(common));
  if (common.empty()) return true;
  std::vector<int> list, collapsing;
  get_node_elms_mapped(a, list, map);
  for (int e : list) {
    int n = 0, part = 0;
    if (!shellElm(m, e, n, part)) continue;
    const int* nd = m.nod.ELM[e].n;
    if (std::find(nd, nd + n, a) != nd + n && std::find(nd, nd + n, b) != nd + n)
      collapsing.insert(collapsing.end(), nd, nd + n);
  }
  for (int c : common)
    if (c != a && c != b && std::find(collapsing.begin(), collapsing.end(), c) == collapsing.end())
      return false;
  return true;
}

// Merging a and b deletes the elements that hold both (a triangle, or a quad with a and
// b opposite).  Every other node of those elements must keep an element of its own
// surface: a node left without one is a piece of the region cut away, as the tip of a
// strip narrower than the minimum size would be, zipped up merge by merge from its end,
// or a piece of a surface given to its neighbours (the tip of a sliver surface between
// two others, a surface smaller than an element).  An element lying on a side that two
// others hold (a needle of a surface's loop left on its neighbours' common edge) is no
// such piece: merged away, the neighbours meet.
bool mergeKeepsEveryNode(Mesher& m, const NodeElmMap& map, int a, int b) {
  std::vector<int> list;
  get_node_elms_mapped(a, list, map);
  auto goes = [&](int e) {
    int n = 0, part = 0;
    if (!shellElm(m, e, n, part)) return false;
    const int* nd = m.nod.ELM[e].n;
    int pa = -1, pb = -1;
    for (int i = 0; i < n; ++i) {
      if (nd[i] == a) pa = i;
      if (nd[i] == b) pb = i;
    }
    return pa >= 0 && pb >= 0 && (n == 3 || (pb - pa + 4) % 4 == 2);
  };
  // Whether element e (n corners nd) has a side that two other live elements hold.
  auto onSharedSide = [&](int e, int n, const int* nd) {
    for (int i = 0; i < n; ++i) {
      const int p = nd[i], q = nd[(i + 1) % n];
      int same = 0, other = 0;
      sideUsers(m, map, e, p, q, same, other);
      if (same + other >= 2) return true;
    }
    return false;
  };
  for (int e : list) {
    if (!goes(e)) continue;
    int n = 0, part = 0;
    shellElm(m, e, n, part);
    const int* nd = m.nod.ELM[e].n;
    const bool onEdge = onSharedSide(e, n, nd);
    for (int i = 0; i < n; ++i) {
      const int x = nd[i];
      if (x == a || x == b) continue;
      std::vector<int> held;
      get_node_elms_mapped(x, held, map);
      bool kept = false;
      for (int f : held) {
        int nf = 0, pf = 0;
        if (f != e && shellElm(m, f, nf, pf) && !goes(f) && (onEdge || m.nod.ELM[f].srf == m.nod.ELM[e].srf)) kept = true;
      }
      if (!kept) return false;
    }
  }
  return true;
}

// The border of the whole mesh, or of one surface's elements (its surface number).
constexpr int kWholeMesh = -1;

// The nodes joined to `a` by a border side: a side of exactly one live shell element
// (of surface `srf`'s elements only, unless it is kWholeMesh).  An element in `skip`
// does not count (it is about to go).
std::vector<int> borderNeighbours(Mesher& m, const NodeElmMap& map, int a, int skip = 0,
                                  int srf = kWholeMesh) {
  std::vector<int> list, ends;
  get_node_elms_mapped(a, list, map);
  for (int e : list) {
    int n = 0, part = 0;
    if (e == skip || !shellElm(m, e, n, part)) continue;
    if (srf != kWholeMesh && m.nod.ELM[e].srf != srf) continue;
    const int* nd = m.nod.ELM[e].n;
    for (int i = 0; i < n; ++i) {
      if (nd[i] != a) continue;
      ends.push_back(nd[(i + 1) % n]);
      ends.push_back(nd[(i + n - 1) % n]);
    }
  }
  std::sort(ends.begin(), ends.end());
  std::vector<int> out;
  for (std::size_t i = 0; i < ends.size();) {
    std::size_t j = i;
    while (j < ends.size() && ends[j] == ends[i]) ++j;
    if (j - i == 1 && ends[i] != a) out.push_back(ends[i]);
    i = j;
  }
  return out;
}

// The surfaces of the live shell elements that hold `a`.
std::vector<int> surfacesAt(Mesher& m, const NodeElmMap& map, int a) {
  std::vector<int> list, out;
  get_node_elms_mapped(a, list, map);
  for (int e : list) {
    int n = 0, part = 0;
    if (shellElm(m, e, n, part)) out.push_back(m.nod.ELM[e].srf);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Whether b lies on the border loop through a (the border sides reachable from a).
bool onSameBorderLoop(Mesher& m, const NodeElmMap& map, int a, int b, int srf) {
  std::unordered_set<int> seen{a};
  std::vector<int> todo{a};
  while (!todo.empty()) {
    const int x = todo.back();
    todo.pop_back();
    for (int y : borderNeighbours(m, map, x, 0, srf)) {
      if (y == b) return true;
      if (seen.insert(y).second) todo.push_back(y);
    }
  }
  return false;
}

// The live elements holding a or b as merging b into a leaves them: elements holding both
// collapse (a triangle or a quad with a and b opposite goes, its corners none; a quad with
// a and b neighbours loses b), all others take a for b.
std::vector<ElmChange> elementsAfterMerge(Mesher& m, const NodeElmMap& map, int a, int b) {
  std::vector<int> la, lb;
  get_node_elms_mapped(a, la, map);
  get_node_elms_mapped(b, lb, map);
  la.insert(la.end(), lb.begin(), lb.end());
  std::sort(la.begin(), la.end());
  la.erase(std::unique(la.begin(), la.end()), la.end());
  std::vector<ElmChange> out;
  for (int e : la) {
    int n = 0, part = 0;
    if (!shellElm(m, e, n, part)) continue;
    const int* nd = m.nod.ELM[e].n;
    int pa = -1, pb = -1;
    for (int i = 0; i < n; ++i) {
      if (nd[i] == a) pa = i;
      if (nd[i] == b) pb = i;
    }
    if (pa < 0 && pb < 0) continue;
    ElmChange ch{e, {}};
    if (pa >= 0 && pb >= 0) {
      if (n == 4 && (pb - pa + 4) % 4 != 2)
        for (int i = 0; i < n; ++i)
          if (i != pb) ch.corners.push_back(nd[i]);
    } else {
      for (int i = 0; i < n; ++i) ch.corners.push_back(nd[i] == b ? a : nd[i]);
    }
    out.push_back(ch);
  }
  return out;
}

// The border sides that the merged node would have after a and b are merged.
int borderSidesAfterMerge(Mesher& m, const NodeElmMap& map, int a, int b, int srf) {
  std::vector<int> ends;
  for (const ElmChange& ch : elementsAfterMerge(m, map, a, b)) {
    if (srf != kWholeMesh && m.nod.ELM[ch.elm].srf != srf) continue;
    const std::vector<int>& poly = ch.corners;
    const int k = static_cast<int>(poly.size());
    for (int i = 0; i < k; ++i) {
      if (poly[i] != a) continue;
      ends.push_back(poly[(i + 1) % k]);
      ends.push_back(poly[(i + k - 1) % k]);
    }
  }
  std::sort(ends.begin(), ends.end());
  int count = 0;
  for (std::size_t i = 0; i < ends.size();) {
    std::size_t j = i;
    while (j < ends.size() && ends[j] == ends[i]) ++j;
    if (j - i == 1) ++count;
    i = j;
  }
  return count;
}

// Merging two border nodes must neither join two border loops (the outer border and a
// hole, or two holes) nor pinch the region: two nodes of different loops are never
// merged, and a merge within one loop must leave the merged node on one run of the
// border (at most two border sides).  The same holds for the border of each surface's
// elements: two nodes on either side of a surface narrower than the minimum size are
// not merged across it.
bool mergeKeepsBorders(Mesher& m, const NodeElmMap& map, int a, int b) {
  std::vector<int> regions{kWholeMesh};
  for (int srf : surfacesAt(m, map, a)) regions.push_back(srf);
  for (int srf : regions) {
    const std::vector<int> ba = borderNeighbours(m, map, a, 0, srf);
    if (ba.empty() || borderNeighbours(m, map, b, 0, srf).empty()) continue;
    if (std::find(ba.begin(), ba.end(), b) == ba.end() && !onSameBorderLoop(m, map, a, b, srf))
      return false;
    if (borderSidesAfterMerge(m, map, a, b, srf) > 2) return false;
  }
  return true;
}

// Whether merging `gone` into `kept` (at their midpoint, or where `kept` stands) folds the
// mesh: at the tip of a cone finer than the size, a node on the seam taken into a node of one
// half drags the other half's elements across the tip.
bool mergeFolds(Mesher& m, const NodeElmMap& map, int kept, int gone, bool midpoint) {
  float mid[3] = {};
  if (midpoint) mergeMidpoint(m, map, kept, gone, mid);
  return changeFolds(m, map, elementsAfterMerge(m, map, kept, gone), midpoint ? kept : 0, midpoint ? mid : nullptr);
}

double triangleArea(const float* a, const float* b, const float* c) {
  const float* corners[3] = {a, b, c};
  double s[3];
  vec::fanCross(3, [&](int k) { return corners[k]; }, s);
  return 0.5 * std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
}

// Whether an element on the side a-b lies folded back on a neighbour across one of its
// sides as the mesh stands.  The layers of a surface of the model that folds over itself
// lie folded back on each other where the preparation cut it: that fold is the model's,
// and the surfaces' corners do not give way to it.
bool foldedOnSide(Mesher& m, const NodeElmMap& map, int a, int b) {
  std::vector<int> list;
  get_node_elms_mapped(a, list, map);
  for (int e : list) {
    int n = 0, part = 0;
    if (!shellElm(m, e, n, part)) continue;
    const int* nd = m.nod.ELM[e].n;
    if (std::find(nd, nd + n, b) == nd + n) continue;
    if (elementFolded(m, map, e, layers_of_a_model_fold)) return true;
  }
  return false;
}

enum class MergeAt { Nowhere, Midpoint, AtA, AtB };

// Where the merged node of a and b may stand.  Two nodes joined by a side of the border,
// p-a-b-q, leave the border p-X-q: X must not cut a corner of the region off, as the two
// corners of a strip's short end merged at their midpoint cut the end back by half an
// element.  X may sweep at most the area that turns of 30 degrees at a and at b would
// (the sines of the turns average at most a half); where the midpoint sweeps more and the
// border runs straight on at one of the two, the node at the corner stays where it is.
// This holds for the border of the whole mesh and for the border of each surface's
// elements: the end of a fillet strip narrower than the minimum side, where it meets the
// next strip or face, is a side between two corners of the strip, and merged it cut the
// strip's end elements down to triangles.  Where an element on a-b lies folded on a
// neighbour, the merge is the repair of that fold and the surfaces' corners give way.
// Elsewhere the merged node stands at the midpoint when both may move, else where the
// fixed one stands.
MergeAt mergePlace(Mesher& m, const NodeElmMap& map, int a, int b, bool ma, bool mb) {
  std::vector<MergeAt> places;
  if (ma && mb) places.push_back(MergeAt::Midpoint);
  if (mb) places.push_back(MergeAt::AtA);
  if (ma) places.push_back(MergeAt::AtB);
  const float *A = m.nod.XYZ[a].data(), *B = m.nod.XYZ[b].data();
  float mid[3];
  mergeMidpoint(m, map, a, b, mid);
  // Computed once, where a surface's corners first come into question.
  int folded = -1;
  std::vector<int> regions{kWholeMesh};
  for (int srf : surfacesAt(m, map, a)) regions.push_back(srf);
  for (int srf : regions) {
    const std::vector<int> ba = borderNeighbours(m, map, a, 0, srf), bb = borderNeighbours(m, map, b, 0, srf);
    if (ba.size() != 2 || bb.size() != 2 || std::find(ba.begin(), ba.end(), b) == ba.end()) continue;
    const int p = ba[0] == b ? ba[1] : ba[0], q = bb[0] == a ? bb[1] : bb[0];
    if (p == q) continue;
    if (srf != kWholeMesh) {
      if (folded < 0) folded = foldedOnSide(m, map, a, b) ? 1 : 0;
      if (folded == 1) continue;
    }
    const float *P = m.nod.XYZ[p].data(), *Q = m.nod.XYZ[q].data();
    const double allowed = 0.125 * vec::dist3(A, B) * (double(vec::dist3(P, A)) + vec::dist3(B, Q)) * (1.0 + 1e-6);
    const auto keeps = [&](const float* X) { return triangleArea(P, A, X) + triangleArea(X, B, Q) <= allowed; };
    std::erase_if(places, [&](MergeAt at) { return !keeps(at == MergeAt::Midpoint ? mid : at == MergeAt::AtA ? A : B); });
  }
  // No place takes a node of a common edge off it.
  std::erase_if(places, [&](MergeAt at) {
    const float* X = at == MergeAt::Midpoint ? mid : at == MergeAt::AtA ? A : B;
    return (at != MergeAt::AtA && movesOffCommonEdge(m, map, a, X)) || (at != MergeAt::AtB && movesOffCommonEdge(m, map, b, X));
  });
  return places.empty() ? MergeAt::Nowhere : places.front();
}

}  // namespace

int border_sides(Mesher& m, int node, int skip, const NodeElmMap& map) {
  return static_cast<int>(borderNeighbours(m, map, node, skip).size());
}

bool side_on_border(Mesher& m, int a, int b, int skip, const NodeElmMap& map) {
  // No element but `skip` on the side: it is border once `skip` goes.
  int same = 0, other = 0;
  sideUsers(m, map, skip, a, b, same, other);
  return same + other == 0;
}

void merge_node_pair(Mesher& m, int a, int b, int& result, NodeElmMap& map) {
  result = 0;
  if (a == b) return;
  if (!mergeKeepsConformity(m, map, a, b)) return;
  if (!mergeKeepsBorders(m, map, a, b)) return;
  if (!mergeKeepsEveryNode(m, map, a, b)) return;
  bool ma = movable(m, a), mb = movable(m, b);
  if (!ma && !mb) return;
  const MergeAt at = mergePlace(m, map, a, b, ma, mb);
  if (at == MergeAt::Nowhere) return;
  const bool keepA = at != MergeAt::AtB;
  if (mergeFolds(m, map, keepA ? a : b, keepA ? b : a, at == MergeAt::Midpoint)) return;
  // The merged node lies on a boundary loop when either did (attribute 1).
  if (ma && mb) m.nod.NODATTR[keepA ? a : b] = std::max(m.nod.NODATTR[a], m.nod.NODATTR[b]);
  if (keepA) merge_node_mapped(m, a, b, map, at == MergeAt::Midpoint ? 1 : 0);
  else merge_node_mapped(m, b, a, map, 0);
  result = keepA ? 1 : 2;
}

bool split_keeps_conformity(Mesher& m, int a, int b, int c, int skip, const NodeElmMap& map) {
  std::vector<int> la, lc;
  get_node_elms_mapped(a, la, map);
  get_node_elms_mapped(c, lc, map);
  // c and x already together in an element other than `skip`.
  auto together = [&](int x) {
    for (int f : lc) {
      int n = 0, part = 0;
      if (f == skip || !shellElm(m, f, n, part)) continue;
      const int* nd = m.nod.ELM[f].n;
      if (std::find(nd, nd + n, x) != nd + n) return true;
    }
    return false;
  };
  for (int e : la) {
    int n = 0, part = 0;
    if (e == skip || !shellElm(m, e, n, part)) continue;
    const int* nd = m.nod.ELM[e].n;
    int pa = -1, pb = -1;
    for (int i = 0; i < n; ++i) {
      if (nd[i] == a) pa = i;
      if (nd[i] == b) pb = i;
    }
    if (pa < 0 || pb < 0) continue;
    if (std::find(nd, nd + n, c) != nd + n) {
      // A quad on a-b that holds c as well is not split: a corner it shares with the
      // element the repair reshapes would be left held by it alone, a hole in the mesh.
      if (n == 4 && (pb - pa + 4) % 4 != 2) return false;
      continue;
    }
    if (n == 3) {
      if (together(nd[3 - pa - pb])) return false;
    } else if ((pb - pa + 4) % 4 != 2) {
      const int d = (pb - pa + 4) % 4;
      const int M = nd[d == 1 ? (pa + 3) % 4 : (pa + 1) % 4];
      const int W = nd[d == 1 ? (pb + 1) % 4 : (pb + 3) % 4];
      if (together(M) || together(W)) return false;
    }
  }
  return true;
}

void split_elms_at_edge_node(Mesher& m, int a, int b, int c, int& created, int& status,
                             NodeElmMap& map) {
  created = 0;
  status = 0;
  if (a == b || c == a || c == b) return;
  std::vector<int> la, lb;
  get_node_elms_mapped(a, la, map);
  get_node_elms_mapped(b, lb, map);
  if (la.empty() || lb.empty()) return;
  // A triangle (a, b, c) is the element that c was taken from: splitting it at its own
  // node would repeat c.  Once a neighbour on a-b is split at c, it lies on the pieces of
  // that neighbour and goes; with no neighbour split, it stays as it is.
  std::vector<int> onSide;
  for (int e : la) {
    int n = 0, part = 0;
    if (!shellElm(m, e, n, part) || n != 3) continue;
    const int* nd = m.nod.ELM[e].n;
    if (std::find(nd, nd + 3, b) != nd + 3 && std::find(nd, nd + 3, c) != nd + 3) {
      // That triangle still covers a-b: when splitting the neighbours would stack an
      // element on another, nothing is split and the triangle stays.
      if (!split_keeps_conformity(m, a, b, c, e, map)) return;
      break;
    }
  }
  for (int e : la) {
    if (std::find(lb.begin(), lb.end(), e) == lb.end()) continue;
    int n = 0, part = 0;
    if (!shellElm(m, e, n, part)) continue;
    const int* nd = m.nod.ELM[e].n;
    const int word2 = m.nod.ELM[e].srf;
    int pa = -1, pb = -1;
    for (int i = 0; i < n; ++i) {
      if (nd[i] == a) pa = i;
      if (nd[i] == b) pb = i;
    }
    if (pa < 0 || pb < 0) continue;
    if (std::find(nd, nd + n, c) != nd + n) {
      if (n == 3) onSide.push_back(e);
      continue;  // a quad holding c is not split either
    }
    // The pieces are listed for an element that runs from b to a; one that runs from a
    // to b gets them reversed, so that they keep its orientation.
    const bool aToB = nd[(pa + 1) % n] == b;
    auto keepTurn = [aToB](int* list, int k) {
      if (aToB) std::reverse(list + 1, list + k);
    };
    int fresh[4], oldShape[4], made = 0;
    if (n == 3) {
      int x = nd[3 - pa - pb];
      int t[3] = {a, x, c};
      keepTurn(t, 3);
      make_elm_mapped(m, t, 4, part, 3, made, status, 1, map, word2);
      if (status != 0) return;
      fresh[0] = b, fresh[1] = c, fresh[2] = x;
      keepTurn(fresh, 3);
      update_elm_mapped(m, fresh, e, 3, 3, part, 4, 1, map);
      ++created;
      continue;
    }
    int d = (pb - pa + 4) % 4;
    if (d == 2) continue;  // a and b opposite: not a side of this quad
    // M the other neighbour of a, W the other neighbour of b.
    int mIdx = (d == 1) ? (pa + 3) % 4 : (pa + 1) % 4;
    int wIdx = (d == 1) ? (pb + 1) % 4 : (pb + 3) % 4;
    int M = nd[mIdx], W = nd[wIdx];
    std::copy_n(nd, 4, oldShape);
    const P3 &pB = m.nod.XYZ[b], &pA = m.nod.XYZ[a], &pM = m.nod.XYZ[M], &pW = m.nod.XYZ[W];
    float cw = 0, cm = 0;
    bool okW = cornerCos(pW.data(), pB.data(), pM.data(), cw);
    bool okM = cornerCos(pM.data(), pA.data(), pW.data(), cm);
    // A bigger angle has the smaller cosine.
    if (!okW || !okM || cm <= cw) {
      int t[3] = {c, a, M};
      keepTurn(t, 3);
      make_elm_mapped(m, t, 4, part, 3, made, status, 1, map, word2);
      if (status != 0) return;
      fresh[0] = c, fresh[1] = M, fresh[2] = W, fresh[3] = b;
    } else {
      int t[3] = {b, c, W};
      keepTurn(t, 3);
      make_elm_mapped(m, t, 4, part, 3, made, status, 1, map, word2);
      if (status != 0) return;
      fresh[0] = c, fresh[1] = a, fresh[2] = M, fresh[3] = W;
    }
    keepTurn(fresh, 4);
    (void)oldShape;
    update_elm_mapped(m, fresh, e, 4, 4, part, 4, 1, map);
    ++created;
  }
  if (created > 0)
    for (int e : onSide) delete_elm_mapped(m, e, 1, map);
}

namespace {

bool isSide(int pi, int pj, int n) {
  int d = std::abs(pi - pj);
  return d == 1 || d == n - 1;
}

int posIn(const int* nd, int n, int id) {
  for (int i = 0; i < n; ++i)
    if (nd[i] == id) return i;
  return -1;
}

}  // namespace

void fix_overlapping_quads(Mesher& m, int e, const int* en, int epart, int f, const int* fn,
                           int& result, int& created, NodeElmMap& map) {
  result = 0;
  created = 0;
  int shared[4], ns = 0;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (en[i] == fn[j] && ns < 4) shared[ns++] = en[i];
  if (ns >= 4) {
    delete_elm_mapped(m, f, 1, map);
    result = 1;
    return;
  }
  if (ns != 3) return;
  int fpart = 0, fnn = 0;
  shellElm(m, f, fnn, fpart);
  int e4 = 0, f4 = 0;
  for (int i = 0; i < 4; ++i) {
    if (posIn(shared, 3, en[i]) < 0) e4 = en[i];
    if (posIn(shared, 3, fn[i]) < 0) f4 = fn[i];
  }
  const int pairs[3][2] = {{0, 1}, {1, 2}, {2, 0}};
  bool sideE[3], sideF[3];
  int common = 0, which = -1;
  for (int k = 0; k < 3; ++k) {
    int s = shared[pairs[k][0]], t = shared[pairs[k][1]];
    sideE[k] = isSide(posIn(en, 4, s), posIn(en, 4, t), 4);
    sideF[k] = isSide(posIn(fn, 4, s), posIn(fn, 4, t), 4);
    if (sideE[k] && sideF[k]) {
      ++common;
      which = k;
    }
  }
  if (common == 2) {
    int res = 0;
    merge_node_pair(m, e4, f4, res, map);
    if (res == 1) {
      delete_elm_mapped(m, f, 1, map);
      result = 1;
    } else if (res == 2) {
      delete_elm_mapped(m, e, 1, map);
      result = 1;
    }
    return;
  }
  if (common != 1) return;
  int mm = shared[pairs[which][0]], o = shared[pairs[which][1]];
  int l = shared[3 - pairs[which][0] - pairs[which][1]];
  int t[3] = {mm, o, l}, made = 0, st = 0;
  make_elm_mapped(m, t, 4, epart, 3, made, st, 1, map, m.nod.ELM[e].srf);
  if (st != 0) return;
  int ne[3], nf[3];
  if (isSide(posIn(en, 4, o), posIn(en, 4, l), 4)) {
    ne[0] = mm, ne[1] = l, ne[2] = e4;
    nf[0] = o, nf[1] = f4, nf[2] = l;
  } else {
    ne[0] = o, ne[1] = e4, ne[2] = l;
    nf[0] = mm, nf[1] = l, nf[2] = f4;
  }
  update_elm_mapped(m, ne, e, 4, 3, epart, 4, 1, map);
  update_elm_mapped(m, nf, f, 4, 3, fpart, 4, 1, map);
  result = 1;
  ++created;
}

}  // namespace pellum
