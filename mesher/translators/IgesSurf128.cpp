// Rational B-spline surface (128): reading, checks and clamping, evaluation,
// boundary refinement on the surface, domain checks, the natural boundary and
// the SURF record writer.
#include "IgesCurves.h"
#include "IgesFields.h"
#include "IgesRecords.h"
#include "IgesSurfaces.h"
#include "IgesTransform.h"
#include "LinOutput.h"

#include "BSplineRules.h"
#include "EditFormat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace translators {

namespace {

constexpr int MAXDEGSRF = 49;
constexpr long MAXCTLSRF = 500000;
constexpr int MAXKNOTSUM = 2000;

// Names the fault of the knots of direction c (0: S, 1: T) of the surface on P record
// prec, which is skipped; false when there is none.
bool knotsRefused(IgesState& s, int c, const std::string& fault, int prec) {
  if (fault.empty()) return false;
  s.log(Rec() << "DATA ERROR IN KNOT SEQUENCE ON " << "PARAMETER RECORD" << prec);
  s.log(Rec() << (c == 0 ? "S" : "T") << " KNOTS " << kestor::inCapitals(fault));
  s.log(Rec() << "P RECORD " << prec << " SKIPPED ");
  return true;
}

void readingError(IgesState& s, int prec, const IgesLine& line) {
  s.log(Rec() << "READING ERROR ON P RECORD" << prec);
  s.log(Rec() << "ITYPE = " << 128);
  s.log(Rec() << "STRIN : " << std::string_view(line.data(), line.size()));
}

int kindCode(int prop1, int prop2, int prop3) {
  int base;
  if (prop3 == 1) base = 0;
  else if (prop3 == 0) base = 10;
  else return 0;
  if (prop1 == 0 && prop2 == 0) return base + 1;
  if (prop1 == 1 && prop2 == 0) return base + 2;
  if (prop1 == 0 && prop2 == 1) return base + 3;
  return base + 4;
}

// The limits every evaluation tests first; false after its message.
bool limitsOk(IgesState& s, const BspSrf& b, int& istat) {
  if (b.M1 > MAXDEGSRF || b.M2 > MAXDEGSRF) {
    s.log("THE DEG OF B-SPLINE>MAX ON P RECORD");
    istat = 2;
    return false;
  }
  if (static_cast<long>(b.K1 + 1) * (b.K2 + 1) > MAXCTLSRF) {
    s.log("THE SEG OF B-SPLINE>MAX ON P RECORD");
    istat = 2;
    return false;
  }
  if (b.K1 + b.M1 > MAXKNOTSUM) {
    s.log("(NSEGS+NDEGS).GT.2000 ");
    istat = 2;
    return false;
  }
  if (b.K2 + b.M2 > MAXKNOTSUM) {
    s.log("(NSEGT+NDEGT).GT.2000 ");
    istat = 2;
    return false;
  }
  if (b.K1 < 1 || b.K2 < 1 || b.M1 < 0 || b.M2 < 0 ||
      static_cast<long>(b.X.size()) < static_cast<long>(b.K1 + 1) * (b.K2 + 1) + 1) {
    istat = 2;
    return false;
  }
  return true;
}

// The point of the net for the basis values Nu (span a) and Nv (span c).
void netPoint(const BspSrf& b, const float* Nu, int a, const float* Nv, int c, float P[3]) {
  float x = 0, y = 0, z = 0, w = 0;
  for (int j = std::max(c - b.M2, 1); j <= c; ++j) {
    for (int i = std::max(a - b.M1, 1); i <= a; ++i) {
      const size_t k = static_cast<size_t>(GRID_INDEX(b.K1, b.K2, i, j));
      float f = Nu[i] * Nv[j];
      if (b.PROP3 != 1) f *= b.W[k];
      x += f * b.X[k];
      y += f * b.Y[k];
      z += f * b.Z[k];
      w += f;
    }
  }
  if (b.PROP3 == 0 && w > 0) {
    x /= w;
    y /= w;
    z /= w;
  }
  P[0] = x;
  P[1] = y;
  P[2] = z;
}

void evaluate(IgesState& s, float u, float v, float P[3]) {
  BspSrf& b = s.BSPSRF;
  const int su = b.K1 + b.M1 + 3, sv = b.K2 + b.M2 + 3;
  if (static_cast<int>(s.BASU.size()) < (b.M1 + 2) * su) s.BASU.resize(static_cast<size_t>((b.M1 + 2) * su));
  if (static_cast<int>(s.BASV.size()) < (b.M2 + 2) * sv) s.BASV.resize(static_cast<size_t>((b.M2 + 2) * sv));
  int a = 0, c = 0;
  bsplineBasis(b.K1, b.M1, u, b.S.data(), s.BASU.data(), su, a);
  bsplineBasis(b.K2, b.M2, v, b.T.data(), s.BASV.data(), sv, c);
  netPoint(b, s.BASU.data() + (b.M1 + 1) * su, a, s.BASV.data() + (b.M2 + 1) * sv, c, P);
}

float dist3(const float* a, const float* b) {
  const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Distance of P from the segment AB (the foot clamped to the segment).
float distPtSeg(const float* A, const float* B, const float* P) {
  float ab[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]};
  const float l2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
  if (std::sqrt(l2) < 0.001f) return dist3(A, P);
  float t = ((P[0] - A[0]) * ab[0] + (P[1] - A[1]) * ab[1] + (P[2] - A[2]) * ab[2]) / l2;
  if (t < 0.001f) return dist3(A, P);
  if (t > 0.999f) return dist3(B, P);
  const float F[3] = {A[0] + t * ab[0], A[1] + t * ab[1], A[2] + t * ab[2]};
  return dist3(F, P);
}

// Knot rescaling of one direction onto 0..10; false when the range is too small.
bool rescale(IgesState& s, std::vector<float>& K, int n, float& lo, float& hi, int& flag,
             float& origLo, float& origHi, const char* name, int idrec) {
  const float d = std::fabs(K[static_cast<size_t>(n)] - K[1]);
  flag = 0;
  if (d >= 1.0f) return true;
  if (d < 1e-6f) {
    s.log(Rec() << name << " KNOT INTERVAL OF TYPE 128 TOO SMALL");
    s.log(Rec() << "D RECORD = " << idrec);
    return false;
  }
  const float k1 = K[1];
  auto map = [&](float v) { return std::clamp((v - k1) * 10.0f / d, 0.0f, 10.0f); };
  origLo = k1;
  origHi = K[static_cast<size_t>(n)];
  for (int i = 1; i <= n; ++i) K[static_cast<size_t>(i)] = map(K[static_cast<size_t>(i)]);
  lo = map(lo);
  hi = map(hi);
  flag = 1;
  return true;
}

// Exchanges the two parameter directions of b (the control net transposed).
void swapDirections(BspSrf& b) {
  const int n1 = b.K1 + 1, n2 = b.K2 + 1;
  auto transpose = [&](std::vector<float>& a) {
    std::vector<float> t(a.size(), 0.0f);
    for (int j = 1; j <= n2; ++j)
      for (int i = 1; i <= n1; ++i)
        t[static_cast<size_t>(n2 * (i - 1) + j)] = a[static_cast<size_t>(n1 * (j - 1) + i)];
    a = std::move(t);
  };
  transpose(b.W);
  transpose(b.X);
  transpose(b.Y);
  transpose(b.Z);
  std::swap(b.K1, b.K2);
  std::swap(b.M1, b.M2);
  std::swap(b.PROP1, b.PROP2);
  std::swap(b.PROP4, b.PROP5);
  std::swap(b.U0, b.V0);
  std::swap(b.U1, b.V1);
  std::swap(b.S, b.T);
  std::swap(b.USHIFT, b.VSHIFT);
}

using HomPoint = std::array<double, 4>;
using NetRows = std::vector<std::vector<HomPoint>>;

// The control net of b as homogeneous rows along u, one row for each v index;
// false when a weight is not positive.
bool netRows(const BspSrf& b, NetRows& net) {
  net.assign(static_cast<size_t>(b.K2 + 1), {});
  for (int j = 1; j <= b.K2 + 1; ++j)
    for (int i = 1; i <= b.K1 + 1; ++i) {
      const size_t k = static_cast<size_t>(GRID_INDEX(b.K1, b.K2, i, j));
      const double w = b.PROP3 == 1 ? 1.0 : double(b.W[k]);
      if (!(w > 0)) return false;
      net[static_cast<size_t>(j - 1)].push_back({w * b.X[k], w * b.Y[k], w * b.Z[k], w});
    }
  return true;
}

// Inserts c into the knots U (degree p) of every row of the net until it has
// multiplicity p; knots within tol of c count as c. The surface stays the same.
void raiseMultiplicity(std::vector<double>& U, NetRows& net, int p, double c, double tol) {
  int mult = 0;
  for (double& t : U)
    if (std::fabs(t - c) <= tol) t = c, ++mult;
  for (; mult < p; ++mult) {
    size_t k = 0;
    while (k + 1 < U.size() && U[k + 1] <= c) ++k;
    for (auto& row : net) {
      std::vector<HomPoint> q(row.size() + 1);
      for (size_t i = 0; i < q.size(); ++i) {
        if (i + p <= k) q[i] = row[i];
        else if (i > k) q[i] = row[i - 1];
        else {
          const double a = (c - U[i]) / (U[i + static_cast<size_t>(p)] - U[i]);
          for (size_t d = 0; d < 4; ++d) q[i][d] = a * row[i][d] + (1 - a) * row[i - 1][d];
        }
      }
      row = std::move(q);
    }
    U.insert(U.begin() + static_cast<long>(k) + 1, c);
  }
}

// Drops the spans of (next to) no length at the ends of b's u knots: an end
// knot with more than M1 + 1 knots within a millionth of the knot range of it
// (writers leave spans a hundred-millionth long, alike or nearly so in single
// precision) starts or ends the surface with a span that holds only its first
// (last) control columns. They are dropped with those knots, and the end knots
// are made one again at the first (last) knot, so the range stays; the surface
// over the rest of its range stays the same.
void dropEmptyEndSpans(BspSrf& b) {
  const int p = b.M1;
  int n = b.K1 + p + 2;  // knots S(1..n)
  const float tol = 1e-6f * (b.S[static_cast<size_t>(n)] - b.S[1]);
  if (!(tol > 0)) return;
  int lead = 1, trail = 1;
  while (lead < n && b.S[static_cast<size_t>(lead + 1)] - b.S[1] <= tol) ++lead;
  while (trail < n && b.S[static_cast<size_t>(n)] - b.S[static_cast<size_t>(n - trail)] <= tol) ++trail;
  const int head = std::max(0, lead - (p + 1)), tail = std::max(0, trail - (p + 1));
  if (head + tail == 0 || b.K1 - head - tail < p) return;
  const int K1 = b.K1 - head - tail;
  const float first = b.S[1], last = b.S[static_cast<size_t>(n)];
  std::vector<float> X, Y, Z, W;
  X.push_back(0);
  Y.push_back(0);
  Z.push_back(0);
  W.push_back(0);
  for (int j = 1; j <= b.K2 + 1; ++j)
    for (int i = 1 + head; i <= b.K1 + 1 - tail; ++i) {
      const size_t k = static_cast<size_t>(GRID_INDEX(b.K1, b.K2, i, j));
      X.push_back(b.X[k]);
      Y.push_back(b.Y[k]);
      Z.push_back(b.Z[k]);
      W.push_back(b.W[k]);
    }
  b.S.erase(b.S.begin() + 1, b.S.begin() + 1 + head);
  n -= head;
  b.S.erase(b.S.begin() + 1 + n - tail, b.S.begin() + 1 + n);
  n -= tail;
  for (int i = 1; i <= p + 1; ++i) {
    if (head > 0) b.S[static_cast<size_t>(i)] = first;
    if (tail > 0) b.S[static_cast<size_t>(n + 1 - i)] = last;
  }
  b.K1 = K1;
  b.X = std::move(X);
  b.Y = std::move(Y);
  b.Z = std::move(Z);
  b.W = std::move(W);
}

// Makes the u knots of b clamped at both ends of their domain [S(M1+1),
// S(K1+2)]: each end is inserted until it is a knot of multiplicity M1, and
// the knots and net beyond it are dropped. The surface stays the same. False
// (b unchanged) when the net would pass the limits or a weight is not positive.
bool clampU(BspSrf& b) {
  const int p = b.M1, n = b.K1;
  std::vector<double> U(b.S.begin() + 1, b.S.begin() + n + p + 3);
  const double a = U[static_cast<size_t>(p)], e = U[static_cast<size_t>(n + 1)];
  bool clamped = true;
  for (int i = 0; i <= p; ++i)
    clamped = clamped && U[static_cast<size_t>(i)] == a && U[static_cast<size_t>(n + 1 + i)] == e;
  if (clamped) return true;
  NetRows net;
  if (!(e > a) || !netRows(b, net)) return false;
  const double tol = 1e-6 * (e - a);
  // The start: the knots from the one before the last copy's p - 1 others on.
  raiseMultiplicity(U, net, p, a, tol);
  const size_t first = static_cast<size_t>(std::upper_bound(U.begin(), U.end(), a) - U.begin()) - 1 - static_cast<size_t>(p);
  U.erase(U.begin(), U.begin() + static_cast<long>(first));
  U[0] = a;
  for (auto& row : net) row.erase(row.begin(), row.begin() + static_cast<long>(first));
  // The end: the net up to the point before the first copy of e.
  raiseMultiplicity(U, net, p, e, tol);
  const size_t g = static_cast<size_t>(std::lower_bound(U.begin(), U.end(), e) - U.begin());
  U.resize(g);
  U.insert(U.end(), static_cast<size_t>(p) + 1, e);
  const int K1 = static_cast<int>(g) - 1;
  if (K1 < 1 || K1 + p > MAXKNOTSUM || static_cast<long>(K1 + 1) * (b.K2 + 1) > MAXCTLSRF) return false;
  for (const auto& row : net)
    for (size_t i = 0; i < g; ++i)
      if (!(row[i][3] > 0)) return false;
  b.K1 = K1;
  b.S.assign(U.size() + 1, 0.0f);
  for (size_t i = 0; i < U.size(); ++i) b.S[i + 1] = static_cast<float>(U[i]);
  const size_t nc = static_cast<size_t>((K1 + 1) * (b.K2 + 1) + 1);
  b.W.assign(nc, 1.0f);
  b.X.assign(nc, 0.0f);
  b.Y = b.X;
  b.Z = b.X;
  for (int j = 1; j <= b.K2 + 1; ++j)
    for (int i = 1; i <= K1 + 1; ++i) {
      const HomPoint& h = net[static_cast<size_t>(j - 1)][static_cast<size_t>(i - 1)];
      const size_t k = static_cast<size_t>(GRID_INDEX(K1, b.K2, i, j));
      b.W[k] = static_cast<float>(h[3]);
      b.X[k] = static_cast<float>(h[0] / h[3]);
      b.Y[k] = static_cast<float>(h[1] / h[3]);
      b.Z[k] = static_cast<float>(h[2] / h[3]);
    }
  return true;
}

// Moves the seam of a surface closed in u, clamped at both ends of its knots,
// to c inside the range: the net from c on comes first, the net before c
// follows with its knots one period on. The surface stays the same; its
// range becomes [c, c + period]. False (b unchanged) when the net would pass
// the limits or a weight is not positive.
bool moveSeam(BspSrf& b, double c) {
  const int p = b.M1, rows = b.K2 + 1;
  const double period = double(b.U1) - double(b.U0);
  std::vector<double> U(b.S.begin() + 1, b.S.begin() + b.K1 + b.M1 + 3);
  NetRows net;
  if (!netRows(b, net)) return false;
  // Knot insertion until c has multiplicity p; P[m - 1] is then the point at c.
  raiseMultiplicity(U, net, p, c, 1e-6 * period);
  const size_t m = static_cast<size_t>(std::find(U.begin(), U.end(), c) - U.begin());
  const int K1 = static_cast<int>(net[0].size()) - 1;
  if (m < 1 || K1 + p > MAXKNOTSUM || static_cast<long>(K1 + 1) * rows > MAXCTLSRF) return false;
  // Knots: c, those after c up to the old end (its last copy dropped), then
  // those after the old start's p + 1 copies up to c, one period on.
  std::vector<double> N{c};
  N.insert(N.end(), U.begin() + static_cast<long>(m), U.end() - 1);
  for (size_t i = static_cast<size_t>(p) + 1; i < m; ++i) N.push_back(U[i] + period);
  for (int i = 0; i <= p; ++i) N.push_back(c + period);
  b.K1 = K1;
  b.S.assign(N.size() + 1, 0.0f);
  for (size_t i = 0; i < N.size(); ++i) b.S[i + 1] = static_cast<float>(N[i]);
  const size_t nc = static_cast<size_t>((K1 + 1) * rows + 1);
  b.W.assign(nc, 1.0f);
  b.X.assign(nc, 0.0f);
  b.Y = b.X;
  b.Z = b.X;
  for (int j = 1; j <= rows; ++j) {
    const auto& row = net[static_cast<size_t>(j - 1)];
    for (int i = 1; i <= K1 + 1; ++i) {
      // From the point at c to the old end, then from after the old start back to c.
      const size_t from = static_cast<size_t>(i - 1) + m - 1 <= row.size() - 1 ? static_cast<size_t>(i - 1) + m - 1
                                                                              : static_cast<size_t>(i - 1) + m - 1 - (row.size() - 1);
      const auto& h = row[from];
      const size_t k = static_cast<size_t>(GRID_INDEX(K1, b.K2, i, j));
      b.W[k] = static_cast<float>(h[3]);
      b.X[k] = static_cast<float>(h[0] / h[3]);
      b.Y[k] = static_cast<float>(h[1] / h[3]);
      b.Z[k] = static_cast<float>(h[2] / h[3]);
    }
  }
  b.U0 = static_cast<float>(c);
  b.U1 = static_cast<float>(c + period);
  return true;
}

// The boundary's u values U[1..n] on a surface closed in u: when they leave
// [U0, U1] but span less than a period, they move by whole periods, and when
// they then run across the seam, the seam moves into the middle of the gap
// they leave free. USHIFT keeps the shift.
bool outside(const float* U, int n, float U0, float U1) {
  const float eps = 1e-4f * (U1 - U0);
  for (int i = 1; i <= n; ++i)
    if (U[i] < U0 - eps || U[i] > U1 + eps) return true;
  return false;
}

void fitPeriod(BspSrf& b, float* U, int n) {
  const float period = b.U1 - b.U0, eps = 1e-4f * period;
  if (b.PROP1 != 1 || !(period > 0) || n < 1 || !outside(U, n, b.U0, b.U1)) return;
  const float lo = *std::min_element(U + 1, U + n + 1), hi = *std::max_element(U + 1, U + n + 1);
  if (hi - lo > period - eps) return;
  auto shiftBy = [&](double d) {
    for (int i = 1; i <= n; ++i) U[i] = static_cast<float>(U[i] + d);
    b.USHIFT = static_cast<float>(b.USHIFT + d);
  };
  const double k = std::ceil((double(b.U0) - eps - lo) / period);
  if (hi + k * period <= b.U1 + eps) {
    shiftBy(k * period);
    return;
  }
  const bool clamped = b.S[1] == b.U0 && b.S[static_cast<size_t>(b.K1 + b.M1 + 2)] == b.U1 &&
                       b.S[static_cast<size_t>(b.M1 + 1)] == b.U0 && b.S[static_cast<size_t>(b.K1 + 2)] == b.U1;
  if (!clamped || (b.PROP3 != 0 && b.PROP3 != 1)) return;
  const double start = double(lo) - 0.5 * (period - (hi - lo));
  double c = std::fmod(start - b.U0, double(period));
  if (c < 0) c += period;
  c += b.U0;
  if (c <= b.U0 + eps || c >= b.U1 - eps || !moveSeam(b, c)) return;
  shiftBy(std::round((c - start) / period) * period);
}

// A point of a boundary polyline: its (u, v) and its surface point.
struct UvPoint {
  float u, v, p[3];
};

// Splits the chord from a to e at its (u, v) middle, depth first, while the
// surface point there lies tol or more from the chord and room (given the
// points held back so far) allows another; emit gets the inserted points in order.
template <class Room, class Emit>
void bisectChord(IgesState& s, UvPoint a, const UvPoint& e, float tol, Room room, Emit emit) {
  std::vector<UvPoint> stack;
  UvPoint end = e;
  while (true) {
    UvPoint m{(a.u + end.u) * 0.5f, (a.v + end.v) * 0.5f, {}};
    int st = 0;
    SPOINTW128(s, m.u, m.v, m.p, st);
    if (st == 0 && distPtSeg(a.p, end.p, m.p) >= tol && stack.size() < 300 && room(stack.size())) {
      stack.push_back(m);
      end = m;
      continue;
    }
    if (stack.empty()) return;
    const UvPoint top = stack.back();
    stack.pop_back();
    emit(top);
    a = top;
    end = stack.empty() ? e : stack.back();
  }
}

}  // namespace

