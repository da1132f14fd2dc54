// The initial front from hand-made boundary loops and the triangles built on front
// segments, on a plane patch where the node coordinates are the (u, v) scaled.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "TestSurfaces.h"
#include "alt/FrontAdvance.h"
#include "alt/InitialFront.h"

using namespace pellum::alt;

namespace {

// A plane patch S(u, v) = (10 u, 10 v, 0), its node table and one surface's front.
struct PlaneFront {
  // h is taken from surface, so surface has to stay declared before it: members are initialised in
  // the order they are declared.
  std::unique_ptr<test::TestSurface> surface = test::planeSurface(10, 10);
  SurfaceHandles h = surface->handles();
  std::vector<float> xyz = std::vector<float>(3);  // node 0 unused
  std::vector<FrontNodeEntry> table = std::vector<FrontNodeEntry>(kFrontNodeLimit);
  FrontHeap heap;
  SegmentHashTable hash;
  FrontSegmentTree tree;
  Front3dSegmentTree tree3d;
  double region[8], region3d[12];
  // The calls under test work on the members above through f. Its node table and coordinate
  // function are still null here; the constructor sets them.
  FrontStructures f{heap, hash, tree, tree3d, nullptr, 0, nullptr, region, region3d};
  SurfElem* list = nullptr;
  int lastTri[3] = {-1, -1, -1};

  PlaneFront() {
    int err = 0;
    init_front_heap(heap, err);
    EXPECT_EQ(err, 0);
    const double lo[2] = {0, 0}, hi[2] = {1, 1}, lo3[3] = {-1, -1, -1}, hi3[3] = {11, 11, 1};
    // Each region array holds the low corner and then the high corner: four and four values for
    // the (u, v) tree, six and six for the 3-D one.
    segmentRootRegion<2>(lo, hi, 0.1, region, region + 4);
    segmentRootRegion<3>(lo3, hi3, 0.0, region3d, region3d + 6);
    tree.init(region, region + 4);
    tree3d.init(region3d, region3d + 6);
    f.nodes = table.data();
    // The address is worked out afresh at each call, because addNode and adder can make xyz move
    // its storage. A pointer got here holds only until the next node is added.
    f.coordinates = [this](int node) { return &xyz[3 * node]; };
  }
  ~PlaneFront() {
    free_surf_elem_list(list);
    free_segment_hash_table(hash);
    free_front_node_table(table.data(), f.fill);
    free_front_heap(heap);
  }

  // Adds coordinates only; the front node is made later by insert. The id is the node's place in
  // xyz: with the three unused floats in front, the first call leaves six floats and returns 6 / 3
  // - 1 = 1.
  int addNode(float u, float v) {
    xyz.insert(xyz.end(), {10 * u, 10 * v, 0});
    return static_cast<int>(xyz.size() / 3) - 1;
  }
  // The node callback handed to create_elem_and_advance_front. It numbers on from addNode, so
  // after a four-node loop the first new point becomes node 5. Status 0 reports success.
  AddNodeChk adder() {
    return [this](const float* p, int& node, int& status) {
      xyz.insert(xyz.end(), p, p + 3);
      node = static_cast<int>(xyz.size() / 3) - 1;
      status = 0;
    };
  }

  // The loops made into the front, the hash table and both trees filled.
  int insert(const std::vector<int>& ids, const std::vector<int>& ends, const std::vector<float>& u,
             const std::vector<float>& v, const std::vector<float>& lengths,
             const std::vector<int>& counts) {
    int err = 0;
    insert_boundary_segments(h, f.coordinates, heap, table.data(), f.fill, ids.data(),
                             static_cast<int>(ends.size()), ends.data(), u.data(), v.data(),
                             lengths.data(), counts.data(), err);
    // An error returns before the hash table and the trees are filled, though the heap and the
    // node table may already hold the loops that came before the bad one.
    if (err != 0) return err;
    fill_segment_hash_table(hash, heap, err);
    // Heap positions start at 1, and the trees store the position as their item, so the heap must
    // not change before this loop ends. The (u, v) key uses four of the six values.
    for (int k = 1; k <= heap.count; ++k) {
      double key[6];
      front_segment_key(heap.entry[k].a, heap.entry[k].b, key);
      tree.insert(key, k, err);
      front_3d_segment_key(f.coordinates, heap.entry[k].a, heap.entry[k].b, key);
      tree3d.insert(key, k, err);
    }
    return err;
  }

