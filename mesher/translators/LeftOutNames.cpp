#include "LeftOutNames.h"

namespace translators {

namespace {

// The line without blanks at its ends, one blank for each run inside and none
// before a comma or a closing parenthesis (the record writer pads its numbers).
std::string tidy(std::string_view line) {
  std::string text;
  for (const char c : line) {
    const bool blank = c == ' ' || c == '\t' || c == '\r';
    if (!blank) {
      if ((c == ',' || c == ')') && !text.empty() && text.back() == ' ') text.pop_back();
      text += c;
    } else if (!text.empty() && text.back() != ' ') {
      text += ' ';
    }
  }
  if (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

void LeftOutNames::take(std::string_view line) {
  std::string text = tidy(line);
  if (text.empty()) return;
  if (text.rfind("LEFT OUT:", 0) != 0) {
    if (!withReasons_) return;
    said_.push_back(std::move(text));
    if (said_.size() > kReasonLines) said_.erase(said_.begin());
    return;
  }
  for (std::size_t i = 0; i < said_.size(); ++i) text += (i == 0 ? ": " : "; ") + said_[i];
  names_.push_back(std::move(text));
  said_.clear();
}

}  // namespace translators
