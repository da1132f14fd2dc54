// VDA-FS SURF statements (grids of power-basis patches) into B-spline
// surfaces of the LIN store: one Bezier patch per kept patch, interior knots
// of the multiplicity of the degree.
#include "VdaState.h"

#include "BSplineBasis.h"

#include <algorithm>
#include <cmath>

namespace translators {

namespace {

// Sizes the fixed arrays of the conversion below, so SURFBSPL has to refuse a surface whose
// PATCHORD comes out above it before it fills any of them.
constexpr int MAXORD = 21;

}  // namespace

// TEMP1 ends up with nps in T[1], npt in T[2], the nps + 1 break points in s from T[3], the npt +
// 1 in t from T[nps + 4] and the patches from T[nps + npt + 5]. With nps = 2 and npt = 1 these
// start at 3, 6 and 8. After a non-zero return the array is incomplete or still holds an earlier
// statement.
int readSurf(VdaState& s, int rec) {
  auto& T = s.TEMP1;
  s.cur = rec;
  if (!s.readRecord(rec)) return 1;
  int COL = s.findChar('/', 1, 71);
  if (COL == 0) return 1;
  int nps = 0, npt = 0;
  if (s.VDAINT(COL, nps) != 0 || s.VDAINT(COL, npt) != 0 || nps < 1 || npt < 1) return 1;
  const long cap = s.tempSize();
  if (2L + nps + npt + 2 > cap) return 2;
  T.assign(3, 0.0);
  T[1] = nps;
  T[2] = npt;
  for (int i = 0; i < nps + npt + 2; ++i) {
    double v = 0;
    if (s.VDAREAL(COL, v, 0) != 0) return 1;
    T.push_back(v);
  }
  const long patches = static_cast<long>(nps) * npt;
  for (long p = 1; p <= patches; ++p) {
    int ms = 0, mt = 0;
    if (s.VDAINT(COL, ms) != 0 || s.VDAINT(COL, mt) != 0) return 1;
    if (ms < 1 || mt < 1) return 3;
    const long n = 3L * ms * mt;
    if (static_cast<long>(T.size()) - 1 + 2 + n > cap) return 2;
    T.push_back(ms);
    T.push_back(mt);
    for (long c = 0; c < n; ++c) {
      double v = 0;
      if (s.VDAREAL(COL, v, p == patches && c == n - 1 ? 1 : 0) != 0) return 1;
      T.push_back(v);
    }
  }
  return 0;
}

int PATCHORD(VdaState& s, int nps, int npt) {
  const auto& T = s.TEMP1;
  size_t p = static_cast<size_t>(nps + npt + 5);
  int k = 0;
  // The starts belong to the statement now in TEMP1, so this has to run again after each readSurf.
  // Patches vary in size, hence the walk from the first.
  s.patchStarts.clear();
  for (long i = 0; i < static_cast<long>(nps) * npt; ++i) {
    s.patchStarts.push_back(p);
    const int ms = static_cast<int>(T[p]), mt = static_cast<int>(T[p + 1]);
    k = std::max({k, ms, mt});
    p += 2 + 3 * static_cast<size_t>(ms) * static_cast<size_t>(mt);
  }
  return k > MAXORD ? MAXORD + 1 : k;
}

namespace {

// Power coefficient c(i, j) of coordinate x of the patch starting at p (0-based powers).
double patchCoef(const std::vector<double>& T, size_t p, int x, int i, int j) {
  const int ms = static_cast<int>(T[p]), mt = static_cast<int>(T[p + 1]);
  // A power the patch does not have counts as zero, which lets PATCHCONT compare patches of
  // different orders over one common range.
  if (i >= ms || j >= mt) return 0.0;
  // Three blocks of ms * mt values, x, y, then z, with i fastest: for ms = 4 and mt = 3 the y
  // coefficient (2, 1) lies at p + 2 + 12 + 6.
  return T[p + 2 + static_cast<size_t>(x) * static_cast<size_t>(ms * mt) + static_cast<size_t>(i + j * ms)];
}

}  // namespace

void PATCHEVAL(const VdaState& s, double S, double T, int P, double xyz[3]) {
  xyz[0] = xyz[1] = xyz[2] = 0.0;
  if (P < 1 || P > static_cast<int>(s.patchStarts.size())) return;
  const size_t p = s.patchStarts[static_cast<size_t>(P - 1)];
  const int ms = static_cast<int>(s.TEMP1[p]), mt = static_cast<int>(s.TEMP1[p + 1]);
  for (int x = 0; x < 3; ++x) {
    double sum = 0, tj = 1;
    for (int j = 0; j < mt; ++j, tj *= T) {
      double si = 1;
      for (int i = 0; i < ms; ++i, si *= S) sum += patchCoef(s.TEMP1, p, x, i, j) * si * tj;
    }
    xyz[x] = sum;
  }
}

int PATCHGRID(VdaState& s, int P) {
  for (int dir = 0; dir < 2; ++dir)
    for (int a = 0; a <= 10; ++a) {
      std::vector<std::array<float, 3>> line;
      for (int b = 0; b <= 10; ++b) {
        double xyz[3];
        if (dir == 0) PATCHEVAL(s, a / 10.0, b / 10.0, P, xyz);
        else PATCHEVAL(s, b / 10.0, a / 10.0, P, xyz);
        line.push_back({static_cast<float>(xyz[0]), static_cast<float>(xyz[1]), static_cast<float>(xyz[2])});
      }
      if (!storeLine(s, line)) return 1;
    }
  return 0;
}

int PATCHCONT(const VdaState& s, int NPS, int NPT, int P) {
  const auto& T = s.TEMP1;
  // The neighbour arithmetic below needs NPS and NPT to match the patches PATCHORD recorded; a
  // mismatch or a P out of range answers 1, the same as meeting.
  if (P < 1 || NPS < 1 || static_cast<long>(NPS) * NPT != static_cast<long>(s.patchStarts.size()) ||
      P > static_cast<int>(s.patchStarts.size()))
    return 1;
  const size_t p = s.patchStarts[static_cast<size_t>(P - 1)];
  // Zero-based column and row of P: with NPS = 3, P = 5 gives is = 1 and it = 1, so its neighbours
  // would be patches 6 and 8.
  const int is = (P - 1) % NPS, it = (P - 1) / NPS;
  // The edge s = 1 of P against s = 0 of the next patch in s, power of t by
  // power of t; then t = 1 against t = 0 of the next patch in t.
  for (int dir = 0; dir < 2; ++dir) {
    if (dir == 0 ? is + 1 >= NPS : it + 1 >= NPT) continue;
    const size_t q = s.patchStarts[static_cast<size_t>(P - 1 + (dir == 0 ? 1 : NPS))];
    const int n = std::max({static_cast<int>(T[p]), static_cast<int>(T[p + 1]), static_cast<int>(T[q]),
                            static_cast<int>(T[q + 1])});
    for (int x = 0; x < 3; ++x)
      for (int k = 0; k < n; ++k) {
        double end = 0;
        // At parameter 1 every power is 1, so summing over l leaves the edge's coefficient of
        // power k; at parameter 0 only the power-0 term remains, which is start.
        for (int l = 0; l < n; ++l) end += dir == 0 ? patchCoef(T, p, x, l, k) : patchCoef(T, p, x, k, l);
        const double start = dir == 0 ? patchCoef(T, q, x, 0, k) : patchCoef(T, q, x, k, 0);
        if (std::fabs(end - start) > 0.01) return 0;
      }
  }
  return 1;
}

namespace {

// Bernstein coefficients of the polynomial of degree n with power
// coefficients a on [0, 1].
void MONO2BERN(int n, const double* a, double* b) {
  // b[i] is the sum of a[j] C(i, j) / C(n, j) for j up to i, the ratio being updated from term to
  // term. For n = 2 and a = 1, 2, 3: b[0] = 1, b[1] = 1 + 2 / 2 = 2, b[2] = 1 + 2 + 3 = 6.
  for (int i = 0; i <= n; ++i) {
    double sum = 0, ratio = 1;  // C(i, j) / C(n, j)
    for (int j = 0; j <= i; ++j) {
      sum += a[j] * ratio;
      ratio *= static_cast<double>(i - j) / (n - j);
    }
    b[i] = sum;
  }
}

// The K x K Bezier net of one coordinate of a patch from its power
// coefficients c(i + j K) of s^i t^j: converted in s, then in t.
void MONO2BEZ(const double* c, double* B, int K) {
  double row[MAXORD], out[MAXORD];
  double tmp[MAXORD * MAXORD];
  for (int j = 0; j < K; ++j) {
    for (int i = 0; i < K; ++i) row[i] = c[i + j * K];
    MONO2BERN(K - 1, row, out);
    for (int i = 0; i < K; ++i) tmp[i + j * K] = out[i];
  }
  for (int i = 0; i < K; ++i) {
    for (int j = 0; j < K; ++j) row[j] = tmp[i + j * K];
    MONO2BERN(K - 1, row, out);
    for (int j = 0; j < K; ++j) B[i + j * K] = out[j];
  }
}

// Kept segments of one direction and the knot vector over them; false when
// the break points run backwards.
bool knotsOf(const double* bp, int n, int D, std::vector<int>& kept, std::vector<float>& knots) {
  kept.clear();
  knots.clear();
  for (int i = 0; i < n; ++i) {
    // Widths are taken in float, the precision of the stored knots. A segment within 0.0001 of
    // zero is dropped together with its patches; a more negative one refuses the surface.
    const float d = static_cast<float>(bp[i + 1]) - static_cast<float>(bp[i]);
    if (d < -0.0001f) return false;
    if (d > 0.0001f) kept.push_back(i);
  }
  if (kept.empty()) return true;
  // The first knot comes D + 1 times, each later kept start D times, the end D + 1 times. Break
  // points 0, 1, 1, 2 with D = 2 keep segments 0 and 2 and give 0 0 0 1 1 2 2 2, eight knots for
  // five control points.
  knots.push_back(static_cast<float>(bp[kept[0]]));
  for (int i : kept)
    for (int r = 0; r < D; ++r) knots.push_back(static_cast<float>(bp[i]));
  for (int r = 0; r <= D; ++r) knots.push_back(static_cast<float>(bp[kept.back() + 1]));
  return true;
}

// Appends the surface entry and its data; false (the store as before) when a
// table is full.
bool storeSurface(VdaState& s, int K1, int K2, int D, const std::vector<float>& ku, const std::vector<float>& kv,
                  const std::vector<std::array<float, 3>>& grid, int copies) {
  LinStore& st = s.store;
  const LinLimits& L = st.limits;
  const long nr = static_cast<long>(ku.size() + kv.size() + 4);
  // All four tables are tested for the full number of copies before the first insert, since a test
  // inside the loop could stop halfway.
  if (st.NSURF() + copies > L.surfaces || st.SPARI.size() - 1 + 5L * copies > static_cast<size_t>(L.intParams) ||
      st.SPARR.size() - 1 + nr * copies > static_cast<size_t>(L.realParams) ||
      st.CPTAB.size() - 1 + static_cast<long>(grid.size()) * copies > static_cast<size_t>(L.controlPoints))
    return false;
  for (int c = 0; c < copies; ++c) {
    LinSurface e;
    e.part = s.KPART;
    e.iparam = static_cast<int>(st.SPARI.size());
    e.rparam = static_cast<int>(st.SPARR.size());
    e.cpoint = static_cast<int>(st.CPTAB.size());
    // K1 and K2 are the highest control point indices, one less than the counts; EVAL_SURF relies
    // on this order and on kv following ku directly.
    st.SPARI.insert(st.SPARI.end(), {K1, K2, D, D, 1});
    st.SPARR.insert(st.SPARR.end(), ku.begin(), ku.end());
    st.SPARR.insert(st.SPARR.end(), kv.begin(), kv.end());
    st.SPARR.insert(st.SPARR.end(), {ku.front(), ku.back(), kv.front(), kv.back()});
    st.CPTAB.insert(st.CPTAB.end(), grid.begin(), grid.end());
    st.SURFTAB.push_back(e);
    ++st.sequence;
  }
  return true;
}

// Converts the surface in TEMP1 and stores it `use` times: 0 stored, 1 not
// stored (the reason in why), 2 a table of the store is full.
int SURFBSPL(VdaState& s, int use, std::string& why) {
  const auto& T = s.TEMP1;
  const int nps = static_cast<int>(T[1]), npt = static_cast<int>(T[2]);
  const int K = PATCHORD(s, nps, npt);
  const std::vector<size_t>& starts = s.patchStarts;
  if (K > MAXORD) {
    s.MSGOUT(fmtLine("SURFACE ORDER TOO HIGH ON LINE:%8d", s.cur));
    why = "PATCH ORDER ABOVE " + std::to_string(MAXORD);
    return 1;
  }
  const int D = K - 1;
  std::vector<int> ks, kt;
  std::vector<float> ku, kv;
  if (D < 1) {
    why = "ALL PATCHES OF ORDER 1";
    return 1;
  }
  if (!knotsOf(&T[3], nps, D, ks, ku) || !knotsOf(&T[static_cast<size_t>(nps) + 4], npt, D, kt, kv)) {
    why = "BREAK POINTS RUN BACKWARDS";
    return 1;
  }
  if (ks.empty() || kt.empty()) {
    why = "EVERY SEGMENT OF A DIRECTION DEGENERATE";
    return 1;
  }
  // Neighbouring patches share a row or column of control points: two kept segments with K = 4
  // give NCS = 6, that is 7 columns.
  const int NCS = static_cast<int>(ks.size()) * D, NCT = static_cast<int>(kt.size()) * D;
  std::vector<std::array<float, 3>> grid(static_cast<size_t>(NCS + 1) * (NCT + 1));
  double c[3][MAXORD * MAXORD], B[MAXORD * MAXORD];
  for (size_t b = 0; b < kt.size(); ++b) {
    for (size_t a = 0; a < ks.size(); ++a) {
      const size_t p = starts[static_cast<size_t>(kt[b]) * nps + static_cast<size_t>(ks[a])];
      const int ms = static_cast<int>(T[p]), mt = static_cast<int>(T[p + 1]);
      size_t at = p + 2;
      for (int x = 0; x < 3; ++x) {
        // Zeros in the powers a patch lacks raise it to the common order without changing its
        // shape.
        std::fill(c[x], c[x] + K * K, 0.0);
        for (int j = 0; j < mt; ++j)
          for (int i = 0; i < ms; ++i) c[x][i + j * K] = T[at++];
      }
      // Each patch writes its first D columns and rows and leaves the shared edge to the next one;
      // only the last writes all K. Where two patches differ slightly along that edge, the later
      // one's values are kept.
      const int ncol = a + 1 == ks.size() ? K : D, nrow = b + 1 == kt.size() ? K : D;
      for (int x = 0; x < 3; ++x) {
        MONO2BEZ(c[x], B, K);
        for (int j = 0; j < nrow; ++j)
          for (int i = 0; i < ncol; ++i) {
            const size_t g = (b * D + static_cast<size_t>(j)) * (NCS + 1) + a * D + static_cast<size_t>(i);
            grid[g][static_cast<size_t>(x)] = static_cast<float>(B[i + j * K]);
          }
      }
    }
  }
  if (!storeSurface(s, NCS, NCT, D, ku, kv, grid, std::max(use, 1))) return 2;
  // Closure from the control grid: first and last column, first and last row.
  auto near = [](const std::array<float, 3>& p, const std::array<float, 3>& q, float tol) {
    return std::fabs(p[0] - q[0]) <= tol && std::fabs(p[1] - q[1]) <= tol && std::fabs(p[2] - q[2]) <= tol;
  };
  // The surface is closed in u when every row starts and ends at the same point within 0.0001, in
  // v when every column does within 0.01.
  bool cu = true, cv = true;
  for (int j = 0; j <= NCT && cu; ++j)
    cu = near(grid[static_cast<size_t>(j) * (NCS + 1)], grid[static_cast<size_t>(j) * (NCS + 1) + NCS], 0.0001f);
  for (int i = 0; i <= NCS && cv; ++i)
    cv = near(grid[static_cast<size_t>(i)], grid[static_cast<size_t>(NCT) * (NCS + 1) + i], 0.01f);
  const int code = (cu ? 2 : 0) + (cv ? 1 : 0);
  for (int k = 0; k < std::max(use, 1); ++k) s.store.SURFTAB[static_cast<size_t>(s.store.NSURF() - k)].closure = code;
  return 0;
}

}  // namespace

// Sums the (M1 + 1)(M2 + 1) control points that act at (u, v), each weighted by the product of its
// two basis values. The caller must pass the number of an existing entry.
void EVAL_SURF(const LinStore& st, int ns, float u, float v, float xyz[3]) {
  const LinSurface& e = st.SURFTAB[static_cast<size_t>(ns)];
  const int* ip = &st.SPARI[static_cast<size_t>(e.iparam)];
  const int K1 = ip[0], K2 = ip[1], M1 = ip[2], M2 = ip[3];
  const float* ku = &st.SPARR[static_cast<size_t>(e.rparam)];
  // K1 + 1 control points of degree M1 take K1 + M1 + 2 knots, so the v knots begin right behind
  // them: 8 further on for K1 = 4, M1 = 2.
  const float* kv = ku + K1 + M1 + 2;
  int fu = 0, fv = 0;
  float Nu[MAXORD + 2], Nv[MAXORD + 2];
  kestor::clampedBasis(u, M1, K1 + 1, ku, &fu, Nu);
  kestor::clampedBasis(v, M2, K2 + 1, kv, &fv, Nv);
  float r[3] = {0, 0, 0};
  for (int j = 0; j <= M2; ++j)
    for (int i = 0; i <= M1; ++i) {
      // fu and fv shift the local indices to the control points the basis values belong to; a row
      // holds K1 + 1 points, u fastest, as SURFBSPL laid out the grid.
      const auto& p = st.CPTAB[static_cast<size_t>(e.cpoint + (fv + j) * (K1 + 1) + fu + i)];
      const float w = Nu[i] * Nv[j];
      for (int c = 0; c < 3; ++c) r[c] += w * p[static_cast<size_t>(c)];
    }
  for (int c = 0; c < 3; ++c) xyz[c] = r[c];
}

void VDASURF(VdaState& s) {
  int ns = static_cast<int>(s.surfRecs.size()) - 1;
  const int maxs = s.store.limits.surfaces;
  // SURF statements from..last not converted: each named.
  auto ignored = [&s](int from, int last, const char* why) {
    for (int k = from; k <= last; ++k) {
      const SurfRec& q = s.surfRecs[static_cast<size_t>(k)];
      s.log("LEFT OUT: " + statementName("SURF", q.name, q.rec) + " (" + why + ")");
    }
  };
  if (ns > maxs) {
    s.MSGOUT(fmtLine("NUMBER OF SURFACES EXCEEDED LIMIT %8d", maxs));
    s.MSGOUT(fmtLine("%8d SURFACES IGNORED", ns - maxs));
    s.log(fmtLine("%8d SURFACES IGNORED", ns - maxs));
    ignored(maxs + 1, ns, "SURFACE TABLE FULL");
    ns = maxs;
  }
  for (int i = 1; i <= ns; ++i) {
    SurfRec& r = s.surfRecs[static_cast<size_t>(i)];
    const int st = readSurf(s, r.rec);
    if (st == 1) s.log(r.name + " SURF, SURFACE DATA ERROR " + fmtLine("%8d", r.rec));
    if (st == 2) s.log(r.name + ": SURF, SURFACE DATA EXCEEDED LIMIT" + fmtLine("%8d", r.rec));
    if (st == 3) s.log(r.name + " SURF, PATCH ORDER BELOW 1 " + fmtLine("%8d", r.rec));
    if (st != 0) {
      // Counted with the surfaces not converted.
      const char* why = st == 1 ? "SURFACE DATA ERROR" : st == 2 ? "SURFACE DATA EXCEEDED LIMIT" : "PATCH ORDER BELOW 1";
      s.nameLeftOut(statementName("SURF", r.name, r.rec) + " (" + why + ")");
      continue;
    }
    std::string why;
    const int b = SURFBSPL(s, r.faces, why);
    // The copies take consecutive numbers and id is the first of them: three faces and NSURF() =
    // 10 afterwards mean entries 8, 9 and 10, so id = 8.
    if (b == 0) r.id = s.store.NSURF() - std::max(r.faces, 1) + 1;
    if (b == 1) s.log("LEFT OUT: " + statementName("SURF", r.name, r.rec) + " (" + why + ")");
    // A full store ends the walk without trying later statements. Number i is itself among the
    // ignored, hence ns - i + 1: stopping at 5 of 7 leaves out 5, 6 and 7.
    if (b == 2) {
      s.MSGOUT(fmtLine("%8d SURFACES PROCESSED", i - 1));
      s.MSGOUT(fmtLine("%8d SURFACES IGNORED", ns - i + 1));
      s.log(fmtLine("%8d SURFACES IGNORED", ns - i + 1));
      ignored(i, ns, "SURFACE STORE FULL");
      return;
    }
    if (i % 200 == 0) s.MSGOUT(fmtLine("%8d SURFACES PROCESSED", i));
  }
  s.MSGOUT(fmtLine("%8d SURFACES PROCESSED", ns));
}

}  // namespace translators
