// VDA-FS faces into boundary lines: each loop of CONS curves sampled on its
// surface as a 3-D line and a (u, v) line; surfaces no face trims get the
// natural boundary of their four parameter edges.
#include "VdaState.h"

#include <algorithm>
#include <cmath>

namespace translators {

namespace {

constexpr int MAXLOOP = 20;
constexpr int FACECAP = 499;

// A point of an edge in parameters and in space, held together so that thinning by position drops
// the matching (u, v) too.
struct Sample {
  float u = 0, v = 0;
  std::array<float, 3> p{};
};

// Distance of the 2-D point m from the line through a and b.
float SEGDIST2(const float a[2], const float b[2], const float m[2]) {
  // A segment spanning less than 0.001 on one axis counts as parallel to the other; past both
  // tests the length divided by below cannot be near zero.
  if (std::fabs(a[0] - b[0]) < 0.001f) return std::fabs(m[0] - a[0]);
  if (std::fabs(a[1] - b[1]) < 0.001f) return std::fabs(m[1] - a[1]);
  const float dx = b[0] - a[0], dy = b[1] - a[1];
  return std::fabs((m[0] - a[0]) * dy - (m[1] - a[1]) * dx) / std::sqrt(dx * dx + dy * dy);
}

// Says whether pm lies near the chord from p0 to p1: in each coordinate plane it may be off by 5
// percent of the chord's length in space, 0.5 for a chord of 10. A chord of 0.5 or less passes
// untested.
bool FLATCHK(const std::array<float, 3>& p0, const std::array<float, 3>& p1, const std::array<float, 3>& pm) {
  const float dx = p1[0] - p0[0], dy = p1[1] - p0[1], dz = p1[2] - p0[2];
  const float c = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (c <= 0.5f) return true;
  static const int planes[3][2] = {{0, 1}, {1, 2}, {0, 2}};
  for (const auto& pl : planes) {
    const float a[2] = {p0[pl[0]], p0[pl[1]]}, b[2] = {p1[pl[0]], p1[pl[1]]}, m[2] = {pm[pl[0]], pm[pl[1]]};
    if (SEGDIST2(a, b, m) > 0.05f * c) return false;
  }
  return true;
}

// Refines the interval [t0, t1] that starts at p0 by bisection, appending the
// accepted inner points to out.
template <class Eval>
void refineInterval(const Eval& eval, double t0, double t1, Sample p0, std::vector<Sample>& out) {
  // Each round starts from the last accepted point. A flat rest ends the work; otherwise the
  // longest flat piece tried is accepted and the rest is taken up again, for 15 accepted points at
  // most. The point at t1 is left to the caller.
  for (int accepted = 0; accepted < 15;) {
    const double h = t1 - t0;
    Sample pe = eval(t0 + h), pm = eval(t0 + h / 2);
    if (FLATCHK(p0.p, pe.p, pm.p)) return;
    bool moved = false;
    double tm = t0 + h / 2;
    // On a span from 0 to 1 the pieces tried end at 1/2, 1/4 and 1/8, with test points 1/4, 1/8
    // and 1/16. The old test point serves as the new end, so each try costs one evaluation.
    for (int g = 2; g <= 4; ++g) {
      pe = pm;
      const double te = tm;
      tm = t0 + h / std::pow(2.0, g);
      pm = eval(tm);
      if (!FLATCHK(p0.p, pe.p, pm.p)) continue;
      // A piece of an eighth is not taken as a step, even when flat: the span gets the even points
      // below instead.
      if (g <= 3) {
        out.push_back(pe);
        p0 = pe;
        t0 = te;
        ++accepted;
        moved = true;
      }
      break;
    }
    if (!moved) {
      // For a sharp bend 15 inner points cut the remaining span into 16 equal parts.
      for (int k = 1; k <= 15; ++k) out.push_back(eval(t0 + k * h / 16));
      return;
    }
  }
}

// EDGEREF: the samples at a0 + k h (k = 0 .. n-1) with points between them
// where the edge bends; left as they are when the result would reach 499.
template <class Eval>
void EDGEREF(const Eval& eval, std::vector<Sample>& pts, double a0, double h) {
  std::vector<Sample> out;
  for (size_t a = 0; a + 1 < pts.size(); ++a) {
    out.push_back(pts[a]);
    const double t0 = a0 + static_cast<double>(a) * h;
    refineInterval(eval, t0, t0 + h, pts[a], out);
    if (out.size() >= 499) return;
  }
  out.push_back(pts.back());
  if (out.size() < 499) pts.swap(out);
}

std::vector<std::array<float, 3>> positions(const std::vector<Sample>& pts) {
  std::vector<std::array<float, 3>> p;
  for (const Sample& s : pts) p.push_back(s.p);
  return p;
}

// Thins the samples by their 3-D positions.
void thin(std::vector<Sample>& pts, float rel, float minLength) {
  auto p = positions(pts);
  std::vector<int> keep;
  PTFILTER(p, rel, minLength, &keep);
  std::vector<Sample> out;
  for (int k : keep) out.push_back(pts[static_cast<size_t>(k)]);
  pts.swap(out);
}

// Gives the surfaces numbered after surfCountBefore their boundary lines. For each face, run has
// readCons put one CONS at a time into TEMP1 and CONSPTS sample it onto the loop, then FACEBND
// stores the finished loops. Surfaces without a usable face go through NATBND. The object holds
// references, so the VdaState must outlive it.
class FaceWork {
 public:
  explicit FaceWork(VdaState& s) : s_(s), st_(s.store) {}
  void run();

