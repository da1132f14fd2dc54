// The entities a translation left out, each named on one line for the user.
// "trans.msg" names each with a line "LEFT OUT: ..." after the lines that say
// why (a knot sequence out of order, a reading error); those stand only in
// "trans.msg", which the desktop program's translation leaves in a work folder
// that goes. Each name here carries the entity's own lines said before it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace translators {

class LeftOutNames {
 public:
  // The lines of the entity in hand are kept as its reason (IGES); without
  // them each "LEFT OUT" line stands alone, as VDA-FS writes its reason on it.
  explicit LeftOutNames(bool withReasons) : withReasons_(withReasons) {}

  // Takes one line written to "trans.msg".
  void take(std::string_view line);
  // A new entity begins: what was said before is not about it.
  void beginEntity() { said_.clear(); }
  // "LEFT OUT: ENTITY OF TYPE 128, D RECORD 7: S KNOTS NOT IN ORDER ...", one
  // for each line "LEFT OUT", in their order.
  const std::vector<std::string>& names() const { return names_; }

  // The lines of an entity kept as its reason: the last ones said before it.
  static constexpr std::size_t kReasonLines = 3;

 private:
  bool withReasons_;
  std::vector<std::string> said_;
  std::vector<std::string> names_;
};

}  // namespace translators
