/*
 * Converts material values between file units and shown units, and turns numbers into text and
 * back. The position of a value in the file decides its kind, and the kind decides the conversion,
 * so both directions have to treat each kind as inverses of each other. Formatting and parsing use
 * to_chars and from_chars, which ignore the locale, so the decimal point stays a point on every
 * host.
 */
#include "MaterialUnits.h"

#include "ThicknessEntry.h"
#include "UnitFactors.h"

#include <charconv>
#include <cmath>

namespace quorsel {

namespace {

enum class Kind { Stress, Thickness, CostPerMass, Density, Plain };

Kind KindOf(int index)
{
    switch (index) {
    case kValueK:
    case kValueYield:
    case kValueModulus:
    case kValueTensile: return Kind::Stress;
    case kValueThickness: return Kind::Thickness;
    case kValueBaseCost:
    case kValueScrapCost:
    case kValueAdditionalCost: return Kind::CostPerMass;
    case kValueDensity: return Kind::Density;
    // Positions not named above pass through unchanged in both directions and both unit systems.
    default: return Kind::Plain;
    }
}

// kg/mm^3 per lb/in^3.
constexpr double kDensityFactor = kestor::kKilogramsPerPound /
                                  (kestor::kMillimetresPerInch * kestor::kMillimetresPerInch * kestor::kMillimetresPerInch);
constexpr double kPsiPerKsi = 1000.0;

std::string Chars(double value, std::chars_format format, int precision)
{
    // Room for the longest text FixedText can ask for: sign, 309 digits, point and six decimals of
    // the largest double make 317 characters.
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    if (ec != std::errc())
        return "nan";
    return std::string(buffer, end);
}

}  // namespace

int NormalisedUnitSystem(int unitSystem)
{
    return unitSystem == kMillimetreUnits ? kMillimetreUnits : kInchUnits;
}

double ShownFromFile(int index, double v, int unitSystem)
{
    const Kind kind = KindOf(index);
    // In inch units only stresses differ from the file: 30000 psi is shown as 30 ksi.
    if (NormalisedUnitSystem(unitSystem) == kInchUnits)
        return kind == Kind::Stress ? v / kPsiPerKsi : v;
    switch (kind) {
    case Kind::Stress: return v * kestor::kMegapascalsPerPsi;
    case Kind::Thickness: {
        const double mm = v * kestor::kMillimetresPerInch;
        // Undoes the loss from the file's six decimals. 1 mm is kept as 0.039370 in, which
        // converts back to 0.999998 mm and is lifted to 1; 1.00001 stays as it is.
        return mm - std::floor(mm) >= 0.99999 ? std::ceil(mm) : mm;
    }
    case Kind::CostPerMass: return v / kestor::kKilogramsPerPound;
    case Kind::Density: return v * kDensityFactor;
    case Kind::Plain: break;
    }
    return v;
}

double FileFromShown(int index, double v, int unitSystem)
{
    const Kind kind = KindOf(index);
    if (NormalisedUnitSystem(unitSystem) == kInchUnits)
        return kind == Kind::Stress ? v * kPsiPerKsi : v;
    switch (kind) {
    case Kind::Stress: return v / kestor::kMegapascalsPerPsi;
    case Kind::Thickness: return v * kestor::kInchesPerMillimetre;
    case Kind::CostPerMass: return v * kestor::kKilogramsPerPound;
    case Kind::Density: return v / kDensityFactor;
    case Kind::Plain: break;
    }
    return v;
}

std::string SignificantText(double value, int digits)
{
    return Chars(value, std::chars_format::general, digits);
}

std::string FixedText(double value)
{
    return Chars(value, std::chars_format::fixed, 6);
}

namespace {

template <class T>
bool ParseWhole(const std::string& token, T& value)
{
    const char* first = token.data();
    const char* last = first + token.size();
    // from_chars does not accept a leading plus sign, so it is stepped over first.
    if (first != last && *first == '+')
        ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    // The token has to be used up to its end: "12abc" and "1,5" fail as numbers, and "3.0" fails
    // as an integer.
    if (ec != std::errc() || end != last)
        return false;
    // from_chars also reads "inf" and "nan", which must not get into a material.
    if constexpr (std::is_floating_point_v<T>)
        return std::isfinite(value);
    return true;
}

}  // namespace

bool ParseNumber(const std::string& token, double& value)
{
    return ParseWhole(token, value);
}

bool ParseInteger(const std::string& token, int& value)
{
    return ParseWhole(token, value);
}

std::string ShownValueText(int index, float shownValue, int unitSystem)
{
    // A thickness as every thickness field shows it: to the digits that carry
    // the file's value, so that a text read back is the thickness kept.
    if (index == kValueThickness && shownValue > 0.0f && std::isfinite(shownValue))
        return thickness::ThicknessText(FileFromShown(index, shownValue, unitSystem), NormalisedUnitSystem(unitSystem));
    // The file keeps six decimals in its own units: digits finer than that step,
    // converted, are noise of the conversion ("7.84999e-06" for 7.85e-06 kg/mm3).
    const double step = std::fabs(ShownFromFile(index, 1e-6, unitSystem) - ShownFromFile(index, 0.0, unitSystem));
    // A thickness gets this far only when it is 0, negative or not finite; the others have
    // returned above.
    int digits = index == kValueThickness ? 4 : 6;
    const double magnitude = std::fabs(static_cast<double>(shownValue));
    // Drops digits until the last one is no finer than the step. For 7.85e-06 kg/mm3 the step is
    // about 2.8e-11; the sixth digit counts 1e-11 and goes, the fifth counts 1e-10 and stays. Zero
    // is kept out because it has no logarithm.
    if (magnitude > 0.0 && std::isfinite(magnitude))
        while (digits > 1 && std::pow(10.0, std::floor(std::log10(magnitude)) - digits + 1) < step)
            --digits;
    std::string text = SignificantText(shownValue, digits);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

double TrueStrainFromPercent(double percent)
{
    // The limit keeps the logarithm away from 0 at -100 %, and it joins almost smoothly, as
    // ln(0.02) is about -3.912. An elongation of 10 % gives 0.0953.
    return percent > -98.0 ? std::log(1.0 + 0.01 * percent) : -3.91;
}

double TrueStressFromEngineering(double stress, double trueStrain)
{
    // Using the magnitude makes a negative strain raise the stress too: 400 at a true strain of
    // 0.0953 or -0.0953 becomes about 440.
    return stress * std::exp(std::fabs(trueStrain));
}

double PsiFromMegapascals(double stress)
{
    return stress / kestor::kMegapascalsPerPsi;
}

double PsiFromKsi(double stress)
{
    return stress * kPsiPerKsi;
}

}  // namespace quorsel
