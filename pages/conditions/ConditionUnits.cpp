/*
 * Converts held values to display units and back, and formats them for the fields. A unit system
 * other than 1 or 2 leaves values unchanged. The two directions use separately rounded factors, so
 * 1000 psi shows as 6.895 MPa and reads back as about 1000.0025 psi.
 */
#include "ConditionUnits.h"

#include <cstdio>

namespace conditions {

std::string ShownNumberText(float value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
    std::string text = buffer;
    const std::size_t point = text.find('.');
    // Cuts without rounding: 1.2399 prints as "1.239900" and becomes "1.239". Text without a
    // point, such as "inf", stays whole.
    if (point != std::string::npos && text.size() > point + 4)
        text.resize(point + 4);
    return text;
}

double LbfToShownTonnes(double lbf, int units)
{
    return units == 2 ? lbf * 0.00045359239506990426 : units == 1 ? lbf * 0.0005 : lbf;
}

double TypedTonnesToLbf(double typed, int units)
{
    return units == 2 ? typed * 2204.6225 : units == 1 ? typed * 2000.0 : typed;
}

double HeldLineForceToShown(double lbfPerInch, int units)
{
    return units == 2 ? lbfPerInch * 0.17512828146617399 : lbfPerInch;
}

double TypedLineForceToHeld(double typed, int units) { return units == 2 ? typed * 5.7101 : typed; }

double HeldLengthToShown(double inch, int units) { return units == 2 ? inch * 25.4 : inch; }

double TypedLengthToHeld(double typed, int units) { return units == 2 ? typed * 0.03937007874015748 : typed; }

double PsiToShown(double psi, int units) { return units == 2 ? psi * 0.006895 : units == 1 ? psi * 0.001 : psi; }

double TypedPressureToPsi(double typed, int units)
{
    return units == 2 ? typed * 145.033 : units == 1 ? typed * 1000.0 : typed;
}

}  // namespace conditions
