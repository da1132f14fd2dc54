#include "geom/EdgeGeom.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geom/BSpline.h"
#include "base/Messages.h"
#include "base/MesherState.h"
#include "store/VecUtil.h"

namespace pellum {

namespace {

int sampleCount(int k) {
  int n;
  if (k <= 20) n = 5 * k;
  else if (k <= 25) n = 100;
  else if (k < 50) n = 4 * k;
  else n = 199;
  return n < 25 ? 25 : n;
}

void pushPoint(EdgeLines& e, const float* p, float u, float v) {
  e.xyz.insert(e.xyz.end(), p, p + 3);
  e.u.push_back(u);
  e.v.push_back(v);
}

float dist(const EdgeLines& e, int a, int b) { return DIST3F(&e.xyz[3 * a], &e.xyz[3 * b]); }

void sizeReport(Mesher& m, int ns, const EdgeLines& e) {
  if (e.points() > 5000 || e.count() > 500)
    conLine(m, " ns,kpt,kln " + ldInt(ns) + ldInt(e.points()) + ldInt(e.count()));
}

}  // namespace

void SURF_BOX_EDGES(Mesher& m, int ns, int& nu, int& nv, EdgeLines& out) {
  if (m.srf.NSURF == 0) {
    MSGOUT(m, "NO SURFACES IN DATABASE");
    return;
  }
  if (ns < 1 || ns > m.srf.NSURF) return;
  const CurSurf& c = m.cur;
  if (nu < 1) nu = 3 * c.K1 + 3;
  if (nv < 1) nv = 3 * c.K2 + 3;
  if (nu < 2) nu = 2;
  if (nv < 2) nv = 2;
  std::vector<float> run(3 * static_cast<std::size_t>(std::max(nu, nv)));
  auto side = [&](int n, bool alongU, float fixed, bool reverse) {
    if (alongU) EVAL_SURF(m, ns, n, 0.0f, fixed, run.data());
    else EVAL_SURF(m, ns, -n, fixed, 0.0f, run.data());
    float lo = alongU ? c.UMIN : c.VMIN, hi = alongU ? c.UMAX : c.VMAX;
    for (int k = 0; k < n; ++k) {
      int i = reverse ? n - 1 - k : k;
      float t = (i == n - 1) ? hi : lo + i * (hi - lo) / (n - 1);
      if (alongU) pushPoint(out, &run[3 * i], t, fixed);
      else pushPoint(out, &run[3 * i], fixed, t);
    }
    out.end.push_back(out.points());
    out.type.push_back(6);
    out.group.push_back(1);
  };
  side(nu, true, c.VMIN, false);
  side(nv, false, c.UMAX, false);
  side(nu, true, c.VMAX, true);
  side(nv, false, c.UMIN, true);
}

float partLengthUnit(float elementSize) {
  constexpr float kFullSize = 0.2f;
  return elementSize > 0 && elementSize < kFullSize ? elementSize / kFullSize : 1.0f;
}

// A point the walk stepped over is the corner only where the boundary turns there more
// sharply by this (radians, 20 degrees): a pole's ragged samples turn by a few degrees
// more at one point or another, and surfaces sharing the pole took their corners apart.
constexpr float kCornerGain = 0.349f;

void EDGE_CORNERS(const EdgeLines& e, std::vector<std::pair<int, int>>& corners, int& spike, float unit) {
  const float step = 0.02f * unit, apart = 0.3f * unit, merge = 0.1f * unit;
  corners.clear();
  spike = 0;
  const int nl = e.count();
  for (int k = 0; k < nl; ++k) {
    int f = k == 0 ? 0 : e.end[k - 1], l = e.end[k] - 1;
    if (l <= f + 1) return;  // the search ends here, without the merging
    int grp = e.group[k];
    int bp = -1;
    for (int j = l - 1; j >= f; --j)
      if (dist(e, f, j) >= step) {
        bp = j;
        break;
      }
    if (bp < 0) continue;
    float a[3];
    for (int d = 0; d < 3; ++d) a[d] = e.xyz[3 * bp + d] - e.xyz[3 * f + d];
    int st = 0;
    float len = 0;
    UNITV3(a, st, len);
    std::size_t first = corners.size();
    bool prevCorner = false;
    // The turn at point k between the points a step back and a step on (-2 where the
    // polyline ends within a step).
    auto turnAt = [&](int k) {
      int back = -1, on = -1;
      for (int q = k - 1; q >= f && back < 0; --q)
        if (dist(e, k, q) >= step) back = q;
      for (int q = k + 1; q <= l && on < 0; ++q)
        if (dist(e, k, q) >= step) on = q;
      if (back < 0 || on < 0) return -2.0f;
      float x[3], y[3], lx = 0, ly = 0;
      int sx = 0, sy = 0;
      for (int d = 0; d < 3; ++d) x[d] = e.xyz[3 * back + d] - e.xyz[3 * k + d], y[d] = e.xyz[3 * on + d] - e.xyz[3 * k + d];
      UNITV3(x, sx, lx);
      UNITV3(y, sy, ly);
      return sx == 1 && sy == 1 ? DOT3(x, y) : -2.0f;
    };
    int i = f, before = f;
    while (i < l) {
      int j = -1;
      for (int q = i + 1; q <= l; ++q)
        if (dist(e, i, q) >= step) {
          j = q;
          break;
        }
      if (j < 0) break;
      float b[3];
      for (int d = 0; d < 3; ++d) b[d] = e.xyz[3 * j + d] - e.xyz[3 * i + d];
      float blen = 0;
      UNITV3(b, st, blen);
      float c = DOT3(a, b);
      if (c > 0.9659258f) spike = 1;
      bool corner = (grp == 1 && c > -0.86603f) || (grp > 1 && c > -0.6427875f);
      if (corner) {
        bool tooNear = i != f && prevCorner && dist(e, i, corners.back().second) < apart &&
                       corners.size() > first;
        if (tooNear) {
          prevCorner = false;
        } else {
          // The walk passes over points nearer than a step: where the boundary turns clearly
          // more sharply at one of those (a face's corner 0.009 after a sample, at a step of
          // 0.011), the corner is that point, not the one the walk stands on.
          int at = i;
          float sharpest = c;
          const int low = std::max(before + 1, corners.size() > first ? corners.back().second + 1 : f + 1);
          for (int q = low; q < j; ++q) {
            if (q == i) continue;
            const float t = turnAt(q);
            if (t > sharpest) sharpest = t, at = q;
          }
          if (!(std::acos(std::clamp(sharpest, -1.0f, 1.0f)) < std::acos(std::clamp(c, -1.0f, 1.0f)) - kCornerGain)) at = i;
          corners.emplace_back(k, at);
          prevCorner = true;
        }
      } else {
        prevCorner = false;
      }
      for (int d = 0; d < 3; ++d) a[d] = -b[d];
      before = i;
      i = j;
    }
    // A pole: two points at one place whose (u, v) lie apart (a side of the
    // parameter box that the surface collapses) is a corner too.
    float ulo = e.u[f], uhi = e.u[f], vlo = e.v[f], vhi = e.v[f];
    for (int q = f + 1; q <= l; ++q)
      ulo = std::min(ulo, e.u[q]), uhi = std::max(uhi, e.u[q]), vlo = std::min(vlo, e.v[q]), vhi = std::max(vhi, e.v[q]);
    const float span = std::max(uhi - ulo, vhi - vlo);
    for (int q = f + 1; q < l; ++q)
      if (dist(e, q, q + 1) < step && std::fabs(e.u[q] - e.u[q + 1]) + std::fabs(e.v[q] - e.v[q + 1]) > 0.05f * span)
        corners.emplace_back(k, q);
    std::sort(corners.begin() + static_cast<std::ptrdiff_t>(first), corners.end());
    // Corners of one polyline closer than 0.1 (times the unit) are merged.
    std::vector<std::pair<int, int>> kept;
    for (std::size_t q = first; q < corners.size(); ++q) {
      if (!kept.empty() && dist(e, kept.back().second, corners[q].second) < merge) continue;
      kept.push_back(corners[q]);
    }
    if (kept.size() > 1 && dist(e, kept.back().second, kept.front().second) < merge)
      kept.pop_back();
    corners.resize(first);
    corners.insert(corners.end(), kept.begin(), kept.end());
  }
}

int edgeSampleCount(int k) { return sampleCount(k); }

void SURF_CURVE_LINES(Mesher& m, int ns, bool thin, EdgeLines& e, int& groupCounter) {
  const auto& rec = m.srf.SURF[ns];
  const int nbl = rec[7], firstLine = rec[8];
  int h = nbl % 2 == 0 ? nbl / 2 + 1 : (nbl + 1) / 2 + 1;
  for (int k = h; k <= nbl; ++k) {
    int l = firstLine + k - 1;
    int a = l <= 1 ? 1 : m.lin.BLPT[l - 1] + 1, b = m.lin.BLPT[l];
    int np = b - a + 1;
    if (np < 2) continue;
    int extra = np < 121 ? 120 / (np - 1) : 0;
    if (thin && nbl > 20) extra = 0;
    else if (thin && nbl >= 11 && extra > 1) extra = 1;
    float p[3];
    for (int q = a; q <= b; ++q) {
      float u = m.lin.BPT[q][0], v = m.lin.BPT[q][1];
      EVAL_SURF(m, ns, 1, u, v, p);
      pushPoint(e, p, u, v);
      if (q == b) break;
      float un = m.lin.BPT[q + 1][0], vn = m.lin.BPT[q + 1][1];
      for (int x = 1; x <= extra; ++x) {
        float f = static_cast<float>(x) / static_cast<float>(extra + 1);
        float ui = u + f * (un - u), vi = v + f * (vn - v);
        EVAL_SURF(m, ns, 1, ui, vi, p);
        pushPoint(e, p, ui, vi);
      }
    }
    e.end.push_back(e.points());
    e.type.push_back(1);
    e.group.push_back(++groupCounter);
  }
}

void SURF_EDGE_LINES(Mesher& m, int ns, EdgeLines& out) {
  out.clear();
  if (ns < 1 || ns > m.srf.NSURF) return;
  LOAD_SURF(m, ns);
  const CurSurf& c = m.cur;
  int nu = sampleCount(c.K1), nv = sampleCount(c.K2);
  const auto& rec = m.srf.SURF[ns];
  const int nbl = rec[7], pcf = rec[10];
  int groupCounter = 0;
  EdgeLines e;
  int nBox = 0;
  if (nbl < 2 || pcf < 1 || nbl % 2 == 1) {
    int a = nu + 1, b = nv + 1;
    SURF_BOX_EDGES(m, ns, a, b, e);
    nBox = e.count();
    groupCounter = 1;
  }
  sizeReport(m, ns, e);
  bool curves = pcf > 0 && nbl > 1;
  if (curves) {
    SURF_CURVE_LINES(m, ns, true, e, groupCounter);
    sizeReport(m, ns, e);
  }
  // On a small part the lengths of the corner search shrink with the element size: a
  // corner 0.006 after the last point of a round, on a part 2 across meshed at 0.01, was
  // taken at that point, and the corner itself was left inside the piece.
  // The cuts below scale alike: with 0.2 a side 0.18 long between two corners of a part 6
  // across, meshed at 0.11, stayed in the piece before it, and the corner at its end, where
  // two neighbours meet, got no node (each of the three surfaces there cut across it).
  std::vector<std::pair<int, int>> corners;
  const float unit = partLengthUnit(m.ctl.ESIZE);
  EDGE_CORNERS(e, corners, out.spike, unit);
  const float cutApart = 0.2f * unit;

  if (curves) {
    // Rotate each closed polyline to start at its first corner.
    for (int k = 0; k < e.count(); ++k) {
      if (nbl % 2 == 1 && k < nBox) continue;
      int f = k == 0 ? 0 : e.end[k - 1], l = e.end[k] - 1;
      int cpos = -1;
      for (auto& cr : corners)
        if (cr.first == k && cr.second >= f) {
          cpos = cr.second;
          break;
        }
      if (!(cpos > f && cpos < l)) continue;
      int n = l - f + 1, cc = cpos - f;
      std::vector<int> order;  // new position -> old offset
      for (int q = cc; q < n; ++q) order.push_back(q);
      for (int q = 1; q <= cc; ++q) order.push_back(q);
      std::vector<float> x(3 * static_cast<std::size_t>(n)), uu(static_cast<std::size_t>(n)),
          vv(static_cast<std::size_t>(n));
      for (int q = 0; q < n; ++q) {
        int o = f + order[static_cast<std::size_t>(q)];
        for (int d = 0; d < 3; ++d) x[3 * q + d] = e.xyz[3 * o + d];
        uu[q] = e.u[o];
        vv[q] = e.v[o];
      }
      for (int q = 0; q < n; ++q) {
        for (int d = 0; d < 3; ++d) e.xyz[3 * (f + q) + d] = x[3 * q + d];
        e.u[f + q] = uu[q];
        e.v[f + q] = vv[q];
      }
      for (auto& cr : corners) {
        if (cr.first != k) continue;
        int off = cr.second - f;
        int nw = off >= cc ? off - cc : off + (n - 1 - cc);
        cr.second = f + nw;
      }
      std::stable_sort(corners.begin(), corners.end());
    }
  }

  // Cut at the corners.
  std::size_t ci = 0;
  for (int k = 0; k < e.count(); ++k) {
    int f = k == 0 ? 0 : e.end[k - 1], l = e.end[k] - 1;
    std::vector<int> br{f};
    bool startFlag = false, endFlag = false;
    while (ci < corners.size() && corners[ci].first < k) ++ci;
    for (; ci < corners.size() && corners[ci].first == k; ++ci) {
      int cp = corners[ci].second;
      if (cp == br.back()) continue;
      if (dist(e, cp, br.back()) >= cutApart) {
        br.push_back(cp);
      } else if (br.size() == 1) {
        startFlag = true;
      }
    }
    if (br.size() == 1) {
      br.push_back(l);
    } else if (dist(e, l, br.back()) >= cutApart) {
      br.push_back(l);
    } else {
      br.back() = l;
      endFlag = true;
    }
    bool box = k < nBox;
    int pieces = static_cast<int>(br.size()) - 1;
    for (int p = 0; p < pieces; ++p) {
      for (int q = br[static_cast<std::size_t>(p)]; q <= br[static_cast<std::size_t>(p + 1)]; ++q)
        pushPoint(out, &e.xyz[3 * q], e.u[q], e.v[q]);
      out.end.push_back(out.points());
      int t;
      if (box) t = 6;
      else if (pieces == 1) t = startFlag ? 7 : 1;
      else if (p == 0) t = startFlag ? 6 : 4;
      else if (p == pieces - 1) t = endFlag ? 6 : 2;
      else t = 6;
      out.type.push_back(t);
      out.group.push_back(e.group[k]);
    }
  }
  sizeReport(m, ns, out);
}

void DIVIDE_POLY(const float* pts, const float* t, int n, int mp, float* out, int& status, float zero) {
  status = 0;
  if (n <= 1 || mp <= 0) {
    status = 1;
    return;
  }
  if (mp == 1) {
    out[0] = t[0];
    out[1] = t[n - 1];
    return;
  }
  float s = 0;
  for (int i = 1; i < n; ++i) s += DIST3F(pts + 3 * (i - 1), pts + 3 * i);
  if (!(s > zero)) {
    status = 1;
    return;
  }
  float step = s / static_cast<float>(mp);
  out[0] = t[0];
  int written = 1;
  float a = 0;
  for (int i = 1; i < n && written < mp; ++i) {
    float a0 = a;
    a = a + DIST3F(pts + 3 * (i - 1), pts + 3 * i);
    while (written < mp && a >= step * static_cast<float>(written)) {
      float target = step * static_cast<float>(written);
      float g = (a - a0 > zero) ? (target - a0) / (a - a0) : 1.0f;
      out[written] = t[i - 1] + g * (t[i] - t[i - 1]);
      ++written;
    }
  }
  // Rounding may leave the last targets unreached; they fall on the end.
  while (written < mp) out[written++] = t[n - 1];
  out[mp] = t[n - 1];
}

float halfwayAlong(const float* pts, const float* t, int n) {
  if (n <= 1) return n == 1 ? t[0] : 0.0f;
  // Any length counts, however short the polyline (a part measured in metres).
  float out[3];
  int status = 0;
  DIVIDE_POLY(pts, t, n, 2, out, status, 0.0f);
  if (status == 0 && std::isfinite(out[1])) return out[1];
  const int lo = (n - 1) / 2;
  if (lo + 1 >= n || (n - 1) % 2 == 0) return t[lo];
  return 0.5f * (t[lo] + t[lo + 1]);
}

void NEAREST_UV_SEG(Mesher& m, int ns, const float* p1, const float* p2, float u1, float v1,
                    float u2, float v2, const float* q, float& u, float& v, int nseg, float near) {
  const CurSurf& c = m.cur;
  auto clampU = [&](float x) { return x < c.UMIN ? c.UMIN : (x > c.UMAX ? c.UMAX : x); };
  auto clampV = [&](float x) { return x < c.VMIN ? c.VMIN : (x > c.VMAX ? c.VMAX : x); };
  int refinements = 0;
  for (int pass = 1; pass <= 4; ++pass) {
    u1 = clampU(u1), v1 = clampV(v1), u2 = clampU(u2), v2 = clampV(v2);
    if (nseg < 1) nseg = 1;
    float du = (u2 - u1) / static_cast<float>(nseg), dv = (v2 - v1) / static_cast<float>(nseg);
    int best = 1;
    float bestD = 0, bu = u1, bv = v1;
    for (int j = 1; j <= nseg + 1; ++j) {
      float d, su, sv;
      if (j == 1) {
        d = DIST3F(q, p1), su = u1, sv = v1;
      } else if (j == nseg + 1) {
        d = DIST3F(q, p2), su = u2, sv = v2;
      } else {
        su = u1 + static_cast<float>(j - 1) * du;
        sv = v1 + static_cast<float>(j - 1) * dv;
        float p[3];
        EVAL_SURF(m, ns, 1, su, sv, p);
        d = DIST3F(q, p);
      }
      if (j == 1 || d < bestD) {
        bestD = d, best = j, bu = su, bv = sv;
      }
    }
    u = bu;
    v = bv;
    if (bestD > near && refinements < 3) {
      ++refinements;
      float nu1 = u1, nv1 = v1, nu2 = u2, nv2 = v2;
      if (best != nseg + 1) {
        nu2 = u1 + static_cast<float>(best) * du;
        nv2 = v1 + static_cast<float>(best) * dv;
      }
      if (best > 1) {
        nu1 = u1 + static_cast<float>(best - 2) * du;
        nv1 = v1 + static_cast<float>(best - 2) * dv;
      }
      u1 = nu1, v1 = nv1, u2 = nu2, v2 = nv2;
      nseg = 10;
    } else {
      break;
    }
  }
}

}  // namespace pellum
