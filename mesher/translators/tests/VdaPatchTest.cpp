// The patch utilities of the VDA-FS surface conversion: points, iso-parameter
// lines and continuity of the power-basis patches of a SURF statement,
// checked against the polynomials the statement was written from.
#include "VdaFixtures.h"
#include "VdaState.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace translators;

namespace {

// A SURF statement read into TEMP1 with its patch starts recorded.
struct Loaded {
  LinStore store;
  VdaEnv env;
  std::vector<std::string> lines;
  std::unique_ptr<VdaState> s;
  explicit Loaded(const vdatest::Surf& surf) {
    std::istringstream in(vdatest::surfText("S1", surf));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    env.conout = [](std::string_view) {};
    s = std::make_unique<VdaState>(lines, store, env);
    s->KPART = 1;
    EXPECT_EQ(readSurf(*s, 1), 0);
    PATCHORD(*s, static_cast<int>(surf.bs.size()) - 1, static_cast<int>(surf.bt.size()) - 1);
  }
};

}  // namespace

TEST(VdaPatches, PointsAndIsoLinesOfThePowerBasis) {
  vdatest::Surf surf = vdatest::curvedSheet();
  // A third patch order in t on the second patch: z gains 4 s t^2.
  surf.patches[1].mt = 3;
  for (auto& c : surf.patches[1].c) c.resize(9, 0.0);
  surf.patches[1].c[2][1 + 2 * 3] = 4;
  Loaded l(surf);
  for (int P = 1; P <= 2; ++P)
    for (double S : {0.0, 0.25, 0.9, 1.0})
      for (double T : {0.0, 0.5, 1.0}) {
        double xyz[3];
        PATCHEVAL(*l.s, S, T, P, xyz);
        const auto want = surf.patches[static_cast<size_t>(P - 1)].at(S, T);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(xyz[c], want[c], 1e-12) << P << " " << S << " " << T;
      }
  // x = 100 (1 + s), z = 10 + 20 s + 10 s^2 + 4 s t^2 on the second patch.
  double xyz[3];
  PATCHEVAL(*l.s, 0.5, 0.5, 2, xyz);
  EXPECT_DOUBLE_EQ(xyz[0], 150.0);
  EXPECT_DOUBLE_EQ(xyz[2], 10 + 10 + 2.5 + 0.5);

  ASSERT_EQ(PATCHGRID(*l.s, 2), 0);
  ASSERT_EQ(l.store.NLINE(), 22);
  for (int line = 1; line <= 22; ++line) {
    const int first = l.store.LEND[static_cast<size_t>(line - 1)] + 1, last = l.store.LEND[static_cast<size_t>(line)];
    ASSERT_EQ(last - first + 1, 11);
    EXPECT_EQ(l.store.LPART[static_cast<size_t>(line)], 1);
    const double a = ((line - 1) % 11) / 10.0;
    for (int k = 0; k <= 10; ++k) {
      const double b = k / 10.0;
      const auto want = line <= 11 ? surf.patches[1].at(a, b) : surf.patches[1].at(b, a);
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(l.store.LPT[static_cast<size_t>(first + k)][static_cast<size_t>(c)], want[c], 1e-4);
    }
  }
  // A full line table takes nothing of the grid's last line.
  l.store.limits.lines = 30;
  EXPECT_EQ(PATCHGRID(*l.s, 1), 1);
  EXPECT_EQ(l.store.NLINE(), 30);
}

TEST(VdaPatches, ContinuityAcrossSharedEdges) {
  // 2 x 2 patches of the plane x = 10 u, y = 10 v over break points 0, 1, 2.
  vdatest::Surf surf;
  surf.bs = {0, 1, 2};
  surf.bt = {0, 1, 2};
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      vdatest::Patch p;
      p.ms = 2;
      p.mt = 2;
      p.c[0] = {10.0 * i, 10, 0, 0};
      p.c[1] = {10.0 * j, 0, 10, 0};
      p.c[2] = {0, 0, 0, 0};
      surf.patches.push_back(p);
    }
  {
    Loaded l(surf);
    for (int P = 1; P <= 4; ++P) EXPECT_EQ(PATCHCONT(*l.s, 2, 2, P), 1) << P;
  }
  // Patch 2 lifted by 0.02 leaves a gap to patch 1 beside it and to patch 4
  // above it; a lift of 0.005 is within the tolerance; the last patch has no
  // neighbour and always meets.
  for (const double lift : {0.02, 0.005}) {
    vdatest::Surf gap = surf;
    gap.patches[1].c[2] = {lift, 0, 0, 0};
    Loaded l(gap);
    EXPECT_EQ(PATCHCONT(*l.s, 2, 2, 1), lift > 0.01 ? 0 : 1) << lift;
    EXPECT_EQ(PATCHCONT(*l.s, 2, 2, 2), lift > 0.01 ? 0 : 1) << lift;  // against patch 4 above it
    EXPECT_EQ(PATCHCONT(*l.s, 2, 2, 3), 1);
    EXPECT_EQ(PATCHCONT(*l.s, 2, 2, 4), 1);
  }
}
