// pellum end to end on a flat strip that tapers from width 1 to 0.01 over a
// length of 100: its narrow tip is part of the blank and must be meshed, at
// element sizes far above the tip's width, not cut away; nor may the quality
// step cut back its wide end, narrower than the minimum side at coarse sizes.
#include "PellumProgram.h"
#include "PlaneLin.h"
#include "meshcheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace pellum::testing;

namespace {

// The trapezoid (0, -0.5) (100, -0.005) (100, 0.005) (0, 0.5): area (1 + 0.01) / 2 * 100.
const double kArea = 50.5;

std::string taperLin()
{
    return planeLin(0, 100, -0.5, 0.5, {{{0, -0.5, 0}, {100, -0.005, 0}, {100, 0.005, 0}, {0, 0.5, 0}, {0, -0.5, 0}}});
}

TEST(PellumTaper, NarrowTipIsMeshed)
{
    const double area = kArea;
    const std::string lin = taperLin();
    for (const char* size : {"2", "3", "4", "5", "6", "8", "10", "20", "30"}) {
        SCOPED_TRACE(size);
        const PellumOutput out = runPellumOnLin(std::string("taper_") + size, lin, {"-u", size, "-s", "0"});
        ASSERT_TRUE(out.run.started && !out.run.timedOut) << out.run.describe();
        EXPECT_EQ(out.run.exitCode, 0) << out.msg;
        ASSERT_TRUE(out.read) << out.error << out.msg;
        const MeshReport rep = checkMesh(out.mesh);
        EXPECT_TRUE(rep.sound()) << rep.summary();
        EXPECT_EQ(rep.freeLoops.size(), 1u) << rep.summary();
        EXPECT_NEAR(rep.area, area, 0.01 * area) << rep.summary();
        double tip = 0;
        for (std::size_t n = 1; n < out.mesh.xyz.size(); ++n) tip = std::max(tip, out.mesh.xyz[n][0]);
        EXPECT_GT(tip, 99.0) << rep.summary();
        // The wide end keeps both its corners.
        int corners = 0;
        for (std::size_t n = 1; n < out.mesh.xyz.size(); ++n)
            if (std::fabs(out.mesh.xyz[n][0]) < 1e-3 && std::fabs(std::fabs(out.mesh.xyz[n][1]) - 0.5) < 1e-3) ++corners;
        EXPECT_EQ(corners, 2) << rep.summary();
    }
}

}  // namespace
