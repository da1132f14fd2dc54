// The records and number fields of a LIN file, as every LIN reader takes them: where a
// record ends, what a real field reads as, and which values the readers take as geometry.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace kestor {

// The next record of `file` into `out`, without its line end: a line feed, a carriage
// return and a line feed, or a carriage return alone (as some writers end their lines)
// each end one record. At most `keep` characters are kept; `length` receives how many the
// record had. False at the end of the file.
bool readLinRecord(std::FILE* file, std::string& out, std::size_t keep, std::size_t& length);

// The columns of a record every LIN reader reads (the rest of a longer record is no
// field of it).
inline constexpr std::size_t kLinRecordColumns = 80;

// A real field: blanks anywhere in it are ignored and a blank field reads as 0; the
// number is [sign] digits [. digits] [exponent], the exponent "E" or "D" with an optional
// sign and digits, or a sign and digits alone ("1.5-3", as Fortran writes it). False for
// anything else, and for a value too large for a double.
bool readLinReal(std::string_view field, double& value);

// The largest magnitude a LIN reader takes for a value of the file (a coordinate, a knot,
// a weight, a parameter): ten kilometres in millimetres. A larger one is a field run
// over by a longer number or overwritten, and whatever it belongs to is refused with a
// message, "coordinate out of range": a surface of such a size gives the desktop program
// an element size beyond any part and the preparation no end to its subdivision.
inline constexpr double kMaxLinValue = 1.0e7;
inline bool linValueInRange(double value) { return std::fabs(value) <= kMaxLinValue; }

// The part of the blank outline: its lines and surfaces are read but not meshed.
inline constexpr std::string_view kBlankOutlinePart = "BLANKPAR";
// Whether what a file reads into part `part` is meshed: a part is named, and it is not
// the blank outline.
inline bool linPartMeshed(std::string_view part) { return !part.empty() && part != kBlankOutlinePart; }

}  // namespace kestor
