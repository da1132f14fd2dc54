// The split tree on a plane (cells follow the length rule exactly) and on a quarter
// cylinder (leaves keep the normal turn and the chord deviation inside their limits,
// and no leaf is cut further than needed), with the sorted data-point list; its index
// against a plain walk of the list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "TestSurfaces.h"
#include "alt/SplitTree.h"

using namespace pellum::alt;
using pellum::alt::test::TestSurface;

namespace {

struct SplitRun {
  DataPoint* list = nullptr;
  DataPoint* loose = nullptr;
  SplitCell* tree = nullptr;
  SplitValues values;
  std::vector<const SplitCell*> leaves;

  SplitRun(const TestSurface& s, const SplitRules& rules) {
    const SurfaceHandles h = s.handles();
    DataPoint* c[4];
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
      float p[3];
      s.evaluate(uv[i][0], uv[i][1], p);
      c[i] = creat_data_point(uv[i][0], uv[i][1], p);
      push_front_cell(loose, c[i]);
    }
    tree = creat_tree_node(c, 0, 1, 0, 1);
    split_surf_domain(h, tree, list, loose, 1, rules, values);
    std::vector<const SplitCell*> stack{tree};
    while (!stack.empty()) {
      const SplitCell* n = stack.back();
      stack.pop_back();
      bool leaf = true;
      for (const SplitCell* k : n->child)
        if (k != nullptr) stack.push_back(k), leaf = false;
      if (leaf) leaves.push_back(n);
    }
  }
  ~SplitRun() {
    free_split_tree(tree);
    free_value_list(list);
    free_value_list(loose);
    free_value_list(values.u);
    free_value_list(values.v);
  }
};

float distance(const DataPoint* a, const DataPoint* b) {
  return std::hypot(b->x - a->x, b->y - a->y, b->z - a->z);
}

TEST(SplitTree, PlaneCellsFollowTheLengthRule) {
  auto plane = pellum::alt::test::planeSurface(100, 50);
  SplitRules rules{0.5f, 0.9f, 10.0f, 1.0f, nullptr};
  SplitRun run(*plane, rules);
  // 100 / 16 and 50 / 8: the first halvings at or below 11.
  EXPECT_EQ(run.leaves.size(), 16u * 8u);
  for (const SplitCell* c : run.leaves) {
    EXPECT_FLOAT_EQ(distance(c->corner[0], c->corner[1]), 6.25f);
    EXPECT_FLOAT_EQ(distance(c->corner[0], c->corner[3]), 6.25f);
  }
  EXPECT_EQ(run.values.uCount, 15);
  EXPECT_EQ(run.values.vCount, 7);
  // Inner corners only, sorted by u then v, each once.
  int n = 0;
  for (const DataPoint* p = run.list; p != nullptr; p = p->next, ++n) {
    EXPECT_GT(p->u, 0.0f);
    EXPECT_LT(p->u, 1.0f);
    EXPECT_GT(p->v, 0.0f);
    EXPECT_LT(p->v, 1.0f);
    if (p->next != nullptr) EXPECT_EQ(compare_data_points(p->u, p->v, p->next->u, p->next->v, 0.00001f), -1);
  }
  EXPECT_EQ(n, 15 * 7);
  SplitExtremes e{0, 1e30f, 0, 1e30f, 0, 1e30f, 0, 1e30f};
  get_max_and_min_distance(run.tree, e);
  EXPECT_FLOAT_EQ(e.uLengthMax, 6.25f);
  EXPECT_FLOAT_EQ(e.vLengthMin, 6.25f);
  EXPECT_FLOAT_EQ(e.uExtentMin, 1.0f / 16);
  EXPECT_FLOAT_EQ(e.vExtentMax, 1.0f / 8);

  // A plane smaller than the element size is not cut.
  SplitRun small(*pellum::alt::test::planeSurface(5, 5), rules);
  EXPECT_EQ(small.leaves.size(), 1u);
  EXPECT_EQ(small.list, nullptr);
}

