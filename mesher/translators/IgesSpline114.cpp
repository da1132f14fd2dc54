// Parametric spline surface (114): reading, the lowest degree that carries
// all patches, and the conversion of the power-basis patches into one
// B-spline surface in BSPSRF.
#include "IgesFields.h"
#include "IgesRecords.h"
#include "IgesSurfaces.h"
#include "IgesTransform.h"
#include "LinOutput.h"

#include <algorithm>
#include <cmath>

namespace translators {

namespace {

// Limit on the coefficients kept for one surface, 48 for each patch of M * (N + 1). A net of 45 by
// 45 patches needs 48 * 45 * 46 = 99360 and passes, one of 46 by 46 needs 103776 and is refused by
// READT114.
constexpr int MAXCOEF114 = 100000;

// Turns c0 + c1 x + c2 x^2 + c3 x^3 on 0..1 into its four Bezier points: {0, 3, 0, 0} gives 0, 1,
// 2, 3. The input is still read after out is written, so the two arrays must not overlap.
void CUB2BEZ(const float c[4], float out[4]) {
  out[0] = c[0];
  out[1] = c[0] + c[1] / 3.0f;
  out[2] = c[0] + 2.0f * c[1] / 3.0f + c[2] / 3.0f;
  out[3] = c[0] + c[1] + c[2] + c[3];
}

// The quadratic counterpart, whose middle point is c0 + c1 / 2: {1, 2, 3} gives 1, 2, 6.
void QUAD2BEZ(const float c[3], float out[3]) {
  out[0] = c[0];
  out[1] = (2.0f * c[0] + c[1]) / 2.0f;
  out[2] = c[0] + c[1] + c[2];
}

// Coefficient c_pq of a 16-value block.
inline float cf(const float* c, int p, int q) { return c[p + 4 * q]; }

// Bezier net (d+1)^2 of one coordinate on the unit square, second index fastest.
void bezierNet(const float* c, int d, float* net) {
  // The first index follows the power p (u), the second the power q (v). Coefficients of a power
  // above d are not read, so d has to come from DEG114 over all patches.
  auto P = [&](int a, int b) -> float& { return net[(d + 1) * a + b]; };
  if (d == 1) {
    P(0, 0) = cf(c, 0, 0);
    P(0, 1) = cf(c, 0, 0) + cf(c, 0, 1);
    P(1, 0) = cf(c, 0, 0) + cf(c, 1, 0);
    P(1, 1) = cf(c, 0, 0) + cf(c, 1, 0) + cf(c, 0, 1) + cf(c, 1, 1);
    return;
  }
  // The corners are the polynomial's values there. The other points come from curves at half
  // parameter: across a side, such a curve's point is B = P0/4 + P1/2 + P2/4, hence P1 = 2 (B -
  // P0/4 - P2/4). With P0 = 0, P2 = 4 and B = 3 this gives P1 = 4.
  if (d == 2) {
    float all = 0;
    for (int p = 0; p <= 2; ++p)
      for (int q = 0; q <= 2; ++q) all += cf(c, p, q);
    P(0, 0) = cf(c, 0, 0);
    P(0, 2) = cf(c, 0, 0) + cf(c, 0, 1) + cf(c, 0, 2);
    P(2, 0) = cf(c, 0, 0) + cf(c, 1, 0) + cf(c, 2, 0);
    P(2, 2) = all;
    float e[3], B[3];
    for (int p = 0; p <= 2; ++p) e[p] = cf(c, p, 0) + cf(c, p, 1) / 2.0f + cf(c, p, 2) / 4.0f;
    QUAD2BEZ(e, B);
    P(0, 1) = 2.0f * (B[0] - P(0, 0) / 4.0f - P(0, 2) / 4.0f);
    P(2, 1) = 2.0f * (B[2] - P(2, 0) / 4.0f - P(2, 2) / 4.0f);
    // Now the curve at u = 1/2, with v as its parameter. P(1, 1) needs P(0, 1) and P(2, 1), so
    // this half must follow the one above.
    for (int q = 0; q <= 2; ++q) e[q] = cf(c, 0, q) + cf(c, 1, q) / 2.0f + cf(c, 2, q) / 4.0f;
    QUAD2BEZ(e, B);
    P(1, 0) = 2.0f * (B[0] - P(0, 0) / 4.0f - P(2, 0) / 4.0f);
    P(1, 2) = 2.0f * (B[2] - P(0, 2) / 4.0f - P(2, 2) / 4.0f);
    P(1, 1) = 2.0f * (B[1] - P(0, 1) / 4.0f - P(2, 1) / 4.0f);
    return;
  }
  // The four borders are cubic curves themselves: setting a parameter to 0 keeps only its power 0,
  // setting it to 1 sums its powers. Each corner is written by two borders with the same value up
  // to rounding.
  float a[4], r[4];
  for (int q = 0; q <= 3; ++q) a[q] = cf(c, 0, q);
  CUB2BEZ(a, r);
  for (int b = 0; b <= 3; ++b) P(0, b) = r[b];
  for (int p = 0; p <= 3; ++p) a[p] = cf(c, p, 0);
  CUB2BEZ(a, r);
  for (int k = 0; k <= 3; ++k) P(k, 0) = r[k];
  for (int q = 0; q <= 3; ++q) a[q] = cf(c, 0, q) + cf(c, 1, q) + cf(c, 2, q) + cf(c, 3, q);
  CUB2BEZ(a, r);
  for (int b = 0; b <= 3; ++b) P(3, b) = r[b];
  for (int p = 0; p <= 3; ++p) a[p] = cf(c, p, 0) + cf(c, p, 1) + cf(c, p, 2) + cf(c, p, 3);
  CUB2BEZ(a, r);
  for (int k = 0; k <= 3; ++k) P(k, 3) = r[k];
  float Q[4], R[4];
  // Coefficients in v of the curves at u = 1/3 (a) and u = 2/3 (r), from which the four inner
  // points are solved.
  for (int q = 0; q <= 3; ++q) {
    a[q] = 0;
    r[q] = 0;
    for (int p = 0; p <= 3; ++p) {
      a[q] += cf(c, p, q) * std::pow(1.0f / 3.0f, static_cast<float>(p));
      r[q] += cf(c, p, q) * std::pow(2.0f / 3.0f, static_cast<float>(p));
    }
  }
  CUB2BEZ(a, Q);
  CUB2BEZ(r, R);
  for (int b = 1; b <= 2; ++b) {
    // At u = 1/3 a cubic is (8 P0 + 12 P1 + 6 P2 + P3) / 27, at 2/3 the weights are reversed.
    // Taking away the known borders leaves A = 2 P1 + P2 and B = P1 + 2 P2. For P1 = 1 and P2 = 2,
    // A is 4 and B is 5, and the two lines below give 1 and 2 back.
    const float A = (27.0f * Q[b] - 8.0f * P(0, b) - P(3, b)) / 6.0f;
    const float B = (27.0f * R[b] - P(0, b) - 8.0f * P(3, b)) / 6.0f;
    P(1, b) = (2.0f * A - B) / 3.0f;
    P(2, b) = (2.0f * B - A) / 3.0f;
  }
}

// Places the points 1..n of BSPSRF by the entity's own matrix, then by its
// parents' (XFORM_CHAIN in the given mode).
void placeInModel(IgesState& s, int xform, int idrec, int chainMode, size_t n) {
  BspSrf& b = s.BSPSRF;
  auto place = [&] {
    for (size_t k = 1; k <= n; ++k)
      XFORM_PT(b.X[k], b.Y[k], b.Z[k], s.XFCUR.XFROT, s.XFCUR.XFTRN, b.X[k], b.Y[k], b.Z[k]);
  };
  // place() applies whatever XFCUR holds at that moment, so each matrix must be loaded just before
  // its call, and the entity's own has to act before those of its parents.
  if (xform >= 1) {
    READT124(s, xform);
    place();
  }
  int parents = 0;
  XFORM_CHAIN(s, idrec, chainMode, parents);
  // Without parents there is no second matrix to apply, and the points stay as they are.
  if (parents > 0) place();
}

}  // namespace

// Highest single power of u or v with a coefficient above 1e-5 in size, over all patches and
// coordinates. A term in u * v counts as degree 1, since each direction is linear. The result is 0
// when only constants remain, which CONV114 refuses.
int DEG114(int M, int N, const std::vector<float>& C) {
  int deg = 0;
  for (int i = 1; i <= M; ++i)
    for (int j = 1; j <= N; ++j) {
      const size_t o = static_cast<size_t>(((i - 1) * (N + 1) + (j - 1)) * 48);
      for (int blk = 0; blk < 3; ++blk)
        for (int q = 0; q <= 3; ++q)
          for (int p = 0; p <= 3; ++p) {
            if (p == 0 && q == 0) continue;
            if (std::fabs(C[o + static_cast<size_t>(16 * blk + p + 4 * q)]) <= 1e-5f) continue;
            // Nothing exceeds 3, so the first cubic term ends the search.
            if (p == 3 || q == 3) return 3;
            deg = std::max(deg, (p == 2 || q == 2) ? 2 : 1);
          }
    }
  return deg;
}

// Reads the entity into sp. Field 1 is skipped, fields 2 to 5 are integers, of which the last two
// are M and N, and the rest are reals. On failure istat is SURF_DATA for unusable data or
// SURF_REJECT for a surface without patches; at the end of the file only ieof is set. sp is
// complete only when both are 0.
void READT114(IgesState& s, int& prec, IgesLine& line, int pass, int idrec, Spline114& sp, int& istat, int& ieof) {
  istat = 0;
  ieof = 0;
  // Kept for the messages, since prec is handed to READDIR and the scanner after this.
  const int startPrec = prec;
  if (pass == 2) READDIR(s, idrec, prec);
  int lc = 0;
  FieldScanner sc(s, line, pass, prec, lc);
  std::string tok;
  char delim = ',';
  bool over = false;
  int nf = 0;
  std::vector<float> reals;
  auto error = [&](const char* why) {
    istat = SURF_DATA;
    if (*why != 0) s.log(why);
    s.log(Rec() << "READING ERROR ON P RECORD" << startPrec);
    s.log(Rec() << "ITYPE = " << 114);
    s.log(Rec() << "STRIN : " << std::string_view(line.data(), line.size()));
  };
  int ints[6] = {0};
  while (delim != ';') {
    if (!sc.field(tok, delim, over, istat, ieof)) {
      // The end of the file is reported through ieof alone and logs no reading error.
      if (ieof == 1) istat = 0;
      else error("");
      return;
    }
    ++nf;
    if (nf == 1) continue;
    // An empty field is not given a default value; it ends the reading as an error.
    if (over || tok.empty()) {
      error("");
      return;
    }
    int st = 0;
    if (nf <= 5) {
      FLD2INT(std::string_view(tok).substr(0, std::min<size_t>(6, tok.size())), ints[nf], st);
    } else {
      float v = 0;
      FLD2REAL(tok, v, st);
      // Values beyond what the table can hold are read past; the
      // surface is refused below when it needs them.
      if (static_cast<long>(reals.size()) < MAXCOEF114 + 2L + ints[4] + ints[5]) reals.push_back(v);
    }
    if (st != 0) {
      error("");
      return;
    }
  }
  sp.M = ints[4];
  sp.N = ints[5];
  if (sp.M < 1 || sp.N < 1) {
    s.log(Rec() << "NUM OF SEGMENTS IN 144<=0" << " ON P RECORD " << startPrec);
    istat = SURF_REJECT;
    return;
  }
  // The least number of reals is M + 1 and N + 1 breakpoints plus the coefficients. For M = 2 and
  // N = 3 that is 3 + 4 + 48 * 2 * 4 = 391; values after these are ignored.
  const long ncoef = 48L * sp.M * (sp.N + 1);
  if (ncoef > MAXCOEF114 || static_cast<long>(reals.size()) < sp.M + sp.N + 2 + ncoef) {
    error(ncoef > MAXCOEF114 ? "THE FIELDS OF TYPE 114 EXCEED THE LIMIT OF 100000 COEFFICIENTS" : "INCOMPLETE DATA ");
    return;
  }
  sp.TU.assign(reals.begin(), reals.begin() + sp.M + 1);
  sp.TV.assign(reals.begin() + sp.M + 1, reals.begin() + sp.M + sp.N + 2);
  // Breakpoints must rise strictly: the search for a patch relies on their order, and a patch of
  // zero length would scale all but its constant terms to zero.
  for (int i = 1; i <= sp.M; ++i)
    if (sp.TU[static_cast<size_t>(i)] <= sp.TU[static_cast<size_t>(i - 1)]) {
      error("BREAKPOINTS OF TYPE 114 NOT INCREASING");
      return;
    }
  for (int j = 1; j <= sp.N; ++j)
    if (sp.TV[static_cast<size_t>(j)] <= sp.TV[static_cast<size_t>(j - 1)]) {
      error("BREAKPOINTS OF TYPE 114 NOT INCREASING");
      return;
    }
  sp.C.assign(reals.begin() + sp.M + sp.N + 2, reals.begin() + sp.M + sp.N + 2 + ncoef);
}

void CONV114(IgesState& s, const Spline114& sp, int idrec, int xform, int prec, int& istat) {
  istat = 0;
  const int d = DEG114(sp.M, sp.N, sp.C);
  if (d < 1 || d > 3) {
    s.log(Rec() << "DEGREE OF TYPE 114 IS " << d << " ON P RECORD " << prec);
    istat = SURF_REJECT;
    return;
  }
  // K1 and K2 are the highest control point indices counted from 0: two cubic patches along u give
  // K1 = 6, seven points.
  BspSrf& b = s.BSPSRF;
  b.M1 = b.M2 = d;
  b.K1 = sp.M * d;
  b.K2 = sp.N * d;
  b.PROP1 = b.PROP2 = 0;
  b.PROP3 = 1;
  b.KIND = 1;
  b.SRESCALED = b.TRESCALED = 0;
  b.USHIFT = b.VSHIFT = 0;
  // Entry 0 is a filler, so that knots count from 1. The ends stand d + 1 times and inner
  // breakpoints d times, which makes each patch a Bezier piece. Breakpoints 0, 1, 3 with d = 2
  // give 0 0 0 1 1 3 3 3 after the filler.
  auto knots = [d](const std::vector<float>& bp, int n) {
    std::vector<float> k{0.0f};
    for (int r = 0; r <= d; ++r) k.push_back(bp[0]);
    for (int i = 1; i < n; ++i)
      for (int r = 0; r < d; ++r) k.push_back(bp[static_cast<size_t>(i)]);
    for (int r = 0; r <= d; ++r) k.push_back(bp[static_cast<size_t>(n)]);
    return k;
  };
  b.S = knots(sp.TU, sp.M);
  b.T = knots(sp.TV, sp.N);
  b.U0 = sp.TU.front();
  b.U1 = sp.TU.back();
  b.V0 = sp.TV.front();
  b.V1 = sp.TV.back();
  const size_t nC = static_cast<size_t>((b.K1 + 1) * (b.K2 + 1));
  // Weights of 1 keep the surface polynomial. Slot 0 of each array is unused, as points count from
  // 1.
  b.W.assign(nC + 1, 1.0f);
  b.X.assign(nC + 1, 0.0f);
  b.Y = b.X;
  b.Z = b.X;
  float scaled[16], net[16];
  for (int i = 1; i <= sp.M; ++i)
    for (int j = 1; j <= sp.N; ++j) {
      const size_t o = static_cast<size_t>(((i - 1) * (sp.N + 1) + (j - 1)) * 48);
      const float hu = sp.TU[static_cast<size_t>(i)] - sp.TU[static_cast<size_t>(i - 1)];
      const float hv = sp.TV[static_cast<size_t>(j)] - sp.TV[static_cast<size_t>(j - 1)];
      for (int blk = 0; blk < 3; ++blk) {
        // The patch polynomials run over 0..hu and 0..hv, bezierNet over the unit square.
        // Substituting u = hu * x multiplies c_pq by hu^p * hv^q: with hu = 2 and hv = 3, c_21
        // grows by 4 * 3 = 12.
        for (int q = 0; q <= 3; ++q)
          for (int p = 0; p <= 3; ++p)
            scaled[p + 4 * q] = sp.C[o + static_cast<size_t>(16 * blk + p + 4 * q)] *
                                std::pow(hu, static_cast<float>(p)) * std::pow(hv, static_cast<float>(q));
        bezierNet(scaled, d, net);
        std::vector<float>& dst = blk == 0 ? b.X : (blk == 1 ? b.Y : b.Z);
        // Neighbouring patches share their border points, and the later patch overwrites them.
        // With d = 3, patch 1 fills points 1 to 4 along u and patch 2 points 4 to 7.
        for (int a = 0; a <= d; ++a)
          for (int c = 0; c <= d; ++c)
            dst[static_cast<size_t>(GRID_INDEX(b.K1, b.K2, (i - 1) * d + a + 1, (j - 1) * d + c + 1))] =
                net[(d + 1) * a + c];
      }
    }
  placeInModel(s, xform, idrec, 0, nC);
}

namespace {

// The patch interval of w among the breakpoints b(0..n) and the local parameter.
void locate(const std::vector<float>& b, int n, float w, int& i, float& local) {
  // Parameters before the first breakpoint are clamped to the start of patch 1, and those from the
  // last one on to the far end of patch n.
  if (w <= b[0]) {
    i = 1;
    local = 0.0f;
    return;
  }
  // An inner breakpoint belongs to the patch it opens: among 0, 1, 3, w = 1 gives patch 2 with
  // local 0, while w = 3 falls through to patch 2 with local 2.
  for (int k = 1; k <= n; ++k)
    if (w < b[static_cast<size_t>(k)]) {
      i = k;
      local = w - b[static_cast<size_t>(k - 1)];
      return;
    }
  i = n;
  local = b[static_cast<size_t>(n)] - b[static_cast<size_t>(n - 1)];
}

// Each row of patches along v is stored with one block of 48 more than N, hence the stride N + 1:
// for N = 3, patch (2, 1) starts at 1 * 4 * 48 = 192.
size_t patchOffset(const Spline114& sp, int i, int j) {
  return static_cast<size_t>(((i - 1) * (sp.N + 1) + (j - 1)) * 48);
}

}  // namespace

// s and t are lengths from the patch's first breakpoints, not scaled to 0..1, because the
// coefficients in sp.C are used unscaled with them.
void PATCH_LOCATE(const Spline114& sp, float u, float v, int& o, float& s, float& t) {
  int i = 1, j = 1;
  locate(sp.TU, sp.M, u, i, s);
  locate(sp.TV, sp.N, v, j, t);
  o = static_cast<int>(patchOffset(sp, i, j));
}

// Unit normal, the u tangent crossed with the v tangent. Returns 1, leaving normal untouched, when
// the parameter lies beyond the slack, a tangent vanishes or the tangents are parallel. Inside the
// slack the border patch's polynomial is extended, not clamped as in PATCH_LOCATE.
int NORM114(const Spline114& sp, float u, float v, float normal[3]) {
  // The patch of w, with 0.01 of slack beyond the first and the last breakpoint.
  auto patch = [](const std::vector<float>& b, int n, float w, int& i) {
    if (w < b[0] - 0.01f) return false;
    for (int k = 1; k <= n; ++k)
      if (w < b[static_cast<size_t>(k)]) {
        i = k;
        return true;
      }
    i = n;
    return w <= b[static_cast<size_t>(n)] + 0.01f;
  };
  int i = 1, j = 1;
  if (!patch(sp.TU, sp.M, u, i) || !patch(sp.TV, sp.N, v, j)) return 1;
  const float s = u - sp.TU[static_cast<size_t>(i - 1)], t = v - sp.TV[static_cast<size_t>(j - 1)];
  const float* c = &sp.C[patchOffset(sp, i, j)];
  // Differentiating moves p * c_pq down to power p - 1, so 5 s^3 becomes 15 s^2. The derivatives
  // keep the layout of a patch, which lets PATCH114 evaluate them; the vacated highest powers stay
  // zero.
  float ds[48] = {}, dt[48] = {};
  for (int blk = 0; blk < 3; ++blk)
    for (int q = 0; q <= 3; ++q)
      for (int p = 0; p <= 3; ++p) {
        const float v0 = c[16 * blk + p + 4 * q];
        if (p >= 1) ds[16 * blk + (p - 1) + 4 * q] = static_cast<float>(p) * v0;
        if (q >= 1) dt[16 * blk + p + 4 * (q - 1)] = static_cast<float>(q) * v0;
      }
  float a[3], b[3];
  PATCH114(ds, s, t, a[0], a[1], a[2]);
  PATCH114(dt, s, t, b[0], b[1], b[2]);
  auto unit = [](float w[3]) {
    const double l = std::sqrt(double(w[0]) * w[0] + double(w[1]) * w[1] + double(w[2]) * w[2]);
    // Written as a negation so that a length that is not a number fails too.
    if (!(l > 1e-20)) return false;
    for (int k = 0; k < 3; ++k) w[k] = static_cast<float>(w[k] / l);
    return true;
  };
  // Scaling the tangents first makes the length of their cross product the sine of their angle,
  // whatever their own lengths.
  if (!unit(a) || !unit(b)) return 1;
  float n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  if (!unit(n)) return 1;
  for (int k = 0; k < 3; ++k) normal[k] = n[k];
  return 0;
}

// Returns 1 when a net of degree 2 or 3, with inner knots standing p times as CONV114 builds them,
// has continuous first derivatives across all inner junctions in both directions, within the
// tolerances below. Other degrees and counts that are no multiple of p give 0.
int C1TEST114(const BspSrf& b, int p) {
  if ((p != 2 && p != 3) || b.K1 % p != 0 || b.K2 % p != 0 || b.K1 < p || b.K2 < p) return 0;
  const std::vector<float>* coords[3] = {&b.X, &b.Y, &b.Z};
  // One direction: its knots, segment count, and the control point k (1-based)
  // of line l along it.
  auto direction = [&](const std::vector<float>& knots, int K, int lines, auto point) {
    for (int bp = 1; bp < K / p; ++bp) {
      // k is the first knot of junction bp, so r is the length of the segment before it over that
      // of the one after.
      const size_t k = static_cast<size_t>(bp * p + 2);
      const float den = knots[k + static_cast<size_t>(p)] - knots[k];
      if (den < 1e-5f) return false;
      const float r = (knots[k] - knots[k - static_cast<size_t>(p)]) / den;
      for (int l = 1; l <= lines; ++l)
        for (const auto* c : coords) {
          const float prev = (*c)[point(bp * p, l)], at = (*c)[point(bp * p + 1, l)],
                      next = (*c)[point(bp * p + 2, l)];
          const float ahead = next - at, behind = at - prev;
          // A coordinate that stays put on both sides of the junction is smooth.
          if (std::fabs(ahead) < 1e-4f) {
            if (std::fabs(behind) >= 1e-4f * std::max(1.0f, r)) return false;
            continue;
          }
          // Equal derivatives need behind / ahead = r. With segments of length 2 and 1, r is 2,
          // and steps of 0.4 before and 0.2 after the junction pass.
          if (std::fabs(behind / ahead - r) > 0.01f) return false;
        }
    }
    return true;
  };
  const bool u = direction(b.S, b.K1, b.K2 + 1, [&](int a, int l) {
    return static_cast<size_t>(GRID_INDEX(b.K1, b.K2, a, l));
  });
  const bool v = u && direction(b.T, b.K2, b.K1 + 1, [&](int a, int l) {
    return static_cast<size_t>(GRID_INDEX(b.K1, b.K2, l, a));
  });
  return v ? 1 : 0;
}

// Samples the surface into X, Y, Z of BSPSRF, row by row from index 1, replacing control points
// held there. Mode 3 evaluates the one point (u, v); other modes ignore u and v and fill a grid.
// Lines are written only in mode 0 with noWrite other than 1. Returns 1 if a sample to be offset
// has no normal.
int GRID114(IgesState& s, const Spline114& sp, float u, float v, int mode, int noWrite, int idrec, int xform,
            int prec, int borderOnly, Offset140* offset, int& NU, int& NV) {
  BspSrf& b = s.BSPSRF;
  const int M = sp.M, N = sp.N;
  // Steps per patch fall as patches grow in number: 5 patches give 5 * 3 + 1 = 16 rows, 6 give 13
  // and 11 give 12.
  auto perPatch = [](int n) { return n <= 5 ? 3 : n <= 10 ? 2 : 1; };
  std::vector<float> us, vs;  // the parameters of the rows and of the columns
  if (mode == 3) {
    NU = NV = 1;
    us = {u};
    vs = {v};
  } else {
    const int nu = perPatch(M), nv = perPatch(N);
    NU = M * nu + 1;
    NV = N * nv + 1;
    // Each patch adds its start and inner steps but not its end, which the next patch adds as its
    // start; the last breakpoint is appended once after the loop.
    for (int i = 1; i <= M; ++i)
      for (int k = 1; k <= nu; ++k)
        us.push_back(sp.TU[static_cast<size_t>(i - 1)] +
                     static_cast<float>(k - 1) * (sp.TU[static_cast<size_t>(i)] - sp.TU[static_cast<size_t>(i - 1)]) /
                         static_cast<float>(nu));
    us.push_back(sp.TU[static_cast<size_t>(M)]);
    for (int j = 1; j <= N; ++j)
      for (int l = 1; l <= nv; ++l)
        vs.push_back(sp.TV[static_cast<size_t>(j - 1)] +
                     static_cast<float>(l - 1) * (sp.TV[static_cast<size_t>(j)] - sp.TV[static_cast<size_t>(j - 1)]) /
                         static_cast<float>(nv));
    vs.push_back(sp.TV[static_cast<size_t>(N)]);
  }
  const size_t n = static_cast<size_t>(NU) * static_cast<size_t>(NV);
  b.X.assign(n + 1, 0.0f);
  b.Y = b.X;
  b.Z = b.X;
  for (int r = 1; r <= NU; ++r)
    for (int c = 1; c <= NV; ++c) {
      // The last row and column are the far ends of the last patches.
      int o = 0;
      float ls = 0, lt = 0;
      PATCH_LOCATE(sp, us[static_cast<size_t>(r - 1)], vs[static_cast<size_t>(c - 1)], o, ls, lt);
      const size_t k = static_cast<size_t>((r - 1) * NV + c);
      PATCH114(&sp.C[static_cast<size_t>(o)], ls, lt, b.X[k], b.Y[k], b.Z[k]);
    }
  // The offset moves each sample along the normal of the patch polynomials;
  // the samples are placed in model space after it, so that the normal turns
  // with them.
  if (offset != nullptr && offset->base == idrec) {
    float mid[3];
    if (NORM114(sp, (sp.TU.front() + sp.TU.back()) / 2, (sp.TV.front() + sp.TV.back()) / 2, mid) != 0) {
      s.log("ZERO NORMAL IN OFFSET SURFACE");
    } else {
      // The normal at the middle of the parameter range decides the side: if it points against
      // offset->N, the distance changes sign, in the caller's structure.
      if (mid[0] * offset->N[0] + mid[1] * offset->N[1] + mid[2] * offset->N[2] < 0) offset->D = -offset->D;
      for (int r = 1; r <= NU; ++r)
        for (int c = 1; c <= NV; ++c) {
          float nrm[3];
          // This leaves before placeInModel, so BSPSRF then holds samples that are only partly
          // offset and not in model space.
          if (NORM114(sp, us[static_cast<size_t>(r - 1)], vs[static_cast<size_t>(c - 1)], nrm) != 0) {
            s.log(Rec() << "ZERO NORMAL IN OFFSET SURFACE " << "ON P RECORD " << prec);
            return 1;
          }
          const size_t k = static_cast<size_t>((r - 1) * NV + c);
          b.X[k] += offset->D * nrm[0];
          b.Y[k] += offset->D * nrm[1];
          b.Z[k] += offset->D * nrm[2];
        }
    }
  }
  placeInModel(s, xform, idrec, 1, n);
  // Callers that want only the points find them in BSPSRF, already placed.
  if (mode != 0 || noWrite == 1) return 0;
  // One line per row, then one per column, so each sample is written twice. With borderOnly 1 only
  // the first and last of each remain, the four borders.
  for (int r = 1; r <= NU; ++r) {
    if (borderOnly == 1 && r != 1 && r != NU) continue;
    LINE_HDR(s);
    for (int c = 1; c <= NV; ++c) {
      const size_t k = static_cast<size_t>((r - 1) * NV + c);
      WRITE_PT(s, b.X[k], b.Y[k], b.Z[k], 3);
    }
  }
  for (int c = 1; c <= NV; ++c) {
    if (borderOnly == 1 && c != 1 && c != NV) continue;
    LINE_HDR(s);
    for (int r = 1; r <= NU; ++r) {
      const size_t k = static_cast<size_t>((r - 1) * NV + c);
      WRITE_PT(s, b.X[k], b.Y[k], b.Z[k], 3);
    }
  }
  return 0;
}

// Does nothing in pass 1. Later it reads, converts and writes one surface, and counts a failure in
// surfaceErrors.
void processSpline114(IgesState& s, int& prec, IgesLine& line, int& istat, int& ieof) {
  if (s.IPASS == 1) return;
  startSurfaceEntity(s, s.IDREC, 0);
  Spline114 sp;
  READT114(s, prec, line, s.IPASS, s.IDREC, sp, istat, ieof);
  if (istat != 0 || ieof != 0) {
    ++s.surfaceErrors;
    // A refused surface was read to its end, so the caller sees no error; SURF_DATA and ieof are
    // passed on.
    if (istat == SURF_REJECT) istat = 0;
    return;
  }
  int st = 0;
  // The status stays in st: a surface refused for its degree is counted, but istat remains 0.
  CONV114(s, sp, s.IDREC, s.IXFORM, s.IPREC, st);
  if (st != 0) {
    ++s.surfaceErrors;
    return;
  }
  int C = 0;
  // Both calls get only the state and no surface, so CONV114 must have filled BSPSRF before them.
  WRITE_SURF(s, C);
  SURF_EDGES(s, levelTolerance(s.SAMPLEVEL));
}

}  // namespace translators
