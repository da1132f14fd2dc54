/*
 * Evaluates the hardening law in one of two forms: a table of at least two points, interpolated
 * linearly, or a power law with strength k and exponent n. The functions share the segment search
 * and slope helpers, so they pick the same piece of a table. A point is prepared by pntstrength,
 * after which its strength and uniform strain can be passed as k and n to the law. pointstress
 * runs the whole chain from strain to stress.
 */
#include "element/Material.h"

#include <cmath>

#include "element/Shape.h"

namespace kolvex {

namespace {

constexpr double kLow = 0.02;
constexpr double kHigh = 0.7;

// A number that is not positive or lies outside the table yields 0 points, which sends the callers
// to the power law.
int curvePoints(const Solver& s, int m) {
  if (m <= 0 || !s.npts.allocated() || m >= s.npts.extent(1)) return 0;
  return s.npts(m);
}

double cx(const Solver& s, int m, int k) { return s.sscx(k, m); }
double cy(const Solver& s, int m, int k) { return s.sscy(k, m); }

// Returns the upper point k of the segment k-1 to k that holds v, within 2 to n. With strains 0,
// 0.1, 0.3 the value 0.1 gives 2, 0.2 gives 3, and 0.5 gives 3 too, so callers extend the end
// segments in a straight line beyond the table.
int segment(const Solver& s, int m, double v, bool strainColumn) {
  const int n = curvePoints(s, m);
  auto col = [&](int k) { return strainColumn ? cx(s, m, k) : cy(s, m, k); };
  if (n < 2) return 2;
  if (v > col(n)) return n;
  for (int k = 2; k <= n; ++k) {
    if (col(k) >= v) return k;
  }
  // Reached when the comparisons fail, as with a NaN.
  return n;
}

double curveStress(const Solver& s, int m, double eps) {
  const int k = segstrain(s, m, eps);
  return cy(s, m, k - 1) + segslope(s, m, k) * (eps - cx(s, m, k - 1));
}

}  // namespace

// A curve with a single point keeps its number here, yet the law needs two points and treats it as
// a power law.
int material_curve(const Solver& s, int m) {
  return m > 0 && s.npts.allocated() && m < s.npts.extent(1) && s.npts(m) > 0 ? m : 0;
}

double effstrain(const double c[3], const double e[3]) {
  const double q = e[0] * e[0] + e[1] * e[1] + 2.0 * c[1] * e[0] * e[1] + c[2] * e[2] * e[2];
  return q > 0.0 ? std::sqrt(c[0] * q) : 0.0;
}

int segstrain(const Solver& s, int curve, double eps) { return segment(s, curve, eps, true); }
int segstress(const Solver& s, int curve, double sig) { return segment(s, curve, sig, false); }

// Neighbouring strains of a curve must differ, as their difference is the divisor.
double segslope(const Solver& s, int curve, int k) {
  if (curvePoints(s, curve) < 2) return 0.0;
  return (cy(s, curve, k) - cy(s, curve, k - 1)) / (cx(s, curve, k) - cx(s, curve, k - 1));
}

double flowstress(const Solver& s, int curve, double k, double eps, double n) {
  if (curvePoints(s, curve) >= 2) return curveStress(s, curve, eps);
  // Below kLow a straight line from the origin replaces the power, so the secant modulus stays
  // finite at zero strain.
  if (eps < kLow) return k * std::pow(kLow, n) * eps / kLow;
  if (eps <= kHigh) return k * std::pow(eps, n);
  return k * std::pow(eps, n) * (1.0 + n * (eps - kHigh) / kHigh);
}

double hardslope(const Solver& s, int curve, double k, double eps, double n) {
  if (curvePoints(s, curve) >= 2) return segslope(s, curve, segstrain(s, curve, eps));
  if (eps < kLow) return n * k * std::pow(kLow, n - 1.0);
  if (eps <= kHigh) return n * k * std::pow(eps, n - 1.0);
  return n * k * std::pow(kHigh, n - 1.0);
}

double flowstrain(Solver& s, ElementNotes& notes, int curve, int& ierr, double k, double sig, double n) {
  const int npts = curvePoints(s, curve);
  if (npts >= 2) {
    // The curve has to rise throughout before it is inverted: a flat segment would divide by zero
    // and a falling one would give several strains for one stress. The negated test also rejects
    // NaN.
    for (int j = 1; j < npts; ++j) {
      if (!(cy(s, curve, j + 1) > cy(s, curve, j))) {
        ierr = kErrCurveNotMonotonic;
        notes.free(s, ElementNotes::kSummary,
                   "User-defined stress-strain curve is not strictly monotonic.      Kolvex was stopped");
        return 0.0;
      }
    }
    const int seg = segstress(s, curve, sig);
    return cx(s, curve, seg - 1) + (sig - cy(s, curve, seg - 1)) / segslope(s, curve, seg);
  }
  const double t = std::pow(sig / k, 1.0 / n);
  // With k = 500 and n = 0.2 the stress at kLow is about 228.6, so a stress of 114.3 lies on the
  // straight start and gives 0.01.
  if (t < kLow) return kLow * sig / (k * std::pow(kLow, n));
  if (t > kHigh) return kHigh * (1.0 + (sig / (k * std::pow(kHigh, n)) - 1.0) / n);
  return t;
}

double secmod(const Solver& s, int curve, double k, double eps, double n) {
  if (curvePoints(s, curve) >= 2) {
    const double sig = curveStress(s, curve, eps);
    return eps == 0.0 ? sig : sig / eps;
  }
  if (eps < kLow) return k * std::pow(kLow, n - 1.0);
  if (eps <= kHigh) return k * std::pow(eps, n - 1.0);
  return k * std::pow(eps, n) * (1.0 + n * (eps - kHigh) / kHigh) / eps;
}

// Area under the law up to eps. The power law integrates to sig * eps / (n + 1). A curve sums
// doubled trapezoids, the last cut off at eps, and halves the sum: points (0, 100), (0.1, 200),
// (0.3, 300) with eps 0.2 and sig 250 give 0.5 * (30 + 45) = 37.5.
double plaswork(const Solver& s, int curve, double sig, double eps, double n) {
  if (curvePoints(s, curve) < 2) return sig * eps / (n + 1.0);
  const int k = segstrain(s, curve, eps);
  double sum = 0.0;
  for (int j = 1; j <= k - 2; ++j) {
    sum += (cy(s, curve, j) + cy(s, curve, j + 1)) * (cx(s, curve, j + 1) - cx(s, curve, j));
  }
  sum += (sig + cy(s, curve, k - 1)) * (eps - cx(s, curve, k - 1));
  return 0.5 * sum;
}

double unitstress(const Solver& s, int curve, double k) {
  if (curvePoints(s, curve) < 2) return k;
  return curveStress(s, curve, 1.0);
}

// Finds the strain where the slope of the law equals its stress; for k * eps^n that is eps = n.
// For a curve the extended last segment is tried first, up to strain 1, then the segments are
// searched from the end backwards.
double unifstrain(const Solver& s, int curve, double n) {
  const int npts = curvePoints(s, curve);
  if (npts < 2) return n;
  int top = npts, start = npts - 1;
  if (cx(s, curve, npts) <= 1.0) {
    const double slope = segslope(s, curve, npts);
    if (slope != 0.0) {
      const double t = cx(s, curve, npts - 1) + 1.0 - cy(s, curve, npts - 1) / slope;
      if (t <= 1.0 && t >= cx(s, curve, npts)) return t;
    }
    top = npts + 1;
    start = npts;
  }
  const double slope = segslope(s, curve, npts);
  const double reference =
      top == npts + 1 ? cy(s, curve, npts - 1) + slope * (1.0 - cx(s, curve, npts - 1)) : cy(s, curve, npts);
  // Tells which side of the balance the far end is on, so the search looks for the first change of
  // side. Points (0, 100), (0.1, 200), (0.3, 300), (0.5, 340) have an end slope of 200 against 440
  // at strain 1; going back, slope 500 exceeds stress 300, so 0.3 is returned.
  const bool below = reference < slope;
  for (int k = start; k >= 2; --k) {
    const double sk = segslope(s, curve, k);
    if (below ? sk < cy(s, curve, k) : sk > cy(s, curve, k)) return cx(s, curve, k);
  }
  return cx(s, curve, 2);  // no segment qualifies: a strain within the curve's range
}

double bendfac(double a, double n, double r, double d, double e) {
  return e * std::pow(d, n - 1.0) / (a * std::pow((r + 1.0) * (r + 1.0) / (2.0 * r + 1.0), (n + 1.0) / 2.0));
}

// unifStrain equals the exponent n when there is no curve, and with a curve the law ignores n.
// This is why callers can pass it as n in both cases.
void pntstrength(const Solver& s, PntWork& pnt, const double c[3], int m) {
  const int curve = material_curve(s, m);
  pnt.strength = unitstress(s, curve, s.props(m, 7));
  pnt.r = s.props(m, 6);
  pnt.unifStrain = unifstrain(s, curve, s.props(m, 5));
  for (int i = 0; i < 3; ++i) pnt.c[i] = c[i];
  hillmat(pnt.aniso, 4, 3, c);
}

// The stress follows from the total strain alone, with no load history. The matrix is stored by
// columns with stride 4, hence the index r + 4 * c.
void pointstress(const Solver& s, int imat, const double eps[3], double sig[3]) {
  const int curve = material_curve(s, imat);
  double cf[3];
  anisocoef(s, imat, cf);
  const double ebar = effstrain(cf, eps);
  PntWork pnt;
  pntstrength(s, pnt, cf, imat);
  const double es = secmod(s, curve, pnt.strength, ebar, pnt.unifStrain);
  for (int r = 0; r < 3; ++r) {
    sig[r] = 0.0;
    for (int c = 0; c < 3; ++c) sig[r] += es * pnt.c[0] * pnt.aniso[r + 4 * c] * eps[c];
  }
}

int twbval(const Solver& s, int e, int ip, int /*option*/) { return s.twbtab(ip, e); }

}  // namespace kolvex
