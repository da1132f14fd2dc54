/*
 * Converts lengths, stresses, forces and strains between units. Each pair of length, stress or
 * force functions shares one factor, and the tables serve callers that hold a unit code.
 */
#include "Units.h"

#include <cmath>

const double LengthUnitFactors::ToInch[3] = {1.0, 1.0, kestor::kInchesPerMillimetre};
const double LengthUnitFactors::FromInch[3] = {1.0, 1.0, kestor::kMillimetresPerInch};

double LengthUnitFactors::UnitToInch(int code)
{
    return code >= 0 && code <= 2 ? ToInch[code] : 1.0;
}

double LengthUnitFactors::InchToUnit(int code)
{
    return code >= 0 && code <= 2 ? FromInch[code] : 1.0;
}

double InchToMillimetre(double inch)
{
    return inch * QZV_MM_PER_INCH;
}

double MillimetreToInch(double mm)
{
    return mm / QZV_MM_PER_INCH;
}

double PsiToMPa(double psi)
{
    return psi * QZV_MPA_PER_PSI;
}

double MPaToPsi(double mpa)
{
    return mpa / QZV_MPA_PER_PSI;
}

double PoundForceToNewton(double lbf)
{
    return lbf * QZV_NEWTON_PER_LBF;
}

double NewtonToPoundForce(double newton)
{
    return newton / QZV_NEWTON_PER_LBF;
}

double ConvertLength(double value, int fromCode, int toCode)
{
    if (fromCode == toCode)
        return value;
    // Goes through inches; a code other than millimetre counts as inch. 50.8 from code 2 to code 1
    // gives 2.0.
    double inch = value;
    if (fromCode == QZV_UNIT_MILLIMETRE)
        inch = MillimetreToInch(value);
    return toCode == QZV_UNIT_MILLIMETRE ? InchToMillimetre(inch) : inch;
}

double EngineeringToTrueStrain(double percent)
{
    // The logarithm runs to minus infinity at -100 per cent, so it is cut off before that;
    // ln(0.02) is about -3.912, close to the fixed value.
    if (percent <= -98.0)
        return -3.91;
    return std::log(1.0 + percent / 100.0);
}

double TrueToEngineeringStrain(double trueStrain)
{
    return (std::exp(trueStrain) - 1.0) * 100.0;
}
