// The 2-D segment intersection, span, orientation and box tests on small figures.
#include <gtest/gtest.h>

#include "alt/Intersect2d.h"

using namespace pellum::alt;

namespace {

// Each row runs through both entry points, so the one that takes ready differences and tolerances
// must agree with the plain one.
TEST(Intersect2d, SegmentPairs) {
  struct Case {
    const char* what;
    double x1, y1, x2, y2, x3, y3, x4, y4;
    int expected;
  };
  // On the collinear rows an end of the second segment strictly inside the first gives 1: x = 1
  // lies inside 0 to 2, while -1 and 3 both lie outside it and give 0. The gaps of the two T rows,
  // 0.00005 and 0.01, lie on either side of the last tolerance passed below, 0.0001.
  const Case cases[] = {
      {"cross at the middles", 0, 0, 2, 2, 0, 2, 2, 0, 1},
      {"share an end only", 0, 0, 1, 0, 1, 0, 1, 1, 0},
      {"T whose stem stops 0.00005 short", 0, 0, 2, 0, 1, 1, 1, 0.00005, 1},
      {"T whose stem stops 0.01 short", 0, 0, 2, 0, 1, 1, 1, 0.01, 0},
      {"apart", 0, 0, 1, 0, 0, 5, 1, 5, 0},
      {"collinear, second's end inside", 0, 0, 2, 0, 1, 0, 3, 0, 1},
      {"collinear, second holds the first", 0, 0, 2, 0, -1, 0, 3, 0, 0},
      {"collinear apart", 0, 0, 1, 0, 2, 0, 3, 0, 0},
      {"same segment", 0, 0, 1, 1, 1, 1, 0, 0, 0},
      {"shared start, opposite ways", 0, 0, 1, 0, 0, 0, -1, 0, 0},
      {"shared start, same way", 0, 0, 2, 0, 0, 0, 1, 0, 1},
      {"parallel apart", 0, 0, 2, 0, 0, 1, 2, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(segments_intersect_2d(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, 0), c.expected)
        << c.what;
    // The first difference runs from start to end, the second from end to start: the first row
    // passes (2, 2) and (-2, 2).
    EXPECT_EQ(segments_intersect_2d_tol(c.x2 - c.x1, c.y2 - c.y1, c.x3 - c.x4, c.y3 - c.y4, c.x1,
                                        c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, 0, 0.00001,
                                        0.00001, 0.0001),
              c.expected)
        << c.what;
  }
}

TEST(Intersect2d, TraceWithTheDebugFlag) {
  testing::internal::CaptureStdout();
  segments_intersect_2d(0, 0, 2, 0, 1, 0, 3, 0, 1);
  const std::string out = testing::internal::GetCapturedStdout();
  // Searching for the lines instead of comparing the whole output leaves room for other trace
  // lines around them.
  EXPECT_NE(out.find("In checking intersection: pass box check\n"), std::string::npos);
  EXPECT_NE(out.find("In checking intersection: x3, y3 = 1.000000, 0.000000\n"), std::string::npos);
  EXPECT_NE(out.find("chk int in <f: 6\n"), std::string::npos);
}

TEST(Intersect2d, SpansDistancesOrientationAndBoxes) {
  EXPECT_EQ(point_within_segment_span(0, 0, 10, 1, 5, 100, 0.1), 1);  // x axis dominates
  EXPECT_EQ(point_within_segment_span(0, 0, 10, 1, 10, 0, 0.1), 0);
  EXPECT_EQ(point_outside_segment_span(10, 0, 0, 0, 10, 1, 0.1), 1);
  // The foot of the perpendicular, x = 20, is past the end at 10, so the distance is to the
  // endless line.
  EXPECT_NEAR(distance_point_to_line_2d(0, 0, 10, 0, 20, 3, 1e-5), 3.0, 1e-6);
  testing::internal::CaptureStdout();
  // Coincident ends define no line; -1 cannot be mistaken for a distance.
  EXPECT_EQ(distance_point_to_line_2d(1, 1, 1, 1, 0, 0, 1e-5), -1.0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Input data error\n");
  // The last argument picks the sense: this counterclockwise triple passes for 1 and fails for -1,
  // and a collinear triple fails for 1.
  EXPECT_EQ(orientation_test_2d(0, 0, 1, 0, 0, 1, 1), 1);
  EXPECT_EQ(orientation_test_2d(0, 0, 1, 0, 0, 1, -1), 0);
  EXPECT_EQ(orientation_test_2d(0, 0, 1, 0, 2, 0, 1), 0);
  EXPECT_EQ(point_in_triangle_2d(1, 1, 0, 0, 4, 0, 0, 4), 1);
  EXPECT_EQ(point_in_triangle_2d(2, 0, 0, 0, 4, 0, 0, 4), 0);  // on an edge
  EXPECT_EQ(point_in_triangle_2d(3, 3, 0, 0, 4, 0, 0, 4), 0);
  // The same triangle listed clockwise, so the winding must not matter.
  EXPECT_EQ(point_in_triangle_2d(1, 1, 0, 0, 0, 4, 4, 0), 1);
  EXPECT_EQ(segment_box_overlap(0, 1, 0, 1, -1, 1, -1, 2, 3, 0.5, 0.1), 1);
  EXPECT_EQ(segment_box_overlap(0, 1, 0, 1, 1, 1, 3, 3, 2, 2, 0.1), 0);
  const float o[3] = {0, 0, 1}, n[3] = {0, 0, 1};
  float p[3] = {2, 3, 7};
  // The point is overwritten in place, dropping from z = 7 to the plane z = 1.
  project_point_to_plane(o, n, p);
  EXPECT_FLOAT_EQ(p[2], 1);
  EXPECT_FLOAT_EQ(p[0], 2);
}

}  // namespace
