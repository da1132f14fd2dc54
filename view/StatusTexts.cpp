#include "StatusTexts.h"

#include "GeometryUtilities.h"
#include "ReportData.h"
#include "ResultData.h"
#include "UnitFactors.h"
#include "ViewStrings.h"
#include "ZoneTexts.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace view {

namespace {

constexpr double kMillimetres = kestor::kMillimetresPerInch;

int ValueTextId(int q)
{
    switch (q) {
    case 1: return 63095;
    case 2: return 62923;
    case 3: return 63096;
    case 4: return 63097;
    case 10: return 62922;
    case 12: return 63098;
    default: return q >= 19 && q <= 27 ? 63099 + (q - 19) : 0;
    }
}

}  // namespace

UnitTexts UnitsOf(int units)
{
    if (units == 1) return {"in", "in²", "lb", "psi", 1.0};
    if (units == 2) return {"mm", "mm²", "Kg", "MPa", kestor::kInchesPerMillimetre};
    return {"", "", "", "", 1.0};
}

std::string ResultProbeText(int q, float v, float t, int units, bool trueStrain)
{
    if (units == 2) t *= static_cast<float>(kMillimetres);
    v = static_cast<float>(v * ResultDisplayFactor(q, units));
    if (trueStrain) {
        if (q == 1 || q == 2 || q == 10) v = static_cast<float>(percent_to_true_strain(v));
    } else if (q == 4) {
        v = static_cast<float>(true_strain_to_percent(v));
    }
    if (!(t > 0.0f)) return std::string();
    char thickness[96];
    std::snprintf(thickness, sizeof thickness, "%f %s", static_cast<double>(t), UnitsOf(units).length);
    if (q == 0) return FormatViewString(62924, {thickness});
    // Quantity 10 is the thickness strain, as the contour and its legend show
    // it (negative where the sheet got thinner); the read-out names it thinning
    // and so gives the thinning, positive where the sheet got thinner: in per
    // cent, or as a true strain with the true-strain setting.
    if (q == 10) {
        const double thinning = thinning_of_thickness_strain(v);
        return FormatViewString(62922, {FormatNumber(trueStrain ? "%f" : "%f %%", thinning), thickness});
    }
    // Zone codes are whole numbers; a value outside the table has no text.
    if (q == 13 || q == 14) {
        const std::vector<std::string> zones = viewdisplay::ZoneTexts(q);
        const double code = std::trunc(static_cast<double>(v));
        if (!(code >= 0.0 && code < static_cast<double>(zones.size()))) return std::string();
        return zones[static_cast<std::size_t>(code)];
    }
    const int id = ValueTextId(q);
    if (id == 0) return std::string();
    return FormatViewString(id, {FormatNumber("%f", v), thickness});
}

PaneTexts BlankInfoTexts(const BlankFigures& f, int units)
{
    const UnitTexts u = UnitsOf(units);
    const bool mm = units == 2;
    const double length = mm ? kMillimetres : 1.0;
    const double area = f.area * length * length;
    const double cutArea = f.cutArea * length * length;
    const double perimeter = f.perimeter * length;
    const std::string weight = ReportData::WeightText(f.weight, units, mm ? 3 : 4);
    const double a = f.shorterSide * length, b = f.longerSide * length;
    auto value = [mm](double x, const char* unit) {
        char text[96];
        std::snprintf(text, sizeof text, mm ? "%.3f%s" : "%.4f%s", x, unit);
        return std::string(text);
    };
    // A figure that could not be had (no summary, a material without density) is
    // "N/A", as on the printed blank page, not a number.
    auto figure = [&value](double x, const char* unit) { return x > 0.0 ? value(x, unit) : ViewString(kStrNotAvailable); };
    PaneTexts out;
    out.pane0 = FormatViewString(62937, {figure(area, u.area), figure(perimeter, u.length)}) +
                (weight.empty() ? ViewString(kStrNotAvailable) : weight + u.weight);
    if (f.rectangleCut) {
        char sides[160];
        std::snprintf(sides, sizeof sides, mm ? "%.3fx%.3f=%.3f%s" : "%.4fx%.4f=%.4f%s", a, b, cutArea, u.area);
        out.pane1 = FormatViewString(62936, {sides});
    } else {
        out.pane1 = FormatViewString(63067, {value(cutArea, u.area)});
    }
    out.pane1 += " " + ViewString(63068) + " " + FormatNumber("%.2f%%", f.utilisation);
    return out;
}

std::string ThicknessText(double distance, int units)
{
    const UnitTexts u = UnitsOf(units);
    char text[96];
    std::snprintf(text, sizeof text, units == 2 ? "%8.2f %s" : "%f %s", distance / u.lengthFactor, u.length);
    return FormatViewString(62935, {text});
}

}  // namespace view
