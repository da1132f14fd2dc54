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

// What the global section of an IGES file says of its unit of length.
struct IgesUnitsRead {
    // 1 inches, 2 another valid unit, 0 none readable (no global section, or
    // neither the flag nor the name names a unit).
    int units = 0;
    // The unit flag where it is a valid one (1 to 11 but 3, which defers to
    // the name), else 0; the unit name as written, blanks trimmed.
    int flag = 0;
    std::string name;
    // The flag says inches and the name another unit, or the other way round.
    // Flag 1 and "INCH" are the values a writer leaves standing when it sets
    // no unit, so the one that departs from them is the unit the writer chose:
    // the file is taken in that other unit (units 2), and the reader names the
    // disagreement to the user. (Of two other units the flag's is taken.)
    bool flagAgainstName = false;
    // The unit the file is drawn in, by its unit flag number (1 inch, 2 mm, 4
    // to 11 as iges_unit_code gives them): the flag's, or the name's, or of the
    // two that disagree on inches the one that is not inches; 0 with units 0.
    int code = 0;
};

// The unit of the IGES file (or of its text); a byte-order mark before the
// first record is read as nothing.
IgesUnitsRead iges_read_units(const std::filesystem::path& path);
IgesUnitsRead iges_read_units(std::istream& in);
// iges_read_units(...).units.
int iges_file_units(const std::filesystem::path& path);
int iges_stream_units(std::istream& in);
// IGES unit flag of a unit name (1 inch, 2 mm, 4 ft, 5 mile, 6 m, 7 km, 8 mil,
// 9 micron, 10 cm, 11 microinch), 0 when unrecognised.
int iges_unit_code(std::string_view name);
// Millimetres in one unit of IGES unit flag `code` (25.4 for 1, inches), 0 when the code
// names no unit.
double iges_unit_millimetres(int code);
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
