#include "binder/MeshMapping.h"

namespace kolvex {

void map_on_binder(Solver&, const double*, bool, double out[3], int& found, int&) {
  out[0] = out[1] = out[2] = 0.0;
  found = 0;
}

void map_flat_to_part(Solver&, const double*, double out[3], int& found, int&) {
  out[0] = out[1] = out[2] = 0.0;
  found = 0;
}

bool extrapolate_to_part(Solver&, const double*, int, double*, int&) { return false; }

}  // namespace kolvex