// Angle about the cylinder's axis between two corners.
float turn(const DataPoint* a, const DataPoint* b) {
  return std::fabs(std::atan2(b->y, b->x) - std::atan2(a->y, a->x));
}

TEST(SplitTree, CylinderCellsFollowTheNormalAndChordRules) {
  const float R = 50, deg = static_cast<float>(M_PI / 180);
  auto cyl = pellum::alt::test::quarterCylinder(R, 20);
  struct Case {
    float chord, cosine, maxTurn;
  } cases[] = {
      {50.0f, std::cos(10 * deg), 10 * deg},                       // the normal rule alone
      {0.3f, -1.0f, 2 * std::acos(1 - 0.3f / R)},                  // the chord rule alone
  };
  for (const Case& k : cases) {
    SplitRun run(*cyl, SplitRules{k.chord, k.cosine, 1000.0f, 0.1f, nullptr});
    float smallest = 1e30f;
    for (const SplitCell* c : run.leaves) {
      EXPECT_EQ(c->va, 0.0f);  // straight along v: never cut there
      EXPECT_EQ(c->vb, 1.0f);
      const float t = turn(c->corner[0], c->corner[1]);
      EXPECT_LE(t, k.maxTurn * 1.02f) << c->ua;
      smallest = std::min(smallest, t);
    }
    // Halving a cell that broke the rule leaves at least about 40 % of its turn.
    EXPECT_GT(smallest, 0.4f * k.maxTurn);
    EXPECT_EQ(run.values.vCount, 0);
    EXPECT_EQ(run.values.uCount, static_cast<int>(run.leaves.size()) - 1);
  }
}

TEST(SplitTree, TrimmedCornersStayOutOfTheList) {
  auto plane = pellum::alt::test::planeSurface(100, 100);
  SplitRules rules{0.5f, 0.9f, 30.0f, 1.0f, [](float u, float) { return u < 0.5f ? 1 : 0; }};
  SplitRun run(*plane, rules);
  ASSERT_NE(run.list, nullptr);
  for (const DataPoint* p = run.list; p != nullptr; p = p->next) EXPECT_LT(p->u, 0.5f);
  int loose = 0;
  for (const DataPoint* p = run.loose; p != nullptr; p = p->next) ++loose;
  EXPECT_GT(loose, 4);
}

TEST(SplitTree, SortedInsertionKeepsOneCopyAndOrder) {
  DataPoint* list = nullptr;
  const float p[3] = {1, 2, 3};
  const float uv[][2] = {{0.5f, 0.5f}, {0.2f, 0.9f}, {0.5f, 0.1f}, {0.9f, 0.0f}, {0.5f, 0.500005f}};
  for (const auto& q : uv) insert_into_sorted_data_point_list(list, q[0], q[1], p);
  std::vector<std::pair<float, float>> got;
  for (const DataPoint* d = list; d != nullptr; d = d->next) got.emplace_back(d->u, d->v);
  const std::vector<std::pair<float, float>> want{{0.2f, 0.9f}, {0.5f, 0.1f}, {0.5f, 0.5f}, {0.9f, 0.0f}};
  EXPECT_EQ(got, want);
  auto plane = pellum::alt::test::planeSurface(1, 1);
  EXPECT_EQ(find_or_insert_data_point(plane->handles(), list, 0.500004f, 0.1f), list->next);
  EXPECT_EQ(has_data_point(list, 0.90005f, 0.0f), 1);
  EXPECT_EQ(has_data_point(list, 0.9002f, 0.0f), 0);
  free_value_list(list);
}

// The sorted list walked point by point, as its rules read: the first equal point in
// list order, else the new point in front of the first listed one that sorts after it.
struct PlainList {
  std::vector<std::pair<float, float>> points;

