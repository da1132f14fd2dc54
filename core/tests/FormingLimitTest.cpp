/*
 * Checks the forming limit curve, its inverse, the zone lines and the final classification against
 * numbers worked out by hand. Each test takes the same sheet and changes single fields, so the
 * values set by Sheet() enter the expected results. Strains are in percent; a line usually gives
 * the major strain for a minor one, and the MinorAt functions go the other way.
 */
#include "FormingLimit.h"
#include "QZVMaterial.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Steel sheet 0.04 in thick with n = 0.2116: FLD0 = 0.04 x 356.7 + 23.36 = 37.628.
QZVMaterial Sheet()
{
    QZVMaterial m;
    m.m_thickness = 0.04;
    m.m_n = 0.2116;
    m.m_r = 1.0;
    m.SetDefaultFldOptions();
    return m;
}

} // namespace

TEST(FormingLimit, Fld0FromThicknessAndHardeningOrFromTheCurve)
{
    QZVMaterial m = Sheet();
    EXPECT_NEAR(FldGetFLC0(m), 37.628, 1e-12);
    m.m_thickness = 0.2; // capped at 0.118
    m.m_n = 0.1058;
    // Half of the reference n = 0.2116 halves the result: 65.4506 x 0.5 = 32.7253.
    EXPECT_NEAR(FldGetFLC0(m), (0.118 * 356.7 + 23.36) * 0.5, 1e-12);
    // The points arrive out of order; the value at minor 0 must still be found, and it replaces
    // the computed 32.7253.
    m.AddFlcPoint(20, 40);
    m.AddFlcPoint(-20, 50);
    m.AddFlcPoint(0, 30);
    EXPECT_DOUBLE_EQ(FldGetFLC0(m), 30.0);
}

TEST(FormingLimit, CurveBranchesAndInverseAgreeWithHandValues)
{
    QZVMaterial m = Sheet();
    const struct {
        double minor, major;
    } curve[] = {{0, 37.628}, {10, 43.628}, {-10, 52.92}, {30, 55.628}};
    for (const auto& c : curve)
        EXPECT_NEAR(FldLimitCurve(m, c.minor), c.major, 1e-9) << c.minor;
    EXPECT_NEAR(FldMarginCurve(m, 10), 33.628, 1e-9); // lowered by the necking onset 10
    EXPECT_NEAR(FldLimitCurveMinorAt(m, 60), -13.9825, 1e-9);
    EXPECT_NEAR(FldLimitCurve(m, FldLimitCurveMinorAt(m, 60)), 60.0, 1e-9);
    EXPECT_GE(FldLimitCurveMinorAt(m, 30), 0.0); // FLD0 lies above 30: never reached on the left
    // The margin is the limit less 10, so the limit at the returned minor strain has to be 70.
    EXPECT_NEAR(FldLimitCurve(m, FldMarginCurveMinorAt(m, 60)) - 10.0, 60.0, 1e-9);
    // A given FLD0 takes precedence over the computed one.
    m.m_fld0 = 30.0;
    EXPECT_NEAR(FldLimitCurve(m, 10), 36.0, 1e-9);
}

TEST(FormingLimit, UserCurveIsLinearBetweenPointsAndFlatBeyond)
{
    QZVMaterial m = Sheet();
    m.AddFlcPoint(-20, 50);
    m.AddFlcPoint(0, 30);
    m.AddFlcPoint(20, 40);
    EXPECT_DOUBLE_EQ(FldLimitCurve(m, 10), 35.0);
    EXPECT_DOUBLE_EQ(FldLimitCurve(m, -40), 50.0);
    EXPECT_DOUBLE_EQ(FldLimitCurve(m, 90), 40.0);
    // A major strain of 40 also occurs at minor 20; the inverse answers from the left branch.
    EXPECT_NEAR(FldLimitCurveMinorAt(m, 40), -10.0, 1e-9);
    EXPECT_DOUBLE_EQ(FldLimitCurveMinorAt(m, 70), 0.0); // never reached
    m.m_neckingOnset = 45.0;
    // 30 - 45 = -15 is cut to 0.
    EXPECT_DOUBLE_EQ(FldMarginCurve(m, 0), 0.0); // never below 0
}

