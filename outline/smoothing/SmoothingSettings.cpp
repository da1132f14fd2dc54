/*
 * Guards the smoothing lengths by half-open ranges, so a value equal to the upper end is refused.
 */
#include "SmoothingSettings.h"

namespace {

// Stores value when low <= value < high; 0, else 1 (not-a-number fails).
int setWithin(double& field, double value, double low, double high) {
    if (!(value >= low && value < high)) return 1;
    field = value;
    return 0;
}

// Range ends in inches: 10, 100, 1000 and 100000 mm.
constexpr double k10mm = 0.3937007874015748;
constexpr double k100mm = 3.937007874015748;
constexpr double k1000mm = 39.37007874015748;
constexpr double k100000mm = 3937.007874015748;

}  // namespace

int SmoothingSettings::SetTolerancePlus(double inches) { return setWithin(tolerancePlus_, inches, 0.0, k100mm); }

// Kept as a width without sign, whereas SmoothPolyline takes its minus tolerance as zero or less.
int SmoothingSettings::SetToleranceMinus(double inches) { return setWithin(toleranceMinus_, inches, 0.0, k100mm); }

int SmoothingSettings::SetMinimumArcRadius(double inches) { return setWithin(minimumArcRadius_, inches, 0.0, k1000mm); }

int SmoothingSettings::SetMaximumArcRadius(double inches) {
    // Checked without regard to the minimum radius; SmoothPolyline compares the two when
    // checkArcRadii is set.
    return setWithin(maximumArcRadius_, inches, k10mm, k100000mm);
}
