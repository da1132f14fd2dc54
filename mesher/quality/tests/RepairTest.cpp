// The repairs on hand-made meshes: duplicates and overlaps, merging and splitting,
// crossed quads, triangle and quad repairs and the long-edge refinement.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>
#include <cmath>
#include <functional>
#include <map>

#include "PlaneLin.h"
#include "QualityFixture.h"
#include "meshcheck.h"
#include "quality/CommonEdges.h"
#include "quality/DuplicateElms.h"
#include "quality/ElmRepair.h"
#include "quality/ImproveMesh.h"
#include "quality/RefineEdges.h"
#include "base/ReadLin.h"

namespace pellum::test {
namespace {

struct DupCase {
  const char* name;
  std::vector<int> e, f;  // node positions 0..3 of a unit square
  int mode;
  int code;
  bool eLives, fLives;
};

TEST(DuplicateElms, TableOfCases) {
  const DupCase cases[] = {
      {"identical triangles mode 1", {0, 1, 2}, {0, 1, 2}, 1, 2, true, false},
      {"identical triangles mode 2", {0, 1, 2}, {1, 2, 0}, 2, 2, true, false},
      {"identical triangles mode 0", {0, 1, 2}, {2, 1, 0}, 0, 3, true, true},
      {"triangle on a quad, quad first", {0, 1, 2, 3}, {0, 1, 2}, 1, 4, true, false},
      {"triangle on a quad, triangle first", {0, 1, 2}, {0, 1, 2, 3}, 1, 4, false, true},
      {"quads on the same four nodes", {0, 1, 2, 3}, {2, 3, 0, 1}, 1, 2, true, false},
      {"quads on the same four nodes mode 0", {0, 1, 2, 3}, {3, 2, 1, 0}, 0, 3, true, true},
  };
  for (const DupCase& c : cases) {
    SCOPED_TRACE(c.name);
    QMesh q;
    int n[4] = {q.node(0, 0), q.node(1, 0), q.node(1, 1), q.node(0, 1)};
    std::vector<int> en, fn;
    for (int i : c.e) en.push_back(n[i]);
    for (int i : c.f) fn.push_back(n[i]);
    int e = q.elm(en), f = q.elm(fn);
    q.buildMap();
    int code = -1, created = -1;
    fix_duplicate_elm(*q.m, e, c.mode, created, code, q.map);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(q.live(e), c.eLives);
    EXPECT_EQ(q.live(f), c.fLives);
  }
}

TEST(DuplicateElms, QuadsOverlappingOnThreeNodesShareOneSide) {
  // Quads sharing three nodes with one common side: a triangle fills the shared part and
  // both quads become triangles.
  QMesh q;
  int a = q.node(0, 0), b = q.node(2, 0), c = q.node(2, 2), d = q.node(0, 2);
  int x = q.node(3, 1);
  int e = q.elm({a, b, c, d});
  int f = q.elm({a, x, b, c});
  q.buildMap();
  int pair[2] = {0, 0}, created = 0;
  fix_duplicate_elms(*q.m, e, e, 1, pair, created, q.map);
  EXPECT_EQ(pair[0], 1);
  EXPECT_EQ(pair[1], 1);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(q.nodes(3), (std::vector<int>{b, c, a}));
  EXPECT_EQ(q.nodes(e), (std::vector<int>{c, d, a}));
  EXPECT_EQ(q.nodes(f), (std::vector<int>{b, a, x}));
}

// Two bodies lying face to face, each face meshed alike: elements of two surfaces on the
// same corners, each within its own surface's mesh (every corner held by another element
// of its surface, here a fan of triangles on its sides), are no duplicates, and every mode
// keeps both.  A triangle whose third corner no other element of its surface holds (a
// needle a repair left on its neighbour) is a duplicate as before.
TEST(DuplicateElms, ElementsOfTwoSurfacesOnTheSameCornersStay) {
  const std::vector<int> shapes[][2] = {{{0, 1, 2}, {2, 1, 0}}, {{0, 1, 2, 3}, {0, 1, 2}}, {{0, 1, 2, 3}, {3, 2, 1, 0}}};
  for (const auto& shape : shapes)
    for (int mode : {0, 1, 2})
      for (bool needle : {false, true}) {
        SCOPED_TRACE(std::to_string(shape[0].size()) + " and " + std::to_string(shape[1].size()) + " corners, mode " +
                     std::to_string(mode) + (needle ? ", the second a needle" : ""));
        QMesh q;
        const int n[4] = {q.node(0, 0), q.node(1, 0), q.node(1, 1), q.node(0, 1)};
        std::vector<int> en, fn;
        for (int i : shape[0]) en.push_back(n[i]);
        for (int i : shape[1]) fn.push_back(n[i]);
        const int e = q.elm(en), f = q.elm(fn);
        q.m->nod.ELM[e].srf = 1;
        q.m->nod.ELM[f].srf = 2;
        auto fan = [&](const std::vector<int>& c, int srf, float z, std::size_t sides) {
          const int apex = q.node(0.5f, 0.5f, z);
          for (std::size_t k = 0; k < sides; ++k) q.m->nod.ELM[q.elm({c[(k + 1) % c.size()], c[k], apex})].srf = srf;
        };
        fan(en, 1, -1, en.size());
        fan(fn, 2, 1, needle ? 1 : fn.size());
        q.buildMap();
        int code = -1, created = -1;
        fix_duplicate_elm(*q.m, e, mode, created, code, q.map);
        if (!needle) {
          EXPECT_EQ(code, 0);
          EXPECT_TRUE(q.live(e) && q.live(f));
          EXPECT_EQ(q.nodes(e), en);
          EXPECT_EQ(q.nodes(f), fn);
        } else {
          EXPECT_GT(code, 0);
          EXPECT_EQ(q.live(e) && q.live(f), mode == 0);
        }
      }
}

// A lid lying on a pot's rim, a band narrower than the elements, both faces ending at the
// pot's corner C: the rim cuts the corner with a triangle (a, C, b) beside a quad, and the
// lid's corner quad (b, C, a, x) takes the same three nodes.  C is held by no other element
// of either surface: the two faces' common corner, not a needle of one left on the other,
// and both stay.  Where another element of the lid holds C too, the rim's triangle is a
// needle on the lid and goes.
TEST(DuplicateElms, ElementsOfTwoSurfacesAtTheirCommonCornerStay) {
  for (bool lidHoldsCorner : {false, true}) {
    SCOPED_TRACE(lidHoldsCorner ? "another lid element at the corner" : "the corner held by one element of each");
    QMesh q;
    const int C = q.node(0, 0), a = q.node(2.8f, 0), b = q.node(0, 2.9f);
    const int p = q.node(1.3f, 1.9f), i = q.node(2, 2), x = q.node(2.8f, 2.8f);
    const int e = q.elm({a, C, b});
    q.m->nod.ELM[q.elm({b, p, i, a})].srf = 1;
    const int f = q.elm({b, C, a, x});
    for (int g : {q.elm({a, q.node(5.6f, 0), q.node(5.6f, 2.8f), x}), q.elm({x, q.node(2.8f, 5.8f), q.node(0, 5.8f), b})})
      q.m->nod.ELM[g].srf = 2;
    if (lidHoldsCorner) q.m->nod.ELM[q.elm({C, q.node(-1, -1), a})].srf = 2;
    q.m->nod.ELM[e].srf = 1;
    q.m->nod.ELM[f].srf = 2;
    q.buildMap();
    int code = -1, created = -1;
    fix_duplicate_elm(*q.m, e, 1, created, code, q.map);
    EXPECT_EQ(code, lidHoldsCorner ? 4 : 0);
    EXPECT_EQ(q.live(e), !lidHoldsCorner);
    EXPECT_TRUE(q.live(f));
    EXPECT_EQ(q.nodes(f), (std::vector<int>{b, C, a, x}));
  }
}

// The two copies of a face given twice (the end wall closing one body lying on the wall
// opening the next) are meshed on the same nodes, and the run pairs their surfaces.  No
// repair takes an element of one copy for a duplicate of the other's: a small-angle
// triangle on the same corners as its copy, a needle quad's triangle in the other copy (no
// other element of either surface beside them) and the triangle on a small-angle quad's
// corners all stay, each copy meshed whole.  Surfaces not paired lose them as before.
TEST(DuplicateElms, TheCopiesOfAFaceGivenTwiceKeepTheirElements) {
  struct Case {
    const char* name;
    std::vector<std::array<float, 2>> corners;
    std::vector<int> e, f;  // corner positions of the element of surface 1 and of its copy's
    std::function<void(QMesh&, int)> repair;
  };
  const auto duplicates = [](int mode) {
    return [mode](QMesh& q, int e) {
      int code = 0, made = 0;
      fix_duplicate_elm(*q.m, e, mode, made, code, q.map);
    };
  };
  const auto triangles = [](QMesh& q, int e) {
    int code = 0, made = 0, st = 0;
    improve_tri(*q.m, e, 3, 1, q.map, code, made, st);
  };
  const auto quads = [](QMesh& q, int e) {
    int code = 0, made = 0, st = 0;
    improve_quad(*q.m, e, 4, 1, 0, q.map, code, made, st);
  };
  // A corner of 11.3 degrees, the others 90 and 78.7; a kite of 11.4, 147.7, 53 and 147.7.
  const std::vector<std::array<float, 2>> thin{{0, 0}, {10, 0}, {0, 2}}, kite{{0, 0}, {10, -1}, {12, 0}, {10, 1}};
  const Case cases[] = {
      {"a needle quad and a triangle on three of its corners, first pass", kite, {0, 1, 2, 3}, {0, 1, 2}, duplicates(1)},
      {"the same, last pass", kite, {0, 1, 2, 3}, {2, 1, 0}, duplicates(2)},
      {"a small-angle triangle and its copy", thin, {0, 1, 2}, {0, 2, 1}, triangles},
      {"a small-angle quad and a triangle on its corners", kite, {0, 1, 2, 3}, {0, 1, 2}, quads},
  };
  for (const Case& c : cases)
    for (bool paired : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (paired ? ", the surfaces paired" : ", not paired"));
      QMesh q;
      std::vector<int> n, en, fn;
      for (const auto& p : c.corners) n.push_back(q.node(p[0], p[1]));
      for (int i : c.e) en.push_back(n[static_cast<std::size_t>(i)]);
      for (int i : c.f) fn.push_back(n[static_cast<std::size_t>(i)]);
      const int e = q.elm(en), f = q.elm(fn);
      q.m->nod.ELM[e].srf = 1;
      q.m->nod.ELM[f].srf = 2;
      if (paired) q.m->drv.TWINS = {{2, 1}};
      q.buildMap();
      c.repair(q, e);
      EXPECT_TRUE(q.live(e) || !paired);
      EXPECT_EQ(q.live(e) && q.live(f), paired);
      if (!paired) continue;
      EXPECT_EQ(q.nodes(e), en);
      EXPECT_EQ(q.nodes(f), fn);
    }
}

// Node X in the middle of the common edge y = 0 between surface 1 below and surface 2
// above (two unit squares each): a move along the edge keeps X on it, one off it by more
// than a hundredth of X's shorter side there does not.  The copies of a face given twice
// are one surface: X lies on no common edge between them.  Where surface 2 is the upper
// right square alone, X is a corner of the common border, which this rule leaves alone.
TEST(CommonEdges, AMoveOffTheEdgeBetweenTwoSurfacesIsSeen) {
  struct Case {
    const char* name;
    std::array<float, 2> to;
    bool twins, corner, off;
  };
  const Case cases[] = {
      {"along the edge", {1.5f, 0}, false, false, false},
      {"off the edge into surface 2", {1, 0.3f}, false, false, true},
      {"off the edge within a hundredth of the side", {1, 0.005f}, false, false, false},
      {"past the edge's next node", {2.2f, 0}, false, false, true},
      {"off, the surfaces copies of one face", {1, 0.3f}, true, false, false},
      {"off, X a corner of the border", {1.3f, 0.3f}, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QMesh q;
    int n[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) n[i][j] = q.node(float(j), float(i - 1));
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) {
        const int e = q.elm({n[i][j], n[i][j + 1], n[i + 1][j + 1], n[i + 1][j]});
        q.m->nod.ELM[e].srf = (c.corner ? i == 1 && j == 1 : i == 1) ? 2 : 1;
      }
    if (c.twins) q.m->drv.TWINS = {{1, 2}};
    q.buildMap();
    const int X = n[1][1];
    EXPECT_EQ(commonEdgeNeighbours(*q.m, q.map, X).size(), c.twins ? 0u : 2u);
    const float to[3] = {c.to[0], c.to[1], 0};
    EXPECT_EQ(movesOffCommonEdge(*q.m, q.map, X, to), c.off);
  }
}

TEST(SharedRepairs, MergeNodePairFollowsTheAttributes) {
  QMesh q;
  int fixedA = q.node(0, 0, 0, 2), fixedB = q.node(1, 0, 0, 5);
  int a = q.node(0, 1), b = q.node(1, 1);
  int t1 = q.elm({fixedA, fixedB, a});
  int t2 = q.elm({fixedB, b, a});
  const int right = q.node(2, 1);
  q.elm({fixedB, q.node(2, 0), right});  // fixedB keeps an element when t1 and t2 go
  q.elm({fixedB, right, b});             // the border runs straight on beyond b
  q.buildMap();
  int r = -1;
  merge_node_pair(*q.m, fixedA, fixedB, r, q.map);
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(q.live(t1));
  merge_node_pair(*q.m, a, b, r, q.map);
  EXPECT_EQ(r, 1);
  EXPECT_FLOAT_EQ(q.m->nod.XYZ[a][0], 0.5f);
  EXPECT_FLOAT_EQ(q.m->nod.XYZ[a][1], 1.0f);
  EXPECT_FALSE(q.live(t2));
  // A movable node merged with a fixed one across a corner of the border: the fixed one
  // would stand for both and cut the corner off, so the merge is refused.
  merge_node_pair(*q.m, a, fixedA, r, q.map);
  EXPECT_EQ(r, 0);
  EXPECT_FLOAT_EQ(q.m->nod.XYZ[a][0], 0.5f);
  EXPECT_TRUE(q.live(t1));
}

TEST(SharedRepairs, SplitAtAnEdgeNode) {
  QMesh q;
  int a = q.node(0, 0), b = q.node(2, 0), x = q.node(1, 2), c = q.node(1, 0);
  int y = q.node(2, -2), z = q.node(0, -2);
  int tri = q.elm({a, b, x});
  int quad = q.elm({b, a, z, y});
  int opposite = q.elm({a, y, b, x});  // a and b opposite: left alone
  q.buildMap();
  int created = 0, st = 0;
  split_elms_at_edge_node(*q.m, a, b, c, created, st, q.map);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(created, 2);
  // The triangle runs from a to b: its pieces keep that turn.
  EXPECT_EQ(q.nodes(tri), (std::vector<int>{b, x, c}));
  EXPECT_EQ(q.nodes(q.m->ctl.NELEM - 1), (std::vector<int>{a, c, x}));
  EXPECT_EQ(q.nodes(opposite), (std::vector<int>{a, y, b, x}));
  // The quad (b a z y): angles at z and y are both 90 degrees, so the triangle goes at a.
  EXPECT_EQ(q.nodes(q.m->ctl.NELEM), (std::vector<int>{c, a, z}));
  EXPECT_EQ(q.nodes(quad), (std::vector<int>{c, z, y, b}));
}

// The live elements of the fixture as the mesh checker reads them.
pellum::testing::MeshReport checkLive(QMesh& q) {
  pellum::testing::MeshData d;
  d.xyz.resize(q.m->ctl.NNODE + 1);
  for (int i = 1; i <= q.m->ctl.NNODE; ++i)
    d.xyz[i] = {q.m->nod.XYZ[i][0], q.m->nod.XYZ[i][1], q.m->nod.XYZ[i][2]};
  for (int e = 1; e <= q.m->ctl.NELEM; ++e)
    if (q.live(e)) d.elems.push_back(q.nodes(e));
  return pellum::testing::checkMesh(d);
}

// The area of surface srf's live elements in the (x, y) plane, counterclockwise positive.
double surfaceArea(QMesh& q, int srf) {
  double area = 0;
  for (int f = 1; f <= q.m->ctl.NELEM; ++f) {
    if (!q.live(f) || q.m->nod.ELM[f].srf != srf) continue;
    const std::vector<int> n = q.nodes(f);
    const auto& a = q.m->nod.XYZ[n[0]];
    for (std::size_t k = 1; k + 1 < n.size(); ++k) {
      const auto& b = q.m->nod.XYZ[n[k]];
      const auto& c = q.m->nod.XYZ[n[k + 1]];
      area += 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]));
    }
  }
  return area;
}

