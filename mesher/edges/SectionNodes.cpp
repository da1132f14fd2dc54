// The common-edge step: new nodes along the sections of an edge between matched nodes.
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

// Turns one piece of boundary polyline into nodes by recursive bisection.
void CommonEdgeStep::toolmesh_section_pts(int ns, std::vector<float>& xyz, std::vector<float>& u,
                             std::vector<float>& v, std::vector<float>& size, bool final,
                             std::vector<int>& outIds, std::vector<float>& outU,
                             std::vector<float>& outV) {
  ++depth_;
  const int n = static_cast<int>(u.size());
  const float S = smin_, EM = emax_;
  const float o = std::min(0.3f, 0.3f * S);
  if (n <= 1 || status_ == 2 || err_ != 0) {
    --depth_;
    return;
  }
  auto pt = [&](int i) { return &xyz[3 * static_cast<std::size_t>(i)]; };
  float dir[3] = {pt(n - 1)[0] - pt(0)[0], pt(n - 1)[1] - pt(0)[1], pt(n - 1)[2] - pt(0)[2]};
  int st = 0;
  float xl = 0;
  UNITV3(dir, st, xl);
  bool zero = st != 1;
  if (zero) xl = 0;
  bool closedSec = zero || (xl < 0.001f && xl < S);
  float xl2;
  if (n <= 2) {
    xl2 = xl;
  } else {
    int mid = n / 2;
    if (mid < 2) mid = 2;
    xl2 = DIST3F(pt(0), pt(mid - 1)) + DIST3F(pt(mid - 1), pt(n - 1));
  }
  bool leaf = xl2 < S || (n <= 2 && zero);
  int split_i = 0;
  float Q[3] = {0, 0, 0}, qu = 0, qv = 0;
  if (!leaf) {
    std::vector<float> par;
    int si = 0;
    float t = 0;
    if (n >= 3) {
      for (int i = 0; i < n; ++i) par.push_back(static_cast<float>(i));
      t = halfwayAlong(xyz.data(), par.data(), n);
      si = clampToInt(t, 0, n - 2);
      float Pm[3];
      for (int d = 0; d < 3; ++d) Pm[d] = pt(si)[d] + (t - si) * (pt(si + 1)[d] - pt(si)[d]);
      NEAREST_UV_SEG(m_, ns, pt(si), pt(si + 1), u[static_cast<std::size_t>(si)], v[static_cast<std::size_t>(si)],
                     u[static_cast<std::size_t>(si + 1)], v[static_cast<std::size_t>(si + 1)], Pm, qu, qv, 18, kSearchNarrows * unit_);
      split_i = si;
    } else {
      std::vector<float> sx(27), su(9), sv(9);
      for (int j = 0; j <= 8; ++j) {
        su[static_cast<std::size_t>(j)] = u[0] + j * (u[1] - u[0]) / 8;
        sv[static_cast<std::size_t>(j)] = v[0] + j * (v[1] - v[0]) / 8;
        if (j == 0 || j == 8) {
          const float* c = j == 0 ? pt(0) : pt(1);
          for (int d = 0; d < 3; ++d) sx[3 * static_cast<std::size_t>(j) + d] = c[d];
        } else {
          EVAL_SURF(m_, ns, 1, su[static_cast<std::size_t>(j)], sv[static_cast<std::size_t>(j)], &sx[3 * static_cast<std::size_t>(j)]);
        }
      }
      for (int i = 0; i < 9; ++i) par.push_back(static_cast<float>(i));
      t = halfwayAlong(sx.data(), par.data(), 9);
      si = clampToInt(t, 0, 7);
      float Pm[3];
      for (int d = 0; d < 3; ++d)
        Pm[d] = sx[3 * static_cast<std::size_t>(si) + d] + (t - si) * (sx[3 * static_cast<std::size_t>(si + 1) + d] - sx[3 * static_cast<std::size_t>(si) + d]);
      NEAREST_UV_SEG(m_, ns, &sx[3 * static_cast<std::size_t>(si)], &sx[3 * static_cast<std::size_t>(si + 1)],
                     su[static_cast<std::size_t>(si)], sv[static_cast<std::size_t>(si)],
                     su[static_cast<std::size_t>(si + 1)], sv[static_cast<std::size_t>(si + 1)], Pm, qu, qv, 18, kSearchNarrows * unit_);
      split_i = 0;
    }
    EVAL_SURF(m_, ns, 1, qu, qv, Q);
    float M = prevNode_ > 0 ? DIST3F(pt(n - 1), m_.nod.XYZ[prevNode_].data()) : 0;
    bool test = false;
    if (xl > 1.1f * EM) {
      test = true;
    } else if (xl < 2 * S || xl < 2.2f * size[0] || xl < 2.2f * size[static_cast<std::size_t>(n - 1)]) {
      test = false;
    } else if (prevNode_ > 0 && M > 2.5f * prevSpacing_) {
      test = true;
    } else {
      // The bend of the boundary on this surface between the section's ends, taken at
      // their places on the surface: a neighbour's node at an end may stand off them (a
      // point of a coarser chord of the neighbour's, or this surface's coarse chord beside
      // the neighbour's point on the curve), and that offset is no bend for ever shorter
      // pieces to follow; halved down to the minimum size, they stood closer to the node
      // than it stood off, and a neighbour took them for one point.
      float a[3], b[3], d[3];
      EVAL_SURF(m_, ns, 1, u[0], v[0], a);
      EVAL_SURF(m_, ns, 1, u[static_cast<std::size_t>(n - 1)], v[static_cast<std::size_t>(n - 1)], b);
      for (int k = 0; k < 3; ++k) d[k] = b[k] - a[k];
      int dst = 0;
      float dl = 0;
      UNITV3(d, dst, dl);
      if (dst != 1) dl = 0;
      float w[3] = {Q[0] - a[0], Q[1] - a[1], Q[2] - a[2]};
      float along = DOT3(w, d);
      float foot[3] = {a[0] + along * d[0], a[1] + along * d[1], a[2] + along * d[2]};
      float s = dl > 0 ? DIST3F(Q, foot) : DIST3F(Q, a);
      test = (s > 0.7f && xl < 50) || (s > 1.2f && xl < 100) || (!closedSec && dl > 0 && s / dl > chord_);
    }
    bool split = test && DIST3F(Q, pt(0)) >= o && DIST3F(Q, pt(n - 1)) >= o && depth_ <= 20;
    if (split) {
      std::vector<float> ax, au, av, as, bx, bu, bv, bs;
      for (int i = 0; i <= split_i; ++i) {
        ax.insert(ax.end(), pt(i), pt(i) + 3);
        au.push_back(u[static_cast<std::size_t>(i)]);
        av.push_back(v[static_cast<std::size_t>(i)]);
        as.push_back(size[static_cast<std::size_t>(i)]);
      }
      ax.insert(ax.end(), Q, Q + 3);
      au.push_back(qu), av.push_back(qv), as.push_back(0);
      bx.insert(bx.end(), Q, Q + 3);
      bu.push_back(qu), bv.push_back(qv), bs.push_back(0);
      for (int i = split_i + 1; i < n; ++i) {
        bx.insert(bx.end(), pt(i), pt(i) + 3);
        bu.push_back(u[static_cast<std::size_t>(i)]);
        bv.push_back(v[static_cast<std::size_t>(i)]);
        bs.push_back(size[static_cast<std::size_t>(i)]);
      }
      toolmesh_section_pts(ns, ax, au, av, as, false, outIds, outU, outV);
      if (status_ != 2 && err_ == 0) toolmesh_section_pts(ns, bx, bu, bv, bs, final, outIds, outU, outV);
      --depth_;
      return;
    }
  }
  // Leaf: the last point becomes a node unless the piece is the final one.
  if (!final) {
    if (static_cast<int>(outIds.size()) >= kMaxSectionNodes) {
      conLine(m_, "THE NODES OF A SECTION OUT OF LIMIT(" + std::to_string(kMaxSectionNodes) + ")");
      err_ = 10;
      status_ = 2;
      --depth_;
      return;
    }
    float c[3] = {pt(n - 1)[0], pt(n - 1)[1], pt(n - 1)[2]};
    int id = addNodeChk(c);
    if (status_ != 2) {
      outIds.push_back(-id);
      outU.push_back(u[static_cast<std::size_t>(n - 1)]);
      outV.push_back(v[static_cast<std::size_t>(n - 1)]);
      if (prevNode_ > 0 && prevNode_ != id) prevSpacing_ = DIST3F(m_.nod.XYZ[prevNode_].data(), c);
      if (prevSpacing_ < S) prevSpacing_ = S;
      prevNode_ = id;
    }
  }
  --depth_;
}

