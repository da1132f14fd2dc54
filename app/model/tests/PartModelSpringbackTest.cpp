// The springback working copy: displacements, moves, alignment, reset,
// export and the alignment points.

#include "DisplayMesh.h"
#include "KernelAdapters.h"
#include "PartModel.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVNode.h"
#include "ResultData.h"
#include "RigidTransforms.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// A 2 x 1 quadrilateral strip with its working copy, display mesh and one
// result record per node.
void MakeSpringbackModel(PartModel& model)
{
    // The nodes are numbered 1 to 6 along x first, so node 5 has index 4 and lies at (1, 2, 0.1).
    // The height 0.1 * i * i bends the strip, giving the nodes at x = 2 a height of 0.4.
    delete model.m_fePart;
    model.m_fePart = QZVFEModel::Create();
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i) model.m_fePart->CreateNode(1 + 3 * j + i, i, 2.0 * j, 0.1 * i * i);
    const int q1[4] = {1, 2, 5, 4}, q2[4] = {2, 3, 6, 5};
    model.m_fePart->CreateElement(QZV_ELEMENT_QUAD4, 1, q1);
    model.m_fePart->CreateElement(QZV_ELEMENT_QUAD4, 2, q2);
    // The working copy is a model of its own, so moves leave the part in place as the reference
    // for the deviations.
    model.m_feSpringback = QZVFEModel::CreateCopy(*model.m_fePart);
    BuildDisplayMeshFromModel(*model.m_feSpringback, model.m_springbackMesh);
    model.m_results = new ResultData();
    for (int i = 0; i < 6; ++i) model.m_results->nodes.push_back(std::make_unique<NodeResult>());
}

float NodeValue(const PartModel& model, int node, int q)
{
    // Node records are indexed from 0, like GetNode, whereas NodeCoords of the display mesh counts
    // from 1.
    return model.m_results->nodes[static_cast<std::size_t>(node)]->values.values[static_cast<std::size_t>(q)];
}

void ExpectDeviation(const PartModel& model, int node, double x, double y, double z)
{
    // Quantities 24 to 26 hold the deviation from the part in x, y and z, and 27 holds its length.
    EXPECT_NEAR(NodeValue(model, node, 24), x, 1e-5) << node;
    EXPECT_NEAR(NodeValue(model, node, 25), y, 1e-5) << node;
    EXPECT_NEAR(NodeValue(model, node, 26), z, 1e-5) << node;
    EXPECT_NEAR(NodeValue(model, node, 27), std::sqrt(x * x + y * y + z * z), 1e-5) << node;
}

}  // namespace

TEST(PartModelSpringback, AlignmentPoints)
{
    PartModel model;
    EXPECT_EQ(model.AddAlignmentPoint(nullptr), 1);
    // Accepted points are allocated because the model keeps the pointer until they are removed or
    // cleared. Refused ones stay with the caller, which is why those below can live on the stack.
    EXPECT_EQ(model.AddAlignmentPoint(new QZVPoint3D(0, 0, 0)), 0);
    QZVPoint3D close(0.000005, 0, 0);
    // A point 0.000005 from an existing one counts as the same and is refused.
    EXPECT_EQ(model.AddAlignmentPoint(&close), 1);
    EXPECT_EQ(model.AddAlignmentPoint(new QZVPoint3D(1, 0, 0)), 0);
    EXPECT_EQ(model.AddAlignmentPoint(new QZVPoint3D(0, 1, 0)), 0);
    QZVPoint3D fourth(5, 5, 5);
    // Three points are the limit, so a fourth is refused however far away it is.
    EXPECT_EQ(model.AddAlignmentPoint(&fourth), 1);
    EXPECT_TRUE(model.HasAlignmentPointAt(1, 0.000005, 0));
    EXPECT_FALSE(model.HasAlignmentPointAt(1, 0.0001, 0));
    EXPECT_EQ(model.RemoveAlignmentPointAt(1, 0, 0), 0);
    EXPECT_EQ(model.m_alignmentPoints.size(), 2u);
    EXPECT_FALSE(model.HasAlignmentPointAt(1, 0, 0));
    // A null entry must not upset the search, which finds nothing near (9, 9, 9) and returns 1.
    model.m_alignmentPoints.push_back(nullptr);
    EXPECT_EQ(model.RemoveAlignmentPointAt(9, 9, 9), 1);
    model.m_alignmentPoints.pop_back();
    model.ClearAlignmentPoints();
    EXPECT_TRUE(model.m_alignmentPoints.empty());
}

