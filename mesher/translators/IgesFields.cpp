/*
 * Converts the text of IGES parameter fields to numbers, picks the part name an entity is written
 * under, and evaluates a bicubic patch from its coefficients. The field readers report failure
 * through a status; a real is rewritten into a form strtod accepts and gets one second try after
 * FIXEXP has cut its tail. Part naming keeps its memory in IgesState: LASTPART suppresses repeated
 * PART records, while PARTLST and NPARTS hold the distinct names. Group names must be in GRPNAME
 * before PARTNAME can find them.
 */
#include "IgesFields.h"

#include "LinOutput.h"

#include <cfloat>
#include <cmath>
#include <cctype>
#include <cstdlib>

namespace translators {

// Blanks are skipped even between digits, so "1 2" gives 12. On status 1 value keeps what the
// caller had in it.
void FLD2INT(std::string_view text, int& value, int& status) {
  status = 0;
  const std::string_view buf = text.substr(0, 6);
  long v = 0;
  int sign = 1;
  bool seenSign = false, seenDigit = false;
  for (char c : buf) {
    if (c == ' ') continue;
    if ((c == '+' || c == '-') && !seenSign && !seenDigit) {
      seenSign = true;
      if (c == '-') sign = -1;
    } else if (c >= '0' && c <= '9') {
      seenDigit = true;
      v = v * 10 + (c - '0');
    } else {
      status = 1;
      return;
    }
  }
  value = static_cast<int>(sign * v);
}

namespace {

// A list-directed read of one real: optional sign, digits with an optional
// point, an optional exponent (letter E, e, D, d with optional sign, or a bare
// sign). Leading blanks are passed over and a blank ends the value.
bool readReal(std::string_view text, double& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  size_t end = i;
  while (end < text.size() && text[end] != ' ') ++end;
  const std::string_view t = text.substr(i, end - i);
  if (t.empty()) return false;
  std::string norm;
  size_t p = 0;
  if (t[p] == '+' || t[p] == '-') norm += t[p++];
  size_t digits = 0;
  while (p < t.size() && std::isdigit(static_cast<unsigned char>(t[p]))) {
    norm += t[p++];
    ++digits;
  }
  if (p < t.size() && t[p] == '.') {
    norm += t[p++];
    while (p < t.size() && std::isdigit(static_cast<unsigned char>(t[p]))) {
      norm += t[p++];
      ++digits;
    }
  }
  // A lone sign or point is no number; without a digit the exponent is not even looked at.
  if (digits == 0) return false;
  if (p < t.size()) {
    const char e = t[p];
    if (e == 'E' || e == 'e' || e == 'D' || e == 'd') ++p;
    else if (e != '+' && e != '-') return false;
    // Every exponent form becomes 'E', since strtod knows neither 'D' nor a bare sign: "1.5D3"
    // turns into "1.5E3" and "2.5-3" into "2.5E-3".
    norm += 'E';
    if (p < t.size() && (t[p] == '+' || t[p] == '-')) norm += t[p++];
    size_t ed = 0;
    while (p < t.size() && std::isdigit(static_cast<unsigned char>(t[p]))) {
      norm += t[p++];
      ++ed;
    }
    if (ed == 0 || p != t.size()) return false;
  }
  char* stop = nullptr;
  const double v = std::strtod(norm.c_str(), &stop);
  if (stop == nullptr || *stop != '\0' || !std::isfinite(v)) return false;
  value = v;
  return true;
}

}  // namespace

void FIXEXP(std::string& text) {
  if (text.size() < 81) text.resize(81, ' ');
  for (size_t i = 0; i < 81; ++i) {
    if (text[i] != 'e' && text[i] != 'E') continue;
    const size_t dot = text.find('.', i + 1);
    if (dot != std::string::npos && dot < 81) {
      for (size_t k = dot; k < 81; ++k) text[k] = ' ';
      return;
    }
  }
}

void FLD2REAL(std::string_view text, float& value, int& status) {
  status = 0;
  value = 0.0f;
  if (text.empty()) return;
  std::string buf(text.substr(0, 81));
  buf.resize(81, ' ');
  double v = 0;
  if (!readReal(buf, v)) {
    // readReal stops at the first blank, so blanking the tail is enough to shorten the value:
    // "1.5E3.2" fails, becomes "1.5E3" and reads as 1500.
    FIXEXP(buf);
    v = 0;
    if (!readReal(buf, v)) {
      status = 1;
      return;
    }
  }
  // Values beyond single precision cannot be carried by the translation.
  if (std::fabs(v) > FLT_MAX) {
    status = 2;
    return;
  }
  if (v > -1.0e-7 && v < 1.0e-7) v = 0;
  value = static_cast<float>(v);
}

int FINDTYPE(int value, const int* list, int n) {
  for (int i = 0; i < n; ++i)
    if (list[i] == value) return 1;
  return 0;
}

namespace {

std::string threeDigits(int v) {
  // Keeps the number at three characters, so that the composed name stays at eight.
  if (v >= 1000) return "AAA";
  char b[16];
  std::snprintf(b, sizeof b, "%03d", v);
  return b;
}

}  // namespace

void PARTNAME(IgesState& s, int& colour, int view, std::string& name, int idrec) {
  bool chosen = false;
  if (s.IBLANK == 1 && s.SOLIDSEEN == 0) {
    name = "BLANKPAR";
    chosen = true;
  }
  if (!chosen && idrec > 0) {
    IdxRec rec{};
    // grp counts from 1. A number beyond the table, as GROUP402 leaves when the table is full,
    // falls through to the colour and view name.
    if (s.sc5.read(idrec, &rec) && rec.grp > 0 && rec.grp <= static_cast<int>(s.GRPNAME.size())) {
      name = s.GRPNAME[static_cast<size_t>(rec.grp - 1)];
      chosen = true;
    }
  }
  if (!chosen) {
    char lead = 'C';
    // The sign moves into the lead letter and the caller's colour becomes positive: colour -5 in
    // view 2 gives "N005V002" and returns 5.
    if (colour < 0) {
      lead = 'N';
      colour = -colour;
    }
    name = std::string(1, lead) + threeDigits(colour) + "V" + threeDigits(view < 0 ? -view : view);
  }
  name.resize(8, ' ');
  // Compared after padding, because LASTPART holds the padded form; a shorter group name would
  // otherwise never match.
  if (name == s.LASTPART) return;
  // With the table full no record is written and LASTPART stays, though the caller still receives
  // the new name.
  if (s.NPARTS >= MAXPARTS) return;
  if (s.lin != nullptr) std::fprintf(s.lin, "PART %s\n", name.c_str());
  s.LASTPART = name;
  bool known = false;
  for (int i = 0; i < s.NPARTS; ++i)
    if (s.PARTLST[static_cast<size_t>(i)] == name) known = true;
  if (!known) {
    s.PARTLST.push_back(name);
    ++s.NPARTS;
  }
}

float BICUBIC16(const float c[16], float u, float v) {
  float value = 0;
  float vj = 1;
  for (int j = 0; j < 4; ++j) {
    float ui = 1;
    for (int i = 0; i < 4; ++i) {
      // The power of u runs fastest: c[4 * j + i] belongs to u^i v^j, so c[6] multiplies u^2 v.
      value += c[4 * j + i] * ui * vj;
      ui *= u;
    }
    vj *= v;
  }
  return value;
}

void PATCH114(const float c[48], float u, float v, float& x, float& y, float& z) {
  x = BICUBIC16(c, u, v);
  y = BICUBIC16(c + 16, u, v);
  z = BICUBIC16(c + 32, u, v);
}

}  // namespace translators
