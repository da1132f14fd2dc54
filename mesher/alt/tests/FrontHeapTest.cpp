// The front heap, segment hash table and front-node table against a plain multiset on
// random pushes, pops and removals, checking after every step that the heap order,
// hash records, both trees and neighbour lists all name the same positions.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>

#include "alt/FrontHeap.h"

using namespace pellum::alt;

namespace {

// Random nodes with an empty heap, hash table and trees. Node i of the table has id i + 1 and its
// coordinates at xyz[3 * (i + 1)]; the seed is fixed so that a failure repeats.
struct FrontFixture {
  std::vector<FrontNodeEntry> nodes = std::vector<FrontNodeEntry>(kFrontNodeLimit);
  int fill = 0;
  std::vector<float> xyz;
  FrontHeap heap;
  SegmentHashTable hash;
  FrontSegmentTree tree;
  Front3dSegmentTree tree3d;
  // No tree regions are given here, so an emptied tree is not made again unless a test sets
  // segmentRegion and segment3dRegion.
  FrontStructures f{heap, hash, tree, tree3d, nullptr, 0, nullptr};

  explicit FrontFixture(int count, unsigned seed = 7) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    xyz.resize(3 * (count + 1));
    for (int i = 0; i < count; ++i) {
      const double u = uni(rng), v = uni(rng);
      int err = 0;
      record_elem_node_data(nodes.data(), fill, create_new_elem_node(u, v, i + 1, 0, fill), err);
      EXPECT_EQ(err, 0) << "front node " << i + 1;
      xyz[3 * (i + 1)] = static_cast<float>(u);
      xyz[3 * (i + 1) + 1] = static_cast<float>(v);
      xyz[3 * (i + 1) + 2] = static_cast<float>(u * v);
    }
    int err = 0;
    init_front_heap(heap, err);
    EXPECT_EQ(err, 0) << "front heap";
    const double lo[2] = {0, 0}, hi[2] = {1, 1};
    double low[6], high[6];
    segmentRootRegion<2>(lo, hi, 0.1, low, high);
    tree.init(low, high);
    const double lo3[3] = {0, 0, 0}, hi3[3] = {1, 1, 1};
    segmentRootRegion<3>(lo3, hi3, 0.1, low, high);
    tree3d.init(low, high);
    f.nodes = nodes.data();
    // The structures keep their own fill count, taken once all nodes are recorded; a node added
    // later would have to be counted in both.
    f.fill = fill;
    f.coordinates = [this](int node) { return &xyz[3 * node]; };
  }
  ~FrontFixture() {
    free_segment_hash_table(hash);
    free_front_node_table(nodes.data(), fill);
    free_front_heap(heap);
  }

  ElemNode* node(int i) { return nodes[i].node; }

  void push(int a, int b, float key) {
    int err = 0;
    push_front_segment(f, node(a), node(b), nullptr, key, -1, err);
    ASSERT_EQ(err, 0);
  }

  // Every structure names each active segment by its heap position, and nothing else.
  void expectConsistent() {
    const int n = heap.count;
    // In a heap numbered from 1 the parent of k is k / 2, so entry 5 is checked against entry 2.
    // Equal keys are allowed.
    for (int k = 2; k <= n; ++k) ASSERT_LE(heap.entry[k / 2].key, heap.entry[k].key) << k;
    int records = 0;
    for (SegmentHashRecord* head : hash.bucket)
      for (SegmentHashRecord* r = head; r != nullptr; r = r->next) {
        ++records;
        ASSERT_GE(r->position, 1);
        ASSERT_LE(r->position, n);
        EXPECT_EQ(r->a, heap.entry[r->position].a);
        EXPECT_EQ(r->b, heap.entry[r->position].b);
      }
    // The matching above accepts too few records, so the count is needed to notice a lost one.
    EXPECT_EQ(records, n);
    expectTree(tree, [&](const HeapEntry& e, double* key) { front_segment_key(e.a, e.b, key); });
    expectTree(tree3d, [&](const HeapEntry& e, double* key) { front_3d_segment_key(f.coordinates, e.a, e.b, key); });
    // Neighbour lists hold exactly the ends of the active segments.
    std::map<const ElemNode*, std::multiset<const ElemNode*>> expected;
    // Multisets, because two active segments may join the same two nodes and each then adds its
    // own cell to both lists.
    for (int k = 1; k <= n; ++k) {
      expected[heap.entry[k].a].insert(heap.entry[k].b);
      expected[heap.entry[k].b].insert(heap.entry[k].a);
    }
    for (int i = 0; i < fill; ++i) {
      std::multiset<const ElemNode*> got;
      int length = 0;
      for (ElemNodeCell* c = nodes[i].neighbours; c != nullptr; c = c->next, ++length) got.insert(c->node);
      EXPECT_EQ(length, nodes[i].count);
      EXPECT_EQ(got, expected[nodes[i].node]) << "node " << i;
    }
  }