TEST(SharedRepairs, SplitPiecesKeepTheTurnOfTheElementSplit) {
  // Both ways round: the side a-b runs forward in one element and backward in the
  // other; either way the split mesh stays conforming and consistently oriented.
  for (bool flip : {false, true}) {
    QMesh q;
    int a = q.node(0, 0), b = q.node(2, 0), x = q.node(1, 2), c = q.node(1, 0);
    int y = q.node(2.5f, -2), z = q.node(0, -1.5f);
    // Counter-clockwise, or both clockwise.
    q.elm(flip ? std::vector<int>{a, x, b} : std::vector<int>{a, b, x});
    q.elm(flip ? std::vector<int>{b, y, z, a} : std::vector<int>{b, a, z, y});
    ASSERT_TRUE(checkLive(q).conforming());
    q.buildMap();
    int created = 0, st = 0;
    split_elms_at_edge_node(*q.m, a, b, c, created, st, q.map);
    EXPECT_EQ(created, 2);
    const auto rep = checkLive(q);
    EXPECT_TRUE(rep.conforming()) << "flip " << flip << ": " << rep.summary();
    EXPECT_EQ(rep.triangles, 3);
    EXPECT_EQ(rep.quads, 1);
    EXPECT_NEAR(rep.area, 2.0 + 3.875, 1e-5);
  }
}

