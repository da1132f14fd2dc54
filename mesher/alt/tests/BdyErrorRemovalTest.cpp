// Boundary clean-up on a plane patch S(u, v) = (10 u, 10 v, 0): spikes, open loops,
// coincident nodes, collapsed loops and overfull work arrays.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "TestSurfaces.h"
#include "alt/BdyErrorRemoval.h"

using namespace pellum::alt;
using pellum::alt::test::planeSurface;

namespace {

// The dummy first entry of xyz makes real ids start at 1, which leaves 0 free to mean a new node
// in the given list of loop(). Loops lie one after another in nodes, u and v, and ends holds the
// running entry count after each, so loops of 5 and 4 entries give 5 and 9.
struct Plate {
  std::unique_ptr<test::TestSurface> s = planeSurface(10, 10);
  std::vector<std::array<float, 3>> xyz{{0, 0, 0}};
  BoundaryLoops loops;
  int node(float u, float v) {
    xyz.push_back({10 * u, 10 * v, 0});
    return static_cast<int>(xyz.size()) - 1;
  }
  // A loop through (u, v) points, each a new node unless an id is given.
  void loop(const std::vector<std::array<float, 2>>& uv, const std::vector<int>& given = {}) {
    for (std::size_t i = 0; i < uv.size(); ++i) {
      // Positions past the end of given, or holding 0, get a new node. A reused id keeps its old
      // place in xyz, so uv has to repeat that node's parameters.
      const int id = i < given.size() && given[i] > 0 ? given[i] : node(uv[i][0], uv[i][1]);
      loops.nodes.push_back(id), loops.u.push_back(uv[i][0]), loops.v.push_back(uv[i][1]);
    }
    loops.ends.push_back(static_cast<int>(loops.nodes.size()));
  }
  int clean() {
    // Starting at -1 shows when the call returns without setting skip; the tests expect 0 for a
    // surface kept and 1 for one to be skipped.
    int skip = -1;
    del_boundary_error(s->handles(), [this](int n) { return xyz[n].data(); }, loops, skip);
    return skip;
  }
};

TEST(BdyErrorRemoval, AClosedSquareStaysAsItIs) {
  Plate p;
  p.loop({{0.1f, 0.1f}, {0.9f, 0.1f}, {0.9f, 0.9f}, {0.1f, 0.9f}, {0.1f, 0.1f}}, {0, 0, 0, 0, 1});
  const BoundaryLoops before = p.loops;
  EXPECT_EQ(p.clean(), 0);
  EXPECT_EQ(p.loops.nodes, before.nodes);
  EXPECT_EQ(p.loops.ends, before.ends);
  EXPECT_EQ(p.loops.u, before.u);
}

TEST(BdyErrorRemoval, ASpikeLosesItsTip) {
  Plate p;
  // Along the bottom the loop runs out to the tip (0.55, 0.12) and back across itself.
  p.loop({{0.1f, 0.1f}, {0.5f, 0.1f}, {0.55f, 0.12f}, {0.45f, 0.09f}, {0.9f, 0.1f}, {0.9f, 0.9f}, {0.1f, 0.9f}, {0.1f, 0.1f}},
         {0, 0, 0, 0, 0, 0, 0, 1});
  // This is node 3. It alone leaves the eight entries, so seven remain and the loop still closes
  // on its first id.
  const int tip = p.loops.nodes[2];
  EXPECT_EQ(p.clean(), 0);
  EXPECT_EQ(std::count(p.loops.nodes.begin(), p.loops.nodes.end(), tip), 0);
  EXPECT_EQ(p.loops.nodes.size(), 7u);
  EXPECT_EQ(p.loops.nodes.front(), p.loops.nodes.back());
  EXPECT_EQ(p.loops.ends, std::vector<int>{static_cast<int>(p.loops.nodes.size())});
}

TEST(BdyErrorRemoval, AnOpenLoopComesBackClosed) {
  Plate p;
  p.loop({{0.1f, 0.1f}, {0.9f, 0.1f}, {0.9f, 0.9f}, {0.1f, 0.9f}});
  EXPECT_EQ(p.clean(), 0);
  EXPECT_EQ(p.loops.nodes.size(), 5u);
  EXPECT_EQ(p.loops.nodes.front(), p.loops.nodes.back());
  // The first id is appended as a fifth entry, and node 4 keeps its slot instead of being
  // overwritten.
  EXPECT_EQ(p.loops.nodes[3], 4);
}

TEST(BdyErrorRemoval, CoincidentNodesBecomeOneAndATriangleStays) {
  Plate p;
  // A second loop, a triangle whose closing node is a new node at its first node's place.
  p.loop({{0.1f, 0.1f}, {0.9f, 0.1f}, {0.9f, 0.9f}, {0.1f, 0.9f}, {0.1f, 0.1f}}, {0, 0, 0, 0, 1});
  // On the plate the last point lies 0.00004 from the first, so ids 5 and 8 merge: entry 8 then
  // carries id 5 and the loop keeps its four entries.
  p.loop({{0.3f, 0.3f}, {0.3f, 0.5f}, {0.5f, 0.3f}, {0.300004f, 0.3f}});
  const int first = p.loops.nodes[5];
  EXPECT_EQ(p.clean(), 0);
  EXPECT_EQ(p.loops.ends, (std::vector<int>{5, 9}));
  EXPECT_EQ(p.loops.nodes[5], first);
  EXPECT_EQ(p.loops.nodes[8], first);
}

TEST(BdyErrorRemoval, CollapsedLoopsAndOverfullArraysSkipTheSurface) {
  {
    Plate p;
    p.loop({{0.1f, 0.1f}, {0.9f, 0.1f}, {0.1f, 0.1f}}, {0, 0, 1});
    const BoundaryLoops before = p.loops;
    EXPECT_EQ(p.clean(), 1) << "two segments";
    EXPECT_EQ(p.loops.nodes, before.nodes);
  }
  {
    // A triangle whose third node folds onto its first segment.
    Plate p;
    p.loop({{0.1f, 0.1f}, {0.9f, 0.1f}, {0.5f, 0.1f}, {0.1f, 0.1f}}, {0, 0, 0, 1});
    EXPECT_EQ(p.clean(), 1) << "a loop folded flat";
  }
  {
    Plate p;
    std::vector<std::array<float, 2>> many;
    // With the extra point below this makes 3201 nodes, past the limit of 3000.
    for (int k = 0; k < 3200; ++k) many.push_back({0.1f + 0.8f * k / 3200, 0.1f + 0.0001f * (k % 2)});
    many.push_back({0.5f, 0.9f});
    p.loop(many);
    const BoundaryLoops before = p.loops;
    testing::internal::CaptureStdout();
    EXPECT_EQ(p.clean(), 1) << "more than 3000 nodes";
    EXPECT_NE(testing::internal::GetCapturedStdout().find("del_boundary_error: more than 3000 boundary nodes"), std::string::npos);
    EXPECT_EQ(p.loops.nodes, before.nodes);
  }
  {
    Plate p;
    p.loop({{0.1f, 0.1f}, {0.9f, 0.1f}, {0.9f, 0.9f}});
    // Only three entries exist, so an end of 7 points past them.
    p.loops.ends = {7};
    testing::internal::CaptureStdout();
    EXPECT_EQ(p.clean(), 1) << "loop end beyond the nodes";
    EXPECT_NE(testing::internal::GetCapturedStdout().find("outside its boundary nodes"), std::string::npos);
  }
  {
    Plate p;
    p.loop({{0.1f, 0.1f}, {0.9f, 0.1f}, {0.9f, 0.9f}});
    // The handles are taken inside clean(), after this line, so the call meets the empty net and
    // skip keeps its starting -1.
    p.s->net.xyz.clear();
    EXPECT_EQ(p.clean(), -1) << "no control net: nothing done";
  }
}

}  // namespace
