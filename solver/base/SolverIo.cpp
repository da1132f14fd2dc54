/*
 * Holds run-file text in memory and writes it whole at a commit, and splits a deck into records
 * that are handed out one by one. A run file is first bound to a path, the console or nothing;
 * lines for a path then gather in text_ and set pending_, until commit or close passes the text to
 * the atomic writer. Console lines go out at once. A deck is cut into records when it is opened,
 * after which next moves pos_ forward. The free functions at the end shape records and numbers for
 * fixed and free fields.
 */
#include "base/SolverIo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "AtomicFile.h"

namespace kolvex {

namespace fs = std::filesystem;

void RunFile::attachConsole() {
  close();
  console_ = true;
  path_ = "<console>";
}

void RunFile::attachNothing() {
  close();
  nothing_ = true;
}

std::string file_reason(int err) {
  switch (err) {
    case 0: return "it could not be opened";
    case EACCES:
    case EPERM: return "no permission to write there";
    case EROFS: return "the disk is mounted read-only";
    case ENOSPC: return "the disk is full";
    case ENOENT: return "its folder does not exist";
    case ENOTDIR: return "a file stands where its folder should be";
    default: return std::strerror(err);
  }
}

std::string full_path(const std::string& path) {
  std::error_code ec;
  const fs::path full = fs::absolute(path, ec).lexically_normal();
  // When absolute fails it gives an empty path, so the path is returned as it came.
  return ec ? path : full.string();
}

int RunFile::create(const std::string& path) {
  // This comes before path_ changes, because closing may still commit the earlier text, which
  // belongs to the old path.
  close();
  path_ = path;
  error_.clear();
  const std::string folder = fs::path(path).has_parent_path() ? fs::path(path).parent_path().string() : ".";
  // The messages name the file and its folder in full, whatever the run was given.
  const std::string shown = full_path(path);
  const std::string shownFolder = fs::path(shown).has_parent_path() ? fs::path(shown).parent_path().string() : folder;
  const auto refuse = [this, &shown](int err, const std::string& why) {
    error_ = shown + ": " + why;
    return err;
  };
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return refuse(EISDIR, "a folder of that name stands in its place");
    if (!S_ISREG(info.st_mode)) return refuse(EINVAL, "it is no plain file (a device or a pipe)");
    if (::access(path.c_str(), W_OK) != 0) {
      const int err = errno != 0 ? errno : EACCES;
      return refuse(err, "the file cannot be written over (" + file_reason(err) + ")");
    }
    // An older file stays as it is until this run commits its own text over it,
    // so a run that fails before that (a full disk) loses nothing.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
      const int err = errno != 0 ? errno : EACCES;
      return refuse(err, "its folder " + shownFolder + " cannot be written in (" + file_reason(err) + ")");
    }
    open_ = true;
    return 0;
  }
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return refuse(ENOENT, "its folder " + shownFolder + " does not exist");
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    const int err = errno != 0 ? errno : EACCES;
    return refuse(err, "its folder " + shownFolder + " cannot be written in (" + file_reason(err) + ")");
  }
  // Cleared so that a value left by an earlier call is not taken for the cause of this failure. If
  // errno is still 0 afterwards, EIO is returned, since 0 would tell the caller that the file is
  // bound.
  errno = 0;
  kestor::AtomicFile file(path);
  if (!file.ok() || !file.commit()) {
    const int err = errno;
    error_ = file.error();
    return err != 0 ? err : EIO;
  }
  open_ = true;
  return 0;
}

bool RunFile::commit() {
  // The console and the nothing unit do not set open_, so a commit on them succeeds without
  // writing. After a write text_ is kept: later lines follow the earlier ones, and the next commit
  // writes the whole text again.
  if (!open_) return true;
  pending_ = false;  // a failed write is reported once, not tried again at the close
  return kestor::writeFileAtomically(path_, text_, &error_);
}

bool RunFile::close() {
  // The commit needs open_ and text_, so it runs before both are cleared. path_ and error_ stay,
  // and the file and the reason can still be named after a failed close.
  const bool ok = !pending_ || commit();
  if (console_) std::fflush(stdout);
  open_ = console_ = nothing_ = pending_ = false;
  text_.clear();
  return ok;
}

void RunFile::closeAndDelete() {
  // Read before the flags are cleared; only a unit bound to a file leads to a removal on disk.
  const bool wasFile = open_;
  open_ = console_ = nothing_ = pending_ = false;
  text_.clear();
  if (wasFile) std::remove(path_.c_str());
}

void RunFile::restart() {
  text_.clear();
  pending_ = false;  // nothing to write until lines follow
}

// Takes out the range from up to but not including to, with to cut back to the text's length:
// erase(2, 4) on abcdef leaves abef. Places noted behind the range move down by its length, so of
// several ranges the last has to go first.
void RunFile::erase(std::size_t from, std::size_t to) {
  to = std::min(to, text_.size());
  if (from >= to) return;
  text_.erase(from, to - from);
  pending_ = true;
}

void RunFile::lines(const std::string& text) {
  if (text.empty()) return;
  if (console_) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return;
  }
  if (!open_) return;
  text_ += text;
  pending_ = true;
}

void RunFile::line(const std::string& text) {
  if (console_) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    return;
  }
  if (!open_) return;  // lines meant for a file that failed to open are dropped
  text_ += text;
  text_ += '\n';
  pending_ = true;
}

int DeckFile::open(const std::string& path) {
  close();
  path_ = path;
  std::ifstream in(path, std::ios::binary);
  if (!in) return errno != 0 ? errno : ENOENT;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return EIO;
  split(text.str());
  open_ = true;
  return 0;
}

void DeckFile::openText(const std::string& text, const std::string& name) {
  close();
  path_ = name;
  split(text);
  open_ = true;
}

// An empty line gives an empty record, but a final line end adds none: A, CR LF, LF, B, LF gives
// the three records A, empty and B. One carriage return before a line end is dropped.
void DeckFile::split(const std::string& text) {
  records_.clear();
  pos_ = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::size_t stop = end == std::string::npos ? text.size() : end;
    std::size_t len = stop - start;
    if (len > 0 && text[start + len - 1] == '\r') --len;
    records_.emplace_back(text, start, len);
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

// At the end of the deck record keeps its old content. Since pos_ moves past the record handed
// out, it is also that record's 1-based number.
bool DeckFile::next(std::string& record) {
  if (!open_ || pos_ >= records_.size()) return false;
  record = records_[pos_++];
  return true;
}

std::string record80(const std::string& text) {
  std::string r = text.substr(0, 80);
  r.resize(80, ' ');
  return r;
}

bool isSeparator(const std::string& record) {
  if (record.size() < 10) return false;
  for (int i = 0; i < 10; ++i) {
    if (record[i] != '*') return false;
  }
  return true;
}

std::string trimRight(const std::string& text) {
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}


// The limits are tested before the cast because converting a double outside the int range is
// undefined. Thus 1e12 gives 2147483647 and -2.7 gives -2.
int real_to_int(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(value);
}

std::string freeI(long value) { return " " + std::to_string(value); }

// The minus sign counts as a digit here: -1000 with w = 4 gets a width of 5 instead of asterisks,
// while 12 keeps the width of 4.
std::string wideI(long value, int w) {
  const std::string digits = std::to_string(value);
  return fmtI(value, std::max(w, static_cast<int>(digits.size())));
}

// Up to nine significant digits without trailing zeros, and an exponent when the value needs one:
// 1234.5 stays 1234.5, and 1e12 becomes 1E+12.
std::string freeD(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, " %.9G", value);
  return buffer;
}

}  // namespace kolvex
