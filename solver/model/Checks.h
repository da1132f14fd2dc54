// Model checks before the equation solver sees the model, the listing of the
// deck lines behind a failed check, and the prescribed-displacement table.
#pragma once

#include "base/Solver.h"

namespace kolvex {

constexpr int kErrCheck1 = 20;
constexpr int kErrCheck4 = 24;

void check1(Solver& s, int& merror, int ndofn, int nmats, int nnode, int npoin, int nvfix);
void check4(Solver& s, int& merror, int allowedFront, int ndofn, int nelem, int nnode, int npoin, int nvfix,
            int& mxfron);
void data_card_listing(Solver& s);
void disp_bc(Solver& s, int& merror, int& nvfix, int ndofn);

}  // namespace kolvex
