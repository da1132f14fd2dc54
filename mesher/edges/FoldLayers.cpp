// Layers of one fold.  The preparation cuts a surface that folds back over itself along its
// fold lines; its pieces keep the surface (net and parameters) and their own part of its
// loop, and lie on each other as the surface does, a few hundredths apart.  Their borders
// and the loops of neighbours that follow the fold pass one place several times, within
// the common-edge tolerance of each other: each pass keeps nodes of its own.
#include <algorithm>
#include <array>
#include <utility>
#include <cmath>
#include <vector>

#include "base/FloatToInt.h"
#include "base/MesherState.h"
#include "edges/CommonEdgeStep.h"
#include "geom/BSpline.h"
#include "geom/SurfaceChecks.h"
#include "store/VecUtil.h"

namespace pellum::edgestep {

namespace {

// Samples of the path in (u, v) between two places of a surface.
constexpr int kPathSamples = 8;
// Two places of a surface whose normals make a cosine below the negative of this face
// apart.
constexpr float kFacingApart = 0.5f;

}  // namespace

bool CommonEdgeStep::sameSurface(int a, int b) {
  const int na = m_.drv.SELSURF[a + 1], nb = m_.drv.SELSURF[b + 1];
  const int ida = m_.srf.SURF[na][11];
  if (ida == 0 || ida != m_.srf.SURF[nb][11]) return false;
  constexpr int kGrid = 5;
  std::vector<float> at;
  float box[4] = {};
  int shape[4] = {};
  for (int pass = 0; pass < 2; ++pass) {
    const int ns = pass == 0 ? na : nb;
    LOAD_SURF(m_, ns);
    const CurSurf& c = m_.cur;
    // The net's whole range: a piece cut along the surface's folds keeps to its own layer's.
    const float own[4] = {c.UKNOT[1], c.UKNOT[c.K1 + c.M1 + 2], c.VKNOT[1], c.VKNOT[c.K2 + c.M2 + 2]};
    const int degrees[4] = {c.K1, c.K2, c.M1, c.M2};
    if (pass == 0) std::copy(own, own + 4, box), std::copy(degrees, degrees + 4, shape);
    else if (!std::equal(own, own + 4, box) || !std::equal(degrees, degrees + 4, shape)) return false;
    for (int i = 0; i < kGrid; ++i)
      for (int j = 0; j < kGrid; ++j) {
        float p[3];
        EVAL_SURF(m_, ns, 1, box[0] + (box[1] - box[0]) * i / (kGrid - 1), box[2] + (box[3] - box[2]) * j / (kGrid - 1), p);
        const std::size_t k = static_cast<std::size_t>(3 * (i * kGrid + j));
        if (pass == 0) {
          at.insert(at.end(), p, p + 3);
        } else if (!(DIST3F(p, &at[k]) <= thin_)) {
          return false;
        }
      }
  }
  return true;
}

bool CommonEdgeStep::otherPlace(const float* q, float uq, float vq, float uw, float vw, float tol) {
  const int ns = m_.drv.CURNS;
  for (int i = 1; i <= kPathSamples; ++i) {
    const float f = static_cast<float>(i) / kPathSamples;
    float p[3];
    EVAL_SURF(m_, ns, 1, uq + f * (uw - uq), vq + f * (vw - vq), p);
    if (DIST3F(p, q) > tol) return true;
  }
  return false;
}

bool CommonEdgeStep::lieOnEachOther(int a, int b, float tol) {
  // The surface of both is loaded (a's).
  auto chainsOf = [&](int K) {
    std::vector<int> out;
    const int c0 = K == 0 ? 0 : lastChain_[static_cast<std::size_t>(K - 1)] + 1;
    for (int c = c0; c <= lastChain_[static_cast<std::size_t>(K)]; ++c)
      for (int e = chainHead_[static_cast<std::size_t>(c)]; e != kNil; e = E(e).next) out.push_back(e);
    return out;
  };
  const std::vector<int> ea = chainsOf(a), eb = chainsOf(b);
  for (int e : ea)
    for (int o : eb) {
      bool near = true;
      for (int d = 0; d < 3; ++d)
        if (!(E(e).box[2 * d + 1] + tol >= E(o).box[2 * d] && E(e).box[2 * d] - tol <= E(o).box[2 * d + 1])) near = false;
      if (!near) continue;
      for (int p = E(e).head; p != kNil; p = P(p).next)
        for (int r = E(o).head; r != kNil && P(r).next != kNil; r = P(r).next) {
          const int rn = P(r).next;
          float d = 0, t = 0;
          DIST_PT_SEG(coordOf(r), coordOf(rn), coordOf(p), d, t, 0.001f * unit_);
          if (!(d < tol)) continue;
          const float uw = P(r).u + t * (P(rn).u - P(r).u), vw = P(r).v + t * (P(rn).v - P(r).v);
          if (!otherPlace(coordOf(p), P(p).u, P(p).v, uw, vw, tol)) continue;
          // Folded onto each other the two places face apart; across the seam of a surface
          // that closes round they face one way.
          float na[3], nb[3];
          int sa = 0, sb = 0;
          SURF_NORMAL_DERIV(m_, m_.drv.CURNS, P(p).u, P(p).v, na, sa);
          SURF_NORMAL_DERIV(m_, m_.drv.CURNS, uw, vw, nb, sb);
          if (sa == 0 && sb == 0 && vec::dot3(na, nb) < -kFacingApart) return true;
        }
    }
  return false;
}

void CommonEdgeStep::findFoldLayers() {
  foldGroup_.assign(static_cast<std::size_t>(nsel_), -1);
  dropped_.assign(static_cast<std::size_t>(nsel_), {});
  std::vector<int> ids;
  for (int K = 0; K < nsel_; ++K) ids.push_back(m_.srf.SURF[m_.drv.SELSURF[K + 1]][11]);
  const int keep = m_.drv.CURNS;
  for (int a = 0; a < nsel_; ++a)
    for (int b = a + 1; b < nsel_; ++b) {
      if (ids[static_cast<std::size_t>(a)] == 0 || ids[static_cast<std::size_t>(a)] != ids[static_cast<std::size_t>(b)]) continue;
      if (!sameSurface(a, b)) continue;
      m_.drv.CURNS = m_.drv.SELSURF[a + 1];
      LOAD_SURF(m_, m_.drv.CURNS);
      if (!lieOnEachOther(a, b, tol3_)) continue;
      int& ga = foldGroup_[static_cast<std::size_t>(a)];
      int& gb = foldGroup_[static_cast<std::size_t>(b)];
      const int g = ga >= 0 ? ga : (gb >= 0 ? gb : a);
      for (int& f : foldGroup_)
        if (f >= 0 && (f == ga || f == gb)) f = g;
      ga = gb = g;
    }
  m_.drv.CURNS = keep;
  if (keep > 0) LOAD_SURF(m_, keep);
  anyFold_ = std::any_of(foldGroup_.begin(), foldGroup_.end(), [](int g) { return g >= 0; });
  if (anyFold_) cutSpikesAlongFolds(tol3_);
}

bool CommonEdgeStep::nearBoundary(int L, const float* q, float tol) {
  const int c0 = L == 0 ? 0 : lastChain_[static_cast<std::size_t>(L - 1)] + 1;
  for (int c = c0; c <= lastChain_[static_cast<std::size_t>(L)]; ++c)
    for (int o = chainHead_[static_cast<std::size_t>(c)]; o != kNil; o = E(o).next) {
      bool near = true;
      for (int k = 0; k < 3; ++k)
        if (!(q[k] >= E(o).box[2 * k] - tol && q[k] <= E(o).box[2 * k + 1] + tol)) near = false;
      float t = 0;
      if (near && pt_edge_dist(q, o, t) < tol) return true;
    }
  return false;
}

bool CommonEdgeStep::nearLayers(const float* q, float tol) {
  for (int L = 0; L < nsel_; ++L)
    if (foldGroup_[static_cast<std::size_t>(L)] >= 0 && nearBoundary(L, q, tol)) return true;
  return false;
}

void CommonEdgeStep::cutSpikesAlongFolds(float tol) {
  for (int K = 0; K < nsel_; ++K) {
    if (foldGroup_[static_cast<std::size_t>(K)] >= 0) continue;
    const int c0 = K == 0 ? 0 : lastChain_[static_cast<std::size_t>(K - 1)] + 1;
    for (int c = c0; c <= lastChain_[static_cast<std::size_t>(K)]; ++c) {
      bool cut = true;
      while (cut) {
        cut = false;
        // The chain's points in order, each with its edge (an edge's head repeats the
        // previous edge's tail and is left out).
        const int head = chainHead_[static_cast<std::size_t>(c)];
        std::vector<std::pair<int, int>> run;
        for (int e = head; e != kNil; e = E(e).next)
          for (int p = E(e).head; p != kNil; p = P(p).next)
            if (e == head || p != E(e).head) run.emplace_back(e, p);
        const std::size_t n = run.size();
        auto at = [&](std::size_t i) { return coordOf(run[i].second); };
        for (std::size_t k = 1; k + 1 < n && !cut; ++k) {
          // A tip: the chain turns back on itself there.
          double in[3], out[3], li = 0, lo = 0, dot = 0;
          for (int d = 0; d < 3; ++d) {
            in[d] = double(at(k)[d]) - at(k - 1)[d];
            out[d] = double(at(k + 1)[d]) - at(k)[d];
            li += in[d] * in[d], lo += out[d] * out[d], dot += in[d] * out[d];
          }
          if (!(li > 0) || !(lo > 0) || !(dot < -kSenseCos * std::sqrt(li * lo))) continue;
          // The way out back to its base, each point within tol of the way back, and the way
          // back's chord that passes the base within tol.
          std::size_t base = k;
          std::size_t back = n;
          for (std::size_t i = k; i-- > 0;) {
            float best = 1e30f;
            std::size_t bestJ = n;
            for (std::size_t j = k; j + 1 < n; ++j) {
              float d = 0, t = 0;
              DIST_PT_SEG(at(j), at(j + 1), at(i), d, t, 0.001f * unit_);
              if (d < best) best = d, bestJ = j;
            }
            if (!(best < tol) || !nearLayers(at(i), tol)) break;
            base = i, back = bestJ;
          }
          if (base == k || back == n || !(DIST3F(at(base), at(k)) > tol)) continue;
          // Every point of the way back up to that chord within tol of the way out, along
          // the fold's layers.
          bool narrow = true;
          for (std::size_t j = k + 1; j <= back && narrow; ++j) {
            float best = 1e30f;
            for (std::size_t i = base; i < k; ++i) {
              float d = 0, t = 0;
              DIST_PT_SEG(at(i), at(i + 1), at(j), d, t, 0.001f * unit_);
              best = std::min(best, d);
            }
            narrow = best < tol && nearLayers(at(j), tol);
          }
          if (!narrow) continue;
          // The chain runs from the base on along the way back after that chord.
          const int e0 = run[base].first, p0 = run[base].second, eb = run[back + 1].first;
          std::vector<std::array<float, 3>> wayBack;
          for (std::size_t i = base; i <= back; ++i) wayBack.push_back({at(i)[0], at(i)[1], at(i)[2]});
          dropped_[static_cast<std::size_t>(K)].push_back(std::move(wayBack));
          if (int corner = kNil; layersCornerNear(coordOf(p0), tol, corner)) baseAtCorner(K, p0, corner);
          if (e0 == eb) {
            P(p0).next = run[back + 1].second;
          } else {
            P(p0).next = kNil;
            E(e0).tail = p0;
            for (int e = E(e0).next; e != kNil && e != eb; e = E(e).next) {
              const int only = newPt(P(p0).pt_id, P(p0).u, P(p0).v);
              E(e).head = E(e).tail = only;
            }
            const int start = newPt(P(p0).pt_id, P(p0).u, P(p0).v);
            P(start).sagAfter = P(p0).sagAfter;
            P(start).off = P(p0).off;
            P(start).next = run[back + 1].second;
            E(eb).head = start;
          }
          cut = true;
        }
      }
    }
  }
}

bool CommonEdgeStep::inwardAt(int K, int p, double* dir) {
  // p's chain: its points in loop order (an edge's head repeats the tail before it).
  std::vector<int> run;
  std::size_t at = 0;
  bool found = false;
  const int c0 = K == 0 ? 0 : lastChain_[static_cast<std::size_t>(K - 1)] + 1;
  for (int c = c0; c <= lastChain_[static_cast<std::size_t>(K)] && !found; ++c) {
    run.clear();
    for (int e = chainHead_[static_cast<std::size_t>(c)]; e != kNil; e = E(e).next)
      for (int r = E(e).head; r != kNil; r = P(r).next) {
        if (r == p) at = run.size(), found = true;
        run.push_back(r);
      }
  }
  if (!found) return false;
  // The points before and after p at other places, round the closed loop.
  const std::size_t n = run.size();
  int before = kNil, after = kNil;
  for (std::size_t k = 1; k < n && before == kNil; ++k)
    if (const int r = run[(at + n - k) % n]; DIST3F(coordOf(r), coordOf(p)) > thin_) before = r;
  for (std::size_t k = 1; k < n && after == kNil; ++k)
    if (const int r = run[(at + k) % n]; DIST3F(coordOf(r), coordOf(p)) > thin_) after = r;
  const int keep = m_.drv.CURNS, ns = m_.drv.SELSURF[K + 1];
  m_.drv.CURNS = ns;
  LOAD_SURF(m_, ns);
  // The surface's tangents at p by differences of a ten-thousandth of its parameter range
  // (one-sided at the range's ends).
  double su[3], sv[3];
  auto tangent = [&](bool alongU, double* t) {
    const float x = alongU ? P(p).u : P(p).v, lo = alongU ? m_.cur.U0 : m_.cur.V0, hi = alongU ? m_.cur.U1 : m_.cur.V1;
    const float h = 1e-4f * (hi - lo), a = std::max(lo, x - h), b = std::min(hi, x + h);
    float pa[3], pb[3];
    EVAL_SURF(m_, ns, 1, alongU ? a : P(p).u, alongU ? P(p).v : a, pa);
    EVAL_SURF(m_, ns, 1, alongU ? b : P(p).u, alongU ? P(p).v : b, pb);
    for (int k = 0; k < 3; ++k) t[k] = b > a ? (double(pb[k]) - pa[k]) / (double(b) - a) : 0.0;
  };
  tangent(true, su);
  tangent(false, sv);
  m_.drv.CURNS = keep;
  if (keep > 0) LOAD_SURF(m_, keep);
  double sum[3] = {0, 0, 0};
  // Each side's direction across it: the image of its left in (u, v), less its part along
  // the image of the side (the surface may stretch (u, v) unevenly there).
  for (const auto& [a, b] : {std::pair{before, p}, std::pair{p, after}}) {
    if (a == kNil || b == kNil) continue;
    const double du = double(P(b).u) - P(a).u, dv = double(P(b).v) - P(a).v;
    double d[3], w[3], dd = 0, wd = 0;
    for (int k = 0; k < 3; ++k) {
      d[k] = su[k] * du + sv[k] * dv;
      w[k] = -su[k] * dv + sv[k] * du;
      dd += d[k] * d[k], wd += w[k] * d[k];
    }
    if (!(dd > 0)) continue;
    double lw = 0;
    for (int k = 0; k < 3; ++k) w[k] -= wd / dd * d[k], lw += w[k] * w[k];
    lw = std::sqrt(lw);
    if (lw > 0)
      for (int k = 0; k < 3; ++k) sum[k] += w[k] / lw;
  }
  const double l = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
  if (!(l > 1e-6)) return false;
  for (int k = 0; k < 3; ++k) dir[k] = sum[k] / l;
  return true;
}

bool CommonEdgeStep::inwardAlong(int K, int x, float t, double* dir) {
  const int s = pointAt(x, clampToInt(t, 0, kMaxBdyPts));
  if (s == kNil) return false;
  const int xs = P(s).next;
  const float f = t - std::floor(t);
  // At a point of x the sides on either side of it count.
  constexpr float kAtPoint = 1e-3f;
  if (xs == kNil || f <= kAtPoint) return inwardAt(K, s, dir);
  if (f >= 1 - kAtPoint) return inwardAt(K, xs, dir);
  double a[3], b[3];
  if (!inwardAt(K, s, a) || !inwardAt(K, xs, b)) return false;
  // Inside a chord, the mean of its ends' directions leans with the turn at them: the
  // chord's own is the one across it, the part of that mean off its line.
  double d[3], ld = 0, sum[3], along = 0, l = 0;
  for (int k = 0; k < 3; ++k) d[k] = double(coordOf(xs)[k]) - coordOf(s)[k], ld += d[k] * d[k];
  ld = std::sqrt(ld);
  if (!(ld > 0)) return false;
  for (int k = 0; k < 3; ++k) sum[k] = a[k] + b[k], along += sum[k] * d[k] / ld;
  for (int k = 0; k < 3; ++k) sum[k] -= along * d[k] / ld, l += sum[k] * sum[k];
  l = std::sqrt(l);
  if (!(l > 1e-6)) return false;
  for (int k = 0; k < 3; ++k) dir[k] = sum[k] / l;
  return true;
}

bool CommonEdgeStep::lyingOnALayer(int K, int x, float t, int J, int q) {
  if (!anyFold_) return false;
  if ((foldGroup_[static_cast<std::size_t>(K)] >= 0) == (foldGroup_[static_cast<std::size_t>(J)] >= 0)) return false;
  double a[3], b[3];
  if (!inwardAlong(K, x, t, a) || !inwardAt(J, q, b)) return false;
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] > kLyingOnCos;
}

