// Offset surface (140): the base surface (128, 114, 120, 122; under a face also a
// cylinder, cone, sphere or torus) loaded into BSPSRF and replaced by a polynomial
// B-spline surface fitted by least squares to points moved by the offset
// distance along the unit normal. The fit keeps the base's degrees and knots
// and adds knots where its deviation from the offset points is too large.
#include "BSplineBasis.h"
#include "IgesCurves.h"
#include "IgesRecords.h"
#include "IgesSurfaces.h"
#include "LinOutput.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace translators {

namespace {

using Vec = std::array<double, 3>;

constexpr int MAXOFFSEG = 499;      // control points - 1 in a direction
constexpr int MAXOFFSAMPLES = 499;  // samples in a direction
constexpr int MAXOFFDEG = 48;       // the fit's order stays within the band of 49
constexpr int MAXOFFDISTINCT = 500; // distinct knot values in a direction
constexpr int MAXREFINE = 7;        // rounds of knot insertion
constexpr double MAXOFFWORK = 5e7;  // terms of the surface sums one fit may evaluate

// A tensor-product B-spline surface in double precision (zero-based knots).
struct Net {
  int n1 = 0, n2 = 0, p1 = 0, p2 = 0;  // control points and degrees per direction
  std::vector<double> S, T;             // n1 + p1 + 1 and n2 + p2 + 1 knots
  std::vector<double> W;                // empty: polynomial
  std::vector<Vec> P;                   // n1 * n2, first index fastest
};

Net fromStore(const BspSrf& b) {
  Net n;
  n.n1 = b.K1 + 1;
  n.n2 = b.K2 + 1;
  n.p1 = b.M1;
  n.p2 = b.M2;
  n.S.assign(b.S.begin() + 1, b.S.begin() + 1 + n.n1 + n.p1 + 1);
  n.T.assign(b.T.begin() + 1, b.T.begin() + 1 + n.n2 + n.p2 + 1);
  const size_t m = static_cast<size_t>(n.n1 * n.n2);
  n.P.resize(m);
  if (b.PROP3 != 1) n.W.resize(m);
  for (size_t k = 0; k < m; ++k) {
    n.P[k] = {b.X[k + 1], b.Y[k + 1], b.Z[k + 1]};
    if (!n.W.empty()) n.W[k] = b.W[k + 1];
  }
  return n;
}

Vec point(const Net& n, double u, double v, bool& ok) {
  std::array<double, MAXDEG126 + 2> Nu{}, Nv{};
  int iu = 0, iv = 0;
  kestor::clampedBasis(u, n.p1, n.n1, n.S.data(), &iu, Nu.data());
  kestor::clampedBasis(v, n.p2, n.n2, n.T.data(), &iv, Nv.data());
  Vec P{0, 0, 0};
  double wsum = 0;
  for (int b = 0; b <= n.p2; ++b)
    for (int a = 0; a <= n.p1; ++a) {
      const size_t k = static_cast<size_t>((iv + b) * n.n1 + iu + a);
      const double c = Nu[static_cast<size_t>(a)] * Nv[static_cast<size_t>(b)] * (n.W.empty() ? 1.0 : n.W[k]);
      wsum += c;
      for (size_t q = 0; q < 3; ++q) P[q] += c * n.P[k][q];
    }
  ok = wsum > 0 && std::isfinite(wsum);
  if (ok && !n.W.empty())
    for (double& c : P) c /= wsum;
  return P;
}

double dist(const Vec& a, const Vec& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

bool unitize(Vec& v) {
  const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (!(l > 1e-12) || !std::isfinite(l)) return false;
  for (double& c : v) c /= l;
  return true;
}

// The ends of the parameter domain of each direction.
struct Domain {
  double u0, u1, v0, v1;
};
Domain domainOf(const Net& n) {
  return {n.S[static_cast<size_t>(n.p1)], n.S[static_cast<size_t>(n.n1)], n.T[static_cast<size_t>(n.p2)],
          n.T[static_cast<size_t>(n.n2)]};
}

// The unit normal Su x Sv by differences (one-sided at the domain's ends).
bool normalAt(const Net& n, const Domain& d, double u, double v, double stepFactor, Vec& N) {
  const double hu = stepFactor * (d.u1 - d.u0), hv = stepFactor * (d.v1 - d.v0);
  const double ua = std::max(d.u0, u - hu), ub = std::min(d.u1, u + hu);
  const double va = std::max(d.v0, v - hv), vb = std::min(d.v1, v + hv);
  bool ok1 = false, ok2 = false, ok3 = false, ok4 = false;
  const Vec a = point(n, ua, v, ok1), b = point(n, ub, v, ok2), c = point(n, u, va, ok3), e = point(n, u, vb, ok4);
  if (!(ok1 && ok2 && ok3 && ok4)) return false;
  Vec du{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, dv{e[0] - c[0], e[1] - c[1], e[2] - c[2]};
  if (!unitize(du) || !unitize(dv)) return false;
  N = {du[1] * dv[2] - du[2] * dv[1], du[2] * dv[0] - du[0] * dv[2], du[0] * dv[1] - du[1] * dv[0]};
  return std::sqrt(N[0] * N[0] + N[1] * N[1] + N[2] * N[2]) > 1e-5 && unitize(N);
}

// The normal, or where it has none the mean of the normals around the point:
// on an edge that collapses to a pole, those of a ring of points next to it
// across the whole edge (the pole's axis on a surface of revolution); else
// those of the four neighbours.
bool normalOrNear(const Net& n, const Domain& d, double u, double v, Vec& N) {
  if (normalAt(n, d, u, v, 1e-6, N)) return true;
  bool ok = true, good = false;
  auto at = [&](double a, double b) {
    const Vec p = point(n, a, b, good);
    ok = ok && good;
    return p;
  };
  const double su = 1e-6 * (d.u1 - d.u0), sv = 1e-6 * (d.v1 - d.v0);
  const double alongU = dist(at(std::max(d.u0, u - su), v), at(std::min(d.u1, u + su), v));
  const double alongV = dist(at(u, std::max(d.v0, v - sv)), at(u, std::min(d.v1, v + sv)));
  if (!ok) return false;
  if (alongU < 1e-9 || alongV < 1e-9) {
    const bool ringU = alongU < 1e-9;
    const double step = ringU ? 1e-4 * (d.v1 - d.v0) : 1e-4 * (d.u1 - d.u0);
    const double c = ringU ? (v + step <= d.v1 ? v + step : v - step) : (u + step <= d.u1 ? u + step : u - step);
    Vec sum{0, 0, 0};
    for (int k = 0; k < 16; ++k) {
      const double r = (k + 0.5) / 16.0;
      Vec m;
      if (!normalAt(n, d, ringU ? d.u0 + r * (d.u1 - d.u0) : c, ringU ? c : d.v0 + r * (d.v1 - d.v0), 1e-6, m)) continue;
      for (size_t q = 0; q < 3; ++q) sum[q] += m[q];
    }
    N = sum;
    if (unitize(N)) return true;
  }
  const double du = std::max((d.u1 - d.u0) / 200.0, 5e-4), dv = std::max((d.v1 - d.v0) / 200.0, 5e-4);
  const double around[4][2] = {{u - du, v}, {u + du, v}, {u, v - dv}, {u, v + dv}};
  Vec sum{0, 0, 0};
  int count = 0;
  for (const auto& p : around) {
    if (p[0] < d.u0 || p[0] > d.u1 || p[1] < d.v0 || p[1] > d.v1) continue;
    Vec m;
    if (!normalAt(n, d, p[0], p[1], 1e-6, m)) continue;
    for (size_t q = 0; q < 3; ++q) sum[q] += m[q];
    ++count;
  }
  N = sum;
  return count > 0 && unitize(N);
}

// The distinct values of a knot vector; false when there are too many.
bool distinct(const std::vector<double>& K, std::vector<double>& out) {
  out.clear();
  for (size_t i = 0; i < K.size(); ++i) {
    if (i > 0 && !(std::fabs(K[i] - K[i - 1]) > 1e-7)) continue;
    if (static_cast<int>(out.size()) == MAXOFFDISTINCT) return false;
    out.push_back(K[i]);
  }
  return true;
}

// Samples per knot interval: a multiplier of the degree (capped at 5), both
// lowered until each direction has at most 499 samples. False when even one
// sample between breakpoints is too many.
bool sampleCounts(int nbu, int nbv, int p1, int p2, int& nsu, int& nsv) {
  int mu = 3, mv = 3, du = std::min(p1, 5), dv = std::min(p2, 5);
  du = std::max(du, 1);
  dv = std::max(dv, 1);
  bool lowered = false;
  for (int guard = 0; guard < 100; ++guard) {
    nsu = mu * du;
    nsv = mv * dv;
    const bool bigU = (nsu + 1) * (nbu - 1) + 1 > MAXOFFSAMPLES, bigV = (nsv + 1) * (nbv - 1) + 1 > MAXOFFSAMPLES;
    if (!bigU && !bigV) return true;
    if (bigU && mu > 1) {
      --mu;
      if (bigV && mv > 1) --mv;
      continue;
    }
    if (bigV && mv > 1) {
      --mv;
      continue;
    }
    if (lowered) return false;
    lowered = true;
    if (bigU) {
      if (du < 2) return false;
      --du;
    }
    if (bigV) {
      if (dv < 2) return false;
      --dv;
    }
  }
  return false;
}

// Terms of the surface sums that sampling the offset on a grid costs (a point
// and four more for its normal at each sample).
double fitWork(int nbu, int nbv, int nsu, int nsv, int p1, int p2) {
  return 5.0 * ((nsu + 1.0) * (nbu - 1) + 1) * ((nsv + 1.0) * (nbv - 1) + 1) * (p1 + 1) * (p2 + 1);
}

std::vector<double> samples(const std::vector<double>& br, int ns) {
  std::vector<double> t;
  for (size_t k = 0; k + 1 < br.size(); ++k)
    for (int j = 0; j <= ns; ++j) t.push_back(br[k] + j * (br[k + 1] - br[k]) / (ns + 1));
  t.push_back(br.back());
  return t;
}

// Weighted least-squares spline of order k with n coefficients over the knots
// K (n + k values) to the data (tau, g): the normal equations in band form,
// solved by Cholesky decomposition.
std::vector<double> lsqSpline(const std::vector<double>& K, int n, int k, const std::vector<double>& tau,
                              const std::vector<double>& g, const std::vector<double>& w) {
  std::vector<double> coef(static_cast<size_t>(n), 0.0), Q(static_cast<size_t>(k * n), 0.0), b(static_cast<size_t>(k));
  auto q = [&](int r, int c) -> double& { return Q[static_cast<size_t>(c * k + r)]; };
  int left = k - 1;
  std::vector<double> tr(static_cast<size_t>(k)), tl(static_cast<size_t>(k));
  for (size_t l = 0; l < tau.size(); ++l) {
    const double x = tau[l];
    while (left < n - 1 && x >= K[static_cast<size_t>(left + 1)]) ++left;
    b[0] = 1;
    for (int j = 0; j + 1 < k; ++j) {
      tr[static_cast<size_t>(j)] = K[static_cast<size_t>(left + j + 1)] - x;
      tl[static_cast<size_t>(j)] = x - K[static_cast<size_t>(left - j)];
      double saved = 0;
      for (int r = 0; r <= j; ++r) {
        const double den = tr[static_cast<size_t>(r)] + tl[static_cast<size_t>(j - r)];
        const double term = den != 0 ? b[static_cast<size_t>(r)] / den : 0.0;
        b[static_cast<size_t>(r)] = saved + tr[static_cast<size_t>(r)] * term;
        saved = tl[static_cast<size_t>(j - r)] * term;
      }
      b[static_cast<size_t>(j + 1)] = saved;
    }
    for (int m = 0; m < k; ++m) {
      const double dw = b[static_cast<size_t>(m)] * w[l];
      const int c = left - k + 1 + m;
      coef[static_cast<size_t>(c)] += dw * g[l];
      for (int r = m; r < k; ++r) q(r - m, c) += b[static_cast<size_t>(r)] * dw;
    }
  }
  // Cholesky factor of the band.
  std::vector<double> diag(static_cast<size_t>(n));
  for (int c = 0; c < n; ++c) diag[static_cast<size_t>(c)] = q(0, c);
  for (int c = 0; c < n; ++c) {
    if (!(q(0, c) + diag[static_cast<size_t>(c)] > diag[static_cast<size_t>(c)])) {
      for (int r = 0; r < k; ++r) q(r, c) = 0;
      continue;
    }
    q(0, c) = 1.0 / q(0, c);
    const int imax = std::min(k - 1, n - 1 - c);
    int jmax = imax;
    for (int i = 1; i <= imax; ++i) {
      const double ratio = q(i, c) * q(0, c);
      for (int j = 0; j < jmax; ++j) q(j, c + i) -= q(j + i, c) * ratio;
      --jmax;
      q(i, c) = ratio;
    }
  }
  for (int c = 0; c < n; ++c)
    for (int j = 1; j <= std::min(k - 1, n - 1 - c); ++j) coef[static_cast<size_t>(c + j)] -= q(j, c) * coef[static_cast<size_t>(c)];
  for (int c = n - 1; c >= 0; --c) {
    coef[static_cast<size_t>(c)] *= q(0, c);
    for (int j = 1; j <= std::min(k - 1, n - 1 - c); ++j) coef[static_cast<size_t>(c)] -= q(j, c) * coef[static_cast<size_t>(c + j)];
  }
  return coef;
}

std::vector<double> trapezoidWeights(const std::vector<double>& t) {
  const size_t n = t.size();
  std::vector<double> w(n);
  for (size_t i = 0; i < n; ++i) w[i] = ((i + 1 < n ? t[i + 1] : t[i]) - (i > 0 ? t[i - 1] : t[i])) / 2;
  return w;
}

// The knots with the middle of every interval of distinct values added.
std::vector<double> refined(const std::vector<double>& K, const std::vector<double>& br) {
  std::vector<double> out(K);
  for (size_t k = 0; k + 1 < br.size(); ++k) out.push_back(0.5 * (br[k] + br[k + 1]));
  std::sort(out.begin(), out.end());
  return out;
}

// Collapsed parameter edges of the base, a bit each: 1 u = u0, 2 u = u1, 4 v = v0,
// 8 v = v1 (u edges looked at only when no v edge collapses).
int collapsedEdges(const Net& n, const Domain& d, bool& ok) {
  ok = true;
  auto at = [&](double u, double v) {
    bool good = false;
    const Vec p = point(n, u, v, good);
    ok = ok && good;
    return p;
  };
  const double um = 0.5 * (d.u0 + d.u1), vm = 0.5 * (d.v0 + d.v1);
  const Vec P1 = at(d.u0, d.v0), P2 = at(um, d.v0), P3 = at(d.u1, d.v0);
  const Vec P4 = at(d.u0, d.v1), P5 = at(um, d.v1), P6 = at(d.u1, d.v1);
  if (!ok) return 0;
  auto collapsed = [](const Vec& a, const Vec& b, const Vec& c) {
    return dist(a, c) < 0.001 && dist(a, b) + dist(b, c) < 0.005;
  };
  const int v = (collapsed(P1, P2, P3) ? 4 : 0) | (collapsed(P4, P5, P6) ? 8 : 0);
  if (v != 0) return v;
  const Vec P7 = at(d.u0, vm), P8 = at(d.u1, vm);
  return (collapsed(P1, P7, P4) ? 1 : 0) | (collapsed(P3, P8, P6) ? 2 : 0);
}

// Makes every collapsed edge of a grid (nu x nv, first index fastest) one point.
void collapse(std::vector<Vec>& G, int nu, int nv, int edges) {
  auto g = [&](int i, int j) -> Vec& { return G[static_cast<size_t>(j * nu + i)]; };
  if (edges & 1)
    for (int j = 1; j < nv; ++j) g(0, j) = g(0, 0);
  if (edges & 2)
    for (int j = 1; j < nv; ++j) g(nu - 1, j) = g(nu - 1, 0);
  if (edges & 4)
    for (int i = 1; i < nu; ++i) g(i, 0) = g(0, 0);
  if (edges & 8)
    for (int i = 1; i < nu; ++i) g(i, nv - 1) = g(0, nv - 1);
}

void fail(IgesState& s, const Rec& why) { s.log(why); }

// The limits of a base B-spline surface: its message, or null within them.
const char* splineLimit(const BspSrf& b) {
  return b.K1 < 1 || b.K2 < 1     ? "THE SEG OF B-SPLINE<=0"
         : b.K1 > 599 || b.K2 > 599 ? "THE SEG OF B-SPLINE EXCEEDS THE LIMIT"
         : b.M1 > 49 || b.M2 > 49   ? "THE DEG OF B-SPLINE EXCEEDS THE LIMIT"
                                    : nullptr;
}

// The base in BSPSRF sampled on its grid and moved by D along its normal:
// the interior u-iso-lines, then the outline. False at a point without a
// normal (the lines written so far stay).
bool offsetLines(IgesState& s, const Offset140& o) {
  const BspSrf& b = s.BSPSRF;
  const Net base = fromStore(b);
  const Domain d = domainOf(base);
  const int NU = std::clamp(8 * b.K1, 30, 199), NV = std::clamp(8 * b.K2, 12, 199);
  Vec ind{o.N[0], o.N[1], o.N[2]}, mid;
  double D = o.D;
  // Against the normal only when the indicator clearly points across it.
  if (unitize(ind) && normalOrNear(base, d, 0.5 * (d.u0 + d.u1), 0.5 * (d.v0 + d.v1), mid) &&
      mid[0] * ind[0] + mid[1] * ind[1] + mid[2] * ind[2] < -0.5)
    D = -D;
  auto uAt = [&](int i) { return i == NU ? d.u1 : d.u0 + (d.u1 - d.u0) * i / NU; };
  auto vAt = [&](int j) { return j == NV ? d.v1 : d.v0 + (d.v1 - d.v0) * j / NV; };
  auto at = [&](double u, double v, Vec& P) {
    bool ok = false;
    P = point(base, u, v, ok);
    Vec n;
    if (!ok || !normalOrNear(base, d, u, v, n)) {
      s.log("ZERO NORMAL IN OFFSET SURFACE");
      return false;
    }
    for (size_t q = 0; q < 3; ++q) P[q] += D * n[q];
    return true;
  };
  auto write = [&](const std::vector<Vec>& line) {
    LINE_HDR(s);
    for (const Vec& P : line)
      WRITE_PT(s, static_cast<float>(P[0]), static_cast<float>(P[1]), static_cast<float>(P[2]), 3);
  };
  std::vector<Vec> line;
  Vec P;
  for (int i = 1; i < NU; ++i) {
    line.clear();
    for (int j = 0; j <= NV; ++j) {
      if (!at(uAt(i), vAt(j), P)) return false;
      line.push_back(P);
    }
    if (b.PROP2 == 1) line.back() = line.front();
    write(line);
  }
  // The outline from (U0, V0): along v = V0, u = U1, v = V1 and u = U0.
  line.clear();
  for (int i = 0; i < NU; ++i) {
    if (!at(uAt(i), d.v0, P)) return false;
    line.push_back(P);
  }
  for (int j = 0; j < NV; ++j) {
    if (!at(d.u1, vAt(j), P)) return false;
    line.push_back(P);
  }
  for (int i = NU; i > 0; --i) {
    if (!at(uAt(i), d.v1, P)) return false;
    line.push_back(P);
  }
  for (int j = NV; j > 0; --j) {
    if (!at(d.u0, vAt(j), P)) return false;
    line.push_back(P);
  }
  line.push_back(line.front());
  write(line);
  return true;
}

}  // namespace

bool READT140(IgesState& s, const Found& f, Offset140& o) {
  int prec = f.idx.prec, nf = 0, t = 0, lc = 0, istat = 0, ieof = 0;
  IgesLine line = f.line;
  READPFLD(s, prec, nf, t, lc, line, istat, ieof, 3);
  const float* F = s.FIELDS.data();
  const bool read = istat == 0 && ieof == 0 && nf >= 5;
  o = Offset140{};
  if (read) {
    o.N[0] = F[2], o.N[1] = F[3], o.N[2] = F[4];
    o.D = F[5];
    o.base = truncInt(F[6]);
  }
  if (!read || o.base < 1 || !std::isfinite(o.D)) {
    s.log(Rec() << "READING ERROR ON P RECORD " << f.idx.prec);
    s.log(Rec() << "IDREC =" << f.de.idrec << "ITYPE = " << 140);
    s.log(Rec() << "STRIN : " << std::string_view(f.line.data(), f.line.size()));
    return false;
  }
  return true;
}

bool OFFSET_SURF128(IgesState& s, Offset140& o, int prec) {
  BspSrf& b = s.BSPSRF;
  if ((b.K1 + 1) * (b.K2 + 1) > 500000 || b.K1 > MAXOFFSEG || b.K2 > MAXOFFSEG) {
    fail(s, Rec() << "OFFSET_SURF128: NSEG>MAX ON P" << prec);
    return false;
  }
  if (b.K1 + b.M1 > 2000 || b.K2 + b.M2 > 2000) {
    fail(s, Rec() << (b.K1 + b.M1 > 2000 ? "OFFSET_SURF128: NSEGS + NDEGS > 2000" : "OFFSET_SURF128: NSEGT + NDEGT > 2000"));
    return false;
  }
  if (b.M1 > MAXOFFDEG || b.M2 > MAXOFFDEG || b.M1 < 1 || b.M2 < 1 || b.K1 < 1 || b.K2 < 1) {
    fail(s, Rec() << "OFFSET_SURF128: DEG>MAX ON P" << prec);
    return false;
  }
  const Net base = fromStore(b);
  const Domain d = domainOf(base);
  bool evaluates = true;
  const int edge = collapsedEdges(base, d, evaluates);
  if (!evaluates) {
    s.log(Rec() << "Singularity chk err, idrec = " << o.base);
    s.log("CHECK_SINGULAR ... err.");
    return false;
  }
  // The offset runs along the base's normal, or against it when the indicator
  // points clearly across it at the middle of the domain (a writer gives the
  // normal at one point of the surface, which can stand across it elsewhere).
  Vec ind{o.N[0], o.N[1], o.N[2]};
  if (!(ind[0] * ind[0] + ind[1] * ind[1] + ind[2] * ind[2] > 1e-5) || !unitize(ind)) {
    s.log("OFFSET_SURF128: ZERO NORMAL FOUND");
    return false;
  }
  Vec mid;
  if (!normalOrNear(base, d, 0.5 * (d.u0 + d.u1), 0.5 * (d.v0 + d.v1), mid)) {
    s.log("OFFSET_SURF128: ZERO NORMAL FOUND 1");
    return false;
  }
  for (size_t q = 0; q < 3; ++q) o.N[q] = static_cast<float>(ind[q]);
  double D = o.D;
  if (mid[0] * ind[0] + mid[1] * ind[1] + mid[2] * ind[2] < -0.5) D = -D;
  o.D = static_cast<float>(D);

  auto offsetPoint = [&](double u, double v, Vec& P) {
    bool ok = false;
    P = point(base, u, v, ok);
    Vec n;
    if (!ok || !normalOrNear(base, d, u, v, n)) return false;
    for (size_t q = 0; q < 3; ++q) P[q] += D * n[q];
    return true;
  };
  // The fitted surface is checked between its samples; knots are added where it
  // is further from the offset than the tolerance.
  double extent = 0;
  for (const Vec& p : base.P) extent = std::max(extent, dist(p, base.P.front()));
  const double tol = std::max(5e-7 * (extent + std::fabs(D)), 1e-5);
  Net fit;
  fit.p1 = base.p1;
  fit.p2 = base.p2;
  fit.S = base.S;
  fit.T = base.T;
  double worst = 0;
  std::vector<double> before;  // the deviation after each round
  for (int round = 0;; ++round) {
    fit.n1 = static_cast<int>(fit.S.size()) - fit.p1 - 1;
    fit.n2 = static_cast<int>(fit.T.size()) - fit.p2 - 1;
    std::vector<double> bu, bv;
    if (!distinct(fit.S, bu)) {
      s.log("OFFSET_SURF128: BRK ERRORS 1");
      return false;
    }
    if (!distinct(fit.T, bv)) {
      s.log("OFFSET_SURF128: BRK ERRORS 2");
      return false;
    }
    int nsu = 0, nsv = 0;
    if (!sampleCounts(static_cast<int>(bu.size()), static_cast<int>(bv.size()), fit.p1, fit.p2, nsu, nsv) ||
        fitWork(static_cast<int>(bu.size()), static_cast<int>(bv.size()), nsu, nsv, fit.p1, fit.p2) > MAXOFFWORK) {
      s.log("OFFSET_SURF128: SAMPT EXCEEDS LIM");
      return false;
    }
    const std::vector<double> tu = samples(bu, nsu), tv = samples(bv, nsv);
    const int Pu = static_cast<int>(tu.size()), Pv = static_cast<int>(tv.size());
    std::vector<Vec> G(static_cast<size_t>(Pu * Pv));
    for (int j = 0; j < Pv; ++j)
      for (int i = 0; i < Pu; ++i)
        if (!offsetPoint(std::clamp(tu[static_cast<size_t>(i)], d.u0, d.u1), std::clamp(tv[static_cast<size_t>(j)], d.v0, d.v1),
                         G[static_cast<size_t>(j * Pu + i)])) {
          s.log(Rec() << "no normal on app_norm, idrec = " << o.base);
          s.log("OFFSET_SURF128: ZERO NORMAL FOUND 2");
          return false;
        }
    collapse(G, Pu, Pv, edge);
    // Along the first direction for every sample row, then along the second.
    std::vector<Vec> R(static_cast<size_t>(fit.n1 * Pv));
    const std::vector<double> wu = trapezoidWeights(tu), wv = trapezoidWeights(tv);
    std::vector<double> g;
    for (int j = 0; j < Pv; ++j)
      for (size_t q = 0; q < 3; ++q) {
        g.assign(static_cast<size_t>(Pu), 0.0);
        for (int i = 0; i < Pu; ++i) g[static_cast<size_t>(i)] = G[static_cast<size_t>(j * Pu + i)][q];
        const auto c = lsqSpline(fit.S, fit.n1, fit.p1 + 1, tu, g, wu);
        for (int i = 0; i < fit.n1; ++i) R[static_cast<size_t>(j * fit.n1 + i)][q] = c[static_cast<size_t>(i)];
      }
    fit.P.assign(static_cast<size_t>(fit.n1 * fit.n2), Vec{0, 0, 0});
    for (int i = 0; i < fit.n1; ++i)
      for (size_t q = 0; q < 3; ++q) {
        g.assign(static_cast<size_t>(Pv), 0.0);
        for (int j = 0; j < Pv; ++j) g[static_cast<size_t>(j)] = R[static_cast<size_t>(j * fit.n1 + i)][q];
        const auto c = lsqSpline(fit.T, fit.n2, fit.p2 + 1, tv, g, wv);
        for (int j = 0; j < fit.n2; ++j) fit.P[static_cast<size_t>(j * fit.n1 + i)][q] = c[static_cast<size_t>(j)];
      }
    collapse(fit.P, fit.n1, fit.n2, edge);
    // Deviation half way between the samples along each direction; and the
    // share of it that is the direction's own (what is left when the mean of
    // the deviations at the two samples around is taken off).
    double errU = 0, errV = 0, ownU = 0, ownV = 0;
    auto deviation = [&](double u, double v) {
      Vec want, got;
      bool ok = false;
      if (!offsetPoint(u, v, want)) return Vec{0, 0, 0};
      got = point(fit, u, v, ok);
      if (!ok) return Vec{1e30, 0, 0};
      return Vec{got[0] - want[0], got[1] - want[1], got[2] - want[2]};
    };
    auto check = [&](const Vec& a, const Vec& m, const Vec& b, double& err, double& own) {
      err = std::max(err, dist(m, Vec{0, 0, 0}));
      own = std::max(own, dist(m, Vec{0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])}));
    };
    for (int j = 0; j < Pv; j += std::max(1, Pv / 25)) {
      const double v = tv[static_cast<size_t>(j)];
      Vec a = deviation(tu[0], v);
      for (int i = 0; i + 1 < Pu; ++i) {
        const Vec b = deviation(tu[static_cast<size_t>(i + 1)], v);
        check(a, deviation(0.5 * (tu[static_cast<size_t>(i)] + tu[static_cast<size_t>(i + 1)]), v), b, errU, ownU);
        a = b;
      }
    }
    for (int i = 0; i < Pu; i += std::max(1, Pu / 25)) {
      const double u = tu[static_cast<size_t>(i)];
      Vec a = deviation(u, tv[0]);
      for (int j = 0; j + 1 < Pv; ++j) {
        const Vec b = deviation(u, tv[static_cast<size_t>(j + 1)]);
        check(a, deviation(u, 0.5 * (tv[static_cast<size_t>(j)] + tv[static_cast<size_t>(j + 1)])), b, errV, ownV);
        a = b;
      }
    }
    worst = std::max(errU, errV);
    if (worst <= tol || round == MAXREFINE) break;
    // Knots that have stopped helping (a crease of the base) are not added on.
    if (round >= 2 && worst > 0.5 * before[static_cast<size_t>(round - 2)]) break;
    before.push_back(worst);
    // Knots go into each direction off by more than the tolerance that has an
    // error of its own (not only the other's carried along it), as far as the limits of the
    // samples, the net and the work allow.
    const bool moreU = errU > tol && ownU > tol / 8, moreV = errV > tol && ownV > tol / 8;
    std::vector<double> S2 = moreU ? refined(fit.S, bu) : fit.S, T2 = moreV ? refined(fit.T, bv) : fit.T;
    auto fits = [&](const std::vector<double>& S, const std::vector<double>& T) {
      std::vector<double> a, c;
      int m1 = 0, m2 = 0;
      return static_cast<int>(S.size()) - fit.p1 - 2 <= MAXOFFSEG && static_cast<int>(T.size()) - fit.p2 - 2 <= MAXOFFSEG &&
             distinct(S, a) && distinct(T, c) &&
             sampleCounts(static_cast<int>(a.size()), static_cast<int>(c.size()), fit.p1, fit.p2, m1, m2) &&
             fitWork(static_cast<int>(a.size()), static_cast<int>(c.size()), m1, m2, fit.p1, fit.p2) <= MAXOFFWORK;
    };
    if (!fits(S2, T2)) {
      if (fits(S2, fit.T)) T2 = fit.T;
      else if (fits(fit.S, T2)) S2 = fit.S;
      else break;
    }
    if (S2 == fit.S && T2 == fit.T) break;
    fit.S = S2;
    fit.T = T2;
  }
  if (!(worst <= levelTolerance(s.SAMPLEVEL))) {
    s.log(Rec() << "OFFSET_SURF128: FIT DEVIATES BY " << static_cast<float>(worst) << " ON P" << prec);
    return false;
  }
  if (worst > tol) s.log(Rec() << "OFFSET SURFACE OF P RECORD " << prec << " FITTED WITHIN " << static_cast<float>(worst));
  // The fitted net replaces the base in the store.
  b.K1 = fit.n1 - 1;
  b.K2 = fit.n2 - 1;
  b.S.assign(1, 0.0f);
  b.T.assign(1, 0.0f);
  for (double k : fit.S) b.S.push_back(static_cast<float>(k));
  for (double k : fit.T) b.T.push_back(static_cast<float>(k));
  const size_t m = fit.P.size();
  b.X.assign(m + 1, 0.0f);
  b.Y = b.X;
  b.Z = b.X;
  b.W.assign(m + 1, 1.0f);
  for (size_t k = 0; k < m; ++k) {
    b.X[k + 1] = static_cast<float>(fit.P[k][0]);
    b.Y[k + 1] = static_cast<float>(fit.P[k][1]);
    b.Z[k + 1] = static_cast<float>(fit.P[k][2]);
  }
  b.PROP3 = 1;
  b.KIND = b.PROP1 == 0 ? (b.PROP2 == 0 ? 1 : 3) : (b.PROP2 == 0 ? 2 : 4);
  return true;
}