  static int compare(const std::pair<float, float>& p, float u, float v) {
    return compare_data_points(p.first, p.second, u, v, 0.00001f);
  }
  std::pair<float, float> findOrInsert(float u, float v) {
    for (const auto& p : points)
      if (compare(p, u, v) == 0) return p;
    auto at = points.begin();
    while (at != points.end() && compare(*at, u, v) != 1) ++at;
    return *points.insert(at, {u, v});
  }
  void insert(float u, float v) {
    auto at = points.begin();
    for (; at != points.end(); ++at) {
      const int c = compare(*at, u, v);
      if (c == 0) return;
      if (c == 1) break;
    }
    points.insert(at, {u, v});
  }
  const std::pair<float, float>* find(float u, float v) const {
    for (const auto& p : points)
      if (std::fabs(p.first - u) <= 0.0001f && std::fabs(p.second - v) <= 0.0001f) return &p;
    return nullptr;
  }
};

std::vector<std::pair<float, float>> listed(const DataPoint* list) {
  std::vector<std::pair<float, float>> got;
  for (; list != nullptr; list = list->next) got.emplace_back(list->u, list->v);
  return got;
}

// Points a few tolerances apart in tight clusters, where "equal" and "sorts before" stop
// being transitive, mixed with points spread over the square.
std::pair<float, float> clusteredPoint(std::mt19937& rng) {
  std::uniform_int_distribution<int> step(0, 30), pick(0, 3);
  std::uniform_real_distribution<float> spread(0.0f, 1.0f);
  if (pick(rng) == 0) return {spread(rng), spread(rng)};
  const float cu = 0.25f + 0.25f * pick(rng), cv = 0.5f + 0.001f * pick(rng);
  return {cu + 3e-6f * step(rng), cv + 4e-6f * step(rng)};
}

TEST(SplitTree, IndexedListKeepsThePlainWalksOrder) {
  auto plane = pellum::alt::test::planeSurface(1, 1);
  const SurfaceHandles h = plane->handles();
  std::mt19937 rng(7);
  DataPointIndex points;
  PlainList plain;
  // The split's finding and inserting, with the point returned checked at every call.
  for (int k = 0; k < 6000; ++k) {
    const auto [u, v] = clusteredPoint(rng);
    const DataPoint* p = find_or_insert_data_point(h, points, u, v);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(std::make_pair(p->u, p->v), plain.findOrInsert(u, v)) << k;
  }
  ASSERT_EQ(listed(points.list), plain.points);
  // Points taken out behind the index, as the boundary filter does, then indexed again.
  int k = 0;
  for (DataPoint** link = &points.list; *link != nullptr; ++k) {
    DataPoint* p = *link;
    if (k % 3 != 0) {
      link = &p->next;
      continue;
    }
    *link = p->next;
    delete p;
  }
  for (std::size_t i = 0, j = 0; i < plain.points.size(); ++j)
    if (j % 3 == 0) plain.points.erase(plain.points.begin() + i);
    else ++i;
  ASSERT_TRUE(points.rebuild());
  ASSERT_EQ(listed(points.list), plain.points);
  // The grid points' sorted insertion and search, with points that are not numbers and
  // infinite ones among them.
  const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
  const float xyz[3] = {0, 0, 0};
  for (int k = 0; k < 6000; ++k) {
    auto [u, v] = clusteredPoint(rng);
    if (k % 1000 == 1) u = nan;
    if (k % 1000 == 2) v = -inf;
    if (k % 1000 == 3) u = inf;
    const DataPoint* found = find_data_point(points, u, v);
    const auto* want = plain.find(u, v);
    ASSERT_EQ(found != nullptr, want != nullptr) << k;
    if (found != nullptr) {
      ASSERT_EQ(std::make_pair(found->u, found->v), *want) << k;
    }
    insert_into_sorted_data_point_list(points, u, v, xyz);
    plain.insert(u, v);
  }
  // Nothing compares equal to a point that is not a number, so compare the lists bitwise.
  const auto got = listed(points.list);
  ASSERT_EQ(got.size(), plain.points.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(std::memcmp(&got[i], &plain.points[i], sizeof got[i]), 0) << i;
  free_value_list(points.list);
}

}  // namespace
