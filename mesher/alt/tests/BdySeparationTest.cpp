// Cutting boundary edges at their separators on a plane: a straight edge between two
// mates, a cut at an existing point, a closed loop whose first and last pieces join, the
// refusing tree, a split edge the tree no longer holds; and a two-point edge refined on a
// circular cylinder.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "BdyFixture.h"
#include "alt/BdySeparation.h"

using namespace pellum::alt;
using namespace pellum::alt::test;

namespace {

std::vector<float> cellXs(const SurfBdyEdge* e, const BdyPointTable& pts) {
  std::vector<float> x;
  for (const SurfBdyPoint* c = e->first; c != nullptr; c = c->next) x.push_back(pts.at(c->data->number)[0]);
  return x;
}

std::set<int> treeIds(const SurfBdySegmentTree& tree) {
  std::set<int> ids;
  const double lo[6] = {-100, -100, -100, -100, -100, -100}, hi[6] = {100, 100, 100, 100, 100, 100};
  tree.search(lo, hi, [&](const SurfBdySegmentTree::Node& n) {
    ids.insert(n.item);
    return true;
  });
  return ids;
}

// One edge of its own chain through the points (u, v = x, y) on the plane, its sample
// points given the mates, and the tree holding it.
struct SeparationCase {
  BdyFixture fx;
  SurfBdyEdge* e = nullptr;
  SurfBdyEdge* head = nullptr;
  SamplePoint* samplePoints = nullptr;
  SurfBdySegmentTree tree;

