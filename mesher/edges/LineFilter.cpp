/*
 * Thins polylines stored end to end in shared arrays, packing the points that stay towards the
 * front and rewriting the line ends in lend. FILTERLNS2 and FILTER_LINES_XYZ first bisect by arc
 * against chord through filter_points, and go on to the angle rule only when a line still holds
 * more than 500 points. The first judges the u, v, w and xyz points together, the second xyz alone
 * with null u, v, w. FILTER_LINES_SPLIT is a separate route that halves each line recursively.
 * Points are picked from the input, not interpolated, and each rule keeps a line's two ends.
 */
#include "edges/LineFilter.h"

#include "base/FloatToInt.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "base/Messages.h"
#include "base/MesherState.h"
#include "geom/EdgeGeom.h"
#include "store/VecUtil.h"

namespace pellum {

// Starts from the two end points and inserts a point between neighbours of the list until each
// stretch is nearly as short as its chord. A stretch must pass in both representations, tol1 for
// p1 and tol2 for p2; with p2 null only the first counts. With n of zero or less, nkeep is 0 and
// keep is untouched.
void filter_points(const float* p1, const float* p2, int n, int* keep, int& nkeep, float tol1,
                   float tol2, int& err) {
  err = 0;
  nkeep = 0;
  if (n <= 0) return;
  // Running arc lengths from the first point, so the arc between any two points is one
  // subtraction.
  std::vector<float> a(static_cast<std::size_t>(n), 0.0f), b(static_cast<std::size_t>(n), 0.0f);
  for (int i = 1; i < n; ++i) {
    a[static_cast<std::size_t>(i)] = a[static_cast<std::size_t>(i - 1)] + DIST3F(p1 + 3 * (i - 1), p1 + 3 * i);
    if (p2) b[static_cast<std::size_t>(i)] = b[static_cast<std::size_t>(i - 1)] + DIST3F(p2 + 3 * (i - 1), p2 + 3 * i);
  }
  std::vector<int> list{0, n - 1};
  auto excess = [](float arc, float chord) {
    // The result is the arc's relative excess: arc 10.5 over chord 10 gives 0.05. Differences up
    // to 0.001 count as straight, which stops rounding on tiny stretches from forcing splits. A
    // stretch that returns to its start has almost no chord to divide by, so it gets a value large
    // enough to be split.
    if (std::fabs(chord - arc) <= 0.001f) return 0.0f;
    if (chord <= 0.001f) return 10000.0f;
    return (arc - chord) / chord;
  };
  std::size_t k = 0;
  // After a split k stays where it is, so the new left part is tested next and the right part
  // follows once the left has passed. The list therefore stays in ascending order.
  while (k + 1 < list.size()) {
    int ia = list[k], ib = list[k + 1];
    float arc1 = a[static_cast<std::size_t>(ib)] - a[static_cast<std::size_t>(ia)];
    float e1 = excess(arc1, DIST3F(p1 + 3 * ia, p1 + 3 * ib));
    float e2 = 0;
    if (p2) e2 = excess(b[static_cast<std::size_t>(ib)] - b[static_cast<std::size_t>(ia)], DIST3F(p2 + 3 * ia, p2 + 3 * ib));
    if (e1 <= tol1 && e2 <= tol2) {
      ++k;
      continue;
    }
    int split = ib - 1;
    // The split is the first inner point at or past half the arc, measured on p1 even when p2
    // caused it, so both representations keep the same indices.
    for (int i = ia + 1; i < ib; ++i)
      if (a[static_cast<std::size_t>(i)] - a[static_cast<std::size_t>(ia)] >= arc1 / 2) {
        split = i;
        break;
      }
    // Neighbouring points have nothing between them to insert, so the stretch is accepted whatever
    // its excess.
    if (split <= ia || split >= ib) {
      ++k;
      continue;
    }
    if (static_cast<int>(list.size()) >= n) {
      std::fputs("****error in filtering points\n", stdout);
      std::fflush(stdout);
      err = 1;
      return;
    }
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(k) + 1, split);
  }
  nkeep = static_cast<int>(list.size());
  for (int i = 0; i < nkeep; ++i) keep[i] = list[static_cast<std::size_t>(i)];
}

