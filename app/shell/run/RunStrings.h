// The texts of the child runs in the string table.
#pragma once

inline constexpr int IDS_MESHING_CANCELLED = 62840;      // "Netzgenerierung wurde abgebrochen!"
inline constexpr int IDS_TRANSLATION_CANCELLED = 62841;  // "Übersetzung wurde abgebrochen!"
inline constexpr int IDS_SOLVING_FAILED = 62842;         // "Fehler beim Berechnen des Teils!"
inline constexpr int IDS_SOLVING_CANCELLED = 62843;      // "Berechnung wurde abgebrochen!"
inline constexpr int IDS_PRESS_ESC_TO_CANCEL = 62874;    // "Drücken Sie Esc um abzubrechen"
inline constexpr int IDS_PERCENT_DONE = 62964;           // "%d%% fertig"

// Adds the texts above to the string table (again: nothing changes).
void RegisterRunStrings();
