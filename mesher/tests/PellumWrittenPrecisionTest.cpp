// pellum end to end: the mesh file holds every node where the mesher put it,
// for a part in inches and a part drawn small as for a part of common size in
// millimetres. The small field's three decimals (0.001 inch is 0.0254 mm) are
// used only where they hold a node to well within the shortest element side.
#include "PellumProgram.h"
#include "PlaneLin.h"
#include "meshcheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace pellum::testing;

namespace {

TEST(PellumWrittenPrecision, NodesLieOnThePlateAsWritten)
{
    const struct {
        const char* what;
        double x0, x1, y0, y1;  // the plate, in the unit of the run
        std::vector<std::string> args;
    } cases[] = {
        {"inches", 0.0123, 0.5123, 0.0234, 0.2234, {"-u", "0.02", "-s", "1"}},
        {"a part drawn small, in millimetres", 0.0123, 0.5123, 0.0234, 0.2234, {"-u", "0.02", "-s", "2"}},
        // Of common size: the outline's coordinates have three decimals.
        {"millimetres", 1.25, 51.25, 0.5, 20.5, {"-u", "2", "-s", "2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PellumOutput out =
            runPellumOnLin("precision", planeLin(c.x0, c.x1, c.y0, c.y1, {rectangle(c.x0, c.y0, c.x1, c.y1)}), c.args);
        ASSERT_EQ(out.run.exitCode, 0) << out.run.describe() << out.msg;
        ASSERT_TRUE(out.read) << out.error;
        const MeshReport rep = checkMesh(out.mesh);
        EXPECT_TRUE(rep.sound()) << rep.summary();
        // The plate's corners and sides as given: a node of the outline rounded to
        // the small field's 0.001 lies up to 0.0005 off (0.0127 mm in inches).
        double xmin = 1e30, xmax = -1e30, ymin = 1e30, ymax = -1e30, zoff = 0;
        for (std::size_t n = 1; n < out.mesh.xyz.size(); ++n) {
            const auto& p = out.mesh.xyz[n];
            xmin = std::min(xmin, p[0]), xmax = std::max(xmax, p[0]);
            ymin = std::min(ymin, p[1]), ymax = std::max(ymax, p[1]);
            zoff = std::max(zoff, std::fabs(p[2]));
        }
        const double tol = 1e-5 * (c.x1 - c.x0);
        EXPECT_NEAR(xmin, c.x0, tol);
        EXPECT_NEAR(xmax, c.x1, tol);
        EXPECT_NEAR(ymin, c.y0, tol);
        EXPECT_NEAR(ymax, c.y1, tol);
        EXPECT_LE(zoff, tol);
        EXPECT_NEAR(rep.area, (c.x1 - c.x0) * (c.y1 - c.y0), 1e-4 * (c.x1 - c.x0) * (c.y1 - c.y0));
    }
}

}  // namespace
