// Front node candidates and the apex choice on hand-made fronts on a plane and on a
// cylinder: the quality and angle measures, neighbours along the front, nodes recorded on
// both sides of a seam, and the choice between front nodes and the ideal point.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ApexFixture.h"
#include "alt/ApexChoice.h"
#include "alt/FrontCandidates.h"

using namespace pellum::alt;
using pellum::alt::test::ApexFront;

TEST(FrontCandidates, QualityAndApexAngle) {
  const float o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, top[3] = {0.5f, 0.8660254f, 0},
              x2[3] = {2, 0, 0}, top2[3] = {1, 1.7320508f, 0}, mid[3] = {0.5f, 0, 0};
  struct Case {
    const char* name;
    const float *p, *q, *r;
    double h;
    float quality;
  } cases[] = {
      {"equilateral of the size", o, x, top, 1.0, 1.0f},
      {"equilateral twice the size", o, x2, top2, 1.0, float(std::exp(-1.0))},
      {"right isosceles, no size", o, x, y, 0.0, 0.8660254f},
      {"collinear", o, mid, x, 1.0, 0.0f},
  };
  for (const Case& k : cases) EXPECT_NEAR(triangle_quality_with_size(k.p, k.q, k.r, k.h), k.quality, 1e-5) << k.name;
  EXPECT_NEAR(apex_angle_cosine(o, top, x), 0.5f, 1e-6);
  EXPECT_NEAR(apex_angle_cosine(x, o, y), 0.0f, 1e-6);
  EXPECT_EQ(apex_angle_cosine(o, o, x), 1.0f);  // a degenerate apex counts as the worst
}

