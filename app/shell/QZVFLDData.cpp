/*
 * Clamps the axis limits of a forming-limit diagram and converts its stored strain points in place
 * to true strain, both coordinates of each pair alike.
 */
#include "QZVFLDData.h"

#include "Units.h"

#include <algorithm>

namespace {

void Convert(std::vector<QZVFLDData::Point>& points)
{
    for (QZVFLDData::Point& p : points) {
        p.first = static_cast<float>(QZVFLDData::TrueStrain(p.first));
        p.second = static_cast<float>(QZVFLDData::TrueStrain(p.second));
    }
}

}  // namespace

double QZVFLDData::TrueStrain(double e) { return EngineeringToTrueStrain(e); }

double QZVFLDData::EngineeringStrain(double t) { return TrueToEngineeringStrain(t); }

void QZVFLDData::SetAxisLimits(double minMajor, double maxMajor, double minMinor, double maxMinor)
{
    m_minMajor = minMajor;
    m_maxMajor = std::max(maxMajor, 20.0);
    m_minMinor = std::min(minMinor, -20.0);
    m_maxMinor = std::max(maxMinor, 20.0);
}

void QZVFLDData::ConvertToTrueStrain()
{
    // Run this once per set of data: a second call would take the logarithmic values for per cent
    // and convert them again. m_strainMeasure is not changed here.
    Convert(m_elementPoints);
    Convert(m_selectedPoints);
    for (std::vector<Point>& curve : m_curves)
        Convert(curve);
}