int offsetSurface(IgesState& s, const Found& f140, int prec, int C, int npts, const float* X, const float* Y,
                  const float* Z, int& baseType) {
  Offset140 o;
  baseType = 0;
  if (!READT140(s, f140, o)) {
    ++s.surfaceErrors;
    return SURF_READ;
  }
  Found f;
  if (lookup(s, o.base, f, true) != 0) {
    s.log("ERROR ON CALLING READT140 FROM TYPE 144");
    s.log(Rec() << " idrec : " << f140.de.idrec);
    ++s.surfaceErrors;
    return SURF_READ;
  }
  ++s.NREC;
  PROGRESS_REC(s, s.IPASS, s.NREC, prec);
  baseType = f.idx.type;
  const bool underFace = X != nullptr;
  const bool analytic = baseType == 192 || baseType == 194 || baseType == 196 || baseType == 198;
  if (baseType != 114 && baseType != 120 && baseType != 122 && baseType != 128 && !(analytic && underFace)) {
    s.log(Rec() << "SKIP OFFSET SURFACE :" << baseType);
    s.console((Rec() << "THE TYPE OF OFFSET SURFACE : " << baseType).str());
    skipped(s, prec, "OFFSET OF A SURFACE OF A TYPE THAT IS NOT OFFSET");
    return SURF_REJECT;
  }
  int st = 0, ieof = 0, bprec = f.idx.prec;
  IgesLine line = f.line;
  bool made = false;
  if (baseType == 128) {
    int Cr = C;
    READT128(s, bprec, line, s.IPASS, o.base, f.de.xform, Cr, npts, 1, st, ieof);
    if (st == SURF_DOMAIN) return SURF_DOMAIN;
    const char* limit = splineLimit(s.BSPSRF);
    if (st != 0 || ieof != 0 || limit) {
      if (limit) s.log(Rec() << limit << " ON P RECORD " << f.idx.prec);
      surfaceDataError(s, prec, 14409);
      ++s.surfaceErrors;
      return SURF_REJECT;
    }
    made = true;
  } else if (baseType == 114) {
    Spline114 sp;
    READT114(s, bprec, line, s.IPASS, o.base, sp, st, ieof);
    if (st == 0 && ieof == 0) CONV114(s, sp, o.base, f.de.xform, f.idx.prec, st);
    made = st == 0 && ieof == 0;
  } else if (baseType == 120) {
    Rev120 r;
    READT120(s, bprec, line, 2, f.de.xform, o.base, f.de.subord, r, st, ieof);
    float A[3], dir[3];
    if (st == 0 && ieof == 0) PROC120(s, r, A, dir, st);
    if (st == 0 && ieof == 0) CONV120(s, A, dir, r, f.idx.prec, f.de.xform, o.base, st, made);
  } else if (baseType == 122) {
    Swept w;
    READSWEPT(s, bprec, line, 2, o.base, 122, w, st, ieof);
    made = st == 0 && ieof == 0 && sweptSurface(s, w, f.idx.prec, o.base, f.de.xform);
  } else {
    made = analyticSurface(s, f, X, Y, Z, npts, std::fabs(o.D)) == 0;
  }
  if (!made) {
    skipped(s, prec, "BASE OF AN OFFSET SURFACE NOT BUILT");
    return SURF_REJECT;
  }
  if (!OFFSET_SURF128(s, o, f.idx.prec)) {
    s.log("ERRORS IN OFFSET_SURF128");
    s.console((Rec() << "READIND ERROR IN OFFSET SURFACE ON D RECORD " << f140.de.idrec).str());
    skipped(s, prec, "OFFSET SURFACE NOT FITTED");
    return SURF_REJECT;
  }
  return SURF_OK;
}