void CommonEdgeStep::placeOnChord(int ns, const float* a, const float* b, float u1, float v1, float u2, float v2,
                                  const float* q, int samples, float tol, float& u, float& v) {
  NEAREST_UV_SEG(m_, ns, a, b, u1, v1, u2, v2, q, u, v, samples, kSearchNarrows * unit_);
  if (!(tol > 0)) return;
  float at[3];
  EVAL_SURF(m_, ns, 1, u, v, at);
  const float off = DIST3F(at, q);
  // Further off than the search's own limit it has narrowed down already.
  if (!(off > tol) || off > kSearchNarrows * unit_) return;
  float bestD = 0;
  const int along = clampToInt(std::ceil(0.5f * DIST3F(a, b) / tol), samples, kMaxChordSamples);
  const double w = nearestAlong(
      [&](double f) {
        EVAL_SURF(m_, ns, 1, u1 + static_cast<float>(f) * (u2 - u1), v1 + static_cast<float>(f) * (v2 - v1), at);
        return DIST3F(q, at);
      },
      bestD, along);
  if (!(bestD < off)) return;
  // Nearest at an end of the chord: that end's own (u, v), as the first search gives it (a
  // neighbour's node beyond the end is taken there, not put in beside it).
  const double f = w < 1e-5 ? 0.0 : (w > 1.0 - 1e-5 ? 1.0 : w);
  u = f == 1.0 ? u2 : u1 + static_cast<float>(f) * (u2 - u1);
  v = f == 1.0 ? v2 : v1 + static_cast<float>(f) * (v2 - v1);
}