  // The closed loop through the given (u, v), ids in order, its segment lengths real.
  int insertLoop(const std::vector<std::pair<float, float>>& uv) {
    std::vector<int> ids;
    std::vector<float> u, v, lengths;
    for (auto [a, b] : uv) ids.push_back(addNode(a, b)), u.push_back(a), v.push_back(b);
    for (size_t i = 0; i < uv.size(); ++i) {
      const size_t j = (i + 1) % uv.size();
      lengths.push_back(10 * std::hypot(u[j] - u[i], v[j] - v[i]));
    }
    // Repeating the first node closes the loop without an extra closing segment. A square thus
    // passes five positions, ends = {5}, but four segments, counts = {4}.
    ids.push_back(ids[0]), u.push_back(u[0]), v.push_back(v[0]);
    return insert(ids, {static_cast<int>(ids.size())}, u, v, lengths, {static_cast<int>(uv.size())});
  }

  ElemNode* nodeWithId(int id) {
    for (int i = 0; i < f.fill; ++i)
      if (table[i].node->node == id) return table[i].node;
    return nullptr;
  }

  // The active segments as (start id, end id).
  std::set<std::pair<int, int>> front() const {
    std::set<std::pair<int, int>> s;
    for (int k = 1; k <= heap.count; ++k) s.insert({heap.entry[k].a->node, heap.entry[k].b->node});
    return s;
  }

  // The segment from node id a to node id b taken out of the front, as a pop would.
  HeapEntry take(int a, int b) {
    for (int k = 1; k <= heap.count; ++k)
      if (heap.entry[k].a->node == a && heap.entry[k].b->node == b) {
        // Copied before the removal, because the heap may move another entry into position k.
        const HeapEntry e = heap.entry[k];
        int err = 0;
        remove_front_segment(f, k, err);
        EXPECT_EQ(err, 0);
        return e;
      }
    ADD_FAILURE() << "no segment " << a << "-" << b;
    return heap.entry[0];
  }

  HeapEntry pop() {
    int err = 0;
    HeapEntry e = pop_front_segment(f, err);
    EXPECT_EQ(err, 0);
    return e;
  }
};

int triangles(const SurfElem* list) {
  int n = 0;
  for (; list != nullptr; list = list->next) ++n;
  return n;
}

}  // namespace

TEST(InitialFront, LoopsBecomeNodesAndSegments) {
  struct Case {
    const char* name;
    std::vector<int> ids;
    std::vector<float> u, v;
    int nodes, segments;
    float closingKey;  // 0 when no closing segment
  };
  // Nodes 1..5 lie at (0,0), (1,0), (1,1), (0,1), (0.5,0.5) scaled by 10; node 6 sits
  // 0.001 from node 1.
  const std::vector<Case> cases = {
      {"closed by the first node", {1, 2, 3, 4, 1}, {0, 1, 1, 0, 0}, {0, 0, 1, 1, 0}, 4, 4, 0},
      {"open, closed by the squared distance", {1, 2, 3, 4, 5}, {0, 1, 1, 0, .5f}, {0, 0, 1, 1, .5f}, 5, 4, 50},
      {"open, last node on the first", {1, 2, 3, 4, 6}, {0, 1, 1, 0, 0}, {0, 0, 1, 1, 0.0001f}, 5, 4, 0},
      {"seam: first id, other (u, v)", {1, 2, 3, 4, 1}, {0, 1, 1, 0, 0}, {0, 0, 1, 1, 1}, 5, 4, 0},
  };
  // Each case passes five positions and four lengths of 10. Only the second needs a segment added:
  // node 5 at (5, 5) is 25 + 25 = 50 from node 1 in squared distance, while the given segments
  // keep their plain lengths as keys.
  for (const Case& c : cases) {
    PlaneFront p;
    for (auto [u, v] : {std::pair{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}, {.5f, .5f}, {0.f, 0.0001f}})
      p.addNode(u, v);
    const std::vector<float> lengths = {10, 10, 10, 10};
    ASSERT_EQ(p.insert(c.ids, {5}, c.u, c.v, lengths, {4}), 0) << c.name;
    EXPECT_EQ(p.f.fill, c.nodes) << c.name;
    EXPECT_EQ(p.heap.count, c.segments + (c.closingKey > 0 ? 1 : 0)) << c.name;
    std::multiset<float> keys;
    for (int k = 1; k <= p.heap.count; ++k) keys.insert(p.heap.entry[k].key);
    EXPECT_EQ(keys.count(10.0f), 4u) << c.name;
    if (c.closingKey > 0) EXPECT_EQ(keys.count(c.closingKey), 1u) << c.name;
    for (int i = 0; i < p.f.fill; ++i) {
      const ElemNode* n = p.table[i].node;
      EXPECT_EQ(n->geometry, 1) << c.name;
      EXPECT_EQ(n->loop, 1);
      EXPECT_FLOAT_EQ(n->E, 100.0f);
      // Without a closing segment a five-node chain has two loose ends, each with one neighbour;
      // the other nodes have two.
      const bool end = c.closingKey == 0 && c.nodes == 5 && (i == 0 || i == 4);
      EXPECT_EQ(p.table[i].count, end ? 1 : 2) << c.name << " node " << i;
    }
    if (c.nodes == 4) EXPECT_EQ(p.take(4, 1).b, p.table[0].node);
  }
}

