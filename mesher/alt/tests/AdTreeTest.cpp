// The search trees against brute force on random point sets and segment boxes, and
// the edge cases of the routing, deletion and failure reporting.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "ExitHook.h"
#include "alt/AdTreeKinds.h"

using namespace pellum::alt;
using pellum::alt::test::exitStatusOf;

namespace {

// Items with keys; queries compared with a scan of the live items.
template <class Tree>
struct Brute {
  static constexpr int K = Tree::K;
  struct Item {
    double key[K];
    int id;
    bool live;
  };
  std::vector<Item> items;

  // Closed box for segment keys, the routing test (high side open) for point keys.
  static bool hit(const double* key, const double* ql, const double* qh, bool pointKeys) {
    for (int i = 0; i < K; ++i) {
      const float k = static_cast<float>(key[i]), lo = static_cast<float>(ql[i]),
                  hi = static_cast<float>(qh[i]);
      if (!(lo <= k && (pointKeys ? k < hi : k <= hi))) return false;
    }
    return true;
  }

  std::multiset<int> expected(const double* ql, const double* qh, bool pointKeys) const {
    std::multiset<int> s;
    for (const Item& it : items)
      if (it.live && hit(it.key, ql, qh, pointKeys)) s.insert(it.id);
    return s;
  }
};

// Random keys in [0, 100]^D: points (D = K) or boxes of segments (K = 2 D).
template <int D>
void randomKey(std::mt19937& rng, int K, double* key) {
  std::uniform_real_distribution<double> at(0, 100), len(-3, 3);
  double p[2 * D];
  for (int i = 0; i < D; ++i) p[i] = at(rng), p[D + i] = p[i] + len(rng);
  if (K == D)
    std::copy(p, p + D, key);
  else
    segmentKey<D>(p, 2, key);
}

template <int D>
void randomQuery(std::mt19937& rng, int K, double* ql, double* qh) {
  std::uniform_real_distribution<double> at(0, 100), size(0, 15);
  double bl[D], bh[D];
  for (int i = 0; i < D; ++i) bl[i] = at(rng), bh[i] = bl[i] + size(rng);
  if (K == D) {
    std::copy(bl, bl + D, ql);
    std::copy(bh, bh + D, qh);
    return;
  }
  const double lo[3] = {-10, -10, -10}, hi[3] = {110, 110, 110};
  overlapQuery<D>(lo, hi, bl, bh, 0.0, ql, qh);
}

template <class Tree>
std::multiset<int> found(const Tree& tree, const double* ql, const double* qh) {
  std::multiset<int> s;
  tree.search(ql, qh, [&](const typename Tree::Node& n) {
    s.insert(n.item);
    return true;
  });
  return s;
}

// Insert, query, delete every other item, renumber some, query again.
template <class Tree, int D>
void againstBruteForce(int count, unsigned seed, bool withDeletion) {
  constexpr int K = Tree::K;
  std::mt19937 rng(seed);
  Tree tree;
  double lo[K], hi[K];
  const double boxLo[3] = {-3, -3, -3}, boxHi[3] = {103, 103, 103};
  if (K == D) {
    for (int i = 0; i < D; ++i) lo[i] = boxLo[i] - 10, hi[i] = boxHi[i] + 10;
  } else {
    segmentRootRegion<D>(boxLo, boxHi, 10.0, lo, hi);
  }
  ASSERT_TRUE(tree.init(lo, hi));
  Brute<Tree> brute;
  for (int i = 0; i < count; ++i) {
    typename Brute<Tree>::Item it{};
    randomKey<D>(rng, K, it.key);
    it.id = i;
    it.live = true;
    int err = 0;
    tree.insert(it.key, i, err);
    ASSERT_EQ(err, 0);
    brute.items.push_back(it);
  }
  const bool pointKeys = K == D;
  const auto compare = [&](const char* stage) {
    for (int q = 0; q < 40; ++q) {
      double ql[K], qh[K];
      randomQuery<D>(rng, K, ql, qh);
      ASSERT_EQ(found(tree, ql, qh), brute.expected(ql, qh, pointKeys)) << stage << " query " << q;
    }
  };
  compare("after insertion");
  if (!withDeletion) return;
  for (int i = 0; i < count; i += 2) {
    int err = 0;
    ASSERT_EQ(tree.remove(brute.items[i].key, i, err), 0) << i;
    brute.items[i].live = false;
  }
  for (int i = 1; i < count; i += 6) {
    int err = 0;
    ASSERT_EQ(tree.updateId(brute.items[i].key, i, count + i, err), 0) << i;
    brute.items[i].id = count + i;
  }
  compare("after deletion and renumbering");
  for (int i = 1; i < count; i += 2) {
    int err = 0;
    ASSERT_EQ(tree.remove(brute.items[i].key, brute.items[i].id, err), 0) << i;
  }
  EXPECT_EQ(tree.root(), nullptr);
}

// A point tree with int payloads for the brute-force tables.
struct PointIdKind : IdPayload {
  static constexpr int K = 3;
  using Payload = int;
  static constexpr bool pointKeys = true;
  static constexpr AdtFailure nullFailure = AdtFailure::Flag, memoryFailure = AdtFailure::Flag,
                              removeFailure = AdtFailure::Flag, updateFailure = AdtFailure::Flag;
  static constexpr const char* makeNodeMessage = "point tree: out of memory";
  static constexpr const char* insertNull = "";
  static constexpr const char* noMemoryLeft = "";
  static constexpr const char* noMemoryRight = "";
  static constexpr const char* noMemoryRightBesideLeft = "";
  static constexpr const char* removeMessage = "";
  static constexpr const char* updateMessage = "";
};

#ifdef MESHER_ALT_LARGE_SETS
TEST(AdTree, AgainstBruteForceLarge) {
  againstBruteForce<Front3dSegmentTree, 3>(100000, 5u, true);
  againstBruteForce<AdTree<PointIdKind>, 3>(100000, 6u, true);
}

#else
TEST(AdTree, AgainstBruteForce) {
  for (const int count : {10, 100, 1000, 10000}) {
    SCOPED_TRACE(count);
    againstBruteForce<FrontSegmentTree, 2>(count, 7u + count, true);
    againstBruteForce<Front3dSegmentTree, 3>(count, 11u + count, true);
    againstBruteForce<SurfBdySegmentTree, 3>(count, 13u + count, true);
    againstBruteForce<AdTree<PointIdKind>, 3>(count, 17u + count, true);
  }
}

// A 1-D-like fixture: keys on the x axis of a 2-D segment tree over [0, 16).
struct Small {
  FrontSegmentTree tree;
  Small() {
    const double lo[4] = {0, 0, 0, 0}, hi[4] = {16, 16, 16, 16};
    tree.init(lo, hi);
  }
  void add(double x, int id) {
    const double k[4] = {x, 1, x, 1};
    int err = 0;
    tree.insert(k, id, err);
  }
};

TEST(AdTree, RoutingAndDeletionCases) {
  Small s;
  EXPECT_EQ(s.tree.root()->occupied, 0);
  s.add(3, 1);
  EXPECT_EQ(s.tree.root()->item, 1);  // the first item sits in the root itself
  EXPECT_EQ(s.tree.root()->left, nullptr);
  s.add(8, 2);  // exactly the middle of x: the upper half
  ASSERT_NE(s.tree.root()->right, nullptr);
  EXPECT_EQ(s.tree.root()->right->item, 2);
  s.add(3, 3);  // a twin key: its own node down the same path
  const double q[4] = {3, 1, 3, 1};
  EXPECT_EQ(found(s.tree, q, q), (std::multiset<int>{1, 3}));
  int err = 0;
  EXPECT_EQ(s.tree.remove(q, 1, err), 0);
  EXPECT_EQ(found(s.tree, q, q), (std::multiset<int>{3}));
  // An inverted query box finds nothing.
  const double ql[4] = {16, 16, 16, 16}, qh[4] = {0, 0, 0, 0};
  EXPECT_TRUE(found(s.tree, ql, qh).empty());
}

TEST(AdTree, EqualHeightsRefillFromTheRight) {
  Small s;
  s.add(8, 1);  // root
  s.add(2, 2);  // left child
  s.add(12, 3);  // right child
  int err = 0;
  const double k[4] = {8, 1, 8, 1};
  s.tree.remove(k, 1, err);
  EXPECT_EQ(s.tree.root()->item, 3);
  EXPECT_EQ(s.tree.root()->right, nullptr);
}

TEST(AdTree, FailuresGoThroughTheirReporting) {
  // Flag trees: the error flag and the numbered message.
  Front3dSegmentTree f3;
  const double lo[6] = {0, 0, 0, 0, 0, 0}, hi[6] = {10, 10, 10, 10, 10, 10};
  const double key[6] = {1, 1, 1, 2, 2, 2};
  int err = 0;
  f3.insert(key, 1, err);
  EXPECT_EQ(err, 1);  // no root
  f3.init(lo, hi);
  f3.insert(key, 1, err);
  EXPECT_EQ(err, 0);
  f3.remove(key, 99, err);
  EXPECT_EQ(err, 1);
  SurfBdySegmentTree sb;
  sb.init(lo, hi);
  sb.insert(key, 4, err);
  testing::internal::CaptureStdout();
  EXPECT_EQ(sb.remove(key, 5, err), 4);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "delete_surf_bdy_segment_from_tree: tree node not found 4\n");
  EXPECT_EQ(err, 1);
  // Deleting the only item empties the tree; inserting then reports a missing root.
  sb.remove(key, 4, err);
  EXPECT_EQ(sb.root(), nullptr);
  testing::internal::CaptureStdout();
  sb.insert(key, 4, err);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "insert_surf_bdy_segment_into_tree: tree node is NULL\n");
  EXPECT_EQ(err, 1);

  // Stopping trees end through the exit hook with status 1.
  FrontSegmentTree fs;
  const double k4[4] = {1, 1, 2, 2};
  testing::internal::CaptureStdout();
  EXPECT_EQ(exitStatusOf([&] { fs.insert(k4, 1, err); }), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "insert_front_segment_into_tree: tree node is NULL\n");
  const double l4[4] = {0, 0, 0, 0}, h4[4] = {10, 10, 10, 10};
  fs.init(l4, h4);
  fs.insert(k4, 1, err);
  testing::internal::CaptureStdout();
  EXPECT_EQ(exitStatusOf([&] { fs.updateId(k4, 7, 8, err); }), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "update_hep_id_for ... : tree node not found 9\n");
  BdyNodeTree nodes;
  const double k3[3] = {1, 1, 1};
  testing::internal::CaptureStdout();
  EXPECT_EQ(exitStatusOf([&] { nodes.insert(k3, BdyNodeItem{1, 0, 0}, err); }), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "insert_bdy_node_into_tree: tree node is NULL\n");
}

TEST(AdTree, ADegenerateChainIsWalkedWithoutRecursion) {
  // Keys that halve towards 0 make one path as deep as the float resolution allows,
  // then equal keys lengthen it further: 20,000 levels.
  Small s;
  for (int i = 0; i < 20000; ++i) s.add(0.0, i);
  EXPECT_EQ(FrontSegmentTree::height(s.tree.root()), 20000);
  const double q[4] = {0, 1, 0, 1};
  EXPECT_EQ(found(s.tree, q, q).size(), 20000u);
  int err = 0;
  EXPECT_EQ(s.tree.remove(q, 0, err), 0);
  EXPECT_EQ(found(s.tree, q, q).size(), 19999u);
}

#endif

}  // namespace