void processOffset(IgesState& s, int& /*prec*/, IgesLine& line, int& istat, int& /*ieof*/) {
  istat = 0;
  if (s.IPASS == 1) return;
  const int prec140 = s.IPREC, idrec = s.IDREC;
  startSurfaceEntity(s, idrec, prec140);
  const int s0 = s.NSURFS, e0 = s.surfaceErrors;
  Found f;
  f.idx = IdxRec{prec140, 140, 0};
  f.de = DeRec{idrec, s.IVIEW, s.IXFORM, s.IBLANK, s.ICOLOR, s.IFORM, s.ISUBORD, s.IUSE};
  f.line = line;
  int baseType = 0;
  if (offsetSurface(s, f, prec140, 0, 0, nullptr, nullptr, nullptr, baseType) == SURF_OK) {
    writeWithNaturalBoundary(s);
  }
  accountSurface(s, 140, idrec, s0, e0);
}

void OFFSET_BDY(IgesState& s, int idrec, int& istat) {
  istat = 0;
  s.IOFFSET = 1;
  auto failed = [&] {
    s.log(Rec() << "READIND ERROR IN OFFSET SURFACE ON D RECORD " << idrec);
    s.IOFFSET = 0;
    istat = 1;
  };
  Found f140, f;
  Offset140 o;
  if (lookup(s, idrec, f140, true) != 0 || f140.idx.type != 140 || !READT140(s, f140, o)) return failed();
  if (s.IPASS == 2) {
    int d = idrec;
    READDIR(s, d, f140.idx.prec);
  }
  if (lookup(s, o.base, f, true) != 0) return failed();
  ++s.NREC;
  PROGRESS_REC(s, s.IPASS, s.NREC, f140.idx.prec);
  int bprec = f.idx.prec, st = 0, ieof = 0;
  IgesLine line = f.line;
  if (f.idx.type == 114) {
    Spline114 sp;
    READT114(s, bprec, line, s.IPASS, o.base, sp, st, ieof);
    if (st != 0 || ieof != 0) return failed();
    int NU = 0, NV = 0;
    GRID114(s, sp, 0, 0, 0, 0, o.base, f.de.xform, f.idx.prec, 0, &o, NU, NV);
  } else if (f.idx.type == 128) {
    int C = 0;
    READT128(s, bprec, line, s.IPASS, o.base, f.de.xform, C, 0, 1, st, ieof);
    const char* limit = splineLimit(s.BSPSRF);
    if (limit != nullptr) s.log(Rec() << limit << " ON P RECORD " << f.idx.prec);
    if (st != 0 || ieof != 0 || limit != nullptr) return failed();
    offsetLines(s, o);
  } else {
    s.log(Rec() << "THE TYPE OF OFFSET SURFACE : " << f.idx.type);
  }
  s.IOFFSET = 0;
}

}  // namespace translators
