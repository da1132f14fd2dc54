// The node-to-element map and its mapped store wrappers.
#include <gtest/gtest.h>

#include "QualityFixture.h"
#include "quality/NodeElmMap.h"
#include "store/NodeTables.h"

namespace pellum::test {
namespace {

std::vector<int> listOf(const NodeElmMap& map, int node) {
  std::vector<int> l;
  get_node_elms_mapped(node, l, map);
  return l;
}

TEST(NodeElmMap, ListsHoldEachElementOnceAndRestartAfterEmptying) {
  NodeElmMap map;
  int st = 0;
  const int nodes[3] = {1, 2, 3};
  add_elm_to_node_map(map, 7, nodes, 3, st);
  add_elm_to_node_map(map, 7, nodes, 3, st);
  EXPECT_EQ(listOf(map, 2), std::vector<int>{7});

  // Removing the last element keeps an empty head; the next removal frees it.
  remove_elm_from_node_map(map, 7, nodes, 1, st);
  EXPECT_TRUE(map.hasHead(1));
  EXPECT_TRUE(listOf(map, 1).empty());
  remove_elm_from_node_map(map, 9, nodes, 1, st);
  EXPECT_FALSE(map.hasHead(1));
  add_elm_to_node_map(map, 8, nodes, 1, st);
  EXPECT_EQ(listOf(map, 1), std::vector<int>{8});
}

TEST(NodeElmMap, NodeIdsBeyondTheMapEndTheEntry) {
  NodeElmMap map;
  int st = 0;
  const int nodes[3] = {5, kMapNodes + 1, 6};
  add_elm_to_node_map(map, 3, nodes, 3, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(listOf(map, 5), std::vector<int>{3});
  EXPECT_FALSE(map.hasHead(6));
  const int other[2] = {6, 5};
  add_elm_to_node_map(map, 4, other, 2, st);
  remove_elm_from_node_map(map, 4, nodes, 3, st);  // stops before node 6
  EXPECT_EQ(listOf(map, 6), std::vector<int>{4});
}

TEST(NodeElmMap, NeighboursCountSharedNodesWithTheirPositions) {
  QMesh q;
  int a = q.node(0, 0), b = q.node(1, 0), c = q.node(1, 1), d = q.node(0, 1), e = q.node(2, 0);
  int t1 = q.elm({a, b, c});
  int t2 = q.elm({a, c, d});
  int t3 = q.elm({b, e, c});
  q.buildMap();
  std::vector<NbrRec> recs;
  find_elm_neighbours_mapped(*q.m, t1, 3, recs, q.map);
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0].elm, t2);
  EXPECT_EQ(recs[0].count, 2);
  EXPECT_EQ(recs[0].pos[0], 1);
  EXPECT_EQ(recs[0].pos[1], 3);
  EXPECT_EQ(recs[1].elm, t3);
  EXPECT_EQ(recs[1].count, 2);

  // An element with a node beyond the map has no neighbours.
  q.m->nod.ELM[t1].n[2] = kMapNodes + 5;
  find_elm_neighbours_mapped(*q.m, t1, 3, recs, q.map);
  EXPECT_TRUE(recs.empty());
}

TEST(NodeElmMap, NeighboursFromTheSurfaceListsMatchTheMap) {
  // A quad with two triangles on its right side and one on its top corner.
  QMesh q;
  int n1 = q.node(0, 0), n2 = q.node(1, 0), n3 = q.node(1, 1), n4 = q.node(0, 1);
  int n5 = q.node(2, 0), n6 = q.node(2, 1), n7 = q.node(0.5f, 2);
  int quad = q.elm({n1, n2, n3, n4});
  int t1 = q.elm({n2, n5, n3});
  int t2 = q.elm({n5, n6, n3});
  int t3 = q.elm({n4, n3, n7});
  q.buildMap();
  for (int e : {quad, t1, t2, t3}) {  // the current surface's element lists
    const std::vector<int> nodes = q.nodes(e);
    LINK_ELM(*q.m, nodes.data(), int(nodes.size()), e, 0);
  }
  struct Expected {
    int elm, count;
    std::vector<int> pos;
  };
  const std::vector<Expected> expected = {{t1, 2, {2, 3}}, {t2, 1, {3}}, {t3, 2, {3, 4}}};
  std::vector<NbrRec> recs, mapped;
  find_elm_neighbours(*q.m, quad, 4, recs);
  find_elm_neighbours_mapped(*q.m, quad, 4, mapped, q.map);
  for (const auto* r : {&recs, &mapped}) {
    ASSERT_EQ(r->size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
      EXPECT_EQ((*r)[k].elm, expected[k].elm);
      EXPECT_EQ((*r)[k].count, expected[k].count);
      EXPECT_EQ(std::vector<int>((*r)[k].pos, (*r)[k].pos + (*r)[k].count), expected[k].pos);
    }
  }
  find_elm_neighbours(*q.m, q.m->ctl.NELEM + 1, 3, recs);  // no such element
  EXPECT_TRUE(recs.empty());
}

TEST(NodeElmMap, MergeCollapsesTheElementsThatHoldBothNodes) {
  QMesh q;
  int n1 = q.node(0, 0), n2 = q.node(1, 0), n3 = q.node(1, 1), n4 = q.node(0, 1);
  int n5 = q.node(2, 0), n6 = q.node(2, 1);
  int diag = q.elm({n1, n2, n3, n4});
  int side = q.elm({n2, n5, n6, n3});
  q.buildMap();

  merge_node_mapped(*q.m, n1, n1, q.map, 1);
  merge_node_mapped(*q.m, n1, 99, q.map, 1);
  EXPECT_EQ(q.liveCount(), 2);

  // n3 into n2: n2 and n3 are neighbours in both quads, so both become triangles.
  merge_node_mapped(*q.m, n2, n3, q.map, 1);
  EXPECT_EQ(q.nodes(diag), (std::vector<int>{n1, n2, n4}));
  EXPECT_EQ(q.nodes(side), (std::vector<int>{n2, n5, n6}));
  EXPECT_FLOAT_EQ(q.m->nod.XYZ[n2][1], 0.5f);
  EXPECT_FALSE(q.map.hasHead(n3));
  EXPECT_EQ(listOf(q.map, n4), std::vector<int>{diag});

  // A quad holding the two nodes on a diagonal is deleted.
  QMesh r;
  int m1 = r.node(0, 0), m2 = r.node(1, 0), m3 = r.node(1, 1), m4 = r.node(0, 1);
  int quad = r.elm({m1, m2, m3, m4});
  r.buildMap();
  merge_node_mapped(*r.m, m1, m3, r.map, 0);
  EXPECT_FALSE(r.live(quad));
  EXPECT_TRUE(listOf(r.map, m2).empty());
}

}  // namespace
}  // namespace pellum::test
