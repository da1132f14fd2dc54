#include "frontal/EquationWriter.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "frontal/Frontal.h"

namespace kolvex {

namespace {

// Pages the elimination fills before it hands them over, and the longest run
// the writer puts in one transfer.
constexpr long kWindowPages = 16;
constexpr long kRunPages = 64;
// The writer thread's scheduling priority (a nice value: lower than the elimination's).
constexpr int kWriterNice = 10;

}  // namespace

EquationWriter::EquationWriter(kestor::RecordFile& out, long areaQ, std::vector<double>& area, long longest,
                               bool background)
    : file_(out), cap_(static_cast<std::size_t>(std::max(areaQ, 0L)) / kPage * kPage), area_(area),
      background_(background) {
  area_.clear();
  try {
    // Address room only: pages are taken as the stream reaches them.
    area_.reserve(std::min(cap_, static_cast<std::size_t>(std::max(longest, 0L))));
  } catch (const std::bad_alloc&) {
    // The area then grows step by step.
  }
}

EquationWriter::~EquationWriter() { stopWriter(); }

bool EquationWriter::room() {
  if (!ring_) {
    if (area_.size() < cap_) {
      const std::size_t grown = std::max({2 * area_.size(), area_.capacity(), static_cast<std::size_t>(64 * kPage)});
      area_.resize(std::min(cap_, grown / kPage * kPage));
      limit_ = area_.size();
      return true;
    }
    if (cap_ == 0) return false;
    // The stream outgrows the area: from here on the area is a ring of pages.
    ring_ = true;
    ringPages_ = static_cast<long>(cap_ / kPage);
    if (background_) {
      try {
        writer_ = std::thread(&EquationWriter::writerLoop, this);
      } catch (const std::system_error&) {
        // The pages are then written here, between equations.
      }
    }
  }
  publish(false);
  if (fill_ == area_.size()) {
    fill_ = 0;
    lapBase_ += ringPages_;
  }
  const long next = lapBase_ + static_cast<long>(fill_ / kPage);
  std::unique_lock<std::mutex> lock(mutex_);
  if (!writer_.joinable()) drain(lock);
  auto free = [&] { return failed_ || next < written_ + ringPages_; };
  if (!free()) {
    // The ring is full: the writer takes whatever is handed over, however little.
    changed_.notify_all();
    changed_.wait(lock, free);
  }
  if (failed_) return false;
  const long slot = static_cast<long>(fill_ / kPage);
  const long window = std::min({written_ + ringPages_ - next, kWindowPages, ringPages_ - slot});
  limit_ = fill_ + static_cast<std::size_t>(window * kPage);
  return true;
}

void EquationWriter::publish(bool urgent) {
  bool wake = urgent;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    produced_ = lapBase_ + static_cast<long>(fill_ / kPage);
    wake = wake || produced_ - written_ >= kRunPages;
  }
  // The writer is woken for a whole run of pages, not for every window: each
  // waking costs both cores time.
  if (wake) changed_.notify_all();
}

void EquationWriter::drain(std::unique_lock<std::mutex>& lock) {
  while (written_ < produced_ && !failed_) {
    const long from = written_, slot = from % ringPages_;
    const long count = std::min({produced_ - from, ringPages_ - slot, kRunPages});
    lock.unlock();
    const bool ok = transfer_pages(file_, 2, from + 1, count, area_.data() + slot * kPage);
    lock.lock();
    if (ok) {
      written_ = from + count;
    } else {
      failed_ = true;
    }
    changed_.notify_all();
  }
}

void EquationWriter::writerLoop() {
  // Behind the eliminating threads when they want both cores: the ring holds
  // thousands of equations, and the writer catches up while one core is free
  // (or when the ring is full and the elimination waits for it).
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kWriterNice);
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return done_ || failed_ || written_ < produced_; });
    drain(lock);
    if (failed_ || (done_ && written_ >= produced_)) return;
  }
}

void EquationWriter::stopWriter() {
  if (!writer_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  changed_.notify_all();
  try {
    writer_.join();
  } catch (const std::system_error&) {
    writer_.detach();
  }
}

bool EquationWriter::finish(FrontState& f) {
  f.streamInMemory = !ring_;
  if (!ring_) {
    area_.resize(fill_);
    pages_ = (words_ + kPage - 1) / kPage;
    return true;
  }
  // The last page filled up with zeros (it lies within the window being filled).
  const std::size_t end = (fill_ + kPage - 1) / kPage * kPage;
  std::fill(area_.begin() + static_cast<long>(fill_), area_.begin() + static_cast<long>(end), 0.0);
  fill_ = end;
  publish(true);
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!writer_.joinable()) drain(lock);
    changed_.wait(lock, [&] { return failed_ || written_ >= produced_; });
  }
  stopWriter();
  pages_ = produced_;
  return !failed_;
}

}  // namespace kolvex
