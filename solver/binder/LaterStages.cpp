// Stages of the analysis that come with the curved binder, the user-defined
// blank and the reference result. Until they are built a run that needs one of
// them ends with its own message; a run that does not need them passes through.
#include "base/RunFiles.h"
#include "base/SolverIo.h"
#include "binder/Binder.h"

namespace kolvex {

void binder_analysis(Solver& s, int& merror) { stage_missing(s, merror, "The curved-binder analysis"); }

void mapping_to_binder(Solver& s, int& merror) { stage_missing(s, merror, "The mapping onto the curved binder"); }

void mapping_to_unfolded_binder(Solver& s, int& merror) {
  stage_missing(s, merror, "The mapping onto the developed binder");
}

void read_udb(Solver& s, int& merror) { stage_missing(s, merror, "The user-defined blank analysis"); }

void udb_main(Solver& s, int /*nstep*/, int& merror) {
  stage_missing(s, merror, "The user-defined blank analysis");
}

void auto_boundary_conditions(Solver& s, int& merror) {
  stage_missing(s, merror, "The automatic boundary conditions");
}

void read_reference_result(Solver& s, int& merror, Table<double>& /*positions*/) {
  stage_missing(s, merror, "Reading the reference result");
}

}  // namespace kolvex
