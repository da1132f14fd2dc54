// Fields of the result lines: the result and Step files, the summary's result
// lines and the area and energy status lines. A value that is no number or
// does not fit its field is never written as asterisks: the first such field is
// kept, and the results output ends the run with kErrResultField. Lines that
// nothing reads by column may widen a field instead (wideF).
#pragma once

#include <string>

#include "base/SolverIo.h"

namespace kolvex {

// A result value that is no number or too large for its field.
constexpr int kErrResultField = 2715;

class ResultFields {
 public:
  // The item whose values follow, named in a failure ("element", its label).
  void item(const char* kind, long label) {
    kind_ = kind;
    label_ = label;
  }
  // Fw.d, Ew.d with the letter D, Iw.
  std::string F(double value, int w, int d, const char* quantity);
  // Fw.d widened as far as a finite value needs: for the lines that nothing
  // reads by column (status lines, the summary's punch force).
  std::string wideF(double value, int w, int d, const char* quantity);
  std::string D(double value, int w, int d, const char* quantity);
  std::string I(long value, int w, const char* quantity);

  // Number of fields that failed so far; a line is written only when this did
  // not change while it was formed.
  int failures() const { return failures_; }
  // The first failed field, as a summary line.
  const std::string& first() const { return first_; }
  // Takes in the fields formed after these on their own (another thread's
  // element lines): as if they had been formed here.
  void merge(const ResultFields& later);

 private:
  static bool fits(const std::string& field, bool finite);
  // Counts the failure, keeps the first one's line and returns the field.
  std::string failed(std::string field, bool finite, const std::string& value, int w, const char* quantity);

  const char* kind_ = nullptr;
  long label_ = 0;
  int failures_ = 0;
  std::string first_;
};

}  // namespace kolvex
