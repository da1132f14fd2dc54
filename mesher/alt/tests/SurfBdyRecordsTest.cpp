// Boundary records: list operations, release of shared point data, splitting with its
// edge-table bookkeeping and capacity stop, start-kink removal, and the edge measures on
// polylines whose values are known by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "BdyFixture.h"
#include "ExitHook.h"
#include "alt/SurfBdyMeasures.h"

using namespace pellum::alt;
using pellum::alt::test::BdyFixture;
using pellum::alt::test::exitStatusOf;
using pellum::alt::test::P3;

namespace {

// Walks the next links from first and ignores num_of_points and last, so a test using it has to
// check the count and the tail pointer separately.
std::vector<int> numbersOf(const SurfBdyEdge* e) {
  std::vector<int> n;
  for (const SurfBdyPoint* c = e->first; c != nullptr; c = c->next) n.push_back(c->data->number);
  return n;
}

TEST(SurfBdyRecords, ListsAndRelease) {
  SurfBdyEdge* e = creat_surf_bdy_edge(3, 7, 1.5f);
  EXPECT_EQ(e->surf, 3);
  EXPECT_EQ(e->edge_num, 7);
  EXPECT_EQ(e->mate, -1);
  EXPECT_EQ(e->first_node, -1);
  EXPECT_EQ(e->last_node, -1);
  EXPECT_EQ(e->length, 1.5f);
  remove_surf_bdy_point(e, nullptr);  // empty list: nothing
  SurfBdyPoint* cells[4];
  for (int i = 0; i < 4; ++i) append_surf_bdy_point(e, cells[i] = creat_surf_bdy_point(creat_point_data(i, 0, 0)));
  // Appending null must be a no-op: the count below stays at 4.
  append_surf_bdy_point(e, nullptr);
  EXPECT_EQ(e->num_of_points, 4);
  // The order matters: an inner cell goes first, then the head, then the tail, so each kind of
  // relinking is exercised. Cell 2 is left as both first and last, and removing it must reset the
  // list to empty.
  remove_surf_bdy_point(e, cells[1]);
  remove_surf_bdy_point(e, cells[0]);
  remove_surf_bdy_point(e, cells[3]);
  EXPECT_EQ(numbersOf(e), std::vector<int>{2});
  EXPECT_EQ(e->first, e->last);
  remove_surf_bdy_point(e, cells[2]);
  EXPECT_EQ(e->first, nullptr);
  EXPECT_EQ(e->num_of_points, 0);

  // Two edges of a closed loop share their end point data both ways round: each record
  // is released once (a double release aborts the test program).
  PointData* a = creat_point_data(0, 0, 0);
  PointData* b = creat_point_data(1, 0, 0);
  SurfBdyEdge* f = creat_surf_bdy_edge(3, 8, 0);
  // e was emptied above and is reused here. The two edges get cells of their own but point at the
  // same two PointData records, in opposite order.
  for (PointData* d : {a, b}) append_surf_bdy_point(e, creat_surf_bdy_point(d));
  for (PointData* d : {b, a}) append_surf_bdy_point(f, creat_surf_bdy_point(d));
  e->next = f;
  f->prev = e;
  free_surf_bdy_edge_chain(e);

  IntNumber* list = nullptr;
  for (int v : {4, 9}) add_int_number(list, creat_int_number(v));
  EXPECT_EQ(number_in_int_list(list, 9), 1);
  EXPECT_EQ(number_in_int_list(list, 5), 0);
  free_value_list(list);
}

// last[i] is the index in heads of the final chain of surfs[i], so surface 5 owns heads[0] and
// surface 9 owns heads[1] and heads[2]. The result counts from the surface's own first chain: e[2]
// heads chain 2 overall, which is 2 - 1 = 1 within surface 9.
TEST(SurfBdyRecords, ChainIndexOfAnEdge) {
  BdyFixture fx;
  SurfBdyEdge* e[4];
  for (int i = 0; i < 4; ++i) e[i] = fx.edge(i < 1 ? 5 : 9, {{0, 0, 0}, {1, 0, 0}});
  SurfBdyEdge* heads[3] = {e[0], e[1], e[2]};
  heads[1]->next = e[3];  // surface 9: chains 1 and 2, the first holding e[1], e[3]
  e[3]->prev = heads[1];
  fx.chains.pop_back();  // e[3] is released with the chain of e[1]
  const int surfs[2] = {5, 9}, last[2] = {0, 2};
  EXPECT_EQ(find_edge_chain_index(2, surfs, last, 9, heads, e[3]), 0);
  EXPECT_EQ(find_edge_chain_index(2, surfs, last, 9, heads, e[2]), 1);
  // -1 covers both misses: an edge that lies in another surface's chains, and a surface number
  // that is not in surfs.
  EXPECT_EQ(find_edge_chain_index(2, surfs, last, 5, heads, e[2]), -1);
  EXPECT_EQ(find_edge_chain_index(2, surfs, last, 4, heads, e[0]), -1);
}

TEST(SurfBdyRecords, SplitAtAPointAndAtANewPoint) {
  BdyFixture fx;
  SurfBdyEdge* e = fx.edge(2, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}});
  e->start_kink = 1;
  int counter = fx.edgeCount;
  SurfBdyEdge *first = nullptr, *second = nullptr;
  for (int at : {0, 3, 42}) {  // ends and a number not on the edge: no pieces
    separate_a_edge(counter, e, *fx.table, at, -1, nullptr, first, second, *fx.pts);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(counter, 1);
  }
  // Splits at the existing point number 1. The counter is the next free table entry: it goes from
  // 1 to 3 because the pieces take entries 1 and 2, while the split edge keeps entry 0 and is
  // recorded as their parent.
  separate_a_edge(counter, e, *fx.table, 1, -1, nullptr, first, second, *fx.pts);
  fx.own(first);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(counter, 3);
  EXPECT_EQ(numbersOf(first), (std::vector<int>{0, 1}));
  EXPECT_EQ(numbersOf(second), (std::vector<int>{1, 2, 3}));
  // The split point is one shared PointData record, not a copy, so releasing the pieces must not
  // free it twice.
  EXPECT_EQ(first->last->data, second->first->data);
  EXPECT_EQ(first->next, second);
  EXPECT_EQ(second->prev, first);
  // Measured over the piece's own points: (1,0,0) to (2,0,0) to (2,1,0) gives 1 + 1.
  EXPECT_FLOAT_EQ(second->length, 2.0f);
  EXPECT_EQ(second->num_of_points, 3);
  // The box holds a minimum and maximum per axis in turn, so entry 3 is the largest y, here 1 from
  // point (2,1,0).
  EXPECT_EQ(second->box[3], 1.0f);
  EXPECT_EQ(first->start_kink, 1);
  EXPECT_EQ(fx.table->entries[2].edge, second);
  EXPECT_EQ(fx.table->entries[2].parent, 0);

  // A new point after point 2 of the second piece, then one after its last point.
  const float q[3] = {2, 0.5f, 0};
  // Positions are looked up in the point table by number, so the coordinates of point 50 must be
  // set before the split measures its pieces.
  fx.pts->set(50, q);
  SurfBdyEdge *a = nullptr, *b = nullptr;
  separate_a_edge(counter, second, *fx.table, -1, 2, creat_point_data(50, 0, 0), a, b, *fx.pts);
  fx.own(a);
  EXPECT_EQ(numbersOf(a), (std::vector<int>{1, 2, 50}));
  EXPECT_EQ(numbersOf(b), (std::vector<int>{50, 3}));
  // 1 from point 1 to point 2, plus 0.5 from there to the new point (2, 0.5, 0).
  EXPECT_FLOAT_EQ(a->length, 1.5f);
  EXPECT_EQ(b->edge_num, 4);
  const float r[3] = {3, 1, 0};
  fx.pts->set(51, r);
  SurfBdyEdge *c = nullptr, *d = nullptr;
  // With the new point behind the last one nothing remains for a second piece, so d stays null and
  // only one table entry is used: the counter goes from 5 to 6.
  separate_a_edge(counter, b, *fx.table, -1, 3, creat_point_data(51, 0, 0), c, d, *fx.pts);
  fx.own(c);
  EXPECT_EQ(d, nullptr);
  EXPECT_EQ(numbersOf(c), (std::vector<int>{50, 3, 51}));
  EXPECT_EQ(c->num_of_points, 3);
  EXPECT_FLOAT_EQ(c->length, 0.5f);  // the trailing new point is not measured
  EXPECT_EQ(counter, 6);
}

