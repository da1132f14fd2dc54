// The rule by which a surface lying on one meshed before it takes that one's mesh: the
// same nodes on their loops, and the points of the first one's mesh inside them on the
// second one's surface.
#include <gtest/gtest.h>

#include <string>

#include "run/SurfaceTwins.h"

using pellum::twins::TwinView;
using pellum::twins::twinRule;

namespace {

struct TwinCase {
  const char* what;
  TwinView view;  // loop nodes of a and b, distances of a's inside points from b, tolerance
  const char* rule;  // nullptr: meshed on its own
};

TEST(SurfaceTwins, ASurfaceTakesTheMeshOfOneItLiesOn) {
  const TwinCase cases[] = {
      {"one face given twice", {{1, 2, 3, 4}, {1, 2, 3, 4}, {0.0, 0.002, 0.001}, 0.01}, "same place"},
      {"a bulge off the face inside its rim", {{1, 2, 3, 4}, {1, 2, 3, 4}, {0.0, 0.5}, 0.01}, nullptr},
      {"a neighbour sharing three of its nodes", {{1, 2, 3, 4}, {1, 2, 3, 5}, {0.0}, 0.01}, nullptr},
      {"a face with a hole on one without", {{1, 2, 3, 4, 6, 7, 8}, {1, 2, 3, 4}, {0.0}, 0.01}, nullptr},
      {"no point of the mesh inside the rim", {{1, 2, 3}, {1, 2, 3}, {}, 0.01}, nullptr},
      {"no boundary nodes", {{}, {}, {0.0}, 0.01}, nullptr},
  };
  for (const TwinCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto* r = twinRule(c.view);
    if (!c.rule) {
      EXPECT_EQ(r, nullptr) << r->name;
    } else {
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(std::string(r->name), c.rule);
    }
  }
}

}  // namespace