TEST(SharedRepairs, AMergeThatWouldStackTwoElementsIsNotMade) {
  // a and b share the triangle (a b y); x shares an element with each of them but none
  // with both, so merging a and b would leave two elements on top of each other at x.
  for (bool ring : {false, true}) {
    QMesh q;
    int a = q.node(0, 0), b = q.node(0.1f, 0), y = q.node(0.05f, -1), x = q.node(0.05f, 1);
    q.elm({a, b, y});
    q.elm({y, q.node(1, -1), q.node(0.5f, -2)});  // y keeps an element when (a b y) goes
    q.elm({a, x, q.node(-1, 1)});
    if (ring) q.elm({x, b, q.node(1, 1)});
    q.buildMap();
    int r = -1;
    merge_node_pair(*q.m, a, b, r, q.map);
    EXPECT_EQ(r, ring ? 0 : 1);
    EXPECT_TRUE(checkLive(q).conforming()) << checkLive(q).summary();
    EXPECT_EQ(q.liveCount(), ring ? 4 : 2);
  }
}

TEST(SharedRepairs, AMergeThatWouldLeaveANodeWithoutElementIsNotMade) {
  // The tip of a strip: merging a and b across the strip deletes (a b y), the only
  // element of y, and would cut the tip away.
  QMesh q;
  int a = q.node(0, 0.1f), b = q.node(0, -0.1f), y = q.node(4, 0);
  q.elm({a, b, y});
  q.elm({b, a, q.node(-4, 0.2f), q.node(-4, -0.2f)});
  q.buildMap();
  int r = -1;
  merge_node_pair(*q.m, a, b, r, q.map);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(q.liveCount(), 2);
  EXPECT_FLOAT_EQ(q.m->nod.XYZ[a][1], 0.1f);
}

// A sliver surface (2) narrower than the minimum side between two plates (1 below, 3
// above) that close round its end.  Merging a and b across it, as a short side there
// asks, would give a piece of it to the plates: its tip triangle (b y a), when y holds no
// other element of the sliver, or, where it goes on past a and b, the piece between
// (the sliver pinched in two at the merged node).  Within one surface the same merges
// are made.
TEST(SharedRepairs, NoMergeGivesAPieceOfASurfaceToItsNeighbours) {
  for (const bool tipQuad : {false, true}) {
    for (const bool oneSurface : {false, true}) {
      SCOPED_TRACE(std::string(tipQuad ? "strip pinched" : "tip triangle") + (oneSurface ? ", one surface" : ""));
      QMesh q;
      const int a = q.node(0, 0.1f), b = q.node(0, -0.1f), y = q.node(4, 0.02f), z = q.node(4, -0.02f);
      const int c0 = q.node(-4, 0.2f), d0 = q.node(-4, -0.2f);
      const int lo0 = q.node(-4, -2), lo1 = q.node(4, -2), hi0 = q.node(-4, 2), hi1 = q.node(4, 2);
      auto on = [&](int e, int srf) { q.m->nod.ELM[e].srf = oneSurface ? 1 : srf; };
      on(q.elm({b, a, c0, d0}), 2);
      on(tipQuad ? q.elm({b, z, y, a}) : q.elm({b, y, a}), 2);
      on(q.elm({lo0, lo1, tipQuad ? z : y, b}), 1);
      on(q.elm({lo0, b, d0}), 1);
      on(q.elm({a, y, hi1, hi0}), 3);
      on(q.elm({c0, a, hi0}), 3);
      q.buildMap();
      const int live = q.liveCount();
      int r = -1;
      merge_node_pair(*q.m, a, b, r, q.map);
      EXPECT_EQ(r, oneSurface ? 1 : 0);
      if (oneSurface) continue;
      EXPECT_EQ(q.liveCount(), live);
      EXPECT_FLOAT_EQ(q.m->nod.XYZ[a][1], 0.1f);
      EXPECT_TRUE(checkLive(q).sound()) << checkLive(q).summary();
    }
  }
}

// A needle of surface 7 lying on the side p-q that two plates (1 and 9) round p share,
// a third element there: merging its short side r-p takes it away, and the plates meet.
TEST(SharedRepairs, ANeedleOnTheSideOfTwoOthersIsMergedAway) {
  QMesh q;
  const int p = q.node(0, 0), qq = q.node(4, 0), r = q.node(0.05f, 0.01f);
  const int d1 = q.node(0, -2), e1 = q.node(4, -2), f9 = q.node(4, 2), g9 = q.node(0, 2), h = q.node(-2, 0);
  auto on = [&](int e, int srf) { q.m->nod.ELM[e].srf = srf; };
  const int needle = q.elm({p, qq, r});
  on(needle, 7);
  on(q.elm({r, q.node(0.5f, 3), q.node(-0.5f, 3)}), 7);
  on(q.elm({p, d1, e1, qq}), 1);
  on(q.elm({p, h, d1}), 1);
  on(q.elm({qq, f9, g9, p}), 9);
  on(q.elm({p, g9, h}), 9);
  q.buildMap();
  int res = 0;
  merge_node_pair(*q.m, p, r, res, q.map);
  EXPECT_NE(res, 0);
  EXPECT_FALSE(q.live(needle));
}

// A strip surface (2) 0.5 wide, narrower than the minimum side, runs from x = 0 to 12 and
// meets the next strip (3) at its end side a-b; plates below (1) and above (4) close round
// both.  The strip's quad has the short side a-b, and improve_quad asks to merge it: merged
// at the midpoint or onto either end, it cut the strip's end back to a triangle, half the
// strip's area gone though each surface kept one border loop.  The merge is refused and
// the strip keeps its corners.
TEST(SharedRepairs, TheEndOfAStripMeetingTheNextSurfaceKeepsItsCorners) {
  QMesh q(1.0f);
  const int s0 = q.node(0, 0), t0 = q.node(0, 0.5f), b = q.node(12, 0), a = q.node(12, 0.5f);
  const int s1 = q.node(24, 0), t1 = q.node(24, 0.5f);
  const int lo0 = q.node(0, -4), lo1 = q.node(12, -4), lo2 = q.node(24, -4);
  const int hi0 = q.node(0, 4), hi1 = q.node(12, 4), hi2 = q.node(24, 4);
  auto on = [&](int e, int srf) {
    q.m->nod.ELM[e].srf = srf;
    return e;
  };
  const int strip = on(q.elm({s0, b, a, t0}), 2);
  on(q.elm({b, s1, t1, a}), 3);
  on(q.elm({lo0, lo1, b, s0}), 1);
  on(q.elm({lo1, lo2, s1, b}), 1);
  on(q.elm({t0, a, hi1, hi0}), 4);
  on(q.elm({a, t1, hi2, hi1}), 4);
  q.buildMap();
  const int live = q.liveCount();
  int code = 0, created = 0, st = 0;
  improve_quad(*q.m, strip, 4, 1, 0, q.map, code, created, st);
  EXPECT_NE(code, 4);
  EXPECT_EQ(q.liveCount(), live);
  EXPECT_EQ(q.nodes(strip), (std::vector<int>{s0, b, a, t0}));
  for (const int n : {a, b}) EXPECT_FLOAT_EQ(q.m->nod.XYZ[n][0], 12.0f);
  EXPECT_FLOAT_EQ(q.m->nod.XYZ[a][1], 0.5f);
  EXPECT_FLOAT_EQ(q.m->nod.XYZ[b][1], 0.0f);
}

// A strip folded back over itself: layer 1 lies in z = 0 over x 0..8, y 0..12, turns over
// at the fold line x = 0 into layer 2, 1.2 wide, lying 0.05 above it and facing down; the
// two layers' elements across the fold line lie back on each other.  Layer 2's top side A-B
// is shorter than the minimum size (1.5) and free; layer 1's top side runs from A back over
// it, so along the whole mesh's border the two seem one side running straight on.  Where
// the layers are two pieces of one surface of the model, the fold is the model's: the merge
// of A and B would cut layer 2's top corner off (a quarter of its area) and is refused.
// Where they are two surfaces of the model, the fold is one of the mesh, and the merge
// that repairs it is made as before.
TEST(SharedRepairs, TheLastLayerOfAFoldedStripKeepsItsShortFreeSide) {
  for (const bool oneModelSurface : {true, false}) {
    SCOPED_TRACE(oneModelSurface ? "layers of one surface of the model" : "two surfaces of the model");
    QMesh q(1.5f, 6.0f);
    const std::string lin = pellum::testing::planesLin(0, 8, 0, 12, {pellum::testing::rectangle(0, 0, 8, 12),
                                                                      pellum::testing::rectangle(0, 0, 1.2, 12)});
    std::FILE* f = fmemopen(const_cast<char*>(lin.data()), lin.size(), "r");
    int st = 0;
    READ_LIN_STREAM(*q.m, f, st, 0);
    std::fclose(f);
    ASSERT_EQ(q.m->srf.NSURF, 2);
    // As the preparation writes the pieces it cuts from one surface.
    if (oneModelSurface) q.m->srf.SURF[2][11] = q.m->srf.SURF[1][11];
    const float h = 0.05f;
    const int f0 = q.node(0, 0, 0, 1), fm = q.node(0, 6, 0, 1), a = q.node(0, 12, 0, 1);
    const int l0 = q.node(8, 0, 0, 1), lm = q.node(8, 6, 0, 1), p = q.node(8, 12, 0, 1);
    const int q0 = q.node(1.2f, 0, h, 1), bm = q.node(1.2f, 6, h, 1), b = q.node(1.2f, 12, h, 1);
    auto on = [&](int e, int srf) {
      q.m->nod.ELM[e].srf = srf;
      return e;
    };
    on(q.elm({f0, l0, lm, fm}), 1);
    on(q.elm({fm, lm, p, a}), 1);
    on(q.elm({f0, fm, bm, q0}), 2);
    const int top = on(q.elm({fm, a, b, bm}), 2);
    ASSERT_TRUE(checkLive(q).conforming()) << checkLive(q).summary();
    q.buildMap();
    const double area = checkLive(q).area;
    int code = 0, created = 0;
    improve_quad(*q.m, top, 4, 1, 0, q.map, code, created, st);
    if (!oneModelSurface) {
      EXPECT_EQ(code, 4);
      continue;
    }
    EXPECT_NE(code, 4);
    EXPECT_EQ(q.nodes(top), (std::vector<int>{fm, a, b, bm}));
    EXPECT_FLOAT_EQ(q.m->nod.XYZ[a][0], 0.0f);
    EXPECT_FLOAT_EQ(q.m->nod.XYZ[b][0], 1.2f);
    EXPECT_NEAR(checkLive(q).area, area, 1e-4 * area);
  }
}

