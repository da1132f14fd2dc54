// Stages of the analysis that come with the curved binder, the user-defined
// blank, the automatic boundary conditions and the reference result.
#pragma once

#include "base/Solver.h"

namespace kolvex {

// Error codes of these stages beyond the codes that older decks and tools know.
// A binder element names a node outside the binder's node lines, or has no kind.
constexpr int kErrBinderElement = 18;
// Auto-boundary conditions without a usable reference result, or with a reference node outside the model.
constexpr int kErrReferenceResult = 192;

// Reads the binder mesh from the binder deck (at its node block) and the
// developed binder from the binder result file.
void binder_analysis(Solver& s, int& merror);
// Lays the flat blank onto the curved binder (cbind from cflat).
void mapping_to_binder(Solver& s, int& merror);
// Projects the part onto the binder and takes its developed position (cplan from coord).
void mapping_to_unfolded_binder(Solver& s, int& merror);

// Reads the outline of the user-defined blank from the deck.
void read_udb(Solver& s, int& merror);
// One update of the blank region after a step; the first call sets it up.
void udb_main(Solver& s, int nstep, int& merror);
// The update's positions become the part and flat positions of the next step.
void udb_accept(Solver& s);

// Prescribes the free boundary from the reference result.
void auto_boundary_conditions(Solver& s, int& merror);
// The displacement that takes node i to its place in the reference blank.
void reference_displacement(Solver& s, int node, double displacement[2]);

// Reads the flat positions of the reference result into the binder state
// (cref) and its total step count into nstepOut.
void refresult(Solver& s, int& merror, int n, int& nstepOut);

}  // namespace kolvex