bool CommonEdgeStep::onADroppedWayBack(int K, const float* q, float dq) {
  if (!anyFold_ || !(dq > thin_)) return false;
  for (const auto& way : dropped_[static_cast<std::size_t>(K)])
    for (std::size_t i = 0; i + 1 < way.size(); ++i) {
      float d = 0, t = 0;
      DIST_PT_SEG(way[i].data(), way[i + 1].data(), q, d, t, 0.001f * unit_);
      if (d < 0.5f * dq) return true;
    }
  return false;
}

// A surface that continues a layer of a fold beyond it (the sheet after a strip's folded
// end, starting on the last layer's end) lies on the layers it passes, and their borders
// run along each other within the tolerance; such a border is no common edge, though a
// wall beside them meets both.  Taken over, the layers' nodes joined that sheet to the
// layers folded back beneath it ("OVERLAPPING ELEMENT PAIRS").
bool CommonEdgeStep::lyingOnAFoldsLayer(NodeAtEdge& a) { return a.d < a.W && lyingOnALayer(a.K, a.x, a.t, a.J, a.q); }

// Where a wall's loop goes out along a fold, back and out again (the spike cut along the
// fold), the way back and its turn are taken out and the loop runs on from the way out.
// The neighbour that met the loop at that turn (the sheet running on from the fold) meets
// none of the passes kept there: put on the way out, its corner stood on the first layer's
// side, which takes no node of another pass, and the two were left beside each other.
bool CommonEdgeStep::onAWayBackACutDropped(NodeAtEdge& a) {
  return a.d < a.W && onADroppedWayBack(a.K, coord(a.n), a.d);
}