TEST(TwistedQuads, BowTiesAreUntwisted) {
  struct Case {
    float p[4][2];
    int swapWith;
  } cases[] = {
      {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 2},  // diagonals point the same way
      {{{0, 0}, {1, 1}, {1, 0}, {0, 1}}, 4},
  };
  for (const Case& c : cases) {
    QMesh q;
    int n[4];
    for (int i = 0; i < 4; ++i) n[i] = q.node(c.p[i][0], c.p[i][1]);
    int e = q.elm({n[0], n[1], n[2], n[3]});
    q.buildMap();
    int pair[2] = {0, 0};
    fix_twisted_quads(*q.m, 1, 1, pair, q.map);
    EXPECT_EQ(pair[0], 1);
    EXPECT_EQ(pair[1], 1);
    std::vector<int> want = {n[0], n[1], n[2], n[3]};
    std::swap(want[0], want[c.swapWith - 1]);
    EXPECT_EQ(q.nodes(e), want);
  }
}

TEST(TwistedQuads, AReorderThatWouldBreakTheMeshIsNotMade) {
  // The bow-tie (0,0) (1,1) (1,0) (0,1) untwists by exchanging nodes 1 and 4, which keeps
  // the side 2-3 and gives up the sides 1-2 and 3-4.  A neighbour on 2-3 stays matched;
  // a neighbour on 1-2 would lose its partner, so the quad is left as it is.
  struct Case {
    int side;  // the quad's side (0-based start corner) the neighbour triangle shares
    int fixed;
  } cases[] = {{1, 1}, {0, 0}};
  for (const Case& c : cases) {
    QMesh q;
    int n[4] = {q.node(0, 0), q.node(1, 1), q.node(1, 0), q.node(0, 1)};
    const float far[4][2] = {{0.5f, 2.0f}, {2.0f, 0.5f}, {0.5f, -1.0f}, {-1.0f, 0.5f}};
    int e = q.elm({n[0], n[1], n[2], n[3]});
    const int a = n[c.side], b = n[(c.side + 1) % 4];
    q.elm({b, a, q.node(far[c.side][0], far[c.side][1])});
    ASSERT_TRUE(checkLive(q).conforming());
    q.buildMap();
    int pair[2] = {0, 0};
    fix_twisted_quads(*q.m, 1, 2, pair, q.map);
    EXPECT_EQ(pair[0], 1);
    EXPECT_EQ(pair[1], c.fixed);
    EXPECT_TRUE(checkLive(q).conforming()) << "side " << c.side << ": " << checkLive(q).summary();
    if (c.fixed == 0) {
      EXPECT_EQ(q.nodes(e), (std::vector<int>{n[0], n[1], n[2], n[3]}));
    }
  }
}

TEST(TwistedQuads, ANeedleBowTieIsCountedButKept) {
  QMesh q;
  int n1 = q.node(0, 0), n2 = q.node(10, 0), n3 = q.node(0, 0.2f), n4 = q.node(10, 0.2f);
  int e = q.elm({n1, n2, n3, n4});
  q.buildMap();
  int pair[2] = {0, 0};
  fix_twisted_quads(*q.m, 1, 1, pair, q.map);
  EXPECT_EQ(pair[0], 1);
  EXPECT_EQ(pair[1], 0);
  EXPECT_EQ(q.nodes(e), (std::vector<int>{n1, n2, n3, n4}));
}

TEST(QuadRepairs, ConcaveAndWarpedQuadsAreSplit) {
  {
    QMesh q;
    int n1 = q.node(0, 0), n2 = q.node(4, 0), n3 = q.node(1, 1), n4 = q.node(0, 4);
    int e = q.elm({n1, n2, n3, n4});
    q.buildMap();
    int code = 0, created = 0, st = 0;
    improve_quad(*q.m, e, 4, 1, 0, q.map, code, created, st);
    EXPECT_EQ(code, 6);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(q.nodes(e), (std::vector<int>{n3, n4, n1}));
    EXPECT_EQ(q.nodes(2), (std::vector<int>{n1, n2, n3}));
  }
  {
    QMesh q;
    int n1 = q.node(0, 0), n2 = q.node(1, 0), n3 = q.node(1, 1, 0.4f), n4 = q.node(0, 1);
    int e = q.elm({n1, n2, n3, n4});
    q.buildMap();
    int code = 0, created = 0, st = 0;
    improve_quad(*q.m, e, 4, 1, 0, q.map, code, created, st);
    EXPECT_EQ(code, 8);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(q.nodes(e).size(), 3u);
    EXPECT_EQ(q.nodes(2).size(), 3u);
  }
}

TEST(QuadRepairs, ACrossedQuadThatCannotBeUntwistedIsNotSplitIntoAFold) {
  // Two nodes of a quad closer than the size lie the wrong way round: the quad crosses
  // itself, turned back at A and B, and the element on D-A keeps it from being untwisted.
  // Split at either diagonal, one triangle turns over onto its neighbour; the quad stays
  // as found, in each size mode and through the whole improvement.
  for (int mode : {0, 1}) {
    for (bool whole : {false, true}) {
      QMesh q(0.1f, 100.0f, mode);
      const int A = q.node(0.6f, 0), B = q.node(0, 0), C = q.node(8.85f, 0.98f), D = q.node(6.5f, 5);
      const int e = q.elm({A, B, C, D});
      q.elm({A, D, q.node(0, 5)});
      ASSERT_TRUE(checkLive(q).sound()) << checkLive(q).summary();
      q.buildMap();
      if (whole) {
        int qs[25] = {}, qc[21] = {}, st = -1;
        improve_mesh_quality(*q.m, 1, q.m->ctl.NELEM, st, qs, q.m->ctl.NNODE, mode, qc, 0);
      } else {
        int code = 0, created = 0, st = 0;
        improve_quad(*q.m, e, 4, 1, mode, q.map, code, created, st);
        EXPECT_EQ(code, 5);
        EXPECT_EQ(created, 0);
        EXPECT_EQ(q.nodes(e), (std::vector<int>{A, B, C, D}));
      }
      EXPECT_TRUE(checkLive(q).sound()) << "mode " << mode << (whole ? " whole: " : ": ") << checkLive(q).summary();
    }
  }
}

TEST(QuadRepairs, SmallAnglesOnlyAreReportedOrLeftWithTheShortSideSwitch) {
  for (int sw : {0, 1}) {
    QMesh q;
    const float s = std::sin(12.5f * 3.14159265f / 180), c = std::cos(12.5f * 3.14159265f / 180);
    int a = q.node(0, 0), b = q.node(4 * c, -4 * s), cc = q.node(5, 0), d = q.node(4 * c, 4 * s);
    int e = q.elm({a, b, cc, d});
    q.buildMap();
    int code = -1, created = 0, st = 0;
    improve_quad(*q.m, e, 4, 1, sw, q.map, code, created, st);
    EXPECT_EQ(code, sw == 0 ? 1 : 0);
    EXPECT_EQ(q.nodes(e), (std::vector<int>{a, b, cc, d}));
  }
}

TEST(QuadRepairs, TwoNeighbouringBigAnglesGetANodeOnTheOppositeSide) {
  // Big angles (153 degrees) at A and B, 27 degrees at C and D: a node at the middle of
  // C-D and three triangles.
  QMesh q;
  int A = q.node(0, 0), B = q.node(4, 0), C = q.node(8, 2), D = q.node(-4, 2);
  int e = q.elm({A, B, C, D});
  q.buildMap();
  int code = 0, created = 0, st = 0;
  improve_quad(*q.m, e, 4, 1, 0, q.map, code, created, st);
  EXPECT_EQ(code, 6);
  EXPECT_EQ(created, 2);
  ASSERT_EQ(q.m->ctl.NNODE, 5);
  const int N = 5;
  EXPECT_FLOAT_EQ(q.m->nod.XYZ[N][0], 2.0f);
  EXPECT_FLOAT_EQ(q.m->nod.XYZ[N][1], 2.0f);
  EXPECT_EQ(q.nodes(e), (std::vector<int>{B, C, N}));
  EXPECT_EQ(q.nodes(2), (std::vector<int>{A, N, D}));
  EXPECT_EQ(q.nodes(3), (std::vector<int>{A, B, N}));
}