float levelTolerance(int level) { return level == 1 ? 0.3f : (level == 2 ? 0.2f : 0.1f); }

void READT128(IgesState& s, int& prec, IgesLine& line, int pass, int idrec, int xform, int& C,
              int npts, int checkOnly, int& istat, int& ieof) {
  istat = 0;
  ieof = 0;
  const int startPrec = prec;
  if (pass >= 2) READDIR(s, idrec, prec);
  BspSrf& b = s.BSPSRF;
  int lineCount = 0;
  FieldScanner sc(s, line, pass, prec, lineCount);
  std::string tok;
  char delim = ',';
  bool over = false;
  int nf = 0;
  int ints[11] = {0};
  long nS = 0, nT = 0, nC = 0, iP = 0;
  std::vector<float> reals;
  bool complete = false;
  auto fail = [&](int st) {
    istat = st;
    readingError(s, startPrec, line);
  };
  while (!complete) {
    if (!sc.field(tok, delim, over, istat, ieof)) {
      if (ieof == 1) {
        istat = 0;
        return;
      }
      readingError(s, startPrec, line);
      return;
    }
    ++nf;
    const long at = nf;
    if (over || (nf >= 2 && tok.empty() && (iP == 0 || at <= iP + 14))) {
      fail(SURF_DATA);
      return;
    }
    if (nf >= 2 && nf <= 10) {
      int v = 0, st = 0;
      FLD2INT(std::string_view(tok).substr(0, std::min<size_t>(6, tok.size())), v, st);
      if (st != 0) {
        fail(SURF_DATA);
        return;
      }
      ints[nf] = v;
      if (nf == 2 && v < 1) {
        fail(SURF_DATA);
        return;
      }
      if (nf == 3) {
        const long prod = static_cast<long>(ints[2] + 1) * (v + 1);
        if (v < 1) {
          fail(SURF_DATA);
          return;
        }
        if (prod > MAXCTLSRF) {
          s.log(Rec() << "Number of segments on u,v : " << ints[2] << ints[3]);
          s.log(Rec() << "Degrees on u, v : " << ints[4] << ints[5]);
          s.log(Rec() << "THE SEG OF B-SPLINE>MAX ON P RECORD" << startPrec);
          istat = SURF_DATA;
          return;
        }
      }
      if (nf == 5) {
        if (ints[2] + ints[4] > MAXKNOTSUM || ints[3] + ints[5] > MAXKNOTSUM || ints[4] < 0 ||
            ints[5] < 0) {
          s.log(Rec() << "Number of segments on u,v : " << ints[2] << ints[3]);
          s.log(Rec() << "Degrees on u, v : " << ints[4] << ints[5]);
          s.log(Rec() << "THE SEG OF B-SPLINE>MAX ON P RECORD" << startPrec);
          istat = SURF_DATA;
          return;
        }
      }
      if (nf == 10) {
        nS = ints[2] + ints[4] + 2;
        nT = ints[3] + ints[5] + 2;
        nC = static_cast<long>(ints[2] + 1) * (ints[3] + 1);
        iP = nS + nT + 4 * nC;
        reals.reserve(static_cast<size_t>(iP + 4));
      }
    } else if (nf > 10 && at <= iP + 14) {
      float v = 0;
      int st = 0;
      FLD2REAL(tok, v, st);
      if (st != 0) {
        fail(SURF_DATA);
        return;
      }
      reals.push_back(v);
      if (at == iP + 14) complete = true;
    }
    if (delim == ';') break;
  }
  if (!complete) {
    fail(SURF_DATA);
    return;
  }
  // The rest of the entity (back pointers, properties) up to its ";".
  while (delim != ';') {
    if (!sc.field(tok, delim, over, istat, ieof)) {
      if (ieof == 1) istat = 0;
      else readingError(s, startPrec, line);
      return;
    }
  }

  // Knots that are no knot vector (control points in their place, say) and weights
  // that let the denominator vanish refuse the surface; weights all negative are the
  // same surface as the weights negated. Knots out of order are refused before the
  // ends are mended, the rest of the knot vector's rules after.
  for (int c = 0; c < 2; ++c) {
    const std::vector<double> knots(reals.begin() + (c == 0 ? 0 : nS), reals.begin() + (c == 0 ? nS : nS + nT));
    if (!knotsRefused(s, c, kestor::knotOrderFault(knots.data(), knots.size()), startPrec)) continue;
    istat = SURF_DATA;
    return;
  }
  float* const w = reals.data() + nS + nT;
  const int signs = ints[8] == 1 ? 1 : kestor::weightSigns(w, static_cast<std::size_t>(nC));
  if (signs == 0) {
    s.log(Rec() << "WEIGHTS ZERO OR OF BOTH SIGNS ON PARAMETER RECORD" << startPrec);
    s.log(Rec() << "P RECORD " << startPrec << " SKIPPED ");
    istat = SURF_DATA;
    return;
  }
  if (signs < 0)
    for (long i = 0; i < nC; ++i) w[i] = -w[i];

  b.K1 = ints[2];
  b.K2 = ints[3];
  b.M1 = ints[4];
  b.M2 = ints[5];
  b.PROP1 = ints[6];
  b.PROP2 = ints[7];
  b.PROP3 = ints[8];
  b.PROP4 = ints[9];
  b.PROP5 = ints[10];
  b.KIND = kindCode(b.PROP1, b.PROP2, b.PROP3);
  b.USHIFT = b.VSHIFT = 0;
  b.S.assign(static_cast<size_t>(nS + 1), 0.0f);
  b.T.assign(static_cast<size_t>(nT + 1), 0.0f);
  b.W.assign(static_cast<size_t>(nC + 1), 0.0f);
  b.X.assign(static_cast<size_t>(nC + 1), 0.0f);
  b.Y = b.X;
  b.Z = b.X;
  size_t r = 0;
  for (long i = 1; i <= nS; ++i) b.S[static_cast<size_t>(i)] = reals[r++];
  for (long i = 1; i <= nT; ++i) b.T[static_cast<size_t>(i)] = reals[r++];
  for (long i = 1; i <= nC; ++i) b.W[static_cast<size_t>(i)] = reals[r++];
  for (long i = 1; i <= nC; ++i) {
    b.X[static_cast<size_t>(i)] = reals[r++];
    b.Y[static_cast<size_t>(i)] = reals[r++];
    b.Z[static_cast<size_t>(i)] = reals[r++];
  }
  b.U0 = reals[r++];
  b.U1 = reals[r++];
  b.V0 = reals[r++];
  b.V1 = reals[r++];

  // Clamp the knot vectors at the ends of their domains. Unclamped knots
  // (uniform ones, as periodic surfaces are written) get knots inserted at the
  // ends and the net beyond them dropped, so the surface keeps its shape. Where
  // that cannot be done the end knots are merely replaced, which moves the
  // surface's edges: said in the message file.
  const bool clampedU = clampU(b);
  dropEmptyEndSpans(b);
  swapDirections(b);
  const bool clampedV = clampU(b);
  dropEmptyEndSpans(b);
  swapDirections(b);
  if (!clampedU || !clampedV)
    s.log(Rec() << "UNCLAMPED KNOTS REPLACED: THE SURFACE MAY DEVIATE AT ITS EDGES ON P RECORD" << startPrec);
  for (int c = 0; c < 2; ++c) {
    const std::vector<float>& K = c == 0 ? b.S : b.T;
    const std::vector<double> knots(K.begin() + 1, K.begin() + 1 + (c == 0 ? b.K1 + b.M1 + 2 : b.K2 + b.M2 + 2));
    if (!knotsRefused(s, c, kestor::knotVectorFault(knots.data(), knots.size(), c == 0 ? b.M1 : b.M2), startPrec))
      continue;
    istat = SURF_DATA;
    return;
  }
  nS = b.K1 + b.M1 + 2;
  nT = b.K2 + b.M2 + 2;
  nC = static_cast<long>(b.K1 + 1) * (b.K2 + 1);
  auto& S = b.S;
  auto& T = b.T;
  for (int i = 1; i <= b.M1; ++i) {
    S[static_cast<size_t>(i)] = S[static_cast<size_t>(b.M1 + 1)];
    S[static_cast<size_t>(nS - i + 1)] = S[static_cast<size_t>(b.K1 + 2)];
  }
  for (int i = 1; i <= b.M2; ++i) {
    T[static_cast<size_t>(i)] = T[static_cast<size_t>(b.M2 + 1)];
    T[static_cast<size_t>(nT - i + 1)] = T[static_cast<size_t>(b.K2 + 2)];
  }
  const float slo = S[static_cast<size_t>(b.M1 + 1)], shi = S[static_cast<size_t>(b.K1 + 2)];
  const float tlo = T[static_cast<size_t>(b.M2 + 1)], thi = T[static_cast<size_t>(b.K2 + 2)];
  if (b.U1 < b.U0 || b.V1 < b.V0) {
    s.log(Rec() << "WARNNING: ERROR IN START AND END " << "POINTS ON P RECORD" << startPrec);
    s.log(Rec() << "start and end pts in u" << b.U0 << b.U1);
    s.log(Rec() << "start and end pts in v" << b.V0 << b.V1);
    if (b.U1 < b.U0) {
      b.U0 = S[1];
      b.U1 = S[static_cast<size_t>(nS)];
    }
    if (b.V1 < b.V0) {
      b.V0 = T[1];
      b.V1 = T[static_cast<size_t>(nT)];
    }
  }
  if (b.V1 > thi || b.V0 < tlo || b.U0 < slo || b.U1 > shi) {
    s.log(Rec() << "WARNING: ERROR IN START AND END " << "POINTS ON P RECORD" << startPrec);
    b.U0 = std::clamp(b.U0, slo, shi);
    b.U1 = std::clamp(b.U1, slo, shi);
    b.V0 = std::clamp(b.V0, tlo, thi);
    b.V1 = std::clamp(b.V1, tlo, thi);
  }
  if (!rescale(s, S, static_cast<int>(nS), b.U0, b.U1, b.SRESCALED, b.S_ORIG_LO, b.S_ORIG_HI, "S", idrec) ||
      !rescale(s, T, static_cast<int>(nT), b.V0, b.V1, b.TRESCALED, b.T_ORIG_LO, b.T_ORIG_HI, "T", idrec)) {
    istat = SURF_REJECT;
    return;
  }

  // Corners and the closure check.
  float P[4][3];
  const float cu[4] = {b.U0, b.U1, b.U0, b.U1}, cv[4] = {b.V0, b.V0, b.V1, b.V1};
  for (int k = 0; k < 4; ++k) {
    int st = 0;
    SPOINT128(s, cu[k], cv[k], P[k], st);
    if (st != 0) {
      s.log(Rec() << "ERROR IN FINDING CORNERS: P" << startPrec);
      istat = SURF_READ;
      return;
    }
  }
  bool reset = false;
  if (b.PROP1 == 1 && (dist3(P[0], P[1]) > 0.01f || dist3(P[2], P[3]) > 0.01f)) {
    b.PROP1 = 0;
    reset = true;
  }
  if (b.PROP2 == 1 && (dist3(P[0], P[2]) > 0.01f || dist3(P[1], P[3]) > 0.01f)) {
    b.PROP2 = 0;
    reset = true;
  }
  if (reset) {
    s.log(Rec() << "WARNING: ERROR IN THE OPEN_CLOSE INDICATOR " << "IN U /V DIRECTION" << startPrec);
    b.KIND = kindCode(b.PROP1, b.PROP2, b.PROP3);
  }

  // Boundary parameter points: into the rescaled range, then the domain check.
  if (C >= 2 && npts > 0) {
    for (int i = 1; i <= npts; ++i) {
      float& u = s.PX[static_cast<size_t>(i)];
      float& v = s.PY[static_cast<size_t>(i)];
      if (b.SRESCALED == 1) u = (u - b.S_ORIG_LO) * 10.0f / std::fabs(b.S_ORIG_HI - b.S_ORIG_LO);
      if (b.TRESCALED == 1) v = (v - b.T_ORIG_LO) * 10.0f / std::fabs(b.T_ORIG_HI - b.T_ORIG_LO);
    }
    fitPeriod(b, s.PX.data(), npts);
    if (b.PROP2 == 1 && outside(s.PY.data(), npts, b.V0, b.V1)) {
      swapDirections(b);
      fitPeriod(b, s.PY.data(), npts);
      swapDirections(b);
    }
    b.KIND = kindCode(b.PROP1, b.PROP2, b.PROP3);
    int st = 0;
    CHK_DOMAIN(s, npts, s.PX.data(), s.PY.data(), b.U0, b.U1, b.V0, b.V1, st, startPrec, 128);
    if (st != 0) {
      istat = SURF_DOMAIN;
      return;
    }
    for (int i = 1; i <= npts; ++i) {
      float& u = s.PX[static_cast<size_t>(i)];
      float& v = s.PY[static_cast<size_t>(i)];
      u = std::clamp(u, b.U0, b.U1);
      v = std::clamp(v, b.V0, b.V1);
    }
  }

  // Model space: the entity's own matrix, then its parents'.
  if (xform >= 1) {
    READT124(s, xform);
    for (long i = 1; i <= nC; ++i) {
      const size_t k = static_cast<size_t>(i);
      XFORM_PT(b.X[k], b.Y[k], b.Z[k], s.XFCUR.XFROT, s.XFCUR.XFTRN, b.X[k], b.Y[k], b.Z[k]);
    }
  }
  int nchain = 0;
  XFORM_CHAIN(s, idrec, 0, nchain);
  if (nchain > 0)
    for (long i = 1; i <= nC; ++i) {
      const size_t k = static_cast<size_t>(i);
      XFORM_PT(b.X[k], b.Y[k], b.Z[k], s.XFCUR.XFROT, s.XFCUR.XFTRN, b.X[k], b.Y[k], b.Z[k]);
    }
  if (s.chainFault) {
    istat = SURF_REJECT;
    return;
  }
  // The mesher works in single precision on parts of a few metres.
  for (long i = 1; i <= nC; ++i) {
    const size_t k = static_cast<size_t>(i);
    if (!(std::fabs(b.X[k]) <= MAXCOORD && std::fabs(b.Y[k]) <= MAXCOORD && std::fabs(b.Z[k]) <= MAXCOORD)) {
      s.log(Rec() << "CONTROL POINT " << static_cast<int>(i) << " OUT OF RANGE (ABOVE 1.0E+07) ON P RECORD " << startPrec);
      istat = SURF_REJECT;
      return;
    }
  }
  if (checkOnly != 1) WRITE_SURF(s, C);
}

