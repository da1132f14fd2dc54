// Conversion of IGES parameter fields, part names and the power-basis patch of
// the parametric spline surface.
#pragma once

#include "IgesState.h"

#include <string>
#include <string_view>

namespace translators {

// Integer from the first six characters of a field (blanks count as nothing);
// an empty field gives 0. status 0 on success.
void FLD2INT(std::string_view text, int& value, int& status);

// Single-precision real of a field of up to 81 characters; Fortran exponent
// letters E and D are accepted, a malformed exponent is repaired once, a
// magnitude below 1e-7 gives 0. status 0 on success.
void FLD2REAL(std::string_view text, float& value, int& status);

// Blanks the text from the first "." that follows an exponent letter.
void FIXEXP(std::string& text);

// 1 when value is among list[0 .. n-1].
int FINDTYPE(int value, const int* list, int n);

// Sets the entity's part name and writes a "PART" record when it changes.
void PARTNAME(IgesState& s, int& colour, int view, std::string& name, int idrec);

void PATCH114(const float c[48], float u, float v, float& x, float& y, float& z);
float BICUBIC16(const float c[16], float u, float v);

}  // namespace translators
