// The point filters of the boundary lines on points placed by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MesherFixture.h"
#include "geom/PointFilter.h"

using namespace pellum;
using namespace pellum::test;

namespace {

// Two lines of points along x: the second point of each lies 0.001 behind the first
// and goes; the lines close up behind the shortened first one.
TEST(PointFilter, DropsClosePoints) {
  CapturedMesher cm;
  const std::vector<float> xyz = {0, 0, 0, 0.001f, 0, 0, 1, 0, 0, 2, 0, 0,
                                  5, 0, 0, 5.001f, 0, 0, 6, 0, 0};
  int pt[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  float u[8] = {0, 0, 0.1f, 0.2f, 0.3f, 0.5f, 0.6f, 0.7f}, v[8] = {};
  int lend[3] = {0, 4, 7};
  std::vector<float> dist;
  std::vector<int> running;
  FILTER_LINES(*cm.m, pt, lend, 2, u, v, xyz.data(), dist, running);
  EXPECT_EQ(lend[1], 3);
  EXPECT_EQ(lend[2], 5);
  const int kept[6] = {0, 1, 3, 4, 5, 7};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(pt[i], kept[i]) << i;
  ASSERT_EQ(dist.size(), 3u);
  EXPECT_FLOAT_EQ(dist[0], 1.0f);
  EXPECT_FLOAT_EQ(dist[2], 1.0f);
  EXPECT_EQ(running[1], 2);
  EXPECT_EQ(running[2], 3);
  int n2 = 1, count = -1;
  FILTER_AND_CALCULATE_DISTANCES(*cm.m, pt, 1, n2, u, v, xyz.data(), dist, count);
  EXPECT_EQ(count, 0);
  EXPECT_NE(cm.console().find("FILTER_AND_CALCULATE_DISTANCES: N2 <= N1"), std::string::npos);
}

}  // namespace
