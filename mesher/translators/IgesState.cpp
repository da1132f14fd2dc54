/*
 * Allocates the tables one translation works on, formats its log records and moves parameter lines
 * to and from their work file. Log text is joined piece by piece in a Rec and handed to
 * IgesState::log, which passes it to leftOutNames even when no message file is open. The gap
 * helpers keep slot numbers right when a run of the point buffer is reversed or moved.
 */
#include "IgesState.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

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
  if (!text.empty() && text.front() != ' ') gap();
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

FloatTable::FloatTable(size_t n) : p_(static_cast<float*>(std::calloc(n, sizeof(float)))), n_(n) {
  if (p_ == nullptr) throw std::bad_alloc();
}

FloatTable::~FloatTable() { std::free(p_); }

IgesState::IgesState()
    : IGLINE(blankLine()),
      FIELDS(MAXFIELDS + 1),
      PX(MAXPTBUF + 1),
      PY(MAXPTBUF + 1),
      PZ(MAXPTBUF + 1),
      PPAR(MAXPTBUF + 1),
      BSPBAS(static_cast<size_t>(MAXDEG126 + 1) * (MAXBSPBAS + 1)) {}

bool IgesState::putLine(int rec, const IgesLine& line) {
  char buf[SC8REC];
  std::copy(line.begin(), line.end(), buf);
  // Marks the record as written in the byte after the line; getLine tests the same index, so the
  // two must change together.
  buf[81] = 1;
  return sc8.write(rec, buf);
}

bool IgesState::getLine(int rec, IgesLine& line) const {
  char buf[SC8REC];
  if (!sc8.read(rec, buf) || buf[81] != 1) return false;
  std::copy(buf, buf + 81, line.begin());
  return true;
}

void IgesState::MSGOUT(std::string_view text) const {
  if (msgout) msgout(text);
}

void IgesState::console(std::string_view text) const {
  if (conout) {
    conout(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void IgesState::log(std::string_view text) const {
  leftOutNames.take(text);
  if (msg == nullptr) return;
  std::fputc(' ', msg);
  std::fwrite(text.data(), 1, text.size(), msg);
  std::fputc('\n', msg);
}

namespace {

bool within(const SlotGap& g, int a, int b) { return g.from >= a && g.from <= b && g.to >= a && g.to <= b; }

}  // namespace

// The ends swap roles so that the gap still runs forward in the reversed slots: in slots 1 to 10,
// a gap from 3 to 4 becomes 7 to 8. A gap with only one end inside stays as it is.
SlotGap mirrored(SlotGap g, int a, int b) { return within(g, a, b) ? SlotGap{a + b - g.to, a + b - g.from} : g; }

void mirrorGaps(std::vector<SlotGap>& gaps, int a, int b) {
  for (SlotGap& g : gaps) g = mirrored(g, a, b);
}

void shiftGaps(std::vector<SlotGap>& gaps, int a, int b, int by) {
  for (SlotGap& g : gaps)
    if (within(g, a, b)) g = {g.from + by, g.to + by};
}

}  // namespace translators
