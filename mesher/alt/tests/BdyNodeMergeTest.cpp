// Coincident boundary-node merging on small chains whose outcome is known.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "alt/BdyNodeMerge.h"

using namespace pellum::alt;

namespace {

struct Chain {
  std::vector<std::array<float, 3>> xyz{{0, 0, 0}};
  BdySeg3dblList list;
  ~Chain() { free_bdy_3dbl_seg_list(list); }
  int node(float x, float y, float z) {
    xyz.push_back({x, y, z});
    return static_cast<int>(xyz.size()) - 1;
  }
  // Segments between consecutive ids, each start's (u, v) its x and y.
  void chain(const std::vector<int>& ids) {
    for (std::size_t i = 0; i + 1 < ids.size(); ++i) {
      const auto &a = xyz[ids[i]], &b = xyz[ids[i + 1]];
      append_bdy_3dbl_seg(list, creat_bdy_3dbl_seg(ids[i], a[0], a[1], ids[i + 1], b[0], b[1]));
    }
  }
  NodeCoordinates coords() const {
    return [this](int n) { return xyz[n].data(); };
  }
  std::vector<int> starts() const {
    std::vector<int> s;
    for (const BdySeg3dbl* g = list.first; g != nullptr; g = g->next) s.push_back(g->start);
    return s;
  }
};

// The plane z = 0 with S(u, v) = (u, v, 0).
const SurfacePoint kPlane = [](float u, float v, float* p) { p[0] = u, p[1] = v, p[2] = 0; };

TEST(BdyNodeMerge, CoincidentStartNodesTakeTheFirstNumberAndOnlyStartsChange) {
  Chain c;
  const int a = c.node(0, 0, 0), b = c.node(1, 0, 0), d = c.node(1, 1, 0);
  const int a2 = c.node(0.00005f, 0.00005f, 0.00005f);  // a's place
  const int e = c.node(0.0002f, 0, 0);                    // in a's query box, not coincident
  c.chain({a, b, d, a2, e, a});
  merge_coincident_bdy_nodes(kPlane, c.coords(), c.list);
  EXPECT_EQ(c.starts(), (std::vector<int>{a, b, d, a, e}));
  EXPECT_EQ(c.list.first->next->next->end, a2);  // the end node keeps its number
  // a's (u, v) maps exactly onto a2's place less well than a2's own: a2's stay.
  const BdySeg3dbl* s = c.list.first->next->next->next;
  EXPECT_FLOAT_EQ(s->su, 0.00005f);
}

TEST(BdyNodeMerge, TheFirstParametersWinWhenTheyMapNearer) {
  Chain c;
  const int a = c.node(0, 0, 0), b = c.node(1, 0, 0), a2 = c.node(0.00005f, 0, 0);
  c.chain({a, b, a2, a});
  c.list.first->next->next->su = 0.5f;  // a2 with wrong parameters
  merge_coincident_bdy_nodes(kPlane, c.coords(), c.list);
  const BdySeg3dbl* s = c.list.first->next->next;
  EXPECT_EQ(s->start, a);
  EXPECT_EQ(s->su, 0.0f);
}

TEST(BdyNodeMerge, ANodeRepeatedUnderItsOwnNumberIsLeftAlone) {
  Chain c;
  const int a = c.node(0, 0, 0), b = c.node(1, 0, 0), d = c.node(2, 0, 0);
  c.chain({a, b, a, d, a});
  merge_coincident_bdy_nodes(kPlane, c.coords(), c.list);
  EXPECT_EQ(c.starts(), (std::vector<int>{a, b, a, d}));
  EXPECT_EQ(bdy_nodes_coincide(c.coords(), a, a), 0);
}

TEST(BdyNodeMerge, SixtyThousandSegmentsWithEveryNodeTwice) {
  // A zigzag whose second half runs back over the first under new numbers.
  Chain c;
  const int n = 30000;
  std::vector<int> ids;
  for (int i = 0; i < n; ++i) ids.push_back(c.node(0.01f * i, 0.003f * (i % 2), 0));
  for (int i = n - 1; i >= 0; --i) ids.push_back(c.node(0.01f * i, 0.003f * (i % 2), 0));
  c.chain(ids);
  merge_coincident_bdy_nodes(kPlane, c.coords(), c.list);
  const std::vector<int> s = c.starts();
  ASSERT_EQ(s.size(), 2u * n - 1);
  for (int i = 1; i < n; ++i) ASSERT_EQ(s[2 * n - 1 - i], s[i]) << i;
}

}  // namespace
