#include "base/SolverIo.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace kolvex {

void RunFile::attachConsole() {
  close();
  f_ = stdout;
  console_ = true;
  path_ = "<console>";
}

int RunFile::create(const std::string& path) {
  close();
  path_ = path;
  f_ = std::fopen(path.c_str(), "w");
  if (f_ == nullptr) return errno != 0 ? errno : EIO;
  return 0;
}

void RunFile::close() {
  if (f_ != nullptr && !console_) std::fclose(f_);
  if (console_) std::fflush(f_);
  f_ = nullptr;
  console_ = false;
}

void RunFile::closeAndDelete() {
  bool wasFile = f_ != nullptr && !console_;
  close();
  if (wasFile) std::remove(path_.c_str());
}

void RunFile::rewind() {
  if (f_ != nullptr && !console_) std::rewind(f_);
}

void RunFile::line(const std::string& text) {
  if (f_ == nullptr) return;  // lines meant for a file that failed to open are dropped
  std::fwrite(text.data(), 1, text.size(), f_);
  std::fputc('\n', f_);
  if (console_) std::fflush(f_);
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


int real_to_int(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(value);
}

std::string freeI(long value) { return " " + std::to_string(value); }

std::string freeD(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, " %.9G", value);
  return buffer;
}

}  // namespace kolvex