void SPOINT128(IgesState& s, float u, float v, float P[3], int& istat) {
  istat = 0;
  const BspSrf& b = s.BSPSRF;
  if (!limitsOk(s, b, istat)) return;
  u = u <= b.U0 ? b.U0 : (u >= b.U1 ? b.U1 : u);
  v = v <= b.V0 ? b.V0 : (v >= b.V1 ? b.V1 : v);
  evaluate(s, u, v, P);
}

void SPOINTW128(IgesState& s, float u, float v, float P[3], int& istat) {
  istat = 0;
  const BspSrf& b = s.BSPSRF;
  if (!limitsOk(s, b, istat)) return;
  u = u <= b.U0 ? b.U0 : (u >= b.U1 ? (b.PROP1 == 1 ? b.U0 : b.U1) : u);
  v = v <= b.V0 ? b.V0 : (v >= b.V1 ? (b.PROP2 == 1 ? b.V0 : b.V1) : v);
  evaluate(s, u, v, P);
}

void SNORM128(IgesState& s, float& u, float& v, float N[3], int& istat) {
  const BspSrf& b = s.BSPSRF;
  istat = 0;
  if (b.K1 < 1 || b.K2 < 1) {
    istat = 1;
    return;
  }
  u = std::clamp(u, b.U0, b.U1);
  v = std::clamp(v, b.V0, b.V1);
  auto diff = [&](bool first, float d[3]) {
    float n = std::max(2.0f * static_cast<float>(first ? b.M1 * b.K1 : b.M2 * b.K2), 100.0f);
    for (int tries = 0; tries < 6; ++tries) {
      const float range = first ? b.U1 - b.U0 : b.V1 - b.V0;
      const float h = std::max(range / n, 0.001f);
      float Pm[3], Pp[3];
      int st = 0;
      if (first) {
        SPOINTW128(s, std::max(u - h, b.U0), v, Pm, st);
        if (st == 0) SPOINTW128(s, std::min(u + h, b.U1), v, Pp, st);
      } else {
        SPOINTW128(s, u, std::max(v - h, b.V0), Pm, st);
        if (st == 0) SPOINTW128(s, u, std::min(v + h, b.V1), Pp, st);
      }
      if (st != 0) return false;
      for (int k = 0; k < 3; ++k) d[k] = Pp[k] - Pm[k];
      int unit = 0;
      float l = 0;
      UNITV3SQ(d, unit, l);
      if (unit == 1) return true;
      n = std::max(n / 2.0f, 2.0f);
    }
    return false;
  };
  float du[3], dv[3];
  if (!diff(true, du) || !diff(false, dv)) {
    istat = 1;
    return;
  }
  N[0] = du[1] * dv[2] - du[2] * dv[1];
  N[1] = du[2] * dv[0] - du[0] * dv[2];
  N[2] = du[0] * dv[1] - du[1] * dv[0];
  int unit = 0;
  float l = 0;
  UNITV3SQ(N, unit, l);
  if (unit != 1) istat = 1;
}

