// The pieces the repair deletes (Multiple Mesh) are handed on with the mesh it
// leaves: a plate beside the main plate, and the pieces it keeps.

#include "MeshCheckCounts.h"
#include "MeshRepairSettings.h"
#include "QZVMeshRepairTool.h"

#include "RepairTestUtil.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using repair_test::HandMesh;

namespace {

// An nx x ny grid of square cells of side h with its corner at (x0, 0).
void Grid(HandMesh& m, double x0, int nx, int ny, double h = 1.0)
{
    const int base = static_cast<int>(m.nodes.size());
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) m.Add(x0 + i * h, j * h);
    auto id = [&](int i, int j) { return base + j * (nx + 1) + i + 1; };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) m.elements.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)});
}

}  // namespace

TEST(DroppedPieces, APieceTheRepairDeletesIsDescribed)
{
    struct Case {
        std::string name;
        HandMesh mesh;
        int elementsLeft;
        std::vector<MeshPiece> dropped;
    };
    std::vector<Case> cases;
    {
        // A 2 x 2 plate 7 beyond a 3 x 3 one: the small plate goes.
        Case c{"a small plate apart", {}, 9, {{4, 4.0, {10, 0, 0}, {12, 2, 0}}}};
        Grid(c.mesh, 0, 3, 3);
        Grid(c.mesh, 10, 2, 2);
        cases.push_back(c);
    }
    {
        Case c{"one plate", {}, 9, {}};
        Grid(c.mesh, 0, 3, 3);
        cases.push_back(c);
    }
    {
        // The second plate's side lies 0.3 beside the first's, its nodes beside
        // the first's side nodes: merged onto them, kept.
        Case c{"a plate merged across a narrow gap", {}, 13, {}};
        Grid(c.mesh, 0, 3, 3);
        Grid(c.mesh, 3.3, 2, 2);
        cases.push_back(c);
    }
    {
        // 16 small cells of 0.25 area beside 9 unit cells: the smaller piece
        // holds more than 0.6 of the elements and is kept.
        Case c{"a piece of most elements", {}, 25, {}};
        Grid(c.mesh, 0, 3, 3);
        Grid(c.mesh, 10, 4, 4, 0.5);
        cases.push_back(c);
    }
    testsupport::TempDir dir("repair-dropped");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NastranMesh nas = repair_test::ThroughNastran(c.mesh, dir.path(), "m");
        auto tool = repair_test::MakeTool(nas);
        MeshCheckCounts counts;
        ASSERT_EQ(tool->Repair(MeshRepairSettings(), counts), 0);
        EXPECT_EQ(tool->GetElementCount(), c.elementsLeft);
        ASSERT_EQ(tool->DroppedPieces().size(), c.dropped.size());
        for (std::size_t i = 0; i < c.dropped.size(); ++i) {
            const MeshPiece& got = tool->DroppedPieces()[i];
            const MeshPiece& want = c.dropped[i];
            EXPECT_EQ(got.elements, want.elements);
            EXPECT_NEAR(got.area, want.area, 1e-6);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(got.lo[k], want.lo[k], 1e-6) << k;
                EXPECT_NEAR(got.hi[k], want.hi[k], 1e-6) << k;
            }
        }
    }
}
