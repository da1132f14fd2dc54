// Edge separators on a straight edge of a plane whose sample points carry chosen mates:
// a change where two mates meet, at an existing point, near the edge's end, two changes
// close together, a change found at the corner of a mate, the full point table; and
// the chord projection on a circular cylinder.
#include <gtest/gtest.h>

#include <cmath>

#include "BdyFixture.h"
#include "ExitHook.h"
#include "alt/BdySeparation.h"
#include "alt/EdgeSeparators.h"

using namespace pellum::alt;
using namespace pellum::alt::test;

namespace {

// An edge along x from 0 to 10 with a point at every whole x (u = x), sampled at its
// points; mates[k] is the mate of the sample point at x = k.
struct StraightEdge {
  BdyFixture fx;
  SurfBdyEdge* e = nullptr;
  SamplePoint* samples = nullptr;
  std::vector<int> mate;

  StraightEdge() {
    std::vector<P3> p;
    std::vector<std::array<float, 2>> uv;
    for (int k = 0; k <= 10; ++k) p.push_back({static_cast<float>(k), 0, 0}), uv.push_back({static_cast<float>(k), 0});
    e = fx.edge(1, p, uv);
  }
  ~StraightEdge() { free_sample_point_list(samples); }
  // A mate edge of surface 2 through the points, 0.001 above the plane.
  int mateThrough(std::vector<P3> p) {
    for (P3& q : p) q[2] = 0.001f;
    return fx.edge(2, p)->edge_num;
  }
  void sample(const std::vector<int>& mates) {
    build_sample_point_list(e, 1.0f, nullptr, *fx.table, samples, *fx.pts, kPlaneUv);
    int k = 0;
    for (SamplePoint* s = samples; s != nullptr; s = s->next) s->mate = mates[static_cast<std::size_t>(k++)];
  }
  EdgeSeparatorList establish(int& single, int& err, float v = 1.0f) {
    EdgeSeparatorList list;
    fx.pointCount = 100;
    establish_edge_se(list, single, samples, e, fx.pointCount, *fx.table, v, err, 0.3f, 0.5f, *fx.pts, kPlaneUv, kWideUvBox);
    return list;
  }
};

void freeList(EdgeSeparatorList& list) {
  for (EdgeSeparator* s = list.first; s != nullptr; s = s->next) delete s->new_point;
  free_value_list(list.first);
}

std::vector<int> repeat(std::initializer_list<std::pair<int, int>> runs) {
  std::vector<int> v;
  for (auto [mate, count] : runs) v.insert(v.end(), static_cast<std::size_t>(count), mate);
  return v;
}

TEST(EdgeSeparators, SeparatorsFromSampleMates) {
  StraightEdge s;
  s.sample(repeat({{4, 11}}));
  SeparatorList list;
  int single = 0;
  find_edge_separators(s.samples, list, single, 1.0f);
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(single, 4);

  // A change that reverts to a third mate within 0.2 only renames the mate after.
  s.samples->next->next->seg_len = 0.05f;
  s.samples->next->next->next->seg_len = 0.1f;
  int k = 0;
  for (SamplePoint* p = s.samples; p != nullptr; p = p->next, ++k) p->mate = k < 2 ? 7 : k < 3 ? 8 : 9;
  find_edge_separators(s.samples, list, single, 1.0f);
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.first->mate_before, 7);
  EXPECT_EQ(list.first->mate_after, 9);
  EXPECT_EQ(list.first->number, s.e->first->next->data->number);
  EXPECT_EQ(single, -1);
  free_separator_list(list);
}

TEST(EdgeSeparators, ChangeBetweenTwoMates) {
  struct Case {
    float at;  // where the two mates meet
    bool newPoint;
  } cases[] = {{4.5f, true}, {5.0f, false}};
  for (const Case& c : cases) {
    StraightEdge s;
    const int m1 = s.mateThrough({{c.at, 0, 0}, {2, 0, 0}, {0, 0, 0}});
    const int m2 = s.mateThrough({{10, 0, 0}, {7, 0, 0}, {c.at, 0, 0}});
    s.sample(repeat({{m1, 5}, {m2, 6}}));
    int single = 0, err = 0;
    EdgeSeparatorList list = s.establish(single, err);
    EXPECT_EQ(err, 0);
    ASSERT_EQ(list.count, 1) << c.at;
    const EdgeSeparator* es = list.first;
    EXPECT_EQ(es->mate_before, m1);
    EXPECT_EQ(es->mate_after, m2);
    if (c.newPoint) {
      EXPECT_EQ(es->cut_point, -1);
      EXPECT_EQ(es->walk_point, 4);  // the edge point at x = 4
      ASSERT_NE(es->new_point, nullptr);
      EXPECT_EQ(es->new_point->number, 100);
      EXPECT_NEAR(es->new_point->u, 4.5f, 1e-4);
      EXPECT_NEAR(s.fx.pts->at(100)[0], 4.5f, 1e-4);
      EXPECT_EQ(s.fx.pointCount, 101);
    } else {
      EXPECT_EQ(es->cut_point, 5);
      EXPECT_EQ(es->walk_point, 5);
      EXPECT_EQ(es->new_point, nullptr);
      EXPECT_EQ(s.fx.pointCount, 100);
    }
    freeList(list);
  }
}

