// The rules that keep an edge of more than two elements, each on the elements of one
// edge: which rule keeps it, or none (a fault of the mesh); the rules that choose which of
// two surfaces of a fault gives way; the rules by which two free sides along each other
// are no gap: the borders of a wedge, the rims of a strip taken out, the two borders of
// one element; and the rule by which a node lies off its surface.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "run/MeshSoundnessRules.h"

using pellum::soundness::EdgeElements;
using pellum::soundness::FaultSurface;
using pellum::soundness::FreeSide;
using pellum::soundness::givesWay;
using pellum::soundness::keptEdgeRule;
using pellum::soundness::NodeOnSurface;
using pellum::soundness::noGapRule;
using pellum::soundness::offItsSurface;
using pellum::soundness::rimOfSurfaceTakenOut;

namespace {

const std::array<double, 3> kUp{0, 1, 0}, kDown{0, -1, 0}, kOut{1, 0, 0}, kBack{-1, 0, 0};

struct Case {
  const char* what;
  EdgeElements edge;
  const char* rule;  // nullptr: a fault
};

TEST(MeshSoundnessRules, EachEdgeIsKeptByItsRuleOrIsAFault) {
  const Case cases[] = {
      {"two bodies meeting along an edge", {{1, 2, 3, 4}, {kUp, kDown, kOut, kBack}, {}}, "bodies meet"},
      {"a block in a pocket's corner, its elements on the pocket's", {{1, 2, 3, 4}, {kUp, kUp, kOut, kOut}, {}}, "bodies meet"},
      {"a strip between bodies face to face", {{1, 1, 2, 2}, {kUp, kDown, kUp, kDown}, {}}, "faces alike"},
      {"two surfaces crossing along the edge", {{1, 1, 2, 2}, {kUp, kDown, kOut, kBack}, {}}, nullptr},
      {"faces alike, directions across unknown", {{1, 1, 2, 2}, {}, {}}, nullptr},
      {"a block on a plate, sides flush", {{1, 2, 3}, {kUp, kUp, kOut}, {}}, "doubled face"},
      {"a wall standing on a fold", {{1, 2, 3}, {kUp, kOut, kDown}, {}}, nullptr},
      {"a surface running on past the edge under another", {{1, 1, 2}, {kUp, kDown, kUp}, {}}, nullptr},
      {"three surfaces of four left where two bodies met", {{1, 2, 3}, {kUp, kOut, kDown}, {4}}, "bodies met before"},
      {"two of one surface left after one was taken out", {{1, 1, 2}, {kUp, kOut, kDown}, {3}}, nullptr},
      // Surfaces 1 and 3 are one face given twice.
      {"two bodies' walls meeting at a face given twice, one copy short of the edge",
       {{1, 2, 4}, {kUp, kOut, kDown}, {}, {{3, 1}}}, "face given twice"},
      {"a face given twice beside a plate", {{1, 2, 3}, {kUp, kOut, kDown}, {}, {{3, 1}}}, "face given twice"},
      {"a face given twice, one copy on an edge of the face's own", {{1, 1, 2}, {kUp, kDown, kOut}, {}, {{3, 1}}},
       nullptr},
      {"a face given twice on a fold of two others", {{1, 3, 2, 2}, {kUp, kUp, kOut, kDown}, {}, {{3, 1}}}, nullptr},
      {"another face given twice, off the edge", {{1, 2, 4}, {kUp, kOut, kDown}, {}, {{3, 5}}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto* r = keptEdgeRule(c.edge);
    if (!c.rule) {
      EXPECT_EQ(r, nullptr) << r->name;
    } else {
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(std::string(r->name), c.rule);
    }
  }
}

// The rim of a face given twice alone: its two copies there are no fold.
TEST(MeshSoundnessRules, TheCopiesOfAFaceGivenTwiceLieOnEachOther) {
  EXPECT_TRUE(pellum::soundness::faceGivenTwice({{1, 3}, {kUp, kUp}, {}, {{3, 1}}}));
  EXPECT_FALSE(pellum::soundness::faceGivenTwice({{1, 3}, {kUp, kUp}, {}, {}}));
  EXPECT_FALSE(pellum::soundness::faceGivenTwice({{1, 2}, {kUp, kUp}, {}, {{3, 1}}}));
}

struct Pair {
  const char* what;
  FaultSurface a, b;  // surface, rank, not meshed already, longer sides at the gaps
  int givingWay;      // the surface that gives way
  const char* rule;
};

TEST(MeshSoundnessRules, OfTwoSurfacesOfAFaultTheRuleChoosesTheOneToGiveWay) {
  const Pair pairs[] = {
      {"meshed later", {2, 1, false, 0}, {3, 2, false, 0}, 3, "meshed later"},
      {"one place in the order, higher number", {4, 1, false, 0}, {3, 1, false, 0}, 4, "meshed later"},
      {"meshed first but not meshed already", {2, 1, true, 0}, {3, 2, false, 0}, 2, "not meshed already"},
      {"both counted short: meshed later", {2, 1, true, 0}, {3, 2, true, 0}, 3, "meshed later"},
      {"counted short before fewer nodes along a gap", {2, 1, true, 1}, {3, 2, false, 5}, 2, "not meshed already"},
      {"clearly more longer sides at the gaps", {2, 2, false, 7}, {3, 1, false, 5}, 2, "fewer nodes along"},
      {"about as many longer sides: meshed later", {2, 2, false, 6}, {3, 1, false, 5}, 2, "meshed later"},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.what);
    const FaultSurface& loser = p.givingWay == p.a.surface ? p.a : p.b;
    const FaultSurface& keeper = p.givingWay == p.a.surface ? p.b : p.a;
    const auto* r = givesWay(loser, keeper);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::string(r->name), p.rule);
    EXPECT_EQ(givesWay(keeper, loser), nullptr);
  }
}

struct Sides {
  const char* what;
  FreeSide f, g;  // middle, surfaces taken out from it with the direction across to their element
  bool rim;
};

// Sides of two surfaces 0.8 apart along x = 0 and x = 0.8 (f on the left, g on the right).
TEST(MeshSoundnessRules, TwoFreeSidesAreTheRimsOfAStripTakenOutOrAGap) {
  const std::array<double, 3> atF{0, 5, 0}, atG{0.8, 5, 0};
  const Sides cases[] = {
      {"a strip taken out from between them", {atF, {{3, kOut}}}, {atG, {{3, kBack}}}, true},
      {"the strip's element beside another taken out", {atF, {{4, kBack}, {3, kOut}}}, {atG, {{3, kBack}}}, true},
      {"the surface taken out lay on the right one", {atF, {{3, kOut}}}, {atG, {{3, kOut}}}, false},
      {"the surface taken out lay on the left one", {atF, {{3, kBack}}}, {atG, {{3, kBack}}}, false},
      {"one surface taken out at each", {atF, {{3, kOut}}}, {atG, {{4, kBack}}}, false},
      {"nothing taken out at one of them", {atF, {{3, kOut}}}, {atG, {}}, false},
  };
  for (const Sides& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rimOfSurfaceTakenOut(c.f, c.g), c.rim);
    EXPECT_EQ(rimOfSurfaceTakenOut(c.g, c.f), c.rim);
  }
}

