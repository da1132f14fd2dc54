#include "DisplayMesh.h"
#include "FormingLimit.h"
#include "KernelAdapters.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "ResultData.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Two unit quads side by side and a triangle on the right: nodes 1..6 in a
// 3 x 2 grid and node 7 at (3, 0.5, 1).
std::unique_ptr<DisplayMesh> Mesh(int elements)
{
    const int ids[] = {0, 1, 2, 3, 4, 5, 6, 7};
    const double xyz[] = {0, 0, 0, 0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 0, 1, 1, 0, 2, 1, 0, 3, 0.5, 1};
    const int conn[] = {0, 0, 0, 0, 1, 2, 5, 4, 2, 3, 6, 5, 3, 7, 6, 3};
    const int attr[] = {0, 0, 0, 0, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 2};
    const int eids[] = {0, 1, 2, 3};
    const int props[] = {0, 1, 1, 1};
    return std::make_unique<DisplayMesh>(7, elements, 7, elements, ids, eids, props, xyz, conn, attr);
}

TEST(ResultDataTest, EdgesOfOneAndTwoQuads)
{
    struct Case {
        int elements, edges, boundary;
    } cases[] = {{1, 4, 4}, {2, 7, 6}, {3, 9, 7}};
    for (const Case& c : cases) {
        ResultData data;
        data.Build(*Mesh(c.elements));
        EXPECT_EQ(data.edgeCount, c.edges);
        EXPECT_EQ(data.boundaryEdgeCount, c.boundary);
        EXPECT_EQ(data.boundaryChain.back(), c.boundary);
    }
    ResultData data;
    data.Build(*Mesh(3));
    EXPECT_EQ(data.nodes[2]->elements, (std::vector<int>{2, 3}));  // node 3 in elements 2 and 3
    EXPECT_EQ(data.nodes[2]->edges.size(), 3u);
    EXPECT_FLOAT_EQ(data.shortestEdge, 1.0f);
    EXPECT_NEAR(data.longestEdge, std::sqrt(1.25f + 1.0f), 1e-6);
    EXPECT_FLOAT_EQ(data.lowestZ, 0.0f);
    EXPECT_FLOAT_EQ(data.blankOffset, 0.1f);
}

// Records as a result file leaves them: the element's points and one spare record.
TEST(ResultDataTest, AveragingSkipsTheSpareRecordOfAResultFile)
{
    ResultData data;
    data.Build(*Mesh(3));
    for (int k = 0; k < 4; ++k) data.elements[0]->points.push_back(ResultRange(1.0f + k, 0));
    data.elements[0]->points.push_back(ResultRange());
    data.elements[2]->points.push_back(ResultRange(9.0f, 0));
    data.elements[2]->points.push_back(ResultRange());
    data.elements[0]->pointCount = 4;
    data.elements[2]->pointCount = 1;
    data.FinishLoading(0, 0);
    EXPECT_EQ(data.nodes[0]->values.values[0], 1.0f);
    EXPECT_EQ(data.nodes[3]->values.values[0], 4.0f);
    EXPECT_EQ(data.nodes[6]->values.values[0], 9.0f);
    // Neither the element average nor the data range sees the spare record.
    EXPECT_EQ(data.GetElementAverage(0, 0), 2.5f);
    EXPECT_EQ(data.GetElementAverage(2, 0), 9.0f);
    EXPECT_EQ(data.dataMin.values[0], 1.0f);
}

TEST(ResultDataTest, AveragingThinningAndRanges)
{
    ResultData data;
    EXPECT_EQ(data.displayMin.values[2], 0.0f);
    EXPECT_EQ(data.displayMax.values[2], 40.0f);
    data.Build(*Mesh(3));
    // Element 1: four points; element 2: two points (gives its nodes nothing); the triangle: one point.
    for (int k = 0; k < 4; ++k) {
        ResultRange p;
        p.values[0] = 1.0f + k;
        data.elements[0]->points.push_back(p);
    }
    data.elements[1]->points.assign(2, ResultRange(50.0f, 0));
    data.elements[0]->pointCount = 4;
    data.elements[1]->pointCount = 2;
    data.elements[2]->pointCount = 1;
    ResultRange tri;
    tri.values[0] = 9.0f;
    tri.values[1] = -100.0f;  // at or below -99: true strain -5
    tri.values[2] = 0.0f;
    tri.values[7] = 123.0f;   // never averaged
    data.elements[2]->points.push_back(tri);
    data.FinishLoading(0, 0);
    EXPECT_EQ(data.elements[0]->points[0].values[10], 0.0f);  // minor and major 0
    EXPECT_NEAR(data.elements[2]->points[0].values[10], (std::exp(5.0) - 1.0) * 100.0, 1e-1);
    EXPECT_EQ(data.nodes[0]->values.values[0], 1.0f);  // node 1 = point 0 of element 1
    EXPECT_EQ(data.nodes[3]->values.values[0], 4.0f);  // node 4 = corner 4 = point 3
    EXPECT_EQ(data.nodes[6]->values.values[0], 9.0f);  // node 7: the triangle's point
    EXPECT_EQ(data.nodes[2]->values.values[0], 9.0f);  // node 3: element 2 gives nothing
    EXPECT_EQ(data.nodes[6]->values.values[7], 0.0f);
    data.ComputeRanges();
    EXPECT_EQ(data.displayMax.values[0], 9.0f);
    EXPECT_EQ(data.displayMin.values[2], 0.0f);
    EXPECT_EQ(data.displayMax.values[2], 0.0f);
    EXPECT_NEAR(data.EvaluateAtPoint(0, 1, 0.0, 0.0), (1 + 2 + 3 + 4) / 4.0, 1e-6);
    EXPECT_EQ(data.GetElementAverage(1, 0), 50.0f);
    EXPECT_EQ(data.BlankNodeDistance(0, 1), -1.0);
}

