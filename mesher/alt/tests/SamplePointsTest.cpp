// Sample points: split parameters against closed-form arc lengths, the sampling of an
// edge near a short candidate on a curved surface, the mates learnt from candidates on
// both sides of a limit, and the capped plane crossings.
#include <gtest/gtest.h>

#include <cmath>

#include "BdyFixture.h"
#include "alt/SamplePoints.h"

using namespace pellum::alt;
using pellum::alt::test::BdyFixture;
using pellum::alt::test::P3;

namespace {

std::vector<const SamplePoint*> samples(const SamplePoint* head) {
  std::vector<const SamplePoint*> s;
  for (; head != nullptr; head = head->next) s.push_back(head);
  return s;
}

TEST(SamplePoints, SplitParameters) {
  int evaluations = 0;
  const SurfaceEval plane = [&](int, float u, float v, float* p) { ++evaluations, p[0] = u, p[1] = v, p[2] = 0; };
  const float a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
  for (auto [ub, n] : {std::pair{0.0f, 4}, {1.0f, 1}, {1.0f, 5}}) {
    evaluations = 0;
    double* t = get_parameters_for_split_points(1, a, b, 0, 0, ub, 0, n, plane);
    for (int i = 0; i <= n; ++i) EXPECT_DOUBLE_EQ(t[i], static_cast<double>(i) / n) << ub << " " << n;
    delete[] t;
    EXPECT_EQ(evaluations, n == 5 ? 4 : 0);  // a plane is uniform after one comparison
  }
  // x = u^2 along u in [0, 1]: the arc to t is t^2; within the 0.03 the routine aims at.
  const SurfaceEval square = [](int, float u, float, float* p) { p[0] = u * u, p[1] = 0, p[2] = 0; };
  const int n = 6;
  double* t = get_parameters_for_split_points(1, a, b, 0, 0, 1, 0, n, square);
  for (int i = 1; i < n; ++i) {
    EXPECT_NEAR(t[i] * t[i], static_cast<double>(i) / n, 0.03) << i;
    EXPECT_LT(t[i - 1], t[i]);
  }
  EXPECT_EQ(t[n], 1.0);
  delete[] t;
}

TEST(SamplePoints, EdgeSampledNearAShortCandidate) {
  // z = 0.01 u^2 over (u, v) = (x, y): the edge's ends lie on it.
  const SurfaceEval bowl = [](int, float u, float v, float* p) { p[0] = u, p[1] = v, p[2] = 0.01f * u * u; };
  BdyFixture fx;
  SurfBdyEdge* e = fx.edge(1, {{0, 0, 0}, {10, 0, 1}}, {{{0, 0}, {10, 0}}});
  const int cand = fx.edge(2, {{4, 1, 0.16f}, {6, 1, 0.36f}})->edge_num;
  IntNumber* list = creat_int_number(cand);
  SamplePoint* head = nullptr;
  build_sample_point_list(e, 1.0f, list, *fx.table, head, *fx.pts, bowl);
  const auto s = samples(head);
  ASSERT_GE(s.size(), 21u);
  EXPECT_EQ(s.front()->number, 0);
  EXPECT_EQ(s.back()->number, 1);
  float length = 0;
  for (std::size_t k = 1; k < s.size(); ++k) {
    EXPECT_LE(s[k]->seg_len, 0.5f * 1.03f) << k;  // equal arcs within the routine's 3 %
    EXPECT_NEAR(s[k]->xyz[2], 0.01f * s[k]->xyz[0] * s[k]->xyz[0], 1e-5) << k;
    EXPECT_NEAR(std::hypot(s[k]->dir[0], s[k]->dir[2]), 1.0f, 1e-5);
    if (k + 1 < s.size()) {
      EXPECT_EQ(s[k]->number, -1);
    }
    length += s[k]->seg_len;
  }
  EXPECT_NEAR(length, 10.0663f, 0.003f);  // the arc length of the parabola
  free_sample_point_list(head);
  EXPECT_EQ(head, nullptr);

  // Without candidates short segments keep their points; a repeated point gives one.
  SurfBdyEdge* f = fx.edge(1, {{0, 0, 0}, {0.3f, 0, 0}, {0.3f, 0.00005f, 0}, {0.6f, 0, 0}});
  build_sample_point_list(f, 1.0f, nullptr, *fx.table, head, *fx.pts, bowl);
  const auto g = samples(head);
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(g[2]->number, f->last->data->number);
  EXPECT_NEAR(g[2]->seg_len, 0.3f, 1e-4);
  EXPECT_EQ(g[0]->mate, -1);
  EXPECT_EQ(g[0]->mate_dist, 1000000000.0f);
  free_sample_point_list(head);
  free_value_list(list);
}

TEST(SamplePoints, MatesFromCandidates) {
  BdyFixture fx;
  std::vector<P3> line;
  for (int k = 0; k <= 10; ++k) line.push_back({static_cast<float>(k), 0, 0});
  SurfBdyEdge* e = fx.edge(1, line);
  const auto run = [&](float y, int from, int to) {
    std::vector<P3> p;
    for (int k = to; k >= from; --k) p.push_back({static_cast<float>(k), y, 0});  // reversed
    return fx.edge(2, p)->edge_num;
  };
  const int b = run(0.5f, 2, 8), nearer = run(0.2f, 4, 6), beyond = run(3.0f, 0, 10);
  IntNumber* list = nullptr;
  for (int n : {nearer, b, beyond}) add_int_number(list, creat_int_number(n));  // b first
  SamplePoint* head = nullptr;
  build_sample_point_list(e, 1.0f, nullptr, *fx.table, head, *fx.pts, nullptr);
  fill_sample_mates_for_candidates(head, list, *fx.table, 2.0f, *fx.pts);
  const auto s = samples(head);
  ASSERT_EQ(s.size(), 11u);
  for (int k = 0; k <= 10; ++k) {
    const int mate = k >= 4 && k <= 6 ? nearer : k >= 2 && k <= 8 ? b : -1;
    EXPECT_EQ(s[static_cast<std::size_t>(k)]->mate, mate) << k;
    EXPECT_FLOAT_EQ(s[static_cast<std::size_t>(k)]->mate_dist,
                    mate == nearer ? 0.2f : mate == b ? 0.5f : 1000000000.0f) << k;
  }
  free_sample_point_list(head);
  free_value_list(list);
}

TEST(SamplePoints, PlaneCrossingsAndOffsets) {
  BdyFixture fx;
  std::vector<P3> zigzag;
  for (int k = 0; k < 41; ++k) zigzag.push_back({static_cast<float>(k), k % 2 == 0 ? -1.0f : 1.0f, 0});
  SurfBdyEdge* e = fx.edge(1, zigzag);
  const float o[3] = {0, 0, 0}, n[3] = {0, 1, 0};
  float out[MAX_PLANE_INTERSECTIONS][3];
  int count = 0;
  edge_plane_intersections(e, o, n, out, count, *fx.pts);
  EXPECT_EQ(count, MAX_PLANE_INTERSECTIONS);
  EXPECT_FLOAT_EQ(out[29][0], 29.5f);
  const float along[3] = {1, 0, 0};  // the plane x = 0 meets the zigzag at its first point only
  edge_plane_intersections(e, o, along, out, count, *fx.pts);
  EXPECT_EQ(count, 1);

  const float a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
  struct Case {
    P3 x;
    const float* end;
    float offset;
  } cases[] = {{{3, 5, 0}, b, 3}, {{8, -1, 0}, b, 2}, {{0.05f, 1, 0}, b, 1000000000.0f},
               {{-1, 0, 0}, b, 1000000000.0f}, {{3, 0, 0}, a, 1000000000.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(end_projection_offset(c.x.data(), a, c.end, 0.1f), c.offset);

  const float inserted[9] = {1, 0, 0, 1, 0.00001f, 0, 2, 0, 0};
  float dir[3];
  int status = 0;
  next_inserted_direction(b, 1, 4, inserted, dir, status);  // passes the repeated point
  EXPECT_EQ(status, 1);
  EXPECT_FLOAT_EQ(dir[0], 1.0f);
  next_inserted_direction(b, 4, 4, inserted, dir, status);
  EXPECT_EQ(status, -1);
}

}  // namespace
