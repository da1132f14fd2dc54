/*
 * Shares the items of a loop among a fixed set of threads, with the calling thread working as lane
 * 0. run posts a job under the mutex and wakes the workers; all lanes then draw blocks of items
 * from the counter next_ until it passes count_. The caller returns once busy_ is back to 0, and
 * rethrows the first exception kept from a body.
 */
#include "base/WorkTeam.h"

#include <sched.h>

#include <cstdlib>
#include <memory>
#include <system_error>

#include "base/Solver.h"

namespace kolvex {

namespace {

// Items a thread takes at a time: few enough that the threads end together.
constexpr int kGrain = 8;
constexpr int kMostThreads = 64;

}  // namespace

int solver_threads() {
  if (const char* text = std::getenv("KOLVEX_THREADS")) {
    char* end = nullptr;
    const long count = std::strtol(text, &end, 10);
    // The whole text must be a number from 1 to 64; with 0, 65 or 8x the count comes from the
    // processors this process may run on.
    if (end != text && *end == '\0' && count >= 1 && count <= kMostThreads) return static_cast<int>(count);
  }
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int cores = CPU_COUNT(&set);
  return cores < 1 ? 1 : (cores > kMostThreads ? kMostThreads : cores);
}

WorkTeam& element_team(Solver& s) {
  if (!s.team) s.team = std::make_shared<WorkTeam>(solver_threads());
  return *s.team;
}

// Each lane starts from its own copy of the run's working records, so threads do not write to the
// same arrays. Messages are held, for the caller to write out in element order.
std::vector<ElementWork> element_lanes(Solver& s, const WorkTeam& team) {
  std::vector<ElementWork> lanes(static_cast<std::size_t>(team.size()), s.work);
  for (ElementWork& ew : lanes) {
    ew.notes.clear();
    ew.notes.hold(true);
  }
  return lanes;
}

WorkTeam::WorkTeam(int threads) {
  // Lane 0 is the thread that calls run, so a team of 4 starts three workers.
  for (int lane = 1; lane < threads; ++lane) {
    try {
      workers_.emplace_back([this, lane] { loop(lane); });
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the team is smaller
    }
  }
}

WorkTeam::~WorkTeam() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  posted_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void WorkTeam::take(int lane) {
  try {
    for (;;) {
      // The atomic add gives each block to one lane: 20 items go out as 0-7, 8-15 and 16-19.
      const int first = next_.fetch_add(kGrain, std::memory_order_relaxed);
      if (first >= count_) return;
      const int last = first + kGrain < count_ ? first + kGrain : count_;
      for (int item = first; item < last; ++item) (*body_)(lane, item);
    }
  } catch (...) {
    // Moving the counter to the end stops the other lanes after the block they are in.
    next_.store(count_, std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!failure_) failure_ = std::current_exception();
  }
}

void WorkTeam::run(int count, const Body& body) {
  if (count <= 0) return;
  if (workers_.empty() || count <= kGrain) {
    for (int item = 0; item < count; ++item) body(0, item);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    body_ = &body;
    count_ = count;
    next_.store(0, std::memory_order_relaxed);
    busy_ = static_cast<int>(workers_.size());
    failure_ = nullptr;
    ++job_;
  }
  posted_.notify_all();
  take(0);
  std::unique_lock<std::mutex> lock(mutex_);
  // Every worker must report back, even one that found no items, because body belongs to the
  // caller and the next job resets the shared counters.
  finished_.wait(lock, [this] { return busy_ == 0; });
  body_ = nullptr;
  if (failure_) {
    std::exception_ptr failure = failure_;
    failure_ = nullptr;
    std::rethrow_exception(failure);
  }
}

void WorkTeam::loop(int lane) {
  unsigned long seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // The job number tells a new job from a spurious wake-up or from the job this lane has just
      // done.
      posted_.wait(lock, [&] { return stop_ || job_ != seen; });
      if (stop_) return;
      seen = job_;
    }
    take(lane);
    bool last = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      last = --busy_ == 0;
    }
    if (last) finished_.notify_one();
  }
}

}  // namespace kolvex
