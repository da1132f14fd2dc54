// pellum end to end on surfaces that gather one side of their parameters into a point
// (a pole): flat surfaces fanned out from the pole, each written as the translator writes
// an untrimmed surface (its natural boundary in space and in (u, v)), meshed whole with
// their exact area.
#include "FanLin.h"
#include "PellumProgram.h"
#include "meshcheck.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace pellum::testing;

namespace {

TEST(PellumPole, FlatFansMeshWholeWithTheirArea)
{
    struct Case {
        const char* name;
        Fan fan;
        const char* size;
        double area, tolerance;
    };
    const Case cases[] = {
        // The route's elements joined nodes on either side of the pole through it, flat in
        // space: the pole is fanned by triangles of its own and the rest meshed anew.
        {"half rectangle 10 x 4", halfRectangle(10, 4), "0.1", 20, 1e-3},
        {"half rectangle 2 x 10", halfRectangle(2, 10), "1.313", 10, 1e-3},
        // Meshed soundly by the route: left as it was.
        {"half rectangle 10 x 4", halfRectangle(10, 4), "1.313", 20, 1e-3},
        {"half disc", halfDisc(10), "3", 0.5 * M_PI * 100, 0.02},
        {"half disc", halfDisc(10), "1", 0.5 * M_PI * 100, 0.005},
        // An apex seen at 169 degrees over its base: meshed in its chart, not as needles
        // across the whole triangle.
        {"triangle under an apex of 169 degrees", triangle(10, 1), "0.328", 10, 1e-3},
        {"triangle under an apex of 169 degrees", triangle(10, 1), "0.1", 10, 1e-3},
        // Smoothed in (u, v), its elements turned over at this size: smoothed in the chart.
        {"triangle under an apex of 169 degrees", triangle(10, 1), "0.05", 10, 1e-3},
        {"triangle under an apex of 169 degrees", triangle(10, 1), "0.0328,0.328,0.05", 10, 1e-3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at size " + c.size);
        // A size with commas is a size range.
        const bool range = std::string(c.size).find(',') != std::string::npos;
        const PellumOutput out = runPellumOnLin("pole-fan", c.fan.lin(), {range ? "-v" : "-u", c.size});
        EXPECT_EQ(out.run.exitCode, 0) << out.run.describe() << out.msg;
        ASSERT_TRUE(out.read) << out.error;
        const MeshReport r = checkMesh(out.mesh);
        EXPECT_TRUE(r.sound()) << r.summary();
        EXPECT_EQ(r.freeLoops.size(), 1u) << r.summary();
        EXPECT_NEAR(r.area, c.area, c.tolerance * c.area) << r.summary();
    }
}

}  // namespace