TEST(SurfBdyRecords, SplitBeyondTheEdgeTableStops) {
  BdyFixture fx;
  SurfBdyEdge* e = fx.edge(1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  int counter = MAX_EDGE_NUM - 1;  // room for one piece, not two
  SurfBdyEdge *a = nullptr, *b = nullptr;
  testing::internal::CaptureStdout();
  // The room for both pieces has to be checked before anything is changed, which is why the edge
  // can still be read whole afterwards.
  EXPECT_EQ(exitStatusOf([&] { separate_a_edge(counter, e, *fx.table, 1, -1, nullptr, a, b, *fx.pts); }), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "separate_a_edge ...: num_of_edges exceeds MAX_EDGE_NUM\n");
  EXPECT_EQ(numbersOf(e), (std::vector<int>{0, 1, 2}));  // untouched
}

TEST(SurfBdyRecords, StartKinks) {
  struct Case {
    std::vector<P3> points;
    std::vector<int> kept;
    int flag;
    float length;
  };
  // Columns are the points, the numbers kept, the start_kink flag and the length afterwards; a
  // negative length means unchanged. In the first case point 1 goes and the length becomes 0.1 +
  // 0.9 + 1 = 2.
  const Case cases[] = {
      // a short step back at the start goes; the rest runs straight
      {{{0, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0}, {0, 1, 0}, {0, 2, 0}}, {0, 2, 3, 4}, 1, 2.0f},
      // a zig-zag longer than the limit stays
      {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}}, {0, 1, 2, 3, 4}, 0, -1},
      // a straight edge and a two-point edge stay
      {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {0, 1, 2, 3}, 0, 3.0f},
      {{{0, 0, 0}, {0.1f, 0, 0}}, {0, 1}, 0, 0.1f},
  };
  for (const Case& c : cases) {
    // A fresh fixture for each case restarts the point numbers at 0, so the kept numbers equal
    // positions in the case's point list.
    BdyFixture fx;
    SurfBdyEdge* e = fx.edge(1, c.points);
    const float before = e->length;
    remove_start_kinks(e, 0.3f, *fx.pts);
    EXPECT_EQ(numbersOf(e), c.kept);
    EXPECT_EQ(e->start_kink, c.flag);
    EXPECT_EQ(e->num_of_points, static_cast<int>(c.kept.size()));
    EXPECT_NEAR(e->length, c.length < 0 ? before : c.length, 1e-5);
  }
}