void UNITV3SQ(float v[3], int& istat, float& len) {
  const float q = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  if (!(q > 1e-5f)) {
    istat = -1;
    len = q;
    return;
  }
  len = std::sqrt(q);
  for (int k = 0; k < 3; ++k) v[k] /= len;
  istat = 1;
}

void ISOLINE128(IgesState& s, int dir, float u, float v, const float* fixed, int fixedSpan, float P[3], int prec,
                int& istat) {
  istat = 0;
  const BspSrf& b = s.BSPSRF;
  if (b.M1 > MAXDEGSRF || b.M2 > MAXDEGSRF) {
    s.log(Rec() << "THE DEG OF B-SPLINE>49 ON P RECORD" << prec);
    return;
  }
  if (static_cast<long>(b.K1 + 1) * (b.K2 + 1) > MAXCTLSRF) {
    s.log(Rec() << "THE SEG OF B-SPLINE OUT OF LIMIT ON P RECORD" << prec);
    return;
  }
  if (b.K1 + b.M1 > MAXKNOTSUM) {
    s.log(Rec() << "NSEGS+NDEGS > 2000" << prec);
    return;
  }
  if (b.K2 + b.M2 > MAXKNOTSUM) {
    s.log(Rec() << "NSEGT+NDEGT > 2000" << prec);
    return;
  }
  // The end of a closed direction wraps to its start; nothing is clamped.
  const bool alongU = dir == 1;
  const int K = alongU ? b.K1 : b.K2, M = alongU ? b.M1 : b.M2;
  float t = alongU ? u : v;
  if ((alongU ? b.PROP1 : b.PROP2) == 1 && t >= (alongU ? b.U1 : b.V1)) t = alongU ? b.U0 : b.V0;
  const int stride = K + M + 3;
  std::vector<float>& B = alongU ? s.BASU : s.BASV;
  if (static_cast<int>(B.size()) < (M + 2) * stride) B.resize(static_cast<size_t>((M + 2) * stride));
  int span = 0;
  bsplineBasis(K, M, t, (alongU ? b.S : b.T).data(), B.data(), stride, span);
  const float* Nu = alongU ? B.data() + (M + 1) * stride : fixed;
  const float* Nv = alongU ? fixed : B.data() + (M + 1) * stride;
  netPoint(b, Nu, alongU ? span : fixedSpan, Nv, alongU ? fixedSpan : span, P);
}