TEST(QuadRepairs, TwoBigAnglesMergedOntoTheOppositeSideLeaveNoFlatTriangle) {
  // Big angles (166 degrees) at A and B, 14 degrees at C and D: A and B merge onto the
  // middle of C-D.  The quad, now a flat triangle on C-D, goes when the neighbour across
  // C-D is split there; without a neighbour it stays.
  for (bool neighbour : {true, false}) {
    QMesh q;
    int A = q.node(0, 0), B = q.node(4, 0), C = q.node(8, 1), D = q.node(-4, 1);
    int e = q.elm({A, B, C, D});
    if (neighbour) q.elm({D, C, q.node(2, 5)});
    q.buildMap();
    int code = 0, created = 0, st = 0;
    improve_quad(*q.m, e, 4, 1, 0, q.map, code, created, st);
    EXPECT_EQ(code, 6);
    EXPECT_FLOAT_EQ(q.m->nod.XYZ[A][0], 2.0f);
    EXPECT_FLOAT_EQ(q.m->nod.XYZ[A][1], 1.0f);
    const auto rep = checkLive(q);
    EXPECT_TRUE(rep.conforming()) << rep.summary();
    EXPECT_EQ(q.live(e), !neighbour);
    EXPECT_EQ(rep.triangles, neighbour ? 2 : 1);
    EXPECT_NEAR(rep.area, neighbour ? 24.0 : 0.0, 1e-5);
  }
}

TEST(QuadRepairs, TwoBigAnglesNeverLeaveACornerHeldByTheNeighbourAlone) {
  // Big angles at A and B (153 and 158 degrees), a sharp corner at C (16 degrees), 33 at
  // D; C lies inside the mesh, held only by the quad and the concave quad F beyond C-D and
  // B-C.  Moving B onto the middle of C-D would leave F unsplit (it holds B), holding C
  // alone: a hole B-C-D.  The repair makes a new node there instead; C keeps two
  // elements on each of its sides.
  QMesh q;
  int A = q.node(0, 0), B = q.node(4, 0), C = q.node(7.25f, 1.3f), D = q.node(-0.9f, 0.45f), X = q.node(14, 3);
  int e = q.elm({A, B, C, D});
  q.elm({X, D, C, B});
  q.buildMap();
  int code = 0, created = 0, st = 0;
  improve_quad(*q.m, e, 4, 1, 0, q.map, code, created, st);
  EXPECT_EQ(code, 6);
  const auto rep = checkLive(q);
  EXPECT_TRUE(rep.conforming()) << rep.summary();
  EXPECT_EQ(rep.freeLoops.size(), 1u) << rep.summary();
  // Sides at C and how many live elements run along each.
  std::map<int, int> sidesAtC;
  for (int k = 1; k <= q.m->ctl.NELEM; ++k) {
    if (!q.live(k)) continue;
    const std::vector<int> nd = q.nodes(k);
    for (std::size_t i = 0; i < nd.size(); ++i) {
      const int a = nd[i], b = nd[(i + 1) % nd.size()];
      if (a == C) ++sidesAtC[b];
      if (b == C) ++sidesAtC[a];
    }
  }
  for (const auto& [other, users] : sidesAtC) EXPECT_EQ(users, 2) << "side " << C << "-" << other;
}

// The tip of a needle of 2.9 degrees (surface 1 along the x axis, 0.33 wide where it
// meets its next quad) between surface 2 below and surface 3 above, narrower than the
// minimum size: its quad (O L1 R2 R1) has its apex O and L1 on the common edge with
// surface 3, R2 and R1 on the one with surface 2.  The needle quad's collapse merged R2
// and R1 onto the middle of O-L1: surface 2 took the needle's tip.  The nodes of a common
// edge stay on it, and each surface keeps its area.
TEST(QuadRepairs, ANeedleQuadKeepsTheNodesOfACommonEdgeOnIt) {
  QMesh q(0.656f);
  const int O = q.node(0, 0), L1 = q.node(6.56f, 0.164f), R2 = q.node(6.547f, -0.164f), R1 = q.node(3.27f, -0.082f);
  const int L2 = q.node(9.8f, 0.245f), R3 = q.node(9.8f, -0.245f);
  const int S1 = q.node(3.27f, -2), S2 = q.node(6.547f, -2), T = q.node(3.28f, 2);
  auto on = [&](int e, int srf) {
    q.m->nod.ELM[e].srf = srf;
    return e;
  };
  const int e = on(q.elm({O, L1, R2, R1}), 1);
  on(q.elm({R2, L1, L2, R3}), 1);
  on(q.elm({O, R1, S1}), 2);
  on(q.elm({R1, R2, S2, S1}), 2);
  on(q.elm({L1, O, T}), 3);
  ASSERT_TRUE(checkLive(q).conforming()) << checkLive(q).summary();
  double before[4];
  for (int srf = 1; srf <= 3; ++srf) before[srf] = surfaceArea(q, srf);
  q.buildMap();
  int code = 0, created = 0, st = 0;
  improve_quad(*q.m, e, 4, 1, 0, q.map, code, created, st);
  EXPECT_FLOAT_EQ(q.m->nod.XYZ[R1][1], -0.082f);
  EXPECT_FLOAT_EQ(q.m->nod.XYZ[R2][1], -0.164f);
  for (int srf = 1; srf <= 3; ++srf) EXPECT_NEAR(surfaceArea(q, srf), before[srf], 1e-5) << "surface " << srf;
  EXPECT_TRUE(checkLive(q).conforming()) << checkLive(q).summary();
}

TEST(QuadRepairs, AShortSideIsMerged) {
  QMesh q(0.5f);
  // The short side n2-n3 nearly continues the side n1-n2: merged at its midpoint, it cuts
  // no corner off the quad.
  int n1 = q.node(0, 0), n2 = q.node(2, 0), n3 = q.node(2.2f, 0.01f), n4 = q.node(0, 2);
  int e = q.elm({n1, n2, n3, n4});
  q.buildMap();
  int code = 0, created = 0, st = 0;
  improve_quad(*q.m, e, 4, 1, 0, q.map, code, created, st);
  EXPECT_EQ(code, 4);
  EXPECT_EQ(q.nodes(e), (std::vector<int>{n1, n2, n4}));
  EXPECT_FLOAT_EQ(q.m->nod.XYZ[n2][0], 2.1f);
  EXPECT_FLOAT_EQ(q.m->nod.XYZ[n2][1], 0.005f);
}

TEST(TriRepairs, NeedleTriangleIsCollapsedOntoItsLongSide) {
  QMesh q;
  const float h = 0.5f / std::tan(2.0f * 3.14159265f / 180);
  int A = q.node(-0.5f, 0), B = q.node(0.5f, 0), C = q.node(-0.05f, h), D = q.node(5, 7);
  int e = q.elm({A, B, C});
  int nb = q.elm({B, D, C});
  q.buildMap();
  int code = 0, created = 0, st = 0;
  improve_tri(*q.m, e, 3, 1, q.map, code, created, st);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(created, 1);
  EXPECT_FALSE(q.live(e));
  EXPECT_FLOAT_EQ(q.m->nod.XYZ[A][0], 0.225f);
  EXPECT_FLOAT_EQ(q.m->nod.XYZ[A][1], 0.5f * h);
  EXPECT_EQ(q.nodes(nb), (std::vector<int>{C, A, D}));
  EXPECT_EQ(q.nodes(q.m->ctl.NELEM), (std::vector<int>{B, D, A}));
}