// Places the nodes of one section: buf holds its points from S to p.
void CommonEdgeStep::placeSection(int K, int x, int S, int p, std::vector<int>& buf, float Ls,
                               bool singleHole) {
  (void)x;
  const int ns = m_.drv.SELSURF[K + 1];
  const int nb = static_cast<int>(buf.size());
  std::vector<int> newIds;
  std::vector<float> newU, newV;
  std::vector<float> bx, bpar, bu, bv, bsz;
  for (int i = 0; i < nb; ++i) {
    const float* c = coordOf(buf[static_cast<std::size_t>(i)]);
    bx.insert(bx.end(), c, c + 3);
    bpar.push_back(static_cast<float>(i));
    bu.push_back(P(buf[static_cast<std::size_t>(i)]).u);
    bv.push_back(P(buf[static_cast<std::size_t>(i)]).v);
    bsz.push_back(P(buf[static_cast<std::size_t>(i)]).dist);
  }
  int nseg;
  const float size = uniform_ ? h_ : emax_;
  if (uniform_ && Ls < 0.2f * h_) {
    nseg = 1;
  } else {
    nseg = clampToInt(Ls / size + 0.5f, 0, 501);
  }
  if (uniform_) {
    if (singleHole) {
      if (nseg < 1) nseg = 1;
      if (nseg == 1 && Ls - h_ > 0.4f * h_) nseg = 2;
    }
    if (nseg > 500) nseg = 500;
  } else {
    if (nseg < 1) nseg = 1;
    if (nseg > 500) nseg = 500;
  }
  int samples;
  if (nb >= 4 * nseg) samples = 10;
  else if (nb > nseg) samples = 20;
  else samples = std::max(30, 5 * (nseg / std::max(nb, 1)));
  std::vector<float> div(static_cast<std::size_t>(nseg + 1));
  bool divided = false;
  if (nseg >= 2 && nb >= 2) {
    int dst = 0;
    DIVIDE_POLY(bx.data(), bpar.data(), nb, nseg, div.data(), dst, 0.001f * unit_);
    divided = dst == 0;
  }
  // Left at the search's samples on a small part, the nodes of a point segment holding many
  // pieces (a straight side given by its two ends) skipped one now and then, and a
  // neighbour put nodes of its own into the sides left twice as long: under the uniform size
  // each stands within a tenth of a piece of its division point.  (The graded sizes divide
  // each piece further and keep the search's place: placed anew, a wedge lost a face.)
  const float piece = nseg > 0 ? Ls / static_cast<float>(nseg) : 0.0f;
  auto divisionPoint = [&](float t, float* D, float& du, float& dv) {
    int d = clampToInt(t, 0, std::max(nb - 2, 0));
    float g = t - d;
    float Pm[3];
    for (int k = 0; k < 3; ++k) Pm[k] = bx[3 * static_cast<std::size_t>(d) + k] + g * (bx[3 * static_cast<std::size_t>(d + 1) + k] - bx[3 * static_cast<std::size_t>(d) + k]);
    placeOnChord(ns, &bx[3 * static_cast<std::size_t>(d)], &bx[3 * static_cast<std::size_t>(d + 1)], bu[static_cast<std::size_t>(d)],
                 bv[static_cast<std::size_t>(d)], bu[static_cast<std::size_t>(d + 1)], bv[static_cast<std::size_t>(d + 1)], Pm, samples,
                 uniform_ ? 0.1f * piece : 0.0f, du, dv);
    EVAL_SURF(m_, ns, 1, du, dv, D);
    return d;
  };
  if (uniform_) {
    if (divided) {
      for (int i = 1; i < nseg; ++i) {
        float D[3], du = 0, dv = 0;
        divisionPoint(div[static_cast<std::size_t>(i)], D, du, dv);
        int id = addNodeChk(D);
        if (status_ != 0) return;
        newIds.push_back(-id);
        newU.push_back(du);
        newV.push_back(dv);
      }
    }
  } else {
    // Pieces between division points, each turned into nodes by bisection.
    int pieces = divided ? nseg : 1;
    int from = 0;  // first buffer point after the previous division point
    float prevD[3] = {0, 0, 0}, prevU = 0, prevV = 0;
    for (int i = 1; i <= pieces; ++i) {
      std::vector<float> px, pu, pv, ps;
      if (i > 1) {
        px.insert(px.end(), prevD, prevD + 3);
        pu.push_back(prevU), pv.push_back(prevV), ps.push_back(0);
      }
      bool final = i == pieces;
      int upto;
      float D[3] = {0, 0, 0}, du = 0, dv = 0;
      if (!final) {
        upto = divisionPoint(div[static_cast<std::size_t>(i)], D, du, dv);
      } else {
        upto = nb - 1;
      }
      for (int k = from; k <= upto; ++k) {
        px.insert(px.end(), &bx[3 * static_cast<std::size_t>(k)], &bx[3 * static_cast<std::size_t>(k)] + 3);
        pu.push_back(bu[static_cast<std::size_t>(k)]);
        pv.push_back(bv[static_cast<std::size_t>(k)]);
        ps.push_back(bsz[static_cast<std::size_t>(k)]);
      }
      if (!final) {
        px.insert(px.end(), D, D + 3);
        pu.push_back(du), pv.push_back(dv), ps.push_back(0);
        std::copy(D, D + 3, prevD);
        prevU = du, prevV = dv;
        from = upto + 1;
      }
      depth_ = 0;
      toolmesh_section_pts(ns, px, pu, pv, ps, final, newIds, newU, newV);
      if (status_ != 0 || err_ != 0) return;
    }
  }
  const std::vector<float> offs = nodeOffsets(buf, newIds);
  // The new nodes replace the inner points of the section.
  std::vector<int> at{S};
  int r = P(S).next;
  int prev = S;
  std::size_t k = 0;
  while (r != p && r != kNil && k < newIds.size()) {
    P(r).pt_id = newIds[k];
    P(r).u = newU[k];
    P(r).v = newV[k];
    P(r).dist = 0;
    P(r).connect_flag = 0;
    P(r).off = offs[k];
    at.push_back(r);
    prev = r;
    r = P(r).next;
    ++k;
  }
  for (; k < newIds.size(); ++k) {
    int np = newPt(newIds[k], newU[k], newV[k]);
    P(np).off = offs[k];
    P(np).next = p;
    P(prev).next = np;
    at.push_back(np);
    prev = np;
  }
  P(prev).next = p;  // points left over are dropped
  at.push_back(p);
  // The curve between each two of the new nodes, for a chord that turns out to cross the
  // surface's boundary elsewhere.
  if (!uniform_ || !divided || static_cast<int>(at.size()) != nseg + 1) return;
  for (int i = 0; i < nseg; ++i) {
    Stretch st;
    st.to = at[static_cast<std::size_t>(i + 1)];
    const int from = i == 0 ? 0 : clampToInt(div[static_cast<std::size_t>(i)], 0, nb - 2) + 1;
    const int upto = i + 1 == nseg ? nb - 1 : clampToInt(div[static_cast<std::size_t>(i + 1)], 0, nb - 2);
    const auto put = [&](const float* c, float u, float v) {
      st.xyz.insert(st.xyz.end(), c, c + 3);
      st.u.push_back(u), st.v.push_back(v);
    };
    if (i > 0) put(m_.nod.XYZ[newIds[static_cast<std::size_t>(i - 1)] * -1].data(), newU[static_cast<std::size_t>(i - 1)], newV[static_cast<std::size_t>(i - 1)]);
    for (int q = from; q <= upto; ++q)
      put(&bx[3 * static_cast<std::size_t>(q)], bu[static_cast<std::size_t>(q)], bv[static_cast<std::size_t>(q)]);
    if (i + 1 < nseg) put(m_.nod.XYZ[newIds[static_cast<std::size_t>(i)] * -1].data(), newU[static_cast<std::size_t>(i)], newV[static_cast<std::size_t>(i)]);
    stretches_.emplace_back(at[static_cast<std::size_t>(i)], std::move(st));
  }
}

