// The units of the material files and of the editor: which value of a material
// file is a stress, a thickness, a cost per mass or a density, the conversion
// between the file's units (inch, psi, lb/in^3, cost per lb) and the units shown
// for the user's unit system, the display texts of the values, and the strain
// and stress relations the editor applies to its curves.
#pragma once

#include <string>

namespace quorsel {

// Unit systems the host passes: inch units (in, ksi, lb/in^3, per lb) and
// millimetre units (mm, MPa, kg/mm^3, per kg).
inline constexpr int kInchUnits = 1;
inline constexpr int kMillimetreUnits = 2;

inline constexpr int kMaterialValues = 24;
inline constexpr int kMaterialIntegers = 5;

// Positions of the shown values in a material file.
enum MaterialValue {
    kValueK = 0,
    kValueN = 1,
    kValueR = 4,
    kValueYield = 5,
    kValueModulus = 6,
    kValueMaxThinning = 7,
    kValueMaxShear = 8,
    kValueThickness = 9,
    kValueFld0 = 10,
    kValueTensile = 11,
    kValueFriction = 12,
    kValueBaseCost = 13,
    kValueScrapCost = 14,
    kValueAdditionalCost = 15,
    kValueDensity = 17,
    kValueConsumables = 18,
    kValueUniformElongation = 19,
    kValuePoisson = 20,
};

// Every code but millimetre units means inch units.
int NormalisedUnitSystem(int unitSystem);

// File value to shown value and back, for the value at a file position.
double ShownFromFile(int index, double fileValue, int unitSystem);
double FileFromShown(int index, double shownValue, int unitSystem);

// The display text of a shown value in a unit system: a thickness above 0 as
// the thickness fields show it (3 decimals in mm, 4 in inch, more where those
// would read back as another file value), every other value with 6 significant
// digits, fewer where the file's six decimals do not carry them ("C" decimal point).
std::string ShownValueText(int index, float shownValue, int unitSystem);
// A number with the given significant digits, as "%.*g" writes it in the "C" locale.
std::string SignificantText(double value, int digits);
// A number with six decimals, as "%f" writes it in the "C" locale.
std::string FixedText(double value);
// A whole token as a finite number (a leading '+' allowed); false otherwise.
bool ParseNumber(const std::string& token, double& value);
bool ParseInteger(const std::string& token, int& value);

// ln(1 + e/100) of an engineering strain in percent; -3.91 at and below -98 %.
double TrueStrainFromPercent(double percent);
// sigma * exp(|epsilon|) with epsilon the true strain.
double TrueStressFromEngineering(double stress, double trueStrain);

// Stresses of a stress-strain curve given in MPa or ksi, in psi.
double PsiFromMegapascals(double stress);
double PsiFromKsi(double stress);

}  // namespace quorsel
