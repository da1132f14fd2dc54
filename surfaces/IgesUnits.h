#pragma once

#include "IgesGlobalFields.h"

#include <cstddef>
#include <filesystem>
#include <istream>
#include <string>
#include <string_view>

// The unit of an IGES file from its global section, and the cutting of an IGES
// parameter text into the data columns of its records.

// The joined global section and the walk over its parameters (kestor's field reader).
using IgesGlobalText = kestor::IgesGlobalText;

// Capacity of the joined global section (28 records); longer sections are cut.
using kestor::kIgesGlobalCapacity;

// Parameter walk modes of iges_next_global_field.
enum IgesFieldMode : int { IGES_FIELD_TEXT = 0, IGES_FIELD_INTEGER = 1, IGES_FIELD_REAL = 2, IGES_FIELD_FIRST = 3 };

// 1 when the file is in inches, 2 when it names another valid unit, 0 when it
// cannot be opened, has no readable global section or names no valid unit.
int iges_file_units(const std::filesystem::path& path);
// The same for the text of an IGES file (0 for no readable global section or unit).
int iges_stream_units(std::istream& in);
// IGES unit flag of a unit name (1 inch, 2 mm, 4 ft, 5 mile, 6 m, 7 km, 8 mil,
// 9 micron, 10 cm, 11 microinch), 0 when unrecognised.
int iges_unit_code(std::string_view name);
// The next parameter of the global section: in mode 3 the first one (which may set
// the delimiter), in mode 0 a Hollerith text (its characters), in modes 1 and 2 a
// number's text. Never reads past the text; an exhausted text gives "".
std::string iges_next_global_field(IgesGlobalText& global, int mode);

// Copies the next piece of the parameter text, at most width (72) characters,
// into piece (room for width + 1) and returns where the rest begins. A rest
// shorter than width is copied whole; otherwise the piece ends after the last
// comma within its width (a comma in its first character does not count), or
// holds exactly width characters when there is none.
const char* iges_split_parameters(const char* text, char* piece, int width = 72);
