// The common-edge step, phase 1: the boundary pieces of the selected surfaces and their chains.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/FloatToInt.h"
#include "base/Messages.h"
#include "base/SegmentDistance.h"
#include "base/MesherState.h"
#include "edges/CommonEdgeStep.h"
#include "edges/LineFilter.h"
#include "geom/BSpline.h"
#include "geom/EdgeGeom.h"
#include "store/NodeStore.h"
#include "store/VecUtil.h"
#include "surface/LoopRoutines.h"

namespace pellum::edgestep {

float CommonEdgeStep::narrow_piece_width(const EdgeLines& e, int k, float reach) {
  const int kln = e.count();
  int prev = k == 0 ? kln - 1 : k - 1, next = k == kln - 1 ? 0 : k + 1;
  if (prev == next || prev == k || next == k) return 0;
  if (e.group[static_cast<std::size_t>(prev)] != e.group[static_cast<std::size_t>(k)] ||
      e.group[static_cast<std::size_t>(next)] != e.group[static_cast<std::size_t>(k)])
    return 0;
  const float want = 0.6f * reach;
  auto pt = [&](int i) { return &e.xyz[3 * static_cast<std::size_t>(i)]; };
  auto first = [&](int piece) { return piece == 0 ? 0 : e.end[static_cast<std::size_t>(piece - 1)]; };
  auto last = [&](int piece) { return e.end[static_cast<std::size_t>(piece)] - 1; };
  float a[3], b[3];
  // Back from the end of the previous piece.
  {
    int f = first(prev), i = last(prev);
    float sum = 0;
    bool done = false;
    for (; i > f; --i) {
      float seg = DIST3F(pt(i), pt(i - 1));
      if (sum + seg > want) {
        if (seg < 0.1f) {
          for (int d = 0; d < 3; ++d) a[d] = pt(i)[d];
        } else {
          float g = (want - sum) / seg;
          g = g < 0 ? 0 : (g > 1 ? 1 : g);
          for (int d = 0; d < 3; ++d) a[d] = pt(i)[d] + g * (pt(i - 1)[d] - pt(i)[d]);
        }
        done = true;
        break;
      }
      sum += seg;
    }
    if (!done)
      for (int d = 0; d < 3; ++d) a[d] = pt(f)[d];
  }
  // Forward from the start of the next piece.
  {
    int f = first(next), l = last(next);
    float sum = 0;
    bool done = false;
    for (int i = f; i < l; ++i) {
      float seg = DIST3F(pt(i), pt(i + 1));
      if (sum + seg > want) {
        if (seg < 0.1f) {
          for (int d = 0; d < 3; ++d) b[d] = pt(i)[d];
        } else {
          float g = (want - sum) / seg;
          g = g < 0 ? 0 : (g > 1 ? 1 : g);
          for (int d = 0; d < 3; ++d) b[d] = pt(i)[d] + g * (pt(i + 1)[d] - pt(i)[d]);
        }
        done = true;
        break;
      }
      sum += seg;
    }
    if (!done)
      for (int d = 0; d < 3; ++d) b[d] = pt(f)[d];
  }
  return DIST3F(a, b);
}

bool CommonEdgeStep::runsAlongAnother(const std::vector<EdgeLines>& lines, int K, int f, int l,
                                      float tol) const {
  const EdgeLines& e = lines[static_cast<std::size_t>(K)];
  float box[6] = {1e30f, -1e30f, 1e30f, -1e30f, 1e30f, -1e30f};
  for (int i = f; i <= l; ++i)
    for (int d = 0; d < 3; ++d) {
      box[2 * d] = std::min(box[2 * d], e.xyz[3 * static_cast<std::size_t>(i) + d] - tol);
      box[2 * d + 1] = std::max(box[2 * d + 1], e.xyz[3 * static_cast<std::size_t>(i) + d] + tol);
    }
  std::vector<char> near(static_cast<std::size_t>(l - f + 1), 0);
  for (int J = 0; J < nsel_; ++J) {
    const EdgeLines& o = lines[static_cast<std::size_t>(J)];
    if (J == K || o.count() == 0) continue;
    const auto& jb = m_.drv.BOXES[J + 1];
    bool overlap = true;
    for (int d = 0; d < 3; ++d)
      if (box[2 * d + 1] < jb[static_cast<std::size_t>(2 * d)] || box[2 * d] > jb[static_cast<std::size_t>(2 * d + 1)])
        overlap = false;
    if (!overlap) continue;
    for (int k = 0; k < o.count(); ++k) {
      const int of = k == 0 ? 0 : o.end[static_cast<std::size_t>(k - 1)], ol = o.end[static_cast<std::size_t>(k)] - 1;
      for (int s = of; s < ol; ++s) {
        const float* a = &o.xyz[3 * static_cast<std::size_t>(s)];
        const float* b = a + 3;
        for (int i = f; i <= l; ++i) {
          const float* p = &e.xyz[3 * static_cast<std::size_t>(i)];
          if (!near[static_cast<std::size_t>(i - f)] && point_segment_distance3d(p, a, b) < tol)
            near[static_cast<std::size_t>(i - f)] = 1;
        }
      }
    }
  }
  return 2 * std::count(near.begin(), near.end(), 1) > l - f + 1;
}

void CommonEdgeStep::keepShortPieces(const EdgeLines& e, const std::vector<float>& length,
                                     std::vector<char>& tooShort) const {
  const int kln = e.count();
  auto at = [&](int i) { return &e.xyz[3 * static_cast<std::size_t>(i)]; };
  auto firstOf = [&](int k) { return k == 0 ? 0 : e.end[static_cast<std::size_t>(k - 1)]; };
  auto lastOf = [&](int k) { return e.end[static_cast<std::size_t>(k)] - 1; };
  for (int k0 = 0; k0 < kln;) {
    const int g = e.group[static_cast<std::size_t>(k0)];
    int k1 = k0;
    while (k1 + 1 < kln && e.group[static_cast<std::size_t>(k1 + 1)] == g) ++k1;
    // The loop k0..k1 left with one piece that does not close on itself: the loop closes
    // back from its end to its start.  Where a left-out piece has a corner standing off
    // that chord (a small triangle with two sides shorter than the limit), the loop would
    // run there and back and hold no area: its short pieces stay, all but those shorter
    // than the matching tolerance.
    int kept = -1, count = 0;
    for (int k = k0; k <= k1; ++k)
      if (!tooShort[static_cast<std::size_t>(k)]) kept = k, ++count;
    if (count == 1 && DIST3F(at(firstOf(kept)), at(lastOf(kept))) > tol1_) {
      bool corner = false;
      for (int k = k0; k <= k1 && !corner; ++k) {
        if (k == kept) continue;
        for (int i = firstOf(k); i <= lastOf(k) && !corner; ++i) {
          float d = 0, t = 0;
          DIST_PT_SEG(at(lastOf(kept)), at(firstOf(kept)), at(i), d, t, 0.001f * unit_);
          corner = d > tol1_;
        }
      }
      if (corner)
        for (int k = k0; k <= k1; ++k)
          if (length[static_cast<std::size_t>(k)] >= tol1_) tooShort[static_cast<std::size_t>(k)] = 0;
    }
    k0 = k1 + 1;
  }
}

bool CommonEdgeStep::buildEdges() {
  pts_.clear();
  edges_.clear();
  chainHead_.clear();
  chainSurface_.clear();
  int n = 0;
  const float limitLen = uniform_ ? 4 * h_ : 4 * smin_;
  // Every surface's pieces first: a small hole is kept when another surface shares it.
  std::vector<EdgeLines> lines(static_cast<std::size_t>(nsel_));
  for (int K = 0; K < nsel_; ++K) {
    int ns = m_.drv.SELSURF[K + 1];
    bool bspline = ns >= 1 && ns <= m_.srf.NSURF && m_.srf.SURF[ns][3] == 1 &&
                   m_.srf.SURF[ns][2] >= 1 && m_.srf.SURF[ns][2] <= m_.lin.NPART &&
                   m_.lin.PARTMESH[m_.srf.SURF[ns][2]] > 0;
    EdgeLines& e = lines[static_cast<std::size_t>(K)];
    if (bspline) SURF_EDGE_LINES(m_, ns, e);
    if (nsel_ > 800 && e.count() > 0) {
      std::vector<float> w(static_cast<std::size_t>(e.points()), 0.0f);
      float tol = thin_;
      FILTERLNS2(m_, e.u.data(), e.v.data(), w.data(), e.xyz.data(), e.end.data(), e.count(), tol, level_);
      int np = e.end.back();
      e.u.resize(static_cast<std::size_t>(np));
      e.v.resize(static_cast<std::size_t>(np));
      e.xyz.resize(3 * static_cast<std::size_t>(np));
    }
  }
  for (int K = 0; K < nsel_; ++K) {
    cornerW_[static_cast<std::size_t>(K)] = 0;
    const EdgeLines& e = lines[static_cast<std::size_t>(K)];
    int kln = e.count();
    if (kln <= 0) {
      lastChain_[static_cast<std::size_t>(K)] = static_cast<int>(chainHead_.size()) - 1;
      shortest_[static_cast<std::size_t>(K)] = 100000.0f;
      fine_[static_cast<std::size_t>(K)] = 0;
      continue;
    }
    float Pmin = 100000.0f;
    int prevGroup = -999999;
    bool firstEdge = true;
    int curChainLastEdge = kNil;
    bool leftOut = false;
    // Each piece's length, counted up to limitLen, and whether it is too short for an edge.
    std::vector<float> length(static_cast<std::size_t>(kln), 0.0f);
    std::vector<char> tooShortFor(static_cast<std::size_t>(kln), 0);
    for (int k = 0; k < kln; ++k) {
      int f = k == 0 ? 0 : e.end[static_cast<std::size_t>(k - 1)], l = e.end[static_cast<std::size_t>(k)] - 1;
      float& L = length[static_cast<std::size_t>(k)];
      for (int i = f + 1; i <= l; ++i) {
        L += DIST3F(&e.xyz[3 * static_cast<std::size_t>(i - 1)], &e.xyz[3 * static_cast<std::size_t>(i)]);
        if (L > limitLen) break;
      }
      tooShortFor[static_cast<std::size_t>(k)] = uniform_ ? (L < 0.7f && L < h_) : (L < smin_);
    }
    keepShortPieces(e, length, tooShortFor);
    for (int k = 0; k < kln; ++k) {
      int f = k == 0 ? 0 : e.end[static_cast<std::size_t>(k - 1)], l = e.end[static_cast<std::size_t>(k)] - 1;
      const float L = length[static_cast<std::size_t>(k)];
      int g = e.group[static_cast<std::size_t>(k)];
      const bool tooShort = tooShortFor[static_cast<std::size_t>(k)];
      if (tooShort) {
        float w = narrow_piece_width(e, k, uniform_ ? h_ : smin_);
        if (w < Pmin) Pmin = w;
        leftOut = true;
        continue;
      }
      // A small hole standing alone is left out, unless another surface's boundary runs
      // along it: then it is an edge the two share (the wall of a pin hole), and left
      // out it opened a gap round the wall's end under a surface lying across it.
      if (L < limitLen && g > 1 && k > 0 && e.group[static_cast<std::size_t>(k - 1)] != g &&
          (k == kln - 1 || e.group[static_cast<std::size_t>(k + 1)] != g) &&
          !runsAlongAnother(lines, K, f, l, tol2_))
        continue;
      if (L < Pmin) Pmin = L;
      int ed = newEdge();
      float box[6] = {1e30f, -1e30f, 1e30f, -1e30f, 1e30f, -1e30f};
      int prevPt = kNil;
      // The first piece of a loop that starts on a side collapsed to a point (a pole:
      // points on one spot with (u, v) apart) starts at the last of those points, so
      // that its head keeps the (u, v) of the side it runs along.  (The later pieces
      // take their heads from the end of the piece before.)
      auto samePlace = [&](int i, int j) {
        return DIST3F(&e.xyz[3 * static_cast<std::size_t>(i)], &e.xyz[3 * static_cast<std::size_t>(j)]) < 1e-3f * tol1_;
      };
      if (firstEdge || g != prevGroup)
        while (f + 1 < l && samePlace(f, f + 1)) ++f;
      for (int i = f; i <= l; ++i) {
        if (n > kMaxBdyPts - 1) return false;
        const float* c = &e.xyz[3 * static_cast<std::size_t>(i)];
        m_.lin.PTS[n + 1] = {c[0], c[1], c[2]};
        for (int d = 0; d < 3; ++d) {
          box[2 * d] = std::min(box[2 * d], c[d]);
          box[2 * d + 1] = std::max(box[2 * d + 1], c[d]);
        }
        int q = newPt(n, e.u[static_cast<std::size_t>(i)], e.v[static_cast<std::size_t>(i)]);
        if (prevPt == kNil) E(ed).head = q;
        else P(prevPt).next = q;
        prevPt = q;
        ++n;
      }
      E(ed).tail = prevPt;
      std::copy(box, box + 6, E(ed).box);
      E(ed).gapBefore = leftOut && !firstEdge && g == prevGroup;
      leftOut = false;
      if (firstEdge || g != prevGroup) {
        if (static_cast<int>(chainHead_.size()) >= kMaxChains) return false;
        chainHead_.push_back(ed);
        chainSurface_.push_back(K);
      } else {
        E(curChainLastEdge).next = ed;
      }
      curChainLastEdge = ed;
      firstEdge = false;
      prevGroup = g;
    }
    lastChain_[static_cast<std::size_t>(K)] = static_cast<int>(chainHead_.size()) - 1;
    shortest_[static_cast<std::size_t>(K)] = Pmin;
    const float Pv = Pmin;
    int cls;
    if (uniform_) {
      cls = Pv > 0.3f * h_ ? 0 : (Pv > 0.2f * h_ ? 1 : (Pv > 0.1f * h_ ? 2 : 3));
    } else {
      cls = Pv > 4 * smin_ ? 0 : (Pv > smin_ ? 1 : 2);
    }
    if (cls == 0 && e.spike == 1) cls = 1;
    fine_[static_cast<std::size_t>(K)] = cls;
  }
  // The chords' sags once every chain is there: a chord an edge's end cuts goes on in
  // the boundary beyond that end.
  fileLoopPoints();
  for (int c = 0; c < static_cast<int>(chainHead_.size()); ++c)
    for (int ed = chainHead_[static_cast<std::size_t>(c)]; ed != kNil; ed = E(ed).next) setChordSags(ed, c);
  for (int head : chainHead_) setPointOffsets(head);
  return true;
}

}  // namespace pellum::edgestep
