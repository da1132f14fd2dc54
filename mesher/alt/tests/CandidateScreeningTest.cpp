// Neighbour screening on polylines whose relation is known: a shared run survives every
// screen, a branch leaving at 90 degrees, a corner leaving at 45 degrees and a parallel
// edge 2.0 away are screened out; the tangent of a segment of zero length is widened.
#include <gtest/gtest.h>

#include <cmath>

#include "BdyFixture.h"
#include "alt/CandidateScreening.h"

using namespace pellum::alt;
using pellum::alt::test::BdyFixture;
using pellum::alt::test::P3;

namespace {

// Points k step apart from o along the direction at the given angle (degrees) in xy.
std::vector<P3> ray(P3 o, float degrees, int count, float step = 1.0f) {
  const float a = degrees * 3.14159265f / 180.0f;
  std::vector<P3> p;
  // The first point is o itself, so count points span count - 1 steps: ray({0, 0, 0}, 0, 11) runs
  // from x = 0 to x = 10.
  for (int k = 0; k < count; ++k)
    p.push_back({o[0] + k * step * std::cos(a), o[1] + k * step * std::sin(a), o[2]});
  return p;
}

int listLength(const IntNumber* l) {
  int n = 0;
  for (; l != nullptr; l = l->next) ++n;
  return n;
}

TEST(CandidateScreening, WhichCandidatesEachScreenRemoves) {
  struct Case {
    const char* name;
    std::vector<P3> candidate;
    bool touching, endTouching, distant;  // removed by each screen
  };
  // Runs from x = 10 back to x = 0 at height 0.01, so it covers edge a in the opposite order and
  // checks that no screen needs the two edges to have the same direction.
  const std::vector<P3> reversedRun = [] {
    std::vector<P3> p = ray({10, 0, 0.01f}, 180, 11);
    return p;
  }();
  // The 90-degree branch starts on the middle of a, at (5, 0, 0), so the touching screen removes
  // it while the end-touching screen keeps it. The 5-degree corner climbs only 5 * sin(5) = 0.44
  // over its length, below the 1.0 passed to the screens, and survives all three.
  const Case cases[] = {
      {"shared run, reversed", reversedRun, false, false, false},
      {"branch at 90 degrees", ray({5, 0, 0}, 90, 6), true, false, false},
      {"corner at 45 degrees", ray({0, 0, 0}, 45, 6), true, true, false},
      {"corner at 135 degrees", ray({0, 0, 0}, 135, 6), true, true, false},
      {"corner at 5 degrees", ray({0, 0, 0}, 5, 6), false, false, false},
      {"parallel 2.0 away", ray({0, 2, 0}, 0, 11), false, false, true},
      {"parallel 1.0 away", ray({0, 1, 0}, 0, 11), false, false, false},
  };
  for (const Case& c : cases) {
    BdyFixture fx;
    SurfBdyEdge* a = fx.edge(1, ray({0, 0, 0}, 0, 11));
    SurfBdyEdge* b = fx.edge(2, c.candidate);
    // Each screen gets a fresh one-cell list, so a removal by one cannot hide what the next does.
    // The screen takes the head by reference; a null head afterwards means the only cell went,
    // which must be read before the list is freed.
    const auto removedBy = [&](auto screen) {
      IntNumber* list = creat_int_number(b->edge_num);
      screen(list);
      const bool removed = list == nullptr;
      free_value_list(list);
      return removed;
    };
    EXPECT_EQ(removedBy([&](IntNumber*& l) { screen_touching_candidates(a, l, *fx.table, 1.0f, 0.707169f, *fx.pts); }),
              c.touching) << c.name;
    EXPECT_EQ(removedBy([&](IntNumber*& l) { screen_end_touching_candidates(a, l, *fx.table, 1.0f, *fx.pts); }),
              c.endTouching) << c.name;
    EXPECT_EQ(removedBy([&](IntNumber*& l) { screen_distant_candidates(a, l, *fx.table, 1.0f, *fx.pts); }),
              c.distant) << c.name;
  }
}

TEST(CandidateScreening, ListCellsGoWhereverTheyStand) {
  BdyFixture fx;
  SurfBdyEdge* a = fx.edge(1, ray({0, 0, 0}, 0, 11));
  const int near = fx.edge(2, ray({0, 0.5f, 0}, 0, 11))->edge_num;
  const int far1 = fx.edge(2, ray({0, 5, 0}, 0, 11))->edge_num;
  const int far2 = fx.edge(3, ray({0, -5, 0}, 0, 11))->edge_num;
  IntNumber* list = nullptr;
  // The checks below expect 999 ahead of near, the reverse of the order of adding, so far2 stands
  // between two kept cells and far1 at the tail.
  for (int n : {far1, near, far2, 999}) add_int_number(list, creat_int_number(n));  // 999: no edge
  screen_distant_candidates(a, list, *fx.table, 1.0f, *fx.pts);
  ASSERT_EQ(listLength(list), 2);
  EXPECT_EQ(list->value, 999);
  EXPECT_EQ(list->next->value, near);
  free_value_list(list);

  // This time every cell goes, the head included. The loop adds to the same variable, so it counts
  // on free_value_list having left list null.
  for (int n : {far1, far2}) add_int_number(list, creat_int_number(n));
  screen_distant_candidates(a, list, *fx.table, 1.0f, *fx.pts);
  EXPECT_EQ(list, nullptr);
}

TEST(CandidateScreening, NearestPointTangentAndUShape) {
  BdyFixture fx;
  SurfBdyEdge* a = fx.edge(1, {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}});
  const float x[3] = {-0.5f, 0.1f, 0};
  float foot[3], tangent[3] = {9, 9, 9};
  EXPECT_NEAR(nearest_point_on_edge(x, a, foot, tangent, 1.0f, *fx.pts), std::hypot(0.5f, 0.1f), 1e-6);
  EXPECT_FLOAT_EQ(tangent[0], 1.0f);  // widened over the zero-length segment
  // The point is 5 away against a tolerance of 1.0, and the result is a fixed large value instead
  // of that distance.
  const float far[3] = {0, 5, 0};
  EXPECT_EQ(nearest_point_on_edge(far, a, foot, tangent, 1.0f, *fx.pts), 100000000.0f);
  const float mid[3] = {2.0f, 0.95f, 0.95f};  // its cube meets a box, beyond 1.5 t: no tangent
  tangent[0] = 9;
  // The nearest point is the end (1, 0, 0): 1 + 0.9025 + 0.9025 = 2.805, whose root 1.67 exceeds
  // 1.5. The 9 stored beforehand shows that the tangent was not written.
  EXPECT_NEAR(nearest_point_on_edge(mid, a, foot, tangent, 1.0f, *fx.pts), std::sqrt(2.805f), 1e-5);
  EXPECT_EQ(tangent[0], 9.0f);

  EXPECT_EQ(is_u_shaped_edge(fx.edge(1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), *fx.pts), 1);
  EXPECT_EQ(is_u_shaped_edge(fx.edge(1, ray({0, 0, 0}, 0, 4)), *fx.pts), -1);
  EXPECT_EQ(is_u_shaped_edge(fx.edge(1, ray({0, 0, 0}, 0, 2)), *fx.pts), -1);
}

}  // namespace