  template <class Tree, class KeyOf>
  void expectTree(const Tree& t, KeyOf keyOf) {
    constexpr int K = Tree::K;
    double ql[K], qh[K];
    // All coordinates lie between 0 and 1, so a box from -10 to 10 meets every item and the search
    // lists the whole tree.
    for (int i = 0; i < K; ++i) ql[i] = -10, qh[i] = 10;
    std::map<int, std::vector<float>> found;
    t.search(ql, qh, [&](const typename Tree::Node& node) {
      // An item found twice would otherwise overwrite its first entry and go unnoticed in the size
      // check.
      EXPECT_FALSE(found.count(node.item)) << node.item;
      found[node.item] = std::vector<float>(node.key, node.key + K);
      return true;
    });
    ASSERT_EQ(static_cast<int>(found.size()), heap.count);
    for (auto& [id, key] : found) {
      ASSERT_GE(id, 1);
      ASSERT_LE(id, heap.count);
      double want[K];
      keyOf(heap.entry[id], want);
      for (int i = 0; i < K; ++i) EXPECT_EQ(key[i], static_cast<float>(want[i])) << id;
    }
  }
};

TEST(FrontHeap, RandomOperationsAgreeWithMultiset) {
  FrontFixture fx(60, 11);
  std::mt19937 rng(5);
  std::multiset<float> keys;
  for (int step = 0; step < 3000; ++step) {
    const int op = static_cast<int>(rng() % 10);
    int err = 0;
    // An emptied tree loses its root, so the front keeps one segment between pushes.
    if (op < 5 || fx.heap.count <= 1) {
      // The step from a is 1 to 59 modulo 60, so b is never a: a = 59 with step 1 gives 0.
      const int a = static_cast<int>(rng() % 60), b = (a + 1 + static_cast<int>(rng() % 59)) % 60;
      const float key = static_cast<float>(rng() % 50);  // many ties
      fx.push(a, b, key);
      keys.insert(key);
    } else if (op < 8) {
      const HeapEntry e = pop_front_segment(fx.f, err);
      ASSERT_EQ(err, 0);
      ASSERT_EQ(e.key, *keys.begin());
      keys.erase(keys.begin());
    } else {
      const int p = 1 + static_cast<int>(rng() % fx.heap.count);
      const float key = fx.heap.entry[p].key;
      remove_front_segment(fx.f, p, err);
      ASSERT_EQ(err, 0);
      // Erasing through an iterator takes out one copy; erasing by value would drop all equal
      // keys.
      keys.erase(keys.find(key));
    }
    ASSERT_EQ(fx.heap.count, static_cast<int>(keys.size()));
    // The full check walks every structure, so it runs on each 25th step; the size is compared on
    // all of them.
    if (step % 25 == 0) fx.expectConsistent();
  }
  fx.expectConsistent();
}

TEST(FrontHeap, PopsInKeyOrderAndRenumbersEveryMove) {
  FrontFixture fx(8);
  // The last push climbs twice: the heap is 3, 5, 4 when key 1 enters at position 4, passes 5 at
  // position 2 and then 3 at the root, leaving 1, 3, 4, 5.
  const float keys[] = {5, 3, 4, 1};
  for (int i = 0; i < 4; ++i) fx.push(i, i + 4, keys[i]);
  EXPECT_EQ(fx.heap.entry[1].key, 1.0f);
  fx.expectConsistent();
  for (float want : {1.0f, 3.0f, 4.0f, 5.0f}) {
    int err = 0;
    EXPECT_EQ(pop_front_segment(fx.f, err).key, want);
    EXPECT_EQ(err, 0);
    fx.expectConsistent();
  }
  EXPECT_EQ(fx.tree.root(), nullptr);
  int err = 0;
  const HeapEntry none = pop_front_segment(fx.f, err);
  // Popping an empty heap sets err and still returns an entry whose a can be read, with node id
  // -1.
  EXPECT_EQ(err, 1);
  EXPECT_EQ(none.a->node, -1);
}

