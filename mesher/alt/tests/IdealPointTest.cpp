// The ideal apex of a front segment on a plane and on a cylinder: its height on the
// surface, the local size, the surface midpoint, the height correction against the
// parameter box, and the offset point record's moves and closeness to the front.
#include <gtest/gtest.h>

#include <cmath>

#include "ApexFixture.h"
#include "alt/IdealPoint.h"

using namespace pellum::alt;
using pellum::alt::test::ApexFront;

// The ideal point stands at the near-equilateral height over the segment, on its left,
// square to it, measured on the surface; with edges of about the target size the height
// is 0.866 of it.
TEST(IdealPoint, StandsAtTheEquilateralHeightOnTheSurface) {
  struct Case {
    const char* name;
    bool cylinder;
    int perSide;  // loop nodes a side
    int a, b;     // the segment, as positions in the loop
  } cases[] = {
      {"plane, bottom side", false, 10, 4, 5},
      {"plane, left side going down", false, 10, 34, 35},
      {"cylinder, along the arc", true, 16, 7, 8},
      {"cylinder, along the height", true, 10, 14, 15},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto f = k.cylinder ? pellum::alt::test::cylinderFront(10, 10) : pellum::alt::test::planeFront(10);
    const std::vector<int> ids = f->patchLoop(k.perSide);
    const int A = ids[k.a], B = ids[k.b];
    f->loop(ids, A);
    const FrontSegmentData s = f->data(A, B);
    float mean = 0;
    int count = 0;
    mean_front_edge_length(f->table.data(), f->fill, f->c.coordinates, s.pa, s.pb, s.a, s.b, mean, count);
    EXPECT_EQ(count, 2);  // the segment itself has left the front
    const float g = local_front_size(mean, count, s.length, 1.0f);
    double uM = 0, vM = 0, u = 0, v = 0, height = 0;
    float pM[3];
    int status = 1;
    segment_surface_midpoint(f->h, s.pa, s.pb, s.a->u, s.a->v, s.b->u, s.b->v, uM, vM, pM, status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(v3::distance(pM, s.pa), v3::distance(pM, s.pb), 0.1 * s.length);
    ideal_point_param(f->h, g, s.a, s.b, uM, vM, 1.0, u, v, height, status);
    ASSERT_EQ(status, 0);
    // The arc is a little longer than the chord.
    EXPECT_GE(height, 0.866025 * (0.7 + 0.3 * s.length) - 1e-4);
    EXPECT_LE(height, std::min(0.866025 * (0.7 + 0.3 * s.length * 1.01), 1.1 * g) + 1e-4);
    ASSERT_EQ(param_in_surface_box(f->h, u, v), 1);
    correct_ideal_height(f->h, uM, vM, pM, height, u, v, status);
    ASSERT_EQ(status, 0);
    OffsetPoint* O = nullptr;
    make_offset_point(f->h, u, v, O, status);
    ASSERT_NE(O, nullptr);
    EXPECT_EQ(O->status, 1);
    EXPECT_NEAR(v3::distance(O->point, pM) / height, 1.0, 0.05);
    float d[3], side[3];
    v3::sub(O->point, pM, d);
    EXPECT_NEAR(v3::dot(d, s.t), 0.0f, 0.02f * height);
    v3::cross(s.t, d, side);
    EXPECT_GT(v3::dot(side, s.nref), 0.9f * height);
    delete O;
  }
}

TEST(IdealPoint, LocalSizeAndHeightCap) {
  struct Case {
    float mean;
    int count;
    float length, size, g;
  } cases[] = {
      {0.0f, 0, 2.0f, 1.0f, 1.0f},  // no front edges counted: the target size
      {1.0f, 4, 3.0f, 1.0f, 2.0f},  // mean of the front edges and the segment
      {0.2f, 2, 0.4f, 1.0f, 0.7f},  // never below 0.7 of the target size
  };
  for (const Case& k : cases) EXPECT_FLOAT_EQ(local_front_size(k.mean, k.count, k.length, k.size), k.g);

  // A long segment between short neighbours: 0.866 (0.7 s + 0.3 I) would be 1.126, the
  // cap 1.1 g is 0.88; a short one keeps its own height.
  auto f = pellum::alt::test::planeFront(10);
  const int A = f->node(0.4, 0.5, 0), B = f->node(0.6, 0.5, 0), C = f->node(0.45, 0.5, 0),
            D = f->node(0.47, 0.5, 0);
  for (auto [a, b, g, expected] : {std::tuple{A, B, 0.8, 0.88}, std::tuple{C, D, 1.0, 0.866025 * (0.7 + 0.06)}}) {
    double u = 0, v = 0, height = 0;
    int status = 1;
    const double uM = 0.5 * ((*f)[a]->u + (*f)[b]->u), vM = 0.5;
    ideal_point_param(f->h, g, (*f)[a], (*f)[b], uM, vM, 1.0, u, v, height, status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(height, expected, 1e-4);
    EXPECT_NEAR(u, uM, 1e-6);
    EXPECT_NEAR(v, 0.5 + height / 10, 1e-5);
  }

  // A stale table entry for A counts nothing.
  float mean = -1;
  int count = -1;
  (*f)[A]->index = f->fill + 5;
  mean_front_edge_length(f->table.data(), f->fill, f->c.coordinates, f->at(A), f->at(B), (*f)[A], (*f)[B], mean, count);
  EXPECT_EQ(count, 0);
  (*f)[A]->index = 0;
}

TEST(IdealPoint, FailuresAndTheParameterBox) {
  auto f = pellum::alt::test::planeFront(10);
  const int A = f->node(0.5, 0.5, 0);
  double u = 0, v = 0, height = 0;
  float p[3];
  int status = 0;
  // A collapsed parameter segment has no midpoint.
  segment_surface_midpoint(f->h, f->at(A), f->at(A), 0.5, 0.5, 0.5, 0.5, u, v, p, status);
  EXPECT_EQ(status, 1);
  ideal_point_param(f->h, 0.000001, (*f)[A], (*f)[A], 0.5, 0.5, 1.0, u, v, height, status);
  EXPECT_EQ(status, 1);

  // The box is inclusive.
  EXPECT_EQ(param_in_surface_box(f->h, 1.0, 1.0), 1);
  EXPECT_EQ(param_in_surface_box(f->h, 0.0, 0.0), 1);
  EXPECT_EQ(param_in_surface_box(f->h, 1.0001, 0.5), 0);
  EXPECT_EQ(param_in_surface_box(f->h, 0.5, -0.0001), 0);

  const float pM[3] = {5.0f, 9.5f, 0.0f};  // midpoint (0.5, 0.95)
  struct Case {
    const char* name;
    double u, v, height;
    int status;
    double vOut;  // expected v after the correction (-1: within 5 % of the height)
  } cases[] = {
      {"start outside the box", 0.5, 1.01, 0.3, 1, 1.01},
      {"height too small", 0.5, 0.97, 0.000001, 1, 0.97},
      {"already at the height", 0.5, 0.98, 0.3, 0, 0.98},
      {"scaling would leave the box: the last point inside stays", 0.5, 0.97, 1.0, 0, 0.97},
      {"scaled up inside the box", 0.5, 0.96, 0.4, 0, -1},
      {"far beyond: bisection", 0.5, 0.99, 0.1, 0, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    u = k.u, v = k.v;
    correct_ideal_height(f->h, 0.5, 0.95, pM, k.height, u, v, status);
    EXPECT_EQ(status, k.status);
    if (k.vOut >= 0)
      EXPECT_NEAR(v, k.vOut, 1e-9);
    else
      EXPECT_NEAR(10 * (v - 0.95) / k.height, 1.0, 0.05);
  }
}

TEST(IdealPoint, OffsetPointMovesAndClosenessToTheFront) {
  auto f = pellum::alt::test::cylinderFront(10, 10);
  OffsetPoint* O = nullptr;
  int error = 1;
  make_offset_point(f->h, 0.5, 1.2, O, error);  // clamped into the box
  ASSERT_EQ(error, 0);
  ASSERT_NE(O, nullptr);
  EXPECT_EQ(O->status, 1);
  EXPECT_FLOAT_EQ(O->v, 1.0f);
  EXPECT_NEAR(O->point[2], 10.0f, 1e-4);
  EXPECT_NEAR(std::hypot(O->normal[0], O->normal[1]), 1.0f, 1e-4);

  // A move to within the limit of R is refused and changes nothing.
  const float R[3] = {O->point[0], O->point[1], O->point[2]};
  const OffsetPoint before = *O;
  int refused = 0;
  move_offset_point(f->h, 0.5, 0.95, R, 0.6, *O, refused);
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(O->v, before.v);
  move_offset_point(f->h, 0.5, 0.85, R, 0.6, *O, refused);
  EXPECT_EQ(refused, 0);
  EXPECT_FLOAT_EQ(O->v, 0.85f);
  EXPECT_NEAR(O->point[2], 8.5f, 1e-4);
  EXPECT_EQ(O->status, 1);

  // Closeness to a segment along the height at u = 0.5 (through O's own line) and to one
  // around the arc at v = 0.5.
  const int A = f->node(0.5, 0.2, 0), B = f->node(0.5, 0.8, 0), C = f->node(0.45, 0.5, 0),
            D = f->node(0.55, 0.5, 0);
  const int none = 0;
  struct Case {
    const char* name;
    int a, b;
    double d;
    int near;
  } cases[] = {
      {"beyond B, 0.5 away, limit 0.6", A, B, 0.6, 1},
      {"beyond B, 0.5 away, limit 0.4", A, B, 0.4, 0},
      {"beside the segment, 3.5 away, limit 3.6", C, D, 3.6, 1},
      {"beside the segment, 3.5 away, limit 3.0", C, D, 3.0, 0},
      {"an end without a node id", none, B, 10.0, 0},
  };
  ElemNode placeholder;
  placeholder.node = -1;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const ElemNode* a = k.a == none ? &placeholder : (*f)[k.a];
    EXPECT_EQ(offset_point_near_segment(f->h, f->c.coordinates, *O, a, (*f)[k.b], k.d), k.near);
  }
  // Through the heap: the first listed segment within the limit decides.
  f->segment(A, B);
  f->segment(C, D);
  IntNumber second{2, nullptr}, first{1, &second};
  EXPECT_EQ(offset_point_near_front(f->h, f->heap, f->c.coordinates, &first, *O, 0.6), 1);
  EXPECT_EQ(offset_point_near_front(f->h, f->heap, f->c.coordinates, &first, *O, 0.4), 0);
  delete O;
}
