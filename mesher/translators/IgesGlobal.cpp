// The global section of an IGES file: the model space scale and the unit,
// checked so that a file whose sizes cannot be trusted says so.
#include "IgesGlobal.h"

#include "IgesState.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace translators {

namespace {

// The parameters of the global section (Hollerith texts without their count).
std::vector<std::string> globalFields(const std::string& g) {
  std::vector<std::string> out;
  char pd = ',', rd = ';';
  size_t i = 0;
  auto field = [&](std::string& f) {
    f.clear();
    while (i < g.size() && g[i] == ' ') ++i;
    size_t j = i;
    while (j < g.size() && std::isdigit(static_cast<unsigned char>(g[j]))) ++j;
    if (j > i && j < g.size() && (g[j] == 'H' || g[j] == 'h')) {
      const size_t n = std::strtoul(g.substr(i, j - i).c_str(), nullptr, 10);
      const size_t take = std::min(n, g.size() - (j + 1));
      f = g.substr(j + 1, take);
      i = j + 1 + take;
      while (i < g.size() && g[i] != pd && g[i] != rd) ++i;
    } else {
      while (i < g.size() && g[i] != pd && g[i] != rd) f += g[i++];
      while (!f.empty() && f.back() == ' ') f.pop_back();
    }
    const bool more = i < g.size() && g[i] == pd;
    if (i < g.size()) ++i;
    return more;
  };
  std::string f;
  bool more = field(f);
  if (f.size() == 1) pd = f[0];
  out.push_back(f);
  while (more && out.size() < 30) {
    more = field(f);
    if (out.size() == 1 && f.size() == 1) rd = f[0];
    out.push_back(f);
  }
  return out;
}

bool knownUnitName(std::string n) {
  for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static const char* names[] = {"IN", "INCH", "MM", "FT", "MI", "M", "KM", "MIL", "UM", "CM", "UIN"};
  for (const char* k : names)
    if (n == k) return true;
  return false;
}

}  // namespace

void checkGlobal(IgesState& s, const std::string& text) {
  if (text.empty()) return;
  const std::vector<std::string> f = globalFields(text);
  auto warn = [&](const std::string& line) {
    s.log(line);
    s.console(line);
  };
  if (f.size() >= 13 && !f[12].empty()) {
    std::string v = f[12];
    for (char& c : v)
      if (c == 'D' || c == 'd') c = 'E';
    char* end = nullptr;
    const double scale = std::strtod(v.c_str(), &end);
    if (end == v.c_str() || !(scale > 0))
      warn("WARNING: MODEL SPACE SCALE " + f[12] + " IS NOT POSITIVE: THE COORDINATES ARE TAKEN AS THEY STAND");
  }
  if (f.size() >= 14 && !f[13].empty()) {
    char* end = nullptr;
    const long flag = std::strtol(f[13].c_str(), &end, 10);
    const std::string name = f.size() >= 15 ? f[14] : std::string();
    const bool known = end != f[13].c_str() && flag >= 1 && flag <= 11 && (flag != 3 || knownUnitName(name));
    if (!known)
      warn("WARNING: UNKNOWN UNIT FLAG " + f[13] + (name.empty() ? "" : " (" + name + ")") +
           ": THE COORDINATES ARE TAKEN AS MILLIMETRES");
  }
}

}  // namespace translators