// Rule of the cuts along a fold: a layer's corner lies within tol of the cut's base.  The
// base takes the corner's place, so that the loop passes the fold's corner itself and the
// surface and the layers hold one node there whichever of them is meshed first; the base
// left where it was, its node and the layers' corner stood beside each other, and with the
// surface meshed first the corner was left beside its loop.
bool CommonEdgeStep::layersCornerNear(const float* q, float tol, int& corner) {
  float best = tol;
  corner = kNil;
  for (int L = 0; L < nsel_; ++L) {
    if (foldGroup_[static_cast<std::size_t>(L)] < 0) continue;
    const int c0 = L == 0 ? 0 : lastChain_[static_cast<std::size_t>(L - 1)] + 1;
    for (int c = c0; c <= lastChain_[static_cast<std::size_t>(L)]; ++c)
      for (int e = chainHead_[static_cast<std::size_t>(c)]; e != kNil; e = E(e).next)
        if (const int h = E(e).head; h != kNil && DIST3F(coordOf(h), q) < best) best = DIST3F(coordOf(h), q), corner = h;
  }
  return corner != kNil;
}

void CommonEdgeStep::baseAtCorner(int K, int p0, int corner) {
  const int keep = m_.drv.CURNS, ns = m_.drv.SELSURF[K + 1];
  m_.drv.CURNS = ns;
  LOAD_SURF(m_, ns);
  nearestOnSurface(coordOf(corner), P(p0).u, P(p0).v);
  P(p0).pt_id = P(corner).pt_id;
  m_.drv.CURNS = keep;
  if (keep > 0) LOAD_SURF(m_, keep);
}