void FIT_DOMAIN(IgesState& s, int n, float* U, float* V, float U0, float U1, float V0, float V1, int& istat,
                int prec, int type) {
  istat = 0;
  int farU = 0, farV = 0;
  auto fit = [](float& x, float lo, float hi, int& far) {
    if (x < lo - 0.05f || x > hi + 0.05f) ++far;
    else x = std::clamp(x, lo, hi);
  };
  for (int i = 1; i <= n && (farU == 0 || farV == 0); ++i) {
    fit(U[i], U0, U1, farU);
    fit(V[i], V0, V1, farV);
  }
  auto warn = [&] {
    s.log(Rec() << "WARNNING: boundary point(s) " << "outside the domain of p record " << prec << " surface type "
                << type);
  };
  // All values mapped from their own range onto the domain.
  auto map = [&](float* A, float lo, float hi) {
    const float amin = *std::min_element(A + 1, A + n + 1), amax = *std::max_element(A + 1, A + n + 1);
    for (int i = 1; i <= n; ++i) A[i] = amax - amin < 0.0001f ? lo : lo + (A[i] - amin) * (hi - lo) / (amax - amin);
  };
  if (farU > 0) {
    warn();
    map(U, U0, U1);
  }
  if (farV > 0) {
    if (farU == 0) warn();
    map(V, V0, V1);
  }
}

