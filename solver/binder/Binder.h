// Stages of the analysis that come with the curved binder, the user-defined
// blank, the automatic boundary conditions and the reference result.
#pragma once

#include "base/Solver.h"

namespace kolvex {

void binder_analysis(Solver& s, int& merror);
void mapping_to_binder(Solver& s, int& merror);
void mapping_to_unfolded_binder(Solver& s, int& merror);
void read_udb(Solver& s, int& merror);
void udb_main(Solver& s, int nstep, int& merror);
void auto_boundary_conditions(Solver& s, int& merror);
// Start positions from the reference result: fills positions (3, npoin).
void read_reference_result(Solver& s, int& merror, Table<double>& positions);

}  // namespace kolvex