TEST(InitialFront, SegmentKeysFollowEachLoopsOwnLengthsAndCountsAreChecked) {
  PlaneFront p;
  for (int i = 1; i <= 7; ++i) p.addNode(0.1f * i, 0.1f * i);
  // Two closed loops of three segments each: lengths 1..3 and 4..6 one after the other.
  const std::vector<int> ids = {1, 2, 3, 1, 4, 5, 6, 4};
  const std::vector<float> u = {.1f, .2f, .3f, .1f, .4f, .5f, .6f, .4f}, v = u;
  ASSERT_EQ(p.insert(ids, {4, 8}, u, v, {1, 2, 3, 4, 5, 6}, {3, 6}), 0);
  std::map<std::pair<int, int>, float> key;
  for (int k = 1; k <= p.heap.count; ++k)
    key[{p.heap.entry[k].a->node, p.heap.entry[k].b->node}] = p.heap.entry[k].key;
  // Each loop has four positions but three segments, so node 4, at zero-based position 4, starts
  // the segment with length index 3, which is 4.
  EXPECT_EQ(key[std::make_pair(4, 5)], 4.0f);
  EXPECT_EQ(key[std::make_pair(6, 4)], 6.0f);
  EXPECT_EQ(p.table[3].node->loop, 2);

  // The second loop claims four segments for its four positions: nothing of it is made.
  PlaneFront q;
  for (int i = 1; i <= 7; ++i) q.addNode(0.1f * i, 0.1f * i);
  EXPECT_EQ(q.insert(ids, {4, 8}, u, v, {1, 2, 3, 4, 5, 6, 7}, {3, 7}), 1);
  // The first loop, made before the count was found wrong, stays in the heap and the node table.
  EXPECT_EQ(q.heap.count, 3);
  EXPECT_EQ(q.f.fill, 3);
}

TEST(InitialFront, DegenerateSideTakesTheFartherNeighboursParameter) {
  const DefinitionRange range{0, 1, 0, 1};
  struct Case {
    float vPrev, vNext, want;
  };
  // The side node has v = 0, so the neighbour with the larger v is the farther one: vNext 0.5
  // against vPrev 0.2 gives u = 0.9, the reverse gives 0.1. At equal distance the next node wins.
  for (const Case& c : {Case{0.2f, 0.5f, 0.9f}, Case{0.5f, 0.2f, 0.1f}, Case{0.3f, 0.3f, 0.9f}}) {
    const int ids[] = {1, 2, 3, 1};
    float u[] = {0.5f, 0.9f, 0.1f, 0.5f}, v[] = {0.0f, c.vNext, c.vPrev, 0.0f};
    const int ends[] = {4};
    int pole = 0;
    fix_degenerate_side_params(ids, 1, ends, u, v, 1, range, pole);
    EXPECT_EQ(pole, 1);
    EXPECT_FLOAT_EQ(u[0], c.want) << c.vPrev << " " << c.vNext;
    EXPECT_FLOAT_EQ(u[1], 0.9f);
  }
  int pole = 0;
  const int ids[] = {1, 2, 1}, ends[] = {3};
  float u[] = {0.5f, 0.5f, 0.5f}, v[] = {0.5f, 0.6f, 0.5f};
  fix_degenerate_side_params(ids, 1, ends, u, v, 0, range, pole);
  EXPECT_EQ(pole, -1);
}

