// The equation area of the elimination: equations appended back to back. The
// area grows with the stream up to its length Q; a stream that stays within it
// never leaves memory. A longer one turns the area into a ring of pages that a
// second thread writes to scratch file 10 in order while the elimination goes
// on (the calling thread writes them itself when no thread can be had).
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "RecordFile.h"

namespace kolvex {

struct FrontState;

class EquationWriter {
 public:
  // longest: the most the stream can take (every equation as wide as the widest
  // front); background: whether a thread may write the pages.
  EquationWriter(kestor::RecordFile& out, long areaQ, std::vector<double>& area, long longest, bool background);
  ~EquationWriter();
  EquationWriter(const EquationWriter&) = delete;
  EquationWriter& operator=(const EquationWriter&) = delete;

  bool put(double v) { return append(&v, 1); }
  bool append(const double* v, long n) {
    for (long i = 0; i < n;) {
      if (fill_ == limit_ && !room()) return false;
      const long take = std::min(n - i, static_cast<long>(limit_ - fill_));
      std::copy(v + i, v + i + take, area_.data() + fill_);
      fill_ += static_cast<std::size_t>(take);
      words_ += take;
      i += take;
    }
    return true;
  }
  // The end of the stream: kept in f when it never left memory, else its last
  // pages written and the writer done. False after a failed write.
  bool finish(FrontState& f);
  long pages() const { return pages_; }
  long words() const { return words_; }

 private:
  bool room();
  // Pages filled up to the area position fill_ are handed to the writer, woken
  // when a whole run of them waits or when urgent.
  void publish(bool urgent);
  // Writes what is handed over (the writer thread, or the caller without one).
  void drain(std::unique_lock<std::mutex>& lock);
  void writerLoop();
  void stopWriter();

  kestor::RecordFile& file_;
  std::size_t cap_;
  std::vector<double>& area_;  // the state's stream: the whole stream when it stays in memory
  std::size_t fill_ = 0, limit_ = 0;
  long pages_ = 0;
  long words_ = 0;
  bool background_;

  // Ring of pages once the stream outgrows the area: page a of the stream
  // (from 0) sits in slot a mod ringPages_.
  bool ring_ = false;
  long ringPages_ = 0, lapBase_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  long produced_ = 0, written_ = 0;  // pages of the stream handed over, and on file
  bool done_ = false, failed_ = false;
  std::thread writer_;
};

}  // namespace kolvex
