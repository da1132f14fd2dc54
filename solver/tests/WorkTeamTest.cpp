// The threads of the element loops: every item once, whatever the team's size,
// and a body's exception back on the calling thread.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "base/WorkTeam.h"

using namespace kolvex;

TEST(WorkTeam, TakesEveryItemOnceAndHandsBackAFailure) {
  for (const int threads : {1, 2, 3}) {
    SCOPED_TRACE(threads);
    WorkTeam team(threads);
    EXPECT_EQ(team.size(), threads);
    for (const int count : {0, 5, 1000}) {
      std::vector<std::atomic<int>> taken(static_cast<std::size_t>(count));
      std::vector<int> lanes(static_cast<std::size_t>(count), -1);
      team.run(count, [&](int lane, int item) {
        taken[static_cast<std::size_t>(item)].fetch_add(1);
        lanes[static_cast<std::size_t>(item)] = lane;
      });
      for (int i = 0; i < count; ++i) {
        EXPECT_EQ(taken[static_cast<std::size_t>(i)].load(), 1) << i;
        EXPECT_GE(lanes[static_cast<std::size_t>(i)], 0);
        EXPECT_LT(lanes[static_cast<std::size_t>(i)], threads);
      }
    }
    const WorkTeam::Body failing = [](int, int item) {
      if (item == 500) throw std::runtime_error("item 500");
    };
    EXPECT_THROW(team.run(1000, failing), std::runtime_error);
    // The team takes the next job as before.
    std::atomic<int> sum{0};
    team.run(100, [&](int, int item) { sum.fetch_add(item); });
    EXPECT_EQ(sum.load(), 4950);
  }
}

TEST(WorkTeam, ThreadCountFromTheEnvironment) {
  setenv("KOLVEX_THREADS", "3", 1);
  EXPECT_EQ(solver_threads(), 3);
  setenv("KOLVEX_THREADS", "1", 1);
  EXPECT_EQ(solver_threads(), 1);
  setenv("KOLVEX_THREADS", "many", 1);  // no number: the cores
  const int cores = solver_threads();
  unsetenv("KOLVEX_THREADS");
  EXPECT_EQ(cores, solver_threads());
  EXPECT_GE(cores, 1);
}