bool CommonEdgeStep::layerPlace(int id, int g, float& u, float& v) {
  for (int L = 0; L < nsel_; ++L) {
    if (foldGroup_[static_cast<std::size_t>(L)] != g) continue;
    const int c0 = L == 0 ? 0 : lastChain_[static_cast<std::size_t>(L - 1)] + 1;
    for (int c = c0; c <= lastChain_[static_cast<std::size_t>(L)]; ++c)
      for (int e = chainHead_[static_cast<std::size_t>(c)]; e != kNil; e = E(e).next)
        for (int p = E(e).head; p != kNil; p = P(p).next)
          if (P(p).pt_id == id) {
            u = P(p).u, v = P(p).v;
            return true;
          }
  }
  return false;
}

int CommonEdgeStep::layerGroupOf(int id, float& u, float& v) {
  for (int L = 0; L < nsel_; ++L) {
    const int g = foldGroup_[static_cast<std::size_t>(L)];
    if (g == L && layerPlace(id, g, u, v)) return g;
  }
  return -1;
}

bool CommonEdgeStep::onAnotherLayer(int K, int x, float t, const float* q, int g, float uq, float vq, float tol) {
  const int s = pointAt(x, clampToInt(t, 0, kMaxBdyPts));
  if (s == kNil) return false;
  const int xs = P(s).next;
  // x's place on the surface of the layers: its own (u, v) where it is one of them, else
  // that of the layers' nodes it holds at the ends of the chord.
  const bool own = foldGroup_[static_cast<std::size_t>(K)] == g;
  float us = P(s).u, vs = P(s).v, ux = us, vx = vs;
  if (!own && !(isNode(s) && layerPlace(P(s).pt_id, g, us, vs))) return false;
  if (xs != kNil) {
    ux = P(xs).u, vx = P(xs).v;
    if (!own && !(isNode(xs) && layerPlace(P(xs).pt_id, g, ux, vx))) return false;
  }
  const int keep = m_.drv.CURNS;
  if (!own) {
    m_.drv.CURNS = m_.drv.SELSURF[g + 1];
    LOAD_SURF(m_, m_.drv.CURNS);
  }
  float at[3], bestD = 0;
  const int ns = m_.drv.CURNS;
  const double w = nearestAlong(
      [&](double f) {
        EVAL_SURF(m_, ns, 1, us + static_cast<float>(f) * (ux - us), vs + static_cast<float>(f) * (vx - vs), at);
        return DIST3F(q, at);
      },
      bestD);
  const bool other = otherPlace(q, uq, vq, us + static_cast<float>(w) * (ux - us), vs + static_cast<float>(w) * (vx - vs), tol);
  if (!own) {
    m_.drv.CURNS = keep;
    LOAD_SURF(m_, keep);
  }
  return other;
}

