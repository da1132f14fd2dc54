/*
 * Holds what a colour bar says and turns a result quantity, a value range and a colour table into
 * its header and edge texts. The setters only store values and switch bits in the shared flags,
 * and the two text methods compute their strings from that state on every call. SetResultType
 * clears the subtitle and chooses the unit anew, so SetSubtitle has to come after it. The number
 * of value texts follows from the colour table, so without colours or shown labels there are none.
 */
#include "ColourBarLegend.h"

#include <cmath>
#include <cstdio>

namespace viewdisplay {

namespace {

enum class Unit { None, Length, Strain, Stress, Force, Plain };

// A row's place in the table is its quantity number, so a row put in or moved changes the title
// and unit of those after it.
struct QuantityTitle {
    const char* title;
    Unit unit;
};

// Titles and units of the result quantities 0..36.
constexpr QuantityTitle kTitles[] = {
    {"Thickness", Unit::Length},
    {"Minor Strain", Unit::Strain},
    {"Major Strain", Unit::Strain},
    {"Equivalent Stress", Unit::Stress},
    {"Equivalent Strain", Unit::Strain},
    {"ColorBar", Unit::None},
    {"ColorBar", Unit::None},
    {" Process Mode ", Unit::None},
    {"Draw Depth ", Unit::Length},
    {"Material Type", Unit::None},
    {"Thickness Strain", Unit::Strain},
    {"Strain Radius", Unit::Plain},
    {"Safety Margin", Unit::None},
    {"Forming Zone", Unit::None},
    {"Safety Zone", Unit::None},
    {"X Position", Unit::Length},
    {"Y Position", Unit::Length},
    {"Z Position", Unit::Length},
    {"Distance From Origin", Unit::Length},
    {"X Forming Displacement", Unit::Length},
    {"Y Forming Displacement", Unit::Length},
    {"Z Forming Displacement Z", Unit::Length},
    {"2D Forming Displacement", Unit::Length},
    {"3D Forming Displacement", Unit::Length},
    {"X Springback Displacement", Unit::Length},
    {"Y Springback Displacement", Unit::Length},
    {"Z Springback Displacement", Unit::Length},
    {"3D Springback Displacement", Unit::Length},
    {"Nodal Force X", Unit::Force},
    {"Nodal Force Y", Unit::Force},
    {"Nodal Force Z", Unit::Force},
    {"3D Nodal Force", Unit::Force},
    {"Major Strain", Unit::Strain},
    {"Minor Strain", Unit::Strain},
    {"Thickness Strain", Unit::Strain},
    {"Equivalent Strain", Unit::Strain},
    {"Strain Energy Density", Unit::None},
};

}  // namespace

// Everything is reset first, so a quantity outside the table ends with the title "ColorBar" and
// neither unit nor subtitle shown. Quantity 0 in unit system 2 gives "Thickness" with "MM";
// quantity 2 with true strain gives "Major Strain" with "True Strain".
void ColourBarLegend::SetResultType(int quantity, int unitSystem, bool trueStrain)
{
    title = "Colour Bar";
    subtitle.clear();
    flags &= ~kSubtitleShown;
    SetUnit(0, false);
    // Taken from the array itself, so the range check follows when rows are added.
    const int count = static_cast<int>(sizeof kTitles / sizeof kTitles[0]);
    if (quantity < 0 || quantity >= count) {
        title = "ColorBar";
        return;
    }
    title = kTitles[quantity].title;
    switch (kTitles[quantity].unit) {
    case Unit::Length:
        SetUnit(unitSystem, true);
        break;
    case Unit::Strain:
        SetUnit(trueStrain ? 3000 : 2000, true);
        break;
    case Unit::Stress:
        // SetUnit has no code for ksi, so the text and the flag are set here directly, and
        // unitCode stays at the 0 of the reset above.
        unitText = unitSystem == 1 ? "ksi" : "MPa";
        flags |= kUnitShown;
        break;
    case Unit::Force:
        SetUnit(200, true);
        break;
    case Unit::Plain:
        SetUnit(0, true);
        break;
    case Unit::None:
        break;
    }
}

void ColourBarLegend::SetSubtitle(const std::string& text, bool show)
{
    subtitle = text;
    flags = show ? flags | kSubtitleShown : flags & ~kSubtitleShown;
}

void ColourBarLegend::SetUnit(int code, bool show)
{
    switch (code) {
    case 1: unitText = "INCH"; break;
    case 2: unitText = "MM"; break;
    case 100: unitText = "MPa"; break;
    case 2000: unitText = "engineering"; break;
    case 3000: unitText = "True Strain"; break;
    default: break;
    }
    unitCode = code;
    flags = show ? flags | kUnitShown : flags & ~kUnitShown;
}

void ColourBarLegend::SetRange(float minimumValue, float maximumValue)
{
    minimum = minimumValue;
    maximum = maximumValue;
}

// An empty list hides the labels whatever show says, and BarTexts then goes back to numbers.
void ColourBarLegend::SetLabels(const std::vector<std::string>& texts, bool show)
{
    labels.clear();
    if (texts.empty()) {
        flags &= ~kLabelsShown;
        return;
    }
    labels = texts;
    flags = show ? flags | kLabelsShown : flags & ~kLabelsShown;
}

// A null colour or an empty table keeps the present one, so a caller can change one part alone.
// The gradient flag has no such choice and is set on every call.
void ColourBarLegend::SetColours(const Rgb* above, const Rgb* below, const std::vector<Rgb>& table, bool gradient)
{
    flags = gradient ? flags | kGradient : flags & ~kGradient;
    if (above) aboveColour = *above;
    if (below) belowColour = *below;
    if (!table.empty()) colours = table;
}

// Shown labels are returned unchanged, however many there are. Otherwise n bands give n + 1 edge
// values: 5 colours without gradient over 0 to 1 give 0.000, 0.200, 0.400, 0.600, 0.800 and 1.000.
std::vector<std::string> ColourBarLegend::BarTexts() const
{
    if (HasFlag(kLabelsShown) && !labels.empty()) return labels;
    const auto colourCount = static_cast<int>(colours.size());
    // With a gradient two of the colours count for no band, so 7 colours give 5 bands and 6 texts.
    const int n = HasFlag(kGradient) ? colourCount - 2 : colourCount;
    std::vector<std::string> texts;
    // Leaves before the division by n below; a gradient of two colours or fewer also ends here.
    if (n <= 0) return texts;
    const bool flat = std::fabs(maximum - minimum) < 1e-6f;
    std::vector<double> values;
    // Counting down makes f start at 1, which puts the minimum first and the maximum last.
    for (int i = n; i >= 0; --i) {
        const float f = static_cast<float>(i) / static_cast<float>(n);
        values.push_back(static_cast<double>(flat ? minimum : maximum - f * (maximum - minimum)));
    }
    // Three decimals, more where neighbouring edges would read alike (a narrow
    // range, a thickness in inches), up to six.
    for (int decimals = 3; decimals <= kMostLabelDecimals; ++decimals) {
        texts.clear();
        bool distinct = true;
        for (const double value : values) {
            char text[64];
            std::snprintf(text, sizeof text, "%5.*f", decimals, value);
            // The values run in one direction, so comparing neighbours is enough. From 0.030 to
            // 0.031 in 5 bands, the first two edges both read 0.030 at three decimals, but 0.0300
            // and 0.0302 at four. A flat range counts as distinct, since its texts are equal at
            // any precision.
            distinct = distinct && (texts.empty() || flat || texts.back() != text);
            texts.emplace_back(text);
        }
        if (distinct)
            break;
    }
    return texts;
}

// Nothing is put between subtitle and unit, so the subtitle must bring its own separator: "curved
// binder, " and "MM" give "Thickness (curved binder, MM)".
std::string ColourBarLegend::HeaderText() const
{
    if (!HasFlag(kUnitShown) && !HasFlag(kSubtitleShown)) return title;
    return title + " (" + subtitle + unitText + ")";
}

}  // namespace viewdisplay
