/*
 * Walks the elements corner by corner, derives a unit normal from the shape function derivatives
 * at each corner and adds it to arrays indexed by node. tangents_apart decides during that walk
 * whether a corner counts; normals_cancel and folds_at read the finished sums.
 */
#include "element/PartNormals.h"

#include <cmath>
#include <cstdlib>

#include "element/Shape.h"

namespace kolvex {

namespace {

constexpr double kTiny = 9.999999974752427e-07;

double length(const double a[3]) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

}  // namespace

// The second test matters where a or b is 0: the first then reads 0 >= 0 and holds.
bool tangents_apart(double l, double a, double b) { return l >= kTiny * a * b && l > 0.0; }

bool normals_cancel(const double n[3]) { return n[0] * n[0] + n[1] * n[1] + n[2] * n[2] < kTiny; }

bool folds_at(const PartNormals& normals, int p) {
  const std::size_t i = static_cast<std::size_t>(p - 1);
  // The count comes first because a node without any normal has a zero sum, which alone would look
  // cancelled.
  return normals.corners[i] >= 2 && normals_cancel(&normals.sum[i * 3]);
}

PartNormals part_normals(const Solver& s) {
  PartNormals r;
  r.sum.assign(static_cast<std::size_t>(s.npoin) * 3, 0.0);
  r.used.assign(static_cast<std::size_t>(s.npoin), 0);
  r.corners.assign(static_cast<std::size_t>(s.npoin), 0);
  for (int e = 1; e <= s.nelem; ++e) {
    const ElementType& t = element_type(s.ltype(e));
    if (t.nnode == 0) continue;
    double x[9][3] = {};
    for (int k = 0; k < t.nnode; ++k) {
      const int p = std::abs(s.lnods(k + 1, e));
      if (p < 1 || p > s.npoin) continue;
      for (int i = 0; i < 3; ++i) x[k][i] = s.coord(i + 1, p);
    }
    for (int j = 1; j <= t.nnode; ++j) {
      const int p = std::abs(s.lnods(j, e));
      if (p < 1 || p > s.npoin) continue;
      // Set before the tangents are tested, so a node whose corners all lack a normal still counts
      // as used.
      r.used[static_cast<std::size_t>(p - 1)] = 1;
      double deriv[9][2], shape[9];
      // shapfn takes eta before xi, hence column 1 first.
      shapfn(deriv, t.node[j - 1][1], t.node[j - 1][0], t.nnode, shape);
      double g1[3] = {0, 0, 0}, g2[3] = {0, 0, 0}, m[3];
      for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < t.nnode; ++k) {
          g1[i] += deriv[k][0] * x[k][i];
          g2[i] += deriv[k][1] * x[k][i];
        }
      }
      vcross(m, g1, g2);
      const double l = length(m);
      if (!tangents_apart(l, length(g1), length(g2))) {
        if (r.degenerateElement == 0) {
          r.degenerateElement = e;
          r.degenerateNode = p;
        }
        continue;
      }
      for (int i = 0; i < 3; ++i) r.sum[static_cast<std::size_t>(p - 1) * 3 + static_cast<std::size_t>(i)] += m[i] / l;
      ++r.corners[static_cast<std::size_t>(p - 1)];
    }
  }
  return r;
}

}  // namespace kolvex
