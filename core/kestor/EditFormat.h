// Fixed-width fields of formatted text files (decks, results, summaries, meshes), in
// the manner of Fortran edit descriptors. Always the "C" decimal point; a value that
// does not fit its width is written as that many asterisks.
#pragma once

#include <string>

namespace kestor {

// Iw: the integer right-aligned in w columns.
std::string fmtI(long value, int w);
// Iw.m: the same with at least m digits, zero-filled on the left.
std::string fmtI(long value, int w, int m);
// Fw.d: d decimals right-aligned in w columns; a negative zero loses its sign, and
// the leading zero of a value below one is dropped when only that makes it fit.
std::string fmtF(double value, int w, int d);
// Ew.d: "0.ddddE+xx" (mantissa below one, d digits), right-aligned in w columns; the
// letter may be 'D'. NaN and infinities are written as words.
std::string fmtE(double value, int w, int d, char letter = 'E');

// The variants of an Ew.d field some file formats use.
struct EForm {
    char letter = 'E';
    // false: ".ddddE+xx" without the zero, as the LIN files write their values.
    bool leadingZero = true;
    // true: an exponent beyond 99 is written with three digits and widens the field by
    // one column, where the plain field would be asterisks.
    bool wideExponent = false;
};
std::string fmtE(double value, int w, int d, const EForm& form);
// nX: n blanks.
std::string fmtX(int n);

// A figure shown to d decimals (no width), rounded half away from zero on its first
// `significant` digits, the digits it carries (7 for a value kept as a float), and not
// on its binary expansion: 0.1695 is "0.170" whether it is stored a little below or
// a little above. NaN and infinities are written as words.
std::string fmtRounded(double value, int d, int significant);

// The text in capitals, as the console programs write their messages.
std::string inCapitals(std::string text);

}  // namespace kestor
