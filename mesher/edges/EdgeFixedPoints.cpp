// The common-edge step: given fixed points inserted into the chains, and points for small patches.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/FloatToInt.h"
#include "base/Messages.h"
#include "base/MesherState.h"
#include "edges/CommonEdgeStep.h"
#include "edges/LineFilter.h"
#include "geom/BSpline.h"
#include "geom/EdgeGeom.h"
#include "store/NodeStore.h"
#include "store/VecUtil.h"
#include "surface/LoopRoutines.h"

namespace pellum::edgestep {

// Puts the given fixed points into the edge chains as nodes, and proposes extra ones on the edges
// of small patches with three or four edges. add_small_patch_points appends its proposals to fix_
// with negative tags, and insert_fixed_points turns them into nodes when it reaches their edge, so
// the proposals must come first; they also reorder the list curB_ indexes, so that cursor must not
// have advanced yet. moveCursors skips entries left of a surface's box, which needs lists
// ascending in x and surfaces taken by ascending lower x. A cursor stays put when no usable entry
// lies beyond the threshold.
void CommonEdgeStep::moveCursors(int K) {
  const float thr = m_.drv.BOXES[K + 1][0] - (uniform_ ? tol3_ : tol4_);
  for (std::size_t i = curA_; i < fix_.a.size(); ++i) {
    int id = fix_.a[i];
    if (id > 0 && id <= m_.ctl.NNODE && m_.nod.XYZ[id][0] > thr) {
      curA_ = i;
      break;
    }
  }
  for (std::size_t i = curB_; i < fix_.btag.size(); ++i)
    if (fix_.btag[i] < 0 && fix_.bxyz[i][0] > thr) {
      curB_ = i;
      break;
    }
}

void CommonEdgeStep::insert_fixed_points(int head) {
  const std::size_t total = fix_.a.size() + fix_.btag.size();
  if (usedFixed_ >= total) return;
  const float S = uniform_ ? h_ : smin_;
  // e is how far a point may lie off the edge and g the least spacing of the points kept: S = 8
  // gives e = 0.5 and g = 0.8, S = 4 gives 0.4 for both, and S = 60 gives 0.7 and 5.
  const float e = S > 10 ? 0.7f : (S > 5 ? 0.5f : 0.1f * S);
  const float g = std::max(std::min(0.1f * S, 5.0f), e);
  for (int x = head; x != kNil; x = E(x).next) {
    struct Found {
      float t;
      bool fromA;
      std::size_t idx;
      int node;
    };
    std::vector<Found> found;
    const float lo = E(x).box[0] - g, hi = E(x).box[1] + g;
    for (std::size_t i = curA_; i < fix_.a.size(); ++i) {
      int id = fix_.a[i];
      if (id <= 0 || id > m_.ctl.NNODE) continue;
      float px = m_.nod.XYZ[id][0];
      // Ending the scan here relies on the list ascending in x; a later entry with a smaller x
      // would be missed.
      if (px > hi) break;
      if (px < lo) continue;
      float t = 0;
      if (pt_edge_dist(m_.nod.XYZ[id].data(), x, t) < e) {
        found.push_back({t, true, i, id});
        // Zero marks the entry as used, so the first edge of the chain within e takes the point,
        // and a corner point is not put in again by the next edge.
        fix_.a[i] = 0;
        ++usedFixed_;
      }
    }
    for (std::size_t i = curB_; i < fix_.btag.size(); ++i) {
      if (fix_.btag[i] >= 0) continue;
      float px = fix_.bxyz[i][0];
      if (px > hi) break;
      if (px < lo) continue;
      float t = 0;
      if (pt_edge_dist(fix_.bxyz[i].data(), x, t) < e) {
        found.push_back({t, false, i, 0});
        fix_.btag[i] = 0;
        ++usedFixed_;
      }
    }
    // At equal t the given nodes stay ahead of the bare coordinates, so the spacing test below
    // keeps the existing node.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.t < b.t; });
    const float* lastKept = nullptr;
    std::vector<std::pair<int, int>> links;  // (point s, new point)
    for (const Found& f : found) {
      const float* c = f.fromA ? m_.nod.XYZ[f.node].data() : fix_.bxyz[f.idx].data();
      // Spacing is measured from the last point kept, not the last one seen: with g = 0.8, points
      // at 0, 0.5 and 1.0 along a straight edge leave 0 and 1.0.
      if (lastKept && DIST3F(c, lastKept) < g) continue;
      float xyz[3] = {c[0], c[1], c[2]};
      int id = f.node;
      if (!f.fromA) {
        id = addNodeChk(xyz);
        if (status_ != 0) return;
      }
      lastKept = m_.nod.XYZ[id].data();
      int s = pointAt(x, clampToInt(f.t, 0, kMaxBdyPts));
      if (s == kNil) continue;
      int succ = P(s).next;
      // A given node brings no (u, v) of its own, so it starts from the segment start's; this
      // stays the answer when s is the edge's last point and there is no segment to search.
      float uu = f.fromA ? P(s).u : fix_.bu[f.idx], vv = f.fromA ? P(s).v : fix_.bv[f.idx];
      if (succ != kNil)
        NEAREST_UV_SEG(m_, m_.drv.CURNS, coordOf(s), coordOf(succ), P(s).u, P(s).v, P(succ).u,
                       P(succ).v, xyz, uu, vv, 10, kSearchNarrows * unit_);
      const int np = newPt(-id, uu, vv);
      P(np).sagAfter = P(s).sagAfter;
      // Linking waits until all points are placed, because t counts the edge's points as they
      // stood when it was measured and an insertion would shift the later indices.
      links.emplace_back(s, np);
    }
    // Points that follow one segment start keep their order.
    std::vector<std::pair<int, int>> lastAfter;
    for (auto& [s, np] : links) {
      // Points at t = 2.3 and 2.7 both follow point 2; the second is linked after the first,
      // giving 2, 2.3, 2.7, 3 instead of the reverse.
      int after = s;
      for (auto& la : lastAfter)
        if (la.first == s) after = la.second;
      P(np).next = P(after).next;
      P(after).next = np;
      if (P(np).next == kNil) E(x).tail = np;
      bool seen = false;
      for (auto& la : lastAfter)
        if (la.first == s) la.second = np, seen = true;
      if (!seen) lastAfter.emplace_back(s, np);
    }
  }
}

void CommonEdgeStep::add_small_patch_points() {
  if (fix_.btag.empty()) return;
  const float h = h_;
  bool added = false;
  for (int K = 0; K < nsel_; ++K) {
    int c0 = K == 0 ? 0 : lastChain_[static_cast<std::size_t>(K - 1)] + 1;
    int c1 = lastChain_[static_cast<std::size_t>(K)];
    // A surface without chains has c1 = c0 - 1 and is passed over here as well, before chainHead_
    // is read.
    if (shortest_[static_cast<std::size_t>(K)] > 1.8f * h || c1 != c0) continue;
    std::vector<int> edges;
    for (int e = chainHead_[static_cast<std::size_t>(c0)]; e != kNil; e = E(e).next) edges.push_back(e);
    if (edges.size() != 3 && edges.size() != 4) continue;
    const int ns = m_.drv.SELSURF[K + 1];
    const float xmin = m_.drv.BOXES[K + 1][0];
    // The cursor only moves forward, so a surface with a smaller lower x than the one before could
    // miss its points.
    while (curSmall_ < fix_.btag.size() && !(fix_.btag[curSmall_] > 0 && fix_.bxyz[curSmall_][0] > xmin - 2))
      ++curSmall_;
    std::vector<std::size_t> mine;
    for (std::size_t i = curSmall_; i < fix_.btag.size(); ++i)
      if (fix_.btag[i] == ns) mine.push_back(i);
    if (mine.empty()) continue;
    std::size_t shortest = 0;
    for (std::size_t k = 1; k < edges.size(); ++k)
      if (polyLength(edges[k]) < polyLength(edges[shortest])) shortest = k;
    if (polyLength(edges[shortest]) > 3 * h) continue;
    LOAD_SURF(m_, ns);
    // Turns a position t on edge e into a point on its chord, with (u, v) interpolated alike: t =
    // 2.25 lies a quarter of the way from point 2 to point 3. With h = 10, a place within 3 of
    // either edge end or of a given node is dropped, as it would make a very short element side.
    auto propose = [&](int e, float t) {
      int s = pointAt(e, clampToInt(t, 0, kMaxBdyPts));
      if (s == kNil) return;
      int n = P(s).next == kNil ? s : P(s).next;
      float f = t - static_cast<float>(clampToInt(t, 0, kMaxBdyPts));
      float q[3];
      for (int d = 0; d < 3; ++d) q[d] = coordOf(s)[d] + f * (coordOf(n)[d] - coordOf(s)[d]);
      float qu = P(s).u + f * (P(n).u - P(s).u), qv = P(s).v + f * (P(n).v - P(s).v);
      if (DIST3F(q, coordOf(E(e).head)) < 0.3f * h || DIST3F(q, coordOf(E(e).tail)) < 0.3f * h) return;
      for (int id : fix_.a)
        if (id > 0 && id <= m_.ctl.NNODE && DIST3F(q, m_.nod.XYZ[id].data()) < 0.3f * h) return;
      // Proposals made earlier in this call are in the list too, so a patch sharing the edge is
      // compared with its neighbour's points.
      for (std::size_t i = 0; i < fix_.btag.size(); ++i)
        if (fix_.btag[i] < 0 && std::fabs(fix_.bxyz[i][0] - q[0]) < 0.2f * h &&
            DIST3F(q, fix_.bxyz[i].data()) < 0.3f * h)
          return;
      // The negative tag makes this a boundary point for insert_fixed_points, which ignores
      // positive ones. The four arrays are parallel and must grow together.
      fix_.btag.push_back(-ns);
      fix_.bxyz.push_back({q[0], q[1], q[2]});
      fix_.bu.push_back(qu);
      fix_.bv.push_back(qv);
      added = true;
    };
    for (std::size_t k = 0; k < edges.size(); ++k) {
      int e = edges[k];
      // The shortest edge and, with four edges, the one opposite are split at the middle (shortest
      // 3 pairs with 1); the remaining edges get the feet of the patch's own points.
      bool middle = k == shortest || (edges.size() == 4 && k == (shortest + 2) % 4);
      if (middle) {
        std::vector<float> pts, par;
        int idx = 0;
        for (int p = E(e).head; p != kNil; p = P(p).next, ++idx) {
          pts.insert(pts.end(), coordOf(p), coordOf(p) + 3);
          // The point's index serves as its parameter, so the division comes back as index plus
          // fraction, the form propose takes.
          par.push_back(static_cast<float>(idx));
        }
        float out[3];
        int st = 0;
        DIVIDE_POLY(pts.data(), par.data(), idx, 2, out, st, 0.001f * unit_);
        if (st == 0) propose(e, out[1]);
      } else {
        for (std::size_t i : mine) {
          float t = 0;
          pt_edge_dist(fix_.bxyz[i].data(), e, t);
          propose(e, t);
        }
      }
    }
  }
  if (added) {
    // The appended points break the ascending x that the cursors and early exits depend on; one
    // permutation reorders all four arrays so that their entries stay matched.
    std::vector<std::size_t> order(fix_.btag.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return fix_.bxyz[a][0] < fix_.bxyz[b][0]; });
    FixedPoints sorted;
    for (std::size_t i : order) {
      sorted.btag.push_back(fix_.btag[i]);
      sorted.bxyz.push_back(fix_.bxyz[i]);
      sorted.bu.push_back(fix_.bu[i]);
      sorted.bv.push_back(fix_.bv[i]);
    }
    fix_.btag = sorted.btag;
    fix_.bxyz = sorted.bxyz;
    fix_.bu = sorted.bu;
    fix_.bv = sorted.bv;
  }
}

}  // namespace pellum::edgestep
