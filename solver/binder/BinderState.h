// Data of the binder stages, kept for the whole run: the curved binder in its
// surface and developed configurations, the node positions of the reference
// result, and the outline, targets and fixity of the user-defined blank.
#pragma once

#include <vector>

#include "base/Solver.h"

namespace kolvex {

// The two free sides at one boundary node of the user-defined blank (lengths in the flat, inch).
struct BoundaryRecord {
  int node = 0, prev = 0, next = 0;
  double lprev = 0.0, lnext = 0.0;
};

struct BinderState {
  // Curved binder: coordinates (3, nbpoin), connectivity (9, nbelem), kinds and labels (nbelem).
  Table<double> bcoord, bflat;
  Table<int> blnods, bltype, belmlab;

  // Flat positions of the reference result (3, npoin); loaded once a usable reference was read.
  Table<double> cref;
  bool refLoaded = false;

  // User-defined blank: outline (nudbpt, 2); per node targets (npoin, 3), fixity (npoin, 2).
  int nudbpt = 0;
  Table<double> udbpts;
  Table<double> xtarg, xnew;
  Table<int> ifixu, ifixs, lkeep, nopen;
  std::vector<BoundaryRecord> bndrec;  // in boundary-list order
  Table<int> lbcorn, mudb, lcorn, lmove;
};

// The run's binder data, created on first use.
BinderState& binder_state(Solver& s);

}  // namespace kolvex