void CHECK_SEG_ARR(IgesState& s, std::vector<float>& P, int* ends, int nloops, std::vector<float>& U,
                   std::vector<float>& V, float tol, int cap, int& istat) {
  istat = 0;
  constexpr int OUTCAP = 500;
  if (nloops < 1 || cap > OUTCAP || static_cast<long>(nloops) * cap > OUTCAP) return;
  const int total = ends[nloops - 1], limit = nloops * cap;
  if (total > limit) return;
  std::vector<float> ou, ov, op;
  std::vector<int> oe(static_cast<size_t>(nloops));
  int inserted = 0;
  auto push = [&](float u, float v, const float* p) {
    ou.push_back(u);
    ov.push_back(v);
    op.insert(op.end(), p, p + 3);
  };
  // Arrays are zero-based here: point k of the caller is slot k - 1.
  for (int l = 0; l < nloops; ++l) {
    const int first = l == 0 ? 0 : ends[l - 1], last = ends[l] - 1;
    int count = last - first + 1;
    if (first <= last) push(U[static_cast<size_t>(first)], V[static_cast<size_t>(first)], &P[static_cast<size_t>(3 * first)]);
    for (int k = first + 1; k <= last; ++k) {
      UvPoint a{U[static_cast<size_t>(k - 1)], V[static_cast<size_t>(k - 1)], {}};
      std::copy_n(&P[static_cast<size_t>(3 * (k - 1))], 3, a.p);
      UvPoint e{U[static_cast<size_t>(k)], V[static_cast<size_t>(k)], {}};
      std::copy_n(&P[static_cast<size_t>(3 * k)], 3, e.p);
      if (count < cap && static_cast<int>(ou.size()) + (last - k) + 1 < limit)
        // The output holds OUTCAP points: no point is inserted beyond it.
        bisectChord(
            s, a, e, tol,
            [&](size_t held) { return count < cap && static_cast<int>(ou.size() + held) + (last - k) + 1 < OUTCAP; },
            [&](const UvPoint& q) {
              push(q.u, q.v, q.p);
              ++inserted;
              ++count;
            });
      push(e.u, e.v, e.p);
    }
    oe[static_cast<size_t>(l)] = static_cast<int>(ou.size());
  }
  if (inserted == 0) return;
  U = std::move(ou);
  V = std::move(ov);
  P = std::move(op);
  for (int l = 0; l < nloops; ++l) ends[l] = oe[static_cast<size_t>(l)];
}

