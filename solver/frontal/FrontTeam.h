// A second worker for the front updates of the elimination: one thread kept for
// the whole elimination, handed one share of each large update while the
// calling thread does the other. Started only when the process may run on more
// than one core; the caller decides per job whether sharing pays.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace kolvex {

class FrontTeam {
 public:
  // share(0) runs on the calling thread, share(1) on the worker.
  using Share = std::function<void(int)>;

  explicit FrontTeam(bool wanted = true);
  ~FrontTeam();
  FrontTeam(const FrontTeam&) = delete;
  FrontTeam& operator=(const FrontTeam&) = delete;

  // Number of shares a job is cut into: 2 with a worker, else 1.
  int size() const { return worker_.joinable() ? 2 : 1; }
  // Runs share(0) .. share(size() - 1) and returns when all are done.
  void run(const Share& share);

 private:
  void loop();

  std::thread worker_;
  const Share* job_ = nullptr;
  std::atomic<unsigned> posted_{0}, finished_{0};
  std::atomic<bool> stop_{false};
  std::atomic<int> sleeping_{0};  // threads asleep in a wait on posted_ or finished_
};

// Threads the solver may use (solver_threads: the affinity mask or KOLVEX_THREADS).
int usable_cores();

}  // namespace kolvex