 private:
  bool NATBND(int ns);
  bool FACEBND(int ns, const std::vector<std::vector<Sample>>& loops);
  int readCons(const BndRec& b, int ns);
  int CONSPTS(std::vector<Sample>& loop, int nb, int64_t& segsum, int& cap, int ns);
  Sample CONSEVAL(size_t ia, int m, double t, int ns) const;
  bool addLine(const std::vector<std::array<float, 3>>& pts, bool message);

  VdaState& s_;
  LinStore& st_;
};

// Adds a whole line or, past a limit, nothing. With message false the reporting is left to the
// caller.
bool FaceWork::addLine(const std::vector<std::array<float, 3>>& pts, bool message) {
  if (st_.NBPT() + static_cast<long>(pts.size()) > st_.limits.boundaryPoints) {
    if (message) s_.MSGOUT("NUMBER OF BOUNDARY POINTS EXCEEDS LIMIT");
    return false;
  }
  if (st_.NBLINE() + 1 > st_.limits.boundaryLines) {
    if (message) s_.MSGOUT("NUMBER OF BOUNDARY LINES EXCEEDS LIMIT");
    return false;
  }
  st_.BPT.insert(st_.BPT.end(), pts.begin(), pts.end());
  st_.BEND.push_back(st_.NBPT());
  return true;
}

// Bounds a surface by its own parameter edges, joined into one line; false means a boundary table
// is full.
bool FaceWork::NATBND(int ns) {
  LinSurface& e = st_.SURFTAB[static_cast<size_t>(ns)];
  // A copy that a face has trimmed carries paramFlag 1 and keeps those lines when run passes over
  // it.
  if (e.paramFlag == 1) return true;
  if (e.closure == 3) {
    // No edge is left to bound it: the surface stays out of the file.
    e.part = -std::abs(e.part);
    std::string name = fmtLine("SURFACE %d", ns);
    for (size_t i = 1; i < s_.surfRecs.size(); ++i) {
      const SurfRec& r = s_.surfRecs[i];
      if (r.id != 0 && ns >= r.id && ns < r.id + std::max(r.faces, 1)) name = statementName("SURF", r.name, r.rec);
    }
    s_.log("LEFT OUT: " + name + " (CLOSED IN BOTH DIRECTIONS: NO BOUNDARY)");
    return true;
  }
  const int* ip = &st_.SPARI[static_cast<size_t>(e.iparam)];
  // The range ends stand behind both knot runs, K1 + M1 + 2 and K2 + M2 + 2 reals, the place
  // WRITE_LIN takes them from when KIND is 10 or less.
  const float* r = &st_.SPARR[static_cast<size_t>(e.rparam + ip[0] + ip[2] + ip[1] + ip[3] + 4)];
  const float U0 = r[0], U1 = r[1], V0 = r[2], V1 = r[3];
  const int nu = std::min(15 * ip[0], 100), nv = std::min(15 * ip[1], 100);
  std::vector<std::array<float, 3>> line;
  auto edge = [&](bool alongU, float fix, bool reverse) {
    const int n = alongU ? nu : nv;
    const double a0 = alongU ? U0 : V0, h = ((alongU ? U1 : V1) - a0) / (n - 1);
    auto eval = [&](double t) {
      Sample sm;
      sm.u = alongU ? static_cast<float>(t) : fix;
      sm.v = alongU ? fix : static_cast<float>(t);
      EVAL_SURF(st_, ns, sm.u, sm.v, sm.p.data());
      return sm;
    };
    std::vector<Sample> pts;
    for (int k = 0; k < n; ++k) pts.push_back(eval(a0 + k * h));
    EDGEREF(eval, pts, a0, h);
    auto p = positions(pts);
    PTFILTER(p);
    if (reverse) std::reverse(p.begin(), p.end());
    line.insert(line.end(), p.begin(), p.end());
  };
  // In a closed direction the two opposite edges are one seam and are left out: closure 2 leaves
  // the edges at V0 and V1. On an open surface the walk goes from U0 to U1 at V0, up at U1, back
  // at V1 and down at U0.
  const bool cu = e.closure == 2, cv = e.closure == 1;
  if (!cv) edge(true, V0, false);
  if (!cu) edge(false, U1, false);
  if (!cv) edge(true, V1, true);
  if (!cu) edge(false, U0, true);
  const int first = st_.NBLINE() + 1;
  if (!addLine(line, st_.NBPT() + static_cast<long>(line.size()) <= st_.limits.boundaryPoints)) return false;
  e.nbound = 1;
  e.firstBound = first;
  e.paramFlag = 0;
  return true;
}

// Evaluates the segment whose coefficients start at ia, m for u and then m for v by rising power,
// and lifts the result onto surface ns. t is local to the segment, 0 to 1.
Sample FaceWork::CONSEVAL(size_t ia, int m, double t, int ns) const {
  const auto& T = s_.TEMP1;
  double u = 0, v = 0, tp = 1;
  for (int q = 0; q < m; ++q, tp *= t) {
    u += T[ia + static_cast<size_t>(q)] * tp;
    v += T[ia + static_cast<size_t>(m + q)] * tp;
  }
  const LinSurface& e = st_.SURFTAB[static_cast<size_t>(ns)];
  const int* ip = &st_.SPARI[static_cast<size_t>(e.iparam)];
  const float* r = &st_.SPARR[static_cast<size_t>(e.rparam + ip[0] + ip[2] + ip[1] + ip[3] + 4)];
  Sample sm;
  // The polynomial can step slightly outside the surface's range, so EVAL_SURF gets the nearest
  // parameters inside it.
  sm.u = std::clamp(static_cast<float>(u), r[0], r[1]);
  sm.v = std::clamp(static_cast<float>(v), r[2], r[3]);
  EVAL_SURF(st_, ns, sm.u, sm.v, sm.p.data());
  return sm;
}

// Reads the CONS of a boundary entry into TEMP1: 0, 1 a read error, 2 too large.
int FaceWork::readCons(const BndRec& b, int ns) {
  VdaState& s = s_;
  auto& T = s.TEMP1;
  const ConsRec& c = s.consRecs[static_cast<size_t>(b.cons)];
  s.cur = c.rec;
  if (!s.readRecord(c.rec)) return 1;
  int COL = s.findChar('/', 1, 71), n = 0;
  std::string word;
  if (COL == 0 || s.VDAWORD(COL, word) != 0 || s.VDAWORD(COL, word) != 0 || s.skipField(COL) != 0 ||
      s.skipField(COL) != 0 || s.VDAINT(COL, n) != 0 || n < 1)
    return 1;
  if (5L + n > s.tempSize()) return 2;
  // CONSPTS and CONSEVAL count on this layout: start and end of the entry in T[2] and T[3], the
  // count in T[4], the break points from T[5], and the segments from T[n + 6], each its order m
  // and 2 m coefficients.
  T.assign({0.0, static_cast<double>(ns), b.start, b.end, static_cast<double>(n)});
  for (int i = 0; i <= n; ++i) {
    double v = 0;
    if (s.VDAREAL(COL, v, 0) != 0) return 1;
    T.push_back(v);
  }
  for (int seg = 1; seg <= n; ++seg) {
    int m = 0;
    if (s.VDAINT(COL, m) != 0 || m < 1) return 1;
    if (static_cast<long>(T.size()) + 2L * m > s.tempSize() + 1L) return 2;
    T.push_back(m);
    for (int k = 0; k < 2 * m; ++k) {
      double v = 0;
      if (s.VDAREAL(COL, v, seg == n && k == 2 * m - 1 ? 1 : 0) != 0) return 1;
      T.push_back(v);
    }
  }
  return 0;
}

// Samples the CONS that readCons left in TEMP1, clipped to the part between start and end, and
// appends it to loop. On 1 nothing was added, and segsum and cap are untouched.
int FaceWork::CONSPTS(std::vector<Sample>& loop, int nb, int64_t& segsum, int& cap, int ns) {
  const auto& T = s_.TEMP1;
  double start = T[2], end = T[3];
  const int n = static_cast<int>(T[4]);
  if (nb < 1 || ns < 1 || ns > st_.NSURF() || std::fabs(start - end) < 1e-6 || start < 0 || end < 0) return 1;
  const double* bp = &T[5];
  const bool ascending = bp[n] > bp[0];
  bool reversed = false;
  // A part that runs backwards is sampled forwards and turned at the end, so the segment loop sees
  // one direction.
  if (start > end && ascending) {
    std::swap(start, end);
    reversed = true;
  }
  if (end < bp[0] || start > bp[n]) return 1;
  const int64_t sum = std::max<int64_t>(segsum, 1);
  // What is left of the budget is shared by the segments left: 499 points for 100 segments give 4
  // steps each, with 10 as the most.
  int per = static_cast<int>(std::min<int64_t>(cap > 0 ? cap / sum : 0, 10));
  int every = 1;
  if (per < 1) {
    per = 1;
    // With more segments than points, just the long CONS pass segments over. For sum = 1000 and nb
    // = 4, one of 500 segments or more samples every third, as 1000 / 499 + 1 is 3; shorter ones
    // keep them all.
    if (n >= 2 * (sum / nb)) every = static_cast<int>(std::min<int64_t>(sum / 499 + 1, 1 << 30));
  }
  const bool lastCons = segsum == n;
  std::vector<Sample> pts;
  size_t at = static_cast<size_t>(n) + 6;
  bool overflow = false;
  for (int i = 1; i <= n && !overflow; ++i) {
    const int m = static_cast<int>(T[at]);
    const size_t ia = at + 1;
    at += 1 + 2 * static_cast<size_t>(m);
    const double G = bp[i - 1], H = bp[i];
    if (H - G <= 1e-6 || H < start || G > end) continue;
    if ((i - 1) % every != 0 && i != n) continue;
    const double a = std::max(G, start), b = std::min(H, end);
    // The piece that reaches the end brings its closing point; the others leave it to the piece
    // after them.
    const bool last = i == n || std::fabs(b - end) <= 1e-6;
    const int kmax = last ? per : per - 1;
    auto eval = [&](double t) { return CONSEVAL(ia, m, t, ns); };
    // From break-point values to the local 0 to 1: with G = 2, H = 4, start 3, an end past 4 and
    // per 2, t0 is 0.5 and dt is 0.25.
    const double t0 = (a - G) / (H - G), dt = (b - a) / ((H - G) * per);
    for (int k = 0; k <= kmax; ++k) {
      const Sample sm = eval(t0 + k * dt);
      pts.push_back(sm);
      if (!lastCons && kmax >= 2 && k < kmax && static_cast<int>(loop.size() + pts.size()) <= 499)
        refineInterval(eval, t0 + k * dt, t0 + (k + 1) * dt, sm, pts);
      if (pts.size() > 500) {
        s_.MSGOUT("TEMP POINT ARRAY SIZE >500 IN CONS");
        pts.resize(500);
        overflow = true;
        break;
      }
    }
  }
  thin(pts, 0.05f, 0.001f);
  if (reversed) std::reverse(pts.begin(), pts.end());
  // The first point of a CONS repeats the last one of the CONS before it.
  if (!loop.empty() && !pts.empty()) {
    const auto& q = loop.back().p;
    const auto& p = pts.front().p;
    if (std::fabs(q[0] - p[0]) + std::fabs(q[1] - p[1]) + std::fabs(q[2] - p[2]) <= 1e-4f) pts.erase(pts.begin());
  }
  loop.insert(loop.end(), pts.begin(), pts.end());
  segsum -= n;
  cap -= static_cast<int>(pts.size());
  return 0;
}

bool FaceWork::FACEBND(int ns, const std::vector<std::vector<Sample>>& loops) {
  size_t total = 0;
  for (const auto& l : loops) total += l.size();
  // Over 500 points: up to E + 1 points of the first loop are left out.
  std::vector<bool> out(loops[0].size(), false);
  const long E = static_cast<long>(total) - 500;
  // Take 510 points in all with 400 in the first loop: E is 10 and stride 39, so points 39, 78 and
  // on to 390 go and 500 remain. With fewer than 5 E points in the first loop none is dropped. Its
  // two ends stay.
  if (E > 0 && static_cast<long>(loops[0].size()) >= 5 * E) {
    const long n1 = static_cast<long>(loops[0].size()) / E * E;
    const long stride = E == 1 ? n1 / 2 : n1 / E - 1;
    long dropped = 0;
    for (long k = stride; stride >= 1 && k + 1 < static_cast<long>(loops[0].size()) && dropped < E + 1; k += stride) {
      out[static_cast<size_t>(k)] = true;
      ++dropped;
    }
  }
  const int first = st_.NBLINE() + 1;
  const int nb0 = st_.NBPT(), nl0 = st_.NBLINE();
  // The first pass stores the lines in space, the second the (u, v) lines in the same loop order
  // and with the same points left out, so the two lines of a loop match point for point.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t j = 0; j < loops.size(); ++j) {
      std::vector<std::array<float, 3>> pts;
      for (size_t k = 0; k < loops[j].size(); ++k) {
        if (j == 0 && out[k]) continue;
        const Sample& sm = loops[j][k];
        pts.push_back(pass == 0 ? sm.p : std::array<float, 3>{sm.u, sm.v, 0.0f});
      }
      if (!addLine(pts, pass == 0 || st_.NBPT() + static_cast<long>(pts.size()) > st_.limits.boundaryPoints)) {
        // Lines already added for this face go too, so no half boundary remains; index 0 is
        // unused, hence the + 1.
        st_.BPT.resize(static_cast<size_t>(nb0) + 1);
        st_.BEND.resize(static_cast<size_t>(nl0) + 1);
        return false;
      }
    }
  }
  LinSurface& e = st_.SURFTAB[static_cast<size_t>(ns)];
  e.nbound = 2 * static_cast<int>(loops.size());
  e.firstBound = first;
  e.reserved = 0;
  e.paramFlag = 1;
  return true;
}

