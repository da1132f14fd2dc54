#pragma once

#include "UnitFactors.h"

// Units of the desktop side. The model keeps lengths in inches, forces in
// lbf, stresses in psi and strains in engineering per cent; the unit code
// (1 inch, 2 millimetre) chooses only what is shown.

enum LengthUnitCode : int { QZV_UNIT_INCH = 1, QZV_UNIT_MILLIMETRE = 2 };

// Factors indexed by the length unit code (index 0 behaves as inch).
struct LengthUnitFactors {
    // From the unit to the inch: 1.0 for inch, 1 / 25.4 for millimetre.
    static const double ToInch[3];
    // From the inch to the unit: 1.0 for inch, 25.4 for millimetre.
    static const double FromInch[3];
    // The factor of a code; codes outside 0..2 give 1.0.
    static double UnitToInch(int code);
    static double InchToUnit(int code);
};

// Exact factors, from the utility library's table.
inline constexpr double QZV_MM_PER_INCH = kestor::kMillimetresPerInch;
inline constexpr double QZV_NEWTON_PER_LBF = kestor::kNewtonsPerPoundForce;
inline constexpr double QZV_MPA_PER_PSI = kestor::kMegapascalsPerPsi;
// Rounded factors of the result legends and texts.
inline constexpr double QZV_DISPLAY_MPA_PER_PSI = 0.006895;
inline constexpr double QZV_DISPLAY_KSI_PER_PSI = 0.001;

double InchToMillimetre(double inch);
double MillimetreToInch(double mm);
double PsiToMPa(double psi);
double MPaToPsi(double mpa);
double PoundForceToNewton(double lbf);
double NewtonToPoundForce(double newton);
// Converts a length between two unit codes.
double ConvertLength(double value, int fromCode, int toCode);

// Engineering strain in per cent to true strain: ln(1 + e / 100); values of
// -98 or less give -3.91.
double EngineeringToTrueStrain(double percent);
// True strain to engineering strain in per cent: (exp(t) - 1) x 100.
double TrueToEngineeringStrain(double trueStrain);
