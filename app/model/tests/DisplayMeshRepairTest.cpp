/*
 * Checks and repairs a small quad grid that has one unused node, then looks up the edges at each
 * node of the same grid. The mesh goes into the repair object as a raw pointer and is fetched back
 * with TakeRepairedMesh before that object is destroyed. Nodes, elements and edges are numbered
 * from 1, so slot 0 of the arrays is filler.
 */
#include "GridMesh.h"
#include "DisplayMeshRepair.h"
#include "ElementAdjacency.h"
#include "MeshCheckCounts.h"
#include "MeshRepairSettings.h"
#include "NodeEdgeMap.h"
#include "QZVException.h"

#include <gtest/gtest.h>

namespace {

// A 2 x 2 grid of quads plus one node that no element uses.
DisplayMesh* GridWithFreeNode() { return GridMesh(2, 2, UnitSquares, {}, 100, {{5.0, 5.0, 0.0}}).release(); }

TEST(DisplayMeshRepairTest, CheckAndTakeTheMeshBack)
{
    DisplayMesh* mesh = GridWithFreeNode();
    {
        DisplayMeshRepair repair(mesh);
        MeshRepairSettings settings;
        MeshCheckCounts counts;
        ASSERT_EQ(repair.Check(settings, counts), 0);
        EXPECT_EQ(counts.GetCount(1), 1);  // the free node
        ASSERT_EQ(repair.TakeRepairedMesh(), 0);
        // Copied out inside the block because repair, and its member with it, ends at the brace.
        mesh = repair.mesh;  // the caller owns it now
    }
    EXPECT_EQ(mesh->GetElementCount(), 4);
    EXPECT_EQ(mesh->GetQuadCount(), 4);
    EXPECT_NEAR(mesh->GetNodeNormal(5)[2], 1.0, 1e-12);
    delete mesh;

    // The repair takes the free node out.
    mesh = GridWithFreeNode();
    {
        DisplayMeshRepair repair(mesh);
        MeshRepairSettings settings;
        MeshCheckCounts counts;
        ASSERT_EQ(repair.Repair(settings, counts), 0);
        // The counts describe the mesh after the repair, so the free node no longer shows up.
        EXPECT_EQ(counts.GetDefectKindCount(), 0) << counts.FormatEntry(1);
        ASSERT_EQ(repair.TakeRepairedMesh(), 0);
        mesh = repair.mesh;
    }
    EXPECT_EQ(mesh->GetNodeCount(), 9);
    EXPECT_EQ(mesh->GetElementCount(), 4);
    delete mesh;

    EXPECT_THROW(DisplayMeshRepair(nullptr), QZVExceptionNullPointer);
    const int ids[] = {0, 1};
    const double xyz[] = {0, 0, 0, 1, 1, 1};
    DisplayMesh nodesOnly(1, 0, 1, 0, ids, nullptr, nullptr, xyz, nullptr, nullptr);
    // Braces are needed: with parentheses the statement would declare a reference named nodesOnly.
    EXPECT_THROW(DisplayMeshRepair{&nodesOnly}, QZVExceptionInput);
}

TEST(DisplayMeshRepairTest, NodeEdgeMapOfAGrid)
{
    std::unique_ptr<DisplayMesh> mesh(GridWithFreeNode());
    ElementAdjacency adjacency(*mesh);
    const int edges = adjacency.GetEdgeCount();
    ASSERT_EQ(edges, 12);
    std::vector<int> first(static_cast<std::size_t>(edges) + 1), second(first.size());
    for (int e = 1; e <= edges; ++e) adjacency.GetEdgeNodes(e, first[static_cast<std::size_t>(e)], second[static_cast<std::size_t>(e)]);
    NodeEdgeMap map(*mesh, edges, first.data(), second.data());
    // Corners have 2 edges, side middles 3, the centre 4 and the free node 0; the sum 24 is twice
    // the 12 edges.
    const int expected[] = {0, 2, 3, 2, 3, 4, 3, 2, 3, 2, 0};
    for (int v = 1; v <= 10; ++v) EXPECT_EQ(map.GetEdgeCountAt(v), expected[v]) << v;
    for (int k = 0; k < map.GetEdgeCountAt(5); ++k) {
        const int e = map.GetEdgeAt(5, k);
        EXPECT_TRUE(first[static_cast<std::size_t>(e)] == 5 || second[static_cast<std::size_t>(e)] == 5);
    }
}

}  // namespace
