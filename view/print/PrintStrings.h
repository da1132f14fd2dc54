// The string-table texts of the printouts by id: the shell's texts, and the
// few that only the printouts use.
#pragma once

#include <string>

namespace view {

std::string PrintString(int id);

inline constexpr int kStrFileName = 62944;          // "Dateiname :    "
inline constexpr int kStrMaterialType = 62945;      // "Materialtyp:"
inline constexpr int kStrMaterialThickness = 62946; // "Materialdicke:"
inline constexpr int kStrOffset = 62947;            // "Offset:"
inline constexpr int kStrBlankHolderForce = 62948;  // "Niederhalterkraft #"
inline constexpr int kStrDrawBead = 62949;          // "Ziehsicke #"
inline constexpr int kStrNotes = 62950;             // "Anmerkung:"
inline constexpr int kStrMinRectangle = 62951;      // "Min. Rechteckplatine:"
inline constexpr int kStrPressurePad = 62952;       // "Druck #"
inline constexpr int kStrBlankArea = 62953;         // "Platinenfläche:"
inline constexpr int kStrBlankPerimeter = 62954;    // "Platinenumfang:"
inline constexpr int kStrBlankWeight = 62955;       // "Platinengewicht:"
inline constexpr int kStrNotAvailable = 62961;      // "N/A"
inline constexpr int kStrStandardCutArea = 63070;   // "Fläche Standardzuschnitt:"
inline constexpr int kStrProcessConditions = 63114; // "Prozessbedingungen"
inline constexpr int kStrTonUs = 63010;             // "ton(US)", the holder force's unit on the panel
inline constexpr int kStrTonneMetric = 63013;       // "Tonne (metrisch)"
inline constexpr int kStrMaterials = 63115;         // "Materialien"
inline constexpr int kStrType = 63116;              // "Typ:"
inline constexpr int kStrThickness = 63117;         // "Dicke:"
inline constexpr int kStrToConfirm = 63351;         // "Zu prüfen:"

}  // namespace view
