// Tabulated cylinder (122) and ruled surface (118): reading, the curves as point
// runs, and the degree-1 B-spline surface between two rows of points.
#include "IgesCurves.h"
#include "IgesFields.h"
#include "IgesRecords.h"
#include "IgesSurfaces.h"
#include "LinOutput.h"

#include <algorithm>
#include <cmath>

namespace translators {

namespace {

// Points 1..n of a run (slot 0 unused) and their curve parameters.
struct Run {
  // The four arrays are parallel and 1-based, so X.size() is the point count plus one and a
  // default Run has n() = -1. T stays empty after resample, which is why params must be checked
  // before T is used.
  std::vector<float> X, Y, Z, T;
  bool params = false;
  int n() const { return static_cast<int>(X.size()) - 1; }
  float gap(int i, int j) const {
    const size_t a = static_cast<size_t>(i), b = static_cast<size_t>(j);
    return std::sqrt((X[a] - X[b]) * (X[a] - X[b]) + (Y[a] - Y[b]) * (Y[a] - Y[b]) + (Z[a] - Z[b]) * (Z[a] - Z[b]));
  }
  float length() const {
    float l = 0;
    for (int i = 2; i <= n(); ++i) l += gap(i, i - 1);
    return l;
  }
};

// Copies slots 0..n out of the shared buffers PX, PY, PZ and PPAR. The copy matters for type 118,
// where the second curve is read through the same buffers while the first is still needed.
Run takeRun(IgesState& s, int n) {
  Run r;
  r.X.assign(s.PX.data(), s.PX.data() + n + 1);
  r.Y.assign(s.PY.data(), s.PY.data() + n + 1);
  r.Z.assign(s.PZ.data(), s.PZ.data() + n + 1);
  r.T.assign(s.PPAR.data(), s.PPAR.data() + n + 1);
  return r;
}

// The run at n points of equal arc-length spacing from its first to its last point.
Run resample(const Run& r, int n) {
  // Walks the segments once, since the wanted arc lengths only grow. The input needs at least 2
  // points. Points at x = 0, 1, 4 resampled to 3 points give at = 0, 2, 4, and so x = 0, 2, 4: for
  // at = 2 the walk moves to the second segment with before = 1, len = 3 and t = 1/3. The result
  // carries no T.
  Run out;
  out.X.assign(static_cast<size_t>(n + 1), 0.0f);
  out.Y = out.X;
  out.Z = out.X;
  const float total = r.length();
  int seg = 2;
  float before = 0;  // arc length up to point seg - 1
  for (int i = 1; i <= n; ++i) {
    // The last point takes total itself, so rounding in the division cannot leave it short of the
    // end.
    const float at = i == n ? total : total * static_cast<float>(i - 1) / static_cast<float>(n - 1);
    while (seg < r.n() && before + r.gap(seg, seg - 1) < at) {
      before += r.gap(seg, seg - 1);
      ++seg;
    }
    const float len = r.gap(seg, seg - 1);
    // A segment of zero length (repeated points) yields its first point instead of dividing by
    // zero.
    const float t = len > 0 ? std::clamp((at - before) / len, 0.0f, 1.0f) : 0.0f;
    const size_t a = static_cast<size_t>(seg - 1), b = static_cast<size_t>(seg), q = static_cast<size_t>(i);
    out.X[q] = r.X[a] + t * (r.X[b] - r.X[a]);
    out.Y[q] = r.Y[a] + t * (r.Y[b] - r.Y[a]);
    out.Z[q] = r.Z[a] + t * (r.Z[b] - r.Z[a]);
  }
  return out;
}

// The surface of degree 1 with row 1 and row 2 as its control net over the
// first-direction knots S (n + 2 values, 1-based), in the curves' coordinates.
void twoRowSurface(IgesState& s, const Run& r1, const Run& r2, const std::vector<float>& S, bool closed) {
  // Fills the shared s.BSPSRF, replacing what it held. Both rows must have r1.n() points. Degree 1
  // with n control points takes n + 2 knots, so the valid u range runs from S[2] to S[n + 1].
  const int n = r1.n();
  BspSrf& b = s.BSPSRF;
  b.K1 = n - 1;
  b.K2 = 1;
  b.M1 = b.M2 = 1;
  b.PROP1 = closed ? 1 : 0;
  b.PROP2 = b.PROP4 = b.PROP5 = 0;
  b.PROP3 = 1;
  b.KIND = closed ? 2 : 1;
  b.S = S;
  // Slot 0 is unused here too: the knots of the second direction are 0, 0, 1, 1, so v = 0 lies on
  // row 1 and v = 1 on row 2.
  b.T = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f};
  b.U0 = S[2];
  b.U1 = S[static_cast<size_t>(n + 1)];
  b.V0 = 0;
  b.V1 = 1;
  const size_t nc = static_cast<size_t>(2 * n + 1);
  // Unit weights make the surface a plain polynomial one, with straight rulings between paired
  // points.
  b.W.assign(nc, 1.0f);
  b.X.assign(nc, 0.0f);
  b.Y = b.X;
  b.Z = b.X;
  for (int i = 1; i <= n; ++i) {
    const size_t q = static_cast<size_t>(i), q2 = static_cast<size_t>(GRID_INDEX(b.K1, 1, i, 2));
    b.X[q] = r1.X[q], b.Y[q] = r1.Y[q], b.Z[q] = r1.Z[q];
    b.X[q2] = r2.X[q], b.Y[q2] = r2.Y[q], b.Z[q2] = r2.Z[q];
  }
  b.SRESCALED = b.TRESCALED = 0;
  b.USHIFT = b.VSHIFT = 0;
}

// A curve of the surface as a point run; false after the messages (counted).
bool readRun(IgesState& s, const Swept& w, int de, const char* typeText, int prec, Run& r, int& type) {
  // curveRun leaves the points in the shared buffers and the curve's type in type. r is assigned
  // only when all checks pass.
  int n = 0;
  bool params = false;
  const int code = curveRun(s, de, prec, w.type, typeText, n, type, &params);
  if (code == -1) {
    skipped(s, prec, "CURVE OF A TYPE THAT IS NOT READ");
    return false;
  }
  if (code != 0) {
    s.log(Rec() << "DATA ERROR IN P RECORD " << prec << " TYPE " << w.type);
    ++s.surfaceErrors;
    return false;
  }
  if (n < 2) {
    skipped(s, prec, "CURVE OF FEWER THAN 2 POINTS");
    return false;
  }
  // A degree-1 direction over n points needs n + 2 knots, and that sum is what is held against
  // MAXBSPBAS.
  if (n + 2 > MAXBSPBAS) {
    skipped(s, prec, (Rec() << "CURVE OF MORE THAN " << MAXBSPBAS - 2 << " POINTS").str().c_str());
    return false;
  }
  r = takeRun(s, n);
  r.params = params;
  return true;
}

// The curves of the surface as read, for its parameters.
void keep(SweptParams& m, const Run& r1, const Run* r2) {
  // Resets the whole record first, so move, type, xform, idrec and dirflg have to be set after
  // this call. With two runs, known holds only if both carry curve parameters.
  m = SweptParams{};
  m.X = r1.X, m.Y = r1.Y, m.Z = r1.Z, m.T = r1.T;
  m.known = r1.params;
  if (r2) {
    m.X2 = r2->X, m.Y2 = r2->Y, m.Z2 = r2->Z, m.T2 = r2->T;
    m.known = m.known && r2->params;
  }
}

// The point of a run at curve parameter t (clamped into the run's range), on
// the chord between the samples around it.
void runPoint(const std::vector<float>& X, const std::vector<float>& Y, const std::vector<float>& Z,
              const std::vector<float>& T, float t, float P[3]) {
  // Needs at least 2 points. T may rise or fall along the run, and the comparison follows its
  // direction. With T = 0, 1, 3 and t = 2 the search stops at k = 2 and a = (2 - 1) / (3 - 1) =
  // 0.5, halfway along the second chord. A span of zero gives the chord's first point.
  const size_t n = T.size() - 1;
  const bool up = T[n] >= T[1];
  auto before = [&](size_t k) { return up ? T[k] <= t : T[k] >= t; };
  size_t k = 1;
  while (k + 1 < n && before(k + 1)) ++k;
  const float span = T[k + 1] - T[k];
  const float a = span != 0 ? std::clamp((t - T[k]) / span, 0.0f, 1.0f) : 0.0f;
  P[0] = X[k] + a * (X[k + 1] - X[k]);
  P[1] = Y[k] + a * (Y[k + 1] - Y[k]);
  P[2] = Z[k] + a * (Z[k + 1] - Z[k]);
}

// The point at a share u (0 .. 1) of the run's parameter range.
void runShare(const std::vector<float>& X, const std::vector<float>& Y, const std::vector<float>& Z,
              const std::vector<float>& T, float u, float P[3]) {
  const float t0 = T[1], t1 = T[T.size() - 1];
  runPoint(X, Y, Z, T, t0 + u * (t1 - t0), P);
}

// The run at n points of equal steps of its curve parameter.
Run resampleByParameter(const Run& r, int n) {
  // n must be at least 2, because the step is 1 / (n - 1). Unlike resample, this fills T as well,
  // so the result can be evaluated by parameter again.
  Run out;
  out.X.assign(static_cast<size_t>(n + 1), 0.0f);
  out.Y = out.X;
  out.Z = out.X;
  out.T = out.X;
  out.params = true;
  for (int i = 1; i <= n; ++i) {
    const float u = static_cast<float>(i - 1) / static_cast<float>(n - 1);
    float P[3];
    runShare(r.X, r.Y, r.Z, r.T, u, P);
    const size_t q = static_cast<size_t>(i);
    out.X[q] = P[0], out.Y[q] = P[1], out.Z[q] = P[2];
    out.T[q] = r.T[1] + u * (r.T[static_cast<size_t>(r.n())] - r.T[1]);
  }
  return out;
}

}  // namespace

