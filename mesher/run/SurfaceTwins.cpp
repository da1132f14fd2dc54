#include "run/SurfaceTwins.h"

#include <algorithm>
#include <array>
#include <utility>
#include <cmath>
#include <cstddef>
#include <string>
#include <limits>

#include "EditFormat.h"
#include "base/Messages.h"
#include "base/MesherState.h"
#include "base/RunLosses.h"
#include "geom/BSpline.h"
#include "geom/SurfaceProject.h"
#include "geom/UvRegion.h"
#include "store/NodeStore.h"

namespace pellum {

namespace {

constexpr float kPointTol = 1e-3f;   // mm
constexpr float kValueTol = 1e-6f;   // relative, for knots, weights and (u,v) values

bool nearValue(float x, float y) {
  return std::fabs(x - y) <= kValueTol * std::max({1.0f, std::fabs(x), std::fabs(y)});
}

bool nearPoint(const P3& p, const P3& q, float tol) {
  for (int k = 0; k < 3; ++k)
    if (std::fabs(p[k] - q[k]) > tol) return false;
  return true;
}

// Number of real values the surface keeps in SPARR: knots, weights and the range.
long long realCount(const SurfTab& s, int ns) {
  const int i = s.SURF[ns][4];
  const long long k1 = s.SPARI[i], k2 = s.SPARI[i + 1], m1 = s.SPARI[i + 2], m2 = s.SPARI[i + 3];
  const long long kind = s.SPARI[i + 4];
  return (k1 + m1 + 2) + (k2 + m2 + 2) + (kind > 10 ? (k1 + 1) * (k2 + 1) : 0) + 4;
}

bool sameBspline(const SurfTab& s, int a, int b) {
  const int ia = s.SURF[a][4], ib = s.SURF[b][4];
  for (int k = 0; k < 5; ++k)
    if (s.SPARI[ia + k] != s.SPARI[ib + k]) return false;
  const long long nr = realCount(s, a);
  const int ra = s.SURF[a][5], rb = s.SURF[b][5];
  for (long long k = 0; k < nr; ++k)
    if (!nearValue(s.SPARR[ra + k], s.SPARR[rb + k])) return false;
  const long long ncp = static_cast<long long>(s.SPARI[ia] + 1) * (s.SPARI[ia + 1] + 1);
  const int ca = s.SURF[a][6], cb = s.SURF[b][6];
  for (long long k = 0; k < ncp; ++k)
    if (!nearPoint(s.CPT[ca + k], s.CPT[cb + k], kPointTol)) return false;
  return true;
}

// Whether the n points of a line at a0 and of another at b0 are one line: point for
// point, the other way round, or, where both are closed (the last point the first),
// from another of its points either way round: a writer may start a loop anywhere.
template <class Near>
bool sameLine(const Table<P3>& pts, int a0, int b0, int n, Near near) {
  const auto matches = [&](auto index) {
    for (int p = 0; p < n; ++p)
      if (!near(pts[a0 + p], pts[b0 + index(p)])) return false;
    return true;
  };
  if (matches([](int p) { return p; }) || matches([n](int p) { return n - 1 - p; })) return true;
  if (n < 4 || !near(pts[a0], pts[a0 + n - 1]) || !near(pts[b0], pts[b0 + n - 1])) return false;
  const int m = n - 1;  // the loop's points, its closing one left out
  for (int shift = 1; shift < m; ++shift)
    if (matches([=](int p) { return (p + shift) % m; }) || matches([=](int p) { return ((shift - p) % m + m) % m; }))
      return true;
  return false;
}

bool sameBoundary(const Mesher& m, int a, int b) {
  const LinMod& l = m.lin;
  const auto& ra = m.srf.SURF[a];
  const auto& rb = m.srf.SURF[b];
  const int nbl = ra[7];
  const int n3d = ra[10] <= 0 ? 1 : (nbl + 1) / 2;
  for (int k = 0; k < nbl; ++k) {
    const int la = ra[8] + k, lb = rb[8] + k;
    const int a0 = la <= 1 ? 1 : l.BLPT[la - 1] + 1, a1 = l.BLPT[la];
    const int b0 = lb <= 1 ? 1 : l.BLPT[lb - 1] + 1, b1 = l.BLPT[lb];
    if (a1 - a0 != b1 - b0) return false;
    const bool in3d = k < n3d;
    const auto near = [in3d](const P3& pa, const P3& pb) {
      return in3d ? nearPoint(pa, pb, kPointTol) : nearValue(pa[0], pb[0]) && nearValue(pa[1], pb[1]);
    };
    if (!sameLine(l.BPT, a0, b0, a1 - a0 + 1, near)) return false;
  }
  return true;
}

}  // namespace

bool SAME_SURFACE(const Mesher& m, int a, int b) {
  const SurfTab& s = m.srf;
  if (a < 1 || b < 1 || a > s.NSURF || b > s.NSURF || a == b) return false;
  const auto& ra = s.SURF[a];
  const auto& rb = s.SURF[b];
  // Kind 1 (B-spline), the boundary layout and the parameter-curve flag.
  if (ra[3] != 1 || rb[3] != 1 || ra[7] != rb[7] || ra[10] != rb[10]) return false;
  if (ra[7] < 1) return false;
  return sameBspline(s, a, b) && sameBoundary(m, a, b);
}

namespace twins {

bool samePlace(const TwinView& t) {
  if (t.loopNodesA.empty() || t.loopNodesA != t.loopNodesB || t.inside.empty()) return false;
  return std::all_of(t.inside.begin(), t.inside.end(), [&](double d) { return d <= t.tol; });
}

const TwinRule* twinRule(const TwinView& t) {
  for (const TwinRule& r : kTwinRules)
    if (r.holds(t)) return &r;
  return nullptr;
}

}  // namespace twins

namespace {

// The common-edge nodes on the loops of the i-th selected surface, sorted, each once.
std::vector<int> loopNodes(const Mesher& m, int i) {
  const DriverWork& d = m.drv;
  std::vector<int> out;
  const int firstLine = i == 1 ? 1 : d.SLLAST[i - 1] + 2;
  const int lastLine = d.SLLAST[i] + 1;
  for (int L = firstLine; L <= lastLine; ++L)
    for (int k = L == 1 ? 1 : d.CELEND[L - 1] + 1; k <= d.CELEND[L]; ++k)
      if (d.CENID[k] >= 1 && d.CENID[k] <= m.ctl.NNODE) out.push_back(d.CENID[k]);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Whether (u, v) lies inside the loops of the i-th selected surface, or on one of them:
// inside an odd number of them.
bool insideLoops(const Mesher& m, int i, float u, float v) {
  const DriverWork& d = m.drv;
  const int firstLine = i == 1 ? 1 : d.SLLAST[i - 1] + 2;
  const int lastLine = d.SLLAST[i] + 1;
  int in = 0;
  std::vector<float> cross;
  for (int L = firstLine; L <= lastLine; ++L) {
    const int a = L == 1 ? 1 : d.CELEND[L - 1] + 1, b = d.CELEND[L];
    if (b - a < 2) continue;
    cross.assign(static_cast<std::size_t>(b - a + 2), 0.0f);
    int nc = 0, ins = 0;
    PT_IN_LOOP(&d.CEU[a], &d.CEV[a], b - a + 1, u, v, cross.data(), nc, ins);
    if (ins == 2) return true;
    in += ins != 0;
  }
  return in % 2 == 1;
}

// How many points of a surface's mesh are measured against the other surface: spread
// over its mesh, enough to tell a face from another bulging off it.
constexpr std::size_t kInsideSamples = 32;

// Points of surface ns's mesh inside its loops (the i-th selected surface), all on ns:
// the nodes its elements hold off the loops, and the surface's point at the middle in
// (u, v) of each element on loop nodes alone; at most about kInsideSamples of them,
// spread over the elements.  Makes ns current.
std::vector<P3> insidePoints(Mesher& m, int i, int ns, const std::vector<int>& loop) {
  const DriverWork& d = m.drv;
  // (u, v) of each loop node on ns, as the loops give it first.
  std::vector<std::pair<int, std::array<float, 2>>> uv;
  const int firstLine = i == 1 ? 1 : d.SLLAST[i - 1] + 2;
  const int lastLine = d.SLLAST[i] + 1;
  for (int L = firstLine; L <= lastLine; ++L)
    for (int k = L == 1 ? 1 : d.CELEND[L - 1] + 1; k <= d.CELEND[L]; ++k) uv.push_back({d.CENID[k], {d.CEU[k], d.CEV[k]}});
  std::stable_sort(uv.begin(), uv.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<int> elms;
  for (int e = 1; e <= m.ctl.NELEM; ++e)
    if (m.nod.ELM[e].lbl != 0 && m.nod.ELM[e].srf == ns) elms.push_back(e);
  std::vector<P3> out;
  LOAD_SURF(m, ns);
  const std::size_t step = std::max<std::size_t>(1, elms.size() / kInsideSamples);
  for (std::size_t k = 0; k < elms.size(); k += step) {
    const ElmRec& r = m.nod.ELM[elms[k]];
    const int n = std::min(ELM7_NNOD(m.nod.ELMDSC[elms[k]]), 4);
    float u = 0, v = 0;
    bool onLoops = n >= 3;
    for (int c = 0; c < n; ++c) {
      if (!std::binary_search(loop.begin(), loop.end(), r.n[c])) {
        out.push_back(m.nod.XYZ[r.n[c]]);
        onLoops = false;
        break;
      }
      const auto at = std::lower_bound(uv.begin(), uv.end(), r.n[c], [](const auto& x, int id) { return x.first < id; });
      u += at->second[0] / float(n);
      v += at->second[1] / float(n);
    }
    if (!onLoops) continue;
    P3 p{};
    EVAL_SURF(m, ns, 1, u, v, p.data());
    out.push_back(p);
  }
  return out;
}

}  // namespace

std::vector<std::pair<int, int>> FIND_TWINS(Mesher& m, int nsel, const std::vector<char>& meshed) {
  const DriverWork& d = m.drv;
  std::vector<std::pair<int, int>> out;
  std::vector<std::vector<int>> loops(static_cast<std::size_t>(nsel) + 1);
  auto isMeshed = [&](int i) { return static_cast<std::size_t>(i) < meshed.size() && meshed[static_cast<std::size_t>(i)]; };
  std::vector<char> paired(static_cast<std::size_t>(nsel) + 1, 0);
  for (int i = 2; i <= nsel; ++i) {
    for (int j = 1; j < i && !paired[static_cast<std::size_t>(i)]; ++j) {
      if (paired[static_cast<std::size_t>(j)] || (!isMeshed(i) && !isMeshed(j))) continue;
      const auto& bj = d.BOXES[j];
      const auto& bi = d.BOXES[i];
      const double diag = std::sqrt((bj[1] - bj[0]) * (bj[1] - bj[0]) + (bj[3] - bj[2]) * (bj[3] - bj[2]) +
                                    (bj[5] - bj[4]) * (bj[5] - bj[4]));
      twins::TwinView t;
      t.tol = std::max(1e-3, 1e-5 * diag);
      // Boxes of their boundaries apart: not on one place.
      bool apart = false;
      for (int k = 0; k < 6 && !apart; ++k) apart = std::fabs(double(bj[k]) - bi[k]) > t.tol;
      if (apart) continue;
      for (int k : {i, j})
        if (loops[static_cast<std::size_t>(k)].empty()) loops[static_cast<std::size_t>(k)] = loopNodes(m, k);
      // The points of the one meshed (the first, where both are) measured on the other.
      const int from = isMeshed(j) ? j : i, to = from == j ? i : j;
      t.loopNodesA = loops[static_cast<std::size_t>(from)];
      t.loopNodesB = loops[static_cast<std::size_t>(to)];
      if (t.loopNodesA != t.loopNodesB) continue;
      SurfaceProjector onOther(m);
      for (const P3& p : insidePoints(m, from, d.SELSURF[from], t.loopNodesA)) {
        float q[3], uv[2], dist = 0;
        if (!onOther.nearest(d.SELSURF[to], p.data(), q, dist, uv)) break;
        // On the other's surface, but outside its loops: another face of that surface (the
        // other half of a ball whose halves share their rim).
        t.inside.push_back(insideLoops(m, to, uv[0], uv[1]) ? dist : std::numeric_limits<double>::infinity());
        if (!(t.inside.back() <= t.tol)) break;
      }
      if (!twins::twinRule(t)) continue;
      out.emplace_back(d.SELSURF[i], d.SELSURF[j]);
      paired[static_cast<std::size_t>(i)] = paired[static_cast<std::size_t>(j)] = 1;
    }
  }
  return out;
}

int LEAVE_OUT_TWINS(Mesher& m) {
  auto lost = [&](int ns) {
    return std::any_of(m.lostSurfaces.begin(), m.lostSurfaces.end(), [ns](const LostSurface& l) { return l.surface == ns; });
  };
  auto elements = [&](int ns) {
    int n = 0;
    for (int e = 1; e <= m.ctl.NELEM; ++e) n += m.nod.ELM[e].lbl != 0 && m.nod.ELM[e].srf == ns;
    return n;
  };
  int left = 0;
  for (const auto& [later, earlier] : m.drv.TWINS) {
    const bool lostE = lost(earlier), lostL = lost(later);
    if (lostE && lostL) {
      // Each is named with its own reason, and with the other lying on it.
      for (LostSurface& l : m.lostSurfaces)
        if (l.surface == earlier || l.surface == later)
          l.reason += "; LIES ON SURFACE " + kestor::fmtI(l.surface == earlier ? later : earlier, 5) +
                      ", NEITHER MESHED";
      continue;
    }
    const int kept = lostE ? later : lostL ? earlier : std::min(earlier, later);
    const int out = kept == earlier ? later : earlier;
    if (elements(kept) == 0) continue;
    for (int e = 1; e <= m.ctl.NELEM; ++e)
      if (m.nod.ELM[e].lbl != 0 && m.nod.ELM[e].srf == out) DEL_ELM(m, e, 1);
    // What the steps before said of it as given up is not written: it is left out for
    // lying on the other, a face of the part the mesh lacks.
    SURFACE_FOUND(m, out);
    const std::string why = "LIES ON SURFACE " + kestor::fmtI(kept, 5) + ", " + kTwoFacesOnOnePlace;
    SURFACE_LOST(m, out, why);
    const std::string line = "SURFACE " + kestor::fmtI(out, 5) + " " + why + ", LEFT OUT";
    MSGOUT(m, line);
    if (m.nod.ECHO != 1) conLine(m, " " + line);
    ++left;
  }
  // The copies settled: what was held about those not meshed is said now.
  m.drv.TWINS_OPEN = false;
  SAY_HELD(m);
  return left;
}

}  // namespace pellum