namespace {

// The bisection rule over all lines, for one or two representations of the points.
// Returns true when some line still holds more than 500 points after nine passes.
bool bisectLines(float* u, float* v, float* w, float* xyz, int* lend, int nlines, float tol,
                 float growth, bool twoReps) {
  float tol1 = tol, tol2 = tol;
  for (int pass = 1; pass <= 9; ++pass) {
    // Each old end is also the 0-based start of the next line: ends 4 and 9 mean points 0 to 3 and
    // 4 to 8. The copy is needed because lend is overwritten while later lines still need their
    // old ranges.
    std::vector<int> oldEnd(lend, lend + nlines);
    int out = 0;
    bool over = false;
    int start = 0;
    // Packing in place works because out never passes the point being read, so no unread point is
    // overwritten.
    auto copyPoint = [&](int from) {
      if (from != out) {
        for (int d = 0; d < 3; ++d) xyz[3 * out + d] = xyz[3 * from + d];
        if (twoReps) u[out] = u[from], v[out] = v[from], w[out] = w[from];
      }
      ++out;
    };
    for (int j = 0; j < nlines; ++j) {
      int end = oldEnd[static_cast<std::size_t>(j)];
      int n = end - start;
      // The first pass treats lines of three points or more; later passes touch only those still
      // above 500.
      if (n < 3 || (pass >= 2 && n <= 500)) {
        for (int i = start; i < end; ++i) copyPoint(i);
      } else {
        if (pass >= 2) {
          // The growth adds up over lines as well as passes. From 0.0001 with growth 0.00002, the
          // third long line treated in pass 2 is filtered at 0.00016.
          tol1 += growth;
          tol2 += growth;
        }
        // Long lines are filtered in runs of 2000 points, each keeping its own two ends. A line of
        // 4500 points gives runs of 2000, 2000 and 500, so its points 1999 and 2000 both stay in
        // this pass.
        for (int c = start; c < end; c += 2000) {
          int cn = end - c < 2000 ? end - c : 2000;
          std::vector<float> p1(xyz + 3 * c, xyz + 3 * (c + cn)), p2;
          if (twoReps)
            for (int i = c; i < c + cn; ++i) p2.insert(p2.end(), {u[i], v[i], w[i]});
          std::vector<int> keep(static_cast<std::size_t>(cn));
          int nk = 0, err = 0;
          filter_points(p1.data(), twoReps ? p2.data() : nullptr, cn, keep.data(), nk, tol1, tol2, err);
          if (err) {
            // A run that could not be filtered is kept whole.
            for (int i = c; i < c + cn; ++i) copyPoint(i);
          } else {
            // A chunk of one point lists it as its first and its last point; it is kept once.
            if (cn == 1) nk = 1;
            for (int i = 0; i < nk; ++i) copyPoint(c + keep[static_cast<std::size_t>(i)]);
          }
        }
      }
      lend[j] = out;
      if (out - (j == 0 ? 0 : lend[j - 1]) > 500) over = true;
      start = end;
    }
    if (!over) return false;
  }
  return true;
}

// The angle rule; twoReps false works on the model points alone.
void thinByAngle(float* u, float* v, float* w, float* xyz, int* lend, int nlines, float tol,
                 int level, bool twoReps) {
  float ang1, ang2, f1, f2;
  // The angles are in degrees and f1, f2 are fractions of the line's length: a wider stretch must
  // be straighter to lose its middle point.
  if (level == 2) {
    ang1 = 3, ang2 = 2, f1 = 1.0f / 80, f2 = 1.0f / 40;
  } else if (level == 3) {
    ang1 = 2, ang2 = 1;
    f1 = twoReps ? 1.0f / 90 : 1.0f / 120;
    f2 = twoReps ? 1.0f / 45 : 1.0f / 60;
  } else {
    ang1 = 4, ang2 = 3, f1 = 1.0f / 40, f2 = 1.0f / 20;
  }
  const float rad = 180.0f / 3.141593f;
  auto X = [&](int i) { return xyz + 3 * i; };
  auto uvw = [&](int i, float* q) {
    q[0] = u[i], q[1] = v[i], q[2] = w[i];
  };
  // Tells whether b is far enough from a to give a usable direction: at least 0.01 apart in the
  // model, and at least tol apart in u, v, w, or in the model when only that is given.
  auto counts = [&](int a, int b) {
    if (DIST3F(X(a), X(b)) < 0.01f) return false;
    if (!twoReps) return DIST3F(X(a), X(b)) >= tol;
    float qa[3], qb[3];
    uvw(a, qa), uvw(b, qb);
    return DIST3F(qa, qb) >= tol;
  };
  auto angle = [&](const float* a0, const float* a1, const float* b1) {
    float d1[3] = {a1[0] - a0[0], a1[1] - a0[1], a1[2] - a0[2]};
    float d2[3] = {b1[0] - a1[0], b1[1] - a1[1], b1[2] - a1[2]};
    float l1 = std::sqrt(DOT3(d1, d1)), l2 = std::sqrt(DOT3(d2, d2));
    if (l1 <= 0 || l2 <= 0) return 0.0f;
    float c = std::fabs(DOT3(d1, d2) / (l1 * l2));
    // Rounding can lift the cosine just above 1, where acos would return NaN and spoil the running
    // sum.
    if (c > 1) c = 1;
    return std::acos(c) * rad;
  };
  for (int pass = 1; pass <= 9; ++pass) {
    std::vector<char> drop;
    std::vector<int> oldEnd(lend, lend + nlines);
    bool over = false;
    int start = 0, out = 0;
    std::vector<int> newEnd(static_cast<std::size_t>(nlines));
    for (int j = 0; j < nlines; ++j) {
      int end = oldEnd[static_cast<std::size_t>(j)], n = end - start;
      drop.assign(static_cast<std::size_t>(n), 0);
      bool treat = n >= 3 && (pass == 1 || n > 500);
      if (treat) {
        if (pass >= 2) ang1 += 5, ang2 += 5;
        float L = 0;
        for (int i = start + 1; i < end; ++i) {
          for (int d = 0; d < 3; ++d) {
            float dx = std::fabs(X(i)[d] - X(i - 1)[d]);
            float dp = twoReps ? std::fabs((d == 0 ? u : d == 1 ? v : w)[i] - (d == 0 ? u : d == 1 ? v : w)[i - 1]) : 0;
            if (dx > 100000.0f || dp > 100000.0f) return;
          }
          L += DIST3F(X(i - 1), X(i));
        }
        const float D1 = f1 * L, D2 = f2 * L;
        auto dropped = [&](int i) -> char& { return drop[static_cast<std::size_t>(i - start)]; };
        int p = start, q = p + 1;
        // Looks for the first point that gives a direction from p. Closer points are marked for
        // dropping; one that is too near in u, v, w but further than D1 in the model becomes the
        // new p.
        while (q < end && !counts(p, q)) {
          if (DIST3F(X(p), X(q)) <= D1) dropped(q) = 1;
          else p = q;
          ++q;
        }
        if (q < end) {
          int c = q;
          float s1 = 0, s2 = 0;
          for (;;) {
            int nx = c + 1;
            while (nx < end && !counts(c, nx)) {
              if (DIST3F(X(c), X(nx)) < D1) dropped(nx) = 1;
              ++nx;
            }
            if (nx >= end) break;
            s1 += angle(X(p), X(c), X(nx));
            if (twoReps) {
              float a0[3], a1[3], b1[3];
              uvw(p, a0), uvw(c, a1), uvw(nx, b1);
              s2 += angle(a0, a1, b1);
            }
            float both = DIST3F(X(p), X(c)) + DIST3F(X(c), X(nx));
            // The turn is summed over a run of dropped points, so a slow curve cannot vanish by
            // small steps. At level 2 with L 160, D1 is 2 and D2 is 4; for segments adding up to 3
            // and turns of 1.5 degrees, the first point goes, the second brings the sum to 3,
            // stays and resets it.
            if ((both <= D1 && s1 < ang1 && s2 < ang1) || (both <= D2 && s1 < ang2 && s2 < ang2)) {
              dropped(c) = 1;
            } else {
              s1 = s2 = 0;
            }
            p = c;
            c = nx;
          }
        }
      }
      for (int i = start; i < end; ++i) {
        // The line's ends stay even when the walk marked them.
        bool keepIt = !treat || i == start || i == end - 1 || !drop[static_cast<std::size_t>(i - start)];
        if (!keepIt) continue;
        if (i != out) {
          for (int d = 0; d < 3; ++d) xyz[3 * out + d] = xyz[3 * i + d];
          if (twoReps) u[out] = u[i], v[out] = v[i], w[out] = w[i];
        }
        ++out;
      }
      newEnd[static_cast<std::size_t>(j)] = out;
      if (out - (j == 0 ? 0 : newEnd[static_cast<std::size_t>(j - 1)]) > 500) over = true;
      start = end;
    }
    for (int j = 0; j < nlines; ++j) lend[j] = newEnd[static_cast<std::size_t>(j)];
    if (!over) return;
  }
}

}  // namespace