// Maps (u, v) pairs in PX and PY to model points, overwriting PX, PY and PZ in place. For 122 and
// 118, u is a share of the curve's own parameter range, not a value on the knots sweptSurface
// builds, so the two can differ between the ends. A false from the first check leaves the buffers
// untouched; a false at the end comes after they were overwritten.
bool sweptToModel(IgesState& s, const SweptParams& m, int count) {
  if (!m.known || m.X.size() < 3 || (m.type == 118 && m.X2.size() < 3)) return false;
  for (int i = 1; i <= count; ++i) {
    const size_t q = static_cast<size_t>(i);
    const float u = s.PX[q], v = s.PY[q];
    float P[3];
    if (m.type == 122) {
      runShare(m.X, m.Y, m.Z, m.T, u, P);
      for (int k = 0; k < 3; ++k) P[k] += v * m.move[k];
    } else if (m.type == 118) {
      float Q[3];
      runShare(m.X, m.Y, m.Z, m.T, u, P);
      // The kept second rail is in its order as read, so the reversal that sweptSurface applies to
      // its points is done here by running the share backwards.
      runShare(m.X2, m.Y2, m.Z2, m.T2, m.dirflg == 1 || m.dirflg == 2 ? 1 - u : u, Q);
      for (int k = 0; k < 3; ++k) P[k] += v * (Q[k] - P[k]);
    } else {
      // The generatrix point at u turned by the angle v about the axis.
      float C[3];
      // Here u is the curve parameter itself, not a share, and v is in radians.
      runPoint(m.X, m.Y, m.Z, m.T, u, C);
      const float r[3] = {C[0] - m.A[0], C[1] - m.A[1], C[2] - m.A[2]};
      const float along = r[0] * m.d[0] + r[1] * m.d[1] + r[2] * m.d[2];
      const float e[3] = {r[0] - along * m.d[0], r[1] - along * m.d[1], r[2] - along * m.d[2]};
      // w is d x e, the direction in which e starts to turn; d must be a unit vector for this to
      // hold. With A = 0, d = (0, 0, 1), C = (2, 0, 5) and v = pi/2, along = 5, e = (2, 0, 0) and
      // w = (0, 2, 0), so the point lands at (0, 2, 5).
      const float w[3] = {m.d[1] * e[2] - m.d[2] * e[1], m.d[2] * e[0] - m.d[0] * e[2], m.d[0] * e[1] - m.d[1] * e[0]};
      const float c = std::cos(v), sn = std::sin(v);
      for (int k = 0; k < 3; ++k) P[k] = m.A[k] + along * m.d[k] + c * e[k] + sn * w[k];
    }
    s.PX[q] = P[0];
    s.PY[q] = P[1];
    s.PZ[q] = P[2];
  }
  XFORM_XYZ(s, m.xform, s.PX.data(), s.PY.data(), s.PZ.data(), count, m.idrec);
  return !s.chainFault;
}

