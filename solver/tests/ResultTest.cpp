// Whole runs of the solver on small decks: the developed blank, the summary,
// status and result files, read back by the desktop's result reader.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "PlateDeck.h"
#include "QZVZvoData.h"
#include "run/Stages.h"

namespace fs = std::filesystem;

namespace kolvex::test {

namespace {

bool hasScratch(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind("zz_", 0) == 0) return true;
  }
  return false;
}

std::string lineWith(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines) {
    if (l.find(text) != std::string::npos) return l;
  }
  return {};
}

}  // namespace

TEST(SolverResults, FlatPlateDevelopsIntoItself) {
  const fs::path dir = test_folder("flat_plate");
  PlateOptions o;
  o.n = 2;
  o.size = 2.0;
  o.extraSteps = 0;
  Solver s;
  ASSERT_EQ(run_deck(dir, "plate", plate_deck(o), s), 0);
  EXPECT_EQ(s.nstep, 3);
  EXPECT_FALSE(hasScratch(dir));
  for (int i = 1; i <= s.npoin; ++i) {
    EXPECT_NEAR(s.cflat(1, i), s.coord(1, i), 1e-9);
    EXPECT_NEAR(s.cflat(2, i), s.coord(2, i), 1e-9);
  }
  const auto sum = read_lines(dir / "plate.sum");
  EXPECT_EQ(lineWith(sum, "blank  size"), " The calculated blank  size  is: .....        16.0000 sq. in.");
  EXPECT_EQ(lineWith(sum, "part surface area"), " The calculated part surface area  is:        16.0000 sq. in.");
  EXPECT_EQ(lineWith(sum, "total energy"), " The calculated total energy is: .....         0.0000 in.lbs.");
  EXPECT_EQ(lineWith(sum, "Punch Force: "), " --->Estimated Punch Force:      0.000 lb");
  const auto jad = read_lines(dir / "plate.jad");
  EXPECT_EQ(lineWith(jad, "1801"), "0 1801 The blank size is                       16.0000");

  // The desktop's reader takes the result file into the same numbers.
  const int ids[5] = {0, 1, 2, 3, 4};
  const int nodeIds[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const int conn[20] = {0, 0, 0, 0, 1, 2, 5, 4, 2, 3, 6, 5, 4, 5, 8, 7, 5, 6, 9, 8};  // four per element from 4
  int status = -1;
  QZVZvoData data(dir / "plate.zvo", 4, ids, 9, nodeIds, conn, 0, status);
  ASSERT_EQ(status, 0) << data.GetMessage();
  ASSERT_EQ(data.blank.size(), 9u);
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(data.blank[i][0], s.coord(1, i + 1), 1e-6);
    EXPECT_NEAR(data.blank[i][1], s.coord(2, i + 1), 1e-6);
    EXPECT_NEAR(data.initial[i][0], s.coord(1, i + 1), 1e-6);
  }
  ASSERT_EQ(data.points.size(), 4u);
  for (const auto& element : data.points) {
    ASSERT_EQ(element.size(), 4u);
    for (const auto& p : element) {
      EXPECT_NEAR(p[0], 0.039, 1e-6);  // thickness
      EXPECT_EQ(p[1], 0.0f);           // minor strain
      EXPECT_EQ(p[2], 0.0f);           // major strain
      EXPECT_EQ(p[4], 0.0f);           // equivalent strain
      EXPECT_NEAR(p[3], 30000.0, 1e-3);  // equivalent stress: never below the yield stress
    }
  }
  EXPECT_TRUE(data.hasEnergy);
  EXPECT_EQ(data.energy, 0.0f);
  EXPECT_EQ(data.punchForce, 0.0);
  EXPECT_EQ(data.edgeLines, 16);
}

}  // namespace kolvex::test
