/*
 * Holds the outline smoothing's lengths in inches, with defaults and limits at round millimetre
 * values. The setters share one range check and return 0 when the value is stored, 1 when it is
 * refused and the old one stays.
 */
#include "OutlineSmoothingOptions.h"

namespace {
// 0.1, 1, 10, 100, 1000 and 100000 mm in inch.
constexpr double k0_1mm = 0.003937007874015748;
constexpr double k1mm = 0.03937007874015748;
constexpr double k10mm = 0.3937007874015748;
constexpr double k100mm = 3.937007874015748;
constexpr double k1000mm = 39.37007874015748;
constexpr double k100000mm = 3937.007874015748;
}  // namespace

void OutlineSmoothingOptions::SetDefaults()
{
    m_active = true;
    m_entityKind = 2;
    m_maintainTangency = true;
    m_tolerancePlus = k0_1mm;
    m_toleranceMinus = k0_1mm;
    m_minimumArcRadius = k1mm;
    m_maximumArcRadius = k1000mm;
}

int OutlineSmoothingOptions::SetIfInRange(double& destination, double value, double lower, double upper)
{
    // Negated so that a NaN, which fails both comparisons, is refused as well.
    if (!(lower <= value && value < upper))
        return 1;
    destination = value;
    return 0;
}

int OutlineSmoothingOptions::SetTolerancePlus(double value)
{
    return SetIfInRange(m_tolerancePlus, value, 0.0, k100mm);
}

int OutlineSmoothingOptions::SetToleranceMinus(double value)
{
    return SetIfInRange(m_toleranceMinus, value, 0.0, k100mm);
}

int OutlineSmoothingOptions::SetMinimumArcRadius(double value)
{
    return SetIfInRange(m_minimumArcRadius, value, 0.0, k1000mm);
}

int OutlineSmoothingOptions::SetMaximumArcRadius(double value)
{
    // The lower limit counts as inside: 10 mm is stored, 5 mm (0.197 inch) returns 1.
    return SetIfInRange(m_maximumArcRadius, value, k10mm, k100000mm);
}
