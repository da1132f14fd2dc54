/*
 * Takes a small mesh into a kernel model and back, then copies node positions in both directions
 * and checks the scalar and point-list helpers. The mesh counts nodes and elements from 1 while
 * the model's accessors count from 0, so mesh node 5 is model node 4. Building replaces what the
 * model held, whereas the position copies need equal node counts.
 */
#include "DisplayMesh.h"
#include "KernelAdapters.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVList.h"
#include "QZVNode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(KernelAdaptersTest, MeshToKernelAndBack)
{
    // One triangle and one quad; node 1 has id 0.
    const int ids[] = {0, 0, 20, 30, 40, 50};
    const double xyz[] = {0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0};
    // Four entries per element after four of padding. Both elements repeat a node in the last slot
    // (1 2 3 1 and 2 5 3 3), so the mesh counts two triangles. Node 4 is used by neither, yet it
    // is still carried over.
    const int conn[] = {0, 0, 0, 0, 1, 2, 3, 1, 2, 5, 3, 3};
    const int attr[] = {0, 0, 0, 0, 1, 1, 0, 2, 1, 1, 0, 2};
    const int eids[] = {0, 7, 8};
    const int props[] = {0, 3, 4};
    DisplayMesh mesh(5, 2, 50, 8, ids, eids, props, xyz, conn, attr);
    QZVFEModel model;
    BuildFEModel(mesh, model);
    ASSERT_EQ(model.GetNodeCount(), 5);
    ASSERT_EQ(model.GetElementCount(), 2);
    EXPECT_EQ(model.GetNode(0)->GetLabel(), 1);  // id 0: label = position
    EXPECT_EQ(model.GetNode(1)->GetLabel(), 20);
    EXPECT_EQ(model.GetElement(0)->GetType(), 2);
    // GetID is the position counted from 1, here 3, whereas the label of that node is the mesh id
    // 30.
    EXPECT_EQ(model.GetElement(0)->GetNode(2)->GetID(), 3);
    EXPECT_EQ(model.GetElement(1)->GetPropertyID(), 4);
    EXPECT_EQ(model.GetElement(1)->GetLabel(), 8);
    EXPECT_GE(model.GetBoundaryCount(), 1);

    DisplayMesh* slot = nullptr;
    // Allocates the mesh into the empty slot; the test has to delete it.
    BuildDisplayMeshFromModel(model, slot);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetTriangleCount(), 2);
    EXPECT_EQ(slot->GetNodeId(2), 20);
    EXPECT_EQ(slot->GetHighestNodeId(), 50);
    delete slot;

    // Moving nodes both ways; counts must match.
    model.GetNode(4)->SetZ(3.0);
    ASSERT_TRUE(CopyModelNodesToMesh(model, mesh));
    EXPECT_EQ(mesh.NodeCoords(5)[2], 3.0);
    mesh.NodeCoords(5)[2] = 1.0;
    ASSERT_TRUE(CopyMeshNodesToModel(mesh, model));
    EXPECT_EQ(model.GetNode(4)->GetZ(), 1.0);
    QZVFEModel bigger;
    BuildFEModel(mesh, bigger);
    // Six nodes against the mesh's five, so the copy is refused.
    bigger.CreateNode(99, 9, 9, 9);
    EXPECT_FALSE(CopyMeshNodesToModel(mesh, bigger));
    EXPECT_EQ(bigger.GetNode(0)->GetX(), 0.0);

    // A connectivity entry outside the node list leaves an empty part.
    const int badConn[] = {0, 0, 0, 0, 1, 2, 3, 1, 2, 9, 3, 3};
    DisplayMesh bad(5, 2, 50, 8, ids, eids, props, xyz, badConn, attr);
    // The model still holds the first part, so the zero counts also show that a failed build does
    // not keep the old contents.
    BuildFEModel(bad, model);
    EXPECT_EQ(model.GetNodeCount(), 0);
    EXPECT_EQ(model.GetElementCount(), 0);

    EXPECT_NEAR(ScaleByExp(2.0, 0.5), 2.0 * std::exp(0.5), 1e-15);
    PtrVector<QZVPoint3D> points;
    EXPECT_THROW(CopyPointList(nullptr, points), QZVExceptionNullPointer);
    QZVPoint3D a(1, 2, 3);
    QZVList<QZVPoint3D> list;
    list.Append(&a);
    CopyPointList(&list, points);
    ASSERT_EQ(points.size(), 1u);
    // The list is copied point by point into new objects, which the caller has to purge.
    EXPECT_NE(points[0], &a);
    EXPECT_EQ(points[0]->GetZ(), 3.0);
    PurgePtrVector(points);
}

}  // namespace