// A flat triangle e of surface 1 with a 4 degree corner at T2; its biggest corner T0 is
// also a corner of a narrow face of surface 2, as where a sliver face meets a plate at a
// vertex of the part.  Moved to the midpoint of T1-T2 (0.95 along the side), T0 turned the
// sliver (T0 A M) over onto the plate: T0 stays.  A face of surface 2 that the move does
// not turn over lets T0 go to the midpoint.
TEST(TriRepairs, ANeedleCollapseFoldsNoNeighbouringSurface) {
  struct Case {
    const char* name;
    std::array<float, 2> a;  // A: the sliver's corner, M at (3.2, 6)
    bool stays;
  };
  const Case cases[] = {
      {"sliver right of T0-M, turned over by the move", {3.4f, 3}, true},
      {"wider face, only stretched by the move", {5, 3}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QMesh q;
    const int T1 = q.node(0, 0), T2 = q.node(8, 0), T0 = q.node(3.08f, 0.35f);
    const int A = q.node(c.a[0], c.a[1]), M = q.node(3.2f, 6), W = q.node(0, 6);
    auto on = [&](int e, int srf) { q.m->nod.ELM[e].srf = srf; };
    const int e = q.elm({T1, T2, T0});
    on(e, 1);
    const int g = q.elm({T0, A, M});
    on(g, 2);
    on(q.elm({T2, A, T0}), 1);
    on(q.elm({T2, M, A}), 1);
    on(q.elm({T1, T0, M, W}), 1);
    ASSERT_TRUE(checkLive(q).conforming()) << checkLive(q).summary();
    q.buildMap();
    int code = 0, created = 0, st = 0;
    improve_tri(*q.m, e, 3, 1, q.map, code, created, st);
    EXPECT_FLOAT_EQ(q.m->nod.XYZ[T0][0], c.stays ? 3.08f : 4.0f);
    EXPECT_FLOAT_EQ(q.m->nod.XYZ[T0][1], c.stays ? 0.35f : 0.0f);
    EXPECT_TRUE(q.live(g));
    EXPECT_EQ(q.nodes(g), (std::vector<int>{T0, A, M}));
    EXPECT_TRUE(checkLive(q).conforming()) << checkLive(q).summary();
  }
}

// A strip of surface 1 between surface 2 below (y < 0) and surface 3 above, 0.4 to 0.3
// wide; its needle e has its 4 degree corner at T2 and its biggest corner T0 on the border
// with surface 3.  Moved to the midpoint of T1-T2, T0 took surface 3's border across the
// strip onto surface 2's and the strip lost its area there: T0 stays, and the strip keeps
// its area.
TEST(TriRepairs, ANeedleOfAStripBetweenTwoSurfacesKeepsTheBorderAcrossIt) {
  QMesh q;
  const int T1 = q.node(0, 0), T2 = q.node(8, 0), T0 = q.node(3.08f, 0.35f);
  const int U1 = q.node(0, 0.4f), U2 = q.node(8, 0.3f), B = q.node(4, -5);
  const int P = q.node(3, 5), Q = q.node(0, 5), R = q.node(8, 5);
  auto on = [&](int e, int srf) {
    q.m->nod.ELM[e].srf = srf;
    return e;
  };
  const int e = on(q.elm({T1, T2, T0}), 1);
  on(q.elm({T2, U2, T0}), 1);
  on(q.elm({T1, T0, U1}), 1);
  on(q.elm({T2, T1, B}), 2);
  on(q.elm({U1, T0, P, Q}), 3);
  on(q.elm({T0, U2, R, P}), 3);
  ASSERT_TRUE(checkLive(q).conforming()) << checkLive(q).summary();
  const double before = surfaceArea(q, 1);
  q.buildMap();
  int code = 0, created = 0, st = 0;
  improve_tri(*q.m, e, 3, 1, q.map, code, created, st);
  EXPECT_FLOAT_EQ(q.m->nod.XYZ[T0][0], 3.08f);
  EXPECT_FLOAT_EQ(q.m->nod.XYZ[T0][1], 0.35f);
  EXPECT_NEAR(surfaceArea(q, 1), before, 1e-4);
  EXPECT_TRUE(checkLive(q).conforming()) << checkLive(q).summary();
}

// The flat triangle e of a needle (surface 1 below the x axis) at its tip: its corners lie
// on the needle's common edge with surface 2 above, T0 between T1 and T2.  Moved to the
// middle of T1-T2, T0 turned surface 2's sliver (T0 A M) over, so e stayed and lay on its
// neighbours with no normal: e goes with T0 where it stands, the needle's element across
// T1-T2 split there, and neither surface changes its area.
TEST(TriRepairs, AFlatTriangleOnACommonEdgeGoesWithItsCornerWhereItStands) {
  QMesh q;
  const int T1 = q.node(0, 0), T2 = q.node(8, 0), T0 = q.node(3.08f, 0);
  const int A = q.node(3.4f, 3), M = q.node(3.2f, 6), W = q.node(0, 6), B = q.node(4, -0.4f);
  auto on = [&](int e, int srf) {
    q.m->nod.ELM[e].srf = srf;
    return e;
  };
  const int e = on(q.elm({T1, T2, T0}), 1);
  on(q.elm({T2, T1, B}), 1);
  const int g = on(q.elm({T0, A, M}), 2);
  on(q.elm({T2, A, T0}), 2);
  on(q.elm({T2, M, A}), 2);
  on(q.elm({T1, T0, M, W}), 2);
  ASSERT_TRUE(checkLive(q).conforming()) << checkLive(q).summary();
  const double needle = surfaceArea(q, 1), beside = surfaceArea(q, 2);
  q.buildMap();
  int code = 0, created = 0, st = 0;
  improve_tri(*q.m, e, 3, 1, q.map, code, created, st);
  EXPECT_EQ(code, 2);
  EXPECT_FALSE(q.live(e));
  EXPECT_FLOAT_EQ(q.m->nod.XYZ[T0][0], 3.08f);
  EXPECT_FLOAT_EQ(q.m->nod.XYZ[T0][1], 0.0f);
  EXPECT_EQ(q.nodes(g), (std::vector<int>{T0, A, M}));
  EXPECT_NEAR(surfaceArea(q, 1), needle, 1e-5);
  EXPECT_NEAR(surfaceArea(q, 2), beside, 1e-5);
  const auto rep = checkLive(q);
  EXPECT_TRUE(rep.conforming()) << rep.summary();
  EXPECT_EQ(rep.freeLoops.size(), 1u) << rep.summary();
}

TEST(TriRepairs, SmallAngleTriangleIsJoinedWithItsNeighbour) {
  QMesh q;
  int p1 = q.node(0, 0), p2 = q.node(4, 0), p3 = q.node(4, 1), p4 = q.node(0, 1);
  int e = q.elm({p1, p2, p3});
  int f = q.elm({p1, p3, p4});
  q.buildMap();
  int code = 0, created = 0, st = 0;
  improve_tri(*q.m, e, 3, 1, q.map, code, created, st);
  EXPECT_EQ(code, 2);
  EXPECT_FALSE(q.live(f));
  EXPECT_TRUE(sameNodes(q.nodes(e), {p1, p2, p3, p4}));
  EXPECT_EQ(q.nodes(e), (std::vector<int>{p1, p2, p3, p4}));
}

TEST(TriRepairs, AFlatTriangleSwapsItsLongSideWithTheNeighbour) {
  // e has 11 degree corners at D and E and 157 degrees at F; the pair makes no quad with
  // angles up to 150 degrees, but the other diagonal F-C gives two good triangles.
  QMesh q;
  int D = q.node(0, 0), F = q.node(5, 1), E = q.node(10, 0), C = q.node(5, -6);
  int e = q.elm({D, F, E});
  int f = q.elm({D, E, C});
  q.buildMap();
  int code = 0, created = 0, st = 0;
  improve_tri(*q.m, e, 3, 1, q.map, code, created, st);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(q.nodes(e), (std::vector<int>{D, F, C}));
  EXPECT_EQ(q.nodes(f), (std::vector<int>{F, E, C}));
}

TEST(TriRepairs, NoSwapOntoASideThatIsAlreadyThere) {
  // As above, but F and C are already joined by a side of a third triangle: the swap would
  // give F-C three elements, so the pair is left as it is.
  QMesh q;
  int D = q.node(0, 0), F = q.node(5, 1), E = q.node(10, 0), C = q.node(5, -6);
  int e = q.elm({D, F, E});
  int f = q.elm({D, E, C});
  q.elm({F, C, q.node(-5, -3)});
  q.buildMap();
  int code = 0, created = 0, st = 0;
  improve_tri(*q.m, e, 3, 1, q.map, code, created, st);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(q.nodes(e), (std::vector<int>{D, F, E}));
  EXPECT_EQ(q.nodes(f), (std::vector<int>{D, E, C}));
  EXPECT_EQ(checkLive(q).nonManifold, 0);
}

TEST(TriRepairs, NoSwapOnASideThatAThirdElementHolds) {
  // As the swap above, but a wall stands on D-E (two bodies face to face meet there, the
  // side held by an element of each surface): e and f are no pair to reshape.
  QMesh q;
  int D = q.node(0, 0), F = q.node(5, 1), E = q.node(10, 0), C = q.node(5, -6);
  int e = q.elm({D, F, E});
  int f = q.elm({D, E, C});
  int wall = q.elm({E, D, q.node(5, 0, 6)});
  q.buildMap();
  int code = 0, created = 0, st = 0;
  improve_tri(*q.m, e, 3, 1, q.map, code, created, st);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(q.nodes(e), (std::vector<int>{D, F, E}));
  EXPECT_EQ(q.nodes(f), (std::vector<int>{D, E, C}));
  EXPECT_TRUE(q.live(wall));
}

// The two pairs above, with e and f on two surfaces: their common side is the border
// between the surfaces, and neither a quad across it nor the other diagonal may take a
// piece of one surface into the other.
TEST(TriRepairs, NoJoinOrSwapAcrossASurfaceBorder) {
  struct Pair {
    const char* name;
    std::array<std::array<float, 2>, 4> dfec;
  };
  const Pair cases[] = {{"join", {{{0, 0}, {4, 0}, {4, 1}, {0, 1}}}},
                        {"swap", {{{0, 0}, {5, 1}, {10, 0}, {5, -6}}}}};
  for (const Pair& c : cases) {
    SCOPED_TRACE(c.name);
    QMesh q;
    int n[4];
    for (int i = 0; i < 4; ++i) n[i] = q.node(c.dfec[i][0], c.dfec[i][1]);
    const int e = q.elm({n[0], n[1], n[2]});
    const int f = q.elm({n[0], n[2], n[3]});
    q.m->nod.ELM[e].srf = 1;
    q.m->nod.ELM[f].srf = 2;
    q.buildMap();
    int code = 0, created = 0, st = 0;
    improve_tri(*q.m, e, 3, 1, q.map, code, created, st);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(q.nodes(e), (std::vector<int>{n[0], n[1], n[2]}));
    EXPECT_TRUE(q.live(f));
    EXPECT_EQ(q.nodes(f), (std::vector<int>{n[0], n[2], n[3]}));
  }
}

TEST(TriRepairs, AShortSideBetweenFixedNodesIsOnlyReported) {
  QMesh q(0.5f);
  int a = q.node(0, 0, 0, 2), b = q.node(0.2f, 0, 0, 2), c = q.node(0.1f, 3);
  int e = q.elm({a, b, c});
  q.buildMap();
  int code = 0, created = 0, st = 0;
  improve_tri(*q.m, e, 3, 1, q.map, code, created, st);
  EXPECT_EQ(code, 3);
  EXPECT_EQ(q.nodes(e), (std::vector<int>{a, b, c}));
}

// A plate with a triangular hole close to its outer border, and the triangle e between
// the two.  Its repair must not join the hole to the border: merging an outer node into a
// hole node, or laying a hole node onto the outer border, would make one free loop of two.
struct HoleFixture {
  const char* name;
  std::vector<std::array<float, 2>> xy;
  std::vector<std::vector<int>> elms;  // node positions; the first one is e
  std::array<int, 2> pair;             // an outer node and a hole node of e
};

TEST(TriRepairs, NoRepairJoinsAHoleToTheBorder) {
  const HoleFixture cases[] = {
      // e = (D F E) with a 17 degree corner at D; with its neighbour (D E C) it makes a
      // quad with 158 degrees at the hole node E, whose corner the pair repair collapses
      // by merging the outer node F into E.
      {"pair repair merges F into E",
       {{0, 0}, {4, 0}, {5, 1.5f}, {5.5f, 4}, {10, 0}, {10, 7}, {0, 7}, {7.5f, 2.5f}},
       {{0, 1, 2}, {0, 2, 3}, {1, 4, 2}, {2, 4, 7}, {4, 5, 7}, {7, 5, 3}, {3, 5, 6}, {0, 3, 6}},
       {1, 2}},
      // e = (T1 T2 T0) is a needle on the outer side T1-T2 with the hole node T0 at its
      // tip: collapsing it would lay T0 onto the outer border.
      {"needle collapse lays T0 onto T1-T2",
       {{0, 0}, {10, 0}, {5, 0.2f}, {7, 3}, {10, 6}, {3, 3}, {0, 6}},
       {{0, 1, 2}, {1, 3, 2}, {1, 4, 3}, {3, 4, 5}, {5, 4, 6}, {0, 5, 6}, {0, 2, 5}},
       {0, 2}},
  };
  for (const HoleFixture& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool whole : {false, true}) {
      QMesh q;
      std::vector<int> id;
      for (const auto& p : c.xy) id.push_back(q.node(p[0], p[1]));
      for (const auto& el : c.elms) q.elm({id[el[0]], id[el[1]], id[el[2]]});
      const auto before = checkLive(q);
      ASSERT_TRUE(before.conforming()) << before.summary();
      ASSERT_EQ(before.freeLoops.size(), 2u) << before.summary();
      q.buildMap();
      if (whole) {
        // The whole improvement, every pass and repair.
        int qs[25] = {}, qc[21] = {}, st = 0;
        improve_mesh_quality(*q.m, 1, q.m->ctl.NELEM, st, qs, q.m->ctl.NNODE, 0, qc, 0);
      } else {
        int code = 0, created = 0, st = 0;
        improve_tri(*q.m, 1, 3, 1, q.map, code, created, st);
        EXPECT_EQ(code, 1);
        EXPECT_TRUE(q.live(1));
        // Nor does the shared merge join the two loops when asked directly.
        int r = -1;
        merge_node_pair(*q.m, id[c.pair[0]], id[c.pair[1]], r, q.map);
        EXPECT_EQ(r, 0);
      }
      const auto after = checkLive(q);
      EXPECT_TRUE(after.conforming()) << "whole " << whole << ": " << after.summary();
      EXPECT_EQ(after.freeLoops.size(), 2u) << "whole " << whole << ": " << after.summary();
      EXPECT_NEAR(after.area, before.area, 1e-3 * before.area) << "whole " << whole;
    }
  }
}