bool CommonEdgeStep::heldOnAnotherPass(int K, int x, int n) {
  const int c0 = K == 0 ? 0 : lastChain_[static_cast<std::size_t>(K - 1)] + 1;
  for (int c = c0; c <= lastChain_[static_cast<std::size_t>(K)]; ++c) {
    const int head = chainHead_[static_cast<std::size_t>(c)];
    for (int o = head; o != kNil; o = E(o).next) {
      if (o == x) continue;
      // The ends an edge shares with the edges before and after it in its chain.
      const bool after = E(o).next == x || (E(o).next == kNil && x == head);
      const bool before = E(x).next == o || (E(x).next == kNil && o == head);
      for (int p = E(o).head; p != kNil; p = P(p).next) {
        if (P(p).pt_id != n) continue;
        if ((p == E(o).head && before) || (P(p).next == kNil && after)) continue;
        return true;
      }
    }
  }
  return false;
}

bool CommonEdgeStep::nearerAnotherLayer(int K, const float* q, float d) {
  const int g = foldGroup_[static_cast<std::size_t>(K)];
  if (g < 0) return false;
  for (int L = 0; L < nsel_; ++L)
    if (L != K && foldGroup_[static_cast<std::size_t>(L)] == g && nearBoundary(L, q, 0.5f * d)) return true;
  return false;
}

