// Edge mates: the end-match measure both ways round, the one-to-one repair with its
// length-scaled limit, the choice among the pieces of a cut mate, the single mate among
// separators, and lengths along an edge.
#include <gtest/gtest.h>

#include <cmath>

#include "BdyFixture.h"
#include "alt/EdgeMates.h"

using namespace pellum::alt;
using pellum::alt::test::BdyFixture;
using pellum::alt::test::P3;

namespace {

TEST(EdgeMates, EndMatchDistance) {
  const float a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {1, 0.001f, 0}, d[3] = {0, 0.003f, 0};
  EXPECT_NEAR(end_match_distance(a, b, c, d), 0.003f, 1e-7);  // opposite directions
  EXPECT_NEAR(end_match_distance(a, b, d, c), 0.003f, 1e-7);
  const float far[3] = {5, 0, 0};
  EXPECT_FLOAT_EQ(end_match_distance(a, b, a, far), 4.0f);  // one end shared, the other not
}

TEST(EdgeMates, UniqueMates) {
  // A and B both name M, M names A: B's mate goes, A and M stay.
  BdyFixture fx;
  SurfBdyEdge* m = fx.edge(1, {{0, 0, 0}, {1, 0, 0}});
  SurfBdyEdge* a = fx.edge(2, {{1, 0, 0}, {0, 0, 0}});
  SurfBdyEdge* b = fx.edge(3, {{1, 0, 0}, {0, 0, 0}});
  m->mate = a->edge_num;
  a->mate = b->mate = m->edge_num;
  decide_unique_edge_mate(b, *fx.table, *fx.pts);
  EXPECT_EQ(b->mate, -1);
  EXPECT_EQ(a->mate, m->edge_num);
  EXPECT_EQ(m->mate, a->edge_num);

  // Short edges: a 0.05 edge against a 0.2 mate needs ends within 0.005.
  for (auto [offset, paired] : {std::pair{0.004f, true}, {0.006f, false}}) {
    BdyFixture f2;
    SurfBdyEdge* e = f2.edge(1, {{0, 0, 0}, {0.05f, 0, 0}});
    SurfBdyEdge* n = f2.edge(2, {{0.05f, offset, 0}, {0.1f, 0.1f, 0}, {0, offset, 0}});
    e->mate = n->edge_num;
    decide_unique_edge_mate(e, *f2.table, *f2.pts);
    EXPECT_EQ(e->mate, paired ? n->edge_num : -1) << offset;
    EXPECT_EQ(n->mate, paired ? e->edge_num : -1) << offset;
  }

  // A mate that was cut is reported and kept.
  b->mate = 7;
  fx.table->entries[7].children = creat_int_number(8);
  testing::internal::CaptureStdout();
  decide_unique_edge_mate(b, *fx.table, *fx.pts);
  decide_unique_edge_mate(nullptr, *fx.table, *fx.pts);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "decide_unique_edge: edge mate is parent in edge/surf:2 3\n"
            "decide_unique_edge_mate: edge is null\n");
  EXPECT_EQ(b->mate, 7);
}

TEST(EdgeMates, PieceOfACutMate) {
  BdyFixture fx;
  SurfBdyEdge* e = fx.edge(1, {{0, 0, 0}, {1, 0, 0}});
  SurfBdyEdge* cut = fx.edge(2, {{0, 0, 0}, {2, 0, 0}});
  SurfBdyEdge* good = fx.edge(2, {{1, 0.001f, 0}, {0, 0, 0}});
  SurfBdyEdge* poor = fx.edge(2, {{1, 0.3f, 0}, {0, 0, 0}});
  SurfBdyEdge* other = fx.edge(2, {{2, 0, 0}, {1, 0, 0}});
  fx.table->entries[static_cast<std::size_t>(cut->edge_num)].edge = nullptr;
  for (SurfBdyEdge* piece : {good, poor, other}) {
    fx.table->entries[static_cast<std::size_t>(piece->edge_num)].parent = cut->edge_num;
    add_int_number(fx.table->entries[static_cast<std::size_t>(cut->edge_num)].children,
                   creat_int_number(piece->edge_num));
  }
  good->mate = poor->mate = e->edge_num;
  other->mate = -1;
  e->mate = cut->edge_num;
  choose_proper_edge_mates(e, *fx.table, 0.01, *fx.pts);
  EXPECT_EQ(e->mate, good->edge_num);

  good->mate = poor->mate = -1;  // no piece names it back
  e->mate = cut->edge_num;
  choose_proper_edge_mates(e, *fx.table, 0.01, *fx.pts);
  EXPECT_EQ(e->mate, -1);

  e->mate = 500;  // neither an edge nor pieces
  testing::internal::CaptureStdout();
  choose_proper_edge_mates(e, *fx.table, 0.01, *fx.pts);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "choose_proper_edge_mates: edge and its childen are null!\n");
  EXPECT_EQ(e->mate, 500);
}

TEST(EdgeMates, SingleMateAndLengthAlong) {
  BdyFixture fx;
  SurfBdyEdge* e = fx.edge(1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  const int close = fx.edge(2, {{2, 0.001f, 0}, {1, 0.002f, 0}, {0, 0.001f, 0}})->edge_num;
  const int bulging = fx.edge(3, {{2, 0, 0}, {1, 0.5f, 0}, {0, 0, 0}})->edge_num;
  const int away = fx.edge(4, {{5, 5, 5}, {6, 6, 6}})->edge_num;
  SeparatorList list;
  EXPECT_EQ(choose_single_mate(&list, *fx.table, e, 0.1, *fx.pts), -1);
  list.first = creat_separator(bulging, close, 1, nullptr, nullptr);
  list.first->next = creat_separator(away, -1, 1, nullptr, nullptr);
  list.count = 2;
  EXPECT_EQ(choose_single_mate(&list, *fx.table, e, 0.1, *fx.pts), close);
  EXPECT_EQ(choose_single_mate(&list, *fx.table, e, 0.001, *fx.pts), -1);
  free_separator_list(list);

  const float g[3] = {1.5f, 0.5f, 0};
  int flag = 7;
  EXPECT_FLOAT_EQ(length_along_edge_to_point(e, e->first->next->data, g, flag, *fx.pts), 1.0f + std::sqrt(0.5f));
  EXPECT_EQ(flag, 0);
  EXPECT_FLOAT_EQ(length_along_edge_to_point(e, e->first->data, g, flag, *fx.pts), std::hypot(1.5f, 0.5f));
  EXPECT_EQ(length_along_edge_to_point(e, e->last->data, g, flag, *fx.pts), 0.0f);
  EXPECT_EQ(flag, 1);
  PointData stranger{};
  EXPECT_EQ(length_along_edge_to_point(e, &stranger, g, flag, *fx.pts), 0.0f);
  EXPECT_EQ(flag, 1);
}

}  // namespace
