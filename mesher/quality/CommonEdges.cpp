/*
 * Finds the mesh sides along which two surfaces meet and tells whether moving a node would take it
 * off such an edge. commonEdgeNeighbours collects the far ends of these sides at a node from the
 * node-to-element map, and movesOffCommonEdge measures the new position against them. Both only
 * read the mesh, so the map must match the current elements.
 */
#include "quality/CommonEdges.h"

#include <algorithm>
#include <cmath>

#include "base/MesherState.h"
#include "quality/DuplicateElms.h"
#include "quality/NodeElmMap.h"

namespace pellum {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Distance of p from the segment a-b (in double: the nodes' coordinates may be large
// against the distances compared).
double segmentDistance(const float* p, const float* a, const float* b) {
  double ab[3], ap[3], len2 = 0, t = 0;
  for (int k = 0; k < 3; ++k) {
    ab[k] = double(b[k]) - a[k];
    ap[k] = double(p[k]) - a[k];
    len2 += ab[k] * ab[k];
    t += ap[k] * ab[k];
  }
  // Clamping measures beyond an end from that end: for a segment from 0 to 4 on an axis and p at
  // 6, t = 1.5 becomes 1 and the distance is 2. A segment of no length counts as the point a.
  t = len2 > 0 ? std::clamp(t / len2, 0.0, 1.0) : 0.0;
  double d2 = 0;
  for (int k = 0; k < 3; ++k) {
    const double d = ap[k] - t * ab[k];
    d2 += d * d;
  }
  return std::sqrt(d2);
}

}  // namespace

std::vector<int> commonEdgeNeighbours(Mesher& m, const NodeElmMap& map, int x) {
  std::vector<int> list, out;
  get_node_elms_mapped(x, list, map);
  // The elements at x holding side x-y.
  const auto holders = [&](int y) {
    std::vector<int> h;
    for (int f : list) {
      int n = 0, part = 0;
      if (!shellElm(m, f, n, part)) continue;
      const int* nd = m.nod.ELM[f].n;
      for (int i = 0; i < n; ++i)
        if (nd[i] == x && (nd[(i + 1) % n] == y || nd[(i + n - 1) % n] == y)) h.push_back(f);
    }
    return h;
  };
  const auto oneSurface = [&](int e, int f) {
    return m.nod.ELM[e].srf == m.nod.ELM[f].srf || copies_of_one_face(m, e, f);
  };
  for (int e : list) {
    int n = 0, part = 0;
    if (!shellElm(m, e, n, part) || m.nod.ELM[e].srf == 0) continue;
    const int* nd = m.nod.ELM[e].n;
    const int at = int(std::find(nd, nd + n, x) - nd);
    if (at == n) continue;
    for (const int y : {nd[(at + 1) % n], nd[(at + n - 1) % n]}) {
      if (std::find(out.begin(), out.end(), y) != out.end()) continue;
      const std::vector<int> h = holders(y);
      int own = 0;
      bool other = false;
      for (int f : h) {
        if (m.nod.ELM[f].srf == 0) continue;
        if (m.nod.ELM[f].srf == m.nod.ELM[e].srf) ++own;
        else if (!oneSurface(e, f)) other = true;
      }
      // h includes e itself, so own == 1 means no other element of its surface holds the side. If
      // surface 5 holds x-y once and surface 7 twice, y is found from the element of 5 and not
      // from those of 7.
      if (own == 1 && other) out.push_back(y);
    }
  }
  return out;
}

bool movesOffCommonEdge(Mesher& m, const NodeElmMap& map, int x, const float* p) {
  const std::vector<int> ys = commonEdgeNeighbours(m, map, x);
  // One side is an end of the edge and three or more a junction; neither restricts the move here.
  if (ys.size() != 2) return false;
  const float *X = m.nod.XYZ[x].data(), *Y0 = m.nod.XYZ[ys[0]].data(), *Y1 = m.nod.XYZ[ys[1]].data();
  // x in the middle of the edge: its two sides run on within 30 degrees.
  double a[3], b[3], la = 0, lb = 0, dot = 0;
  for (int k = 0; k < 3; ++k) {
    a[k] = double(X[k]) - Y0[k];
    b[k] = double(Y1[k]) - X[k];
    la += a[k] * a[k];
    lb += b[k] * b[k];
    dot += a[k] * b[k];
  }
  la = std::sqrt(la);
  lb = std::sqrt(lb);
  if (!(la > 0 && lb > 0) || dot < std::cos(kPi / 6) * la * lb) return false;
  // Sliding along the edge is not counted as leaving it, since only the distance to the nearer
  // side matters. With sides 2 and 3 long, the limit is 0.02.
  return std::min(segmentDistance(p, X, Y0), segmentDistance(p, X, Y1)) > 0.01 * std::min(la, lb);
}

}  // namespace pellum
