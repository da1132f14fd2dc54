// The solver's file layer: run files written line by line and kept whole, the
// deck read record by record, free-format (list-directed) reads over deck
// records, and the field notation of formatted lines (Iw, Fw.d, Ew.d, nX).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "EditFormat.h"

namespace kolvex {

// A run file written line by line (LF line ends), or the console. A file's text
// is held until commit() or close() writes it whole through the atomic-file
// writer, so the file on disk is always a complete text: the last one committed.
class RunFile {
 public:
  RunFile() = default;
  RunFile(const RunFile&) = delete;
  RunFile& operator=(const RunFile&) = delete;
  ~RunFile() { close(); }

  // Binds the file to standard output (the console unit).
  void attachConsole();
  // Binds the unit to nothing: it counts as open and drops its lines.
  void attachNothing();
  // Binds the file: a new one is created empty, an older one stays as it was
  // until the first commit. Returns 0 or the system's error number (a read-only
  // file or folder, a folder or a device is not taken), with the file and the
  // reason in error().
  int create(const std::string& path);
  bool isOpen() const { return open_ || console_ || nothing_; }
  const std::string& path() const { return path_; }
  // Writes the text held so far over the file. False on failure, with the
  // reason in error(); the file then keeps its last committed text, and the
  // close does not try again unless lines follow.
  bool commit();
  // Commits what is not yet committed and unbinds the file; false when that failed.
  bool close();
  // Unbinds the file and removes it.
  void closeAndDelete();
  // Starts the text afresh; the file keeps its last committed text until the next commit.
  void restart();
  const std::string& error() const { return error_; }

  // The length of the text held (0 for the console): a place in it to come back to.
  std::size_t size() const { return text_.size(); }
  // Takes the text held from place from to place to back, before it is written.
  void erase(std::size_t from, std::size_t to);

  // Writes one line (the text and a line end).
  void line(const std::string& text);
  // Writes whole lines, each with its line end.
  void lines(const std::string& text);
  // A free-format line: one blank, then the text.
  void free(const std::string& text) { line(" " + text); }
  void empty() { line(std::string()); }

 private:
  bool open_ = false;
  bool console_ = false;
  bool nothing_ = false;
  bool pending_ = false;  // text not yet committed
  std::string text_;
  std::string path_;
  std::string error_;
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
  // Number of records not yet read.
  long remaining() const { return static_cast<long>(records_.size() - std::min(pos_, records_.size())); }
  // Number of the record read last (1-based).
  long recordNumber() const { return static_cast<long>(pos_); }

 private:
  void split(const std::string& text);
  std::vector<std::string> records_;
  std::size_t pos_ = 0;
  bool open_ = false;
  std::string path_;
};

// Why a file cannot be made or written (the system's error number), in words
// for the user.
std::string file_reason(int err);
// The path in full (from the working folder when it is relative).
std::string full_path(const std::string& path);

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
// Iw widened as far as the value needs, for the status and progress lines that
// nothing reads by column (a run of more than 9999 seconds, step 1000).
std::string wideI(long value, int w);
// A real truncated toward zero into the integer range (NaN gives 0).
int real_to_int(double value);

// Free-format numbers: one blank, then the value.
std::string freeI(long value);
std::string freeD(double value);

}  // namespace kolvex