bool CommonEdgeStep::alongAnotherLayer(int K, int x, float t, int g, int id, int own, float dq) {
  const int s = pointAt(x, clampToInt(t, 0, kMaxBdyPts));
  if (s == kNil || !(dq > thin_)) return false;
  const int n = P(s).next;
  const float f = n == kNil ? 0.0f : t - std::floor(t);
  float foot[3];
  for (int k = 0; k < 3; ++k) foot[k] = coordOf(s)[k] + f * (n == kNil ? 0.0f : coordOf(n)[k] - coordOf(s)[k]);
  for (int L = 0; L < nsel_; ++L) {
    if (L == K || L == own || foldGroup_[static_cast<std::size_t>(L)] != g) continue;
    if (id < 0 && holdsNode(L, id)) continue;
    if (nearBoundary(L, foot, 0.5f * dq)) return true;
  }
  return false;
}

// A layer's node where x runs clearly nearer (within half the node's distance from x) to
// another layer of its fold: x follows that layer there.
bool CommonEdgeStep::alongAnotherLayerOfAFold(NodeAtEdge& a) {
  if (!(a.d < a.W) || !anyFold_) return false;
  float u = 0, v = 0;
  const int g = layerGroupOf(a.n, u, v);
  return g >= 0 && alongAnotherLayer(a.K, a.x, a.t, g, a.n, -1, a.d);
}

// A neighbour's node (not a layer's) clearly nearer (within half its distance from x) to
// another layer of the fold x is a layer of: a point of that layer's border, not of x's.
bool CommonEdgeStep::nearerAnotherLayerOfAFold(NodeAtEdge& a) {
  if (!(a.d < a.W) || !anyFold_) return false;
  // A layer's own node is judged by its place on the layers' surface.
  float u = 0, v = 0;
  return layerGroupOf(a.n, u, v) < 0 && nearerAnotherLayer(a.K, coord(a.n), a.d);
}

std::vector<int> CommonEdgeStep::loopNeighbours(int J, int n) {
  std::vector<int> out;
  const int c0 = J == 0 ? 0 : lastChain_[static_cast<std::size_t>(J - 1)] + 1;
  for (int c = c0; c <= lastChain_[static_cast<std::size_t>(J)]; ++c) {
    const std::vector<int> ids = chainNodeIds(c);
    const std::size_t k = ids.size();
    for (std::size_t i = 0; k > 1 && i < k; ++i)
      if (ids[i] == n) out.insert(out.end(), {ids[(i + k - 1) % k], ids[(i + 1) % k]});
  }
  return out;
}