void CommonEdgeStep::splitCrossedChords(int K) {
  const int ns = m_.drv.SELSURF[K + 1];
  const int c0 = K == 0 ? 0 : lastChain_[static_cast<std::size_t>(K - 1)] + 1;
  struct Side {
    float u0, v0, u1, v1;
    int a, b, from;
  };
  // The side of c from p-q: 0 within a hair of the line.
  const auto turn = [](float pu, float pv, float qu, float qv, float cu, float cv) {
    const double t = (double(qu) - pu) * (double(cv) - pv) - (double(qv) - pv) * (double(cu) - pu);
    const double l = (double(qu) - pu) * (double(qu) - pu) + (double(qv) - pv) * (double(qv) - pv);
    return t > 1e-6 * l ? 1 : t < -1e-6 * l ? -1 : 0;
  };
  for (int round = 0; round < 4 && !stretches_.empty(); ++round) {
    std::vector<Side> sides;
    for (int c = c0; c <= lastChain_[static_cast<std::size_t>(K)]; ++c)
      for (int e = chainHead_[static_cast<std::size_t>(c)]; e != kNil; e = E(e).next)
        for (int p = E(e).head; p != kNil && P(p).next != kNil; p = P(p).next) {
          const int q = P(p).next;
          sides.push_back({P(p).u, P(p).v, P(q).u, P(q).v, P(p).pt_id, P(q).pt_id, p});
        }
    std::sort(sides.begin(), sides.end(),
              [](const Side& x, const Side& y) { return std::min(x.u0, x.u1) < std::min(y.u0, y.u1); });
    std::vector<int> crossed;
    for (std::size_t i = 0; i < sides.size(); ++i) {
      const Side& x = sides[i];
      for (std::size_t j = i + 1; j < sides.size(); ++j) {
        const Side& y = sides[j];
        if (std::min(y.u0, y.u1) > std::max(x.u0, x.u1)) break;
        if (x.a == y.a || x.a == y.b || x.b == y.a || x.b == y.b) continue;
        if (turn(x.u0, x.v0, x.u1, x.v1, y.u0, y.v0) * turn(x.u0, x.v0, x.u1, x.v1, y.u1, y.v1) < 0 &&
            turn(y.u0, y.v0, y.u1, y.v1, x.u0, x.v0) * turn(y.u0, y.v0, y.u1, y.v1, x.u1, x.v1) < 0)
          crossed.push_back(x.from), crossed.push_back(y.from);
      }
    }
    std::sort(crossed.begin(), crossed.end());
    crossed.erase(std::unique(crossed.begin(), crossed.end()), crossed.end());
    bool split = false;
    for (const int from : crossed) {
      const auto it = std::find_if(stretches_.begin(), stretches_.end(),
                                   [&](const auto& s) { return s.first == from && s.second.to == P(from).next; });
      if (it == stretches_.end() || it->second.u.size() < 2) continue;
      // The curve's middle by its length, on the surface.
      const Stretch st = it->second;
      const int n = static_cast<int>(st.u.size());
      const auto pt = [&](int i) { return &st.xyz[3 * static_cast<std::size_t>(i)]; };
      std::vector<double> run(static_cast<std::size_t>(n), 0.0);
      for (int i = 1; i < n; ++i) run[static_cast<std::size_t>(i)] = run[static_cast<std::size_t>(i - 1)] + DIST3F(pt(i - 1), pt(i));
      const double half = 0.5 * run.back();
      int d = 0;
      while (d + 2 < n && run[static_cast<std::size_t>(d + 1)] < half) ++d;
      const double seg = run[static_cast<std::size_t>(d + 1)] - run[static_cast<std::size_t>(d)];
      const float g = seg > 0 ? static_cast<float>((half - run[static_cast<std::size_t>(d)]) / seg) : 0.5f;
      float Pm[3], D[3], du = 0, dv = 0;
      for (int k = 0; k < 3; ++k) Pm[k] = pt(d)[k] + g * (pt(d + 1)[k] - pt(d)[k]);
      LOAD_SURF(m_, ns);
      NEAREST_UV_SEG(m_, ns, pt(d), pt(d + 1), st.u[static_cast<std::size_t>(d)], st.v[static_cast<std::size_t>(d)],
                     st.u[static_cast<std::size_t>(d + 1)], st.v[static_cast<std::size_t>(d + 1)], Pm, du, dv, 10, kSearchNarrows * unit_);
      EVAL_SURF(m_, ns, 1, du, dv, D);
      const int id = addNodeChk(D);
      if (status_ != 0) return;
      const int to = st.to, mid = newPt(-id, du, dv);
      P(mid).off = std::max(P(from).off, P(to).off);
      P(mid).next = to;
      P(from).next = mid;
      // Its two halves: the points up to the middle and the new node, the new node and the
      // points after it.
      Stretch first, second;
      first.to = mid, second.to = to;
      const auto put = [](Stretch& h, const float* c, float u, float v) {
        h.xyz.insert(h.xyz.end(), c, c + 3);
        h.u.push_back(u), h.v.push_back(v);
      };
      for (int i = 0; i <= d; ++i) put(first, pt(i), st.u[static_cast<std::size_t>(i)], st.v[static_cast<std::size_t>(i)]);
      put(first, D, du, dv);
      put(second, D, du, dv);
      for (int i = d + 1; i < n; ++i) put(second, pt(i), st.u[static_cast<std::size_t>(i)], st.v[static_cast<std::size_t>(i)]);
      it->second = std::move(first);
      stretches_.emplace_back(mid, std::move(second));
      split = true;
    }
    if (!split) break;
  }
}