void READSWEPT(IgesState& s, int& prec, IgesLine& line, int pass, int idrec, int type, Swept& w, int& istat,
               int& ieof) {
  // Type 118 has two curve pointers ahead of its other fields, type 122 one. On an error or end of
  // file w keeps its old content.
  readCurvePointers(s, prec, line, pass, idrec, type, type == 118 ? 2 : 1, istat, ieof);
  if (istat != 0 || ieof != 0) return;
  const float* F = s.FIELDS.data();
  w = Swept{};
  w.type = type;
  w.c1 = static_cast<int>(F[2]);
  if (type == 118) {
    w.c2 = static_cast<int>(F[3]);
    w.dirflg = static_cast<int>(F[4]);
  } else {
    // L is an end point, not a direction: sweptSurface subtracts the directrix start from it to
    // get the sweep vector.
    w.L[0] = F[3], w.L[1] = F[4], w.L[2] = F[5];
  }
}

// Builds two rows of equally many points, hands them to twoRowSurface and then places the net with
// the entity's matrix. When map is given it is complete only if the result is true.
bool sweptSurface(IgesState& s, const Swept& w, int prec, int idrec, int xform, SweptParams* map) {
  Run r1, r2;
  int t1 = 0, t2 = 0;
  bool closed = false;
  std::vector<float> S;
  if (w.type == 122) {
    if (!readRun(s, w, w.c1, "type of directrix of 122 ", prec, r1, t1)) return false;
    if (map) keep(*map, r1, nullptr);
    const int n = r1.n();
    closed = r1.gap(1, n) < 0.01f;
    // Snaps the end onto the start so the seam has no gap. The map was filled before this and
    // keeps the point as read.
    if (closed) r1.X[static_cast<size_t>(n)] = r1.X[1], r1.Y[static_cast<size_t>(n)] = r1.Y[1], r1.Z[static_cast<size_t>(n)] = r1.Z[1];
    const float total = r1.length();
    const float move[3] = {w.L[0] - r1.X[1], w.L[1] - r1.Y[1], w.L[2] - r1.Z[1]};
    if (map)
      for (int k = 0; k < 3; ++k) map->move[k] = move[k];
    // Written as negated comparisons so that NaN is refused too. It also keeps total from being a
    // zero divisor in the knots below.
    if (!(total > 1e-6f) || !(std::sqrt(move[0] * move[0] + move[1] * move[1] + move[2] * move[2]) > 1e-6f)) {
      skipped(s, prec, "TABULATED CYLINDER OF NO AREA");
      return false;
    }
    // Chord-length knots of the directrix, 0 to 1.
    S.assign(static_cast<size_t>(n + 3), 0.0f);
    float run = 0;
    // Knot i + 1 belongs to point i. Points at x = 0, 1, 4 give the knots 0, 0, 0.25, 1, 1. The
    // min keeps rounding from lifting an inner knot above the closing 1.
    for (int i = 2; i < n; ++i) S[static_cast<size_t>(i + 1)] = std::min(1.0f, (run += r1.gap(i, i - 1)) / total);
    S[static_cast<size_t>(n + 1)] = S[static_cast<size_t>(n + 2)] = 1.0f;
    r2 = r1;
    for (int i = 1; i <= n; ++i) {
      const size_t q = static_cast<size_t>(i);
      r2.X[q] += move[0], r2.Y[q] += move[1], r2.Z[q] += move[2];
    }
  } else {
    if (!readRun(s, w, w.c1, "type of first curve of 118 ", prec, r1, t1)) return false;
    if (!readRun(s, w, w.c2, "type of second curve of 118 ", prec, r2, t2)) return false;
    if (map) keep(*map, r1, &r2);
    // Rows with equal counts and the same curve type, other than 126, are paired point by point as
    // they came. Otherwise both are resampled to the larger count, since twoRowSurface needs rows
    // of one length.
    if (r1.n() != r2.n() || t1 != t2 || t1 == 126) {
      // Rulings join the points of equal share of the rails' parameters where
      // both carry them, else of equal share of their lengths.
      const int n = std::max(r1.n(), r2.n());
      const bool byParameter = r1.params && r2.params;
      r1 = byParameter ? resampleByParameter(r1, n) : resample(r1, n);
      r2 = byParameter ? resampleByParameter(r2, n) : resample(r2, n);
    }
    const int n = r1.n();
    if (w.dirflg == 1 || w.dirflg == 2) {
      // Slot 0 stays in place. T is not reversed, as nothing below reads it.
      std::reverse(r2.X.begin() + 1, r2.X.end());
      std::reverse(r2.Y.begin() + 1, r2.Y.end());
      std::reverse(r2.Z.begin() + 1, r2.Z.end());
    }
    closed = r1.gap(1, n) < 0.01f && r2.gap(1, n) < 0.01f;
    S.assign(static_cast<size_t>(n + 3), 0.0f);
    // The knots are uniform because the two rails generally have different chord lengths: n = 5
    // gives 0.25, 0.5 and 0.75 inside.
    for (int i = 2; i < n; ++i) S[static_cast<size_t>(i + 1)] = static_cast<float>(i - 1) / static_cast<float>(n - 1);
    S[static_cast<size_t>(n + 1)] = S[static_cast<size_t>(n + 2)] = 1.0f;
  }
  if (map) {
    map->type = w.type;
    map->xform = xform;
    map->idrec = idrec;
    map->dirflg = w.dirflg;
  }
  twoRowSurface(s, r1, r2, S, closed);
  BspSrf& b = s.BSPSRF;
  // Both rows lie in slots 1 to 2n, so one call places the whole net.
  XFORM_XYZ(s, xform, b.X.data(), b.Y.data(), b.Z.data(), 2 * r1.n(), idrec);
  if (s.chainFault) {
    s.log(Rec() << "DATA ERROR IN P RECORD " << prec << " TYPE " << w.type);
    ++s.surfaceErrors;
    return false;
  }
  return true;
}

void processSwept(IgesState& s, int& prec, IgesLine& line, int& istat, int& ieof) {
  if (s.IPASS == 1) return;
  // Taken before reading, because READSWEPT gets prec by reference; messages and accounting then
  // refer to the entity's own record.
  const int first = s.IPREC, idrec = s.IDREC, type = s.ITYPE;
  startSurfaceEntity(s, idrec, 0);
  const int s0 = s.NSURFS, e0 = s.surfaceErrors;
  Swept w;
  READSWEPT(s, prec, line, s.IPASS, idrec, type, w, istat, ieof);
  if (ieof != 0) return;
  const int st = istat;
  // Clearing istat keeps a bad entity from reaching the caller as an error. It is counted here
  // instead, while sweptSurface reports its own failures.
  istat = 0;
  if (st != 0) {
    ++s.surfaceErrors;
  } else if (sweptSurface(s, w, first, idrec, s.IXFORM)) {
    writeWithNaturalBoundary(s);
  }
  accountSurface(s, type, idrec, s0, e0);
}

}  // namespace translators
