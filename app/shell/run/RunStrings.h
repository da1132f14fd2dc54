// The texts the child runs show in the status bar, in the string table. What a
// run's end means to the user is said by the document (its messages).
#pragma once

inline constexpr int IDS_PRESS_ESC_TO_CANCEL = 62874;  // "Drücken Sie Esc um abzubrechen"
inline constexpr int IDS_PERCENT_DONE = 62964;         // "%d%% fertig"

// Adds the texts above to the string table (again: nothing changes).
void RegisterRunStrings();
