/*
 * Evaluates the limit curve and boundary lines of a forming-limit diagram and classifies strain
 * points against them. The line functions mostly convert per cent to true strain with T, apply a
 * linear relation there and convert back with E. FldLimitCurve is the base of the margin curve
 * and, with the thinning lines, of the crack and necking tests in EvaluateFormingLimit. No state
 * is kept between calls: a material's own points are copied and sorted anew each time they are
 * needed.
 */
#include "FormingLimit.h"

#include "QZVMaterial.h"
#include "Units.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

double T(double percent)
{
    return EngineeringToTrueStrain(percent);
}

double E(double trueStrain)
{
    return TrueToEngineeringStrain(trueStrain);
}

double Anisotropy(const QZVMaterial& m)
{
    // Keeps (r + 1) / r finite: a zero, negative or NaN value counts as 1, which gives the
    // uniaxial line slope -2 and the r line slope -0.5.
    return m.m_r > 1e-6 ? m.m_r : 1.0;
}

// Sorted copy of the material's forming-limit points.
std::vector<QZVPoint2D> SortedFlc(const QZVMaterial& m)
{
    std::vector<QZVPoint2D> points = m.m_flcPoints;
    // UserCurveAt relies on ascending minor strains; points with equal ones keep their given
    // order.
    std::stable_sort(points.begin(), points.end(),
                     [](const QZVPoint2D& a, const QZVPoint2D& b) { return a.GetX() < b.GetX(); });
    return points;
}

// Major strain of the user curve at a minor strain: linear between points,
// constant beyond the ends.
double UserCurveAt(const std::vector<QZVPoint2D>& points, double minor)
{
    // The list must not be empty, so callers ask HasFlc first.
    if (minor <= points.front().GetX())
        return points.front().GetY();
    if (minor >= points.back().GetX())
        return points.back().GetY();
    for (size_t i = 1; i < points.size(); ++i) {
        const QZVPoint2D& a = points[i - 1];
        const QZVPoint2D& b = points[i];
        if (minor <= b.GetX()) {
            const double span = b.GetX() - a.GetX();
            if (span <= 0.0)
                return b.GetY();
            // With points (-20, 40) and (0, 25), a minor strain of -10 gives 40 - 15 x 10 / 20 =
            // 32.5.
            return a.GetY() + (b.GetY() - a.GetY()) * (minor - a.GetX()) / span;
        }
    }
    return points.back().GetY();
}

double ShearTerm(double shearPercent)
{
    // The bound keeps the logarithm's argument at 0.02 or more. A shear of 20 gives 2 ln 1.2 =
    // 0.365.
    return 2.0 * std::log(1.0 + std::max(shearPercent, -98.0) / 100.0);
}

double ThinningTerm(double thinningPercent)
{
    // The cap keeps the argument at 0.01 or more. A thinning of 20 gives -ln 0.8 = 0.223.
    return -std::log(1.0 - std::min(thinningPercent, 99.0) / 100.0);
}

} // namespace

double FldGetFLC0(const QZVMaterial& m)
{
    if (m.HasFlc())
        return UserCurveAt(SortedFlc(m), 0.0);
    // Thickness above 0.118 has no further effect: with n = 0.2116 the result then stays at 65.45.
    return (std::min(m.m_thickness, 0.118) * 356.7 + 23.36) * m.m_n / 0.2116;
}

double FldCurveFLC0(const QZVMaterial& m)
{
    return m.m_fld0 > 0.0 ? m.m_fld0 : FldGetFLC0(m);
}

double FldLimitCurve(const QZVMaterial& m, double minor)
{
    double major = 0.0;
    if (m.HasFlc()) {
        major = UserCurveAt(SortedFlc(m), minor);
    } else {
        const double f0 = FldCurveFLC0(m);
        // Both branches meet at FLD0 when minor is 0. For FLD0 = 40, minor -10 gives 1.4 / 0.9, or
        // 55.6 per cent, and minor 10 gives 46.
        if (minor <= 0.0)
            major = E(T(f0) - T(minor));
        else
            major = f0 + 0.6 * minor;
    }
    return std::max(major, 0.0);
}

double FldMarginCurve(const QZVMaterial& m, double minor)
{
    return std::max(FldLimitCurve(m, minor) - m.GetSafetyMargin(), 0.0);
}

double FldLimitCurveMinorAt(const QZVMaterial& m, double major)
{
    // Direct inverse of the left branch; a major strain below FLD0 gives a positive result.
    if (!m.HasFlc())
        return E(T(FldCurveFLC0(m)) - T(major));
    const std::vector<QZVPoint2D> points = SortedFlc(m);
    if (UserCurveAt(points, 0.0) >= major)
        return 0.0;
    const double lo = std::min(points.front().GetX(), 0.0);
    if (UserCurveAt(points, lo) < major)
        return 0.0;
    // The left branch rises towards negative minor strains: bisect on [lo, 0].
    double a = lo, b = 0.0;
    // The two checks above ensure that the curve reaches major at a but not at b, and each halving
    // keeps it so. With points (-20, 40) and (0, 25), major 32.5 leads to -10.
    for (int i = 0; i < 100; ++i) {
        const double mid = 0.5 * (a + b);
        if (UserCurveAt(points, mid) >= major)
            a = mid;
        else
            b = mid;
    }
    return a;
}