// Codes: 0 for a foot inside the segment, -1 for one clamped to the start, 1 for one clamped to
// the end or exactly on it, and -10 for a segment of no length, whose foot is the start.
TEST(SurfBdyRecords, SegmentProjectionCodes) {
  const float a[3] = {0, 0, 0}, b[3] = {2, 0, 0};
  struct Case {
    P3 p;
    const float* end;
    int code;
    float dist;
    float footX;
  } cases[] = {{{1, 1, 0}, b, 0, 1, 1}, {{-1, 1, 0}, b, -1, std::sqrt(2.0f), 0},
               {{3, 0, 1}, b, 1, std::sqrt(2.0f), 2}, {{2, 0, 0}, b, 1, 0, 2},
               {{1, 1, 0}, a, -10, std::sqrt(2.0f), 0}};
  for (const Case& c : cases) {
    float foot[3];
    // Starts at a value that is not a code, so a call that leaves it unset fails the comparison.
    int code = 7;
    EXPECT_FLOAT_EQ(project_point_to_segment(c.p.data(), a, c.end, foot, code), c.dist);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(foot[0], c.footX);
  }
}

TEST(SurfBdyRecords, EdgeMeasures) {
  // Point numbers run on across the edges of one fixture: line has 0 to 2, bend 3 to 5 and fold 6
  // to 8. The node and segment numbers used below rely on this creation order.
  BdyFixture fx;
  SurfBdyEdge* line = fx.edge(1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{{0, 0.5f}, {1, 0.5f}, {2, 0.5f}}});
  SurfBdyEdge* bend = fx.edge(1, {{2, 0, 0}, {2, 1, 0}, {2, 2, 0}}, {{{0, 0}, {1, 1}, {2, 2}}});
  SurfBdyEdge* fold = fx.edge(1, {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}});
  SurfBdyEdge* empty = fx.edge(1, {});

  const float p[3] = {1, 0.5f, 0}, far[3] = {50, 50, 50};
  EXPECT_FLOAT_EQ(point_to_edge_distance(p, line, 1.0f, *fx.pts), 0.5f);
  // 100000000 stands for "nothing found", either beyond the reach of 1 as here (the true distance
  // is about 86) or on an edge without points.
  EXPECT_EQ(point_to_edge_distance(far, line, 1.0f, *fx.pts), 100000000.0f);
  float foot[3];
  PointData *d1 = nullptr, *d2 = nullptr;
  EXPECT_FLOAT_EQ(nearest_segment_on_edge(p, bend, foot, d1, d2, *fx.pts), 1.0f);
  EXPECT_EQ(d1->number, 3);
  EXPECT_EQ(d2->number, 4);
  EXPECT_EQ(nearest_segment_on_edge(p, empty, foot, d1, d2, *fx.pts), 100000000.0f);
  // The farthest point of bend is (2,2,0), 2 away from line's end at (2,0,0).
  EXPECT_FLOAT_EQ(max_distance_to_edge(bend, line, 5.0f, *fx.pts), 2.0f);
  EXPECT_EQ(max_distance_to_edge(empty, line, 5.0f, *fx.pts), 0.0f);

  EXPECT_FLOAT_EQ(edge_chord_length(bend, *fx.pts), 2.0f);
  EXPECT_EQ(edge_chord_length(nullptr, *fx.pts), 0.0f);
  EXPECT_EQ(is_iso_parameter_edge(line), 1);
  EXPECT_EQ(is_iso_parameter_edge(bend), 0);
  EXPECT_EQ(is_iso_parameter_edge(empty), 0);

  // The cosine is between the directions from a corner to its two neighbours, so a straight run
  // gives -1 and a full fold gives 1. An edge without points counts as straight.
  EXPECT_FLOAT_EQ(sharpest_corner_cosine(line, *fx.pts), -1.0f);
  EXPECT_FLOAT_EQ(sharpest_corner_cosine(fold, *fx.pts), 1.0f);
  EXPECT_EQ(sharpest_corner_cosine(empty, *fx.pts), -1.0f);
  line->first_node = 4;  // the first point read from (2, 1, 0): 45 degrees at (1, 0, 0)
  EXPECT_NEAR(sharpest_corner_cosine(line, *fx.pts), std::sqrt(0.5f), 1e-6);
  // Put back so that the junction below is measured on line's own points: it arrives along x and
  // bend leaves along y, giving 0. Against an empty edge the result is 1, the opposite of the
  // empty case above.
  line->first_node = -1;
  EXPECT_NEAR(junction_cosine(line, bend, *fx.pts), 0.0f, 1e-6);
  EXPECT_EQ(junction_cosine(line, empty, *fx.pts), 1.0f);

  IntNumber* cands = nullptr;
  EXPECT_EQ(min_candidate_edge_length(cands, *fx.table), 1000000000.0f);
  // Edges 0 and 2 are both 2 long; 77 has no edge in the table and must be skipped.
  for (int n : {0, 2, 77}) add_int_number(cands, creat_int_number(n));
  EXPECT_FLOAT_EQ(min_candidate_edge_length(cands, *fx.table), 2.0f);
  free_value_list(cands);

  const float lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1}, out[3] = {1, 1, 1.5f};
  // The box includes its faces, so its own upper corner is inside.
  EXPECT_EQ(point_in_box(hi, lo, hi), 1);
  EXPECT_EQ(point_in_box(out, lo, hi), -1);
  const float box[6] = {0, 1, 0, 2, 0, 0.5f};
  EXPECT_EQ(surface_box_smaller_than(box, 2.5f), 1);
  EXPECT_EQ(surface_box_smaller_than(box, 2.0f), 0);
}

