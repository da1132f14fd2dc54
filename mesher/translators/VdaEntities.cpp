// VDA-FS points, circles and curves into model lines of the LIN store, and
// the polyline filter that the boundary sampling shares.
#include "VdaState.h"

#include <algorithm>
#include <cmath>

namespace translators {

// The angle in radians, 0 to pi. A vector of almost no length gives 0, which PTFILTER reads as no
// bend, so repeated points can be dropped.
float VECANGLE(const float a[3], const float b[3]) {
  const double la = std::sqrt(double(a[0]) * a[0] + double(a[1]) * a[1] + double(a[2]) * a[2]);
  const double lb = std::sqrt(double(b[0]) * b[0] + double(b[1]) * b[1] + double(b[2]) * b[2]);
  if (la <= 1e-20 || lb <= 1e-20) return 0.0f;
  double c = (double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2]) / (la * lb);
  // Rounding can carry the cosine just past 1, where acos gives NaN.
  c = std::clamp(c, -1.0, 1.0);
  return static_cast<float>(std::acos(c));
}

// Walks on from the last kept point r and drops a point that is both close to r and nearly in line
// with the next one. The indices put in keep let a caller thin data that runs parallel to the
// points. Lists of 499 points or more come back unthinned.
void PTFILTER(std::vector<std::array<float, 3>>& pts, float rel, float minLength, std::vector<int>* keep) {
  const int np = static_cast<int>(pts.size());
  std::vector<int> kept;
  auto all = [&] {
    for (int i = 0; i < np; ++i) kept.push_back(i);
    if (keep != nullptr) *keep = kept;
  };
  if (np >= 499 || np <= 1) return all();
  auto dist = [&](int a, int b) {
    const double dx = pts[a][0] - pts[b][0], dy = pts[a][1] - pts[b][1], dz = pts[a][2] - pts[b][2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  };
  double L = 0;
  for (int i = 1; i < np; ++i) L += dist(i - 1, i);
  // A line this short shrinks to its first point; with minLength 0 or more this also keeps L from
  // being 0 in the division below.
  if (L <= minLength) {
    pts.resize(1);
    kept.push_back(0);
    if (keep != nullptr) *keep = kept;
    return;
  }
  if (np == 2) return all();
  kept.push_back(0);
  int r = 0;
  for (int q = 1; q < np - 1; ++q) {
    // The distance counts as a share of the whole length. With rel 0.05 and L 100, a point 4 from
    // r that bends by 3 degrees goes; one 6 away stays, and so does one that bends by 10.
    const double d = dist(q, r) / L;
    const float a[3] = {pts[q][0] - pts[r][0], pts[q][1] - pts[r][1], pts[q][2] - pts[r][2]};
    const float b[3] = {pts[q + 1][0] - pts[q][0], pts[q + 1][1] - pts[q][1], pts[q + 1][2] - pts[q][2]};
    if (d <= rel && VECANGLE(a, b) * 180.0f / 3.1415925f <= 5.0f) continue;
    kept.push_back(q);
    r = q;
  }
  kept.push_back(np - 1);
  std::vector<std::array<float, 3>> out;
  for (int k : kept) out.push_back(pts[static_cast<size_t>(k)]);
  pts.swap(out);
  if (keep != nullptr) *keep = kept;
}

// Both limits are tested before anything is added, so a full store is left unchanged. After the
// insert NLPT is the one-based index of the line's last point, which is what LEND holds.
bool storeLine(VdaState& s, const std::vector<std::array<float, 3>>& pts) {
  LinStore& st = s.store;
  if (st.NLPT() + static_cast<long>(pts.size()) > st.limits.points || st.NLINE() + 1 > st.limits.lines) return false;
  st.LPT.insert(st.LPT.end(), pts.begin(), pts.end());
  st.LEND.push_back(st.NLPT());
  st.LPART.push_back(s.KPART);
  return true;
}

namespace {

// Positions the field readers at the "/" of the statement at record rec.
bool openStatement(VdaState& s, int rec, int& COL) {
  s.cur = rec;
  if (!s.readRecord(rec)) return false;
  COL = s.findChar('/', 1, 71);
  return COL != 0;
}

// A single point becomes a line of one point. When the line table is full the point is taken back,
// or it would fall to the next line stored.
int ADDPTLINE(VdaState& s, double x, double y, double z) {
  LinStore& st = s.store;
  if (st.NLPT() + 1 > st.limits.points) {
    s.MSGOUT("NUMBER OF POINTS EXCEEDS LIMIT");
    return 1;
  }
  st.LPT.push_back({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
  if (st.NLINE() + 1 > st.limits.lines) {
    s.MSGOUT("NUMBER OF LINES EXCEEDS LIMIT");
    st.LPT.pop_back();
    return 1;
  }
  st.LEND.push_back(st.NLPT());
  st.LPART.push_back(s.KPART);
  return 0;
}

int VDAPOINT(VdaState& s, int rec) {
  int COL = 0;
  double x = 0, y = 0, z = 0;
  if (!openStatement(s, rec, COL) || s.VDAREAL(COL, x, 0) != 0 || s.VDAREAL(COL, y, 0) != 0 ||
      s.VDAREAL(COL, z, 1) != 0)
    return 1;
  return ADDPTLINE(s, x, y, z);
}

// 0 done, 1 a bad statement, 2 a table of the store is full.
int VDACIRCLE(VdaState& s, int rec) {
  int COL = 0;
  double v[12];
  if (!openStatement(s, rec, COL)) return 1;
  // The values are centre, radius, two axis vectors and the start and end angle in degrees; the
  // argument 1 goes with the last value of the statement.
  for (int i = 0; i < 12; ++i)
    if (s.VDAREAL(COL, v[i], i == 11 ? 1 : 0) != 0) return 1;
  const double sweep = v[11] - v[10];
  if (!(sweep >= 0)) return 1;
  // About one chord for each degree, up to 50: a sweep of 30.5 gives 30 chords, a full turn 50
  // chords of 7.2 degrees. Below one degree n is 0, and just the start point is made, without
  // dividing by n.
  const int n = sweep >= 50 ? 50 : static_cast<int>(sweep);
  const double pi = 3.1415927f;
  std::vector<std::array<float, 3>> pts;
  for (int k = 0; k <= n; ++k) {
    const double a = (n == 0 ? v[10] : v[10] + k * (sweep / n)) * pi / 180.0;
    const double c = v[3] * std::cos(a), sn = v[3] * std::sin(a);
    pts.push_back({static_cast<float>(v[0] + c * v[4] + sn * v[7]), static_cast<float>(v[1] + c * v[5] + sn * v[8]),
                   static_cast<float>(v[2] + c * v[6] + sn * v[9])});
  }
  PTFILTER(pts);
  return storeLine(s, pts) ? 0 : 2;
}

// Reads a CURVE into TEMP1: N, the break points, per segment its order and
// its x, y and z coefficients.
int VDACURVE(VdaState& s, int rec) {
  int COL = 0, n = 0;
  auto& T = s.TEMP1;
  if (!openStatement(s, rec, COL) || s.VDAINT(COL, n) != 0 || n < 1) return 1;
  if (static_cast<long>(n) + 2 > s.tempSize()) return 1;
  // T[0] is unused. For n = 2 the break points go to T[2] to T[4], and the first segment's order
  // follows at T[5], then its 3 m coefficients.
  T.assign(static_cast<size_t>(n) + 3, 0.0);
  T[1] = n;
  for (int i = 0; i <= n; ++i)
    if (s.VDAREAL(COL, T[static_cast<size_t>(i) + 2], 0) != 0) return 1;
  for (int seg = 1; seg <= n; ++seg) {
    int m = 0;
    if (s.VDAINT(COL, m) != 0 || m < 0) return 1;
    if (static_cast<long>(T.size()) + 3L * m + 1 > s.tempSize() + 1L) {
      T[1] = seg - 1;
      s.console("SIZE OF TEMP1 EXCEEDED NASIZE");
      return 0;
    }
    T.push_back(m);
    for (int c = 0; c < 3 * m; ++c) {
      double v = 0;
      if (s.VDAREAL(COL, v, seg == n && c == 3 * m - 1 ? 1 : 0) != 0) return 1;
      T.push_back(v);
    }
  }
  return 0;
}

// Samples the curve in TEMP1 and stores it: 0 done, 1 a table of the store
// is full, 2 nothing stored, for the reason in why.
int CRVLINE(VdaState& s, std::string& why) {
  const auto& T = s.TEMP1;
  const int n = static_cast<int>(T[1]);
  if (n <= 0) {
    why = "NO COMPLETE SEGMENT";
    return 2;
  }
  // Holds the samples to about 500: 40 segments get 10 steps each, 100 get 4. Beyond 499 segments
  // each one used gets a single step and some are passed over: 1000 segments give every = 3, so 1,
  // 4, 7 and so on are sampled.
  int per = std::min(499 / n, 10), every = 1;
  if (n > 499) {
    per = 1;
    every = n / 499 + 1;
  }
  std::vector<std::array<float, 3>> pts;
  size_t at = static_cast<size_t>(n) + 3;
  for (int seg = 1; seg <= n; ++seg) {
    const int m = static_cast<int>(T[at]);
    // VDACURVE lets order 0 through; it is turned down here, and the whole curve is left out with
    // the reason.
    if (m <= 0) {
      why = "SEGMENT " + std::to_string(seg) + " OF ORDER " + std::to_string(m);
      return 2;
    }
    const bool sampled = (seg - 1) % every == 0 || seg == n;
    if (sampled) {
      // The end of a segment is the start of the next, so t = 1 is sampled just on the last one.
      const int last = seg == n ? per : per - 1;
      for (int k = 0; k <= last; ++k) {
        const double t = static_cast<double>(k) / per;
        std::array<float, 3> p{};
        for (int c = 0; c < 3; ++c) {
          double v = 0;
          // The coefficients stand by rising power, all of x, then y, then z. pow(0, 0) is 1, so
          // the constant term counts at t = 0.
          for (int q = 0; q < m; ++q) v += T[at + 1 + static_cast<size_t>(c * m + q)] * std::pow(t, q);
          p[static_cast<size_t>(c)] = static_cast<float>(v);
        }
        pts.push_back(p);
      }
    }
    at += 1 + 3 * static_cast<size_t>(m);
  }
  PTFILTER(pts);
  return storeLine(s, pts) ? 0 : 1;
}

}  // namespace

// Takes the statements in index order. A bad one is logged, named as left out and passed, while a
// store that is full for a circle or curve ends the run.
void VDAINDEP(VdaState& s) {
  const int total = static_cast<int>(s.indexRecs.size());
  for (int i = 1; i <= total; ++i) {
    const IndexRec& r = s.indexRecs[static_cast<size_t>(i - 1)];
    const std::string word = r.word.substr(0, 6);
    bool progress = true;
    bool full = false;
    if (word.compare(0, 5, "POINT") == 0) {
      if (VDAPOINT(s, r.rec) != 0) {
        s.log(r.name + " " + r.word + ", POINT PROCESSED INCORRECTLY " + fmtLine("%8d", r.rec));
        s.leftOut(statementName(r.word, r.name, r.rec) + " (POINT PROCESSED INCORRECTLY)");
      }
    } else if (word == "CIRCLE") {
      const int st = VDACIRCLE(s, r.rec);
      if (st == 1) {
        s.log(r.name + " " + r.word + ", CIRCLE PROCESSED INCORRECTLY AT LINE:" + fmtLine("%8d", r.rec));
        s.leftOut(statementName(r.word, r.name, r.rec) + " (CIRCLE PROCESSED INCORRECTLY)");
      }
      full = st == 2;
    } else if (word.compare(0, 5, "CURVE") == 0) {
      if (r.used == 1) {
        if (i % 200 == 0) s.MSGOUT(fmtLine("%8d CURVE ENTITY IGNORED", i));
        progress = false;
      } else if (VDACURVE(s, r.rec) != 0) {
        s.log(r.name + ", CURVE PROCESSED INCORRECTLY" + fmtLine("%8d", r.rec));
        s.leftOut(statementName(r.word, r.name, r.rec) + " (CURVE PROCESSED INCORRECTLY)");
      } else {
        std::string why;
        const int st = CRVLINE(s, why);
        full = st == 1;
        if (st == 2) s.leftOut(statementName(r.word, r.name, r.rec) + " (" + why + ")");
      }
    } else if (word.compare(0, 4, "PSET") == 0) {
      s.leftOut(statementName(r.word, r.name, r.rec) + " (POINT SETS ARE NOT TRANSLATED)");
    }
    if (full) {
      // Statement i did not fit, so it counts as ignored: full at 8 of 10 gives 7 processed and 3
      // ignored, and all three are named below.
      s.MSGOUT(fmtLine("%8d INDEPENDENT ENTITIES PROCESSED", i - 1));
      s.MSGOUT(fmtLine("%8d LINES IGNORED", total - i + 1));
      s.log(fmtLine("%8d LINES IGNORED", total - i + 1));
      for (int k = i; k <= total; ++k) {
        const IndexRec& q = s.indexRecs[static_cast<size_t>(k - 1)];
        s.leftOut(statementName(q.word, q.name, q.rec) + " (MODEL LINE STORE FULL)");
      }
      return;
    }
    if (progress && i % 200 == 0) s.MSGOUT(fmtLine("%8d INDEPENDENT ENTITIES PROCESSED", i));
  }
  s.MSGOUT(fmtLine("%8d INDEPENDENT ENTITIES PROCESSED", total));
}

}  // namespace translators
