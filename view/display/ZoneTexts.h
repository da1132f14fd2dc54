#pragma once

#include <string>
#include <vector>

namespace viewdisplay {

// The zone names of the forming-zone (13) and safety-zone (14) legends from
// the string table, bottom entry first (UTF-8); empty for other quantities.
std::vector<std::string> ZoneTexts(int quantity);

}  // namespace viewdisplay
