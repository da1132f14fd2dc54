/*
 * Turns a raw curve into true strain and, for stress-strain curves, true stress in psi, working on
 * a copy so that the raw curve can be converted again with other choices.
 */
#include "CurveConversion.h"

#include "MaterialUnits.h"

namespace quorsel {

namespace {

bool IsEngineering(const std::string& text)
{
    return text == kEngineering || text == kReferredToInitialSection;
}

}  // namespace

Curve ConvertedCurve(const Curve& raw, CurveKind kind, const CurveChoices& choices)
{
    Curve curve = raw;
    const bool engineeringStrain = IsEngineering(choices.strainMeasure);
    if (kind == CurveKind::FormingLimit) {
        if (engineeringStrain)
            for (CurvePoint& p : curve) {
                p.x = TrueStrainFromPercent(p.x);
                p.y = TrueStrainFromPercent(p.y);
            }
        return curve;
    }
    const bool engineeringStress = IsEngineering(choices.stressDefinition);
    for (CurvePoint& p : curve) {
        if (choices.stressUnit == kUnitMegapascal)
            p.y = PsiFromMegapascals(p.y);
        else if (choices.stressUnit == kUnitKsi)
            p.y = PsiFromKsi(p.y);
        // Strain goes first because the stress formula below takes p.x as true strain: 10 percent
        // has to become ln(1.1), about 0.0953, before it is used.
        if (engineeringStrain)
            p.x = TrueStrainFromPercent(p.x);
        if (engineeringStress)
            p.y = TrueStressFromEngineering(p.y, p.x);
    }
    return curve;
}

}  // namespace quorsel