void UVPTS_OFS(IgesState& s, int count, float* P, int& istat) {
  istat = 0;
  if (!limitsOk(s, s.BSPSRF, istat)) return;
  for (int i = 1; i <= count; ++i) {
    int st = 0;
    SPOINTW128(s, s.PX[static_cast<size_t>(i)], s.PY[static_cast<size_t>(i)], P + 3 * (i - 1), st);
  }
}

void RefinedLoops::replace(IgesState& s, std::vector<float>& P, BndSet& b, bool params) {
  if (inserted == 0) return;
  for (size_t i = 0; i < u.size(); ++i) {
    s.PX[i + 1] = u[i];
    s.PY[i + 1] = v[i];
    s.PZ[i + 1] = 0;
    if (params) s.PPAR[i + 1] = t[i];
  }
  P = std::move(p);
  for (int l = 1; l <= b.n; ++l) b.E[static_cast<size_t>(l)] = ends[static_cast<size_t>(l)];
}

void CHECK_BSPL_SEG(IgesState& s, std::vector<float>& P, BndSet& b, float tol, int& istat) {
  istat = 0;
  if (!limitsOk(s, s.BSPSRF, istat)) return;
  if (b.n < 1 || b.last() > MAXPTBUF) return;
  RefinedLoops out;
  for (int l = 1; l <= b.n; ++l) {
    const int first = l == 1 ? 1 : b.E[static_cast<size_t>(l - 1)] + 1;
    const int last = b.E[static_cast<size_t>(l)];
    int loopCount = last - first + 1;
    if (first > last) {
      out.endLoop(l);
      continue;
    }
    out.push(s.PX[static_cast<size_t>(first)], s.PY[static_cast<size_t>(first)], &P[3 * (first - 1)]);
    for (int k = first + 1; k <= last; ++k) {
      if (loopCount < MAXLOOPPTS && out.size() + (last - k) < MAXPTBUF) {
        UvPoint a{s.PX[static_cast<size_t>(k - 1)], s.PY[static_cast<size_t>(k - 1)], {}};
        std::copy_n(&P[3 * (k - 2)], 3, a.p);
        UvPoint e{s.PX[static_cast<size_t>(k)], s.PY[static_cast<size_t>(k)], {}};
        std::copy_n(&P[3 * (k - 1)], 3, e.p);
        bisectChord(
            s, a, e, tol, [&](size_t) { return loopCount < MAXLOOPPTS && out.size() + (last - k) + 1 < MAXPTBUF; },
            [&](const UvPoint& q) {
              out.push(q.u, q.v, q.p);
              ++out.inserted;
              ++loopCount;
            });
      }
      out.push(s.PX[static_cast<size_t>(k)], s.PY[static_cast<size_t>(k)], &P[3 * (k - 1)]);
    }
    out.endLoop(l);
  }
  out.replace(s, P, b, false);
}

void CHK_DOMAIN(IgesState& s, int n, float* U, float* V, float U0, float U1, float V0, float V1,
                int& istat, int prec, int type) {
  istat = 0;
  const float du = std::max((U1 - U0) / 5.0f, 0.2f), dv = std::max((V1 - V0) / 5.0f, 0.2f);
  for (int i = 1; i <= n; ++i) {
    float& u = U[i];
    float& v = V[i];
    bool bad = !(u >= U0 - du && u <= U1 + du) || !(v >= V0 - dv && v <= V1 + dv);
    if (!bad) {
      if (u < U0) u = U0;
      if (u > U1) u = U1;
      if (v < V0) v = V0;
      if (v > V1) v = V1;
      continue;
    }
    s.log(Rec() << "WARNNING: " << i << "th point on boundary:" << u << v);
    s.log(Rec() << "outside the domain of p record " << prec << " surface type " << type);
    s.log(Rec() << "START AND END POINTS IN S :" << U0 << U1);
    s.log(Rec() << "START AND END POINTS IN T :" << V0 << V1);
    istat = SURF_DOMAIN;
    return;
  }
}

void reverseSecondDirection(BspSrf& b) {
  const int rows = b.K2 + 1, cols = b.K1 + 1, nt = b.K2 + b.M2 + 2;
  const float lo = b.T[1], hi = b.T[static_cast<size_t>(nt)];
  std::vector<float> T(b.T);
  for (int k = 1; k <= nt; ++k) T[static_cast<size_t>(k)] = lo + hi - b.T[static_cast<size_t>(nt + 1 - k)];
  b.T = T;
  const float v0 = b.V0;
  b.V0 = lo + hi - b.V1;
  b.V1 = lo + hi - v0;
  for (int j = 1; j <= rows / 2; ++j)
    for (int i = 1; i <= cols; ++i) {
      const size_t a = static_cast<size_t>(GRID_INDEX(b.K1, b.K2, i, j));
      const size_t c = static_cast<size_t>(GRID_INDEX(b.K1, b.K2, i, rows + 1 - j));
      std::swap(b.X[a], b.X[c]);
      std::swap(b.Y[a], b.Y[c]);
      std::swap(b.Z[a], b.Z[c]);
      if (b.W.size() > std::max(a, c)) std::swap(b.W[a], b.W[c]);
    }
}

void writeWithNaturalBoundary(IgesState& s) {
  s.TRIMBND.N1 = 0;
  int C = 0;
  WRITE_SURF(s, C);
  SURF_EDGES(s, levelTolerance(s.SAMPLEVEL));
}