  explicit SeparationCase(const std::vector<P3>& points) {
    std::vector<std::array<float, 2>> uv;
    for (const P3& p : points) uv.push_back({p[0], p[1]});
    e = head = fx.edge(1, points, uv);
    const double lo[6] = {-100, -100, -100, -100, -100, -100}, hi[6] = {100, 100, 100, 100, 100, 100};
    tree.init(lo, hi);
  }
  ~SeparationCase() { free_sample_point_list(samplePoints); }
  int mateAlong(std::vector<P3> p) {
    for (P3& q : p) q[2] = 0.001f;
    SurfBdyEdge* m = fx.edge(2, p);
    return m->edge_num;
  }
  void treeHoldsEdge() {
    const double key[6] = {e->box[0], e->box[2], e->box[4], e->box[1], e->box[3], e->box[5]};
    int err = 0;
    tree.insert(key, e->edge_num, err);
  }
  int separate(const std::vector<int>& mates, int& headReplaced) {
    build_sample_point_list(e, 1.0f, nullptr, *fx.table, samplePoints, *fx.pts, kPlaneUv);
    std::size_t k = 0;
    for (SamplePoint* s = samplePoints; s != nullptr; s = s->next) s->mate = mates[k++];
    fx.chains.clear();  // the chain is rebuilt: release what hangs from the head
    fx.pointCount = 1000;
    int status = -1;
    SurfBdyEdge* current = e;
    separate_boundary(fx.edgeCount, fx.pointCount, head, nullptr, current, nullptr, samplePoints, tree,
                      *fx.table, 1.0, 0.3, 0.5, headReplaced, status, *fx.pts, kPlaneUv, kWideUvBox);
    fx.chains.push_back(head);
    for (int n = 0; n < fx.edgeCount; ++n)  // the mates, released with their own chains
      if (SurfBdyEdge* m = fx.table->edge(n); m != nullptr && m->surf == 2) fx.chains.push_back(m);
    last = current;
    return status;
  }
  SurfBdyEdge* last = nullptr;
};

std::vector<int> runsOf(std::initializer_list<std::pair<int, int>> runs) {
  std::vector<int> v;
  for (auto [mate, count] : runs) v.insert(v.end(), static_cast<std::size_t>(count), mate);
  return v;
}

std::vector<P3> alongX(int count) {
  std::vector<P3> p;
  for (int k = 0; k < count; ++k) p.push_back({static_cast<float>(k), 0, 0});
  return p;
}

TEST(BdySeparation, CutBetweenTwoMates) {
  SeparationCase c(alongX(11));
  const int m1 = c.mateAlong({{4.5f, 0, 0}, {0, 0, 0}});
  const int m2 = c.mateAlong({{10, 0, 0}, {4.5f, 0, 0}});
  c.treeHoldsEdge();
  const int split = c.e->edge_num, before = c.fx.edgeCount;
  int replaced = 0;
  EXPECT_EQ(c.separate(runsOf({{m1, 5}, {m2, 6}}), replaced), 0);
  EXPECT_EQ(replaced, 1);
  SurfBdyEdge* a = c.head;
  SurfBdyEdge* b = a->next;
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->next, nullptr);
  EXPECT_EQ(c.last, b);
  EXPECT_EQ(cellXs(a, *c.fx.pts), (std::vector<float>{0, 1, 2, 3, 4, 4.5f}));
  EXPECT_EQ(cellXs(b, *c.fx.pts), (std::vector<float>{4.5f, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(a->last->data, b->first->data);
  EXPECT_FLOAT_EQ(a->length, 4.5f);
  EXPECT_FLOAT_EQ(b->length, 5.5f);
  EXPECT_EQ(a->mate, m1);
  EXPECT_EQ(b->mate, m2);
  EXPECT_EQ(a->edge_num, before);
  EXPECT_EQ(c.fx.edgeCount, before + 2);
  const EdgeTableEntry& entry = c.fx.table->entries[static_cast<std::size_t>(split)];
  EXPECT_EQ(entry.edge, nullptr);
  EXPECT_EQ(number_in_int_list(entry.children, a->edge_num) + number_in_int_list(entry.children, b->edge_num), 2);
  EXPECT_EQ(c.fx.table->entries[static_cast<std::size_t>(b->edge_num)].parent, split);
  EXPECT_EQ(treeIds(c.tree), (std::set<int>{a->edge_num, b->edge_num}));
}

TEST(BdySeparation, CutAtAPointAndAShortPieceRefined) {
  // Mates meet at x = 5 (an edge point) and at 9.5: the last piece has two points and
  // comes out with five.
  SeparationCase c(alongX(11));
  const int m1 = c.mateAlong({{5, 0, 0}, {0, 0, 0}});
  const int m2 = c.mateAlong({{9.5f, 0, 0}, {5, 0, 0}});
  const int m3 = c.mateAlong({{10, 0, 0}, {9.5f, 0, 0}});
  c.treeHoldsEdge();
  int replaced = 0;
  EXPECT_EQ(c.separate(runsOf({{m1, 5}, {m2, 5}, {m3, 1}}), replaced), 0);
  SurfBdyEdge* a = c.head;
  ASSERT_NE(a->next, nullptr);
  ASSERT_NE(a->next->next, nullptr);
  SurfBdyEdge* last = a->next->next;
  EXPECT_EQ(cellXs(a, *c.fx.pts), (std::vector<float>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(a->last->data, a->next->first->data);  // one point data in two cells
  EXPECT_NE(a->last, a->next->first);
  EXPECT_EQ(last->mate, m3);
  EXPECT_EQ(last->num_of_points, 5);
  EXPECT_NEAR(last->length, 0.5f, 1e-5);
  const std::vector<float> x = cellXs(last, *c.fx.pts);
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(x[static_cast<std::size_t>(k)], 9.5f + 0.125f * k, 1e-4) << k;
}

TEST(BdySeparation, ClosedLoopJoinsItsEnds) {
  // A square loop of one edge, cut at (3.5, 0) and (0, 3.5): the pieces on both sides
  // of the start have one mate and become one edge through the starting point.
  std::vector<P3> loop;
  for (int k = 0; k < 4; ++k) loop.push_back({static_cast<float>(k), 0, 0});
  for (int k = 0; k < 4; ++k) loop.push_back({4, static_cast<float>(k), 0});
  for (int k = 4; k > 0; --k) loop.push_back({static_cast<float>(k), 4, 0});
  for (int k = 4; k >= 0; --k) loop.push_back({0, static_cast<float>(k), 0});
  SeparationCase c(loop);
  delete c.e->last->data;  // the loop closes on its first point data
  c.e->last->data = c.e->first->data;
  const int m1 = c.mateAlong({{3.5f, 0, 0}, {0, 0, 0}, {0, 3.5f, 0}});
  const int m2 = c.mateAlong({{0, 3.5f, 0}, {0, 4, 0}, {4, 4, 0}, {4, 0, 0}, {3.5f, 0, 0}});
  c.treeHoldsEdge();
  const int before = c.fx.edgeCount;
  int replaced = 0;
  EXPECT_EQ(c.separate(runsOf({{m1, 4}, {m2, 9}, {m1, 4}}), replaced), 0);
  EXPECT_EQ(c.fx.edgeCount, before + 2);  // three pieces, two edges
  SurfBdyEdge* joined = c.head;
  ASSERT_NE(joined->next, nullptr);
  EXPECT_EQ(joined->next->next, nullptr);
  EXPECT_EQ(joined->mate, m1);
  EXPECT_EQ(joined->next->mate, m2);
  EXPECT_EQ(joined->num_of_points, 9);
  EXPECT_FLOAT_EQ(joined->length, 7.0f);
  EXPECT_EQ(cellXs(joined, *c.fx.pts), (std::vector<float>{0, 0, 0, 0, 0, 1, 2, 3, 3.5f}));
  EXPECT_EQ(joined->first->data, joined->next->last->data);
  EXPECT_EQ(treeIds(c.tree), (std::set<int>{joined->edge_num, joined->next->edge_num}));
}

TEST(BdySeparation, NoSeparatorOnlyTheMateAndTheRefusingTree) {
  {
    SeparationCase c(alongX(11));
    const int m = c.mateAlong({{10, 0, 0}, {0, 0, 0}});
    int replaced = 0;
    EXPECT_EQ(c.separate(runsOf({{m, 11}}), replaced), 0);
    EXPECT_EQ(c.head, c.e);
    EXPECT_EQ(c.e->mate, m);
    EXPECT_EQ(c.e->num_of_points, 11);
  }
  SeparationCase c(alongX(11));
  const int m1 = c.mateAlong({{4.5f, 0, 0}, {0, 0, 0}});
  const int m2 = c.mateAlong({{10, 0, 0}, {4.5f, 0, 0}});
  c.tree.destroy();  // no root: every insertion is refused
  int replaced = 0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(c.separate(runsOf({{m1, 5}, {m2, 6}}), replaced), 2);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("separate_boundary ...: errors appear in inserting into tree\n"),
            std::string::npos);
  EXPECT_EQ(c.head->mate, m1);  // the pieces stay in the chain
  delete c.e;                   // the split edge is left to the caller
}

TEST(BdySeparation, SplitEdgeMissingFromTheTreeIsReleased) {
  // The tree never held the split edge (its key went stale): its removal fails with the
  // tree's message, the cut still stands, and the split edge is released all the same
  // (a sanitizer build reports it otherwise).
  SeparationCase c(alongX(11));
  const int m1 = c.mateAlong({{4.5f, 0, 0}, {0, 0, 0}});
  const int m2 = c.mateAlong({{10, 0, 0}, {4.5f, 0, 0}});
  const int split = c.e->edge_num;
  int replaced = 0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(c.separate(runsOf({{m1, 5}, {m2, 6}}), replaced), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("delete_surf_bdy_segment_from_tree: tree node not found"),
            std::string::npos);
  ASSERT_NE(c.head->next, nullptr);
  EXPECT_EQ(c.head->mate, m1);
  EXPECT_EQ(c.head->next->mate, m2);
  EXPECT_EQ(c.fx.table->entries[static_cast<std::size_t>(split)].edge, nullptr);
  EXPECT_EQ(treeIds(c.tree), (std::set<int>{c.head->edge_num, c.head->next->edge_num}));
}

TEST(BdySeparation, TwoPointEdgeRefinedOnACylinder) {
  const SurfaceEval cylinder = [](int, float u, float v, float* p) { p[0] = std::cos(u), p[1] = std::sin(u), p[2] = v; };
  BdyFixture fx;
  SurfBdyEdge* e = fx.edge(1, {{1, 0, 0}, {0, 1, 0}}, {{{0, 0}, {1.5707964f, 0}}});
  fx.pointCount = 10;
  refine_boundary_edge(e, fx.pointCount, *fx.pts, cylinder);
  EXPECT_EQ(e->num_of_points, 5);
  EXPECT_EQ(fx.pointCount, 13);
  EXPECT_NEAR(e->length, 8 * std::sin(3.14159265 / 16), 1e-3);
  for (const SurfBdyPoint* c = e->first; c != nullptr; c = c->next) {
    const float* p = fx.pts->at(c->data->number);
    EXPECT_NEAR(std::hypot(p[0], p[1]), 1.0f, 1e-5);
    EXPECT_LE(p[0], e->box[1]);
  }
  SurfBdyEdge* f = fx.edge(1, {{1, 0, 0}, {0, 1, 0}}, {{{0, 0}, {1.5707964f, 0}}});
  int full = MAX_BDY_POINT_NUM;
  testing::internal::CaptureStdout();
  refine_boundary_edge(f, full, *fx.pts, cylinder);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "refine_boundary_edge: the number of points exceeds limit\n");
  EXPECT_EQ(f->num_of_points, 2);
}

}  // namespace
