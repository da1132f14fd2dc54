#pragma once

#include "QZVObject.h"
#include "QZVPoint2D.h"
#include "QZVString.h"

#include <vector>

// The kernel material record of the finite-element part. Lengths in inches,
// stresses in psi, forces in lbf; the forming-limit values (FLD0, the limits
// and tolerances, the forming-limit points) in engineering per cent.
// The forming-limit functions that work on it are in FormingLimit.h.
class QZVMaterial : public QZVObject {
public:
    QZVMaterial();
    QZVMaterial(const QZVMaterial& other) = default;
    QZVMaterial& operator=(const QZVMaterial& other) = default;
    ~QZVMaterial() override;

    // A new default material; QZVExceptionMemory when allocation fails.
    static QZVMaterial* Create();
    // A new copy; QZVExceptionMemory when allocation fails.
    QZVMaterial* CreateCopy() const;

    QZVString ToString() const override;

    // Low stretch 0.25, plane-strain tolerance 5, necking onset 10, maximum
    // shear 65, shear tolerance 6.5, maximum thinning 23, thinning tolerance
    // 2.3, further option 0.15; FLD0 is left alone.
    void SetDefaultFldOptions();

    // The margin by which the forming-limit curve is lowered (the necking onset).
    double GetSafetyMargin() const { return m_neckingOnset; }

    void AddStressStrainPoint(double strain, double stress) { m_stressStrain.emplace_back(strain, stress); }
    // A point of the user forming-limit curve (minor, major), engineering per cent.
    void AddFlcPoint(double minor, double major) { m_flcPoints.emplace_back(minor, major); }
    bool HasFlc() const { return !m_flcPoints.empty(); }

    int m_number = 0;            // position in the part model's list, set by the part model
    int m_id = 0;
    int m_kind = 0;              // 0 or 1
    QZVString m_name;
    QZVString m_secondName;      // the material's type name
    double m_yieldStress = 0.0;
    double m_n = 0.0;            // hardening exponent
    double m_r = 1.0;            // normal anisotropy
    double m_K = 0.0;            // strength coefficient
    double m_thickness = 0.0;
    double m_density = 0.0;
    double m_modulusE = 0.0;
    double m_poisson = 0.0;
    double m_friction = 0.0;
    double m_baseCost = 0.0;
    double m_scrapCost = 0.0;
    double m_additionalCost = 0.0;
    double m_consumables = 0.0;
    double m_tensileStrength = 0.0;
    // Three further values of the material record (deck positions 9, 10 and
    // 21 of its 24 values), kept so that a deck passes through unchanged.
    double m_furtherA = 0.0;
    double m_furtherB = 0.0;
    double m_furtherC = 0.1;
    double m_fld0 = 0.0;
    int m_fld0FromCurve = 0;     // 1: FLD0 computed by FldGetFLC0, 0: given by the material file
    unsigned char m_userFlc = 0; // 1: the material brings its own forming-limit curve
    double m_lowStretch = 0.25;
    double m_planeStrainTolerance = 5.0;
    double m_neckingOnset = 10.0;
    double m_maxShear = 65.0;
    double m_shearTolerance = 6.5;
    double m_maxThinning = 23.0;
    double m_thinningTolerance = 2.3;
    double m_fldOption = 0.15;
    std::vector<QZVPoint2D> m_stressStrain; // (strain, stress)
    std::vector<QZVPoint2D> m_flcPoints;    // (minor, major), engineering per cent
};
