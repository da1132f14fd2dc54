// Point mapping between two configurations of one mesh: a linear scan over
// the elements with the inside test on their corners in plan view.
#include "binder/PointMapping.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kolvex {

namespace {

// Local coordinates up to this bound count as inside (1.001 in single precision).
constexpr double kInside = static_cast<double>(1.001f);
// An absolute bound, so it depends on the length unit. For a triangle it is compared with twice
// the plan area.
constexpr double kSmall = 1e-6;

// Solves for s by determinants, then gets t from whichever equation has the larger divisor. For
// corners (0,0), (4,0), (0,2) and p = (1,1): a = 0, b = 2, d = 8, so s = 2 / 8 = 0.25 and t = 1 /
// 2 = 0.5; the sum 0.75 is inside.
void triangle(const double p[3], const double* x, const double* y, double& s, double& t, int& found, int& status) {
  const double a = x[2] - x[0], b = y[2] - y[0];
  const double d = (x[1] - x[0]) * b - (y[1] - y[0]) * a;
  if (std::fabs(d) < kSmall) {
    status = kMappingDegenerate;
    return;
  }
  s = ((p[0] - x[0]) * b - (p[1] - y[0]) * a) / d;
  if (std::fabs(a) <= std::fabs(b)) {
    if (b == 0.0) {
      status = kMappingDegenerate;
      return;
    }
    t = ((p[1] - y[0]) - (y[1] - y[0]) * s) / b;
  } else {
    t = ((p[0] - x[0]) - (x[1] - x[0]) * s) / a;
  }
  // The tolerance widens only the side opposite the first corner; s and t themselves must not be
  // negative.
  found = s >= 0.0 && t >= 0.0 && s + t <= kInside ? 1 : 0;
}

bool inside(double s, double t) { return std::fabs(s) <= kInside && std::fabs(t) <= kInside; }

// Four times the bilinear map reads dx = a1 s + a2 t + a3 s t, and likewise dy with the b values.
// Eliminating t leaves qa s^2 + qb s + qc = 0; each root s then gives its t through second.
void quadrilateral(const double p[3], const double* x, const double* y, double& s, double& t, int& found,
                   int& status) {
  const double a1 = -x[0] + x[1] + x[2] - x[3], a2 = -x[0] - x[1] + x[2] + x[3], a3 = x[0] - x[1] + x[2] - x[3];
  const double b1 = -y[0] + y[1] + y[2] - y[3], b2 = -y[0] - y[1] + y[2] + y[3], b3 = y[0] - y[1] + y[2] - y[3];
  const double dx = 4.0 * p[0] - (x[0] + x[1] + x[2] + x[3]);
  const double dy = 4.0 * p[1] - (y[0] + y[1] + y[2] + y[3]);
  const double qa = a1 * b3 - b1 * a3;
  const double qb = a1 * b2 - b1 * a2 + a3 * dy - b3 * dx;
  const double qc = a2 * dy - b2 * dx;
  if (qb == 0.0) {
    status = kMappingDegenerate;
    return;
  }
  // The second coordinate for a root; false when both equations have a vanishing divisor.
  const auto second = [&](double root, double& tOut) {
    const double ex = a3 * root + a2, ey = b3 * root + b2;
    // The equation with the larger divisor is used, which keeps t accurate when an element side
    // runs along an axis and one divisor vanishes.
    const bool useY = std::fabs(ex) < std::fabs(ey);
    const double divisor = useY ? ey : ex;
    if (std::fabs(divisor) < kSmall) return false;
    tOut = useY ? (dy - b1 * root) / ey : (dx - a1 * root) / ex;
    return true;
  };
  // Without a quadratic term, as in a parallelogram, there is one root. For the square (0,0),
  // (2,0), (2,2), (0,2) and p = (1.5, 0.5): qb = 16 and qc = -8, so s = 0.5, and t = -2 / 4 =
  // -0.5.
  if (std::fabs(qa) < kSmall) {
    s = -qc / qb;
    if (!second(s, t)) {
      status = kMappingDegenerate;
      return;
    }
    found = inside(s, t) ? 1 : 0;
    return;
  }
  const double disc = qb * qb - 4.0 * qa * qc;
  // No real root means that the point is outside, not that the element is bad, so point_mapping
  // goes on to the next element.
  if (disc < 0.0) {
    found = 0;
    return;
  }
  const double root = std::sqrt(disc);
  const double s1 = (root - qb) / (2.0 * qa), s2 = (-root - qb) / (2.0 * qa);
  double t1 = 0.0, t2 = 0.0;
  // A root without a second coordinate is never taken as inside.
  const bool has1 = second(s1, t1), has2 = second(s2, t2);
  if (has1 && inside(s1, t1)) {
    s = s1, t = t1, found = 1;
  } else if (has2 && inside(s2, t2)) {
    s = s2, t = t2, found = 1;
  } else if (std::fabs(s2) <= std::fabs(s1)) {
    s = s2, t = t2, found = 0;
  } else {
    s = s1, t = t1, found = 0;
  }
}

// Node count and corner count of an element kind; false for a kind without nodes.
bool kindNodes(int kind, int& nnode, int& corners) {
  switch (kind) {
    case 1: nnode = 4, corners = 4; return true;
    case 2: nnode = 3, corners = 3; return true;
    case 4: nnode = 9, corners = 4; return true;
    case 5: nnode = 6, corners = 3; return true;
    default: return false;
  }
}

// A table with only x and y rows reads as z = 0.
double row(const Table<double>& c, int r, int node) { return r <= c.extent(1) ? c(r, node) : 0.0; }

}  // namespace

