// The global section of an IGES file: the model space scale and the unit,
// checked so that a file whose sizes cannot be trusted says so.
#include "IgesGlobal.h"

#include "IgesGlobalFields.h"
#include "IgesState.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace translators {

namespace {

// A parameter without its surrounding blanks.
std::string trimmed(const std::string& f) {
  const size_t first = f.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : f.substr(first, f.find_last_not_of(' ') - first + 1);
}

// Takes its argument by value so that upper-casing leaves the caller's text, which goes into the
// warning, as it was.
bool knownUnitName(std::string n) {
  for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static const char* names[] = {"IN", "INCH", "MM", "FT", "MI", "M", "KM", "MIL", "UM", "CM", "UIN"};
  for (const char* k : names)
    if (n == k) return true;
  return false;
}

}  // namespace

// Only warns: neither the scale nor the unit is stored in the state here, and parameters that are
// absent or blank pass without a message.
void checkGlobal(IgesState& s, const std::string& text) {
  if (text.empty()) return;
  std::vector<std::string> f = kestor::igesGlobalFields(text, 30);
  for (std::string& field : f) field = trimmed(field);
  auto warn = [&](const std::string& line) {
    s.log(line);
    s.console(line);
  };
  if (f.size() >= 13 && !f[12].empty()) {
    std::string v = f[12];
    // strtod does not read a Fortran 'D' exponent; it would stop at the letter and take "1.0D-3"
    // as 1.
    for (char& c : v)
      if (c == 'D' || c == 'd') c = 'E';
    char* end = nullptr;
    const double scale = std::strtod(v.c_str(), &end);
    // Written as a negated comparison so that a NaN is reported along with zero and negative
    // scales.
    if (end == v.c_str() || !(scale > 0))
      warn("WARNING: MODEL SPACE SCALE " + f[12] + " IS NOT POSITIVE: THE COORDINATES ARE TAKEN AS THEY STAND");
  }
  if (f.size() >= 14 && !f[13].empty()) {
    char* end = nullptr;
    const long flag = std::strtol(f[13].c_str(), &end, 10);
    const std::string name = f.size() >= 15 ? f[14] : std::string();
    // Flag 3 leaves the unit to the name in the next parameter, so 3 with "inch" is known, while 3
    // with a blank name, or flag 12, gives the warning.
    const bool known = end != f[13].c_str() && flag >= 1 && flag <= 11 && (flag != 3 || knownUnitName(name));
    if (!known)
      warn("WARNING: UNKNOWN UNIT FLAG " + f[13] + (name.empty() ? "" : " (" + name + ")") +
           ": THE COORDINATES ARE TAKEN AS MILLIMETRES");
  }
}

}  // namespace translators