TEST(LongEdges, ALongQuadIsSplitIntoTwo) {
  QMesh q(0.5f, 1000.0f);
  int n1 = q.node(0, 0), n2 = q.node(8, 0), n3 = q.node(8, 1), n4 = q.node(0, 1);
  int e = q.elm({n1, n2, n3, n4});
  q.buildMap();
  int created = 0, st = 0, pair[2] = {0, 0};
  refine_long_edges(*q.m, 1, 1, created, st, q.map, pair);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(pair[0], 1);
  EXPECT_EQ(pair[1], 1);
  ASSERT_EQ(q.m->ctl.NNODE, 6);
  for (int el : {e, 2}) {
    auto nd = q.nodes(el);
    ASSERT_EQ(nd.size(), 4u);
    float xmin = 1e9f, xmax = -1e9f;
    for (int n : nd) {
      xmin = std::min(xmin, q.m->nod.XYZ[n][0]);
      xmax = std::max(xmax, q.m->nod.XYZ[n][0]);
    }
    EXPECT_FLOAT_EQ(xmax - xmin, 4.0f);
  }
}

TEST(FullElementTable, RefinementAndSplitStopWithTheElementAsItWas) {
  QMesh q(0.5f, 1000.0f);
  int n1 = q.node(0, 0), n2 = q.node(8, 0), n3 = q.node(8, 1), n4 = q.node(0, 1);
  int e = q.elm({n1, n2, n3, n4});
  int c1 = q.node(20, 0), c2 = q.node(24, 0), c3 = q.node(21, 1), c4 = q.node(20, 4);
  int concave = q.elm({c1, c2, c3, c4});
  q.buildMap();
  q.m->ctl.maxElem = q.m->ctl.NELEM;
  int created = 0, st = 0, pair[2] = {0, 0};
  refine_long_edges(*q.m, 1, 1, created, st, q.map, pair);
  EXPECT_EQ(created, 0);
  EXPECT_EQ(pair[1], 0);
  EXPECT_EQ(q.nodes(e), (std::vector<int>{n1, n2, n3, n4}));
  int code = 0;
  improve_quad(*q.m, concave, 4, 1, 0, q.map, code, created, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(code, 5);
  EXPECT_EQ(created, 0);
  EXPECT_EQ(q.nodes(concave), (std::vector<int>{c1, c2, c3, c4}));
  EXPECT_EQ(q.m->ctl.NELEM, 2);
}

TEST(LongEdges, MarksSpreadToTheNeighbourAcrossTheSide) {
  // Two triangles on the long side of a 1 x 8 strip: the neighbour of a split side takes
  // the same node and both stay conforming.
  QMesh q(0.5f, 6.0f);
  int a = q.node(0, 0), b = q.node(8, 0), c = q.node(4, 5), d = q.node(4, -5);
  int t1 = q.elm({a, b, c});
  int t2 = q.elm({b, a, d});
  q.buildMap();
  int created = 0, st = 0, pair[2] = {0, 0};
  refine_long_edges(*q.m, 1, 2, created, st, q.map, pair);
  EXPECT_EQ(pair[0], 2);
  // Every side of 8 got its midpoint; the shared side a-b holds one node for both.
  int mid = 0;
  for (int n = 1; n <= q.m->ctl.NNODE; ++n)
    if (q.m->nod.XYZ[n][0] == 4.0f && q.m->nod.XYZ[n][1] == 0.0f) mid = n;
  ASSERT_GT(mid, 0);
  int users = 0;
  for (int el = 1; el <= q.m->ctl.NELEM; ++el)
    for (int n : q.nodes(el)) users += n == mid;
  EXPECT_GE(users, 4);
  (void)t1;
  (void)t2;
}

TEST(LongEdges, ANeighbourAlongTwoSidesTakesTheNodeOfTheSplitSide) {
  // Quads b and a share the sides p-d and d-r at node d, which no other element holds.
  // b's long sides are split; a, bent in at d, is not marked itself, but has to take
  // the node of r-d: the side left whole there would leave a hole.
  QMesh q(0.5f, 1000.0f);
  const int d = q.node(0, 0), p = q.node(1, 0), c = q.node(4, 5), r = q.node(-3, 5), s = q.node(-2, -3);
  q.elm({d, p, c, r});
  q.elm({r, s, p, d});
  const auto before = checkLive(q);
  ASSERT_TRUE(before.sound()) << before.summary();
  q.buildMap();
  int created = 0, st = 0, pair[2] = {0, 0};
  refine_long_edges(*q.m, 1, 2, created, st, q.map, pair);
  EXPECT_EQ(pair[0], 2);
  const auto after = checkLive(q);
  EXPECT_TRUE(after.sound()) << after.summary();
  EXPECT_EQ(after.freeLoops.size(), 1u) << after.summary();
  EXPECT_NEAR(after.area, before.area, 1e-4 * before.area);
}

TEST(LongEdges, SmallTrianglesAreNeverRefined) {
  QMesh q(1.0f, 1.5f);
  int a = q.node(0, 0), b = q.node(1.9f, 0), c = q.node(0.95f, 1.6f);
  q.elm({a, b, c});
  q.buildMap();
  int created = 0, st = 0, pair[2] = {0, 0};
  refine_long_edges(*q.m, 1, 1, created, st, q.map, pair);
  EXPECT_EQ(created, 0);
  EXPECT_EQ(pair[0], 0);
}

// A half cylinder of radius r about the z axis (y >= 0) up to height h, as a LIN surface:
// u in [0, 2] runs round it in two rational quarter arcs, v in [0, h] up it.
std::string halfCylinderLin(double r, double h) {
  const double w = std::sqrt(0.5);
  std::string t = "VELT DATA (LARGE FORMAT)\nPART TUBE\n";
  char b[128];
  auto row = [&](const std::vector<double>& v) {
    for (std::size_t i = 0; i < v.size(); i += 3) {
      for (std::size_t k = i; k < v.size() && k < i + 3; ++k) {
        std::snprintf(b, sizeof b, "%20.9E", v[k]);
        t += b;
      }
      t += "\n";
    }
  };
  std::snprintf(b, sizeof b, "SURF%7d\n%5d%5d%5d%6d\n%5d%5d%5d%5d%5d\n", 1, 1, 1, 2, 0, 4, 1, 2, 1, 11);
  t += b;
  row({0, 0, 0, 1, 1, 2, 2, 2});
  row({0, 0, h, h});
  row({1, w, 1, w, 1, 1, w, 1, w, 1});
  for (double z : {0.0, h})
    for (const auto& c : {std::array<double, 2>{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}}) row({r * c[0], r * c[1], z});
  row({0, 2});
  row({0, h});
  std::vector<std::array<double, 2>> uv;
  for (int i = 0; i <= 20; ++i) uv.push_back({i / 10.0, 0});
  for (int i = 20; i >= 0; --i) uv.push_back({i / 10.0, h});
  uv.push_back({0, 0});
  t += "LINE\n";
  for (const auto& p : uv) {
    const double a = 0.5 * M_PI * p[0];
    row({r * std::cos(a), r * std::sin(a), p[1]});
  }
  t += "LINE\n";
  for (const auto& p : uv) row({p[0], p[1], 0});
  return t;
}

// The LIN text read into the mesher's tables; true when it holds one surface.
bool readLin(QMesh& q, std::string lin) {
  std::FILE* f = fmemopen(lin.data(), lin.size(), "r");
  int st = 0;
  READ_LIN_STREAM(*q.m, f, st, 0);
  std::fclose(f);
  return q.m->srf.NSURF == 1;
}

TEST(LongEdges, NodesOnACurvedSurfaceGoOntoIt) {
  // Quads of one surface, a half cylinder of radius 10, whose sides across it are chords
  // of 90 degrees: the chord's midpoint lies 2.9 inside the cylinder.  Every node the
  // split makes (mid-side nodes and the centre node of a quad split on all four sides)
  // lies on the cylinder, and the area comes near the cylinder's own instead of the
  // flat quad's 10 % below it.
  struct Case {
    const char* name;
    float height;
    int splits;  // sides split
  };
  const Case cases[] = {{"strip of height 1 (aspect ratio)", 1.0f, 2}, {"square of side 14 (maximum size)", 14.0f, 4}};
  const float r = 10.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QMesh q(0.5f, 10.0f);
    ASSERT_TRUE(readLin(q, halfCylinderLin(r, 20)));
    int st = 0;
    const int e = q.elm({q.node(r, 0, 0), q.node(0, r, 0), q.node(0, r, c.height), q.node(r, 0, c.height)});
    q.m->nod.ELM[e].srf = 1;
    q.buildMap();
    const int before = q.m->ctl.NNODE;
    int created = 0, pair[2] = {0, 0};
    refine_long_edges(*q.m, 1, 1, created, st, q.map, pair);
    ASSERT_EQ(pair[1], 1);
    EXPECT_EQ(q.m->ctl.NNODE - before, c.splits == 4 ? 5 : 2);
    for (int n = 1; n <= q.m->ctl.NNODE; ++n) {
      const auto& p = q.m->nod.XYZ[n];
      EXPECT_NEAR(std::hypot(p[0], p[1]), r, 1e-3f * r) << "node " << n;
    }
    const auto after = checkLive(q);
    EXPECT_TRUE(after.sound()) << after.summary();
    const double exact = 0.5 * M_PI * r * c.height;
    EXPECT_NEAR(after.area, exact, 0.03 * exact) << after.summary();
  }
}


