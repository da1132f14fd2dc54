// Groups (402 forms 1, 7, 14, 15) name the LIN parts of their members: by
// their name property (406 form 15) or "G402N" and the group number.
#pragma once

#include "IgesState.h"

#include <string>

namespace translators {

// Registers the group whose parameter data starts at P record prec: its
// members' type records get the group's number, the part-name table its name.
void GROUP402(IgesState& s, int prec);

// The name of a name property (406 form 15) at P record prec, padded to 8
// characters; false when it has none.
bool NAME406(IgesState& s, int prec, std::string& name);

}  // namespace translators