// More than 500 lines gives a message and leaves the arrays alone. The level matters only if the
// angle rule is reached.
void FILTERLNS2(Mesher& m, float* u, float* v, float* w, float* xyz, int* lend, int nlines,
                float& tol, int level) {
  if (nlines > 500) {
    MSGOUT(m, "number of lines exceeds 500 in FILTERLNS2");
    return;
  }
  // tol is a reference, so the caller sees this default; the growth inside bisectLines works on a
  // copy.
  if (tol <= 0) tol = 0.0001f;
  if (bisectLines(u, v, w, xyz, lend, nlines, tol, 0.00002f, true))
    THIN_LINES_ANGLE(m, u, v, w, xyz, lend, nlines, tol, level);
}

void THIN_LINES_ANGLE(Mesher& /*m*/, float* u, float* v, float* w, float* xyz, int* lend,
                      int nlines, float& tol, int level) {
  if (tol <= 0) tol = 0.0001f;
  thinByAngle(u, v, w, xyz, lend, nlines, tol, level, true);
}

namespace {

// split_line_points: the kept points of one line (indices from 0 into its points).
void split_line_points(const float* xyz, const float* uvw, int n, float levelLen, float levelDev,
                       std::vector<int>& keep) {
  keep.clear();
  // Points closer than 0.001 to the last kept one (in both representations) are dropped.
  std::vector<int> pts;
  for (int i = 0; i < n && static_cast<int>(pts.size()) < 5000; ++i) {
    if (!pts.empty()) {
      int l = pts.back();
      bool near = DIST3F(xyz + 3 * i, xyz + 3 * l) < 0.001f && DIST3F(uvw + 3 * i, uvw + 3 * l) < 0.001f;
      // The last point is kept even when it lies on the previous one, so the line's end is not
      // lost.
      if (near && i != n - 1) continue;
    }
    pts.push_back(i);
  }
  std::vector<char> mark(pts.size(), 0);
  mark.front() = mark.back() = 1;
  // Shared by the whole recursion. This works because each call has finished with them before it
  // calls itself.
  std::vector<float> buf, par;
  auto split = [&](auto&& self, int a, int b, int depth) -> void {
    // Depth starts at 1, so ten levels can mark at most 1023 middle points besides the two ends.
    if (b - a < 2 || depth > 10) return;
    const float* pa = xyz + 3 * pts[static_cast<std::size_t>(a)];
    const float* pb = xyz + 3 * pts[static_cast<std::size_t>(b)];
    float chord = DIST3F(pa, pb);
    buf.clear();
    par.clear();
    for (int k = a; k <= b; ++k) {
      // The parameter is the position in pts, so the halfway value from DIVIDE_POLY leads straight
      // back to a point there.
      const float* q = xyz + 3 * pts[static_cast<std::size_t>(k)];
      buf.insert(buf.end(), q, q + 3);
      par.push_back(static_cast<float>(k));
    }
    float out[3];
    int st = 0;
    DIVIDE_POLY(buf.data(), par.data(), b - a + 1, 2, out, st);
    if (st != 0) return;
    int mid = clampToInt(out[1] + 0.5f, a, b);
    // The middle must lie strictly between a and b, or one half would be the same stretch again.
    if (mid <= a) mid = a + 1;
    if (mid >= b) mid = b - 1;
    const float* pm = xyz + 3 * pts[static_cast<std::size_t>(mid)];
    float d = 0, t = 0;
    DIST_PT_SEG(pa, pb, pm, d, t);
    bool far = (chord < 50 && d > 0.7f) || (chord < 100 && d > 1.2f) || d > levelDev;
    // Stopping here drops the points between a and b. A long chord is split even when straight: at
    // level 2 the length is 100, so chords over 110 are halved.
    if (!(chord > 1.1f * levelLen || far)) return;
    mark[static_cast<std::size_t>(mid)] = 1;
    self(self, a, mid, depth + 1);
    self(self, mid, b, depth + 1);
  };
  split(split, 0, static_cast<int>(pts.size()) - 1, 1);
  for (std::size_t k = 0; k < pts.size(); ++k)
    if (mark[k]) keep.push_back(pts[k]);
}

}  // namespace

