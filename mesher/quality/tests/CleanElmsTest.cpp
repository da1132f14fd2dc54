// The element clean-up on the stand-in host: the acceptance test of the triangle fillet
// mesher (mode 4), the repeated-node check and the triangle combine.
#include <gtest/gtest.h>

#include <cmath>

#include "TestHost.h"
#include "quality/CleanElms.h"

namespace pellum::test {
namespace {

using pellum::testing::TestHost;

// Builds small meshes by hand in a plane and checks what CLEAN_ELMS makes of them in its different
// modes. The helper opens a surface, adds nodes whose plane coordinates serve as parameters too,
// and links each element to its nodes, so nodes have to be made before the elements that name
// them. The tests then compare the returned status and read the element words back to see which
// elements live and which nodes they hold.
struct Host {
  TestHost h{pellum::testing::planeXY()};
  Host() { h.startSurface(); }
  int node(float x, float y) {
    float p[3] = {x, y, 0};
    int id = 0;
    h.addNode(1, p, x, y, 0, id);
    return id;
  }
  int elm(std::vector<int> n) {
    int e = h.addElm(n.data(), static_cast<int>(n.size()), 1);
    h.linkElm(n.data(), static_cast<int>(n.size()), e, 0);
    return e;
  }
  std::vector<int> nodes(int e) {
    int* w = h.elm(e);
    return std::vector<int>(w + 2, w + 2 + h.elmNodeCount(e));
  }
  bool live(int e) { return h.elm(e)[0] > 0; }
};

TEST(CleanElms, AcceptanceOfQuads) {
  const float d2r = 3.14159265f / 180;
  // The two unit squares differ only in size: diagonals of 1.414 pass against 2 and fail against
  // 10. The 151 degree corner lies at (4, 0), where the next side leaves at 29 degrees to the x
  // axis (180 - 29). In the last case (1, 1) lies inside the triangle of the other three corners,
  // which makes its angle larger than 180 degrees.
  struct Case {
    const char* name;
    float p[4][2];
    float size;
    int status;
  } cases[] = {
      {"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 2.0f, 0},
      {"unit square, short diagonals", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 10.0f, 1},
      {"corner of 9 degrees",
       {{0, 0}, {4, 0}, {4 * std::cos(9 * d2r) + 0.3f, 4 * std::sin(9 * d2r) + 0.3f},
        {4 * std::cos(9 * d2r), 4 * std::sin(9 * d2r)}}, 1.0f, 1},
      {"corner of 151 degrees",
       {{0, 0}, {4, 0}, {4 + 2 * std::cos(29 * d2r), 2 * std::sin(29 * d2r)}, {0, 3}}, 1.0f, 1},
      {"reflex corner", {{0, 0}, {4, 0}, {1, 1}, {0, 4}}, 1.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host t;
    std::vector<int> n;
    for (const auto& p : c.p) n.push_back(t.node(p[0], p[1]));
    int e = t.elm(n);
    int st = -1;
    CLEAN_ELMS(t.h, 1, e, c.size, 4, st);
    EXPECT_EQ(st, c.status);
    // Mode 4 only judges: a refused quad must keep its nodes and their order.
    EXPECT_EQ(t.nodes(e), n);
  }
}

TEST(CleanElms, TrianglesAndDeletedElements) {
  Host t;
  int a = t.node(0, 0), b = t.node(1, 0), c = t.node(0, 1), d = t.node(1, 1);
  int tri = t.elm({a, b, c});
  int st = -1;
  CLEAN_ELMS(t.h, 1, tri, 1.0f, 4, st);
  EXPECT_EQ(st, 1);
  int quad = t.elm({a, b, d, c});
  // A first word of 0 marks the element as deleted, and each of the modes 1 to 5 must then return
  // 0 without complaint.
  t.h.elm(quad)[0] = 0;
  for (int mode = 1; mode <= 5; ++mode) {
    CLEAN_ELMS(t.h, 1, quad, 1.0f, mode, st);
    EXPECT_EQ(st, 0) << "mode " << mode;
  }
}

TEST(CleanElms, TrianglesCombineIntoAGoodQuad) {
  Host t;
  int a = t.node(0, 0), b = t.node(1, 0), c = t.node(1, 1), d = t.node(0, 1);
  int e = t.elm({a, b, c});
  int j = t.elm({a, c, d});
  int st = -1;
  CLEAN_ELMS(t.h, 1, e, 1.0f, 3, st);
  EXPECT_EQ(st, 0);
  EXPECT_FALSE(t.live(j));
  ASSERT_EQ(t.nodes(e).size(), 4u);
  // One node of every corner, turning as e did.
  std::vector<int> q = t.nodes(e), want = {a, b, c, d};
  // The quad may start at any corner, so a is brought to the front before comparing. A quad that
  // turned the other way would still fail.
  auto it = std::find(q.begin(), q.end(), a);
  std::rotate(q.begin(), it, q.end());
  EXPECT_EQ(q, want);
}

TEST(CleanElms, TrianglesThatMakeABadQuadStay) {
  Host t;
  // The pair makes a quad with a corner of about 170 degrees.
  int a = t.node(0, 0), b = t.node(4, 0), c = t.node(2, 0.2f), d = t.node(2, 3);
  int e = t.elm({a, b, c});
  int j = t.elm({a, c, d});
  int st = -1;
  CLEAN_ELMS(t.h, 1, e, 1.0f, 3, st);
  EXPECT_TRUE(t.live(j));
  EXPECT_EQ(t.nodes(e), (std::vector<int>{a, b, c}));
}

TEST(CleanElms, DuplicateTrianglesGoWhateverTheirOrder) {
  Host t;
  int a = t.node(0, 0), b = t.node(1, 0), c = t.node(0, 1);
  int e = t.elm({a, b, c});
  // The same three nodes in reverse turn, so the match cannot depend on order or direction. The
  // element passed in stays and the other one goes.
  int j = t.elm({c, b, a});
  int st = -1;
  CLEAN_ELMS(t.h, 1, e, 1.0f, 3, st);
  EXPECT_FALSE(t.live(j));
  EXPECT_TRUE(t.live(e));
}

TEST(CleanElms, ARepeatedNodeTurnsTheQuadIntoATriangle) {
  Host t;
  int a = t.node(0, 0), b = t.node(1, 0), c = t.node(1, 1), d = t.node(0, 1);
  // Dropping the second b leaves the triangle (a, b, c), which shares the side a-c with the
  // triangle below.
  int e = t.elm({a, b, b, c});
  int j = t.elm({a, c, d});
  int st = -1;
  CLEAN_ELMS(t.h, 1, e, 1.0f, 1, st);
  EXPECT_EQ(st, 2);
  // Then offered to the combine: with (a, c, d) it makes the unit square.
  EXPECT_FALSE(t.live(j));
  EXPECT_EQ(t.nodes(e).size(), 4u);
}

}  // namespace
}  // namespace pellum::test
