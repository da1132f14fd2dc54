// Surface of revolution (120): reading, the axis and generatrix checks, and
// the exact conversion into a rational B-spline surface (quadratic arcs
// around the axis, the generatrix polyline along it).
#include "IgesComposite.h"
#include "IgesCurves.h"
#include "IgesFields.h"
#include "IgesRecords.h"
#include "IgesSurfaces.h"
#include "LinOutput.h"

#include <algorithm>
#include <cmath>

namespace translators {

namespace {

constexpr float PI = 3.1415927f;
constexpr float TWOPI = 2.0f * PI;

// Stores the entity as the type 120 parent of its axis or generatrix; a pointer below 1 has no
// record to write.
void writeLinkRec(IgesState& s, int child, int parent, int xform, int subord) {
  if (child < 1) return;
  const LinkRec l{parent, 120, xform, subord, 0};
  s.sc7.write(child, &l);
}

void convertError(IgesState& s, int prec, int code) {
  s.console((Rec() << "necode = " << code << " nprec= " << prec).str());
  s.log(Rec() << "Error on convert 120 to 128 " << "at P RECORD " << prec << " error code=" << code);
}

// e and w must be perpendicular unit vectors and F the circle's centre; the angle runs from e
// towards w. With F at the origin, e = (1,0,0), w = (0,1,0), r = 2 and a = PI/2 the result is
// (0,2,0).
void arcPoint(const float F[3], const float e[3], const float w[3], float r, float a, float out[3]) {
  const float c = std::cos(a), sn = std::sin(a);
  for (int k = 0; k < 3; ++k) out[k] = F[k] + r * c * e[k] + r * sn * w[k];
}

// Turns the curve at directory record C into a run of n points in PX, PY and PZ, counted from 1,
// which replaces whatever the buffers held. Returns 0 on success, -1 when the curve is left out
// because of its type, and a code from 12001 on that tells which step failed. params says whether
// PPAR holds the curve's parameters for these points.
int curveRunAt(IgesState& s, int C, int parentPrec, int parentType, const char* typeText, int& n, int& type,
               bool& params) {
  type = 0;
  n = 0;
  // Every reader but those of copious data, conic arcs and composite curves leaves the parameters.
  params = true;
  if (C <= 0) return 12001;
  Found f;
  const int lk = lookup(s, C, f, true);
  if (lk == 1) return 12002;
  if (lk == 2) return 12003;
  if (lk == 3) return 12004;
  ++s.NREC;
  PROGRESS_REC(s, 2, s.NREC, parentPrec);
  type = f.idx.type;
  // The readers advance prec and overwrite line, so both are working copies; f.idx.prec keeps
  // naming the curve's first record.
  int prec = f.idx.prec, istat = 0, ieof = 0, lc = 0;
  IgesLine line = f.line;
  const int pass = 2;
  switch (f.idx.type) {
    case 102: {
      // Members chained as composite curves are everywhere; one whose type is
      // not read leaves the curve out (named in "trans.msg").
      params = false;
      std::vector<int> members;
      if (!READT102(s, f, C, members)) return 12008;
      int density = s.SAMPLEVEL;
      bool unread = false;
      PROC102(s, prec, C, members, 1, n, density, pass, 0, &unread);
      // An empty result caused by a member that could not be read counts as left out, not as an
      // error.
      if (n < 1) return unread ? -1 : 12009;
      return 0;
    }
    case 110: {
      float p[6];
      LINE110(s, prec, line, p[0], p[1], p[2], p[3], p[4], p[5], f.de.xform, C, pass, istat, ieof, lc);
      if (istat != 0 || ieof != 0) return 12005;
      // A line is the shortest run: its two ends, with parameters 0 and 1.
      s.PX[1] = p[0], s.PY[1] = p[1], s.PZ[1] = p[2];
      s.PX[2] = p[3], s.PY[2] = p[4], s.PZ[2] = p[5];
      s.PPAR[1] = 0;
      s.PPAR[2] = 1;
      n = 2;
      return 0;
    }
    case 126: {
      int count = 0, density = s.SAMPLEVEL;
      CUR126(s, line, C, f.de.xform, pass, prec, istat, ieof, count, 1, lc, 100, density);
      if (istat != 0 || ieof != 0 || count < 1) return 12006;
      n = count;
      return 0;
    }
    case 106: {
      int ip = 0, m = 0;
      READT106(s, prec, line, pass, f.de.xform, C, f.de.form, ip, m, istat, ieof, 1, lc);
      if (istat != 0 || ieof != 0) return 12007;
      n = m;
      params = false;
      return 0;
    }
    case 112: {
      int ctype = 0, cont = 0, ndim = 0, m = 0;
      std::vector<float> bp;
      READT112(s, prec, ctype, cont, ndim, m, bp, pass, line, istat, ieof, lc);
      if (istat != 0 || ieof != 0) return 12010;
      int ilast = 0, st = 0;
      // READT112 may have moved prec to a continuation line, so the curve's own record number is
      // passed.
      CUR112(s, m, bp, 1, ilast, 1, C, f.de.xform, f.idx.prec, st, pass, 500, 0);
      if (st != 0) return 12011;
      n = ilast;
      return 0;
    }
    case 100:
    case 104: {
      // Conic arcs are read only as the directrix of a tabulated cylinder.
      if (f.idx.type == 104 && parentType != 122) break;
      int nf = 0, t = 0;
      READPFLD(s, prec, nf, t, lc, line, istat, ieof, pass);
      // An arc needs a depth and three points of two coordinates, 7 values; a conic needs six
      // coefficients, a depth and two points, 11 values. Fewer would let stale FIELDS slots be
      // used.
      if (istat != 0 || ieof != 0 || nf < (f.idx.type == 100 ? 7 : 11)) return 12012;
      int end = 0, st = 0;
      if (f.idx.type == 100) CIRCLE100(s, f.idx.prec, C, f.de.xform, st, 1, end, 1, pass);
      else conic104(s, f.idx.prec, C, f.de.xform, st, 1, end, 1, pass);
      if (st != 0) return 12012;
      n = end;
      params = f.idx.type == 100;
      return 0;
    }
    default:
      break;
  }
  s.log(Rec() << typeText << f.idx.type);
  s.log(Rec() << "p record (type " << parentType << ") " << parentPrec << " skipped ");
  return -1;
}

}  // namespace

// known takes the answer because params may be null for callers that do not need it.
int curveRun(IgesState& s, int C, int parentPrec, int parentType, const char* typeText, int& n, int& type,
             bool* params) {
  bool known = false;
  const int code = curveRunAt(s, C, parentPrec, parentType, typeText, n, type, known);
  if (params) *params = known;
  return code;
}

// On a failed read r stays as it was and no links are written. The angles are in radians.
void READT120(IgesState& s, int& prec, IgesLine& line, int pass, int xform, int idrec, int subord,
              Rev120& r, int& istat, int& ieof) {
  readCurvePointers(s, prec, line, pass, idrec, 120, 2, istat, ieof);
  if (istat != 0 || ieof != 0) return;
  const float L = s.FIELDS[2], C = s.FIELDS[3];
  // readCurvePointers has already limited both values to 1 up to below 1e7, so the casts cannot
  // overflow.
  r.L = static_cast<int>(L);
  r.C = static_cast<int>(C);
  r.SA = s.FIELDS[4];
  r.TA = s.FIELDS[5];
  if (pass == 1) {
    writeLinkRec(s, r.L, idrec, xform, subord);
    writeLinkRec(s, r.C, idrec, xform, subord);
  }
}

// Checks the angles, reads the axis into a start point A and a unit direction d, and makes sure
// that the generatrix has an index record. The curve itself is read later, by CONV120. A and d are
// set only on success.
void PROC120(IgesState& s, const Rev120& r, float A[3], float d[3], int& istat) {
  // Failure is the starting value, so each early return below reports it without setting it again.
  istat = 1;
  auto dataError = [&](int p) { s.log(Rec() << "DATA ERROR IN P RECORD " << p << " TYPE 120"); };
  const float span = r.TA - r.SA;
  if (span < 0) {
    dataError(r.L);
    return;
  }
  if (span < 1e-5f) {
    s.log(Rec() << "SURFACE OF REVOLUTION WITH NO ANGLE, AXIS " << r.L << " GENERATRIX " << r.C);
    return;
  }
  Found fa;
  if (lookup(s, r.L, fa, true) != 0 || fa.idx.type != 110) {
    dataError(r.L);
    return;
  }
  int prec = fa.idx.prec, st = 0, ieof = 0, lc = 0;
  IgesLine line = fa.line;
  float p[6];
  LINE110(s, prec, line, p[0], p[1], p[2], p[3], p[4], p[5], fa.de.xform, r.L, 2, st, ieof, lc);
  if (st != 0 || ieof != 0) {
    dataError(r.L);
    return;
  }
  IdxRec gi{};
  if (!s.sc5.read(r.C, &gi) || gi.prec < 1) {
    dataError(gi.prec);
    return;
  }
  const float D[3] = {p[3] - p[0], p[4] - p[1], p[5] - p[2]};
  const float len = std::sqrt(D[0] * D[0] + D[1] * D[1] + D[2] * D[2]);
  // Written as a negated comparison so that a NaN length is refused too.
  if (!(len >= 1e-5f) || !std::isfinite(len)) {
    dataError(r.L);
    return;
  }
  for (int k = 0; k < 3; ++k) {
    A[k] = p[k];
    // An axis from (0,0,1) to (0,0,5) gives D = (0,0,4), len 4 and d = (0,0,1). The projections in
    // CONV120, revolveNet and AXIS_ROT rely on this unit length.
    d[k] = D[k] / len;
  }
  istat = 0;
}

// Builds the surface in the shared BSPSRF, with three outcomes: made true with istat 0, a skipped
// entity with made false and istat 0, or an error with istat 1. A and d must come from a
// successful PROC120. r is changed when its angles are brought into range.
void CONV120(IgesState& s, const float A[3], const float d[3], Rev120& r, int prec, int xform, int idrec,
             int& istat, bool& made, SweptParams* map) {
  istat = 0;
  made = false;
  float span = r.TA - r.SA;
  if (!(span > 0) || !std::isfinite(span)) {
    convertError(s, prec, 12016);
    istat = 1;
    return;
  }
  if (span > TWOPI) {
    if (span - TWOPI >= 1.0f) {
      convertError(s, prec, 12016);
      istat = 1;
      return;
    }
    r.TA = r.TA - 1e-8f;
    span = r.TA - r.SA;
  }
  // Both angles move by whole turns, so the swept arc stays the same: 7 to 8 becomes about 0.717
  // to 1.717. The guard ends the loop for a start angle so large that subtracting a turn no longer
  // changes the float.
  for (int guard = 0; r.SA > TWOPI && guard < 1000; ++guard) {
    r.SA -= TWOPI;
    r.TA -= TWOPI;
  }
  int n = 0;
  int ctype = 0;
  bool params = false;
  const int code = curveRun(s, r.C, prec, 120, "type of generatrix is  ", n, ctype, &params);
  if (code == -1) return;
  if (code != 0) {
    convertError(s, prec, code);
    istat = 1;
    return;
  }
  if (n <= 1) {
    s.log(Rec() << "GENERATRIX OF FEWER THAN 2 POINTS, P RECORD " << prec << " (TYPE 120) SKIPPED");
    return;
  }
  // A net of degree 1 over n points needs n + 2 knots.
  if (n + 2 > MAXBSPBAS) {
    s.log(Rec() << "GENERATRIX OF MORE THAN " << MAXBSPBAS - 2 << " POINTS, P RECORD " << prec
                << " (TYPE 120) SKIPPED");
    return;
  }
  // The generatrix runs in v by the chord length of its polyline.
  std::vector<float> t(static_cast<size_t>(n + 1), 0.0f);
  for (int j = 2; j <= n; ++j) {
    const float dx = s.PX[static_cast<size_t>(j)] - s.PX[static_cast<size_t>(j - 1)];
    const float dy = s.PY[static_cast<size_t>(j)] - s.PY[static_cast<size_t>(j - 1)];
    const float dz = s.PZ[static_cast<size_t>(j)] - s.PZ[static_cast<size_t>(j - 1)];
    // Points (0,0,0), (3,4,0) and (3,4,2) get t = 0, 5, 7.
    t[static_cast<size_t>(j)] = t[static_cast<size_t>(j - 1)] + std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  const float tl = t[static_cast<size_t>(n)];
  if (!(tl >= 1e-6f) || !std::isfinite(tl)) {
    s.log("ADJUST_PRMS: PARAMETERS ARE TOO SMALL");
    return;
  }
  // A generatrix on the axis sweeps no area.
  float rmax = 0;
  for (int j = 1; j <= n; ++j) {
    const float P[3] = {s.PX[static_cast<size_t>(j)] - A[0], s.PY[static_cast<size_t>(j)] - A[1],
                        s.PZ[static_cast<size_t>(j)] - A[2]};
    // t0 is the position along the axis and e what remains of P at right angles to it, so the
    // length of e is the distance from the axis.
    const float t0 = P[0] * d[0] + P[1] * d[1] + P[2] * d[2];
    const float e[3] = {P[0] - t0 * d[0], P[1] - t0 * d[1], P[2] - t0 * d[2]};
    rmax = std::max(rmax, std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]));
  }
  if (!(rmax >= 1e-4f)) {
    s.log(Rec() << "GENERATRIX OF P RECORD " << prec << " (TYPE 120) LIES ON THE AXIS: NO SURFACE");
    return;
  }
  // The copy is taken before the surface's transformation is applied, which is why xform and idrec
  // go along with it. Slot 0 is copied too, so the arrays stay one-based.
  if (map) {
    *map = SweptParams{};
    map->type = 120;
    map->xform = xform;
    map->idrec = idrec;
    map->known = params;
    map->X.assign(s.PX.data(), s.PX.data() + n + 1);
    map->Y.assign(s.PY.data(), s.PY.data() + n + 1);
    map->Z.assign(s.PZ.data(), s.PZ.data() + n + 1);
    map->T.assign(s.PPAR.data(), s.PPAR.data() + n + 1);
    for (int k = 0; k < 3; ++k) map->A[k] = A[k], map->d[k] = d[k];
  }
  std::vector<float> QX(static_cast<size_t>(n + 1)), QY(QX), QZ(QX), QW(static_cast<size_t>(n + 1), 1.0f);
  for (int j = 1; j <= n; ++j) {
    QX[static_cast<size_t>(j)] = s.PX[static_cast<size_t>(j)];
    QY[static_cast<size_t>(j)] = s.PY[static_cast<size_t>(j)];
    QZ[static_cast<size_t>(j)] = s.PZ[static_cast<size_t>(j)];
  }
  // The end knots are doubled for degree 1: t = 0, 5, 7 becomes T[1] to T[5] = 0, 0, 5, 7, 7.
  std::vector<float> T(static_cast<size_t>(n + 3), 0.0f);
  T[1] = t[1];
  for (int j = 1; j <= n; ++j) T[static_cast<size_t>(j + 1)] = t[static_cast<size_t>(j)];
  T[static_cast<size_t>(n + 2)] = tl;
  if (!revolveNet(s, A, d, r.SA, r.TA, n, 1, QX, QY, QZ, QW, T)) {
    convertError(s, prec, 12017);
    istat = 1;
    return;
  }
  // The entity's normal is (along the generatrix) x (around the axis).
  reverseSecondDirection(s.BSPSRF);
  // Axis and generatrix are given in the surface's own frame.
  BspSrf& b = s.BSPSRF;
  // Transforming the control points transforms the whole surface, so the weights and knots stay.
  // The net has K1 + 1 points around the axis for each generatrix point: three arcs and 4 points
  // make 7 * 4 = 28.
  XFORM_XYZ(s, xform, b.X.data(), b.Y.data(), b.Z.data(), (b.K1 + 1) * n, idrec);
  if (s.chainFault) {
    istat = 1;
    return;
  }
  made = true;
}