TEST(FormingLimit, ZoneLinesAgreeWithHandValues)
{
    QZVMaterial m = Sheet();
    m.m_r = 2.0;
    EXPECT_NEAR(FldEquibiaxialLine(12.5), 12.5, 1e-12);
    EXPECT_NEAR(FldPureShearLine(-20), 25.0, 1e-12);
    EXPECT_NEAR(FldPureShearLineMinorAt(25), -20.0, 1e-12);
    // With r = 2 the exponent is (1 + r) / r = 1.5, and 1 / 0.9^1.5 = 1.1712 gives 17.12 percent.
    EXPECT_NEAR(FldUniaxialLine(m, -10), 17.121394821051084, 1e-9);
    EXPECT_NEAR(FldUniaxialLineMinorAt(m, 17.121394821051084), -10.0, 1e-9);
    EXPECT_NEAR(FldRLine(m, -10), (1.0 / std::pow(0.9, 2.0 / 3.0) - 1.0) * 100.0, 1e-9);
    // Thinning of 23 percent leaves 0.77 of the thickness, so constant volume gives 1 / (0.77 x
    // 1.1) = 1.1806. The tolerance line below uses 23 - 2.3 = 20.7 percent: 1 / (0.793 x 1.1) =
    // 1.1464.
    EXPECT_NEAR(FldThinningLine(m, 10), 18.063754427390787, 1e-9);
    EXPECT_NEAR(FldThinningLineMinorAt(m, 18.063754427390787), 10.0, 1e-9);
    EXPECT_NEAR(FldThinningToleranceLine(m, 10), 14.639458901753976, 1e-9);
    EXPECT_NEAR(FldShearLineUpper(m, -10), 145.025, 1e-9);
    EXPECT_NEAR(FldShearLineLower(m, 145.025), -10.0, 1e-9);
    EXPECT_NEAR(FldShearToleranceLineUpper(m, 0), (1.585 * 1.585 - 1.0) * 100.0, 1e-9);
    EXPECT_NEAR(FldShearToleranceLineLower(m, (1.585 * 1.585 - 1.0) * 100.0), 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(FldPlaneStrainLine(m, 30), 5.0);
}

TEST(FormingLimit, EvaluateClassifiesZonesAndFormability)
{
    QZVMaterial m = Sheet();
    m.m_maxThinning = 0.0; // the curve alone
    // At minor 10 the limit is 43.628 and the margin 33.628, so 38 falls between them. At minor
    // -10 with r = 1 the uniaxial, pure shear and r lines lie near 23.5, 11.1 and 5.4, which
    // separates 30, 20, 6 and 5.
    const struct {
        double major, minor;
        int zone, formability;
    } cases[] = {
        {60, 10, QZV_ZONE_STRETCH, QZV_FORM_CRACK},
        {38, 10, QZV_ZONE_STRETCH, QZV_FORM_NECKING},
        {20, 2, QZV_ZONE_PLANE_STRAIN, QZV_FORM_SAFE},
        {30, -10, QZV_ZONE_DRAW, QZV_FORM_SAFE},
        {20, -10, QZV_ZONE_SHEAR, QZV_FORM_SAFE},
        {-10, 20, QZV_ZONE_SHEAR, QZV_FORM_SAFE}, // taken as major 20, minor -10
        {6, -10, QZV_ZONE_SLIGHT_WRINKLING, QZV_FORM_SLIGHT_WRINKLING},
        {5, -10, QZV_ZONE_STRONG_WRINKLING, QZV_FORM_STRONG_WRINKLING},
        {0.1, -0.1, QZV_ZONE_LOW_STRETCH, QZV_FORM_LOW_STRETCH},
        {10, -99, QZV_ZONE_STRONG_WRINKLING, QZV_FORM_STRONG_WRINKLING},
    };
    for (const auto& c : cases) {
        int zone = -1, formability = -1;
        EvaluateFormingLimit(m, c.major, c.minor, zone, formability);
        EXPECT_EQ(zone, c.zone) << c.major << " / " << c.minor;
        EXPECT_EQ(formability, c.formability) << c.major << " / " << c.minor;
    }
    // With the thinning limit 23 (tolerance 2.3) the thinning lines decide in stretching.
    m.SetDefaultFldOptions();
    int zone = -1, formability = -1;
    // The curve alone would pass both points. Here 25 lies above the thinning line at 18.06, and
    // 17 lies between it and the tolerance line at 14.64.
    EvaluateFormingLimit(m, 25, 10, zone, formability);
    EXPECT_EQ(formability, QZV_FORM_CRACK);
    EvaluateFormingLimit(m, 17, 10, zone, formability);
    EXPECT_EQ(formability, QZV_FORM_NECKING);
}
