/*
 * Evaluates points, point grids and unit normals of B-spline surfaces, plain or rational.
 * LOAD_SURF copies one surface's sizes, knots and ranges into m.cur. The evaluators read them from
 * there but take control points and weights from the record of the ns they are given, so that
 * surface must be the one loaded last. A point is made by wrapping the parameters at a closed
 * seam, building one basis per direction and summing the control points under both spans. Normals
 * come from differences of such points.
 */
#include "geom/BSpline.h"

#include "BSplineBasis.h"

#include <cmath>
#include <vector>

#include "base/MesherState.h"
#include "store/VecUtil.h"

namespace pellum {

namespace {

// Splits the kind code: 2 and 4 close u, 3 and 4 close v, and 10 added to a kind makes it
// rational. Kind 14 gives cu = cv = rat = 1, kind 12 only cu and rat.
void setClosure(int kind, int& cu, int& cv, int& rat) {
  cu = (kind == 2 || kind == 4 || kind == 12 || kind == 14) ? 1 : 0;
  cv = (kind == 3 || kind == 4 || kind == 13 || kind == 14) ? 1 : 0;
  rat = kind > 10 ? 1 : 0;
}

// On a closed direction a parameter within 0.0001 of the upper end is moved to the lower end, so
// both sides of the seam give exactly the same point.
float wrapU(const CurSurf& c, float u) {
  if (c.CLOSEU == 1 && std::fabs(u - c.U1) < 0.0001f) return c.U0;
  return u;
}
float wrapV(const CurSurf& c, float v) {
  if (c.CLOSEV == 1 && std::fabs(v - c.V1) < 0.0001f) return c.V0;
  return v;
}

// Working storage of the evaluation, kept between calls.
struct EvalWork {
  // The bases count from 1, so slot 0 stays unused. One set per thread keeps concurrent
  // evaluations from overwriting each other.
  std::vector<float> bu = std::vector<float>(kMaxKnots + 2);
  std::vector<float> bv = std::vector<float>(kMaxKnots + 2);
};
EvalWork& work() {
  static thread_local EvalWork w;
  return w;
}

// Sum of the control points weighted by the two bases, divided by the weight sum on a
// rational surface.
void sumPoint(Mesher& m, int ns, const float* bu, int spanu, const float* bv, int spanv,
              float* p) {
  const CurSurf& c = m.cur;
  const auto& rec = m.srf.SURF[ns];
  int kind = m.srf.SPARI[rec[4] + 4];
  int cfirst = rec[6];
  // The weights lie behind both knot vectors, which hold K + M + 2 values each. LOAD_SURF steps
  // through the same layout, so the two must change together.
  int wfirst = rec[5] + (c.K1 + c.M1 + 2) + (c.K2 + c.M2 + 2);
  float x = 0, y = 0, z = 0, s = 0;
  int nu = c.K1 + 1;
  for (int jv = spanv - c.M2; jv <= spanv; ++jv) {
    if (jv < 1 || jv > c.K2 + 1) continue;
    for (int iu = spanu - c.M1; iu <= spanu; ++iu) {
      if (iu < 1 || iu > c.K1 + 1) continue;
      float b = bu[iu] * bv[jv];
      // Points and weights are stored with u running fastest: with K1 = 3 a row has 4 points, and
      // iu = 2, jv = 3 gives offset 2 * 4 + 1 = 9.
      int off = (jv - 1) * nu + iu - 1;
      if (kind > 10) b = b * m.srf.SPARR[wfirst + off];
      const P3& q = m.srf.CPT[cfirst + off];
      x = x + b * q[0];
      y = y + b * q[1];
      z = z + b * q[2];
      if (kind > 10) s = s + b;
    }
  }
  // A weight sum of zero leaves the plain sum undivided instead of dividing by zero.
  if (kind > 10 && s > 0) {
    x = x / s;
    y = y / s;
    z = z / s;
  }
  p[0] = x;
  p[1] = y;
  p[2] = z;
}

}  // namespace

// Fills m.cur from the surface's record; an ns out of range leaves the surface loaded before in
// place. U0 .. V1 is the full parameter range, UMIN .. VMAX the part that runs and default grids
// cover.
void LOAD_SURF(Mesher& m, int ns) {
  if (ns <= 0 || ns > m.srf.NSURF) return;
  CurSurf& c = m.cur;
  const auto& rec = m.srf.SURF[ns];
  int fi = rec[4], fr = rec[5];
  c.K1 = m.srf.SPARI[fi];
  c.K2 = m.srf.SPARI[fi + 1];
  c.M1 = m.srf.SPARI[fi + 2];
  c.M2 = m.srf.SPARI[fi + 3];
  int kind = m.srf.SPARI[fi + 4];
  setClosure(kind, c.CLOSEU, c.CLOSEV, c.RATNL);
  int nku = c.K1 + c.M1 + 2, nkv = c.K2 + c.M2 + 2;
  int r = fr;
  for (int i = 1; i <= nku; ++i) c.UKNOT[i] = m.srf.SPARR[r++];
  for (int i = 1; i <= nkv; ++i) c.VKNOT[i] = m.srf.SPARR[r++];
  // The weights are not copied, only stepped over to reach the four range values; sumPoint reads
  // them from the store.
  if (kind > 10) r += (c.K1 + 1) * (c.K2 + 1);
  c.U0 = m.srf.SPARR[r];
  c.U1 = m.srf.SPARR[r + 1];
  c.V0 = m.srf.SPARR[r + 2];
  c.V1 = m.srf.SPARR[r + 3];
  int nbl = rec[7], first = rec[8];
  if (rec[10] > 0 && nbl > 0 && nbl % 2 == 0) {
    float box[6] = {1000000.0f, 1000000.0f, 1000000.0f, -1000000.0f, -1000000.0f, -1000000.0f};
    for (int l = first + nbl / 2; l <= first + nbl - 1; ++l) {
      int a = (l == 1) ? 1 : m.lin.BLPT[l - 1] + 1;
      for (int k = a; k <= m.lin.BLPT[l]; ++k) {
        float pt[3] = {m.lin.BPT[k][0], m.lin.BPT[k][1], 0.0f};
        for (int d = 0; d < 3; ++d) {
          if (pt[d] < box[d]) box[d] = pt[d];
          if (pt[d] > box[d + 3]) box[d + 3] = pt[d];
        }
      }
    }
    c.UMIN = box[0];
    c.UMAX = box[3];
    c.VMIN = box[1];
    c.VMAX = box[4];
  } else {
    c.UMIN = c.U0;
    c.UMAX = c.U1;
    c.VMIN = c.V0;
    c.VMAX = c.V1;
  }
}

// Fills b[1 .. k + 1] with the basis values at t, zero outside span - mdeg .. span. With mdeg = 2
// and span = 4 only b[2] to b[4] can differ from zero, which is the window sumPoint runs over.
void BSPL_BASIS(int k, int mdeg, float t, const float* knot, float* b, int& span) {
  // The mesher's edge rules of the shared table: spans up to 1e-9 are empty, a vanished
  // basis is taken again from the span's own function, a parameter past the end is at it.
  static const kestor::BasisRules rules{1e-9f, false, true, true};
  const int stride = k + mdeg + 3;
  static thread_local std::vector<float> tab;
  const std::size_t size = static_cast<std::size_t>((mdeg + 2) * stride);
  if (tab.size() < size) tab.resize(size);
  kestor::bsplineBasis(k, mdeg, t, knot, tab.data(), stride, span, rules);
  // The table has one row of stride values per level; the values of the full degree are in its
  // last row, mdeg + 1.
  const float* N = tab.data() + static_cast<std::size_t>((mdeg + 1) * stride);
  // Adding +0 turns a zero of the table into +0, the only zero the mesher's sums gave.
  for (int i = 1; i <= k + 1; ++i) b[i] = (i >= span - mdeg && i <= span) ? N[i] + 0.0f : 0.0f;
}

// Mode 1 gives the point at (u, v), and mode n >= 2 gives n points along u at the fixed v. Mode -1
// gives the point at (u, VMAX), and mode -n gives n points along v at the fixed u. p needs three
// floats per point; mode 0 or an ns out of range leaves it untouched.
void EVAL_SURF(Mesher& m, int ns, int mode, float u, float v, float* p) {
  if (mode == 0 || ns <= 0 || ns > m.srf.NSURF) return;
  const CurSurf& c = m.cur;
  EvalWork& w = work();
  int spanu = 0, spanv = 0;
  if (mode == 1 || mode >= 2) {
    float vv = wrapV(c, v);
    BSPL_BASIS(c.K2, c.M2, vv, c.VKNOT, w.bv.data(), spanv);
    int n = mode == 1 ? 1 : mode;
    for (int i = 1; i <= n; ++i) {
      float ui = u;
      // The last parameter is set to UMAX itself, so rounding cannot miss the end. Five points
      // over 0 .. 1 lie at 0, 0.25, 0.5, 0.75 and 1.
      if (mode >= 2) ui = (i == n) ? c.UMAX : c.UMIN + (i - 1) * (c.UMAX - c.UMIN) / (n - 1);
      ui = wrapU(c, ui);
      BSPL_BASIS(c.K1, c.M1, ui, c.UKNOT, w.bu.data(), spanu);
      sumPoint(m, ns, w.bu.data(), spanu, w.bv.data(), spanv, p + 3 * (i - 1));
    }
    if (mode >= 2 && c.CLOSEU == 1)
      for (int k = 0; k < 3; ++k) p[3 * (n - 1) + k] = p[k];
    return;
  }
  // Runs along v, and the single point at VMAX.
  float uu = wrapU(c, u);
  BSPL_BASIS(c.K1, c.M1, uu, c.UKNOT, w.bu.data(), spanu);
  int n = mode == -1 ? 1 : -mode;
  for (int i = 1; i <= n; ++i) {
    float vi;
    if (mode == -1) {
      vi = c.VMAX;
    } else {
      vi = (i == n) ? c.VMAX : c.VMIN + (i - 1) * (c.VMAX - c.VMIN) / (n - 1);
    }
    vi = wrapV(c, vi);
    BSPL_BASIS(c.K2, c.M2, vi, c.VKNOT, w.bv.data(), spanv);
    sumPoint(m, ns, w.bu.data(), spanu, w.bv.data(), spanv, p + 3 * (i - 1));
  }
  if (mode <= -2 && c.CLOSEV == 1)
    for (int k = 0; k < 3; ++k) p[3 * (n - 1) + k] = p[k];
}

namespace {

// Picks the number of grid intervals from the control point count. With mdeg > 1, k = 12 gives 12
// - 2 = 10, while a closed k = 8 gives 7, doubled to 14 and raised to 20.
int gridCount(int k, int mdeg, int closed) {
  int n;
  if (mdeg == 1 || k <= 5) {
    n = k;
  } else if (k <= 20) {
    n = k - k / 5;
  } else if (k <= 50) {
    n = 20;
  } else if (k <= 80) {
    n = k / 2;
  } else {
    n = 40;
  }
  if (closed) {
    n = 2 * n;
    if (n < 20) n = 20;
  }
  // Brings large counts below the grid's limit by whole division: 500 becomes 500 / 3 = 166.
  if (n >= 200) n = n / (n / 200 + 1);
  if (n <= 1) {
    n = 3;
  } else if (mdeg > 1 && n < 10) {
    n = 10;
  }
  return n;
}

void gridValues(int k, int mdeg, int n, float lo, float hi, float* t) {
  if (mdeg >= 2 && k >= 3 && n >= 3) {
    float h = (hi - lo) / (static_cast<float>(n) - 0.6f);
    t[1] = lo;
    t[n + 1] = hi;
    for (int i = 2; i <= n; ++i) t[i] = lo + (static_cast<float>(i) - 1.3f) * h;
  } else {
    for (int i = 1; i <= n; ++i) t[i] = lo + (i - 1) * (hi - lo) / n;
    t[n + 1] = hi;
  }
}

}  // namespace

// nu and nv count intervals, so the grid has one more point each way; the counts used are handed
// back. given = 1 takes the u values from the caller, 2 the v values, 3 both, read from index 1 to
// count + 1. Counts of zero or less are chosen here for directions not given.
void SURF_GRID(Mesher& m, int ns, int& nu, int& nv, float* x, float* y, float* z, int given,
               float* uvals, float* vvals) {
  if (ns <= 0 || ns > m.srf.NSURF) return;
  const CurSurf& c = m.cur;
  bool gu = (given == 1 || given == 3), gv = (given == 2 || given == 3);
  if (!gu && nu <= 0) nu = gridCount(c.K1, c.M1, c.CLOSEU);
  if (!gv && nv <= 0) nv = gridCount(c.K2, c.M2, c.CLOSEV);
  // The grid holds 200 values per direction.
  if (nu > 199) nu = 199;
  if (nv > 199) nv = 199;
  if (nu < 1) nu = 1;
  if (nv < 1) nv = 1;
  float tu[201], tv[201];
  if (gu) {
    for (int i = 1; i <= nu + 1; ++i) tu[i] = uvals[i];
  } else {
    gridValues(c.K1, c.M1, nu, c.UMIN, c.UMAX, tu);
  }
  if (gv) {
    for (int j = 1; j <= nv + 1; ++j) tv[j] = vvals[j];
  } else {
    gridValues(c.K2, c.M2, nv, c.VMIN, c.VMAX, tv);
  }
  static thread_local std::vector<float> bvcols;
  static thread_local std::vector<int> spanv;
  // The v bases are computed once per grid value and reused for every u, since they do not depend
  // on it.
  const int stride = c.K2 + 2;
  bvcols.resize(static_cast<std::size_t>(stride * (nv + 2)));
  spanv.resize(static_cast<std::size_t>(nv + 2));
  for (int j = 1; j <= nv + 1; ++j)
    BSPL_BASIS(c.K2, c.M2, wrapV(c, tv[j]), c.VKNOT, bvcols.data() + stride * j, spanv[j]);
  std::vector<float> bu(static_cast<std::size_t>(c.K1 + 2));
  for (int i = 1; i <= nu + 1; ++i) {
    int spanu = 0;
    BSPL_BASIS(c.K1, c.M1, wrapU(c, tu[i]), c.UKNOT, bu.data(), spanu);
    for (int j = 1; j <= nv + 1; ++j) {
      float p[3];
      sumPoint(m, ns, bu.data(), spanu, bvcols.data() + stride * j, spanv[j], p);
      // Rows are always 200 apart, whatever nu is: i = 3, j = 2 goes to 202.
      int at = (j - 1) * 200 + (i - 1);
      x[at] = p[0];
      y[at] = p[1];
      z[at] = p[2];
    }
  }
  // A closed direction's last row repeats the first only when the grid runs
  // round the whole period (both ends at the seam); a grid over part of the
  // range keeps the points of its own last value.
  if (c.CLOSEU == 1 && wrapU(c, tu[nu + 1]) == wrapU(c, tu[1]))
    for (int j = 1; j <= nv + 1; ++j) {
      int to = (j - 1) * 200 + nu, from = (j - 1) * 200;
      x[to] = x[from], y[to] = y[from], z[to] = z[from];
    }
  if (c.CLOSEV == 1 && wrapV(c, tv[nv + 1]) == wrapV(c, tv[1]))
    for (int i = 1; i <= nu + 1; ++i) {
      int to = nv * 200 + i - 1, from = i - 1;
      x[to] = x[from], y[to] = y[from], z[to] = z[from];
    }
}

// Crosses two unit tangents taken as differences from the point at (u, v). Status 1 means a
// parameter range is too small, 2 that no tangent pair was found, 3 that the cross product could
// not be normalised; n is left unwritten for 1 and 2.
void SURF_NORMAL(Mesher& m, int ns, float u, float v, const float* /*pref*/, float* n,
                 int& status) {
  status = 0;
  const CurSurf& c = m.cur;
  float p0[3];
  EVAL_SURF(m, ns, 1, u, v, p0);
  float ru = c.U1 - c.U0, rv = c.V1 - c.V0;
  if (ru < 1e-6f || rv < 1e-6f) {
    status = 1;
    return;
  }
  float du = ru / static_cast<float>(2 * c.K1 * c.M1 + 1);
  float dv = rv / static_cast<float>(2 * c.K2 * c.M2 + 1);
  // The cap decides until K * M reaches 50; a 3 by 3 direction would step 1/19 of the range and is
  // held to 1/100.
  if (du > ru / 100) du = ru / 100;
  if (dv > rv / 100) dv = rv / 100;
  float um = c.U0 + 0.5f * ru, vm = c.V0 + 0.5f * rv;
  // The quarter of the range decides the directions, so that the steps lead inwards. Each pair in
  // dirs is ordered to keep the sense of +u cross +v: in quarter 2, -v cross +u is the same as +u
  // cross +v.
  int quad = (u < um && v < vm) ? 1 : (u < um ? 2 : (v < vm ? 3 : 4));
  // Directions of the two tangents: 1 = +u, 2 = +v, -1 = -u, -2 = -v.
  static const int dirs[5][2] = {{0, 0}, {1, 2}, {-2, 1}, {2, -1}, {-1, -2}};
  auto clampU = [&](float x) { return x < c.U0 ? c.U0 : (x > c.U1 ? c.U1 : x); };
  auto clampV = [&](float x) { return x < c.V0 ? c.V0 : (x > c.V1 ? c.V1 : x); };
  float t[2][3];
  float step[2] = {du, dv};  // by direction: [0] u, [1] v
  int attempt = 0;
  bool failed[2] = {false, false};
  for (int which = 0; which < 2; ++which) {
    int d = dirs[quad][which];
    int ax = (d == 1 || d == -1) ? 0 : 1;
    float sg = d > 0 ? 1.0f : -1.0f;
    for (;;) {
      // The count runs on over both tangents. Steps triple after each failure, and from the sixth
      // attempt on the difference is taken to the end of the range, after which a failure is
      // final.
      ++attempt;
      float uu = u, vv = v;
      if (attempt >= 6) {
        if (ax == 0) uu = sg > 0 ? c.U1 : c.U0;
        else vv = sg > 0 ? c.V1 : c.V0;
      } else if (ax == 0) {
        uu = clampU(u + sg * step[0]);
      } else {
        vv = clampV(v + sg * step[1]);
      }
      float q[3];
      EVAL_SURF(m, ns, 1, uu, vv, q);
      for (int k = 0; k < 3; ++k) t[which][k] = q[k] - p0[k];
      int st = 0;
      float len = 0, tol = 0.01f;
      UNITV3T(t[which], st, len, tol);
      if (st == 1) break;
      if (attempt >= 6) {
        failed[which] = true;
        break;
      }
      step[ax] *= 3.0f;
    }
    if (failed[which]) break;
  }
  if (failed[0] || failed[1]) {
    // Second scheme: both tangents towards two points of the range's border.
    int w = failed[0] ? 0 : 1;
    // A failed u tangent picks a line of constant v just inside the nearer v border, with points
    // at both u ends; a failed v tangent does the same with u and v exchanged. Within each pair
    // the order of a and b keeps the normal's sense.
    int key;  // which pair of border points
    if ((w == 0 && quad == 1) || (w == 1 && quad == 3)) key = 1;
    else if ((w == 0 && quad == 2) || (w == 1 && quad == 1)) key = 2;
    else if ((w == 0 && quad == 4) || (w == 1 && quad == 2)) key = 3;
    else key = 4;
    float sdu = du, sdv = dv;
    bool ok = false;
    for (int tries = 0; tries < 7 && !ok; ++tries) {
      float a[2], b[2];
      switch (key) {
        case 1: a[0] = c.U1, a[1] = c.V0 + sdv, b[0] = c.U0, b[1] = c.V0 + sdv; break;
        case 2: a[0] = c.U0 + sdu, a[1] = c.V0, b[0] = c.U0 + sdu, b[1] = c.V1; break;
        case 3: a[0] = c.U0, a[1] = c.V1 - sdv, b[0] = c.U1, b[1] = c.V1 - sdv; break;
        default: a[0] = c.U1 - sdu, a[1] = c.V1, b[0] = c.U1 - sdu, b[1] = c.V0; break;
      }
      float qa[3], qb[3];
      EVAL_SURF(m, ns, 1, a[0], a[1], qa);
      EVAL_SURF(m, ns, 1, b[0], b[1], qb);
      int s1 = 0, s2 = 0;
      float l1 = 0, l2 = 0, tol1 = 0.01f, tol2 = 0.01f;
      for (int k = 0; k < 3; ++k) {
        t[0][k] = qa[k] - p0[k];
        t[1][k] = qb[k] - p0[k];
      }
      UNITV3T(t[0], s1, l1, tol1);
      UNITV3T(t[1], s2, l2, tol2);
      if (s1 == 1 && s2 == 1) {
        ok = true;
      } else if (key == 1 || key == 3) {
        sdv *= 3.0f;
      } else {
        sdu *= 3.0f;
      }
    }
    if (!ok) {
      status = 2;
      return;
    }
  }
  float nn[3];
  CROSS3(t[0], t[1], nn);
  int st = 0;
  float len = 0;
  UNITV3(nn, st, len);
  for (int k = 0; k < 3; ++k) n[k] = nn[k];
  if (st != 1) status = 3;
}

}  // namespace pellum