// Free sides of two surfaces along x = 0 (f) and x = 0.28 (g), as where a fillet of
// radius 0.2 lies between a strip taken out and a neighbour: f's own element reaches
// inward (direction, farthest corner) across to g or not; the elements' normals and
// connected parts; whether one is a layer of a fold of the model.
TEST(MeshSoundnessRules, TwoFreeSidesAreTheBordersOfOneElementOrOfAWedgeOrAGap) {
  const std::array<double, 3> atF{0, 5, 0}, atG{0.28, 5, 0};
  const struct {
    const char* what;
    FreeSide f, g;
    const char* rule;  // nullptr: a gap
  } cases[] = {
      {"f's element reaches across to g", {atF, {}, kOut, 0.28}, {atG, {}, kOut, 2.0}, "borders of one element"},
      {"g's element reaches across to f", {atF, {}, kBack, 2.0}, {atG, {}, kBack, 0.3}, "borders of one element"},
      {"each element lies away from the other", {atF, {}, kBack, 2.0}, {atG, {}, kOut, 2.0}, nullptr},
      {"g passes by a node in f's element, short of half its reach", {atF, {}, kOut, 2.0}, {atG, {}, kOut, 2.0}, nullptr},
      {"reach not known", {atF, {}, kOut, 0}, {atG, {}, kOut, 0}, nullptr},
      {"faces of a wedge, folded back on each other", {atF, {}, kBack, 2.0, kUp, 0}, {atG, {}, kOut, 2.0, kDown, 0},
       "borders of a wedge"},
      {"folded back, but two connected parts", {atF, {}, kBack, 2.0, kUp, 0}, {atG, {}, kOut, 2.0, kDown, 1}, nullptr},
      {"one sheet, facing alike", {atF, {}, kBack, 2.0, kUp, 0}, {atG, {}, kOut, 2.0, kUp, 0}, nullptr},
      {"a strip taken out between them", {atF, {{3, kOut}}, kBack, 2.0}, {atG, {{3, kBack}}, kOut, 2.0},
       "rim of a surface taken out"},
      {"a sheet on a fold's layer, both running on one way", {atF, {}, kOut, 2.0, kUp, 0, true},
       {atG, {}, kOut, 2.0, kUp, 0, false}, "sheet on a fold's layer"},
      {"a fold's layer and a sheet running away from each other", {atF, {}, kBack, 2.0, kUp, 0, true},
       {atG, {}, kOut, 2.0, kUp, 0, false}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [f, g] : {std::make_pair(c.f, c.g), std::make_pair(c.g, c.f)}) {
      const auto* r = noGapRule(f, g);
      if (!c.rule) {
        EXPECT_EQ(r, nullptr) << r->name;
      } else {
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(std::string(r->name), c.rule);
      }
    }
  }
}

