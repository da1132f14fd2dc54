#include "IgesState.h"

#include <cstdio>

namespace translators {

IgesLine blankLine() {
  IgesLine line;
  line.fill(' ');
  return line;
}

void Rec::gap() {
  if (!text_.empty() && text_.back() != ' ') text_ += ' ';
}

Rec& Rec::operator<<(std::string_view text) {
  text_ += text;
  return *this;
}

Rec& Rec::operator<<(int value) {
  gap();
  text_ += std::to_string(value);
  return *this;
}

Rec& Rec::operator<<(float value) {
  gap();
  char b[32];
  std::snprintf(b, sizeof b, "%.9g", static_cast<double>(value));
  text_ += b;
  return *this;
}

IgesState::IgesState()
    : IGLINE(blankLine()),
      FIELDS(MAXFIELDS + 1, 0.0f),
      PX(MAXPTBUF + 1, 0.0f),
      PY(MAXPTBUF + 1, 0.0f),
      PZ(MAXPTBUF + 1, 0.0f),
      PPAR(MAXPTBUF + 1, 0.0f),
      BSPBAS(static_cast<size_t>(MAXDEG126 + 1) * (MAXBSPBAS + 1), 0.0f) {}

void IgesState::MSGOUT(std::string_view text) const {
  if (msgout) msgout(text);
}

void IgesState::log(std::string_view text) const {
  if (msg == nullptr) return;
  std::fputc(' ', msg);
  std::fwrite(text.data(), 1, text.size(), msg);
  std::fputc('\n', msg);
}

}  // namespace translators