TEST(SurfBdyRecords, ClosedOrStubbyEdges) {
  // A tent over a chord of 0.15 whose two legs add up to the given length.
  const auto tent = [](BdyFixture& fx, float length) {
    // Each leg is half the length and spans half the chord, so the height follows from Pythagoras.
    // The length must be at least 0.15, or the root is taken of a negative number.
    const float h = std::sqrt(0.25f * length * length - 0.075f * 0.075f);
    return fx.edge(1, {{0, 0, 0}, {0.075f, h, 0}, {0.15f, 0, 0}});
  };
  BdyFixture fx;
  // Both tents have the same end points; only the length differs, about 17 chords against about 9.
  EXPECT_EQ(is_closed_or_stubby_edge(tent(fx, 2.5f), *fx.pts), 1);
  EXPECT_EQ(is_closed_or_stubby_edge(tent(fx, 1.4f), *fx.pts), 0);
  EXPECT_EQ(is_closed_or_stubby_edge(fx.edge(1, {{0, 0, 0}, {1, 0, 0}, {0, 0, 0.0005f}}), *fx.pts), 1);
  EXPECT_EQ(is_closed_or_stubby_edge(fx.edge(1, {}), *fx.pts), 0);
}

TEST(SurfBdyRecords, ShortMeshedEdgeClasses) {
  struct Case {
    std::vector<P3> cells;
    float length;
    int code;
  } cases[] = {{{{0.49f, 0, 0}, {0.6f, 0, 0}}, 0.11f, 1},
               {{{-0.1f, 0, 0}, {0.01f, 0, 0}}, 0.11f, 2},
               {{{-0.1f, 0, 0}, {0.01f, 0, 0}}, 1.0f, 0},
               {{{0.2f, 0, 0}, {0.3f, 0, 0}}, 0.1f, 0}};
  for (const Case& c : cases) {
    BdyFixture fx;
    // Must be created first, since first_node and last_node below refer to its points by the
    // numbers 0 and 1.
    SurfBdyEdge* nodes = fx.edge(1, {{0, 0, 0}, {0.5f, 0, 0}});  // F = point 0, L = point 1
    (void)nodes;
    SurfBdyEdge* e = fx.edge(1, c.cells);
    // Overrides the measured length, so cases 2 and 3 have identical points and differ only in
    // this field. In case 1 the first point lies 0.01 from L; in case 2 the last point lies 0.01
    // from F.
    e->length = c.length;
    EXPECT_EQ(classify_short_meshed_edge(e, *fx.pts), 0);  // nodes not set yet
    e->first_node = 0;
    e->last_node = 1;
    EXPECT_EQ(classify_short_meshed_edge(e, *fx.pts), c.code);
  }
}

TEST(SurfBdyRecords, NegativeNumbersReadNodes) {
  BdyFixture fx;
  const float nodes[6] = {1, 2, 3, 4, 5, 6};
  fx.pts->nodes = nodes;
  fx.pts->nodeCount = 2;
  // Number -k reads node k - 1: -2 gives the second triple (4, 5, 6), and -3 would need a third
  // node, beyond nodeCount.
  EXPECT_EQ(fx.pts->at(-2)[2], 6.0f);
  testing::internal::CaptureStdout();
  EXPECT_EQ(exitStatusOf([&] { fx.pts->at(-3); }), 1);
  EXPECT_EQ(exitStatusOf([&] { fx.pts->at(MAX_BDY_POINT_NUM); }), 1);
  testing::internal::GetCapturedStdout();
  // Unlike at, which exits for this number, set reports it by returning false.
  EXPECT_FALSE(fx.pts->set(MAX_BDY_POINT_NUM, nodes));
}

}  // namespace