// A node inside a surface's mesh against the longest side of its elements there.
TEST(MeshSoundnessRules, ANodeFurtherOffItsSurfaceThanItsLongestSideIsOff) {
  struct Node {
    const char* what;
    NodeOnSurface node;  // distance from the surface, longest side at it
    bool off;
  };
  const Node cases[] = {
      {"on the surface", {0.0, 10.0}, false},
      {"a side's middle on its chord, the side as long as the radius", {1.25, 10.0}, false},
      {"as far off as its longest side", {10.0, 10.0}, false},
      {"further off than its longest side", {10.5, 10.0}, true},
      {"lifted off a surface of small elements", {357.0, 33.0}, true},
      {"no side known", {1.0, 0.0}, false},
  };
  for (const Node& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(offItsSurface(c.node), c.off);
  }
}

}  // namespace

// Two pieces of a surface of the model that folds back over itself, as the fold rules see
// them: model ids, facing of each element against its own piece, and the model surfaces
// already found folding.
TEST(MeshSoundnessRules, PiecesOfAFoldedSurfaceAreKeptByTheirRule) {
  using pellum::soundness::FoldedPieces;
  using pellum::soundness::keptFoldRule;
  const std::vector<int> folded{7};
  const struct {
    const char* what;
    FoldedPieces p;
    const char* rule;  // nullptr: a fault
  } cases[] = {
      {"pieces of one surface, each element facing as its piece", {{2, 3}, {7, 7}, {0.99, 0.97}, nullptr},
       "surface folds between its pieces"},
      {"both facing against their pieces", {{2, 3}, {7, 7}, {-0.95, -0.99}, nullptr}, "surface folds between its pieces"},
      {"one facing with its piece, one against", {{2, 3}, {7, 7}, {0.99, -0.99}, nullptr}, nullptr},
      {"an element askew of its piece", {{2, 3}, {7, 7}, {0.99, 0.5}, nullptr}, nullptr},
      {"facing not known", {{2, 3}, {7, 7}, {0, 0}, nullptr}, nullptr},
      {"two surfaces of the model", {{2, 3}, {7, 8}, {0.99, 0.99}, nullptr}, nullptr},
      {"surfaces without a model id", {{2, 3}, {0, 0}, {0.99, 0.99}, nullptr}, nullptr},
      {"one surface folded onto itself", {{2, 2}, {7, 7}, {0.99, 0.99}, nullptr}, nullptr},
      {"sides of two layers of a surface found folding", {{2, 4}, {7, 7}, {0, 0}, &folded}, "layers of one fold"},
      {"sides of two pieces of a surface not found folding", {{5, 6}, {9, 9}, {0, 0}, &folded}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto* r = keptFoldRule(c.p);
    if (!c.rule) {
      EXPECT_EQ(r, nullptr) << r->name;
    } else {
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(std::string(r->name), c.rule);
    }
  }
}
