#pragma once

class QZVMaterial;

// Forming-limit functions of a material. Arguments and results are strains
// in engineering per cent; the relations named "true" hold between true
// strains ln(1 + e/100).
//
// The forming-limit curve is the material's own curve (its forming-limit
// points, linear between points and constant beyond the ends) when it has
// one; otherwise the curve through FLD0 at plane strain with the left branch
// major + minor = FLD0 (true strains) and the right branch
// major = FLD0 + 0.6 minor (engineering).

// FLD0: from the material's forming-limit points when it has some (major
// strain at minor strain 0), else (min(t, 0.118) x 356.7 + 23.36) x n / 0.2116.
double FldGetFLC0(const QZVMaterial& material);
// FLD0 the curve uses: the material's FLD0 when it is above 0, else FldGetFLC0.
double FldCurveFLC0(const QZVMaterial& material);

// Forming-limit major strain at a minor strain (never below 0).
double FldLimitCurve(const QZVMaterial& material, double minor);
// FldLimitCurve lowered by the safety margin (never below 0).
double FldMarginCurve(const QZVMaterial& material, double minor);
// Minor strain at which the left branch of the curve (of the lowered curve)
// reaches the major strain; 0 or more when it never does.
double FldLimitCurveMinorAt(const QZVMaterial& material, double major);
double FldMarginCurveMinorAt(const QZVMaterial& material, double major);

// Minor strain of the plane-strain tolerance line (the right border of the
// plane-strain band, a vertical line at the plane-strain tolerance) at a major strain.
double FldPlaneStrainLine(const QZVMaterial& material, double major);
// major = minor (true).
double FldEquibiaxialLine(double minor);
// major = -(r / (r + 1)) minor (true).
double FldRLine(const QZVMaterial& material, double minor);
// major = -((r + 1) / r) minor (true), and its inverse.
double FldUniaxialLine(const QZVMaterial& material, double minor);
double FldUniaxialLineMinorAt(const QZVMaterial& material, double major);
// major = -minor (true), and its inverse.
double FldPureShearLine(double minor);
double FldPureShearLineMinorAt(double major);
// major = minor + 2 ln(1 + shear/100) (true); Lower gives the minor strain
// value - 2 ln(1 + shear/100) (true) of a major strain.
double FldShearLineUpper(const QZVMaterial& material, double minor);
double FldShearLineLower(const QZVMaterial& material, double value);
// The same with the shear limit reduced by the shear tolerance.
double FldShearToleranceLineUpper(const QZVMaterial& material, double minor);
double FldShearToleranceLineLower(const QZVMaterial& material, double value);
// Maximum-thinning line major = -minor - ln(1 - thinning/100) (true), and its inverse.
double FldThinningLine(const QZVMaterial& material, double minor);
double FldThinningLineMinorAt(const QZVMaterial& material, double major);
// The same with the thinning limit reduced by the thinning tolerance.
double FldThinningToleranceLine(const QZVMaterial& material, double minor);
double FldThinningToleranceLineMinorAt(const QZVMaterial& material, double major);

// Forming zones (strain state) and formability codes of a strain point.
enum FormingZone : int {
    QZV_ZONE_STRETCH = 0,          // "Streckziehbereich": minor above the plane-strain band
    QZV_ZONE_PLANE_STRAIN = 1,     // "ebener Dehnungszustand": minor inside the band
    QZV_ZONE_DRAW = 2,             // "Ziehbereich": above the uniaxial line
    QZV_ZONE_SHEAR = 3,            // "Schubumformung": between uniaxial and pure-shear lines
    QZV_ZONE_SLIGHT_WRINKLING = 4, // between pure-shear line and r line
    QZV_ZONE_STRONG_WRINKLING = 5, // below the r line
    QZV_ZONE_LOW_STRETCH = 6       // both strains below the low-stretch limit
};
enum Formability : int {
    QZV_FORM_CRACK = 0,            // "Reissen": on or above the limit curve or the thinning line
    QZV_FORM_NECKING = 1,          // "Einschnuerung": above the lowered curve or the thinning tolerance line
    QZV_FORM_SAFE = 2,             // "Sicher"
    QZV_FORM_SLIGHT_WRINKLING = 3,
    QZV_FORM_STRONG_WRINKLING = 4,
    QZV_FORM_LOW_STRETCH = 5
};

// Converts both engineering per-cent strains to true strains (-98 or less
// gives -3.91) and classifies the point (the larger strain is taken as the major).
void EvaluateFormingLimit(const QZVMaterial& material, double major, double minor, int& zone, int& formability);