// The repairs that put a node in the middle of a side (a merge at the midpoint, the
// needle collapses, the quad with two big angles) on a half cylinder of radius 10: each
// node so placed lies on the cylinder, not on the chord inside it.  The needle and the
// quad are those of the flat cases above, laid round the cylinder: x runs round it (arc
// length from its top), y along its axis, except for the needle, whose long side runs
// round it.
TEST(SurfaceRepairs, NodesPutBetweenOthersGoOntoTheCurvedSurface) {
  const float r = 10.0f;
  struct Case {
    const char* name;
    float scale;
    bool roundOnY;  // y runs round the cylinder, x along it
  };
  const Case cases[] = {{"merge of two inner nodes at their midpoint", 4.0f, false},
                        {"needle triangle collapsed onto its long side", 0.6f, true},
                        {"quad with two big angles, node on the opposite side", 0.5f, false}};
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.name);
    QMesh q(0.01f, 100.0f);
    ASSERT_TRUE(readLin(q, halfCylinderLin(r, 40)));
    int st = 0;
    auto at = [&](float x, float y, int attr = 0) {
      const float s = c.scale * (c.roundOnY ? y : x), z = 20.0f + c.scale * (c.roundOnY ? x : y);
      const float a = 0.5f * float(M_PI) + s / r;
      return q.node(r * std::cos(a), r * std::sin(a), z, attr);
    };
    auto on = [&](int e) {
      q.m->nod.ELM[e].srf = 1;
      return e;
    };
    int moved = 0;
    if (k == 0) {
      // Two inner nodes of a ring of fixed ones.
      const int p0 = at(0, 0, 2), p1 = at(1.5f, 0, 2), p2 = at(3, 0, 2), p3 = at(3, 2, 2), p4 = at(1.5f, 2, 2),
                p5 = at(0, 2, 2), a = at(1, 1), b = at(2, 1);
      for (const auto& t : std::vector<std::vector<int>>{
               {p0, p1, a}, {p1, b, a}, {p1, p2, b}, {p2, p3, b}, {p3, p4, b}, {p4, a, b}, {p4, p5, a}, {p5, p0, a}})
        on(q.elm(t));
      q.buildMap();
      int res = 0;
      merge_node_pair(*q.m, a, b, res, q.map);
      ASSERT_EQ(res, 1);
      moved = a;
      // Merged half-way round between the two, not at either.
      EXPECT_NEAR(std::atan2(q.m->nod.XYZ[a][1], q.m->nod.XYZ[a][0]), 0.5 * M_PI + 1.5 * c.scale / r, 1e-3);
    } else if (k == 1) {
      const float h = 0.5f / std::tan(2.0f * float(M_PI) / 180);
      const int A = at(-0.5f, 0), B = at(0.5f, 0), C = at(-0.05f, h), D = at(5, 7);
      const int e = on(q.elm({A, B, C}));
      on(q.elm({B, D, C}));
      q.buildMap();
      int code = 0, created = 0;
      improve_tri(*q.m, e, 3, 1, q.map, code, created, st);
      ASSERT_EQ(code, 2);
      moved = A;
    } else {
      const int A = at(0, 0), B = at(4, 0), C = at(8, 2), D = at(-4, 2);
      const int e = on(q.elm({A, B, C, D}));
      q.buildMap();
      int code = 0, created = 0;
      improve_quad(*q.m, e, 4, 1, 0, q.map, code, created, st);
      ASSERT_EQ(code, 6);
      moved = q.m->ctl.NNODE;
    }
    for (int n = 1; n <= q.m->ctl.NNODE; ++n) {
      const auto& p = q.m->nod.XYZ[n];
      EXPECT_NEAR(std::hypot(p[0], p[1]), r, 1e-3f * r) << "node " << n << (n == moved ? " (placed)" : "");
    }
    EXPECT_TRUE(checkLive(q).conforming()) << checkLive(q).summary();
  }
}

}  // namespace
}  // namespace pellum::test
