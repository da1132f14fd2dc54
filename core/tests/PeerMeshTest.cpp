// Topology of meshes made by gmsh (the peer mesher) on a plate with three
// round holes: the part model must find the loops that gmsh meshed.

#include "BasicMesh.h"
#include "ElementAdjacency.h"
#include "ElementNormals.h"
#include "FreeEdgeLoops.h"
#include "MeshFixtures.h"
#include "QZVBoundary.h"
#include "QZVEdge.h"
#include "QZVFEModel.h"
#include "QZVNode.h"
#include "Peers.h"
#include "RunProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct GmshPlate {
    BasicMesh mesh;
    std::vector<int> loopNodeCounts; // gmsh's nodes per boundary loop, largest first
};

// Runs the gmsh script; false (with the reason in why) when it fails.
bool MeshWithGmsh(bool quads, GmshPlate& plate, std::string& why)
{
    const testsupport::TempDir dir("core_gmsh");
    const std::filesystem::path out = dir / "plate.txt";
    const testsupport::RunResult run = testsupport::runProgram(
        {testsupport::kPython, std::string(CORE_TEST_DATA) + "/gmsh_plate.py", out.string(), quads ? "1" : "0"});
    // Filled before the check, so the caller can print the reason when the script fails.
    why = run.describe();
    if (!run.ok())
        return false;
    std::ifstream in(out);
    int nodes = 0, elements = 0, loops = 0;
    in >> nodes >> elements >> loops;
    // Entry 0 of both tables is padding; the script's nodes and elements count from 1.
    std::vector<double> xyz(3, 0.0);
    for (int i = 0; i < 3 * nodes; ++i) {
        double v = 0;
        in >> v;
        xyz.push_back(v);
    }
    std::vector<int> conn(4, 0);
    for (int i = 0; i < 4 * elements; ++i) {
        int v = 0;
        in >> v;
        conn.push_back(v);
    }
    for (int i = 0; i < loops; ++i) {
        int v = 0;
        in >> v;
        plate.loopNodeCounts.push_back(v);
    }
    // A failed read leaves the stream in the failed state and the value at 0, so one check after
    // the loops covers every number read, the three counts included.
    if (!in) {
        why = "the script's output is cut short";
        return false;
    }
    plate.mesh = BasicMesh(nodes, elements, xyz.data(), conn.data(), nullptr);
    return true;
}

} // namespace

// The parameter chooses the element shape: true asks the script for quads, false for triangles.
class GmshPlateTopology : public ::testing::TestWithParam<bool> {};

TEST_P(GmshPlateTopology, LoopsEulerAdjacencyAndNormals)
{
    DREVANTO_REQUIRE_PEER(testsupport::Peer::PythonGmsh);
    GmshPlate plate;
    std::string why;
    ASSERT_TRUE(MeshWithGmsh(GetParam(), plate, why)) << why;
    const BasicMesh& mesh = plate.mesh;
    auto model = fixtures::ToModel(mesh);
    model->BuildBoundaries();

    ASSERT_EQ(model->GetBoundaryCount(), 4); // three holes + the rim
    // V - E + F = 1 - h with h = 3 holes. Counting all nodes works only if each one belongs to an
    // element.
    EXPECT_EQ(model->GetNodeCount() - model->GetEdgeCount() + model->GetElementCount(), 1 - 3);
    std::vector<int> sizes;
    for (const QZVBoundary* loop : model->GetBoundaries())
        sizes.push_back(loop->GetNodeCount());
    // Checked before the sort, which destroys the model's own order: the rim has to come first and
    // also has the largest node count.
    EXPECT_EQ(sizes.front(), *std::max_element(sizes.begin(), sizes.end()));
    // Sorting through reverse iterators gives descending order, the order in which the script
    // lists its loops.
    std::sort(sizes.rbegin(), sizes.rend());
    EXPECT_EQ(sizes, plate.loopNodeCounts);
    // The sides are straight, so the perimeter is 2 x (100 + 60) = 320 for any node spacing.
    EXPECT_NEAR(model->GetBoundary(0)->GetPerimeter(), 320.0, 1e-9);

    const ElementAdjacency adjacency(mesh);
    EXPECT_EQ(adjacency.GetEdgeCount(), model->GetEdgeCount());
    int modelFree = 0;
    for (const QZVEdge* edge : model->GetEdges())
        modelFree += edge->IsFree() ? 1 : 0;
    EXPECT_EQ(adjacency.GetFreeEdgeCount(), modelFree);
    // Traced from the mesh tables, without the part model, so the two loop searches check each
    // other.
    const FreeEdgeLoops loops = FreeEdgeLoops::Trace(mesh);
    ASSERT_EQ(loops.GetLoopCount(), 4);
    EXPECT_EQ(loops.GetLoopSize(loops.GetOuterLoop()), plate.loopNodeCounts.front());

    // gmsh orients its elements consistently: nothing to flip.
    BasicMesh copy = mesh;
    // MakeConsistent may change the mesh it is given, hence the copy. It returns 0 on success and
    // calls back for each element it flips.
    ElementNormals normals(copy);
    int flips = 0;
    EXPECT_EQ(normals.MakeConsistent(copy, [&](int) { ++flips; }), 0);
    EXPECT_EQ(flips, 0);

    // Rim normals point out of the plate, hole normals into the holes.
    for (const QZVNode* node : model->GetBoundary(0)->GetNodes()) {
        const QZVPoint3D* n = model->GetBoundaryNormal(node);
        ASSERT_NE(n, nullptr);
        // The strict bounds leave out the corners, where two sides meet and the normal need not
        // follow either of them.
        if (node->GetX() == 0.0 && node->GetY() > 0.0 && node->GetY() < 60.0) {
            EXPECT_NEAR(n->GetX(), -1.0, 1e-12);
        }
        if (node->GetY() == 60.0 && node->GetX() > 0.0 && node->GetX() < 100.0) {
            EXPECT_NEAR(n->GetY(), 1.0, 1e-12);
        }
    }
    // Loop 0 is the rim, so the holes are loops 1 to 3.
    for (int i = 1; i < 4; ++i) {
        const QZVBoundary& hole = *model->GetBoundary(i);
        QZVPoint3D centre;
        // The mean of the loop's nodes lies inside the round hole. A normal that points into the
        // hole then has a negative product with the vector from this centre to its node.
        for (const QZVNode* node : hole.GetNodes())
            centre += *node * (1.0 / hole.GetNodeCount());
        for (const QZVNode* node : hole.GetNodes())
            EXPECT_LT(model->GetBoundaryNormal(node)->Dot(*node - centre), 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cells, GmshPlateTopology, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Quads" : "Triangles"; });
