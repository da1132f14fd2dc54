// Boundary segment lists and the 3-D boundary distance on loops whose distances are
// known: squares for the clearance along u and v, a circle for the 3-D distance.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "alt/BdySegmentList.h"

using namespace pellum::alt;

namespace {

// Nodes lying in the plane z = 0 at their (u, v); loops closed by repeating the first node.
struct FlatLoops {
  std::vector<std::array<float, 3>> xyz{{0, 0, 0}};
  std::vector<int> nodes;
  std::vector<float> u, v;
  std::vector<int> ends;
  NodeCoordinates coords() const {
    return [this](int n) { return xyz[n].data(); };
  }
  void loop(const std::vector<std::array<float, 2>>& pts) {
    const int first = static_cast<int>(xyz.size());
    for (const auto& p : pts) {
      nodes.push_back(static_cast<int>(xyz.size()));
      xyz.push_back({p[0], p[1], 0});
      u.push_back(p[0]), v.push_back(p[1]);
    }
    nodes.push_back(first), u.push_back(pts[0][0]), v.push_back(pts[0][1]);
    ends.push_back(static_cast<int>(nodes.size()));
  }
  void lists(BdySegmentList& byU, BdySegmentList& byV) const {
    build_bdy_segment_list1(byU, nodes.data(), int(ends.size()), ends.data(), u.data(), v.data(), 0);
    build_bdy_segment_list1(byV, nodes.data(), int(ends.size()), ends.data(), u.data(), v.data(), 1);
    sort_bdy_segment_list(byU);
    sort_bdy_segment_list(byV);
  }
};

const DefinitionRange kUnit{0, 1, 0, 1};

TEST(BdySegmentList, ListsAreSortedByTheirKeyAndCountEverySegment) {
  FlatLoops f;
  f.loop({{0.2f, 0.2f}, {0.8f, 0.3f}, {0.7f, 0.9f}, {0.1f, 0.6f}});
  f.loop({{0.4f, 0.4f}, {0.5f, 0.5f}, {0.45f, 0.6f}});
  BdySegmentList byU, byV;
  f.lists(byU, byV);
  int n = 0;
  for (const BdySegment* s = byU.first; s != nullptr; s = s->next, ++n) {
    EXPECT_EQ(s->key, std::min(s->uA, s->uB));
    if (s->next != nullptr) {
      EXPECT_LE(s->key, s->next->key);
      EXPECT_EQ(s->next->prev, s);
    }
  }
  EXPECT_EQ(n, 7);
  for (const BdySegment* s = byV.first; s->next != nullptr; s = s->next) EXPECT_LE(s->key, s->next->key);
  free_bdy_segment_list(byU);
  free_bdy_segment_list(byV);
  EXPECT_EQ(byU.first, nullptr);
  EXPECT_EQ(byU.last, nullptr);
}

TEST(BdySegmentList, ClearanceAlongUAndVOfAPointInASquare) {
  // Square 0.2..0.8 with a sloped side from (0.8, 0.2) to (0.6, 0.8).
  FlatLoops f;
  f.loop({{0.2f, 0.2f}, {0.8f, 0.2f}, {0.6f, 0.8f}, {0.2f, 0.8f}});
  BdySegmentList byU, byV;
  f.lists(byU, byV);
  struct Case {
    float qu, qv, du, dv;
  } cases[] = {
      {0.3f, 0.5f, 0.1f, 0.3f},   // nearest along u: left side; along v: both horizontal sides
      {0.4f, 0.3f, 0.2f, 0.1f},
      {0.5f, 0.2f, 0.3f, 0.0f},   // level with the bottom side's ends: that side counts
      {0.65f, 0.5f, 0.05f, 0.15f}, // the sloped side passes (0.7, 0.5) and (0.65, 0.65)
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(distance_to_bdy_along_u(byV, kUnit, c.qu, c.qv, 0, 0), c.du, 2e-6) << c.qu << " " << c.qv;
    EXPECT_NEAR(distance_to_bdy_along_v(byU, kUnit, c.qu, c.qv, 0, 0), c.dv, 2e-6) << c.qu << " " << c.qv;
  }
  // Above the square nothing lies along u.
  EXPECT_EQ(distance_to_bdy_along_u(byV, kUnit, 0.5f, 0.95f, 0, 0), 1e9f);
  // A boundary node is not too close to itself once its segments are excluded.
  EXPECT_EQ(too_close_to_bdy(byU, byV, kUnit, 0.2f, 0.2f, 0.1f, 0.1f, 0, 1), 1);
  EXPECT_NEAR(distance_to_bdy_along_u(byV, kUnit, 0.2f, 0.2f, 1, 1), 0.6f, 1e-6);
  free_bdy_segment_list(byU);
  free_bdy_segment_list(byV);
}

TEST(BdySegmentList, SidesOfTheDefinitionRangeNeverLimitTheClearance) {
  FlatLoops f;
  f.loop({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  BdySegmentList byU, byV;
  f.lists(byU, byV);
  EXPECT_EQ(distance_to_bdy_along_u(byV, kUnit, 0.01f, 0.5f, 0, 0), 1e9f);
  EXPECT_EQ(distance_to_bdy_along_v(byU, kUnit, 0.5f, 0.01f, 0, 0), 1e9f);
  // The same square inside a larger range is a boundary.
  const DefinitionRange wide{-1, 2, -1, 2};
  EXPECT_NEAR(distance_to_bdy_along_u(byV, wide, 0.01f, 0.5f, 0, 0), 0.01f, 1e-6);
  free_bdy_segment_list(byU);
  free_bdy_segment_list(byV);
}

TEST(BdySegmentList, TooCloseByTheClearanceRules) {
  // Near the corner (0.1, 0.1) of a square: du to its left side, dv to its bottom.
  FlatLoops f;
  f.loop({{0.1f, 0.1f}, {0.9f, 0.1f}, {0.9f, 0.9f}, {0.1f, 0.9f}});
  BdySegmentList byU, byV;
  f.lists(byU, byV);
  const float c = 0.1f;
  struct Case {
    float du, dv;
    int expected;
  } cases[] = {{0.085f, 0.2f, -1}, {0.075f, 0.2f, 1}, {0.2f, 0.075f, 1}, {0.09f, 0.09f, 1}, {0.09f, 0.2f, -1}};
  for (const Case& k : cases)
    EXPECT_EQ(too_close_to_bdy(byU, byV, kUnit, 0.1f + k.du, 0.1f + k.dv, c, c, 0, 0), k.expected)
        << k.du << " " << k.dv;
  free_bdy_segment_list(byU);
  free_bdy_segment_list(byV);
}

TEST(BdySegmentList, DistanceToTheBoundaryOfACircleIsItsRadiusLessTheOffset) {
  const float R = 10.0f;
  const int n = 720;
  std::vector<std::array<float, 2>> pts;
  for (int k = 0; k < n; ++k)
    pts.push_back({R * std::cos(2.0f * float(M_PI) * k / n), R * std::sin(2.0f * float(M_PI) * k / n)});
  FlatLoops f;
  f.loop(pts);  // counter-clockwise: the inside lies to the left
  const NodeCoordinates xyz = f.coords();
  float lo[3], hi[3];
  loops_3d_box(xyz, f.nodes.data(), 1, f.ends.data(), lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
  EXPECT_FLOAT_EQ(lo[0], -R);
  EXPECT_FLOAT_EQ(hi[1], R);
  BdySegmentTree tree;
  ASSERT_TRUE(make_bdy_segment_tree(tree, lo, hi));
  fill_bdy_segment_tree(tree, xyz, f.nodes.data(), 1, f.ends.data(), f.u.data(), f.v.data());
  const double lower[3] = {lo[0] - 10.0, lo[1] - 10.0, lo[2] - 10.0}, upper[3] = {hi[0] + 10.0, hi[1] + 10.0, hi[2] + 10.0};
  const DefinitionRange range{-100, 100, -100, 100};
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> angle(0, 2 * float(M_PI)), radius(0, 12);
  const float sag = R * (1 - std::cos(float(M_PI) / n));
  for (int i = 0; i < 300; ++i) {
    const float a = angle(rng), r = radius(rng);
    const float P[3] = {r * std::cos(a), r * std::sin(a), 0};
    const float d = get_the_distance_to_3d_boundary(&tree, xyz, range, P, P[0], P[1], 3.0f, lower, upper);
    if (r > R + 0.01f) {
      EXPECT_EQ(d, 0.0f) << r;  // outside, right of the nearby segments
    } else if (r > R - 3.5f && r < R - 0.01f) {
      EXPECT_NEAR(d, R - r, sag + 1e-4f) << r;
    } else if (r < R - 0.01f) {
      EXPECT_TRUE(d == 1e9f || d >= R - r - sag) << r;  // only far segments, or none, in reach
    }
  }
  EXPECT_EQ(get_the_distance_to_3d_boundary(nullptr, xyz, range, pts[0].data(), 0, 0, 1, lower, upper), 1e9f);
}

TEST(BdySegmentList, SmallMeasures) {
  EXPECT_EQ(bucket_of_key(-13), -3);
  EXPECT_EQ(bucket_of_key(27), 7);
  EXPECT_EQ(absolute_value(-2.5f), 2.5f);
  EXPECT_FLOAT_EQ(signed_area_2d(0, 0, 1, 0, 0, 1), 1.0f);
  EXPECT_FLOAT_EQ(signed_area_2d(0, 0, 1, 0, 0, -1), -1.0f);
  FlatLoops f;
  f.loop({{0, 0}, {0.002f, 0}, {0.01f, 0}});
  EXPECT_EQ(nodes_coincide(f.coords(), 1, 1), 1);
  EXPECT_EQ(nodes_coincide(f.coords(), 1, 2), 1);
  EXPECT_EQ(nodes_coincide(f.coords(), 1, 3), 0);
}

}  // namespace
