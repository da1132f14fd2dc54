/*
 * Sends element messages to the summary, console or debug file, either at once or, while hold_ is
 * set, through a list that flush writes out later.
 */
#include "base/Solver.h"

namespace kolvex {

namespace {

RunFile& unitFile(Solver& s, ElementNotes::Unit unit) {
  switch (unit) {
    case ElementNotes::kSummary: return s.sum;
    case ElementNotes::kConsole: return s.con;
    default: return s.dbg;
  }
}

}  // namespace

void ElementNotes::line(Solver& s, Unit unit, const std::string& text) {
  if (hold_) {
    lines_.emplace_back(unit, text);
  } else {
    unitFile(s, unit).line(text);
  }
}

// Keeps the order of arrival and leaves hold_ unchanged.
void ElementNotes::flush(Solver& s) {
  for (const auto& [unit, text] : lines_) unitFile(s, unit).line(text);
  lines_.clear();
}

}  // namespace kolvex