TEST(FrontAdvance, AThreeNodeLoopIsClosedByOneTriangle) {
  PlaneFront p;
  ASSERT_EQ(p.insertLoop({{0, 0}, {1, 0}, {0.5f, 0.8f}}), 0);
  const HeapEntry e = p.pop();
  // The slanted sides, about 9.43 long, pop before the base of 10, and which of them comes first
  // is not fixed here. The ids sum to 1 + 2 + 3 = 6, so taking off both ends leaves the apex.
  const int apexId = 6 - e.a->node - e.b->node;
  int fallback = 0, error = 0;
  close_segment_with_front_node(p.list, p.f, p.lastTri, 1, p.nodeWithId(apexId), e.a, e.b, e.tri,
                                e.edge, fallback, error);
  EXPECT_EQ(fallback, 0);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(p.heap.count, 0);
  ASSERT_EQ(triangles(p.list), 1);
  EXPECT_EQ(p.list->node[0], e.a);
  EXPECT_EQ(p.list->node[1]->node, apexId);
  EXPECT_EQ(p.list->node[2], e.b);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(p.table[i].count, 0);
}

TEST(FrontAdvance, ClosingSidesLeaveTheFrontAndLinkTheTriangles) {
  PlaneFront p;
  // The square 1-2-3-4 counter-clockwise; segment 1-2 closed with apex 4 (4-1 is in the
  // front: it leaves, only 4-2 enters), then 4-2 closed with 3 (both sides leave).
  ASSERT_EQ(p.insertLoop({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), 0);
  int fallback = 0, error = 0;
  const HeapEntry e = p.take(1, 2);
  close_segment_with_front_node(p.list, p.f, p.lastTri, 1, p.nodeWithId(4), e.a, e.b, e.tri,
                                e.edge, fallback, error);
  ASSERT_EQ(fallback + error, 0);
  EXPECT_EQ(p.front(), (std::set<std::pair<int, int>>{{2, 3}, {3, 4}, {4, 2}}));
  SurfElem* first = p.list;
  // The repeated triangle asks for the fallback.
  close_segment_with_front_node(p.list, p.f, p.lastTri, 2, p.nodeWithId(4), e.a, e.b, e.tri,
                                e.edge, fallback, error);
  EXPECT_EQ(fallback, 1);
  EXPECT_EQ(triangles(p.list), 1);

  // Pop 4-2 (the one segment behind a triangle) and close it with 3.
  const HeapEntry g = p.take(4, 2);
  ASSERT_EQ(g.tri, first);
  // Edge i runs from node[i] to node[i + 1], wrapping round. The first triangle is 1, 4, 2, so 4-2
  // is its edge 1.
  EXPECT_EQ(g.edge, 1);
  close_segment_with_front_node(p.list, p.f, p.lastTri, 3, p.nodeWithId(3), g.a, g.b, g.tri,
                                g.edge, fallback, error);
  // fallback is still 1 from the repeated triangle, so this also shows that the call clears it.
  ASSERT_EQ(fallback + error, 0);
  EXPECT_EQ(p.heap.count, 0);
  ASSERT_EQ(triangles(p.list), 2);
  SurfElem* second = p.list;
  EXPECT_EQ(second->node[0]->node, 4);
  EXPECT_EQ(second->node[1]->node, 3);
  EXPECT_EQ(second->node[2]->node, 2);
  // The nodes are 4, 3, 2, so the base 4-2 is edge 2, between the last node and the first. Linking
  // is mutual: the first triangle's edge 1 points back.
  EXPECT_EQ(second->neighbour[2], first);
  EXPECT_EQ(first->neighbour[1], second);
}

TEST(FrontAdvance, ANewNodeEntersTheFrontWithItsSides) {
  for (int status : {1, -1}) {
    PlaneFront p;
    ASSERT_EQ(p.insertLoop({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), 0);
    HeapEntry e = p.pop();
    OffsetPoint o;
    o.status = status;
    // For side 1-2 this is (0.6, 0.1), or (6, 1) on the plane, to the left of the segment and
    // inside the square.
    o.u = 0.5f * (e.a->u + e.b->u) + 0.1f, o.v = 0.5f * (e.a->v + e.b->v) + 0.1f;
    o.point[0] = 10 * o.u, o.point[1] = 10 * o.v;
    o.normal[2] = 1, o.E = o.G = 100;
    int fallback = 0, error = 0;
    create_elem_and_advance_front(p.list, p.f, p.lastTri, 1, o, p.adder(), e.a, e.b, e.tri, e.edge,
                                  fallback, error);
    ASSERT_EQ(fallback + error, 0);
    ElemNode* n = p.table[p.f.fill - 1].node;
    EXPECT_EQ(n->node, 5);
    EXPECT_EQ(n->loop, 0);
    EXPECT_EQ(n->geometry, status);
    EXPECT_EQ(p.heap.count, 5);
    EXPECT_EQ(p.table[n->index].count, 2);
    int found = 0;
    for (int k = 1; k <= p.heap.count; ++k) {
      const HeapEntry& s = p.heap.entry[k];
      if (s.tri != p.list) continue;
      ++found;
      const float* a = &p.xyz[3 * s.a->node];
      const float* b = &p.xyz[3 * s.b->node];
      EXPECT_FLOAT_EQ(s.key, std::hypot(a[0] - b[0], a[1] - b[1]));
      EXPECT_EQ(s.edge, s.a == e.a ? 0 : 1);
    }
    EXPECT_EQ(found, 2);
    // The segment A-new node closed from the other side by its next triangle.
    const HeapEntry side = p.take(e.a->node, n->node);
    create_elem_and_advance_front(p.list, p.f, p.lastTri, 2, o, p.adder(), side.a, side.b, side.tri,
                                  side.edge, fallback, error);
    ASSERT_EQ(fallback + error, 0);
    EXPECT_EQ(p.list->node[0], e.a);
    EXPECT_EQ(p.list->node[2], n);
    EXPECT_EQ(p.list->neighbour[2], p.list->next);
    // The first triangle is A, new node, B, so the shared side is its edge 0, while for the second
    // it is the base, edge 2.
    EXPECT_EQ(p.list->next->neighbour[0], p.list);
  }
}

TEST(FrontAdvance, AnInconsistentFrontAsksForTheFallback) {
  PlaneFront p;
  ASSERT_EQ(p.insertLoop({{0, 0}, {1, 0}, {0.5f, 0.8f}}), 0);
  int fallback = 0, error = 0;
  // Missing nodes.
  close_segment_with_front_node(p.list, p.f, p.lastTri, 1, nullptr, p.table[0].node,
                                p.table[1].node, nullptr, -1, fallback, error);
  EXPECT_EQ(fallback, 1);
  OffsetPoint o;
  create_elem_and_advance_front(p.list, p.f, p.lastTri, 1, o, p.adder(), nullptr, p.table[1].node,
                                nullptr, -1, fallback, error);
  EXPECT_EQ(fallback, 1);
  // An apex whose two buckets hold no segment: a node off the front.
  const int lone = p.addNode(0.5f, 0.3f);
  ElemNode* x = create_new_elem_node(0.5, 0.3, lone + 10, 0, p.f.fill);
  record_elem_node_data(p.table.data(), p.f.fill, x, error);
  ElemNode* a = p.table[0].node;
  ElemNode* b = p.table[1].node;
  // Emptying the hash table alone leaves the three segments in the heap and the trees, so the
  // bucket lookup fails for both sides of the apex. The destructor frees the table once more, so
  // it has to stay usable after this.
  free_segment_hash_table(p.hash);
  close_segment_with_front_node(p.list, p.f, p.lastTri, 1, x, a, b, nullptr, -1, fallback, error);
  EXPECT_EQ(fallback, 1);
  // The mismatch is reported through fallback, not as an error, and no triangle is left in the
  // list.
  EXPECT_EQ(error, 0);
  EXPECT_EQ(triangles(p.list), 0);
}
