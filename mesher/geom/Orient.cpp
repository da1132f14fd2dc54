/*
 * Makes the boundary loops of a surface run in the direction the mesher expects, and parks the
 * model lines on disk while their tables are borrowed. ORIENT_BDY lets LOOP_ORIENT judge each
 * (u,v) curve and turns a wrong one together with its 3-D line. A surface without such curves goes
 * to ORIENT_BOX, which locates points of its single line on a traced outline of the parameter box
 * through DIST_PT_POLY and reads the direction from their order. PTL_WRITE empties the line
 * tables, so PTL_READ has to run before the model lines are used again.
 */
#include "geom/Orient.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "base/MesherState.h"
#include "store/VecUtil.h"
#include "geom/BSpline.h"
#include "geom/UvRegion.h"

namespace pellum {

namespace {

int lineFirst(Mesher& m, int l) { return l <= 1 ? 1 : m.lin.BLPT[l - 1] + 1; }

// Swaps points from both ends inwards, in place. With uvOnly the third component of each point
// stays where it is.
void reverseLine(Mesher& m, int l, bool uvOnly) {
  int a = lineFirst(m, l), b = m.lin.BLPT[l];
  while (a < b) {
    P3& pa = m.lin.BPT[a];
    P3& pb = m.lin.BPT[b];
    if (uvOnly) {
      std::swap(pa[0], pb[0]);
      std::swap(pa[1], pb[1]);
    } else {
      std::swap(pa, pb);
    }
    ++a;
    --b;
  }
}

std::string ptlPath(const Mesher& m) {
  if (m.scratchDir.empty()) return "velt.ptl";
  return (std::filesystem::path(m.scratchDir) / "velt.ptl").string();
}

}  // namespace

void ORIENT_BDY(Mesher& m, int ns, int& flipped) {
  flipped = 0;
  if (ns <= 0 || ns > m.srf.NSURF) return;
  LOAD_SURF(m, ns);
  const auto& rec = m.srf.SURF[ns];
  int nbl = rec[7], first = rec[8];
  if (rec[10] <= 0 || nbl <= 1) {
    ORIENT_BOX(m, ns, flipped);
    return;
  }
  int k0, twinShift;
  bool even = nbl % 2 == 0;
  if (even) {
    k0 = nbl / 2 + 1;
    twinShift = 0;
  } else {
    k0 = (nbl + 1) / 2 + 1;
    twinShift = 1;
  }
  std::vector<float> u, v;
  for (int k = k0; k <= nbl; ++k) {
    int l = first + k - 1;
    int a = lineFirst(m, l), b = m.lin.BLPT[l];
    u.clear();
    v.clear();
    for (int p = a; p <= b; ++p) {
      u.push_back(m.lin.BPT[p][0]);
      v.push_back(m.lin.BPT[p][1]);
    }
    int ori = 0;
    LOOP_ORIENT(m, ns, u.data(), v.data(), static_cast<int>(u.size()), ori);
    // Only an even count has an outer loop among its curves, the first one, wanted
    // counter-clockwise. The rest are holes, wanted clockwise. An undecided result (0) leaves the
    // curve as it is.
    int expected = (even && k == k0) ? 1 : 2;
    if (ori != 0 && ori != expected) {
      reverseLine(m, l, true);
      int twin = first + (k - k0) + twinShift;  // the k-th (u,v) curve's 3-D line
      reverseLine(m, twin, false);
      flipped = 1;
    }
  }
}

void LOOP_ORIENT(Mesher& m, int ns, const float* u, const float* v, int n, int& ori) {
  ori = 0;
  LOAD_SURF(m, ns);
  if (n <= 2) {
    ori = 1;
    return;
  }
  // The test starts from the middle of the longest segment, which keeps the iso-line through it
  // well away from that segment's end points, where crossings are ambiguous.
  int best = 0;
  float bestLen = -1;
  for (int i = 0; i + 1 < n; ++i) {
    float du = u[i + 1] - u[i], dv = v[i + 1] - v[i];
    float len = std::sqrt(du * du + dv * dv);
    if (len > bestLen) {
      bestLen = len;
      best = i;
    }
  }
  float mu = 0.5f * (u[best] + u[best + 1]), mv = 0.5f * (v[best] + v[best + 1]);
  float du = u[best + 1] - mu, dv = v[best + 1] - mv;
  static thread_local float cross[1000];
  int nc = 0, err = 0, lend[1] = {n};
  int dir;
  float along;
  // The iso-line is the one that cuts the segment more steeply: a segment running mainly along u
  // is crossed by u = mu, giving v values.
  if (std::fabs(du) > std::fabs(dv)) {
    dir = 2;  // the line u = mu, crossings are v values
    along = mv;
    ISO_CROSS_FIX(u, v, m.cur.V0, m.cur.V1, mu, 1, lend, 1, cross, nc, dir, err);
  } else {
    dir = 1;
    along = mu;
    ISO_CROSS_FIX(u, v, m.cur.U0, m.cur.U1, mv, 1, lend, 1, cross, nc, dir, err);
  }
  if (nc == 0) return;
  SORT_R(cross, nc);
  DEDUP_PAIRS(cross, nc);
  // A closed loop is crossed an even number of times, so an odd count means a crossing was missed
  // or merged and ori stays 0.
  if (nc == 0 || nc % 2 == 1) return;
  // Sorted crossings pair up as (1,2), (3,4) and so on, with the inside of the loop between the
  // two of a pair. The crossing nearest the segment's middle is the segment itself, and its
  // partner shows which side is inside.
  int near = 0;
  float nd = std::fabs(cross[0] - along);
  for (int i = 1; i < nc; ++i)
    if (std::fabs(cross[i] - along) < nd) {
      nd = std::fabs(cross[i] - along);
      near = i;
    }
  // Position counted from 1: even -> previous, odd -> next.
  int partner = ((near + 1) % 2 == 0) ? near - 1 : near + 1;
  float wu = 0, wv = 0;
  if (dir == 2) {
    wv = cross[partner] - mv;
  } else {
    wu = cross[partner] - mu;
  }
  // Cross product of the segment's direction and the way inside. With crossings 0 and 4, the
  // segment at v = 0 and du > 0, wv is 4 and z is positive: the inside lies to the left, so the
  // loop is counter-clockwise.
  float z = du * wv - dv * wu;
  ori = z > 0 ? 1 : 2;
}

void DIST_PT_POLY(const float* p, const float* pts, int first, int last, float& d, float& s) {
  auto P = [&](int i) { return pts + 3 * (i - 1); };
  if (last <= first) {
    d = DIST3F(p, P(first));
    s = 0;
    return;
  }
  d = 100000.0f;
  s = 0;
  for (int k = 1; first + k <= last; ++k) {
    float dd = 0, t = 0;
    DIST_PT_SEG(P(first + k - 1), P(first + k), p, dd, t);
    if (dd < d) {
      d = dd;
      // The whole part of s is the segment counted from 0, so t = 0.25 on the third segment gives
      // 2.25. On equal distances the earlier segment stays.
      s = static_cast<float>(k - 1) + t;
    }
  }
}

void ORIENT_BOX(Mesher& m, int ns, int& flipped) {
  flipped = 0;
  if (ns <= 0 || ns > m.srf.NSURF) return;
  const auto& rec = m.srf.SURF[ns];
  if (rec[10] > 0 || rec[7] > 1 || rec[7] < 1) return;
  int l = rec[8];
  int a = lineFirst(m, l), b = m.lin.BLPT[l];
  int np = b - a + 1;
  if (np < 4) return;
  LOAD_SURF(m, ns);
  const CurSurf& c = m.cur;
  int nu = c.K1 + 1, nv = c.K2 + 1;
  // run has room for 100 points, and a side needs at least its two ends.
  if (nu > 100) nu = 100;
  if (nv > 100) nv = 100;
  if (nu < 2) nu = 2;
  if (nv < 2) nv = 2;
  std::vector<float> poly;
  std::vector<float> run(3 * 100);
  auto sideLen = [&](int n) {
    float s = 0;
    for (int i = 1; i < n; ++i) s += DIST3F(&run[3 * (i - 1)], &run[3 * i]);
    return s;
  };
  auto append = [&](int from, int to, int stepDir) {
    for (int i = from; stepDir > 0 ? i <= to : i >= to; i += stepDir)
      poly.insert(poly.end(), run.begin() + 3 * (i - 1), run.begin() + 3 * i);
  };
  // The sides are traced in the order V0, U1, V1, U0, the last two backwards, so the outline is
  // one continuous path. Later sides skip their first point, the corner already stored. A side
  // shorter than 0.1 adds nothing, except that the first still gives its starting point.
  EVAL_SURF(m, ns, nu, 0.0f, c.V0, run.data());
  if (sideLen(nu) < 0.1f) append(1, 1, 1);
  else append(1, nu, 1);
  EVAL_SURF(m, ns, -nv, c.U1, 0.0f, run.data());
  if (sideLen(nv) >= 0.1f) append(2, nv, 1);
  EVAL_SURF(m, ns, nu, 0.0f, c.V1, run.data());
  if (sideLen(nu) >= 0.1f) append(nu - 1, 1, -1);
  EVAL_SURF(m, ns, -nv, c.U0, 0.0f, run.data());
  if (sideLen(nv) >= 0.1f) append(nv - 1, 1, -1);
  int npoly = static_cast<int>(poly.size() / 3);
  auto paramOf = [&](int i) {
    float d = 0, s = 0;
    DIST_PT_POLY(m.lin.BPT[i].data(), poly.data(), 1, npoly, d, s);
    return s;
  };
  float s1 = paramOf(a), s2 = 0, s3 = 0;
  if (np == 4) {
    s2 = paramOf(a + 1);
    s3 = paramOf(a + 2);
  } else {
    // Two more points are picked, each at least 0.1 in space and 0.5 in outline parameter from the
    // one taken before. Closer ones could not show a direction reliably; if two are not found, the
    // line stays as it is.
    int found = 0;
    const float* last = m.lin.BPT[a].data();
    float lastS = s1;
    for (int i = a + 1; i <= b - 1 && found < 2; ++i) {
      const float* q = m.lin.BPT[i].data();
      if (DIST3F(q, last) < 0.1f) continue;
      float s = paramOf(i);
      if (std::fabs(s - lastS) < 0.5f) continue;
      if (found == 0) s2 = s;
      else s3 = s;
      ++found;
      last = q;
      lastS = s;
    }
    if (found < 2) return;
  }
  // The outline is a closed loop, so the order is judged cyclically. Parameters 0, 3, 6 or 8, 1, 4
  // run with it; 0, 9, 5 or 8, 5, 2 run against it.
  bool against;
  if (s1 < s2) {
    against = (s1 <= s3 && s3 <= s2);
  } else {
    against = !(s2 < s3 && s3 < s1);
  }
  if (against) {
    reverseLine(m, l, false);
    flipped = 1;
  }
}

bool PTL_WRITE(Mesher& m) {
  std::FILE* f = std::fopen(ptlPath(m).c_str(), "wb");
  if (!f) return false;
  int nline = m.lin.NLINE, npt = m.lin.NPT;
  bool ok = std::fwrite(&nline, sizeof nline, 1, f) == 1;
  for (int i = 1; ok && i <= nline; ++i) {
    int w[2] = {m.lin.LPTEND[i], m.lin.LPTPART[i]};
    ok = std::fwrite(w, sizeof w, 1, f) == 1;
  }
  ok = ok && std::fwrite(&npt, sizeof npt, 1, f) == 1;
  // Points go out in blocks of at most 20000; 45000 points make blocks of 20000, 20000 and 5000.
  for (int i = 1; ok && i <= npt; i += 20000) {
    int n = npt - i + 1 < 20000 ? npt - i + 1 : 20000;
    ok = std::fwrite(m.lin.PTS.at(i), sizeof(P3), static_cast<std::size_t>(n), f) ==
         static_cast<std::size_t>(n);
  }
  // fclose stands first so that the file is closed even after a failed write; buffered data may
  // also fail only here. The counts are cleared only after success, so a failure keeps the lines
  // in memory.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) return false;
  m.lin.NLINE = 0;
  m.lin.NPT = 0;
  return true;
}

void PTL_READ(Mesher& m) {
  std::string path = ptlPath(m);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return;
  int nline = 0, npt = 0;
  // Reads in the order PTL_WRITE wrote. Counts beyond the tables' capacity are refused, and the
  // points are read only when every line record arrived.
  if (std::fread(&nline, sizeof nline, 1, f) == 1 && nline >= 0 && nline <= m.lin.MAXLINE) {
    int got = 0;
    for (int i = 1; i <= nline; ++i) {
      int w[2];
      if (std::fread(w, sizeof w, 1, f) != 1) break;
      m.lin.LPTEND[i] = w[0];
      m.lin.LPTPART[i] = w[1];
      got = i;
    }
    m.lin.NLINE = got;
    if (got == nline && std::fread(&npt, sizeof npt, 1, f) == 1 && npt >= 0 &&
        npt <= m.lin.MAXPT) {
      std::size_t n = std::fread(m.lin.PTS.at(1), sizeof(P3), static_cast<std::size_t>(npt), f);
      m.lin.NPT = static_cast<int>(n);
    }
  }
  std::fclose(f);
  // The file is removed whether or not the read succeeded, so one save can be restored only once.
  std::remove(path.c_str());
}

}  // namespace pellum
