// Checks of the global section of an IGES file.
#pragma once

#include <string>

namespace translators {

struct IgesState;

// Warns (console and "trans.msg") when the model space scale is not positive
// or the unit flag names no known unit. text: columns 1-72 of the global
// records joined.
void checkGlobal(IgesState& s, const std::string& text);

}  // namespace translators