void FILTER_LINES_SPLIT(Mesher& m, float* u, float* v, float* w, float* xyz, int* lend,
                        int nlines, float& tol, int level) {
  if (nlines > 500) {
    MSGOUT(m, "number of lines exceeds 500 in FILTERLNS2");
    return;
  }
  if (tol <= 0) tol = 0.0001f;
  const float lens[] = {200, 100, 50}, devs[] = {0.1f, 0.05f, 0.025f};
  // Levels 2 and 3 pick the second and third entries, with shorter chords and smaller deviations;
  // other levels use the first.
  int li = (level == 2 || level == 3) ? level - 1 : 0;
  std::vector<float> levelLen(static_cast<std::size_t>(nlines), lens[li]);
  std::vector<float> levelDev(static_cast<std::size_t>(nlines), devs[li]);
  std::vector<int> keep;
  for (int pass = 1; pass <= 9; ++pass) {
    std::vector<int> oldEnd(lend, lend + nlines);
    int out = 0, start = 0;
    for (int j = 0; j < nlines; ++j) {
      int end = oldEnd[static_cast<std::size_t>(j)], n = end - start;
      if (pass >= 2 && n > 500) {
        levelLen[static_cast<std::size_t>(j)] += 50;
        levelDev[static_cast<std::size_t>(j)] = std::max(0.0f, levelDev[static_cast<std::size_t>(j)] - 0.05f);
      }
      keep.clear();
      // Lines outside 3 to 2000 points pass through unchanged.
      if (n >= 3 && n <= 2000) {
        std::vector<float> uvw;
        for (int i = start; i < end; ++i) uvw.insert(uvw.end(), {u[i], v[i], w[i]});
        split_line_points(xyz + 3 * start, uvw.data(), n, levelLen[static_cast<std::size_t>(j)],
                          levelDev[static_cast<std::size_t>(j)], keep);
      } else {
        for (int i = 0; i < n; ++i) keep.push_back(i);
      }
      for (int k : keep) {
        int i = start + k;
        if (i != out) {
          for (int d = 0; d < 3; ++d) xyz[3 * out + d] = xyz[3 * i + d];
          u[out] = u[i], v[out] = v[i], w[out] = w[i];
        }
        ++out;
      }
      lend[j] = out;
      start = end;
    }
    if (out <= 500) return;
  }
}

void FILTER_LINES_XYZ(Mesher& m, float* xyz, int* lend, int nlines, float& tol, int level) {
  if (nlines > 500) {
    MSGOUT(m, "number of lines exceeds 500 in FILTERLNS2");
    return;
  }
  if (tol <= 0) tol = 0.0001f;
  // The null arrays are never read, because twoReps is false here and in the angle rule that may
  // follow.
  if (bisectLines(nullptr, nullptr, nullptr, xyz, lend, nlines, tol, 0.00001f, false))
    THIN_LINES_ANGLE_XYZ(xyz, lend, nlines, tol, level);
}

void THIN_LINES_ANGLE_XYZ(float* xyz, int* lend, int nlines, float& tol, int level) {
  // Takes effect only for direct calls, since FILTER_LINES_XYZ has already made tol positive.
  if (tol <= 0) tol = 0.00001f;
  thinByAngle(nullptr, nullptr, nullptr, xyz, lend, nlines, tol, level, false);
}

}  // namespace pellum
