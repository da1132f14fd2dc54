// The element work record, point records and the element's loaded edges.
#pragma once

#include "base/Solver.h"

namespace kolvex {

// One loaded edge of a traction zone as the element loop sees it.
struct ElmItem {
  int element = 0;
  int nodes[3] = {0, 0, 0};
  int slots[3] = {0, 0, 0};
  double load[2][3] = {{0, 0, 0}, {0, 0, 0}};
  double length = 0;
};

void elmgather(Solver& s, ElmWork& rec, int ie);
PntWork& elmpoint(PntWork& pnt, const ElmWork& rec, const double w[9]);
void elmitems(const Solver& s, ElmItem items[2], int ie, int nslot);

}  // namespace kolvex
