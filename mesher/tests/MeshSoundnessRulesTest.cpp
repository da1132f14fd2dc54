// The rules that keep an edge of more than two elements, each on the elements of one
// edge: which rule keeps it, or none (a fault of the mesh).
#include <gtest/gtest.h>

#include <string>

#include "run/MeshSoundnessRules.h"

using pellum::soundness::EdgeElements;
using pellum::soundness::keptEdgeRule;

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

}  // namespace
