// The status-bar read-outs of the view as texts: the result under the cursor,
// the blank's figures and the thickness tool's result, in the unit system of
// the document (0 none, 1 inch, 2 millimetre).
#pragma once

#include <string>

namespace view {

// Unit texts and factors of a unit system.
struct UnitTexts {
    const char* length;
    const char* area;
    const char* weight;
    const char* stress;
    // Internal lengths are divided by it for measured distances.
    double lengthFactor;
};
UnitTexts UnitsOf(int units);

// The text of the result probe for quantity q with value v and thickness t
// (internal units, strains as the results hold them); empty when t <= 0 or
// for a quantity without a read-out.
std::string ResultProbeText(int q, float v, float t, int units, bool trueStrain);

// The blank's figures in internal units (square inches, inches, pounds).
struct BlankFigures {
    double area = 0.0;
    double perimeter = 0.0;
    double weight = 0.0;
    double shorterSide = 0.0, longerSide = 0.0;
    double cutArea = 0.0;
    double utilisation = 0.0;  // per cent
    bool rectangleCut = false;
};
// Panes 0 and 1 of the blank information.
struct PaneTexts {
    std::string pane0, pane1;
};
PaneTexts BlankInfoTexts(const BlankFigures& figures, int units);

// The thickness tool's result for a distance in inches.
std::string ThicknessText(double distance, int units);

}  // namespace view
