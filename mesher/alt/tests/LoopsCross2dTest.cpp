// The 2-D crossing test of boundary loops: single segment pairs as a table, then whole
// loops, among them a crossing hidden in a boundary of 60,000 edges.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "alt/LoopsCross2d.h"

using namespace pellum::alt;

namespace {

// Sharing an end is no crossing by itself; it becomes one when the two segments run the same way
// from that end and so overlap.
TEST(LoopsCross2d, SegmentPairs) {
  struct Case {
    const char* what;
    float P[2], Q[2], R[2], S[2];
    int expected;
  } cases[] = {
      {"an X", {0, 0}, {2, 2}, {0, 2}, {2, 0}, 1},
      {"consecutive, sharp angle", {0, 0}, {2, 0}, {2, 0}, {0, 0.1f}, 0},
      {"consecutive, straight on", {0, 0}, {1, 0}, {1, 0}, {2, 0}, 0},
      {"end touches the middle", {0, 0}, {2, 0}, {1, 0}, {1, 1}, 1},
      {"collinear, shared end, same direction", {0, 0}, {2, 0}, {0, 0}, {1, 0}, 1},
      {"collinear, shared end, opposite directions", {0, 0}, {2, 0}, {0, 0}, {-1, 0}, 0},
      {"collinear, overlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, 1},
      {"collinear, apart", {0, 0}, {1, 0}, {2, 0}, {3, 0}, 0},
      {"parallel, apart", {0, 0}, {2, 0}, {0, 0.5f}, {2, 0.5f}, 0},
      {"the same segment reversed", {0, 0}, {2, 1}, {2, 1}, {0, 0}, 0},
      {"boxes apart by more than the slack", {0, 0}, {1, 1}, {1.002f, 0}, {3, 1}, 0},
      {"near miss beyond the end", {0, 0}, {1, 0}, {1.01f, -1}, {1.01f, 1}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(segments_cross_2d(c.P, c.Q, c.R, c.S), c.expected) << c.what;
}

// Gathers loops into the flat arrays that the crossing test takes. Coordinates and node ids stay
// in step, two floats to one id, and the ends are running totals over all loops added so far.
struct Loops {
  std::vector<float> xy;
  std::vector<int> nodes, ends;
  void loop(const std::vector<std::array<float, 2>>& pts, const std::vector<int>& ids) {
    // The extra pass, wrapped by the modulo, repeats the first point and id to close the loop, so
    // a square takes five entries.
    for (std::size_t i = 0; i <= pts.size(); ++i) {
      const std::size_t k = i % pts.size();
      xy.push_back(pts[k][0]), xy.push_back(pts[k][1]);
      nodes.push_back(ids[k]);
    }
    // This is one past the loop's last entry: a square followed by a four-sided hole gives 5 and
    // 10.
    ends.push_back(static_cast<int>(nodes.size()));
  }
  int crossing() const {
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    // Coordinates alternate x and y, so i % 2 picks the axis.
    for (std::size_t i = 0; i < xy.size(); ++i) lo[i % 2] = std::min(lo[i % 2], xy[i]), hi[i % 2] = std::max(hi[i % 2], xy[i]);
    // Starting at -1 shows up a result that was never written, since the tests expect 0 or 1.
    int cross = -1, failure = -1;
    loops_cross_2d(lo[0], lo[1], hi[0], hi[1], int(ends.size()), ends.data(), xy.data(), nodes.data(), cross, failure);
    EXPECT_EQ(failure, 0);
    return cross;
  }
};

// Consecutive ids; callers start a second loop at 5 after ids 1 to 4, so that separate loops share
// no node.
std::vector<int> ids(int from, int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(from + i);
  return v;
}

TEST(LoopsCross2d, WholeLoops) {
  const std::vector<std::array<float, 2>> square = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  const std::vector<std::array<float, 2>> hole = {{1, 1}, {1, 2}, {2, 2}, {2, 1}};
  {
    Loops l;
    l.loop(square, ids(1, 4));
    l.loop(hole, ids(5, 4));
    EXPECT_EQ(l.crossing(), 0) << "a plate with a hole";
  }
  {
    Loops l;
    // The diagonals (0, 0)-(4, 4) and (4, 0)-(0, 4) meet at (2, 2), where there is no node.
    l.loop({{0, 0}, {4, 4}, {4, 0}, {0, 4}}, ids(1, 4));
    EXPECT_EQ(l.crossing(), 1) << "a bow-tie";
  }
  {
    Loops l;
    l.loop(square, ids(1, 4));
    // The hole spans x from 3 to 5, so its sides at y = 1 and y = 2 both cut the outer side x = 4.
    l.loop({{3, 1}, {3, 2}, {5, 2}, {5, 1}}, ids(5, 4));
    EXPECT_EQ(l.crossing(), 1) << "a hole through the outer loop";
  }
  {
    Loops l;
    l.loop({{0, 0}, {4, 0}, {4, 0}, {4, 4}, {0, 4}}, {1, 2, 2, 3, 4});
    EXPECT_EQ(l.crossing(), 0) << "a repeated node id adds no segment";
  }
  {
    // A figure of eight through one node: the two segments at it only share it.
    Loops l;
    l.loop({{0, 0}, {2, 1}, {4, 0}, {4, 2}, {2, 1}, {0, 2}}, {1, 2, 3, 4, 2, 5});
    EXPECT_EQ(l.crossing(), 0) << "a loop through one node twice";
  }
}

TEST(LoopsCross2d, SixtyThousandEdges) {
  const int n = 60000;
  std::vector<std::array<float, 2>> circle;
  for (int k = 0; k < n; ++k)
    circle.push_back({1000 * std::cos(2 * float(M_PI) * k / n), 1000 * std::sin(2 * float(M_PI) * k / n)});
  // The untouched circle must pass first, so that a crossing found later can come only from the
  // moved node.
  Loops l;
  l.loop(circle, ids(1, n));
  EXPECT_EQ(l.crossing(), 0);
  // One node pulled across the loop's far side.
  circle[100] = {-1000.5f, 0.05f};
  // The moved node lies half a unit outside the radius of 1000, so both its edges run across the
  // circle and out through the far side. Edges there are about 0.105 long, and y = 0.05 falls near
  // the middle of one, not on a node.
  Loops bad;
  bad.loop(circle, ids(1, n));
  EXPECT_EQ(bad.crossing(), 1);
}

}  // namespace
