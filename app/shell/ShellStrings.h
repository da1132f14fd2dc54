#pragma once

#include <string>

// The desktop program's string-table texts that the document shows, by id;
// empty for an id without text.
std::string ShellString(int id);

// Ids the document's code names.
inline constexpr int kStrOutOfMemory = 62802;         // "Kann keinen Speicher belegen!"
inline constexpr int kStrWorkLin = 62998;             // "velt.lin"
inline constexpr int kStrSummaryUnreadable = 62868;   // "Kann die zugehörige .sum-Datei nicht öffnen."