// Revolves n control points of degree M, with weights QW and knots T, all one-based, into BSPSRF.
// The u direction goes around the axis with quadratic arcs, one unit of u per arc; v keeps the
// generatrix's own knots. d must be a unit vector.
bool revolveNet(IgesState& s, const float A[3], const float d[3], float SA, float TA, int n, int M,
                const std::vector<float>& QX, const std::vector<float>& QY, const std::vector<float>& QZ,
                const std::vector<float>& QW, const std::vector<float>& T) {
  const float span = TA - SA;
  // Up to a full turn each arc stays below 135 degrees, which keeps the middle weight well above
  // zero: a full turn gives three arcs of 120 degrees and wt = cos(60 degrees) = 0.5.
  const int ns = span < 3 * PI / 4 ? 1 : (span < 3 * PI / 2 ? 2 : 3);
  const float seg = span / static_cast<float>(ns);
  float wt = std::cos(seg / 2);
  if (wt > 1) wt = 1;
  // The middle control point lies at distance r0 / wt, which has no use for a zero or negative
  // weight.
  if (!(wt > 0)) return false;
  BspSrf& b = s.BSPSRF;
  b.K1 = 2 * ns;
  b.K2 = n - 1;
  b.M1 = 2;
  b.M2 = M;
  b.PROP3 = 0;
  b.PROP4 = b.PROP5 = 0;
  b.U0 = 0;
  b.U1 = static_cast<float>(ns);
  b.S.assign(static_cast<size_t>(b.K1 + b.M1 + 3), 0.0f);
  // Doubled inner knots let the arcs meet in a shared control point. For ns = 3, S[1] to S[10]
  // become 0,0,0,1,1,2,2,3,3,3, the 10 knots that 7 control points of degree 2 need.
  for (int k = 1; k < ns; ++k) b.S[static_cast<size_t>(2 + 2 * k)] = b.S[static_cast<size_t>(3 + 2 * k)] = static_cast<float>(k);
  for (int i = 2 * ns + 2; i <= 2 * ns + 4; ++i) b.S[static_cast<size_t>(i)] = static_cast<float>(ns);
  b.T = T;
  b.V0 = T[static_cast<size_t>(M + 1)];
  b.V1 = T[static_cast<size_t>(n + 1)];
  const int row = 2 * ns + 1;
  const size_t nc = static_cast<size_t>(row * n + 1);
  b.W.assign(nc, 1.0f);
  b.X.assign(nc, 0.0f);
  b.Y = b.X;
  b.Z = b.X;
  for (int j = 1; j <= n; ++j) {
    const size_t q = static_cast<size_t>(j);
    const float P[3] = {QX[q], QY[q], QZ[q]};
    const float tt = (P[0] - A[0]) * d[0] + (P[1] - A[1]) * d[1] + (P[2] - A[2]) * d[2];
    float F[3], e[3];
    for (int k = 0; k < 3; ++k) {
      F[k] = A[k] + tt * d[k];
      e[k] = P[k] - F[k];
    }
    const float r0 = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    // Control points are stored row by row, one row of arc points per generatrix point, from slot
    // 1: with row = 7 the second point starts at slot 8.
    const size_t at = static_cast<size_t>((j - 1) * row + 1);
    auto put = [&](int i, const float Q[3], float w) {
      b.X[at + static_cast<size_t>(i)] = Q[0];
      b.Y[at + static_cast<size_t>(i)] = Q[1];
      b.Z[at + static_cast<size_t>(i)] = Q[2];
      // The arc weight is multiplied by the generatrix's own weight, while the coordinates are
      // stored undivided and unweighted.
      b.W[at + static_cast<size_t>(i)] = w * QW[q];
    };
    // A point within rounding of the axis (the pole of a sphere) stays where it
    // is; its weights keep the row pattern, so that every iso-line stays a circle.
    if (r0 < 1e-4f) {
      for (int i = 0; i < row; ++i) put(i, P, i % 2 == 1 ? wt : 1.0f);
      continue;
    }
    for (int k = 0; k < 3; ++k) e[k] /= r0;
    // w is d x e, so growing angles turn right-handed about d: d = (0,0,1) and e = (1,0,0) give w
    // = (0,1,0).
    const float w[3] = {d[1] * e[2] - d[2] * e[1], d[2] * e[0] - d[0] * e[2], d[0] * e[1] - d[1] * e[0]};
    float Q[3];
    arcPoint(F, e, w, r0, SA, Q);
    put(0, Q, 1.0f);
    for (int k = 1; k <= ns; ++k) {
      const float a0 = SA + static_cast<float>(k - 1) * seg;
      // The last arc ends on TA itself, so rounding in the summed segments cannot shift the
      // surface's edge.
      const float a1 = k == ns ? TA : a0 + seg;
      // The middle control point is where the end tangents meet. A 90 degree arc of radius 1 has
      // wt = 0.7071 and puts it at distance 1.4142 on the bisector, the corner (1,1).
      arcPoint(F, e, w, r0 / wt, 0.5f * (a0 + a1), Q);
      put(2 * k - 1, Q, wt);
      arcPoint(F, e, w, r0, a1, Q);
      put(2 * k, Q, 1.0f);
    }
  }
  const size_t l = static_cast<size_t>(n);
  const float dx = QX[1] - QX[l], dy = QY[1] - QY[l], dz = QZ[1] - QZ[l];
  // PROP1 marks a full turn and PROP2 a generatrix whose first and last control points coincide;
  // KIND combines both. A full turn of an open generatrix gives 1, 0 and KIND 12.
  b.PROP1 = std::fabs(span - TWOPI) < 1e-4f ? 1 : 0;
  b.PROP2 = std::sqrt(dx * dx + dy * dy + dz * dz) < 1e-4f ? 1 : 0;
  b.KIND = b.PROP1 == 0 ? (b.PROP2 == 0 ? 11 : 13) : (b.PROP2 == 0 ? 12 : 14);
  b.SRESCALED = b.TRESCALED = 0;
  b.USHIFT = b.VSHIFT = 0;
  return true;
}