TEST(FrontHeap, EmptiedTreesAreMadeAgainOverTheirRegions) {
  FrontFixture fx(8);
  double region[8], region3d[12];
  const double lo[2] = {0, 0}, hi[2] = {1, 1}, lo3[3] = {0, 0, 0}, hi3[3] = {1, 1, 1};
  segmentRootRegion<2>(lo, hi, 0.1, region, region + 4);
  segmentRootRegion<3>(lo3, hi3, 0.1, region3d, region3d + 6);
  // With the regions set, the push after the trees have been emptied can make new roots. The
  // arrays must outlive these pushes, as f holds pointers to them.
  fx.f.segmentRegion = region;
  fx.f.segment3dRegion = region3d;
  fx.push(0, 1, 2.0f);
  int err = 0;
  pop_front_segment(fx.f, err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(fx.tree.root(), nullptr);
  EXPECT_EQ(fx.tree3d.root(), nullptr);
  fx.push(2, 3, 1.0f);
  fx.push(4, 5, 3.0f);
  fx.expectConsistent();
  remove_front_segment(fx.f, 1, err);
  ASSERT_EQ(err, 0);
  fx.expectConsistent();
  EXPECT_EQ(pop_front_segment(fx.f, err).a, fx.node(4));
  EXPECT_EQ(err, 0);
}

TEST(FrontHeap, EqualKeysKeepTheirPlaces) {
  FrontFixture fx(8);
  fx.push(0, 1, 2.0f);
  fx.push(2, 3, 2.0f);  // stops at the equal parent
  EXPECT_EQ(fx.heap.entry[1].a, fx.node(0));
  // Enters at position 3, whose parent 3 / 2 = 1 has an equal key, so it stays there as the last
  // entry.
  fx.push(4, 5, 2.0f);
  int err = 0;
  pop_front_segment(fx.f, err);
  // The last entry moves to the root and stops at the equal left child.
  EXPECT_EQ(fx.heap.entry[1].a, fx.node(4));
  EXPECT_EQ(fx.heap.entry[2].a, fx.node(2));
  fx.expectConsistent();
}

TEST(FrontHeap, RemovalKeepsOrderWhenTheLastEntryIsSmaller) {
  // The hole's former last entry is smaller than the hole's parent: it has to go up.
  FrontFixture fx(16);
  // These keys are already in heap order, so no push moves anything. After the removal, key 4
  // stands at position 4 under 10, climbs to position 2 and stops under 1.
  const float keys[] = {1, 10, 2, 11, 12, 3, 4};
  for (int i = 0; i < 7; ++i) fx.push(i, i + 8, keys[i]);
  int err = 0;
  remove_front_segment(fx.f, 4, err);  // key 11 under 10; the last entry (4) moves in
  EXPECT_EQ(err, 0);
  fx.expectConsistent();
  remove_front_segment(fx.f, fx.heap.count, err);  // the last position: no move
  EXPECT_EQ(err, 0);
  fx.expectConsistent();
  for (int bad : {0, fx.heap.count + 1}) {
    remove_front_segment(fx.f, bad, err);
    EXPECT_EQ(err, 1);
  }
}

TEST(FrontHeap, CapacityOfTheHeapAndTheNodeTable) {
  FrontFixture fx(100);
  int err = 0;
  // Position 0 is not used, so a heap of kFrontHeapEntries places takes one segment fewer, 2999.
  // Node pairs repeat, which lets 100 nodes fill it.
  for (int i = 0; i < kFrontHeapEntries - 1; ++i) {
    push_front_segment(fx.f, fx.node(i % 100), fx.node((i + 1) % 100), nullptr,
                       static_cast<float>(i % 17), -1, err);
    ASSERT_EQ(err, 0) << i;
  }
  push_front_segment(fx.f, fx.node(0), fx.node(2), nullptr, 1.0f, -1, err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(fx.heap.count, 2999);
  // The refused push must not leave a record in the hash table, the trees or the neighbour lists.
  fx.expectConsistent();

  FrontHeap plain;
  init_front_heap(plain, err);
  for (int i = 0; i < 2999; ++i) push_boundary_segment(plain, fx.node(0), fx.node(1), nullptr, 1.0f, -1, err);
  EXPECT_EQ(err, 0);
  push_boundary_segment(plain, fx.node(0), fx.node(1), nullptr, 1.0f, -1, err);
  EXPECT_EQ(err, 1);
  free_front_heap(plain);

  std::vector<FrontNodeEntry> table(kFrontNodeLimit);
  // One free place is left: the first record fills it and the second is over the limit. Both nodes
  // are locals, so this table is not passed to free_front_node_table.
  int fill = kFrontNodeLimit - 1;
  ElemNode last, over;
  record_elem_node_data(table.data(), fill, &last, err);
  EXPECT_EQ(err, 0);
  testing::internal::CaptureStdout();
  record_elem_node_data(table.data(), fill, &over, err);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "record_elem_node_data: current nodes exceed limit.\n");
  EXPECT_EQ(err, 1);
  EXPECT_EQ(fill, kFrontNodeLimit);
  // A negative fill count is refused without the message.
  fill = -1;
  testing::internal::CaptureStdout();
  record_elem_node_data(table.data(), fill, &over, err);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(err, 1);
}

TEST(SegmentHashTable, FindsEitherWayRoundAndReportsEmptyBuckets) {
  ElemNode p, q, r, s;
  p.node = 3, q.node = 14, r.node = 25, s.node = 6;
  q.u = 0.5f;
  SegmentHashTable table;
  int bothEmpty = 0, err = 0;
  EXPECT_EQ(find_front_segment(table, &p, &q, bothEmpty), nullptr);
  EXPECT_EQ(bothEmpty, 1);
  add_segment_to_hash_table(table, &q, &p, 2.5, 7, err);
  SegmentHashRecord* hit = find_front_segment(table, &p, &q, bothEmpty);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->position, 7);
  // Node 25 shares node 3's bucket? No: buckets 5 and 6 hold nothing; 4 holds q.
  EXPECT_EQ(find_front_segment(table, &r, &s, bothEmpty), nullptr);
  EXPECT_EQ(bothEmpty, 1);
  // q's bucket holds the record of p-q, so the segment is missing but bothEmpty is 0; only two
  // empty buckets set it.
  EXPECT_EQ(find_front_segment(table, &q, &r, bothEmpty), nullptr);
  EXPECT_EQ(bothEmpty, 0);
  // Same id, u off by more than 0.0001: another node.
  ElemNode q2 = q;
  q2.u += 0.001f;
  EXPECT_EQ(find_front_segment(table, &p, &q2, bothEmpty), nullptr);

  // The record is reached through one end and the old position; it is changed in place, so the
  // earlier pointer still matches.
  renumber_segment_in_hash_table(table, 7, &q, 9);
  EXPECT_EQ(find_segment_by_position(table, 9, &q), hit);
  remove_segment_from_hash_table(table, 9, &q);
  EXPECT_EQ(find_front_segment(table, &p, &q, bothEmpty), nullptr);
  EXPECT_EQ(bothEmpty, 1);
  free_segment_hash_table(table);
}