bool CommonEdgeStep::loopEndsApart() const {
  // A neighbour takes a node over within at least this (match_edge_nodes): nodes further
  // apart are two places for every neighbour, and a loop that joins them into one passes
  // by the corner the neighbours at the piece's other end hold.
  const float narrowest = uniform_ ? tol1_ : std::min(0.7f, 0.5f * smin_);
  return DIST3F(chainEnd_, chainStart_) > narrowest;
}

void CommonEdgeStep::placeNodes(int K, int chainIdx, int x, int edgeNo, int nEdges, bool lastEdge,
                             bool firstChainOfSurface) {
  const bool singleHole = uniform_ && edgeNo == 0 && nEdges == 1 && !firstChainOfSurface;
  const float tol1 = tol1_;
  std::vector<int> buf;
  int S = E(x).head;
  int nn = 0;
  auto takeU = [&](int p) {
    P(p).pt_id = -U_;
    P(p).u = Uu_, P(p).v = Uv_, P(p).dist = Ud_;
  };
  auto setV = [&](int p) {
    V_ = -P(p).pt_id;
    Vu_ = P(p).u, Vv_ = P(p).v, Vd_ = P(p).dist;
  };
  auto nodeAt = [&](int q) {
    float c[3];
    const float* cc = coordOf(q);
    std::copy(cc, cc + 3, c);
    const int id = addNodeChk(c);
    if (status_ != 0) return false;
    P(q).pt_id = -id;
    return true;
  };
  int p = E(x).head;
  while (p != kNil) {
    if (buf.empty() && isNode(p)) {
      if (U_ == 0) setV(p);
      else takeU(p);
      prevNode_ = -P(p).pt_id;
    }
    buf.push_back(p);
    if (static_cast<int>(buf.size()) > kMaxSectionPoints) {
      conLine(m_, "THE POINTS OF A SECTION OUT OF LIMIT(" + std::to_string(kMaxSectionPoints) + ")");
      err_ = 10;
      status_ = 2;
      return;
    }
    bool endsSection = false;
    if (isNode(p)) {
      if (buf.size() == 1) ++nn;
      else endsSection = true;
    } else if (P(p).next == kNil) {
      endsSection = true;
    }
    if (!endsSection) {
      p = P(p).next;
      continue;
    }
    // End of a section from S to p.
    std::vector<float> bx;
    for (int q : buf) {
      const float* c = coordOf(q);
      bx.insert(bx.end(), c, c + 3);
    }
    float Ls =
        LOOP_LEN(bx.data(), 1, static_cast<int>(buf.size()), 1, static_cast<int>(buf.size()));
    bool place = false;
    auto headNode = [&]() {
      int h = E(x).head;
      // An edge that closes on itself and whose last point already took a neighbour's node
      // there starts with that node: a new one would stand beside it, and the loop would
      // pass the one point twice.
      const int t = U_ == 0 && edgeNo == 0 && lastEdge ? lastOf(x) : kNil;
      if (U_ != 0) {
        takeU(h);
      } else if (t != kNil && t != h && isNode(t) && DIST3F(coordOf(h), coordOf(t)) < tol1) {
        P(h).pt_id = P(t).pt_id;
        P(h).u = P(t).u, P(h).v = P(t).v, P(h).dist = P(t).dist;
      } else {
        float c[3];
        const float* cc = coordOf(h);
        std::copy(cc, cc + 3, c);
        int id = addNodeChk(c);
        if (status_ != 0) return false;
        P(h).pt_id = -id;
      }
      setV(h);
      prevNode_ = -P(h).pt_id;
      return true;
    };
    if (P(p).next != kNil) {
      if (nn == 0 && Ls >= tol1) {
        if (!headNode()) return;
        place = true;
      } else if (nn == 0) {
        E(x).head = p;
        if (U_ == 0) setV(p);
        else takeU(p);
        S = p;
        place = false;
        buf.assign(1, p);
        Ls = 0;
      } else {
        // Two nodes with no point between them are one element side apart, unless they
        // lie far apart: a neighbour's corner taken onto a long straight side.
        place = buf.size() > 2 || (buf.size() == 2 && Ls > 1.5f * (uniform_ ? h_ : emax_));
      }
    } else {
      if (nn == 0) {
        if (!headNode()) return;
      }
      place = true;
    }
    if (!uniform_ && P(S).connect_flag > 0) place = false;
    if (place && buf.size() >= 2) {
      placeSection(K, x, S, p, buf, Ls, singleHole);
      if (status_ != 0) return;
    }
    if (P(p).next == kNil) {
      // X's last point.  Across a piece left out at the loop's start or end the loop
      // closes from a node at this point over that piece to its first node.
      auto closeOver = [&]() {
        const int closing = newPt(-V_, Vu_, Vv_, Vd_);
        P(closing).sagAfter = P(p).sagAfter;
        P(p).next = closing;
        E(x).tail = closing;
        buf.assign(1, p);
        S = p;
        ++nn;
        p = closing;
      };
      if (Ls > tol1 && !isNode(p)) {
        if (!lastEdge) {
          if (!nodeAt(p)) return;
        } else if (V_ > 0 && DIST3F(coordOf(p), chainStart_) > tol1) {
          // The loop ends in a node of its own (across the end of a strip as narrow as
          // the piece is long, the neighbour along the strip's side ends its stretch there).
          if (!nodeAt(p)) return;
          closeOver();
          continue;
        } else {
          P(p).pt_id = -V_;
          P(p).u = Vu_, P(p).v = Vv_, P(p).dist = Vd_;
        }
      } else if (!isNode(p)) {
        P(S).next = kNil;
        p = S;
      } else if (lastEdge && V_ > chainNodes_ && -P(p).pt_id != V_ &&
                 DIST3F(coordOf(p), m_.nod.XYZ[V_].data()) < tol1) {
        // A neighbour's node taken onto the loop's last point, where the loop began with a
        // node of its own: the loop begins at the neighbour's node too, where its ends are
        // one place; across a piece left out the neighbour's node ends the loop.
        if (loopEndsApart()) {
          closeOver();
          continue;
        }
        const int first = E(chainHead_[static_cast<std::size_t>(chainIdx)]).head;
        if (first != kNil && P(first).pt_id == -V_) P(first).pt_id = P(p).pt_id;
      }
      E(x).tail = p;
      U_ = -P(p).pt_id;
      Uu_ = P(p).u, Uv_ = P(p).v, Ud_ = P(p).dist;
    }
    if (!uniform_) {
      int pn = isNode(p) ? -P(p).pt_id : 0;
      if (!place && prevNode_ > 0 && pn > 0 && pn != prevNode_)
        prevSpacing_ = DIST3F(m_.nod.XYZ[prevNode_].data(), m_.nod.XYZ[pn].data());
      if (prevSpacing_ < 0.8f * smin_) prevSpacing_ = 0.8f * smin_;
      if (pn > 0) prevNode_ = pn;
    }
    buf.assign(1, p);
    S = p;
    ++nn;
    p = P(p).next;
  }
}

}  // namespace pellum::edgestep