// Neighbours of A and B along the front that make at most 75 degrees with the segment;
// on equal apex angles the one found later (B's side) wins.  Coordinates are exact in
// binary so that mirrored candidates tie exactly.
TEST(FrontCandidates, NeighboursAlongTheFront) {
  struct Case {
    const char* name;
    double pu, pv, qu, qv;  // P -> A and B -> Q on the front, in 3-D units of the 8-wide plane
    bool withNormals;
    int expected;  // 0 none, 1 P, 2 Q
  } cases[] = {
      {"mirrored pair: B's side wins the tie", 4.25, 0.75, 4.75, 0.75, true, 2},
      {"mirrored pair without normals: the law of cosines", 4.25, 0.75, 4.75, 0.75, false, 2},
      {"P wider than Q", 4.5, 0.5, 4.75, 0.75, true, 1},
      {"P beyond 75 degrees, Q behind", 4.125, 1.0, 5.5, -0.0, true, 0},
      {"P beyond 75 degrees without normals", 4.125, 1.0, 6.0, 0.0, false, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto f = pellum::alt::test::planeFront(8);
    const int P = f->node(k.pu / 8, k.pv / 8 + 0.25), A = f->node(0.5, 0.25), B = f->node(0.625, 0.25),
              Q = f->node(k.qu / 8, k.qv / 8 + 0.25);
    f->segment(P, A);
    f->segment(B, Q);
    FrontSegmentData s = f->data(A, B);
    if (!k.withNormals) {
      s.nrefStatus = -1;
      (*f)[A]->geometry = (*f)[B]->geometry = -1;
    }
    ElemNode* got = nullptr;
    int error = 1;
    get_candidate_from_adjacent_fronts(f->c, s, got, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(got, k.expected == 0 ? nullptr : (*f)[k.expected == 1 ? P : Q]);
    // A stale table entry for A gives no candidate at all.
    (*f)[A]->index = f->fill;
    get_candidate_from_adjacent_fronts(f->c, s, got, error);
    EXPECT_EQ(got, nullptr);
    (*f)[A]->index = 1;
  }
}

// A node recorded on both sides of a closed surface's seam is listed once: the record
// on the positive side of A-B, or the nearer one; A and B themselves are never listed.
TEST(FrontCandidates, SeamTwinsListedOnce) {
  struct Case {
    const char* name;
    double eu, ev, nu, nv;  // the record found first (E) and the later one (N)
    bool keepN;
  } cases[] = {
      {"E behind, N ahead", 0.45, 0.45, 0.45, 0.6, true},
      {"both ahead, N nearer", 0.45, 0.7, 0.45, 0.6, true},
      {"both ahead, E nearer", 0.45, 0.6, 0.45, 0.7, false},
      {"same parameters", 0.45, 0.6, 0.45, 0.6, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto f = pellum::alt::test::planeFront(10);
    const int A = f->node(0.4, 0.5, 0), B = f->node(0.5, 0.5, 0), X = f->node(0.2, 0.8, 0),
              Y = f->node(0.8, 0.8, 0), S = f->node(k.eu, k.ev, 0);
    ElemNode* E = (*f)[S];
    ElemNode* N = f->twin(S, k.nu, k.nv);
    f->heap.entry[1] = HeapEntry{E, (*f)[X], nullptr, 1, -1};
    f->heap.entry[2] = HeapEntry{(*f)[Y], N, nullptr, 1, -1};
    f->heap.entry[3] = HeapEntry{(*f)[A], (*f)[B], nullptr, 1, -1};
    f->heap.count = 3;
    IntNumber third{3, nullptr}, second{2, &third}, first{1, &second};
    ElemNodeCell* list = nullptr;
    int error = 1;
    get_adjacent_valid_front_nodes(f->heap, &first, (*f)[A], (*f)[B], list, error);
    EXPECT_EQ(error, 0);
    std::vector<const ElemNode*> got;
    for (ElemNodeCell* c = list; c != nullptr; c = c->next) got.push_back(c->node);
    const std::vector<const ElemNode*> expected =
        k.keepN ? std::vector<const ElemNode*>{N, (*f)[Y], (*f)[X]} : std::vector<const ElemNode*>{(*f)[Y], (*f)[X], E};
    EXPECT_EQ(got, expected);
    free_cell_list(list);
    f->heap.count = 0;
  }
}

// The apex choice of the mesher's loop on whole fronts.
TEST(ApexChoice, TableOfFronts) {
  enum Extra { None, Closing, FarNeighbour, SegmentAbove, NodeAbove };
  struct Case {
    const char* name;
    bool cylinder;
    Extra extra;
    ApexKind kind;
    double height;  // of the offset point above the chord midpoint (0: not checked)
    bool atOnce;    // taken as a neighbour, before any ideal point
  } cases[] = {
      {"plane: the ideal point", false, None, ApexKind::Offset, 0.866025, false},
      {"plane: a neighbour closing a triangle", false, Closing, ApexKind::Node, 0, true},
      // Dropped at first, then found again near the ideal point, which lies too near the
      // sides toward it.
      {"plane: a neighbour beyond 1.8 s is dropped", false, FarNeighbour, ApexKind::Node, 0, false},
      {"plane: ideal point too near the front retreats", false, SegmentAbove, ApexKind::Offset, 0.866025 * 0.729, false},
      {"plane: a node within 1.2 s taken without retreat", false, NodeAbove, ApexKind::Node, 0, false},
      {"cylinder: the ideal point", true, None, ApexKind::Offset, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto f = k.cylinder ? pellum::alt::test::cylinderFront(10, 10) : pellum::alt::test::planeFront(10);
    int A = 0, B = 0, expectedNode = 0;
    if (k.extra == Closing || k.extra == FarNeighbour) {
      A = f->node(0.4, 0.3), B = f->node(0.5, 0.3);
      const int C = f->node(0.45, k.extra == Closing ? 0.3866025 : 0.8);
      f->loop({A, B, C}, A);
      expectedNode = C;
    } else {
      const std::vector<int> ids = f->patchLoop(k.cylinder ? 16 : 10);
      A = ids[k.cylinder ? 7 : 4], B = ids[k.cylinder ? 8 : 5];
      f->loop(ids, A);
    }
    if (k.extra == SegmentAbove) f->segment(f->node(0.55, 0.12, 0), f->node(0.35, 0.12, 0));
    if (k.extra == NodeAbove) {
      expectedNode = f->node(0.45, 0.095, 0);
      f->segment(expectedNode, f->node(0.45, 0.4, 0));
    }
    const FrontSegmentData s = f->data(A, B);
    ApexChoice choice;
    choose_front_apex(f->c, s, choice);
    EXPECT_EQ(choice.error, 0);
    EXPECT_EQ(choice.failed, 0);
    EXPECT_EQ(choice.outside, 0);
    ASSERT_EQ(choice.kind, k.kind);
    if (k.kind == ApexKind::Node) {
      EXPECT_EQ(choice.node, (*f)[expectedNode]);
      EXPECT_EQ(choice.offset, nullptr);
      EXPECT_EQ(choice.g == 0.0f, k.atOnce);
      continue;
    }
    ASSERT_NE(choice.offset, nullptr);
    const float h = v3::distance(choice.offset->point, choice.mid);
    if (k.height > 0)
      EXPECT_NEAR(h, k.height, 0.02);
    else
      EXPECT_NEAR(h / choice.height, 1.0, 0.05);
    EXPECT_NEAR(choice.g, 1.0f, 0.1f);
    delete choice.offset;
  }
}

// The second attempt: from a second ideal point inside the box the height is corrected
// and the point taken; outside the box, and with no second point at all, only the wider
// search about the chord midpoint remains.
TEST(ApexChoice, SecondIdealPointAndWiderSearch) {
  auto f = pellum::alt::test::planeFront(10);
  const std::vector<int> ids = f->patchLoop(10);
  const int A = ids[4], B = ids[5];
  f->loop(ids, A);
  const FrontSegmentData s = f->data(A, B);
  ApexChoice choice;
  choose_front_apex(f->c, s, choice);
  ASSERT_EQ(choice.kind, ApexKind::Offset);
  delete choice.offset;

  // Three times too high: bisection brings it back to the height.
  choose_apex_at_second_ideal_point(f->c, s, choice.midU, choice.midV + 0.26, choice);
  ASSERT_EQ(choice.kind, ApexKind::Offset);
  EXPECT_NEAR(v3::distance(choice.offset->point, choice.mid) / choice.height, 1.0, 0.05);
  delete choice.offset;

  choose_apex_at_second_ideal_point(f->c, s, choice.midU, -0.1, choice);
  EXPECT_EQ(choice.kind, ApexKind::None);
  EXPECT_EQ(choice.error + choice.failed, 0);

  // A node 1.5 above the midpoint is outside the first search but inside the wider one.
  const int N = f->node(0.45, 0.15, 0);
  f->segment(N, f->node(0.45, 0.5, 0));
  choose_apex_by_wider_search(f->c, s, choice);
  ASSERT_EQ(choice.kind, ApexKind::Node);
  EXPECT_EQ(choice.node, (*f)[N]);
}

// A segment along the top side with the unmeshed side beyond the box: the ideal point
// lies outside, and the second ideal point (the 3-D point at the height, projected back
// onto the surface) lands on the segment itself, so neither attempt finds an apex.
TEST(ApexChoice, IdealPointOutsideTheBox) {
  auto f = pellum::alt::test::planeFront(10);
  const int A = f->node(0.4, 1.0), B = f->node(0.5, 1.0), C = f->node(0.5, 0.9), D = f->node(0.4, 0.9);
  f->loop({A, B, C, D}, A);
  const FrontSegmentData s = f->data(A, B);
  ApexChoice choice;
  choose_front_apex(f->c, s, choice);
  EXPECT_EQ(choice.kind, ApexKind::None);
  EXPECT_EQ(choice.outside, 1);
  EXPECT_EQ(choice.error + choice.failed, 0);
  EXPECT_GT(choice.height, 0.8);

  float w[3], P[3], onSurface[3], u = 0, v = 0;
  int err = 0;
  v3::cross(s.nref, s.t, w);
  for (int i = 0; i < 3; ++i) P[i] = s.m[i] + float(choice.height) * w[i];
  project_point_to_surface(f->h, P, choice.midU, choice.midV, choice.mid, onSurface, u, v, err);
  EXPECT_FLOAT_EQ(v, 1.0f);
  choose_apex_at_second_ideal_point(f->c, s, u, v, choice);
  EXPECT_EQ(choice.kind, ApexKind::None);
  EXPECT_EQ(choice.offset, nullptr);
  EXPECT_EQ(choice.error + choice.failed, 0);
}
