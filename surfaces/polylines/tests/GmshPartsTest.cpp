// The hat part and the sphere band meshed by gmsh, written as NASTRAN bulk data
// and read by the model-files reader: tracing across the hat, tipping the band.
#include "AffineTransform.h"
#include "BasicMesh.h"
#include "ElementNormals.h"
#include "PolylineMeshFixtures.h"
#include "OptimalTipping.h"
#include "Peers.h"
#include "Polyline.h"
#include "QZVNastranMeshReader.h"
#include "RunProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

// Meshes the .geo fixture with gmsh into NASTRAN and reads it back.
std::unique_ptr<BasicMesh> gmshPart(const char* name, testsupport::TempDir& dir)
{
    const fs::path geo = fs::path(DREVANTO_POLYLINE_FIXTURES) / name;
    // The mesh file takes the fixture's base name, so hat_part.geo becomes hat_part.bdf in the
    // temporary directory.
    const fs::path bdf = dir / (fs::path(name).stem().string() + ".bdf");
    const testsupport::RunResult run =
        testsupport::runProgram({testsupport::gmshProgram(), "-2", "-format", "bdf", "-o", bdf.string(), geo.string()});
    // ADD_FAILURE records the error and lets the function return null, which the fatal gtest
    // assertions do not allow in a function with a return value. The calling test then stops at
    // its own null check.
    if (!run.ok() || !fs::exists(bdf)) {
        ADD_FAILURE() << name << ": " << run.describe();
        return nullptr;
    }
    int status = -1;
    QZVNastranMeshReader reader(bdf, 1, status);
    if (status != QZV_NASTRAN_OK) {
        ADD_FAILURE() << name << ": " << reader.GetMessage();
        return nullptr;
    }
    return std::unique_ptr<BasicMesh>(reader.CreateBasicMesh());
}

// Height of the hat section at x.
double hatZ(double x)
{
    // Flat flanges up to 20 and from 60 on, walls of slope 2 between them and the top at 20. The
    // pieces meet without a jump: x = 25 gives 10 and x = 30 gives 20.
    if (x <= 20.0 || x >= 60.0)
        return 0.0;
    if (x < 30.0)
        return 2.0 * (x - 20.0);
    if (x > 50.0)
        return 2.0 * (60.0 - x);
    return 20.0;
}

TEST(GmshParts, TraceAcrossTheHatFollowsItsSection)
{
    DREVANTO_REQUIRE_PEER(testsupport::Peer::Gmsh);
    testsupport::TempDir dir("polyline_hat");
    const auto mesh = gmshPart("hat_part.geo", dir);
    ASSERT_NE(mesh, nullptr);
    const auto part = fixtures::fromBasicMesh(*mesh);
    // A default line requires tracing, so a result of 0 below also proves that points were
    // inserted.
    const Polyline owner;
    auto* from = new PolylinePoint(5.0, 20.3, 0.0);
    auto* to = new PolylinePoint(75.0, 20.3, 0.0);
    Polyline* traced = nullptr;
    ASSERT_EQ(owner.TraceSegment(from, to, traced, *part), 0);
    const std::unique_ptr<Polyline> line(traced);
    // One point per crossed element edge: about 35 of 2 units over 70 units.
    EXPECT_GT(line->GetPointCount(), 35);
    for (int i = 0; i < line->GetPointCount(); ++i) {
        const PolylinePoint& p = *line->GetPoint(i);
        SCOPED_TRACE(i);
        // Both ends share y = 20.3 and the default projection along z, so the cut has to stay in
        // that plane.
        EXPECT_NEAR(p.GetY(), 20.3, 1e-4);
        // The two ends are the given points; the checks on height, element, order and step length
        // concern what the tracer inserted.
        if (i > 0 && i + 1 < line->GetPointCount()) {
            EXPECT_NEAR(p.GetZ(), hatZ(p.GetX()), 1e-4);
            EXPECT_GE(p.element, 1);
            EXPECT_GE(p.GetX(), line->GetPoint(i - 1)->GetX() - 1e-9);
            EXPECT_LE(p.DistanceTo(*line->GetPoint(i - 1)), 3.0);
        }
    }
}

TEST(GmshParts, SphereBandUndercutIsEverythingBelowTheEquator)
{
    DREVANTO_REQUIRE_PEER(testsupport::Peer::Gmsh);
    testsupport::TempDir dir("polyline_band");
    auto mesh = gmshPart("sphere_band.geo", dir);
    ASSERT_NE(mesh, nullptr);
    // Normals outward, as the part model orients them.
    int below = 0;
    {
        const ElementNormals normals(*mesh);
        for (int e = 1; e <= mesh->GetElementCount(); ++e) {
            double c[3] = {0, 0, 0};
            const int corners = mesh->GetElementNodeCount(e);
            for (int k = 0; k < corners; ++k)
                for (int j = 0; j < 3; ++j)
                    c[j] += mesh->NodeCoords(mesh->ElementNodes(e)[k])[j] / corners;
            const double* n = normals.NormalData(e);
            // Flips an element whose normal points towards the origin, taken as the centre of the
            // sphere. A normal (0, 0, -1) at the centroid (0, 0, 5) gives -5 and is turned round.
            if (n[0] * c[0] + n[1] * c[1] + n[2] * c[2] < 0.0)
                mesh->FlipElement(e);
            // The comparison adds 1 for each element whose corner average lies below z = 0; this
            // is the count the solver has to match.
            below += c[2] < 0.0;
        }
    }
    // Without elements below the equator the comparison of counts would show nothing.
    ASSERT_GT(below, 0);
    AffineTransform frame;
    // Starting at -1 ensures that a count the solver leaves unset cannot equal the positive number
    // of elements below.
    int flags[2] = {0, 0}, count = -1;
    double angle = 0.0;
    OptimalTipping(*mesh).Solve(frame, flags, count, angle);
    EXPECT_GT(frame.Get(2, 2), 0.999);
    EXPECT_EQ(count, below);
    EXPECT_GT(angle, 0.0);
    EXPECT_LT(angle, 10.0);
}

} // namespace
