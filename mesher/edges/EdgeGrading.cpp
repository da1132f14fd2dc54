// The common-edge step in graded sizes: node spacing graded along a chain and the corner widths.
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

// Evens out node spacing along a closed chain by halving intervals much longer than a neighbouring
// one, and measures how narrow a surface is at its corners. grade_edge_nodes compares an interval
// with the one after it, crossing from edge to edge unless the chain has four edges, and links new
// nodes straight into the point lists. cornerWidth then takes the smallest corner distance over
// all chains of a surface, stores it in cornerW_ and lowers the NODVAL of the surface's nodes to
// it. Both read neighbouring point records as interval ends, so the nodes have to be in place
// beforehand.
void CommonEdgeStep::grade_edge_nodes(int head) {
  int k = 0;
  for (int e = head; e != kNil; e = E(e).next) ++k;
  const float S = smin_;
  const int ns0 = 0;
  (void)ns0;
  float s = 100000.0f;
  int lastE = head;
  while (E(lastE).next != kNil) lastE = E(lastE).next;
  {
    int a = kNil, b = kNil;
    for (int p = E(lastE).head; p != kNil; p = P(p).next) a = b, b = p;
    // Unless both ends are distinct nodes, s keeps its huge start value, and the test against 2.5
    // * s can then never ask for a split.
    if (a != kNil && b != kNil && isNode(a) && isNode(b) && P(a).pt_id != P(b).pt_id) {
      s = DIST3F(coordOf(a), coordOf(b));
      if (s < S) s = S;
    }
  }
  // Splits the interval f to e with a new node linked after f, and returns its point record. kNil
  // with err_ still 0 means no split was possible; with err_ = 2 the node could not be added and
  // the caller must stop.
  auto halve = [&](int f, int e) -> int {
    float pts[6];
    std::copy(coordOf(f), coordOf(f) + 3, pts);
    std::copy(coordOf(e), coordOf(e) + 3, pts + 3);
    float par[2] = {0, 1};
    const float half = halfwayAlong(pts, par, 2);
    float Pm[3];
    for (int d = 0; d < 3; ++d) Pm[d] = pts[d] + half * (pts[3 + d] - pts[d]);
    float uu = 0, vv = 0;
    int ns = m_.drv.CURNS;
    NEAREST_UV_SEG(m_, ns, pts, pts + 3, P(f).u, P(f).v, P(e).u, P(e).v, Pm, uu, vv, 18, kSearchNarrows * unit_);
    auto differs = [&](int q) {
      return std::fabs(uu - P(q).u) > 0.00001f || std::fabs(vv - P(q).v) > 0.00001f;
    };
    // A middle whose (u, v) falls on either end would give two nodes at one place in the parameter
    // plane, so the interval stays whole.
    if (!(differs(f) && differs(e))) return kNil;
    float c[3];
    // The node takes its position from the surface, not from the chord, so the two halves need not
    // add up to the old length.
    EVAL_SURF(m_, ns, 1, uu, vv, c);
    int id = addNodeChk(c);
    if (status_ != 0) {
      err_ = 2;
      return kNil;
    }
    int np = newPt(-id, uu, vv);
    P(np).sagAfter = P(f).sagAfter;
    P(np).off = std::max(P(f).off, P(e).off);
    P(np).next = P(f).next;
    P(f).next = np;
    return np;
  };
  int edgeNo = 0;
  for (int e = head; e != kNil; e = E(e).next, ++edgeNo) {
    int nextEdge = E(e).next != kNil ? E(e).next : head;
    float g = 100000.0f;
    // In a chain of four edges each edge is graded by itself: g is not needed, and the last
    // interval of an edge is left alone.
    if (k != 4) {
      int a = E(nextEdge).head, b = a != kNil ? P(a).next : kNil;
      if (a != kNil && b != kNil && isNode(a) && isNode(b) && P(a).pt_id != P(b).pt_id)
        g = DIST3F(coordOf(a), coordOf(b));
    }
    bool firstInterval = true;
    for (int f = E(e).head; f != kNil && P(f).next != kNil;) {
      int en = P(f).next;
      if (!isNode(f) || !isNode(en)) {
        f = en;
        firstInterval = false;
        continue;
      }
      float B = DIST3F(coordOf(f), coordOf(en));
      if (edgeNo == 0 && firstInterval && k != 4) {
        // The factor 2 on S keeps the halves of a straight interval from falling below the minimum
        // size. A set connect_flag marks a stretch match_edge_nodes joined between two of a
        // neighbour's nodes; a node added there would be on this side only.
        if (B >= 2 * S && B >= 2 * P(f).dist && B >= 2 * P(en).dist && P(f).connect_flag <= 0 &&
            B > 2.5f * s) {
          int np = halve(f, en);
          if (err_ != 0) return;
          // The short interval lies behind, at the chain's end, so the half next to it is tested
          // again: with S = s = 4, an interval of 30 becomes 7.5, 7.5, 15.
          if (np != kNil) continue;  // the first half is tested again
        }
        firstInterval = false;
        f = en;
        continue;
      }
      float w;
      int xq;
      if (P(en).next != kNil) {
        xq = P(en).next;
        w = (isNode(xq) && P(xq).pt_id != P(en).pt_id) ? DIST3F(coordOf(en), coordOf(xq)) : 100000.0f;
      } else {
        if (k == 4) {
          f = en;
          continue;
        }
        w = g;
        int nh = E(nextEdge).head;
        xq = nh != kNil ? P(nh).next : kNil;
      }
      firstInterval = false;
      if (xq != kNil && B >= 2 * S && B >= 2 * P(en).dist && B >= 2 * P(xq).dist &&
          P(f).connect_flag <= 0 && B > 2.5f * w) {
        int np = halve(f, en);
        if (err_ != 0) return;
        if (np != kNil) {
          // Here the short interval lies ahead, so the half next to it is the second: with S = w =
          // 4, an interval of 30 becomes 15, 7.5, 7.5 before the 4.
          f = np;  // go on with the second half
          continue;
        }
      }
      f = en;
    }
  }
}