// Turns P about the axis by an angle measured from P's own position; d must be a unit vector. For
// the z axis, P = (2,0,5) and PI/2, the foot F is (0,0,5), r is 2 and the result is (0,2,5).
void AXIS_ROT(const float A[3], const float d[3], const float P[3], float angle, float out[3]) {
  const float t = (P[0] - A[0]) * d[0] + (P[1] - A[1]) * d[1] + (P[2] - A[2]) * d[2];
  float F[3], e[3];
  for (int k = 0; k < 3; ++k) {
    F[k] = A[k] + t * d[k];
    e[k] = P[k] - F[k];
  }
  const float r = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
  // Near the axis there is no usable radial direction to divide out, so the point is returned
  // unchanged.
  if (!(r >= 1e-4f)) {
    std::copy_n(P, 3, out);
    return;
  }
  for (float& c : e) c /= r;
  const float w[3] = {d[1] * e[2] - d[2] * e[1], d[2] * e[0] - d[0] * e[2], d[0] * e[1] - d[1] * e[0]};
  arcPoint(F, e, w, r, angle, out);
}

// Draws the surface as a wire frame of LIN polylines instead of converting it. Bad data sets istat
// to 1, while a sweep of almost no angle or a generatrix type that is not drawn leaves istat 0 and
// writes no lines.
void GRID120(IgesState& s, const Rev120& r, int prec, int idrec, int xform, bool outlineOnly, int& istat) {
  istat = 0;
  auto dataError = [&] {
    s.log(Rec() << "DATA ERROR IN P RECORD " << prec << " TYPE 120");
    istat = 1;
  };
  const float span = r.TA - r.SA;
  if (span < 0) return dataError();
  if (span < 0.001f) return;
  Found fa;
  if (r.L <= 0 || lookup(s, r.L, fa, true) != 0 || fa.idx.type != 110) return dataError();
  ++s.NREC;
  PROGRESS_REC(s, 2, s.NREC, prec);
  int aprec = fa.idx.prec, st = 0, ieof = 0, lc = 0;
  IgesLine aline = fa.line;
  float a[6];
  LINE110(s, aprec, aline, a[0], a[1], a[2], a[3], a[4], a[5], fa.de.xform, r.L, 2, st, ieof, lc);
  const float D[3] = {a[3] - a[0], a[4] - a[1], a[5] - a[2]};
  const float len = std::sqrt(D[0] * D[0] + D[1] * D[1] + D[2] * D[2]);
  if (st != 0 || ieof != 0 || !(len >= 1e-4f)) return dataError();
  const float d[3] = {D[0] / len, D[1] / len, D[2] / len};
  IdxRec gi{};
  if (r.C <= 0 || !s.sc5.read(r.C, &gi) || gi.prec < 1) return dataError();
  // This list is narrower than what curveRun can read: composite curves, for example, stop here
  // with a message.
  if (gi.type != 110 && gi.type != 106 && gi.type != 126) {
    s.log(Rec() << "the generatrix of type 120 on p record" << prec);
    s.log(Rec() << "is type " << gi.type);
    return;
  }
  int n = 0, type = 0;
  // Unlike in CONV120, a curve that curveRun leaves out with -1 also ends as a data error.
  if (curveRun(s, r.C, prec, 120, "type of generatrix is  ", n, type) != 0 || n < 1) return dataError();
  // The wire frame holds 20 generatrix points: a longer generatrix keeps 20 spread along it.
  constexpr int MAXGEN = 20;
  // Both ends of the generatrix are kept: 39 points give the step 38 / 19 = 2 and the picks 1, 3,
  // 5 up to 39.
  std::vector<int> pick(static_cast<size_t>(std::min(n, MAXGEN)));
  for (size_t i = 0; i < pick.size(); ++i)
    pick[i] = pick.size() < 2 ? 1 : 1 + static_cast<int>(std::lround(static_cast<double>(i) * (n - 1) / (pick.size() - 1)));
  if (n > MAXGEN)
    s.log(Rec() << "GENERATRIX OF P RECORD " << prec << " (TYPE 120) DRAWN BY " << MAXGEN << " OF ITS " << n << " POINTS");
  const int ng = static_cast<int>(pick.size());
  // The number of steps grows with the sweep; a full turn takes 20 steps of 18 degrees, with 21
  // positions.
  const int m = span < PI / 2 ? 5 : (span < PI ? 10 : (span < 1.5f * PI ? 15 : 20));
  // Grid point (i, j), i along the generatrix and j around the axis, at slot j * ng + i + 1.
  const size_t cells = static_cast<size_t>(ng * (m + 1) + 1);
  std::vector<float> X(cells), Y(cells), Z(cells);
  for (int j = 0; j <= m; ++j) {
    const float angle = j == m ? r.TA : r.SA + static_cast<float>(j) * span / static_cast<float>(m);
    for (int i = 0; i < ng; ++i) {
      const size_t q = static_cast<size_t>(pick[static_cast<size_t>(i)]);
      const float P[3] = {s.PX[q], s.PY[q], s.PZ[q]};
      float out[3];
      AXIS_ROT(a, d, P, angle, out);
      const size_t k = static_cast<size_t>(j * ng + i + 1);
      X[k] = out[0], Y[k] = out[1], Z[k] = out[2];
    }
  }
  XFORM_XYZ(s, xform, X.data(), Y.data(), Z.data(), ng * (m + 1), idrec);
  if (s.chainFault) return dataError();
  // Writing starts after the last check, so a data error leaves no partial wire frame in the LIN
  // file.
  LINE_HDR(s);
  WRITE_PT(s, a[0], a[1], a[2], 3);
  WRITE_PT(s, a[3], a[4], a[5], 3);
  auto at = [&](int i, int j) { return static_cast<size_t>(j * ng + i + 1); };
  // One polyline around the axis for each picked generatrix point; the outline keeps only those of
  // its two ends.
  for (int i = 0; i < ng; ++i) {
    if (outlineOnly && i != 0 && i != ng - 1) continue;
    LINE_HDR(s);
    for (int j = 0; j <= m; ++j) WRITE_PT(s, X[at(i, j)], Y[at(i, j)], Z[at(i, j)], 3);
  }
  // One copy of the generatrix for each angle; the outline keeps the start and end positions.
  for (int j = 0; j <= m; ++j) {
    if (outlineOnly && j != 0 && j != m) continue;
    LINE_HDR(s);
    for (int i = 0; i < ng; ++i) WRITE_PT(s, X[at(i, j)], Y[at(i, j)], Z[at(i, j)], 3);
  }
}

