#pragma once

#include <string>

// The desktop program's string-table texts that the document shows, by id;
// empty for an id without text.
std::string ShellString(int id);

// Ids the document's code names.
inline constexpr int kStrOutOfMemory = 62802;         // "Kann keinen Speicher belegen!"
inline constexpr int kStrWorkLin = 62998;             // "velt.lin"
inline constexpr int kStrSummaryUnreadable = 62868;   // "Kann die zugehörige .sum-Datei nicht öffnen."
inline constexpr int kStrNoMaterial = 62812;          // "Bitte erst ein Material auswählen!"
inline constexpr int kStrPolygonSelection = 62830;    // "Diese Funktion kann nicht mit Polygonselektion ..."
inline constexpr int kStrConditionOffPart = 62832;    // "Randbedingungen müssen auf dem Teil definiert werden!"
inline constexpr int kStrTopViewOnly = 62877;         // "Punkte für Druck können nur in Aufsicht modifiziert werden"
inline constexpr int kStrTooManySurfaces = 62914;     // "Zu viele Flächen selektiert."
inline constexpr int kStrPickOnBoundary = 63005;      // "Bitte selektieren Sie einen Punkt am Rand!"
inline constexpr int kStrWeldedBlankArea = 63133;     // "Berechne Fläche der geschweißten Platinen ..."
inline constexpr int kStrPressurePadArea = 63134;     // "Berechne Druckfläche ..."
inline constexpr int kStrTrimArea = 63135;            // "Berechne Beschnittfläche ..."
inline constexpr int kStrPickOnCutout = 63167;        // "Bitte picken Sie einen Punkt am Ausschnitt!"
inline constexpr int kStrResultsOutOfDate = 63374;   // "Ergebnisse veraltet: ..."
