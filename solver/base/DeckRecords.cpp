/*
 * Reads the input deck at two levels. The line functions take whole records, move from separator
 * to separator and echo what they pass to the debug file, while FreeRead splits records into
 * single values. Failures go through deck_read_failure, which writes the report and sets merror;
 * the functions then return false or the FreeRead object turns false. A block is typically entered
 * with next_block or next_block_after, which leave its title in s.deckTitle, and its values are
 * then read from the records that follow.
 */
#include "base/DeckRecords.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "base/RunFiles.h"

namespace kolvex {

// With skip 1 the loop ends at a separator, which is left in record; with any other value it ends
// after one record. At the end of the deck record keeps its earlier content, so callers must test
// deckReadStatus before using it.
void read_deck_line(Solver& s, DeckFile& deck, RunFile& msg, int skip, std::string& record, int echo) {
  for (;;) {
    std::string text;
    if (!deck.next(text)) {
      s.deckReadStatus = -1;
      msg.free("The format of this file may not be up to date");
      msg.free("Please load it through the Graphic Interface to update it.");
      msg.free("However, if it persists, please send the ");
      msg.free("file " + trimRight(deck.path()) + " to support@qzv.example");
      return;
    }
    s.deckReadStatus = 0;
    record = record80(text);
    if (echo == 1) msg.line(record);
    if (skip != 1) return;
    if (isSeparator(record)) return;
  }
}

void copy_deck_lines(Solver& s, DeckFile& deck, RunFile& target) {
  deck.rewind();
  std::string record;
  // 1 skips through the next separator and 0 takes one record, so this passes four separators and
  // three single records. Echo is off, so none of them reaches target.
  const int pattern[] = {1, 0, 0, 1, 1, 0, 1};
  for (int skip : pattern) {
    read_deck_line(s, deck, target, skip, record, 0);
  }
  std::string text;
  while (deck.next(text)) target.line(record80(text));
}

// The cut to n - 1 characters comes first, then trimming and padding. "AB CDEF" with n = 5 and
// fieldLength 6 gives "AB C" and two blanks; n = 0 or 1 gives a field of blanks only.
std::string copy_text_field(const std::string& source, std::size_t fieldLength, std::size_t n) {
  std::string head = source.substr(0, n > 0 ? n - 1 : 0);
  std::string field = trimRight(head);
  if (field.size() > fieldLength) field.resize(fieldLength);
  field.resize(fieldLength, ' ');
  return field;
}

// Replaces any code already in merror, unlike write_failure, which keeps the first one.
void deck_read_failure(Solver& s, DeckFile& deck, int code, const std::string& detail) {
  report_failure(s, {"Error while reading the input file " + trimRight(deck.path()), detail}, " merror =", code);
  s.merror = code;
}

bool skip_to_separator(Solver& s, const char* block) {
  std::string record;
  read_deck_line(s, s.deck, s.dbg, 1, record, 1);
  if (s.deckReadStatus == 0) return true;
  deck_read_failure(s, s.deck, kErrDeckEnd, std::string("the deck ends inside ") + block);
  return false;
}

bool read_title(Solver& s, const char* block) {
  // Blanked first, so that a deck ending here does not leave the title of the previous block in
  // place.
  s.deckTitle = std::string(80, ' ');
  read_deck_line(s, s.deck, s.dbg, 0, s.deckTitle, 1);
  if (s.deckReadStatus == 0) return true;
  deck_read_failure(s, s.deck, kErrDeckEnd, std::string("the deck ends before ") + block);
  return false;
}

bool next_block(Solver& s, const char* block) {
  std::string record;
  read_deck_line(s, s.deck, s.dbg, 1, record, 1);
  if (s.deckReadStatus != 0) {
    deck_read_failure(s, s.deck, kErrDeckEnd, std::string("the deck ends before ") + block);
    return false;
  }
  return read_title(s, block);
}

// Separators are tested before blanks, and each record is echoed before it is judged, so the
// rejected line is also the last one in the debug file.
bool next_block_after(Solver& s, const char* blockRead, const char* block) {
  std::string text;
  while (s.deck.next(text)) {
    const std::string record = record80(text);
    s.dbg.line(record);
    if (isSeparator(record)) return read_title(s, block);
    if (record.find_first_not_of(' ') == std::string::npos) continue;
    deck_read_failure(s, s.deck, kErrDeckValue,
                      std::string("a record of ") + blockRead + " beyond what its counts give: \"" + trimRight(record) +
                          "\" (a record given twice, or a count that does not hold)");
    return false;
  }
  deck_read_failure(s, s.deck, kErrDeckEnd, std::string("the deck ends before ") + block);
  return false;
}

// Goes to the deck directly, so the record is not echoed and deckReadStatus stays as it was.
bool skip_record(Solver& s, DeckFile& deck, const char* what) {
  std::string text;
  if (!deck.next(text)) {
    deck_read_failure(s, deck, kErrDeckEnd, std::string("the deck ends inside ") + what);
    return false;
  }
  return true;
}

// Nothing is read until the first extraction. The text behind what is kept as a pointer and must
// outlive the object.
FreeRead::FreeRead(Solver& s, DeckFile& deck, const char* what, bool quiet)
    : s_(s), deck_(deck), what_(what), quiet_(quiet) {}

// Only the first failure counts; later ones would merely follow from it.
void FreeRead::fail(int code, const std::string& detail) {
  if (!ok_) return;
  ok_ = false;
  if (quiet_) return;
  deck_read_failure(s_, deck_, code, detail);
}

// Reading "1,,3" gives 1, a null and 3: the first call also consumes the comma behind the 1, so
// the second call starts on a comma. A '/' ends the read without failing it, so the object stays
// true and the remaining variables keep their values.
bool FreeRead::token(std::string& text, bool& null, bool& quoted) {
  text.clear();
  null = false;
  quoted = false;
  if (!ok_ || slash_) return false;
  // Passes over blank rests and blank records until a value starts, fetching records as needed.
  for (;;) {
    if (!started_ || pos_ >= record_.size()) {
      if (!deck_.next(record_)) {
        fail(kErrDeckEnd, "record " + std::to_string(deck_.recordNumber()) + ": the deck ends inside " + what_);
        return false;
      }
      started_ = true;
      pos_ = 0;
    }
    while (pos_ < record_.size() && (record_[pos_] == ' ' || record_[pos_] == '\t')) ++pos_;
    if (pos_ < record_.size()) break;
  }
  char c = record_[pos_];
  if (c == ',') {
    ++pos_;
    null = true;
    return true;
  }
  if (c == '/') {
    slash_ = true;
    return false;
  }
  if (c == '\'' || c == '"') {
    quoted = true;
    ++pos_;
    while (pos_ < record_.size()) {
      if (record_[pos_] == c) {
        // A doubled quote inside a quoted text stands for one quote character; a text without a
        // closing quote ends with its record.
        if (pos_ + 1 < record_.size() && record_[pos_ + 1] == c) {
          text.push_back(c);
          pos_ += 2;
          continue;
        }
        ++pos_;
        break;
      }
      text.push_back(record_[pos_++]);
    }
  } else {
    while (pos_ < record_.size()) {
      char d = record_[pos_];
      if (d == ' ' || d == '\t' || d == ',' || d == '/') break;
      text.push_back(d);
      ++pos_;
    }
  }
  // The separator behind the value: blanks and at most one comma.
  while (pos_ < record_.size() && (record_[pos_] == ' ' || record_[pos_] == '\t')) ++pos_;
  if (pos_ < record_.size() && record_[pos_] == ',') ++pos_;
  return true;
}

namespace {

// Accepts an optional sign and digits only, so "3." is refused. value is written only on success
// and must fit a 32-bit int.
bool parseInteger(const std::string& text, int& value) {
  if (text.empty()) return false;
  std::size_t i = (text[0] == '+' || text[0] == '-') ? 1 : 0;
  if (i == text.size()) return false;
  for (std::size_t k = i; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return false;
  }
  errno = 0;
  long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (errno != 0 || v > 2147483647LL || v < -2147483648LL) return false;
  value = static_cast<int>(v);
  return true;
}

// The form is checked by hand because strtod would also take "inf", "nan" and hexadecimal text.
// ".5" and "5." pass, "." does not.
bool parseReal(const std::string& text, double& value) {
  std::string t = text;
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E' || t[i] == 'd' || t[i] == 'D')) {
    // strtod does not know the Fortran exponent letter D: "1.5D+03" becomes "1.5E+03", which is
    // 1500.
    t[i] = 'E';
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != t.size()) return false;
  double v = std::strtod(t.c_str(), nullptr);
  // An overflowing number such as 1E999 comes back as infinity and is refused here.
  if (!std::isfinite(v)) return false;
  value = v;
  return true;
}

}  // namespace