TEST(EdgeSeparators, ChangesNearTheEndOrEachOther) {
  {
    StraightEdge s;  // the mates meet 0.1 from the edge's first point: no cut, one mate
    const int m1 = s.mateThrough({{0.1f, 0, 0}, {0, 0, 0}});
    const int m2 = s.mateThrough({{10, 0, 0}, {5, 0, 0}, {0.1f, 0, 0}});
    s.sample(repeat({{m1, 1}, {m2, 10}}));
    int single = 0, err = 0;
    EdgeSeparatorList list = s.establish(single, err, 0.4f);
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(single, m2);
  }
  {
    StraightEdge s;  // changes at 4.5 and 4.6 give one cut from the first mate to the last
    const int m1 = s.mateThrough({{4.5f, 0, 0}, {0, 0, 0}});
    const int m2 = s.mateThrough({{4.6f, 0, 0}, {4.5f, 0, 0}});
    const int m3 = s.mateThrough({{10, 0, 0}, {4.6f, 0, 0}});
    s.sample(repeat({{m1, 5}, {m2, 1}, {m3, 5}}));
    int single = 0, err = 0;
    EdgeSeparatorList list = s.establish(single, err);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.first->mate_before, m1);
    EXPECT_EQ(list.first->mate_after, m3);
    freeList(list);
  }
}

TEST(EdgeSeparators, ChangeAtTheMatesCorner) {
  // The mate leaves the edge at a right angle at 4.5 and nothing follows it: its far end
  // is off the edge and its corner places the change.
  StraightEdge s;
  const int m1 = s.mateThrough({{0, 0, 0}, {2, 0, 0}, {4.5f, 0, 0}, {4.5f, 1, 0}, {4.5f, 3, 0}});
  s.sample(repeat({{m1, 5}, {-1, 6}}));
  int single = 0, err = 0;
  EdgeSeparatorList list = s.establish(single, err);
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.first->mate_before, m1);
  EXPECT_EQ(list.first->mate_after, -1);
  ASSERT_NE(list.first->new_point, nullptr);
  EXPECT_NEAR(list.first->new_point->u, 4.5f, 1e-4);
  freeList(list);
}

TEST(EdgeSeparators, FullPointTable) {
  StraightEdge s;
  const int m1 = s.mateThrough({{4.5f, 0, 0}, {0, 0, 0}});
  const int m2 = s.mateThrough({{10, 0, 0}, {4.5f, 0, 0}});
  s.sample(repeat({{m1, 5}, {m2, 6}}));
  EdgeSeparatorList list;
  int single = 0, err = 0, counter = MAX_BDY_POINT_NUM;
  testing::internal::CaptureStdout();
  establish_edge_se(list, single, s.samples, s.e, counter, *s.fx.table, 1.0f, err, 0.3f, 0.5f, *s.fx.pts, kPlaneUv, kWideUvBox);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "establish_edge_se ...: points exceeds limit\n");
  EXPECT_EQ(err, 1);
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(counter, MAX_BDY_POINT_NUM);
}

TEST(EdgeSeparators, RefinedPointsAndChordProjection) {
  StraightEdge s;
  const int m = s.mateThrough({{0, 1, 0}, {10, 1, 0}});
  s.sample(repeat({{-1, 11}}));
  SamplePoint* s2 = s.samples;
  for (int k = 0; k < 5; ++k) s2 = s2->next;
  s.samples->next->xyz[0] = 5;  // a stretch of 5 between the first two: cut in three
  s.samples->next->u = 5;
  RefinedList list;
  set_up_refined_sublist(1, s.samples, s.samples->next, s.fx.edge(9, {{0, 1, 0}, {10, 1, 0}}), list, *s.fx.pts, kPlaneUv);
  ASSERT_EQ(list.count, 4);
  EXPECT_NEAR(list.first->next->xyz[0], 5.0f / 3, 1e-5);
  EXPECT_FLOAT_EQ(list.first->next->dist, 1.0f);
  free_refined_sublist(list);
  (void)m;

  // Quarter of the unit cylinder x = cos u, y = sin u, z = v.
  int evaluations = 0;
  const SurfaceEval cylinder = [&](int, float u, float v, float* p) {
    ++evaluations, p[0] = std::cos(u), p[1] = std::sin(u), p[2] = v;
  };
  const float a[3] = {1, 0, 0}, b[3] = {0, 1, 0}, target[3] = {1.1f * std::cos(0.6f), 1.1f * std::sin(0.6f), 0};
  float q[3], u = 0, v = 0;
  get_parameter_and_projected_point(1, a, b, 0, 0, 1.5707964f, 0, target, q, u, v, 10, cylinder, kWideUvBox);
  EXPECT_NEAR(u, 0.6f, 0.01f);
  EXPECT_NEAR(std::hypot(q[0], q[1]), 1.0f, 1e-5);
  evaluations = 0;
  get_parameter_and_projected_point(1, a, a, 0, 0, 1e-7f, 0, target, q, u, v, 10, cylinder, kWideUvBox);
  EXPECT_EQ(evaluations, 0);
  EXPECT_EQ(q[0], 1.0f);
  double r = 0.5;
  refine_chord_ratio(1, a, b, 0, 0, 1.5707964f, 0, r, cylinder);
  EXPECT_NEAR(r, 0.5, 0.006);
  r = 1.5;
  refine_chord_ratio(1, a, b, 0, 0, 1.5707964f, 0, r, cylinder);
  EXPECT_EQ(r, 1.5);
}

}  // namespace
