// Safety margins, forming displacements, the part at its initial position
// and element directions.

#include "PartModel.h"
#include "ProbeThinning.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "QZVNode.h"
#include "ResultData.h"
#include "SmallResultPart.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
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

// The sheet a result node was formed from: its element's material, none for
// a node without element, outside the records or without material.
TEST(PartModelDerived, SheetThicknessAtANode)
{
    QZVMaterial material;
    material.m_thickness = 0.039370;
    PartModel model;
    MakeTriangleModel(model, &material);
    for (const int i : {0, 1, 2}) EXPECT_EQ(SheetThicknessAtNode(model, i), 0.039370) << i;
    for (const int i : {3, 4, -1}) EXPECT_EQ(SheetThicknessAtNode(model, i), 0.0) << i;
    MakeTriangleModel(model, nullptr);
    EXPECT_EQ(SheetThicknessAtNode(model, 0), 0.0);
    EXPECT_EQ(SheetThicknessAtNode(PartModel(), 0), 0.0);
    // 0.892810 of 1 mm: 10.719 % thinner; thicker reads positive; nothing without both.
    EXPECT_NEAR(ThicknessStrainOfThickness(0.892810 / 25.4, 1.0 / 25.4), -10.719, 1e-9);
    EXPECT_NEAR(ThicknessStrainOfThickness(1.02, 1.0), 2.0, 1e-9);
    EXPECT_EQ(ThicknessStrainOfThickness(0.0, 1.0), 0.0);
    EXPECT_EQ(ThicknessStrainOfThickness(1.0, 0.0), 0.0);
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

namespace {

using V3 = std::array<double, 3>;

V3 Along(const V3& o, const V3& a, double s, const V3& b, double t)
{
    return {o[0] + s * a[0] + t * b[0], o[1] + s * a[1] + t * b[1], o[2] + s * a[2] + t * b[2]};
}

double Dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Angle from the first axis towards the second of the major principal
// direction of the strain (exx, eyy, engineering shear gxy).
double MajorDirection(double exx, double eyy, double gxy) { return 0.5 * std::atan2(gxy, exx - eyy); }

}  // namespace

// One in-plane strain state on a sheet tilted 30 degrees about x, seen by two
// quadrilaterals whose first edges differ by 45 degrees: each element's angle
// is the principal direction in its own edge frame, turned the other way (the
// solver's sign). Both segments must lie along the one principal direction
// of the state, half as long as the major-strain ratio; a collinear element
// gets a point at its centre.
TEST(PartModelDerived, StrainDirectionsFollowTheMajorPrincipalDirection)
{
    const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
    const V3 u{1, 0, 0}, v{0, c, s};
    const double r = std::sqrt(0.5);
    const V3 aa = Along({0, 0, 0}, u, r, v, r), bb = Along({0, 0, 0}, u, -r, v, r);
    // The state in the (u, v) frame and in the (aa, bb) frame turned by 45 degrees.
    const double exx = 0.10, eyy = -0.02, gxy = 0.08;
    const double cs = 0.5;  // cos 45 sin 45
    const double eaa = exx * 0.5 + eyy * 0.5 + gxy * cs, ebb = exx * 0.5 + eyy * 0.5 - gxy * cs;
    const double gab = -2.0 * (exx - eyy) * cs;

    PartModel model;
    model.m_fePart = QZVFEModel::Create();
    const V3 corners[10] = {
        Along({0, 0, 0}, u, 0, v, 0), Along({0, 0, 0}, u, 2, v, 0), Along({0, 0, 0}, u, 2, v, 2),
        Along({0, 0, 0}, u, 0, v, 2), Along({5, 0, 0}, aa, 0, bb, 0), Along({5, 0, 0}, aa, 2, bb, 0),
        Along({5, 0, 0}, aa, 2, bb, 2), Along({5, 0, 0}, aa, 0, bb, 2), {9, 0, 0}, {11, 0, 0}};
    for (int i = 0; i < 10; ++i) model.m_fePart->CreateNode(i + 1, corners[i][0], corners[i][1], corners[i][2]);
    const int first[4] = {1, 2, 3, 4}, second[4] = {5, 6, 7, 8}, flat[3] = {9, 10, 1};
    model.m_fePart->CreateElement(QZV_ELEMENT_QUAD4, 1, first);
    model.m_fePart->CreateElement(QZV_ELEMENT_QUAD4, 2, second);
    model.m_fePart->CreateElement(QZV_ELEMENT_TRI3, 3, flat);
    EXPECT_EQ(model.BuildStrainDirectionDisplay(), 0);
    EXPECT_EQ(model.m_strainDirectionDisplay, nullptr);

    model.m_results = new ResultData();
    model.m_results->elementCount = 3;
    const double angles[3] = {-MajorDirection(exx, eyy, gxy), -MajorDirection(eaa, ebb, gab), 0.3};
    const float majors[3] = {20.0f, -10.0f, 5.0f};
    for (int e = 0; e < 3; ++e) {
        auto record = std::make_unique<ElementResult>();
        record->points.resize(4);
        record->pointCount = 4;
        for (ResultRange& p : record->points) {
            p.values[5] = static_cast<float>(angles[e]);
            p.values[2] = majors[e];
        }
        model.m_results->elements.push_back(std::move(record));
    }
    const V3 centres[3] = {Along({0, 0, 0}, u, 1, v, 1), Along({5, 0, 0}, aa, 1, bb, 1),
                            {(9.0 + 11.0 + corners[0][0]) / 3, 0, 0}};
    const double psi = MajorDirection(exx, eyy, gxy);
    const V3 major = Along({0, 0, 0}, u, std::cos(psi), v, std::sin(psi));
    for (const float scale : {1.0f, 0.0f}) {
        for (auto& record : model.m_results->elements)
            for (ResultRange& p : record->points) p.values[2] *= scale;
        ASSERT_EQ(model.BuildStrainDirectionDisplay(), 3);
        const StrainDirectionDisplay& d = *model.m_strainDirectionDisplay;
        ASSERT_EQ(d.starts.size(), 3u);
        ASSERT_EQ(d.ends.size(), 3u);
        // Half-lengths: major strain over the largest |major|; 1 when all are 0.
        const double halves[3] = {1.0, scale > 0.0f ? 0.5 : 1.0, 0.0};
        for (int e = 0; e < 3; ++e) {
            const auto& p = d.starts[static_cast<std::size_t>(e)];
            const auto& q = d.ends[static_cast<std::size_t>(e)];
            const V3 half{(p[0] - q[0]) / 2, (p[1] - q[1]) / 2, (p[2] - q[2]) / 2};
            for (std::size_t k = 0; k < 3; ++k) {
                EXPECT_NEAR((p[k] + q[k]) / 2, centres[e][k], 1e-12) << e;
            }
            EXPECT_NEAR(std::sqrt(Dot(half, half)), halves[e], 1e-6) << e << " " << scale;
            if (e < 2) {
                EXPECT_NEAR(std::fabs(Dot(half, major)), halves[e], 1e-6) << e << " " << scale;
            }
        }
    }
}

// Each boundary node gets one red line ending at the part node: without
// binder it starts at the blank node lowered to the blank display level,
// with a curved binder at the node's initial position; the inner node gets none.
TEST(PartModelDerived, DrawInLinesRunFromTheBlankEdgeToThePartEdge)
{
    for (const bool binder : {false, true}) {
        PartModel model;
        MakeSmallResultPart(model, true);
        if (binder) model.m_feBinder.reset(QZVFEModel::CreateCopy(*model.m_fePart));
        model.BuildDrawInDisplay();
        ASSERT_NE(model.m_drawInDisplay, nullptr);
        const LineSetDisplay& d = *model.m_drawInDisplay;
        EXPECT_EQ(d.colour, (std::array<float, 3>{1.0f, 0.0f, 0.0f}));
        ASSERT_EQ(d.starts.size(), 8u);
        ASSERT_EQ(d.ends.size(), 8u);
        std::size_t line = 0;
        for (int n = 0; n < 9; ++n) {
            if (n == 4) continue;
            const QZVNode& p = *model.m_fePart->GetNode(n);
            const std::array<double, 3> end{p.GetX(), p.GetY(), p.GetZ()};
            const std::array<double, 3> start = binder ? std::array<double, 3>{1.2 * p.GetX(), 1.2 * p.GetY(), -3.0}
                                                       : std::array<double, 3>{1.5 * p.GetX(), 1.5 * p.GetY(), 0.75};
            for (std::size_t k = 0; k < 3; ++k) {
                EXPECT_NEAR(d.starts[line][k], start[k], 1e-6) << binder << " node " << n;
                EXPECT_EQ(d.ends[line][k], end[k]) << binder << " node " << n;
            }
            ++line;
        }
    }
}

// No blank and no binder, or a binder without blank to copy: the display
// stays as it was.
TEST(PartModelDerived, DrawInLinesNeedABlank)
{
    for (const bool binder : {false, true}) {
        PartModel model;
        MakeSmallResultPart(model, false);
        if (binder) model.m_feBinder.reset(QZVFEModel::CreateCopy(*model.m_fePart));
        model.BuildDrawInDisplay();
        EXPECT_EQ(model.m_drawInDisplay, nullptr) << binder;
        model.m_drawInDisplay = std::make_unique<LineSetDisplay>();
        const LineSetDisplay* kept = model.m_drawInDisplay.get();
        model.BuildDrawInDisplay();
        EXPECT_EQ(model.m_drawInDisplay.get(), kept) << binder;
        EXPECT_TRUE(kept->starts.empty());
    }
}
