/*
 * Gathers a surface's trim curves from the boundary line tables and lays interior grid points over
 * its parameter box. Both grid routines take their spacing from gridValues as fractions of the box
 * sides and hand candidates to takePoint, which drops those on the border and evaluates the rest.
 * The trimmed routine also cuts each constant-v row with the trim loops and keeps the points
 * between an entering and a leaving crossing. The box limits are read from m.cur, so ns must be
 * the surface loaded there.
 */
#include "altrun/AltSurface.h"

#include <cstdlib>
#include <new>
#include <vector>

#include "alt/SurfaceParms.h"
#include "base/Messages.h"
#include "base/MesherState.h"
#include "geom/BSpline.h"
#include "geom/UvRegion.h"
#include "store/VecUtil.h"

namespace pellum {

void GET_TRIM_LINES(Mesher& m, int ns, TrimLoops& loops, int& pcf, int& err, bool quiet) {
  loops = TrimLoops{};
  err = 0;
  if (ns <= 0 || ns > m.srf.NSURF) {
    err = 1;
    return;
  }
  const auto& rec = m.srf.SURF[ns];
  const int nbl = rec[7], f = rec[8];
  if (rec[2] <= 0 || nbl <= 1) {
    err = 1;
    return;
  }
  pcf = nbl % 2 == 0 ? 1 : 0;
  // With 4 boundary lines k runs over 3 and 4; with 5 lines it runs over 4 and 5.
  const int k0 = nbl % 2 == 0 ? nbl / 2 + 1 : (nbl + 1) / 2 + 1;
  for (int k = k0; k <= nbl; ++k) {
    if (loops.nl + 1 > kMaxTrimLoops) {
      if (!quiet) {
        conLine(m, " ARRAY ICUR EXCEEDS LIMIT 300");
      }
      // The loops gathered so far stay in loops, so a caller must test err before using them.
      err = 1;
      return;
    }
    const int l = f + k - 1;
    const int a = l <= 1 ? 1 : m.lin.BLPT[l - 1] + 1, b = m.lin.BLPT[l];
    for (int p = a; p <= b; ++p) {
      loops.u.push_back(m.lin.BPT[p][0]);
      loops.v.push_back(m.lin.BPT[p][1]);
    }
    loops.lend.push_back(static_cast<int>(loops.u.size()));
    ++loops.nl;
  }
}

namespace {

// The inner grid values of both directions; false (err set) when the surface does not
// suit the routine.
bool gridValues(Mesher& m, int ns, int nu, int nv, float vLine, float uLine, bool trimmed,
                std::vector<float>& uval, std::vector<float>& vval, int& err) {
  err = 0;
  if (ns <= 0 || ns > m.srf.NSURF) {
    err = 1;
    return false;
  }
  const auto& rec = m.srf.SURF[ns];
  if (rec[2] <= 0 || (trimmed ? rec[7] < 2 : rec[7] >= 2)) err = 1;
  if (err != 0 && !trimmed) return false;
  if (rec[3] != 1) {
    err = 1;
    return false;
  }
  const CurSurf& c = m.cur;
  uval.assign(nu + 1, 0.0f);
  vval.assign(nv + 1, 0.0f);
  alt::get_2d_surf_parms(surfacePoint(m, ns), c.UMIN, c.UMAX, c.VMIN, c.VMAX, nu, vLine, nv,
                         uLine, uval.data(), vval.data());
  return err == 0;
}

// A grid point more than 1e-5 from every border of the box, evaluated and appended.
void takePoint(Mesher& m, int ns, float u, float v, std::vector<float>& p,
               std::vector<float>& uout, std::vector<float>& vout, int& npt, int cap) {
  const CurSurf& c = m.cur;
  const float tol = 1e-5f;
  if (npt >= cap) return;
  if (u - c.UMIN <= tol || c.UMAX - u <= tol || v - c.VMIN <= tol || c.VMAX - v <= tol) return;
  float x[3];
  EVAL_SURF(m, ns, 1, u, v, x);
  p.insert(p.end(), x, x + 3);
  uout.push_back(u);
  vout.push_back(v);
  ++npt;
}

}  // namespace

alt::SurfacePoint surfacePoint(Mesher& m, int ns) {
  // The returned function keeps a reference to m and must not outlive it.
  return [&m, ns](float u, float v, float* xyz) { EVAL_SURF(m, ns, 1, u, v, xyz); };
}

void GRID_PTS(Mesher& m, int ns, int nu, int nv, float vLine, float uLine,
              std::vector<float>& p, std::vector<float>& uout, std::vector<float>& vout,
              int& npt, int& err) {
  npt = 0;
  p.clear(), uout.clear(), vout.clear();
  // This return comes before err is written, so a grid that is too small leaves the caller's err
  // as it was.
  if (nu <= 1 || nv <= 1) return;
  std::vector<float> uval, vval;
  if (!gridValues(m, ns, nu, nv, vLine, uLine, false, uval, vval, err)) return;
  const CurSurf& c = m.cur;
  // The cap lies above the (nu - 1) * (nv - 1) points the loops can offer: for a 4 x 3 grid it is
  // 20 against 6.
  const int cap = (nu + 1) * (nv + 1);
  for (int j = 1; j < nv; ++j) {
    const float v = c.VMIN + (c.VMAX - c.VMIN) * vval[j];
    for (int i = 1; i < nu; ++i)
      takePoint(m, ns, c.UMIN + (c.UMAX - c.UMIN) * uval[i], v, p, uout, vout, npt, cap);
  }
}

void TRIM_GRID_PTS(Mesher& m, int ns, int nu, int nv, float vLine, float uLine,
                   std::vector<float>& p, std::vector<float>& uout, std::vector<float>& vout,
                   int& npt, int& err) {
  npt = 0;
  p.clear(), uout.clear(), vout.clear();
  if (nu <= 1 || nv <= 1) return;
  err = 0;
  if (ns <= 0 || ns > m.srf.NSURF || m.srf.SURF[ns][2] <= 0 || m.srf.SURF[ns][7] < 2) {
    err = 1;
    return;
  }
  TrimLoops loops;
  int pcf = 0;
  GET_TRIM_LINES(m, ns, loops, pcf, err, true);
  if (err != 0) return;
  std::vector<float> uval, vval;
  if (!gridValues(m, ns, nu, nv, vLine, uLine, true, uval, vval, err)) return;
  const CurSurf& c = m.cur;
  const int cap = (nu + 1) * (nv + 1);
  std::vector<float> cross(1000);
  for (int j = 1; j < nv; ++j) {
    const float v = c.VMIN + (c.VMAX - c.VMIN) * vval[j];
    int nc = 0, cerr = 0;
    ISO_CROSS_FIX(loops.u.data(), loops.v.data(), c.UMIN, c.UMAX, v, pcf, loops.lend.data() + 1,
                  loops.nl, cross.data(), nc, 1, cerr);
    if (cerr != 0) {
      err = 1;
      return;
    }
    // The walk along the row takes the crossings one after another, so they must ascend.
    SORT_R(cross.data(), nc);
    DEDUP_PAIRS(cross.data(), nc);
    // An odd number of crossings cannot be paired into entering and leaving ones; such a row gives
    // no points and the next row goes on.
    if (nc == 0 || nc % 2 != 0) continue;
    // The inside flag flips at every crossing passed.
    int next = 0;
    // With crossings 0.2 and 0.6, u = 0.1 is outside, 0.2 and 0.4 are inside and 0.6 is outside
    // again. The index next does not move back, which relies on u ascending along the row.
    bool inside = false;
    for (int i = 1; i < nu; ++i) {
      const float u = c.UMIN + (c.UMAX - c.UMIN) * uval[i];
      while (next < nc && u >= cross[next]) inside = !inside, ++next;
      if (inside && next < nc) takePoint(m, ns, u, v, p, uout, vout, npt, cap);
    }
  }
}

}  // namespace pellum
