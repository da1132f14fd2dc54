// Deck records: the one reader of single records and skipper to separators,
// the free-format reads over deck records, and the fixed-length text fields.
#pragma once

#include <string>

#include "base/Solver.h"

namespace kolvex {

// Error codes of failed free-format reads (the end of the deck inside a read,
// a value that is no number).
constexpr int kErrDeckEnd = 90;
constexpr int kErrDeckValue = 91;

// Reads the next record as 80 characters into record; with skip 1 reads on up
// to and including the next separator record; with echo 1 writes each record
// read to msg. Sets deck_read_status (0, or -1 at the end of the deck).
void read_deck_line(Solver& s, DeckFile& deck, RunFile& msg, int skip, std::string& record, int echo);

// Rewinds the deck and copies its records behind the control part to target.
void copy_deck_lines(Solver& s, DeckFile& deck, RunFile& target);

// The source without trailing blanks, at most n - 1 characters of it, padded
// with blanks to fieldLength.
std::string copy_text_field(const std::string& source, std::size_t fieldLength, std::size_t n);

// Skips to the next separator and reads the title record after it (echo to the
// debug file). At the end of the deck reports kErrDeckEnd naming the block and
// returns false.
bool next_block(Solver& s, const char* block);

// As next_block, for a block read whole by its counts: a record other than a
// blank one before the separator is one its counts do not give (a record
// doubled, a count overwritten), reported as kErrDeckValue naming the block
// read and the line; returns false.
bool next_block_after(Solver& s, const char* blockRead, const char* block);

// Skips to and including the next separator / reads one title record (echo to
// the debug file); at the end of the deck reports kErrDeckEnd and returns false.
bool skip_to_separator(Solver& s, const char* block);
bool read_title(Solver& s, const char* block);

// Reports a failed deck read in the summary and on the console and sets merror.
void deck_read_failure(Solver& s, DeckFile& deck, int code, const std::string& detail);

// One free-format read: starts at a new record, takes values separated by
// blanks, commas or record ends, running on over records; what is left of its
// last record is dropped. A failed read sets merror and makes the object false;
// later extractions do nothing.
class FreeRead {
 public:
  // A quiet read reports nothing itself and leaves merror alone on failure.
  FreeRead(Solver& s, DeckFile& deck, const char* what, bool quiet = false);
  FreeRead& operator>>(int& value);
  FreeRead& operator>>(double& value);
  FreeRead& operator>>(std::string& value);
  // Reads and drops n values.
  FreeRead& skip(int n = 1);
  explicit operator bool() const { return ok_; }

 private:
  // Next value text; null is true for an empty value between two commas.
  // Returns false at the end of the read ('/') or on failure.
  bool token(std::string& text, bool& null, bool& quoted);
  void fail(int code, const std::string& detail);

  Solver& s_;
  DeckFile& deck_;
  const char* what_;
  std::string record_;
  std::size_t pos_ = 0;
  bool started_ = false;
  bool ok_ = true;
  bool slash_ = false;
  bool quiet_ = false;
};

// Reads one record and drops it (an empty free-format read). False at the end.
bool skip_record(Solver& s, DeckFile& deck, const char* what);

}  // namespace kolvex
