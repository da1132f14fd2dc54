// Admissibility of candidate apexes for a front segment A-B on a plane and on a
// cylinder: the side of the segment, the (u, v) pre-check and area tests, the front
// crossing the triangle, segments that share an end with it, and an empty front.
#include <gtest/gtest.h>

#include <vector>

#include "ApexFixture.h"
#include "alt/CandidateAdmission.h"

using namespace pellum::alt;
using pellum::alt::test::ApexFront;

namespace {

struct UvSegment {
  double u0, v0, u1, v1;
};

struct AdmissionCase {
  const char* name;
  bool cylinder;
  int loop;                  // loop of A and B (0 inside the surface)
  double ua, ub, v;          // A = (ua, v), B = (ub, v)
  bool nodeApex;             // an existing node, else an offset point
  double apexU, apexV;
  std::vector<UvSegment> front;  // further front segments, interior nodes
  bool joinApexToA;          // the front segment apex -> A exists
  int fold;
  int admitted;
};

int admissionOf(const AdmissionCase& k) {
  auto f = k.cylinder ? pellum::alt::test::cylinderFront(10, 10) : pellum::alt::test::planeFront(10);
  // A far outer loop keeps the front non-empty.
  const int c0 = f->node(0.05, 0.05), c1 = f->node(0.95, 0.05), c2 = f->node(0.95, 0.95), c3 = f->node(0.05, 0.95);
  f->loop({c0, c1, c2, c3}, -1);
  const int A = f->node(k.ua, k.v, k.loop), B = f->node(k.ub, k.v, k.loop);
  for (const UvSegment& s : k.front) f->segment(f->node(s.u0, s.v0, 0), f->node(s.u1, s.v1, 0));
  const FrontSegmentData s = f->data(A, B, k.fold);
  if (k.nodeApex) {
    const int C = f->node(k.apexU, k.apexV, 0);
    if (k.joinApexToA) f->segment(C, A);
    return valid_node_candidate(f->c, s, (*f)[C]);
  }
  OffsetPoint* O = nullptr;
  int error = 0;
  make_offset_point(f->h, k.apexU, k.apexV, O, error);
  EXPECT_EQ(error, 0);
  const int result = valid_offset_candidate(f->c, s, O);
  delete O;
  return result;
}

}  // namespace

TEST(CandidateAdmission, TableOfTriangles) {
  const double top = 0.5 + 0.0866025;  // equilateral apex over A-B on the plane
  const std::vector<AdmissionCase> cases = {
      {"offset point at the ideal height", false, 0, 0.4, 0.5, 0.5, false, 0.45, top, {}, false, 0, 1},
      {"offset point behind, interior segment (pre-check)", false, 0, 0.4, 0.5, 0.5, false, 0.45, 1 - top, {}, false, 0, 0},
      {"offset point behind, boundary segment (side test)", false, 1, 0.4, 0.5, 0.5, false, 0.45, 1 - top, {}, false, 0, 0},
      {"node behind, boundary segment (side test)", false, 1, 0.4, 0.5, 0.5, true, 0.45, 1 - top, {}, false, 0, 0},
      {"front segment across the triangle", false, 0, 0.4, 0.5, 0.5, false, 0.45, top, {{0.35, 0.54, 0.55, 0.54}}, false, 0, 0},
      {"front segment across the triangle, node apex", false, 1, 0.4, 0.5, 0.5, true, 0.45, top, {{0.35, 0.54, 0.55, 0.54}}, false, 0, 0},
      {"front segment end inside the triangle", false, 0, 0.4, 0.5, 0.5, false, 0.45, top, {{0.45, 0.52, 0.45, 0.7}}, false, 0, 0},
      {"front segment beside the triangle", false, 0, 0.4, 0.5, 0.5, false, 0.45, top, {{0.55, 0.52, 0.55, 0.7}}, false, 0, 1},
      {"front segment apex -> A shares the new edge", false, 0, 0.4, 0.5, 0.5, true, 0.45, top, {}, true, 0, 1},
      {"fold: above in (u, v)", false, 0, 0.4, 0.5, 0.5, false, 0.45, top, {}, false, 1, 1},
      {"fold: inverted by less than the pre-check", false, 0, 0.4, 0.5, 0.5, false, 0.45, 0.49995, {}, false, 1, 0},
      {"cylinder: offset point over an arc segment", true, 0, 0.45, 0.5, 0.5, false, 0.475, 0.57, {}, false, 0, 1},
      {"cylinder: front segment across", true, 0, 0.45, 0.5, 0.5, false, 0.475, 0.57, {{0.43, 0.53, 0.52, 0.53}}, false, 0, 0},
      {"cylinder: node behind", true, 1, 0.45, 0.5, 0.5, true, 0.475, 0.43, {}, false, 0, 0},
  };
  for (const AdmissionCase& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(admissionOf(k), k.admitted);
  }
}

