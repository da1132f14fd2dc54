/*
 * Decides whether a point lies inside loops by collecting where a line through it crosses them and
 * counting the crossings up to the point. ptInLoop does both for one loop; isoCross only collects
 * over several loops, and parity then counts. UV_INSIDE chains the two for a (u, v) point.
 * Segments join consecutive points only, so a loop must repeat its first point at its end to be
 * closed.
 */
#include "geom/UvRegion.h"

#include <cmath>

#include "base/MesherState.h"
#include "store/VecUtil.h"

namespace pellum {

namespace {

// Crossings are y values on the line x = x0; ins is 0 outside, 1 inside, 2 on the boundary. Each
// segment adds at most one, so cross needs room for m - 1.
void ptInLoop(const float* x, const float* y, int m, float x0, float y0, float* cross, int& nc,
              int& ins, float tol) {
  nc = 0;
  ins = 0;
  int sp = 0;
  for (int i = 0; i < m; ++i) {
    int s = 0;
    CMP_TOL(x0, x[i], tol, s);
    if (i > 0) {
      if (sp == 2 && s == 2) {
        float lo = y[i - 1] < y[i] ? y[i - 1] : y[i];
        float hi = y[i - 1] < y[i] ? y[i] : y[i - 1];
        if (y0 >= lo && y0 <= hi) {
          ins = 2;
          return;
        }
      } else if (s == 2 && sp == 1) {
        cross[nc++] = y[i];
      } else if (sp == 2 && s == 1) {
        cross[nc++] = y[i - 1];
      } else if ((sp == 1 && s == 3) || (sp == 3 && s == 1)) {
        cross[nc++] = y[i] + (x0 - x[i]) * (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
      }
    }
    sp = s;
  }
  if (nc == 0) {
    ins = 0;
    return;
  }
  int cnt = 0;
  for (int k = 0; k < nc; ++k) {
    if (std::fabs(y0 - cross[k]) < tol) {
      ins = 2;
      return;
    }
    // With crossings 0 and 2, y0 = 1 has one at or below it and is inside; y0 = 3 has two and is
    // outside.
    if (y0 >= cross[k]) ++cnt;
  }
  ins = (cnt % 2 == 1) ? 1 : 0;
}

void isoCross(const float* u, const float* v, float t0, float t1, float x0, int pcf,
              const int* lend, int nl, float* cross, int& nc, int dir, int& err, float tol,
              int room) {
  nc = 0;
  err = 0;
  auto add = [&](float r) {
    if (nc >= room) {
      err = 1;
      return false;
    }
    cross[nc++] = r;
    return true;
  };
  // With pcf 0 the ends t0 and t1 count as crossings, so the box is the outer border and loops cut
  // holes. For 0..10 and a loop crossed at 4 and 6, t = 2 is inside and t = 5 outside.
  if (pcf == 0 && !add(t0)) return;
  int start = 0;
  for (int l = 0; l < nl; ++l) {
    // The 1-based last point serves as the 0-based end of the range and as the start of the next
    // loop.
    int end = lend[l];  // 1-based last point
    int sp = 0;
    for (int p = start; p < end; ++p) {
      float c = dir == 1 ? v[p] : u[p];
      float r = dir == 1 ? u[p] : v[p];
      int s = 0;
      CMP_TOL(x0, c, tol, s);
      if (p > start) {
        float cp = dir == 1 ? v[p - 1] : u[p - 1];
        float rp = dir == 1 ? u[p - 1] : v[p - 1];
        bool ok = true;
        if (s == 2 && sp == 1) {
          ok = add(r);
        } else if (sp == 2 && s == 1) {
          ok = add(rp);
        } else if ((sp == 1 && s == 3) || (sp == 3 && s == 1)) {
          float x = r + (x0 - c) * (r - rp) / (c - cp);
          if (x < t0) x = t0;
          if (x > t1) x = t1;
          ok = add(x);
        }
        if (!ok) return;
      }
      sp = s;
    }
    start = end;
  }
  if (pcf == 0) add(t1);
}

// Crossings may come in any order. The first one found within tol of t settles the result as
// onValue, before any counting.
void parity(float t, const float* cross, int nc, int& ins, float tol, int onValue) {
  ins = 0;
  if (nc == 0) return;
  int cnt = 0;
  for (int k = 0; k < nc; ++k) {
    if (std::fabs(t - cross[k]) < tol) {
      ins = onValue;
      return;
    }
    if (t >= cross[k]) ++cnt;
  }
  ins = cnt % 2 == 1 ? 1 : 0;
}

}  // namespace

void PT_IN_LOOP(const float* x, const float* y, int m, float x0, float y0, float* cross,
                int& nc, int& ins) {
  ptInLoop(x, y, m, x0, y0, cross, nc, ins, 0.0001f);
}

void PT_IN_LOOP_TOL(const float* x, const float* y, int m, float x0, float y0, float* cross,
                    int& nc, int& ins, float& tol) {
  // The default is also written back to the caller's tol.
  if (tol <= 0) tol = 0.01f;
  ptInLoop(x, y, m, x0, y0, cross, nc, ins, tol);
}

void ISO_CROSS(const float* u, const float* v, float t0, float t1, float x0, int pcf,
               const int* lend, int nl, float* cross, int& nc, int dir, int& err, float& tol) {
  if (tol <= 0) tol = 0.01f;
  isoCross(u, v, t0, t1, x0, pcf, lend, nl, cross, nc, dir, err, tol, 100);
}

void ISO_CROSS_FIX(const float* u, const float* v, float t0, float t1, float x0, int pcf,
                   const int* lend, int nl, float* cross, int& nc, int dir, int& err) {
  isoCross(u, v, t0, t1, x0, pcf, lend, nl, cross, nc, dir, err, 1e-5f, 1000);
}

void CROSS_PARITY(float t, const float* cross, int nc, int& ins) {
  parity(t, cross, nc, ins, 0.0001f, 0);
}

void CROSS_PARITY_ON(float t, const float* cross, int nc, int& ins) {
  parity(t, cross, nc, ins, 0.0005f, 1);
}

void UV_INSIDE(Mesher& m, float u, float v, const float* bu, const float* bv, const int* lend,
               int nl, int pcf, int& ins) {
  // 100 values is the room ISO_CROSS assumes. A point within 0.0001 of a crossing in u counts as
  // outside.
  float cross[100];
  int nc = 0, err = 0;
  float tol = 0.005f;
  ISO_CROSS(bu, bv, m.cur.U0, m.cur.U1, v, pcf, lend, nl, cross, nc, 1, err, tol);
  CROSS_PARITY(u, cross, nc, ins);
}

void DIST_PT_SEG2D(const float* a, const float* b, const float* c, float& d, float& t) {
  float ex = b[0] - a[0], ey = b[1] - a[1];
  float l = std::sqrt(ex * ex + ey * ey);
  auto dist = [](const float* p, float qx, float qy) {
    return std::sqrt((p[0] - qx) * (p[0] - qx) + (p[1] - qy) * (p[1] - qy));
  };
  // A segment this short is treated as the point a, which avoids dividing by its length.
  if (l < 0.0001f) {
    d = dist(c, a[0], a[1]);
    t = 0;
    return;
  }
  // t is the foot of c on the segment as a fraction of its length, snapped to the ends. For a =
  // (0, 0), b = (4, 0), c = (1, 3) it is 4 / 16 = 0.25 and d is 3.
  t = (ex * (c[0] - a[0]) + ey * (c[1] - a[1])) / (l * l);
  if (t < 0.0001f) {
    t = 0;
    d = dist(c, a[0], a[1]);
  } else if (t > 0.9999f) {
    t = 1;
    d = dist(c, b[0], b[1]);
  } else {
    d = dist(c, a[0] + t * ex, a[1] + t * ey);
  }
}

void DIST2D(const float* a, const float* b, float& d) {
  d = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]));
}

}  // namespace pellum