void point_in_element(const double p[3], int nnode, const double block[27], int corners, double& s, double& t,
                      int& found, int& status) {
  (void)nnode;
  // The coordinates and found are reset for each element, but status is not, so a caller has to
  // set it beforehand.
  s = 0.0;
  t = 0.0;
  found = 0;
  if (corners == 3) {
    triangle(p, block, block + 9, s, t, found, status);
  } else {
    quadrilateral(p, block, block + 9, s, t, found, status);
  }
}

// Elements are tried in order, so a point on a shared edge goes to the lower element number.
void point_mapping(Solver& s, const double point[3], int nelem, const Table<double>& target,
                   const Table<double>& search, const Table<int>& kinds, const Table<int>& connectivity,
                   const Table<int>& numbers, double mapped[3], int& found, int& status) {
  mapped[0] = mapped[1] = mapped[2] = 0.0;
  found = 0;
  // A node has to exist in both configurations, because its number is used first in search and
  // then in target.
  const long capacity = std::min(target.extent(2), search.extent(2));
  for (int e = 1; e <= nelem; ++e) {
    int nnode = 0, corners = 0;
    if (!kindNodes(kinds(e), nnode, corners)) continue;
    const int used = corners;
    const int step = corners == nnode ? 1 : 2;  // corners of the higher-order kinds: slots 1, 3, 5, 7
    int nodes[4] = {0, 0, 0, 0};
    double block[27] = {};
    bool valid = true;
    for (int k = 0; k < used; ++k) {
      nodes[k] = std::abs(connectivity(1 + k * step, e));
      if (nodes[k] < 1 || nodes[k] > capacity) {
        valid = false;
        break;
      }
      for (int r = 0; r < 3; ++r) block[9 * r + k] = row(search, r + 1, nodes[k]);
    }
    double ls = 0.0, lt = 0.0;
    int inStatus = 0;
    if (valid) point_in_element(point, used, block, corners, ls, lt, found, inStatus);
    // A bad node number is handled like a degenerate element: the scan stops, even if a later
    // element would hold the point.
    if (!valid || inStatus == kMappingDegenerate) {
      status = kMappingDegenerate;
      found = 0;
      s.sum.free("ERROR:Failure detected in mapping routines");
      s.sum.free("Elem" + freeI(numbers(e)) + " is probably distorted");
      return;
    }
    if (found == 1) {
      // The corner weights add up to 1 and are applied to the target positions of the same nodes.
      // In a triangle, s = 0.25 and t = 0.5 give the weights 0.25, 0.25 and 0.5. Midside nodes of
      // the higher-order kinds have no influence.
      double shape[4];
      if (corners == 3) {
        shape[0] = 1.0 - ls - lt, shape[1] = ls, shape[2] = lt;
      } else {
        shape[0] = 0.25 * (1.0 - ls) * (1.0 - lt), shape[1] = 0.25 * (1.0 + ls) * (1.0 - lt);
        shape[2] = 0.25 * (1.0 + ls) * (1.0 + lt), shape[3] = 0.25 * (1.0 - ls) * (1.0 + lt);
      }
      for (int k = 0; k < used; ++k) {
        for (int r = 0; r < 3; ++r) mapped[r] += shape[k] * row(target, r + 1, nodes[k]);
      }
      return;
    }
  }
}

}  // namespace kolvex
