// Stages of a run that the analysis driver and the deck readers call: model
// input, loads, user curves, checks, and the later stages of the analysis
// (curved binder, user-defined blank, equation solver, results output).
#pragma once

#include "model/Solver.h"

namespace kolvex {

// Error code of a stage that this build of the solver does not carry.
constexpr int kErrStageMissing = 98;
void stage_missing(Solver& s, int& merror, const char* stage);

// Deck input (model/).
void input(Solver& s, int& merror, int allowedFront, int ndofn, int nelem, int nmats, int nnode, int nprop,
           int estimateOption, int ngeos, int echo);
void tubeflat(Solver& s);
void tubebind(Solver& s);
void loads(Solver& s, int nevab, int ndofn, int echo, int& merror);
void udsscread(Solver& s, int& merror, int nmats, int& nucurv);
void twbread(Solver& s, int& merror, int npoints, int nelem);
int twbval(const Solver& s, int e, int ip, int option);
void disp_bc(Solver& s, int& merror, int& nvfix, int ndofn);

// Curved binder, user-defined blank and auto-boundary conditions (binder/).
void binder_analysis(Solver& s, int& merror);
void mapping_to_binder(Solver& s, int& merror);
void mapping_to_unfolded_binder(Solver& s, int& merror);
void read_udb(Solver& s, int& merror);
void udb_main(Solver& s, int nstep, int& merror);
void auto_boundary_conditions(Solver& s, int& merror);

// Equation solver (frontal/).
void INTERF(Solver& s, int& merror);
void build_sliding_table(Solver& s, int& merror);
// Closes and removes every scratch file of the frontal solver.
void release_scratch(Solver& s);

// Results (results/).
void outfrm(Solver& s, int& merror);
void write_result_header(Solver& s, int status);
// Start positions from the reference result: fills positions (3, npoin).
void read_reference_result(Solver& s, int& merror, Table<double>& positions);

}  // namespace kolvex
