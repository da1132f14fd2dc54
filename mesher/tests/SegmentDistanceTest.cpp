// The point-to-segment distances on figures with known answers.
#include <gtest/gtest.h>

#include <cmath>

#include "base/SegmentDistance.h"

using namespace pellum;

namespace {

TEST(SegmentDistance, PointToSegmentDistances) {
  struct Case {
    float p[3], a[3], b[3], d;
  };
  const Case cases[] = {
      {{4, 3, 0}, {0, 0, 0}, {10, 0, 0}, 3},         // foot inside
      {{-3, 4, 0}, {0, 0, 0}, {10, 0, 0}, 5},        // before a
      {{13, 4, 0}, {0, 0, 0}, {10, 0, 0}, 5},        // beyond b
      {{4, 3, 0}, {0, 0, 0}, {0.00005f, 0, 0}, 5},   // short segment: to a
      {{1, 1, 1}, {0, 0, 0}, {2, 2, 2}, 0},          // on the segment
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(point_segment_distance3d(c.p, c.a, c.b), c.d, 1e-5f);
    EXPECT_EQ(POINT_SEG_DIST3(c.p, c.a, c.b), point_segment_distance3d(c.p, c.a, c.b));
    if (c.p[2] == 0 && c.b[0] > 0.001f) {
      EXPECT_NEAR(point_segment_distance2d(c.p, c.a, c.b), c.d, 1e-5f);
    }
  }
  // In 2-D the short-segment length is 0.00001.
  const float p[2] = {4, 3}, a[2] = {0, 0}, b[2] = {0.00005f, 0};
  EXPECT_NEAR(point_segment_distance2d(p, a, b), std::hypot(4 - 0.00005f, 3.0f), 1e-5f);
}

}  // namespace