// Codes of a safe point and of a split one; the nodes take the codes of the
// last element in order that touches them.
TEST(ResultDataTest, FormingLimitCodesReachTheNodes)
{
    auto mesh = Mesh(3);
    QZVFEModel part;
    BuildFEModel(*mesh, part);
    QZVMaterial material;
    material.m_n = 0.21;
    material.m_r = 1.4;
    material.m_thickness = 0.04;
    material.m_fld0 = 34.33;
    part.SetMaterial(&material);
    ResultData data;
    data.Build(*mesh);
    const float strains[3][2] = {{-2, 5}, {10, 60}, {0, 1}};  // minor, major per element
    for (int e = 0; e < 3; ++e) {
        ResultRange p;
        p.values[1] = strains[e][0];
        p.values[2] = strains[e][1];
        data.elements[static_cast<std::size_t>(e)]->points.assign(e == 0 ? 4 : 1, p);
        data.elements[static_cast<std::size_t>(e)]->pointCount = e == 0 ? 4 : 1;
    }
    data.ComputeFormingLimitValues(part);
    for (int e = 0; e < 3; ++e) {
        int zone = -1, formability = -1;
        EvaluateFormingLimit(material, strains[e][1], strains[e][0], zone, formability);
        EXPECT_EQ(data.elements[static_cast<std::size_t>(e)]->zone, zone);
        EXPECT_EQ(data.elements[static_cast<std::size_t>(e)]->formability, formability);
    }
    EXPECT_NE(data.elements[0]->formability, data.elements[1]->formability);
    // Node 2 lies in elements 1 and 2: element 2 decides; node 7 only in element 3.
    EXPECT_EQ(data.nodes[1]->values.second, data.elements[1]->formability);
    EXPECT_EQ(data.nodes[1]->values.values[14], static_cast<float>(data.elements[1]->formability));
    EXPECT_EQ(data.nodes[6]->values.values[13], static_cast<float>(data.elements[2]->zone));
}

TEST(ResultDataTest, LegendPicks)
{
    ResultData data;
    const int w = 800, h = 600;
    const double b = (h - 35) / 10.0;
    LegendLayout bandsOnly;
    bandsOnly.labelCount = -1;
    bandsOnly.bandCount = 10;
    EXPECT_EQ(data.PickLegendEntry(w - 15, static_cast<int>(5 + 0.5 * b), w, h, bandsOnly), 0);
    LegendLayout labelled;
    labelled.labelCount = 10;
    labelled.bandCount = 10;
    labelled.labelLengths.assign(10, 5);
    EXPECT_EQ(data.PickLegendEntry(w - 15, static_cast<int>((h - 30) - 0.5 * b), w, h, labelled), 31);
    LegendLayout empty;
    empty.bandCount = 10;
    EXPECT_EQ(data.PickLegendEntry(w - 15, 100, w, h, empty), -1);
    EXPECT_TRUE(IsPointOnLegend(w - 15, 100, w, h));
    EXPECT_FALSE(IsPointOnLegend(w - 30, 100, w, h));
}

}  // namespace

// The standard cut around a flat 40 x 10 blank (a fan of triangles): the
// rectangle fits the blank exactly, the trapezoid cut is no rectangle, and a
// result without a cut or released answers with zeros.
TEST(ResultDataTest, StandardCutQueries)
{
    QZVFEModel blank;
    const double corner[4][2] = {{0, 0}, {40, 0}, {40, 10}, {0, 10}};
    for (int i = 0; i < 4; ++i) blank.CreateNode(i + 1, corner[i][0], corner[i][1], 0.0);
    blank.CreateNode(5, 20.0, 5.0, 0.0);
    for (int i = 0; i < 4; ++i) {
        const int ids[4] = {i + 1, (i + 1) % 4 + 1, 5, i + 1};
        blank.CreateElement(QZV_ELEMENT_TRI3, i + 1, ids);
    }

    ResultData data;
    float shorter = -1, longer = -1;
    double box[4] = {-1, -1, -1, -1};
    EXPECT_EQ(data.GetCutArea(), 0.0);
    EXPECT_EQ(data.GetCutUtilisation(), 0.0);
    EXPECT_FALSE(data.HasRectangleCut());
    data.GetCutBoundingBox(box[0], box[1], box[2], box[3]);
    for (double b : box) EXPECT_EQ(b, 0.0);

    data.MakeStandardCut(&blank, 0);
    ASSERT_TRUE(data.HasRectangleCut());
    EXPECT_NEAR(data.GetCutArea(), 400.0, 1e-3);
    EXPECT_NEAR(data.GetCutUtilisation(), 100.0, 1e-3);
    data.GetRectangleCutSides(shorter, longer);
    EXPECT_NEAR(shorter, 10.0f, 1e-4);
    EXPECT_NEAR(longer, 40.0f, 1e-4);
    data.GetCutBoundingBox(box[0], box[1], box[2], box[3]);
    EXPECT_NEAR(box[1] - box[0], 40.0, 1e-6);
    EXPECT_NEAR(box[3] - box[2], 10.0, 1e-6);

    data.MakeStandardCut(&blank, 4);
    EXPECT_FALSE(data.HasRectangleCut());
    data.GetRectangleCutSides(shorter, longer);
    EXPECT_EQ(shorter, 0.0f);
    EXPECT_EQ(longer, 0.0f);
    EXPECT_GT(data.GetCutArea(), 399.0);

    data.Release();
    EXPECT_EQ(data.GetCutArea(), 0.0);
    EXPECT_FALSE(data.HasRectangleCut());
}