TEST(CandidateAdmission, EmptyFrontRefusesEveryCandidate) {
  auto f = pellum::alt::test::planeFront(10);
  const int A = f->node(0.4, 0.5, 0), B = f->node(0.5, 0.5, 0), C = f->node(0.45, 0.59, 0);
  const FrontSegmentData s = f->data(A, B);
  OffsetPoint* O = nullptr;
  int error = 0;
  make_offset_point(f->h, 0.45, 0.59, O, error);
  EXPECT_EQ(valid_node_candidate(f->c, s, (*f)[C]), 0);
  EXPECT_EQ(valid_offset_candidate(f->c, s, O), 0);
  EXPECT_EQ(front_crosses_offset_triangle(f->c, s, O, 0), 1);
  delete O;
}

// The closeness limit of a new point: a front segment 0.33 above the ideal point does
// not cross the triangle but is within half the quality size.
TEST(CandidateAdmission, OffsetPointKeepsItsDistanceFromTheFront) {
  auto f = pellum::alt::test::planeFront(10);
  const int A = f->node(0.4, 0.5, 0), B = f->node(0.5, 0.5, 0);
  f->segment(f->node(0.35, 0.62, 0), f->node(0.55, 0.62, 0));
  const FrontSegmentData s = f->data(A, B);
  OffsetPoint* O = nullptr;
  int error = 0;
  make_offset_point(f->h, 0.45, 0.5866, O, error);
  IntNumber listed{1, nullptr};
  EXPECT_EQ(valid_offset_candidate(f->c, s, O), 1);
  EXPECT_EQ(valid_offset_point(f->c, s, O, &listed, 0.5), 0);
  EXPECT_EQ(valid_offset_point(f->c, s, O, &listed, 0.3), 1);
  EXPECT_EQ(valid_offset_point(f->c, s, O, nullptr, 0.5), 1);
  delete O;
}

// A triangle whose side v = 0 is one point (5, 0, 0): a front segment from that pole to
// an interior node lies, by the pole rule, along u = const in (u, v), clear of the
// triangle; without the rule its stored pole parameters make it cut across.
TEST(CandidateAdmission, PoleTakesTheParameterOfTheOtherEnd) {
  for (const int degenerate : {1, 0}) {
    SCOPED_TRACE(degenerate);
    auto t = std::make_unique<pellum::alt::test::TestSurface>();
    t->U = t->V = {0, 0, 1, 1};
    t->shape.n = t->shape.p = t->shape.m = t->shape.q = 1;
    t->shape.U = t->U.data(), t->shape.V = t->V.data();
    t->net.n = t->net.m = 1;
    t->net.xyz = {5, 0, 0, 0, 10, 0, 5, 0, 0, 10, 10, 0};
    const float lo[3] = {0, 0, 0}, hi[3] = {10, 10, 0};
    ApexFront f(std::move(t), 1.0f, lo, hi);
    const int pole = f.node(0.9, 0.0), S2 = f.node(0.2, 0.2, 0);
    const int A = f.node(0.45, 0.1, 0), B = f.node(0.55, 0.1, 0), C = f.node(0.5, 0.15, 0);
    f.segment(pole, S2);
    f.c.degenerate = degenerate, f.c.side = 1, f.c.pole = degenerate == 1 ? pole : -1;
    EXPECT_EQ(valid_node_candidate(f.c, f.data(A, B), f[C]), degenerate);
  }
}