FreeRead& FreeRead::operator>>(int& value) {
  std::string text;
  bool null = false, quoted = false;
  // A null value or a read already ended leaves the variable alone, so callers can set defaults
  // beforehand.
  if (!token(text, null, quoted) || null) return *this;
  if (quoted || !parseInteger(text, value)) {
    fail(kErrDeckValue, "record " + std::to_string(deck_.recordNumber()) + ": '" + text.substr(0, 40) +
                            "' is no integer (" + what_ + ")");
  }
  return *this;
}

FreeRead& FreeRead::operator>>(double& value) {
  std::string text;
  bool null = false, quoted = false;
  if (!token(text, null, quoted) || null) return *this;
  if (quoted || !parseReal(text, value)) {
    fail(kErrDeckValue, "record " + std::to_string(deck_.recordNumber()) + ": '" + text.substr(0, 40) +
                            "' is no number (" + what_ + ")");
  }
  return *this;
}

// Takes quoted and bare text alike. A quoted empty text clears value, while a null leaves it
// unchanged.
FreeRead& FreeRead::operator>>(std::string& value) {
  std::string text;
  bool null = false, quoted = false;
  if (!token(text, null, quoted) || null) return *this;
  value = text;
  return *this;
}

// Null values count towards n, and a '/' ends the skipping early.
FreeRead& FreeRead::skip(int n) {
  for (int i = 0; i < n; ++i) {
    std::string text;
    bool null = false, quoted = false;
    if (!token(text, null, quoted)) break;
  }
  return *this;
}

}  // namespace kolvex