void WRITE_SURF(IgesState& s, int& C) {
  const BspSrf& b = s.BSPSRF;
  ++s.NSURFS;
  // A hidden surface goes into the blank outline, which the mesher leaves out.
  if (s.LASTPART == "BLANKPAR") ++s.hiddenSurfaces;
  int F = 0, B = 1;
  if (C == 1) C = 0;
  else if (C > 1) {
    F = 1;
    B = C;
    C = 1;
  }
  s.NBDYLN += B;
  if (s.lin == nullptr) return;
  std::fprintf(s.lin, "SURF  %5d\n", s.NSURFS);
  std::fprintf(s.lin, "%5d%5d%5d%6d\n", 1, F, B, 0);
  std::fprintf(s.lin, "%5d%5d%5d%5d%5d\n", b.K1, b.K2, b.M1, b.M2, b.KIND);
  auto packed = [&](const std::vector<float>& a, int n) {
    int i = 1;
    for (; i + 2 <= n; i += 3)
      WRITE_PT(s, a[static_cast<size_t>(i)], a[static_cast<size_t>(i + 1)], a[static_cast<size_t>(i + 2)], 3);
    if (n - i + 1 == 2) WRITE_PT(s, a[static_cast<size_t>(i)], a[static_cast<size_t>(i + 1)], 0, 2);
    else if (n - i + 1 == 1) WRITE_PT(s, a[static_cast<size_t>(i)], 0, 0, 1);
  };
  const int nC = (b.K1 + 1) * (b.K2 + 1);
  packed(b.S, b.K1 + b.M1 + 2);
  packed(b.T, b.K2 + b.M2 + 2);
  if (b.KIND > 10) packed(b.W, nC);
  for (int i = 1; i <= nC; ++i)
    WRITE_PT(s, b.X[static_cast<size_t>(i)], b.Y[static_cast<size_t>(i)], b.Z[static_cast<size_t>(i)], 3);
  WRITE_PT(s, b.U0, b.U1, 0, 2);
  WRITE_PT(s, b.V0, b.V1, 0, 2);
}

namespace {

// Parameter values of one direction: the distinct knots inside the range and
// further values in every span, enough for a curve of the direction's degree.
std::vector<float> directionSamples(const std::vector<float>& K, int nk, int deg, float lo, float hi,
                                    int perSpan, int cap) {
  std::vector<float> out{lo};
  std::vector<float> knots;
  for (int i = 1; i <= nk; ++i) {
    const float k = K[static_cast<size_t>(i)];
    if (k > lo && k < hi && (knots.empty() || k > knots.back())) knots.push_back(k);
  }
  knots.push_back(hi);
  const int spans = static_cast<int>(knots.size());
  int per = deg <= 1 ? 1 : perSpan;
  if (spans * per > cap) per = std::max(1, cap / spans);
  float a = lo;
  for (float k : knots) {
    for (int j = 1; j <= per; ++j) out.push_back(a + (k - a) * static_cast<float>(j) / static_cast<float>(per));
    out.back() = k;
    a = k;
  }
  return out;
}

}  // namespace

void edgeLoop(IgesState& s, float tol, std::vector<float>& P) {
  const BspSrf& b = s.BSPSRF;
  P.clear();
  std::vector<float> us = directionSamples(b.S, b.K1 + b.M1 + 2, b.M1, b.U0, b.U1, 8, 400);
  std::vector<float> vs = directionSamples(b.T, b.K2 + b.M2 + 2, b.M2, b.V0, b.V1, 8, 400);
  // Walk the four edges: v = V0 forward, u = U1 forward, v = V1 back, u = U0 back.
  std::vector<std::array<float, 2>> uv;
  for (float u : us) uv.push_back({u, b.V0});
  for (size_t j = 1; j < vs.size(); ++j) uv.push_back({b.U1, vs[j]});
  for (size_t i = us.size() - 1; i-- > 0;) uv.push_back({us[i], b.V1});
  for (size_t j = vs.size() - 1; j-- > 0;) uv.push_back({b.U0, vs[j]});
  // Points of the edges, then samples of no use for the chordal tolerance
  // dropped (within a tenth of the tolerance of their neighbours' chord).
  std::vector<std::array<float, 3>> pts(uv.size());
  for (size_t i = 0; i < uv.size(); ++i) {
    int st = 0;
    SPOINT128(s, uv[i][0], uv[i][1], pts[i].data(), st);
  }
  std::vector<float> U{uv[0][0]}, V{uv[0][1]};
  P.insert(P.end(), pts[0].begin(), pts[0].end());
  auto keep = [&](size_t i) {
    U.push_back(uv[i][0]);
    V.push_back(uv[i][1]);
    P.insert(P.end(), pts[i].begin(), pts[i].end());
  };
  for (size_t i = 1; i + 1 < pts.size(); ++i) {
    if (distPtSeg(&P[P.size() - 3], pts[i + 1].data(), pts[i].data()) < 0.1f * tol &&
        dist3(&P[P.size() - 3], pts[i + 1].data()) < 50.0f * tol)
      continue;
    keep(i);
  }
  keep(pts.size() - 1);
  // A short outline is refined where the surface strays from its chords.
  int ends[1] = {static_cast<int>(U.size())}, st = 0;
  CHECK_SEG_ARR(s, P, ends, 1, U, V, tol, 125, st);
}

void SURF_EDGES(IgesState& s, float tol) {
  std::vector<float> P;
  edgeLoop(s, tol, P);
  LINE_HDR(s);
  for (size_t i = 0; i + 2 < P.size(); i += 3) WRITE_PT(s, P[i], P[i + 1], P[i + 2], 3);
}

void sampleGrid(IgesState& s) {
  const BspSrf& b = s.BSPSRF;
  SrfGrid& g = s.GRID;
  auto even = [](float lo, float hi, int n) {
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = lo + (hi - lo) * static_cast<float>(i) / static_cast<float>(n - 1);
    return v;
  };
  g.nu = std::clamp(4 * b.K1 * std::max(b.M1, 1) + 1, 9, 81);
  g.nv = std::clamp(4 * b.K2 * std::max(b.M2, 1) + 1, 9, 81);
  g.u = even(b.U0, b.U1, g.nu);
  g.v = even(b.V0, b.V1, g.nv);
  const size_t n = static_cast<size_t>(g.nu * g.nv);
  g.x.resize(n);
  g.y.resize(n);
  g.z.resize(n);
  // Rows of constant v: the basis across them once per row.
  const int stride = b.K2 + b.M2 + 3;
  std::vector<float> across(static_cast<size_t>((b.M2 + 2) * stride));
  for (int j = 0; j < g.nv; ++j) {
    int span = 0;
    bsplineBasis(b.K2, b.M2, g.v[static_cast<size_t>(j)], b.T.data(), across.data(), stride, span);
    for (int i = 0; i < g.nu; ++i) {
      float p[3] = {0, 0, 0};
      int st = 0;
      ISOLINE128(s, 1, g.u[static_cast<size_t>(i)], g.v[static_cast<size_t>(j)], across.data() + (b.M2 + 1) * stride,
                 span, p, 0, st);
      const size_t k = static_cast<size_t>(j * g.nu + i);
      g.x[k] = p[0];
      g.y[k] = p[1];
      g.z[k] = p[2];
    }
  }
}

}  // namespace translators
