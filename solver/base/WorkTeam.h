// Threads for the loops over elements: the items of a job are shared among the
// calling thread and the team's workers, each item taken once. Whatever a body
// writes must belong to its item alone; results that depend on the order
// (sums, lines, messages) are kept per item and put together afterwards in item
// order, so they do not depend on the number of threads.
#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kolvex {

// Threads of the solver: the cores the process may run on, or the number that
// the environment variable KOLVEX_THREADS gives (1 to 64; 1: the calling thread only).
int solver_threads();

struct Solver;

class WorkTeam {
 public:
  // body(lane, item): lane 0 is the calling thread, lanes 1 .. size() - 1 the workers.
  using Body = std::function<void(int, int)>;

  // A team of threads threads in all (the calling one included); fewer when no
  // more can be started.
  explicit WorkTeam(int threads);
  ~WorkTeam();
  WorkTeam(const WorkTeam&) = delete;
  WorkTeam& operator=(const WorkTeam&) = delete;

  int size() const { return static_cast<int>(workers_.size()) + 1; }
  // Calls body for the items 0 .. count - 1 and returns when all are done; an
  // exception that a body throws stops the items not yet taken and is thrown
  // again here (the first one).
  void run(int count, const Body& body);

 private:
  void take(int lane);
  void loop(int lane);

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable posted_, finished_;
  const Body* body_ = nullptr;
  int count_ = 0;
  std::atomic<int> next_{0};
  int busy_ = 0;              // workers still on the job
  std::exception_ptr failure_;  // the first exception of the job
  unsigned long job_ = 0;     // number of the job posted last
  bool stop_ = false;
};

// The run's team for the element loops: made at its first use with
// solver_threads() threads, kept for the later steps.
WorkTeam& element_team(Solver& s);

struct ElementWork;
// One work record per lane of the team: copies of the run's own, their messages
// held until the caller writes them in element order.
std::vector<ElementWork> element_lanes(Solver& s, const WorkTeam& team);

}  // namespace kolvex