double FldMarginCurveMinorAt(const QZVMaterial& m, double major)
{
    // Lowering the curve by the margin is the same as asking the unlowered curve for a major
    // strain raised by it.
    return FldLimitCurveMinorAt(m, major + m.GetSafetyMargin());
}

double FldPlaneStrainLine(const QZVMaterial& m, double)
{
    return m.m_planeStrainTolerance;
}

double FldEquibiaxialLine(double minor)
{
    return E(T(minor));
}

double FldRLine(const QZVMaterial& m, double minor)
{
    const double r = Anisotropy(m);
    // With r = 1, minor -10 gives about 5.4 here and about 23.5 on the uniaxial line.
    return E(-(r / (r + 1.0)) * T(minor));
}

double FldUniaxialLine(const QZVMaterial& m, double minor)
{
    const double r = Anisotropy(m);
    return E(-((r + 1.0) / r) * T(minor));
}

double FldUniaxialLineMinorAt(const QZVMaterial& m, double major)
{
    const double r = Anisotropy(m);
    return E(-(r / (r + 1.0)) * T(major));
}

double FldPureShearLine(double minor)
{
    // Minor -20 gives 25, since 1 / 0.8 = 1.25.
    return E(-T(minor));
}

double FldPureShearLineMinorAt(double major)
{
    return E(-T(major));
}

double FldShearLineUpper(const QZVMaterial& m, double minor)
{
    // A shear limit of 20 puts the line at major 44 for minor 0 (1.2 squared is 1.44).
    return E(T(minor) + ShearTerm(m.m_maxShear));
}

double FldShearLineLower(const QZVMaterial& m, double value)
{
    return E(T(value) - ShearTerm(m.m_maxShear));
}

double FldShearToleranceLineUpper(const QZVMaterial& m, double minor)
{
    // The tolerance is taken off in per cent before the logarithm: limit 20 and tolerance 5 give
    // ShearTerm(15).
    return E(T(minor) + ShearTerm(m.m_maxShear - m.m_shearTolerance));
}

double FldShearToleranceLineLower(const QZVMaterial& m, double value)
{
    return E(T(value) - ShearTerm(m.m_maxShear - m.m_shearTolerance));
}

double FldThinningLine(const QZVMaterial& m, double minor)
{
    // At constant volume the thickness strain is minus the sum of the two in-plane strains. A
    // thinning limit of 20 gives major 25 at minor 0.
    return E(-T(minor) + ThinningTerm(m.m_maxThinning));
}

double FldThinningLineMinorAt(const QZVMaterial& m, double major)
{
    return E(-T(major) + ThinningTerm(m.m_maxThinning));
}

double FldThinningToleranceLine(const QZVMaterial& m, double minor)
{
    return E(-T(minor) + ThinningTerm(m.m_maxThinning - m.m_thinningTolerance));
}

double FldThinningToleranceLineMinorAt(const QZVMaterial& m, double major)
{
    return E(-T(major) + ThinningTerm(m.m_maxThinning - m.m_thinningTolerance));
}

void EvaluateFormingLimit(const QZVMaterial& m, double major, double minor, int& zone, int& formability)
{
    if (minor > major)
        std::swap(major, minor);
    const double t1 = T(major);
    const double t2 = T(minor);
    const double r = Anisotropy(m);
    const double lowStretch = T(m.m_lowStretch);
    const double planeStrain = T(m.m_planeStrainTolerance);

    // Tested first, as points near the origin would otherwise fall into the zones below.
    if (std::fabs(t1) < lowStretch && std::fabs(t2) < lowStretch)
        zone = QZV_ZONE_LOW_STRETCH;
    else if (t2 > planeStrain)
        zone = QZV_ZONE_STRETCH;
    else if (t2 >= -planeStrain)
        zone = QZV_ZONE_PLANE_STRAIN;
    else if (t1 >= -((r + 1.0) / r) * t2)
        zone = QZV_ZONE_DRAW;
    else if (t1 >= -t2)
        zone = QZV_ZONE_SHEAR;
    else if (t1 >= -(r / (r + 1.0)) * t2)
        zone = QZV_ZONE_SLIGHT_WRINKLING;
    else
        zone = QZV_ZONE_STRONG_WRINKLING;

    // A limit of 0 or less switches the thinning tests off; a zero limit would otherwise put the
    // crack line on the pure-shear line.
    const bool thinning = m.m_maxThinning > 0.0;
    // Crack precedes necking because a point above the limit also lies above the lowered curve,
    // and both outrank the zone. For FLD0 40 and margin 10 without thinning, minor 0 necks from 30
    // and cracks from 40.
    if (t1 >= T(FldLimitCurve(m, minor)) || (thinning && t1 >= T(FldThinningLine(m, minor))))
        formability = QZV_FORM_CRACK;
    else if (t1 >= T(FldMarginCurve(m, minor)) || (thinning && t1 >= T(FldThinningToleranceLine(m, minor))))
        formability = QZV_FORM_NECKING;
    else if (zone == QZV_ZONE_LOW_STRETCH)
        formability = QZV_FORM_LOW_STRETCH;
    else if (zone == QZV_ZONE_STRONG_WRINKLING)
        formability = QZV_FORM_STRONG_WRINKLING;
    else if (zone == QZV_ZONE_SLIGHT_WRINKLING)
        formability = QZV_FORM_SLIGHT_WRINKLING;
    else
        formability = QZV_FORM_SAFE;
}
