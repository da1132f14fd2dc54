/*
 * Splits the deformation gradient at a point into a rotation omega and a symmetric stretch U in
 * closed form, then turns U - 1 into the strain measure of the run. The two entry points differ
 * only in the flag they pass, and area_stretch reads the output strain back into an area ratio.
 */
#include "element/PointStrain.h"

#include <cmath>

namespace kolvex {

namespace {

void pointStrain(Solver& s, ElementWork& work, const double u[9][2], double& omega, double eps[3], int nnode,
                 bool forOutput) {
  double g[2][2] = {{0, 0}, {0, 0}};
  for (int k = 0; k < nnode && k < 9; ++k) {
    for (int a = 0; a < 2; ++a) {
      for (int b = 0; b < 2; ++b) g[a][b] += work.ea.cartd[k][b] * u[k][a];
    }
  }
  const double f11 = 1.0 + g[0][0], f12 = g[0][1], f21 = g[1][0], f22 = 1.0 + g[1][1];
  const double sum = f11 + f22;
  double t = 0.0;
  if (sum == 0.0) {
    work.notes.free(s, ElementNotes::kDebug, "devision 9");
  } else {
    // The tangent that makes U symmetric, u12 = u21.
    t = (f12 - f21) / sum;
  }
  const double c = 1.0 / std::sqrt(t * t + 1.0);
  const double sn = t * c;
  omega = std::asin(-sn);
  double u11 = c * f11 - sn * f21;
  double u12 = c * f12 - sn * f22;
  double u22 = sn * f12 + c * f22;
  if (forOutput && u11 - 1.0 < -1.0 && u22 - 1.0 < -1.0) {
    // The strain e = U - 1 becomes -2 - e, so U becomes -U.
    u11 = -u11;
    u22 = -u22;
    u12 = -u12;
    // For a half turn, F = -1, t is 0 and U is -1; the flip gives no strain and omega near pi.
    omega += 3.1415926;
  }
  eps[0] = u11 - 1.0;
  eps[1] = u22 - 1.0;
  eps[2] = 2.0 * u12;

  const bool logarithmic = s.ctl[25] == 0 && (forOutput || s.istep > 1);
  if (!logarithmic) return;
  // Mohr's circle: centre m, radius r, principal strains m + r and m - r.
  const double m = 0.5 * (eps[0] + eps[1]);
  const double h = 0.5 * (eps[0] - eps[1]);
  const double q = 0.5 * eps[2];
  const double r = std::sqrt(h * h + q * q);
  double l1, l2;
  if (forOutput) {
    l1 = m + r <= -1.0 ? -6.29 : std::log(1.0 + m + r);
    l2 = m - r <= -1.0 ? -6.29 : std::log(1.0 + m - r);
  } else {
    // The stiffness measure is -ln(1 - e): 0.5 gives 0.693, where output gives ln 1.5 = 0.405.
    l1 = m + r >= 1.0 ? 6.29 : -std::log(1.0 - (m + r));
    l2 = m - r >= 1.0 ? 6.29 : -std::log(1.0 - (m - r));
  }
  // Equal principal strains have no direction, and the formulas below divide by r.
  if (r == 0.0) {
    eps[0] = l1;
    eps[1] = l2;
    eps[2] = 0.0;
    return;
  }
  const double lm = 0.5 * (l1 + l2), ld = 0.5 * (l1 - l2);
  // h / r and q / r keep the principal axes while the values change.
  eps[0] = lm + ld * h / r;
  eps[1] = lm - ld * h / r;
  eps[2] = 2.0 * ld * q / r;
}

}  // namespace

void outstrain(Solver& s, ElementWork& k, const double u[9][2], double& omega, double eps[3], int nnode) {
  pointStrain(s, k, u, omega, eps, nnode, true);
}

void stiffstrain(Solver& s, ElementWork& k, const double u[9][2], double& omega, double eps[3], int nnode) {
  pointStrain(s, k, u, omega, eps, nnode, false);
}

double area_stretch(const Solver& s, const double eps[3]) {
  if (s.ctl[25] == 0) return std::exp(eps[0] + eps[1]);
  const double m = 0.5 * (eps[0] + eps[1]);
  const double h = 0.5 * (eps[0] - eps[1]);
  const double q = 0.5 * eps[2];
  const double r = std::sqrt(h * h + q * q);
  const auto stretch = [](double e) { return 1.0 + e > 0.0 ? 1.0 + e : std::exp(-6.29); };
  return stretch(m + r) * stretch(m - r);
}

}  // namespace kolvex
