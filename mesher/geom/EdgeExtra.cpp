/*
 * Works on the boundary polylines of one surface: recovers (u,v) for nodes on them, spaces box
 * parameters by 3-D length, joins edges into closed loops, and turns one polyline into a row of
 * nodes. The entry points do not call each other; they share the polylines and sampling of
 * EdgeGeom and the point evaluation of EVAL_SURF. A place along a polyline is often one float, the
 * whole part a 0-based point index and the fraction the way to the next point. EDGE_NODE_UV and
 * SURF_EDGE_LOOPS make ns the current surface themselves, while BOX_ARC_PARAMS and
 * EDGE_PLACE_NODES read the box in m.cur and need LOAD_SURF for ns beforehand.
 */
#include "geom/EdgeExtra.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "base/Messages.h"
#include "geom/BSpline.h"
#include "geom/Orient.h"
#include "store/NodeStore.h"
#include "store/VecUtil.h"

namespace pellum {

void EDGE_NODE_UV(Mesher& m, int ns, const int* ids, const int* loopEnd, int nloops, float* u,
                  float* v) {
  if (ns <= 0) return;
  // SURF_EDGE_LINES also makes ns current, which the EVAL_SURF calls further down depend on.
  EdgeLines pieces;
  SURF_EDGE_LINES(m, ns, pieces);
  // One polyline a group: consecutive pieces of a group share their joint point.
  std::vector<std::vector<float>> xyz, pu, pv;
  int lastGroup = -1;
  for (int k = 0; k < pieces.count(); ++k) {
    const int a = k == 0 ? 0 : pieces.end[k - 1], b = pieces.end[k] - 1;
    const bool join = pieces.group[k] == lastGroup;
    if (!join) xyz.emplace_back(), pu.emplace_back(), pv.emplace_back();
    // A joined piece starts at a + 1, since its first point is already the last one of the group;
    // a doubled point would add a segment of zero length.
    for (int q = join ? a + 1 : a; q <= b; ++q) {
      xyz.back().insert(xyz.back().end(), &pieces.xyz[3 * q], &pieces.xyz[3 * q] + 3);
      pu.back().push_back(pieces.u[q]);
      pv.back().push_back(pieces.v[q]);
    }
    lastGroup = pieces.group[k];
  }
  // Loops beyond the number of polylines are passed over, and their u and v keep the caller's
  // values.
  for (int g = 1; g <= nloops && g <= static_cast<int>(xyz.size()); ++g) {
    const std::vector<float>& P = xyz[g - 1];
    const int np = static_cast<int>(pu[g - 1].size());
    // With loopEnd[1] = 4 and loopEnd[2] = 7, loop 1 takes ids 1..4 and loop 2 ids 5..7;
    // loopEnd[0] is not read.
    for (int i = g == 1 ? 1 : loopEnd[g - 1] + 1; i <= loopEnd[g]; ++i) {
      const float* x = m.nod.XYZ[ids[i]].data();
      float d = 0, s = 0;
      DIST_PT_POLY(x, P.data(), 1, np, d, s);
      const int k = std::min(static_cast<int>(s), np - 1);
      const float f = s - static_cast<float>(k);
      // A node on a polyline point takes that point's stored (u,v) exactly, with no sampling. One
      // lying 0.1 or more away goes on to the finer search even when f is near 0.
      if (f < 0.001f && d < 0.1f) {
        u[i] = pu[g - 1][k], v[i] = pv[g - 1][k];
        continue;
      }
      if (d < 0.1f && f > 0.999f) {
        const int k1 = std::min(k + 1, np - 1);
        u[i] = pu[g - 1][k1], v[i] = pv[g - 1][k1];
        continue;
      }
      // The (u,v) segment sampled in 20 steps on the surface.
      const int k1 = std::min(k + 1, np - 1);
      float su[21], sv[21], sp[63];
      for (int j = 0; j <= 20; ++j) {
        su[j] = pu[g - 1][k] + static_cast<float>(j) / 20.0f * (pu[g - 1][k1] - pu[g - 1][k]);
        sv[j] = pv[g - 1][k] + static_cast<float>(j) / 20.0f * (pv[g - 1][k1] - pv[g - 1][k]);
        EVAL_SURF(m, ns, 1, su[j], sv[j], sp + 3 * j);
      }
      DIST_PT_POLY(x, sp, 1, 21, d, s);
      const int j = static_cast<int>(s);
      // s = 20 is the last sample, where su[j + 1] would read past the array.
      if (j >= 20) {
        u[i] = su[20], v[i] = sv[20];
      } else {
        const float t = s - static_cast<float>(j);
        u[i] = su[j] + t * (su[j + 1] - su[j]);
        v[i] = sv[j] + t * (sv[j + 1] - sv[j]);
      }
    }
  }
}

namespace {

// One side of the box divided into n pieces of equal length; false when it cannot be.
bool sideParams(Mesher& m, int ns, bool alongU, float fixed, int n, float* out) {
  const CurSurf& c = m.cur;
  // About 20 samples per piece: n = 10 gives 200, while n = 60 is held at 1000.
  const int samples = std::clamp(20 * n, 40, 1000);
  const float lo = alongU ? c.UMIN : c.VMIN, hi = alongU ? c.UMAX : c.VMAX;
  std::vector<float> pts(3 * samples), par(samples);
  for (int i = 0; i < samples; ++i) {
    // The last sample is set to hi itself, so rounding cannot carry it past the box.
    par[i] = i == samples - 1 ? hi : lo + (hi - lo) * static_cast<float>(i) / static_cast<float>(samples - 1);
    EVAL_SURF(m, ns, 1, alongU ? par[i] : fixed, alongU ? fixed : par[i], &pts[3 * i]);
  }
  // A side collapsed to a point has no length to divide; DIVIDE_POLY then returns status 1 and
  // directionParams does without that side.
  int st = 0;
  DIVIDE_POLY(pts.data(), par.data(), samples, n, out, st);
  return st == 0;
}

// The parameters of one direction from its two sides (each kept unless discarded).
void directionParams(Mesher& m, int ns, bool alongU, int n, bool drop1, bool drop2, float* out) {
  const CurSurf& c = m.cur;
  const float lo = alongU ? c.UMIN : c.VMIN, hi = alongU ? c.UMAX : c.VMAX;
  // The ends are the box limits themselves, whichever sides are kept; only the inner values come
  // from the sides.
  out[0] = lo;
  out[n] = hi;
  if (n <= 1) return;
  std::vector<float> a(n + 1), b(n + 1);
  // u from the sides v = VMIN and v = VMAX; v from u = UMIN and u = UMAX.
  const bool keep1 = !drop1 && sideParams(m, ns, alongU, alongU ? c.VMIN : c.UMIN, n, a.data());
  const bool keep2 = !drop2 && sideParams(m, ns, alongU, alongU ? c.VMAX : c.UMAX, n, b.data());
  // Sides giving 0.4 and 0.6 for the same i yield 0.5. With neither side kept the spacing is even
  // in the parameter, not in length.
  for (int i = 1; i < n; ++i) {
    if (keep1 && keep2) out[i] = 0.5f * (a[i] + b[i]);
    else if (keep1) out[i] = a[i];
    else if (keep2) out[i] = b[i];
    else out[i] = lo + (hi - lo) * static_cast<float>(i) / static_cast<float>(n);
  }
}

}  // namespace

void BOX_ARC_PARAMS(Mesher& m, int ns, int nu, int nv, const int flags[4], float* u, float* v) {
  if (ns <= 0 || nu <= 0 || nv <= 0) return;
  directionParams(m, ns, true, nu, flags[0] == 1, flags[2] == 1, u);
  directionParams(m, ns, false, nv, flags[3] == 1, flags[1] == 1, v);
}

void SURF_EDGE_LOOPS(Mesher& m, int ns, EdgeLines& out, int sideStart[4], int& boxFlag) {
  out.clear();
  boxFlag = 0;
  for (int k = 0; k < 4; ++k) sideStart[k] = 0;
  if (ns < 1 || ns > m.srf.NSURF) return;
  LOAD_SURF(m, ns);
  const CurSurf& c = m.cur;
  int nu = edgeSampleCount(c.K1), nv = edgeSampleCount(c.K2);
  const auto& rec = m.srf.SURF[ns];
  const int nbl = rec[7], pcf = rec[10];
  // An odd number of boundary lines brings in the box as well, and its curves may still follow
  // below, so both can end up in out.
  if (nbl < 2 || pcf < 1 || nbl % 2 == 1) {
    int a = nu + 1, b = nv + 1;
    EdgeLines sides;
    SURF_BOX_EDGES(m, ns, a, b, sides);
    // The last point of each of the first three sides is the next side's first.
    for (int k = 0; k < sides.count(); ++k) {
      const int f = k == 0 ? 0 : sides.end[k - 1], l = sides.end[k] - 1;
      if (k < 4) sideStart[k] = out.points() + 1;
      // The fourth side keeps its last point, which repeats the loop's first and closes it. With
      // 26 points a side, sideStart is 1, 26, 51, 76 and the loop has 101 points.
      for (int q = f; q <= (k < 3 ? l - 1 : l); ++q) {
        out.xyz.insert(out.xyz.end(), &sides.xyz[3 * q], &sides.xyz[3 * q] + 3);
        out.u.push_back(sides.u[q]);
        out.v.push_back(sides.v[q]);
      }
    }
    out.end.push_back(out.points());
    out.type.push_back(6);
    out.group.push_back(1);
    boxFlag = 1;
  }
  if (pcf > 0 && nbl > 1) {
    // SURF_CURVE_LINES raises the counter before using it, so curves start at group 2 after a box
    // loop and at 1 without one.
    int group = static_cast<int>(out.group.size());
    SURF_CURVE_LINES(m, ns, false, out, group);
  }
}

namespace {

// A place where the polyline must have a node: its id in the node table and the 0-based polyline
// point it stands at.
struct Break {
  int node;
  int pos;
};

}  // namespace

// Splits first..last at the break nodes, gives each piece a number of divisions, then records each
// piece's start node and inner nodes. The node at last is neither made nor recorded here; node2
// only reports a marker found there. When status becomes 2 or 10, entries already recorded stay
// and count includes them.
void EDGE_PLACE_NODES(Mesher& m, int ns, const EdgeLines& line, int first, int last,
                      EdgeMarkers& marks, float size, int target, int& count, int& node1,
                      int& node2, int& status) {
  status = 0;
  node2 = 0;
  auto X = [&](int p) { return &line.xyz[3 * static_cast<std::size_t>(p)]; };
  auto newNode = [&](const float* p) {
    int id = 0, st = 0;
    ADD_NODE_CHK(m, p, id, st);
    if (st != 0) status = 2;
    return id;
  };
  // 1. Breaks: the start node, then the markers within first..last in order.
  std::vector<Break> breaks;
  if (node1 > 0) breaks.push_back({node1, first});
  std::vector<int> inRange;
  // Markers are taken in array order without sorting, so their positions must ascend for the
  // pieces to run forward.
  for (std::size_t k = 0; k < marks.mark.size(); ++k) {
    const int pos = static_cast<int>(marks.pos[k]);
    if (marks.mark[k] != 0 && pos >= first && pos <= last) inRange.push_back(static_cast<int>(k));
  }
  auto markerPoint = [&](int k) {
    return marks.mark[k] > 0 ? m.nod.XYZ[marks.mark[k]].data()
                             : marks.points[static_cast<std::size_t>(-marks.mark[k] - 1)].data();
  };
  for (std::size_t q = 0; q < inRange.size() && status == 0; ++q) {
    const int k = inRange[q];
    const float* pm = markerPoint(k);
    if (breaks.empty()) {
      // Reached only without a start node. A marker within size / 8 of the start (0.1 at size 0.8)
      // serves as the start; if it is a bare point, the node is made at the polyline's first point
      // instead of the marker's.
      if (DIST3F(pm, X(first)) < size / 8.0f) {
        node1 = marks.mark[k] > 0 ? marks.mark[k] : newNode(X(first));
        breaks.push_back({node1, first});
        marks.mark[k] = 0;
        continue;
      }
      node1 = newNode(X(first));
      breaks.push_back({node1, first});
      if (status != 0) return;
    }
    // Only the last marker is tested against the end. An existing node there becomes node2; a bare
    // point is dropped and node2 stays 0.
    if (q + 1 == inRange.size() && DIST3F(pm, X(last)) < size / 8.0f) {
      if (marks.mark[k] > 0) node2 = marks.mark[k];
      marks.mark[k] = 0;
      continue;
    }
    const int id = marks.mark[k] > 0 ? marks.mark[k] : newNode(pm);
    breaks.push_back({id, std::clamp(static_cast<int>(marks.pos[k]), first, last)});
    marks.mark[k] = 0;
  }
  if (status != 0) return;
  if (breaks.empty()) {
    node1 = newNode(X(first));
    if (status != 0) return;
    breaks.push_back({node1, first});
  }
  // 2. The pieces from break to break (the last to the last point), their points and lengths.
  const int npiece = static_cast<int>(breaks.size());
  std::vector<std::vector<float>> pts(npiece);
  std::vector<float> len(npiece, 0.0f);
  std::vector<int> n(npiece, 1), from(npiece), to(npiece);
  // Each piece starts and ends at the break nodes' own coordinates instead of the polyline points
  // they replace. With breaks at 0 and 4 and last = 10, the pieces have 5 and 7 points, and point
  // k of a piece matches polyline point from + k, which uvAt relies on.
  for (int i = 0; i < npiece; ++i) {
    from[i] = breaks[i].pos;
    to[i] = i + 1 < npiece ? breaks[i + 1].pos : last;
    const float* a = m.nod.XYZ[breaks[i].node].data();
    pts[i].insert(pts[i].end(), a, a + 3);
    for (int p = from[i] + 1; p < to[i]; ++p) pts[i].insert(pts[i].end(), X(p), X(p) + 3);
    const float* b = i + 1 < npiece ? m.nod.XYZ[breaks[i + 1].node].data() : X(last);
    pts[i].insert(pts[i].end(), b, b + 3);
    for (std::size_t q = 3; q < pts[i].size(); q += 3) len[i] += DIST3F(&pts[i][q - 3], &pts[i][q]);
    // Length 1.0 at size 0.3 gives 3 divisions; a very short piece still gets 1.
    n[i] = std::max(1, static_cast<int>(std::lround(len[i] / size)));
  }
  // 3. The total brought to the target.
  auto total = [&] {
    int t = 0;
    for (int x : n) t += x;
    return t;
  };
  if (target >= 1) {
    if (npiece == 1 && npiece < target) {
      n[0] = target;
    } else if (npiece > target) {
      // Short pieces join the piece before them until target pieces are left.
      for (std::size_t i = 1; i < pts.size() && static_cast<int>(pts.size()) > target;) {
        if (len[i] > size) {
          ++i;
          continue;
        }
        // The joint is the last point of one piece and the first of the next, so one copy goes.
        // The joint's node still shapes the piece but is no longer a break, so it gets no entry in
        // CENID.
        pts[i - 1].resize(pts[i - 1].size() - 3);
        pts[i - 1].insert(pts[i - 1].end(), pts[i].begin(), pts[i].end());
        len[i - 1] += len[i];
        to[i - 1] = to[i];
        pts.erase(pts.begin() + i), len.erase(len.begin() + i), n.erase(n.begin() + i);
        from.erase(from.begin() + i), to.erase(to.begin() + i), breaks.erase(breaks.begin() + i);
      }
      std::fill(n.begin(), n.end(), 1);
    } else {
      for (int pass = 1; pass <= target && total() != target; ++pass)
        for (std::size_t i = 0; i < n.size() && total() != target; ++i) {
          // The first two passes remove divisions only where they are shorter than size and add
          // only where they are longer; from the third on that condition is lifted. Lengths 2.4
          // and 3.4 at size 1 start as 2 and 3; for target 6 the first has divisions of 1.2 and
          // becomes 3.
          const float per = len[i] / static_cast<float>(n[i]);
          if (total() > target && n[i] > 1 && (per < size || pass >= 3)) --n[i];
          else if (total() < target && (per > size || pass >= 3)) ++n[i];
        }
    }
  }
  // 4-5. Division of each piece; its break node and new nodes into the tables.
  auto record = [&](int id, float uu, float vv) {
    if (count + 1 > kMaxCeNodes) {
      conLine(m, "THE NODES OF BOUNDARY OUT OF LIMIT(" + std::to_string(kMaxCeNodes) + ")");
      status = 10;
      return false;
    }
    ++count;
    m.drv.CENID[count] = id;
    m.drv.CEU[count] = uu;
    m.drv.CEV[count] = vv;
    return true;
  };
  for (std::size_t i = 0; i < pts.size() && status == 0; ++i) {
    const int np = static_cast<int>(pts[i].size() / 3);
    std::vector<float> par(np), div(n[i] + 1);
    // The parameter is the point index, so DIVIDE_POLY returns places such as 2.5, halfway between
    // points 2 and 3.
    for (int q = 0; q < np; ++q) par[q] = static_cast<float>(q);
    int st = 0;
    DIVIDE_POLY(pts[i].data(), par.data(), np, n[i], div.data(), st);
    if (st != 0)
      for (int q = 0; q <= n[i]; ++q) div[q] = static_cast<float>(np - 1) * static_cast<float>(q) / static_cast<float>(n[i]);
    // Fewer polyline points per division mean coarser segments, so the search samples them more
    // densely: 12 points over 4 divisions give 3 and so 30 samples.
    const int per = np / std::max(n[i], 1);
    const int samples = per < 4 ? 30 : per < 6 ? 22 : 15;
    auto uvAt = [&](float t, const float* q, float& uu, float& vv) {
      // The cap at np - 2 keeps a place at the very end inside the last segment, so that k + 1
      // exists.
      const int k = std::clamp(static_cast<int>(t), 0, std::max(np - 2, 0));
      const int a = std::min(from[i] + k, last), b = std::min(a + 1, last);
      NEAREST_UV_SEG(m, ns, X(a), X(b), line.u[a], line.v[a], line.u[b], line.v[b], q, uu, vv, samples);
    };
    float uu = 0, vv = 0;
    const int bnode = breaks[i].node;
    uvAt(0.0f, m.nod.XYZ[bnode].data(), uu, vv);
    if (!record(bnode, uu, vv)) return;
    // The piece's end is left out because the next piece records it as its break node.
    for (int q = 1; q < n[i]; ++q) {
      const float t = div[q];
      const int k = std::clamp(static_cast<int>(t), 0, std::max(np - 2, 0));
      const float f = t - static_cast<float>(k);
      float p[3];
      for (int c = 0; c < 3; ++c) p[c] = pts[i][3 * k + c] + f * (pts[i][3 * (k + 1) + c] - pts[i][3 * k + c]);
      uvAt(t, p, uu, vv);
      float s[3];
      // p lies on the chord between two points; the node is made from the surface point at the
      // (u,v) found, so its coordinates and its recorded parameters agree.
      EVAL_SURF(m, ns, 1, uu, vv, s);
      const int id = newNode(s);
      if (status != 0 || !record(id, uu, vv)) return;
    }
  }
}

}  // namespace pellum