// Counts on faceOrder to bring the faces of one surface together and surfaces by rising id:
// lastSeen moves forward, and the entries between two surfaces with faces get their natural
// boundary on the way. A full table ends the work early.
void FaceWork::run() {
  VdaState& s = s_;
  int lastSeen = s.surfCountBefore, onIt = 0, copy = 0;
  // Entries after..before that no face trims get their natural boundary; false
  // when the store ran full (the entries from there on are dropped).
  auto natural = [&](int from, int to) {
    for (int ns = from; ns <= to; ++ns)
      if (!NATBND(ns)) {
        st_.SURFTAB.resize(static_cast<size_t>(ns));
        return false;
      }
    return true;
  };
  int count = 0;
  for (const int f : s.faceOrder) {
    const FaceRec& face = s.faceRecs[static_cast<size_t>(f)];
    ++count;
    if (count % 200 == 0) s.MSGOUT(fmtLine("%8d FACES PROCESSED", count));
    const SurfRec* sr = face.surf >= 1 && face.surf < static_cast<int>(s.surfRecs.size())
                            ? &s.surfRecs[static_cast<size_t>(face.surf)] : nullptr;
    if (sr == nullptr || sr->id == 0 || sr->id > st_.NSURF()) {
      std::string n = sr != nullptr ? sr->name : std::string(8, ' ');
      s.log(n + " " + face.name + ", SURFACE IS NOT DEFINED " + fmtLine("%8d", face.rec));
      s.leftOut(statementName("FACE", face.name, face.rec) +
                (sr != nullptr ? " (ITS SURFACE, " + statementName("SURF", sr->name, sr->rec) + ", WAS NOT TRANSLATED)"
                               : std::string(" (ITS SURFACE IS NOT DEFINED)")));
      continue;
    }
    if (sr->id == lastSeen) {
      // Each further face of a surface takes the next copy: with id 5 and 3 faces they get 5, 6
      // and 7, and a fourth is left out.
      copy = sr->id + (++onIt);
      if (copy >= sr->id + std::max(sr->faces, 1) || copy > st_.NSURF()) {
        s.leftOut(statementName("FACE", face.name, face.rec) + " (NO COPY OF ITS SURFACE LEFT)");
        continue;
      }
    } else {
      if (!natural(lastSeen + 1, sr->id - 1)) {
        s.MSGOUT("NUMBER OF BOUNDARY POINTS EXCEEDS LIMIT");
        return;
      }
      copy = sr->id;
      lastSeen = sr->id;
      onIt = 0;
    }
    int cap = FACECAP;
    int64_t segsum = face.segsum;
    std::vector<std::vector<Sample>> loops;
    int p = face.firstBnd;
    const int endBnd = face.firstBnd + face.nbnd;
    bool failed = false;
    for (int j = 1; j <= std::min(face.loops, MAXLOOP) && !failed && p < endBnd; ++j) {
      loops.emplace_back();
      const int nc = s.bndRecs[static_cast<size_t>(p)].nc;
      for (int k = 1; k <= nc && p < endBnd && !failed; ++k, ++p) {
        const BndRec& b = s.bndRecs[static_cast<size_t>(p)];
        const int r = readCons(b, sr->id);
        const int crec = s.consRecs[static_cast<size_t>(b.cons)].rec;
        if (r == 1) s.log(b.name + " CONS, DATA ERROR " + fmtLine("%8d", crec));
        if (r == 2) s.log(b.name + " CONS,  DATA EXCEEDED LIMIT" + fmtLine("%8d", crec));
        // CONSPTS reads TEMP1, so it must run before the next readCons overwrites it.
        if (r == 0 && CONSPTS(loops.back(), face.nbnd, segsum, cap, sr->id) != 0) {
          s.MSGOUT("DATA ERROR IN CONS \"" + fmtLine("%8d", face.nbnd) + "\"OF FACE:" + face.name);
          failed = true;
        }
        if (r != 0) failed = true;
      }
    }
    if (failed || loops.empty()) {
      // The face: its surface keeps the natural boundary.
      s.leftOut(statementName("FACE", face.name, face.rec) + " (ITS SURFACE KEEPS ITS NATURAL BOUNDARY)");
      if (!natural(copy, copy)) {
        s.MSGOUT("NUMBER OF BOUNDARY POINTS EXCEEDS LIMIT");
        return;
      }
      continue;
    }
    // Both directions of the face's copy hold the same geometry as its first entry.
    if (!FACEBND(copy, loops)) {
      s.MSGOUT("NUMBER OF BOUNDARY POINTS EXCEEDS LIMIT");
      st_.SURFTAB.resize(static_cast<size_t>(copy));
      return;
    }
    if (face.loops > MAXLOOP) {
      s.log("LEFT OUT: " + statementName("FACE", face.name, face.rec) + ": " + std::to_string(face.loops - MAXLOOP) +
            " OF " + std::to_string(face.loops) + " LOOPS LOST (A FACE KEEPS " + std::to_string(MAXLOOP) + ")");
      ++s.loopsLost;
    }
  }
  s.MSGOUT(fmtLine("%8d FACES PROCESSED", count));
  // The surfaces behind the last one with a face; when no face was usable, these are all the new
  // ones.
  if (!natural(lastSeen + 1, st_.NSURF())) s.MSGOUT("NUMBER OF BOUNDARY POINTS EXCEED LIMIT");
}

}  // namespace

void VDAFACE(VdaState& s) { FaceWork(s).run(); }

}  // namespace translators
