// Safety margins, forming displacements, the part at its initial position
// and element directions.

#include "PartModel.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "QZVNode.h"
#include "ResultData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Triangle (0,0,0) (2,0,0) (0,3,0) plus the unattached node 4, with one
// result record per node.
void MakeTriangleModel(PartModel& model, QZVMaterial* material)
{
    delete model.m_fePart;
    model.m_fePart = QZVFEModel::Create();
    model.m_fePart->CreateNode(1, 0, 0, 0);
    model.m_fePart->CreateNode(2, 2, 0, 0);
    model.m_fePart->CreateNode(3, 0, 3, 0);
    model.m_fePart->CreateNode(4, 5, 5, 5);
    const int tri[3] = {1, 2, 3};
    model.m_fePart->CreateElement(QZV_ELEMENT_TRI3, 1, tri)->SetMaterial(material);
    model.m_results = new ResultData();
    for (int i = 0; i < 4; ++i) model.m_results->nodes.push_back(std::make_unique<NodeResult>());
}

float Value(const PartModel& model, int node, int q)
{
    return model.m_results->nodes[static_cast<std::size_t>(node)]->values.values[static_cast<std::size_t>(q)];
}

}  // namespace

// Limit curve 30 at minor 0 rising to 50 at minor 20 (40 at minor 10); a
// flat zero curve and a missing material give 1; a node without element
// keeps its value.
TEST(PartModelDerived, SafetyMargins)
{
    struct Case {
        double flc0, flc20;
        bool withMaterial;
        float minor, major, want;
    };
    const Case cases[] = {
        {30, 50, true, 10, 20, 0.5f},
        {30, 50, true, 0, 45, -0.5f},
        {0, 0, true, 10, 20, 1.0f},
        {30, 50, false, 10, 20, 1.0f},
    };
    for (const Case& c : cases) {
        QZVMaterial material;
        material.AddFlcPoint(0, c.flc0);
        material.AddFlcPoint(20, c.flc20);
        PartModel model;
        MakeTriangleModel(model, c.withMaterial ? &material : nullptr);
        for (auto& n : model.m_results->nodes) {
            n->values.values[1] = c.minor;
            n->values.values[2] = c.major;
            n->values.values[12] = 7.0f;
        }
        EXPECT_EQ(model.ComputeSafetyMargins(), 4);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(Value(model, i, 12), c.want, 1e-6) << c.minor << " " << c.major;
        EXPECT_EQ(Value(model, 3, 12), 7.0f);
    }
    PartModel empty;
    EXPECT_EQ(empty.ComputeSafetyMargins(), 0);
    EXPECT_EQ(empty.ComputeFormingDisplacements(), 0);
}

// A 3-4-12 move: 3, 4, 12 along the axes, 5 in the plane, 13 in space; a
// node that has not moved gets zeros.
TEST(PartModelDerived, FormingDisplacements)
{
    PartModel model;
    MakeTriangleModel(model, nullptr);
    float* start = model.m_results->nodes[1]->initial;
    start[0] = -1.0f, start[1] = -4.0f, start[2] = -12.0f;
    for (int k = 0; k < 3; ++k) model.m_results->nodes[2]->initial[k] = k == 1 ? 3.0f : 0.0f;
    EXPECT_EQ(model.ComputeFormingDisplacements(), 4);
    const float moved[5] = {3, 4, 12, 5, 13};
    for (int q = 0; q < 5; ++q) {
        EXPECT_FLOAT_EQ(Value(model, 1, 19 + q), moved[q]);
        EXPECT_EQ(Value(model, 2, 19 + q), 0.0f);
    }
}

// Node i of the copy sits at the initial position of record i; the blank
// itself keeps its nodes; without blank or results there is no copy.
TEST(PartModelDerived, InitialPositionPart)
{
    PartModel model;
    EXPECT_EQ(model.BuildInitialPositionPart(), nullptr);
    MakeTriangleModel(model, nullptr);
    EXPECT_EQ(model.BuildInitialPositionPart(), nullptr);
    model.m_feBlank = QZVFEModel::CreateCopy(*model.m_fePart);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) model.m_results->nodes[static_cast<std::size_t>(i)]->initial[k] = 10.0f * i + k;
    const std::unique_ptr<QZVFEModel> copy = model.BuildInitialPositionPart();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetNodeCount(), 4);
    EXPECT_EQ(copy->GetElementCount(), 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(copy->GetNode(i)->GetX(), 10.0 * i);
        EXPECT_EQ(copy->GetNode(i)->GetZ(), 10.0 * i + 2);
    }
    EXPECT_EQ(model.m_feBlank->GetNode(1)->GetX(), 2.0);
}

// Angle 0 runs along the first edge, pi/2 turns away from the third node;
// null, two-node-short and collinear elements fail with a zero direction.
TEST(PartModelDerived, ElementDirection)
{
    std::unique_ptr<QZVFEModel> fe(QZVFEModel::Create());
    fe->CreateNode(1, 0, 0, 0);
    fe->CreateNode(2, 2, 0, 0);
    fe->CreateNode(3, 0, 3, 0);
    fe->CreateNode(4, 4, 0, 0);
    const int good[3] = {1, 2, 3}, flat[3] = {1, 2, 4};
    const QZVElement* e = fe->CreateElement(QZV_ELEMENT_TRI3, 1, good);
    const QZVElement* line = fe->CreateElement(QZV_ELEMENT_TRI3, 2, flat);
    struct Case {
        const QZVElement* element;
        double angle;
        int status;
        double x, y;
    };
    const Case cases[] = {
        {e, 0.0, 0, 1, 0},
        {e, std::numbers::pi / 2, 0, 0, -1},
        {e, std::numbers::pi / 4, 0, std::sqrt(0.5), -std::sqrt(0.5)},
        {line, 0.3, 1, 0, 0},
        {nullptr, 0.3, 1, 0, 0},
    };
    for (const Case& c : cases) {
        QZVPoint3D d;
        EXPECT_EQ(ComputeElementDirection(c.element, c.angle, d), c.status);
        EXPECT_NEAR(d.GetX(), c.x, 1e-12);
        EXPECT_NEAR(d.GetY(), c.y, 1e-12);
        EXPECT_NEAR(d.GetZ(), 0.0, 1e-12);
    }
}