// Runs one type 120 entity through READT120, PROC120 and CONV120 and then writes the surface or
// reports it as skipped. Pass 1 does nothing here.
void processRevolution(IgesState& s, int& prec, IgesLine& line, int& istat, int& ieof) {
  if (s.IPASS == 1) return;
  // prec moves on while the parameters are read, so the entity's own record number is kept for the
  // messages.
  const int prec120 = s.IPREC, idrec = s.IDREC;
  startSurfaceEntity(s, idrec, 0);
  // Both counters are noted before the conversion, so that accountSurface can compare them with
  // the values afterwards.
  const int s0 = s.NSURFS, e0 = s.surfaceErrors;
  Rev120 r;
  READT120(s, prec, line, s.IPASS, s.IXFORM, idrec, s.ISUBORD, r, istat, ieof);
  if (ieof != 0) return;
  float A[3], d[3];
  int st = istat;
  // A read error moves into st and is cleared for the caller: the entity is reported as skipped
  // and still accounted for. Only the end of the file leaves before that.
  istat = 0;
  if (st == 0) PROC120(s, r, A, d, st);
  bool made = false;
  if (st == 0) CONV120(s, A, d, r, prec120, s.IXFORM, idrec, st, made);
  if (st != 0 || !made) {
    skipped(s, prec120, "SURFACE OF REVOLUTION NOT CONVERTED");
  } else {
    writeWithNaturalBoundary(s);
  }
  accountSurface(s, 120, idrec, s0, e0);
}

}  // namespace translators
