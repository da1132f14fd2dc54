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
  if (status != 0 || (ls == 0.0 && lt == 0.0)) return false;
  double shape[4];
  if (corners == 3) {
    shape[0] = 1.0 - ls - lt, shape[1] = ls, shape[2] = lt;
  } else {
    shape[0] = 0.25 * (1.0 - ls) * (1.0 - lt), shape[1] = 0.25 * (1.0 + ls) * (1.0 - lt);
    shape[2] = 0.25 * (1.0 + ls) * (1.0 + lt), shape[3] = 0.25 * (1.0 - ls) * (1.0 + lt);
  }
  out[0] = out[1] = out[2] = 0.0;
  for (int k = 0; k < corners; ++k) {
    for (int r = 0; r < 3; ++r) out[r] += shape[k] * s.coord(r + 1, nodes[k]);
  }
  return true;
}

}  // namespace kolvex
