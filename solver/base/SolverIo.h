// The solver's file layer: sequential run files written line by line, the
// deck read record by record, free-format (list-directed) reads over deck
// records, and the field notation of formatted lines (Iw, Fw.d, Ew.d, nX).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "EditFormat.h"

namespace kolvex {

// A text file written or read line by line (LF on output; CR LF or LF on input).
class RunFile {
 public:
  RunFile() = default;
  RunFile(const RunFile&) = delete;
  RunFile& operator=(const RunFile&) = delete;
  ~RunFile() { close(); }

  // Binds the file to standard output (the console unit).
  void attachConsole();
  // Creates or overwrites the file for writing. Returns 0 or the system's error number.
  int create(const std::string& path);
  bool isOpen() const { return f_ != nullptr; }
  const std::string& path() const { return path_; }
  void close();
  void closeAndDelete();
  void rewind();

  // Writes one line (the text and a line end).
  void line(const std::string& text);
  // A free-format line: one blank, then the text.
  void free(const std::string& text) { line(" " + text); }
  void empty() { line(std::string()); }

 private:
  std::FILE* f_ = nullptr;
  bool console_ = false;
  std::string path_;
};

// A deck held as its records; reading moves a record position forward.
class DeckFile {
 public:
  // Reads the whole file. Returns 0 or the system's error number.
  int open(const std::string& path);
  // Takes the records from a text (tests and fuzzing).
  void openText(const std::string& text, const std::string& name);
  bool isOpen() const { return open_; }
  void close() { open_ = false; records_.clear(); pos_ = 0; }
  void rewind() { pos_ = 0; }
  const std::string& path() const { return path_; }
  // Next record without its line end; false at the end of the deck.
  bool next(std::string& record);
  bool atEnd() const { return pos_ >= records_.size(); }
  // Number of the record read last (1-based).
  long recordNumber() const { return static_cast<long>(pos_); }

 private:
  void split(const std::string& text);
  std::vector<std::string> records_;
  std::size_t pos_ = 0;
  bool open_ = false;
  std::string path_;
};

// A record as 80 characters: cut after column 80, padded with blanks.
std::string record80(const std::string& text);
// Columns 1 to 10 all '*'.
bool isSeparator(const std::string& record);
// Text without trailing blanks.
std::string trimRight(const std::string& text);

// Field notation of formatted lines; a value that does not fit is w asterisks.
using kestor::fmtE;
using kestor::fmtF;
using kestor::fmtI;
using kestor::fmtX;
// A real truncated toward zero into the integer range (NaN gives 0).
int real_to_int(double value);

// Free-format numbers: one blank, then the value.
std::string freeI(long value);
std::string freeD(double value);

}  // namespace kolvex
