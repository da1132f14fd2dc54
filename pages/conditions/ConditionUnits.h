// The display units of the condition pages: values are held in inch, lbf and
// psi; unit system 1 shows inch units, 2 millimetre units.
#pragma once

#include <string>

namespace conditions {

// A value as the condition pages show it: "%f" cut after the third decimal.
std::string ShownNumberText(float value);

// Blank-holder and pressure-pad forces: lbf held, ton(US) or metric tonnes shown.
double LbfToShownTonnes(double lbf, int units);
double TypedTonnesToLbf(double typed, int units);
// Line forces (edge force, restraining force): lbf/in held, N/mm shown in system 2.
double HeldLineForceToShown(double lbfPerInch, int units);
double TypedLineForceToHeld(double typed, int units);
// Lengths: inch held, millimetre shown in system 2.
double HeldLengthToShown(double inch, int units);
double TypedLengthToHeld(double typed, int units);
// Pressures: psi held, ksi (system 1) or MPa (system 2) shown.
double PsiToShown(double psi, int units);
double TypedPressureToPsi(double typed, int units);

}  // namespace conditions
