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

// The material values the material law needs, of every material an element or
// integration point uses: hardening exponent and strength coefficient above 0
// (unless a stress-strain curve replaces them), anisotropy above 0, yield stress
// and thickness not below 0. Fails with kErrMaterialData and a "Wrong material
// data" line naming the value.
constexpr int kErrMaterialData = 55;
void check_materials(Solver& s, int& merror);

}  // namespace kolvex