bool CommonEdgeStep::spikeBackTo(int K, int x, int n, const std::vector<int>& ms, float t, float W, int chainHead) {
  float u = 0, v = 0;
  // A layer's own loop is the layer's shape: only a neighbour's loop follows the passes.
  if (!anyFold_ || foldGroup_[static_cast<std::size_t>(K)] >= 0 || layerGroupOf(n, u, v) < 0) return false;
  const int s = pointAt(x, clampToInt(t, 0, kMaxBdyPts));
  if (s == kNil || P(s).next == kNil) return false;
  const int xs = P(s).next;
  // The chain's points from its start up to x's point s, each with its edge.
  std::vector<std::pair<int, int>> run;
  for (int e = chainHead; e != kNil; e = E(e).next) {
    for (int p = E(e).head; p != kNil; p = P(p).next) {
      if (e != chainHead && e != x && p == E(e).head) continue;
      run.emplace_back(e, p);
      if (p == s) break;
    }
    if (e == x) break;
  }
  if (run.empty() || run.back().second != s) return false;
  // The chain held n itself on an earlier pass, or else the neighbour's node m before n.
  std::size_t i0 = run.size(), i1 = run.size();
  for (std::size_t i = 0; i < run.size(); ++i) {
    if (P(run[i].second).pt_id == n) i0 = i;
    if (std::find(ms.begin(), ms.end(), P(run[i].second).pt_id) != ms.end()) i1 = i;
  }
  const bool back = i0 != run.size() && run[i0].first != x;

  if (!back && !(i1 != run.size() && run[i1].first != x)) return false;
  const std::size_t from = back ? i0 : i1;
  const float* c = coord(n);
  std::vector<std::array<float, 3>> stretch;
  for (std::size_t i = from; i < run.size(); ++i) {
    const float* q = coordOf(run[i].second);
    stretch.push_back({q[0], q[1], q[2]});
  }
  stretch.push_back({c[0], c[1], c[2]});
  const std::size_t last = stretch.size() - 1;
  auto within = [&](std::size_t a0, std::size_t a1, const std::vector<std::array<float, 3>>& line) {
    for (std::size_t i = a0; i <= a1; ++i) {
      float best = 1e30f;
      for (std::size_t j = 0; j + 1 < line.size(); ++j) {
        float d = 0, tt = 0;
        DIST_PT_SEG(line[j].data(), line[j + 1].data(), stretch[i].data(), d, tt, 0.001f * unit_);
        best = std::min(best, d);
      }
      if (!(best < W)) return false;
    }
    return true;
  };
  // Within W of the side from the node held to n, or out to a tip and back, the way out
  // within W of the way back and the way back within W of the way out or of the side.
  const std::vector<std::array<float, 3>> side{stretch.front(), stretch.back()};
  std::size_t tip = 0;
  float far = -1;
  for (std::size_t i = 0; i <= last; ++i) {
    float d = 0, tt = 0;
    DIST_PT_SEG(side[0].data(), side[1].data(), stretch[i].data(), d, tt, 0.001f * unit_);
    if (d > far) far = d, tip = i;
  }
  if (!(far < W)) {
    if (tip == 0 || tip == last) return false;
    const std::vector<std::array<float, 3>> outward(stretch.begin(), stretch.begin() + static_cast<std::ptrdiff_t>(tip) + 1);
    const std::vector<std::array<float, 3>> inward(stretch.begin() + static_cast<std::ptrdiff_t>(tip), stretch.end());
    if (!within(0, tip, inward)) return false;
    // The way back: each point within W of the way out or of the side.
    for (std::size_t i = tip; i <= last; ++i) {
      float best = 1e30f;
      for (const auto* line : {&outward, &side})
        for (std::size_t j = 0; j + 1 < line->size(); ++j) {
          float d = 0, tt = 0;
          DIST_PT_SEG((*line)[j].data(), (*line)[j + 1].data(), stretch[i].data(), d, tt, 0.001f * unit_);
          best = std::min(best, d);
        }
      if (!(best < W)) return false;
    }
  }
  // Cut: the earlier pass ends at n, the edges after it hold n alone, and x begins at n.
  const int ns = m_.drv.CURNS;
  float uu = P(s).u, vv = P(s).v;
  placeOnChord(ns, coordOf(s), coordOf(xs), P(s).u, P(s).v, P(xs).u, P(xs).v, c, 10, 0.0f, uu, vv);
  const int e0 = run[from].first, p0 = run[from].second;
  if (back) {
    P(p0).next = kNil;
    E(e0).tail = p0;
  } else {
    const int np = newPt(n, uu, vv);
    P(np).sagAfter = P(s).sagAfter;
    P(p0).next = np;
    P(p0).connect_flag = 1;
    E(e0).tail = np;
  }
  for (int e = E(e0).next; e != kNil && e != x; e = E(e).next) {
    const int only = newPt(n, uu, vv);
    E(e).head = E(e).tail = only;
  }
  const int head = newPt(n, uu, vv);
  P(head).next = xs;
  P(head).sagAfter = P(s).sagAfter;
  P(head).off = P(s).off;
  E(x).head = head;
  return true;
}

