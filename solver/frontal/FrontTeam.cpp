#include "frontal/FrontTeam.h"

#include "base/WorkTeam.h"

namespace kolvex {

namespace {

// Waits until ready() holds, sleeping while value stays at old: the jobs are
// large enough that waking costs little, and a waiter that spins would take
// the core from the other side when both share it.
template <typename Ready>
void awaitChange(std::atomic<unsigned>& value, unsigned old, std::atomic<int>& sleeping, Ready ready) {
  for (int spin = 0; spin < 256; ++spin) {
    if (ready()) return;
  }
  while (!ready()) {
    sleeping.fetch_add(1, std::memory_order_seq_cst);
    if (!ready()) value.wait(old, std::memory_order_seq_cst);
    sleeping.fetch_sub(1, std::memory_order_seq_cst);
  }
}

void wake(std::atomic<unsigned>& value, std::atomic<int>& sleeping) {
  if (sleeping.load(std::memory_order_seq_cst) > 0) value.notify_all();
}

}  // namespace

int usable_cores() { return solver_threads(); }

FrontTeam::FrontTeam(bool wanted) {
  if (!wanted || usable_cores() < 2) return;
  try {
    worker_ = std::thread([this] { loop(); });
  } catch (const std::system_error&) {
    // No thread to be had: the calling thread does every share.
  }
}

FrontTeam::~FrontTeam() {
  if (!worker_.joinable()) return;
  stop_.store(true, std::memory_order_seq_cst);
  posted_.fetch_add(1, std::memory_order_seq_cst);
  posted_.notify_all();
  worker_.join();
}

void FrontTeam::run(const Share& share) {
  if (!worker_.joinable()) {
    share(0);
    return;
  }
  job_ = &share;
  const unsigned ticket = posted_.fetch_add(1, std::memory_order_seq_cst) + 1;
  wake(posted_, sleeping_);
  share(0);
  awaitChange(finished_, ticket - 1, sleeping_, [&] { return finished_.load(std::memory_order_acquire) == ticket; });
}

void FrontTeam::loop() {
  unsigned seen = 0;
  for (;;) {
    awaitChange(posted_, seen, sleeping_, [&] { return posted_.load(std::memory_order_acquire) != seen; });
    seen = posted_.load(std::memory_order_acquire);
    if (stop_.load(std::memory_order_acquire)) return;
    (*job_)(1);
    finished_.store(seen, std::memory_order_seq_cst);
    wake(finished_, sleeping_);
  }
}

}  // namespace kolvex
