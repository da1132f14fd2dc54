// pellum end to end on a flat strip that tapers from width 1 to 0.01 over a
// length of 100: its narrow tip is part of the blank and must be meshed, at
// element sizes far above the tip's width, not cut away; a mesh that still
// comes out short fails the run.
#include "PellumProgram.h"
#include "PlaneLin.h"
#include "meshcheck.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    for (const char* size : {"2", "3", "4", "5"}) {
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
    }
}

// At sizes whose minimum side exceeds the strip's wide end (width 1), the quality
// step merges the corners of that end and the mesh comes out short: the run says so
// and fails.
TEST(PellumTaper, ShortMeshIsNamedAndFailsTheRun)
{
    for (const char* size : {"8", "10"}) {
        SCOPED_TRACE(size);
        const PellumOutput out = runPellumOnLin(std::string("taper_short_") + size, taperLin(), {"-u", size, "-s", "0"});
        ASSERT_TRUE(out.run.started && !out.run.timedOut) << out.run.describe();
        EXPECT_EQ(out.run.exitCode, 3) << out.msg;
        ASSERT_TRUE(out.read) << out.error << out.msg;
        const MeshReport rep = checkMesh(out.mesh);
        EXPECT_LT(rep.area, 0.99 * kArea) << rep.summary();
        EXPECT_NE(out.msg.find("SURFACE     1: MESH "), std::string::npos) << out.msg;
        EXPECT_NE(out.msg.find(" % SHORT OF ITS BOUNDARY"), std::string::npos) << out.msg;
        EXPECT_NE(out.msg.find(" SURFACES NOT MESHED:           1"), std::string::npos) << out.msg;
        EXPECT_NE(out.run.out.find("MESH GENERATED, BUT NOT ALL SURFACES MESHED"), std::string::npos) << out.run.out;
    }
}

}  // namespace