// Loaded displacements become the values; a move changes them, a move below
// the threshold only recomputes them, a reset brings the loaded ones back.
TEST(PartModelSpringback, DisplacementsMovesAndReset)
{
    PartModel model;
    MakeSpringbackModel(model);
    std::vector<QZVPoint3D> d;
    for (int i = 0; i < 6; ++i) d.emplace_back(0.0, 0.0, 0.01 * i);
    model.ApplySpringbackDisplacements(d);
    for (int i = 0; i < 6; ++i) ExpectDeviation(model, i, 0, 0, 0.01 * i);
    // The last node has the part height 0.4 and the displacement 0.05.
    EXPECT_NEAR(model.m_feSpringback->GetNode(5)->GetZ(), 0.4 + 0.05, 1e-12);
    // This copy is the state that the reset goes back to, so it is taken after the displacements
    // and before the first move.
    model.m_feSpringbackResult = QZVFEModel::CreateCopy(*model.m_feSpringback);

    EXPECT_EQ(model.TranslateSpringbackPart(1, 2, 2), 0);
    // Deviations add up: node 0 has (1, 2, 2) with length 3, and node 5 has (1, 2, 2.05).
    for (int i = 0; i < 6; ++i) ExpectDeviation(model, i, 1, 2, 2 + 0.01 * i);
    EXPECT_NEAR(model.m_springbackMesh->NodeCoords(1)[0], 1.0, 1e-12);

    // A false value is planted to show that the tiny move recomputes the deviations. They return
    // to (1, 2, 2) without the 0.001, which the tolerance of 1e-5 would notice.
    model.m_results->nodes[0]->values.values[24] = 77.0f;
    EXPECT_EQ(model.TranslateSpringbackPart(0.001, 0.001, 0.001), 0);
    ExpectDeviation(model, 0, 1, 2, 2);

    model.m_rotationCentre.Set(0, 0, 0);
    EXPECT_EQ(model.RotateSpringbackPart(0, 0, 90), 0);
    // A quarter turn about z takes (x, y) to (-y, x), so node 0 goes from (1, 2) to (-2, 1).
    EXPECT_NEAR(model.m_feSpringback->GetNode(0)->GetX(), -2.0, 1e-9);
    EXPECT_NEAR(model.m_feSpringback->GetNode(0)->GetY(), 1.0, 1e-9);

    EXPECT_TRUE(model.ResetSpringbackPart());
    for (int i = 0; i < 6; ++i) ExpectDeviation(model, i, 0, 0, 0.01 * i);
    EXPECT_NEAR(model.m_springbackMesh->NodeCoords(6)[2], 0.45, 1e-12);

    // The factor applies to the displacement and not to the part: 0.4 + 0 * 0.05 = 0.4, and with
    // factor 10 it is 0.4 + 10 * 0.05 = 0.9.
    model.ScaleSpringbackMesh(0.0f);
    EXPECT_NEAR(model.m_springbackMesh->NodeCoords(6)[2], 0.4, 1e-6);
    model.ScaleSpringbackMesh(10.0f);
    EXPECT_NEAR(model.m_springbackMesh->NodeCoords(6)[2], 0.9, 1e-6);

    PartModel none;
    EXPECT_EQ(none.TranslateSpringbackPart(1, 0, 0), 1);
    EXPECT_EQ(none.RotateSpringbackPart(1, 0, 0), 1);
    EXPECT_EQ(none.AlignSpringbackByPoints(), 1);
    EXPECT_FALSE(none.ResetSpringbackPart());
}

// A working copy turned and shifted away lands back on the part by three
// picks on part nodes; picks already on the copy move nothing.
TEST(PartModelSpringback, ThreePointAlignment)
{
    PartModel model;
    MakeSpringbackModel(model);
    // The picks at (0, 0, 0), (2, 0, 0.4) and (1, 2, 0.1) do not lie on one line, so they fix a
    // rigid position.
    model.m_alignmentPoints = {new QZVPoint3D(*model.m_fePart->GetNode(0)), new QZVPoint3D(*model.m_fePart->GetNode(2)),
                               new QZVPoint3D(*model.m_fePart->GetNode(4))};
    EXPECT_EQ(model.AlignSpringbackByPoints(), 0);
    for (int i = 0; i < 6; ++i) ExpectDeviation(model, i, 0, 0, 0);

    // These helpers move the copy alone; the node values and the display mesh are brought back in
    // step by the alignment.
    RotateModelAboutPoint(model.m_feSpringback, QZVPoint3D(1, 1, 0), 10, -20, 35);
    TranslateModel(model.m_feSpringback, 3, -1, 0.5);
    model.m_results->nodes[3]->values.values[27] = 0.0f;
    EXPECT_EQ(model.AlignSpringbackByPoints(), 0);
    for (int i = 0; i < 6; ++i) ExpectDeviation(model, i, 0, 0, 0);
    EXPECT_NEAR(model.m_springbackMesh->NodeCoords(6)[1], 2.0, 1e-9);

    model.ClearAlignmentPoints();
    model.m_alignmentPoints = {new QZVPoint3D(0, 0, 0), new QZVPoint3D(1, 0, 0.1)};
    // Two points leave a rotation about their line open, so the alignment reports failure.
    EXPECT_EQ(model.AlignSpringbackByPoints(), 1);
}

TEST(PartModelSpringback, NastranExport)
{
    testsupport::TempDir dir;
    PartModel model;
    // A model without a working copy has nothing to export and returns 1.
    EXPECT_EQ(model.ExportSpringbackNastran(dir.path() / "none.nas", 1), 1);
    MakeSpringbackModel(model);
    const auto file = dir.path() / "springback.nas";
    ASSERT_EQ(model.ExportSpringbackNastran(file, 1), 0);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    int grids = 0;
    // Searching backwards from position 0 matches only at the start of a line, and the result adds
    // 0 or 1. Six nodes should give six such lines.
    for (std::string line; std::getline(text, line);) grids += line.rfind("GRID", 0) == 0;
    EXPECT_EQ(grids, 6);
    // The folder does not exist, so the file cannot be opened; the failure has to leave an error
    // text too.
    EXPECT_EQ(model.ExportSpringbackNastran(dir.path() / "missing" / "x.nas", 1), 1);
    EXPECT_FALSE(model.GetLastError().empty());
}