TEST(FrontNodeTable, ConnectAndDisconnectKeepCountsAndLists) {
  std::vector<FrontNodeEntry> table(kFrontNodeLimit);
  int fill = 0, err = 0;
  for (int i = 0; i < 3; ++i) record_elem_node_data(table.data(), fill, create_new_elem_node(i, 0, i + 1, 1, i), err);
  ElemNode outside;
  outside.index = 5;  // beyond the fill count
  ElemNode *a = table[0].node, *b = table[1].node, *c = table[2].node;
  connect_two_elem_nodes(table.data(), fill, a, b, err);
  connect_two_elem_nodes(table.data(), fill, a, c, err);
  // outside has no place in the table, so only a's list gets a cell: its count becomes 3, for b, c
  // and outside.
  connect_two_elem_nodes(table.data(), fill, a, &outside, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(table[0].count, 3);
  EXPECT_EQ(find_neighbour_cell(table[0].neighbours, 3)->node, c);
  // This makes a's count 4; one disconnect takes away a single b and leaves 3, the next leaves 2,
  // for c and outside.
  connect_two_elem_nodes(table.data(), fill, b, a, err);  // a second segment between a and b
  disconnect_two_elem_nodes(table.data(), fill, a, b);
  EXPECT_EQ(table[0].count, 3);
  EXPECT_EQ(find_neighbour_cell(table[1].neighbours, 1)->node, a);
  disconnect_two_elem_nodes(table.data(), fill, a, b);
  disconnect_two_elem_nodes(table.data(), fill, a, b);  // nothing left to remove
  EXPECT_EQ(table[0].count, 2);
  EXPECT_EQ(table[1].count, 0);
  EXPECT_EQ(find_neighbour_cell(table[0].neighbours, 2), nullptr);
  EXPECT_EQ(remove_neighbour_cells(table[0].neighbours, &outside), 1);
  free_front_node_table(table.data(), fill);
}

}  // namespace
