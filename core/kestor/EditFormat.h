// Fixed-width fields of formatted text files (decks, results, summaries, meshes), in
// the manner of Fortran edit descriptors. Always the "C" decimal point; a value that
// does not fit its width is written as that many asterisks.
#pragma once

#include <string>

namespace kestor {

// Iw: the integer right-aligned in w columns.
std::string fmtI(long value, int w);
// Fw.d: d decimals right-aligned in w columns; a negative zero loses its sign, and
// the leading zero of a value below one is dropped when only that makes it fit.
std::string fmtF(double value, int w, int d);
// Ew.d: "0.ddddE+xx" (mantissa below one, d digits), right-aligned in w columns; the
// letter may be 'D'. NaN and infinities are written as words.
std::string fmtE(double value, int w, int d, char letter = 'E');
// nX: n blanks.
std::string fmtX(int n);

}  // namespace kestor
