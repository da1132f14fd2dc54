// The one table of exact unit factors. The solver keeps lengths in inches, forces in
// pound-force, stresses in psi and energies in inch-pound-force; every program and
// library takes its conversion factors from here.
#pragma once

namespace kestor {

// Length.
inline constexpr double kMillimetresPerInch = 25.4;
inline constexpr double kCentimetresPerInch = 2.54;
inline constexpr double kMetresPerInch = 0.0254;
inline constexpr double kFeetPerInch = 1.0 / 12.0;
inline constexpr double kInchesPerMillimetre = 1.0 / kMillimetresPerInch;

// Force and mass (a kilogram-force per pound-force equals a kilogram per pound).
inline constexpr double kNewtonsPerPoundForce = 4.4482216152605;
inline constexpr double kKilogramsPerPound = 0.45359237;
inline constexpr double kTonnesPerPound = 0.45359237e-3;

// Stress and energy.
inline constexpr double kPascalsPerPsi = kNewtonsPerPoundForce / (kMetresPerInch * kMetresPerInch);
inline constexpr double kMegapascalsPerPsi = kNewtonsPerPoundForce / (kMillimetresPerInch * kMillimetresPerInch);
inline constexpr double kJoulesPerInchPound = kMetresPerInch * kNewtonsPerPoundForce;

static_assert(kMegapascalsPerPsi == kPascalsPerPsi * 1e-6, "one MPa factor whichever way it is formed");
static_assert(kCentimetresPerInch == kMillimetresPerInch / 10);

}  // namespace kestor
