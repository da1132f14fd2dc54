// Checking and repairing the part and binder meshes; node coordinates from
// the mesh into the finite-element part.

#include "GridMesh.h"
#include "MeshCheckCounts.h"
#include "MeshRepairSettings.h"
#include "PartModel.h"
#include "QZVNode.h"

#include <gtest/gtest.h>

namespace {

// A 2 x 2 grid of quads plus one node that no element uses.
DisplayMesh* GridWithFreeNode() { return GridMesh(2, 2, UnitSquares, {}, 100, {{5.0, 5.0, 0.0}}).release(); }

}  // namespace

// The check counts the free node and leaves the mesh; the repair drops it
// and the control takes the new counts; the binder repair leaves the control.
TEST(PartModelMesh, CheckAndRepair)
{
    const MeshRepairSettings settings;
    PartModel model;
    MeshCheckCounts counts;
    std::vector<MeshPiece> dropped;
    EXPECT_EQ(model.CheckMesh(settings, counts), 1);
    EXPECT_EQ(model.RepairMesh(settings, counts, dropped), 1);
    EXPECT_EQ(model.RepairBinderMesh(settings), 1);

    model.m_mesh = GridWithFreeNode();
    ASSERT_EQ(model.CheckMesh(settings, counts), 0);
    EXPECT_EQ(counts.GetCount(1), 1);
    EXPECT_EQ(model.m_mesh->GetNodeCount(), 10);

    MeshCheckCounts left;
    ASSERT_EQ(model.RepairMesh(settings, left, dropped), 0);
    EXPECT_TRUE(dropped.empty());
    EXPECT_EQ(left.GetDefectKindCount(), 0);
    EXPECT_EQ(model.m_mesh->GetNodeCount(), 9);
    EXPECT_EQ(model.m_analysisControl.GetValue(1), 9);
    EXPECT_EQ(model.m_analysisControl.GetValue(2), 4);

    model.m_binderMesh.reset(GridWithFreeNode());
    model.m_analysisControl.SetValue(1, 77);
    ASSERT_EQ(model.RepairBinderMesh(settings), 0);
    EXPECT_EQ(model.m_binderMesh->GetNodeCount(), 9);
    EXPECT_EQ(model.m_analysisControl.GetValue(1), 77);

    // A mesh without elements cannot be checked: a failure, not a crash.
    const int ids[] = {0, 1};
    const double xyz[] = {0, 0, 0, 1, 1, 1};
    delete model.m_mesh;
    model.m_mesh = new DisplayMesh(1, 0, 1, 0, ids, nullptr, nullptr, xyz, nullptr, nullptr);
    EXPECT_EQ(model.CheckMesh(settings, counts), 1);
    EXPECT_EQ(model.RepairMesh(settings, counts, dropped), 1);
    EXPECT_FALSE(model.GetLastError().empty());
}

TEST(PartModelMesh, NodesFollowTheMesh)
{
    PartModel model;
    EXPECT_FALSE(model.UpdatePartFromMesh());
    model.m_mesh = GridMesh(2, 2, UnitSquares).release();
    BuildFEModel(*model.m_mesh, *model.GetFePart());
    model.m_mesh->NodeCoords(5)[2] = 0.5;
    ASSERT_TRUE(model.UpdatePartFromMesh());
    EXPECT_EQ(model.m_fePart->GetNode(4)->GetZ(), 0.5);

    delete model.m_mesh;
    model.m_mesh = GridWithFreeNode();
    EXPECT_FALSE(model.UpdatePartFromMesh());
    EXPECT_EQ(model.m_fePart->GetNode(4)->GetZ(), 0.5);
}