void CommonEdgeStep::cornerWidth(int K) {
  float cw = emax_;
  int c0 = K == 0 ? 0 : lastChain_[static_cast<std::size_t>(K - 1)] + 1;
  for (int c = c0; c <= lastChain_[static_cast<std::size_t>(K)]; ++c) {
    int head = chainHead_[static_cast<std::size_t>(c)];
    for (int e = head; e != kNil; e = E(e).next) {
      // Junctions: the head of every edge after the first, and the chain's closing node.
      auto measure = [&](int A, int J, int B) {
        if (A == kNil || J == kNil || B == kNil) return;
        const float *a = coordOf(A), *j = coordOf(J), *b = coordOf(B);
        float d1, d2, t;
        int ia = P(A).pt_id, ij = P(J).pt_id, ib = P(B).pt_id;
        // Three records of one node have no corner to measure, so emax_ leaves the minimum
        // unchanged.
        if (ia == ij && ij == ib) {
          d1 = d2 = emax_;
        } else if (ia == ib) {
          d1 = DIST3F(j, b);
          d2 = DIST3F(j, a);
        } else if (ij == ib || ij == ia) {
          d1 = d2 = DIST3F(a, b);
        } else {
          // Each neighbour's distance from the other arm: two arms of 10 meeting at 30 degrees
          // give 5, while at a right angle the shorter arm's length decides.
          DIST_PT_SEG(a, j, b, d1, t, 0.001f * unit_);
          DIST_PT_SEG(j, b, a, d2, t, 0.001f * unit_);
        }
        cw = std::min(cw, std::min(d1, d2));
      };
      int prevLast = kNil;
      // Node before the head: the last-but-one point of the previous edge.
      if (e != head) {
        int pe = head;
        while (E(pe).next != e) pe = E(pe).next;
        // The head of e repeats the previous edge's tail, so the node before the corner is the
        // last but one there; an edge of one point has none, and measure then returns at once.
        int a = kNil, b = kNil;
        for (int p = E(pe).head; p != kNil; p = P(p).next) a = b, b = p;
        prevLast = a;
        int J = E(e).head;
        measure(prevLast, J, J != kNil ? P(J).next : kNil);
      }
      if (E(e).next == kNil) {
        int a = kNil, b = kNil;
        for (int p = E(e).head; p != kNil; p = P(p).next) a = b, b = p;
        // The loop closes here: the last point coincides with the first edge's head, so the arm
        // going on ends at that edge's second point.
        int h = E(head).head;
        int B = h != kNil ? P(h).next : kNil;
        if (B != kNil) measure(a, b, B);
      }
    }
  }
  cornerW_[static_cast<std::size_t>(K)] = cw;
  for (int c = c0; c <= lastChain_[static_cast<std::size_t>(K)]; ++c)
    for (int e = chainHead_[static_cast<std::size_t>(c)]; e != kNil; e = E(e).next)
      for (int p = E(e).head; p != kNil; p = P(p).next)
        if (isNode(p)) {
          // Node ids are stored negated in the point records. The value is only ever lowered, so a
          // node shared by several surfaces ends with the smallest width, whatever their order.
          float& ls = m_.nod.NODVAL[-P(p).pt_id];
          if (cw < ls) ls = cw;
        }
}

}  // namespace pellum::edgestep