// A node of a layer of one fold whose place on the layers' surface is another than the
// place of x there: x follows another layer of the fold, or is one itself.  Two places are
// told apart at the fold's tolerance at most, by which its layers were found lying on each
// other: the node's own tolerance grows with the neighbour's spacing under the graded
// sizes, and a wall's node on the first layer's border 1.2 before the fold's corner was
// taken for the second layer's as well, which held the side from it to the corner with the
// first layer and the wall.
bool CommonEdgeStep::onAnotherLayerOfAFold(NodeAtEdge& a) {
  if (!(a.d < a.W) || !anyFold_) return false;
  float u = 0, v = 0;
  const int g = layerGroupOf(a.n, u, v);
  return g >= 0 && onAnotherLayer(a.K, a.x, a.t, coord(a.n), g, u, v, std::min(a.W, tol3_));
}

// A node of a layer of one fold that x's own loop holds on another of its passes there.
bool CommonEdgeStep::passedBeforeOverAFold(NodeAtEdge& a) {
  if (!(a.d < a.W) || !anyFold_) return false;
  float u = 0, v = 0;
  return layerGroupOf(a.n, u, v) >= 0 && heldOnAnotherPass(a.K, a.x, a.n);
}

bool CommonEdgeStep::runAt(int e, int p, double* dir) {
  // The chords into p and out of p, which must run one way.
  int before = kNil;
  for (int r = E(e).head; r != kNil && r != p; r = P(r).next) before = r;
  const int after = P(p).next;
  if (before == kNil || after == kNil) return false;
  double in[3], out[3], li = 0, lo = 0;
  for (int k = 0; k < 3; ++k) {
    in[k] = double(coordOf(p)[k]) - coordOf(before)[k];
    out[k] = double(coordOf(after)[k]) - coordOf(p)[k];
    li += in[k] * in[k], lo += out[k] * out[k];
  }
  li = std::sqrt(li), lo = std::sqrt(lo);
  if (!(li > 0) || !(lo > 0)) return false;
  double c = 0;
  for (int k = 0; k < 3; ++k) c += in[k] * out[k];
  if (c < kSenseCos * li * lo) return false;
  double l = 0;
  for (int k = 0; k < 3; ++k) dir[k] = in[k] / li + out[k] / lo, l += dir[k] * dir[k];
  l = std::sqrt(l);
  for (int k = 0; k < 3; ++k) dir[k] /= l;
  return true;
}

int CommonEdgeStep::senseAlong(int K, int x, float t, int J, int e2, int q, int& g, int& other) {
  g = -1;
  const int gk = foldGroup_[static_cast<std::size_t>(K)], gj = foldGroup_[static_cast<std::size_t>(J)];
  if ((gk >= 0) == (gj >= 0)) return 0;
  g = gk >= 0 ? gk : gj;
  other = gk >= 0 ? J : K;
  const int s = pointAt(x, clampToInt(t, 0, kMaxBdyPts));
  const int xs = s == kNil ? kNil : P(s).next;
  double dx[3], dj[3], l = 0;
  if (xs == kNil || !runAt(e2, q, dj)) return 0;
  for (int k = 0; k < 3; ++k) dx[k] = double(coordOf(xs)[k]) - coordOf(s)[k], l += dx[k] * dx[k];
  l = std::sqrt(l);
  if (!(l > 0)) return 0;
  for (double& d : dx) d /= l;
  const double c = dx[0] * dj[0] + dx[1] * dj[1] + dx[2] * dj[2];
  if (std::fabs(c) < kSenseCos) return 0;
  return c > 0 ? 1 : -1;
}

bool CommonEdgeStep::againstTheFoldsSense(int K, int x, float t, int J, int e2, int q) {
  int g = -1, other = -1;
  const int sense = senseAlong(K, x, t, J, e2, q, g, other);
  if (sense == 0) return false;
  for (const FoldSense& f : foldSense_)
    if (f.surface == other && f.group == g) return f.sense != sense;
  return false;
}

void CommonEdgeStep::noteFoldSense(int K, int x, float t, int J, int e2, int q) {
  int g = -1, other = -1;
  const int sense = senseAlong(K, x, t, J, e2, q, g, other);
  if (sense == 0) return;
  for (const FoldSense& f : foldSense_)
    if (f.surface == other && f.group == g) return;
  foldSense_.push_back({other, g, sense});
}

// A neighbour's node where the neighbour's side runs along x in the other sense than a
// surface meets the layers of one fold elsewhere: the layers keep one orientation of their
// surface, so a surface meets all of them one way.
bool CommonEdgeStep::againstAFoldsSense(NodeAtEdge& a) {
  return a.d < a.W && anyFold_ && againstTheFoldsSense(a.K, a.x, a.t, a.J, a.e2, a.q);
}

}  // namespace pellum::edgestep
