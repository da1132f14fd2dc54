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
// (unless a stress-strain curve replaces them), anisotropy above 0, none above
// its bound below; yield stress and thickness not below 0, a thickness other
// than 0 at least kLeastThickness. Fails with kErrMaterialData and a "Wrong
// material data" line naming the value and the material.
constexpr int kErrMaterialData = 55;
constexpr double kMostHardeningExponent = 1.0;
constexpr double kMostAnisotropy = 10.0;
constexpr double kMostStrengthCoefficient = 1.0e7;  // psi
constexpr double kLeastThickness = 0.001;           // inch
void check_materials(Solver& s, int& merror);

}  // namespace kolvex
