// How the values of a curve read from a file are to be taken: the strain measure,
// the stress definition and the stress unit the user chose in the curve dialog,
// and the curve in the editor's units (true strain, true stress, psi) they give.
#pragma once

#include "CurveFile.h"
#include "MaterialFolder.h"

#include <string>

namespace quorsel {

// Texts of the choices (UTF-8), as the curve dialog offers them.
inline constexpr const char* kLogarithmic = "logarithmisch";
inline constexpr const char* kEngineering = "Ingenieurdehnung";
inline constexpr const char* kReferredToInitialSection = "auf Ausgangsquerschnitt bezogen";
inline constexpr const char* kUnitPsi = "psi";
inline constexpr const char* kUnitKsi = "ksi";
inline constexpr const char* kUnitMegapascal = "MPa";

struct CurveChoices {
    std::string strainMeasure = kLogarithmic;
    std::string stressDefinition = kLogarithmic;
    std::string stressUnit = kUnitPsi;
};

// The curve as the editor keeps it. Stress-strain curve: stresses in MPa or ksi
// become psi; engineering strains in percent become true strains, and then
// engineering stresses true stresses. Forming-limit curve: engineering strains in
// percent become true strains. Other choices leave the values as they are.
Curve ConvertedCurve(const Curve& raw, CurveKind kind, const CurveChoices& choices);

}  // namespace quorsel
