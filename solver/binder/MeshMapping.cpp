/*
 * Carries points between two configurations of the binder or of the part by choosing which
 * coordinate table is searched and which supplies the result. Two functions pass these tables to
 * point_mapping, which scans the elements; the third works on one given element and accepts points
 * beyond its edges.
 */
#include "binder/MeshMapping.h"

#include <cstdlib>

#include "binder/BinderState.h"
#include "binder/PointMapping.h"

namespace kolvex {

void map_on_binder(Solver& s, const double p[3], bool fromDeveloped, double out[3], int& found, int& status) {
  BinderState& b = binder_state(s);
  point_mapping(s, p, s.nbelem, fromDeveloped ? b.bcoord : b.bflat, fromDeveloped ? b.bflat : b.bcoord, b.bltype,
                b.blnods, b.belmlab, out, found, status);
}

void map_flat_to_part(Solver& s, const double p[3], double out[3], int& found, int& status) {
  point_mapping(s, p, s.nelem, s.coord, s.cflat, s.ltype, s.lnods, s.elmlab, out, found, status);
}

// The caller must pass status as 0, since success leaves it unchanged and any other value is taken
// as failure.
bool extrapolate_to_part(Solver& s, const double p[3], int e, double out[3], int& status) {
  const int kind = s.ltype(e);
  if (kind != 1 && kind != 2) return false;  // the blank's elements are linear
  const int corners = kind == 1 ? 4 : 3;
  double block[27] = {};
  int nodes[4] = {0, 0, 0, 0};
  for (int k = 0; k < corners; ++k) {
    nodes[k] = std::abs(s.lnods(k + 1, e));
    for (int r = 0; r < 3; ++r) block[9 * r + k] = s.cflat(r + 1, nodes[k]);
  }
  double ls = 0.0, lt = 0.0;
  int found = 0;
  point_in_element(p, corners, block, corners, ls, lt, found, status);
  // Both coordinates also stay 0 when a quadrilateral has no real solution for the point, so (0,
  // 0) is not used.
  if (status != 0 || (ls == 0.0 && lt == 0.0)) return false;
  // The element's own map at (s, t): a triangle P1 + s (P2 - P1) + t (P3 - P1), a quadrilateral bilinear.
  for (int r = 1; r <= 3; ++r) {
    const double c1 = s.coord(r, nodes[0]), c2 = s.coord(r, nodes[1]), c3 = s.coord(r, nodes[2]);
    if (corners == 3) {
      out[r - 1] = c1 + ls * (c2 - c1) + lt * (c3 - c1);
    } else {
      const double c4 = s.coord(r, nodes[3]);
      // At (1, 1) the terms add up to 4 c3, which gives corner 3.
      out[r - 1] = 0.25 * ((c1 + c2 + c3 + c4) + ls * (-c1 + c2 + c3 - c4) + lt * (-c1 - c2 + c3 + c4) +
                           ls * lt * (c1 - c2 + c3 - c4));
    }
  }
  return true;
}

}  // namespace kolvex
