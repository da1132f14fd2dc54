#include "element/Material.h"

#include <cmath>

#include "element/Shape.h"

namespace kolvex {

namespace {

constexpr double kLow = 0.02;
constexpr double kHigh = 0.7;

int curvePoints(const Solver& s) {
  const int m = s.icurve;
  if (m <= 0 || !s.npts.allocated() || m >= s.npts.extent(1)) return 0;
  return s.npts(m);
}

double cx(const Solver& s, int k) { return s.sscx(k, s.icurve); }
double cy(const Solver& s, int k) { return s.sscy(k, s.icurve); }

int segment(const Solver& s, double v, bool strainColumn) {
  const int n = curvePoints(s);
  auto col = [&](int k) { return strainColumn ? cx(s, k) : cy(s, k); };
  if (n < 2) return 2;
  if (v > col(n)) return n;
  for (int k = 2; k <= n; ++k) {
    if (col(k) >= v) return k;
  }
  return n;
}

double curveStress(const Solver& s, double eps) {
  const int k = segstrain(s, eps);
  return cy(s, k - 1) + segslope(s, k) * (eps - cx(s, k - 1));
}

}  // namespace

void select_curve(Solver& s, int m) {
  s.icurve = 0;
  if (m > 0 && s.npts.allocated() && m < s.npts.extent(1) && s.npts(m) > 0) s.icurve = m;
}

double effstrain(const double c[3], const double e[3]) {
  const double q = e[0] * e[0] + e[1] * e[1] + 2.0 * c[1] * e[0] * e[1] + c[2] * e[2] * e[2];
  return q > 0.0 ? std::sqrt(c[0] * q) : 0.0;
}

int segstrain(const Solver& s, double eps) { return segment(s, eps, true); }
int segstress(const Solver& s, double sig) { return segment(s, sig, false); }

double segslope(const Solver& s, int k) {
  if (curvePoints(s) < 2) return 0.0;
  return (cy(s, k) - cy(s, k - 1)) / (cx(s, k) - cx(s, k - 1));
}

double flowstress(const Solver& s, double k, double eps, double n) {
  if (curvePoints(s) >= 2) return curveStress(s, eps);
  if (eps < kLow) return k * std::pow(kLow, n) * eps / kLow;
  if (eps <= kHigh) return k * std::pow(eps, n);
  return k * std::pow(eps, n) * (1.0 + n * (eps - kHigh) / kHigh);
}

double hardslope(const Solver& s, double k, double eps, double n) {
  if (curvePoints(s) >= 2) return segslope(s, segstrain(s, eps));
  if (eps < kLow) return n * k * std::pow(kLow, n - 1.0);
  if (eps <= kHigh) return n * k * std::pow(eps, n - 1.0);
  return n * k * std::pow(kHigh, n - 1.0);
}

double flowstrain(Solver& s, int& ierr, double k, double sig, double n) {
  const int npts = curvePoints(s);
  if (npts >= 2) {
    for (int j = 1; j < npts; ++j) {
      if (!(cy(s, j + 1) > cy(s, j))) {
        ierr = kErrCurveNotMonotonic;
        s.sum.free("User-defined stress-strain curve is not strictly monotonic.      Kolvex was stopped");
        return 0.0;
      }
    }
    const int seg = segstress(s, sig);
    return cx(s, seg - 1) + (sig - cy(s, seg - 1)) / segslope(s, seg);
  }
  const double t = std::pow(sig / k, 1.0 / n);
  if (t < kLow) return kLow * sig / (k * std::pow(kLow, n));
  if (t > kHigh) return kHigh * (1.0 + (sig / (k * std::pow(kHigh, n)) - 1.0) / n);
  return t;
}

double secmod(const Solver& s, double k, double eps, double n) {
  if (curvePoints(s) >= 2) {
    const double sig = curveStress(s, eps);
    return eps == 0.0 ? sig : sig / eps;
  }
  if (eps < kLow) return k * std::pow(kLow, n - 1.0);
  if (eps <= kHigh) return k * std::pow(eps, n - 1.0);
  return k * std::pow(eps, n) * (1.0 + n * (eps - kHigh) / kHigh) / eps;
}

double plaswork(const Solver& s, double sig, double eps, double n) {
  if (curvePoints(s) < 2) return sig * eps / (n + 1.0);
  const int k = segstrain(s, eps);
  double sum = 0.0;
  for (int j = 1; j <= k - 2; ++j) sum += (cy(s, j) + cy(s, j + 1)) * (cx(s, j + 1) - cx(s, j));
  sum += (sig + cy(s, k - 1)) * (eps - cx(s, k - 1));
  return 0.5 * sum;
}

double unitstress(const Solver& s, double k) {
  if (curvePoints(s) < 2) return k;
  return curveStress(s, 1.0);
}

double unifstrain(const Solver& s, double n) {
  const int npts = curvePoints(s);
  if (npts < 2) return n;
  int top = npts, start = npts - 1;
  if (cx(s, npts) <= 1.0) {
    const double slope = segslope(s, npts);
    if (slope != 0.0) {
      const double t = cx(s, npts - 1) + 1.0 - cy(s, npts - 1) / slope;
      if (t <= 1.0 && t >= cx(s, npts)) return t;
    }
    top = npts + 1;
    start = npts;
  }
  const double slope = segslope(s, npts);
  const double reference = top == npts + 1 ? cy(s, npts - 1) + slope * (1.0 - cx(s, npts - 1)) : cy(s, npts);
  const bool below = reference < slope;
  for (int k = start; k >= 2; --k) {
    const double sk = segslope(s, k);
    if (below ? sk < cy(s, k) : sk > cy(s, k)) return cx(s, k);
  }
  return cx(s, 2);  // no segment qualifies: a strain within the curve's range
}

double bendfac(double a, double n, double r, double d, double e) {
  return e * std::pow(d, n - 1.0) / (a * std::pow((r + 1.0) * (r + 1.0) / (2.0 * r + 1.0), (n + 1.0) / 2.0));
}

void pntstrength(const Solver& s, PntWork& pnt, const double c[3], int m) {
  pnt.strength = unitstress(s, s.props(m, 7));
  pnt.r = s.props(m, 6);
  pnt.unifStrain = unifstrain(s, s.props(m, 5));
  for (int i = 0; i < 3; ++i) pnt.c[i] = c[i];
  hillmat(pnt.aniso, 4, 3, c);
}

void pointstress(Solver& s, int imat, const double eps[3], double sig[3]) {
  select_curve(s, imat);
  double cf[3];
  anisocoef(s, imat, cf);
  const double ebar = effstrain(cf, eps);
  PntWork pnt;
  pntstrength(s, pnt, cf, imat);
  const double es = secmod(s, pnt.strength, ebar, pnt.unifStrain);
  for (int r = 0; r < 3; ++r) {
    sig[r] = 0.0;
    for (int c = 0; c < 3; ++c) sig[r] += es * pnt.c[0] * pnt.aniso[r + 4 * c] * eps[c];
  }
}

int twbval(const Solver& s, int e, int ip, int /*option*/) { return s.twbtab(ip, e); }

}  // namespace kolvex
