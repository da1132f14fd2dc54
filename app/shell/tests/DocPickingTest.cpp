#include "ShellTestSupport.h"

#include "GridMesh.h"
#include "PartModel.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "ResultData.h"
#include "SelectionSet.h"

#include <gtest/gtest.h>

namespace {

TEST(DocPicking, ResultProbeTakesTheNearestNodeWithinEightPixels)
{
    ShellFolders f;
    CDrevantoDoc doc(f.Paths());
    float value = -1.0f, thickness = -1.0f;
    doc.GetResultValueAtPoint(0, 0, value, thickness);  // no model
    EXPECT_EQ(value, 0.0f);
    doc.m_partModel = std::make_unique<PartModel>();
    auto* results = new ResultData;
    doc.m_partModel->m_results = results;
    struct Node {
        int x, y;
        float major, thickness;
        int zone;
    } nodes[] = {{109, 100, 50.0f, 0.9f, 3}, {104, 104, 20.0f, 1.0f, 2}, {96, 96, 30.0f, 1.1f, 1}};
    for (const Node& n : nodes) {
        auto r = std::make_unique<NodeResult>();
        r->partWindow[0] = n.x;
        r->partWindow[1] = n.y;
        r->values.values[2] = n.major;
        r->values.values[0] = n.thickness;
        r->values.first = n.zone;
        results->nodes.push_back(std::move(r));
    }
    doc.m_resultQuantity = 2;
    doc.GetResultValueAtPoint(100, 100, value, thickness);
    EXPECT_EQ(value, 20.0f);  // (109, 100) is 9 pixels off in x; the first of two at distance 8
    EXPECT_EQ(thickness, 1.0f);
    doc.m_resultQuantity = 13;
    doc.GetResultValueAtPoint(108, 100, value, thickness);
    EXPECT_EQ(value, 3.0f);
    doc.GetResultValueAtPoint(200, 200, value, thickness);
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(thickness, 0.0f);
}

// The thinning read out at a node is that of the thickness read out beside it,
// against the node's sheet (the strains gave 10.66 % beside 0.892810 mm of 1
// mm); where the sheet is not known, or the material changed since the solve
// (a thickness typed is not the solved sheet's), the node's value as before.
TEST(DocPicking, TheThinningProbedIsTheThicknessProbedBesideIt)
{
    ShellFolders f;
    CDrevantoDoc doc(f.Paths());
    doc.m_partModel = std::make_unique<PartModel>();
    PartModel& model = *doc.m_partModel;
    auto* results = new ResultData;
    model.m_results = results;
    const float mm = 1.0f / 25.4f;
    struct Node {
        int x;
        float thinning, thickness;
    } nodes[] = {{100, -10.660713f, 0.892810f * mm}, {200, 1.0f, 1.02f * mm}, {300, -10.0f, 0.9f * mm}};
    for (const Node& n : nodes) {
        auto r = std::make_unique<NodeResult>();
        r->partWindow[0] = n.x;
        r->partWindow[1] = 100;
        r->values.values[10] = n.thinning;
        r->values.values[0] = n.thickness;
        r->values.values[2] = 7.0f;
        results->nodes.push_back(std::move(r));
    }
    QZVMaterial sheet;
    sheet.m_thickness = 1.0 / 25.4;
    const auto fePart = [&model, &sheet](bool withMaterial) {
        delete model.m_fePart;
        model.m_fePart = QZVFEModel::Create();
        for (int id = 1; id <= 3; ++id) model.m_fePart->CreateNode(id, id, 0, 0);
        model.m_fePart->CreateNode(4, 1, 1, 0);
        const int tri[3] = {1, 2, 4};
        model.m_fePart->CreateElement(QZV_ELEMENT_TRI3, 1, tri)->SetMaterial(withMaterial ? &sheet : nullptr);
    };
    struct Case {
        bool part, material;
        int quantity, x;
        float value;
        bool materialChanged = false;
    } cases[] = {
        {true, true, 10, 100, -10.719f},   // of 1 mm, 0.892810 mm is 10.719 % thinner
        {true, true, 10, 200, 2.0f},       // thicker
        {true, true, 10, 300, -10.0f},     // node 3 belongs to no element: its value
        {true, true, 2, 100, 7.0f},        // other quantities as they are
        {true, false, 10, 100, -10.660713f},
        {false, false, 10, 100, -10.660713f},
        {true, true, 10, 100, -10.660713f, true},  // the sheet typed anew since the solve
    };
    for (const Case& c : cases) {
        doc.MarkFormingResultsComputed();
        if (c.materialChanged)
            doc.MarkMaterialChanged();
        SCOPED_TRACE(::testing::Message() << c.quantity << " at " << c.x << (c.material ? " with sheet" : ""));
        if (c.part)
            fePart(c.material);
        else {
            delete model.m_fePart;
            model.m_fePart = nullptr;
        }
        doc.m_resultQuantity = c.quantity;
        float value = 0.0f, thickness = 0.0f;
        doc.GetResultValueAtPoint(c.x, 100, value, thickness);
        EXPECT_NEAR(value, c.value, 1e-4f);
        EXPECT_EQ(thickness, nodes[(c.x - 100) / 100].thickness);
    }
    delete model.m_fePart;
    model.m_fePart = nullptr;
}

TEST(DocPicking, MeshNodePickAndHoleForwarders)
{
    ShellFolders f;
    RecordingUi ui;
    CDrevantoDoc doc(f.Paths(), &ui);
    EXPECT_EQ(doc.GetSelectionMode(), -1);
    EXPECT_EQ(doc.PickAt(1, 1, 0, -1), 0);
    doc.m_partModel = std::make_unique<PartModel>();
    PartModel& m = *doc.m_partModel;
    m.m_mesh = GridMesh(3, 3, UnitSquares, [](int i, int j) { return i == 1 && j == 1; }).release();
    // Top view: model (x, y) at window (100 x, 100 y).
    const double ortho[16] = {2.0 / 3.0, 0, 0, 0, 0, 2.0 / 3.0, 0, 0, 0, 0, -0.1, 0, -1, -1, 0, 1};
    std::copy(ortho, ortho + 16, doc.m_viewState.projection);
    doc.m_viewState.viewport[2] = doc.m_viewState.viewport[3] = 300;
    doc.SetPickKind(4);
    EXPECT_EQ(doc.PickAt(102, 198, 0, 12), 603);
    EXPECT_EQ(m.m_selection->GetMeshPick()[0], 10);  // node (1, 2)
    EXPECT_EQ(ui.hints.back(), 99);
    EXPECT_EQ(doc.FindHolesInMesh(), 0);
    ASSERT_EQ(doc.GetHoleCount(), 1);
    EXPECT_EQ(doc.GetHoleNodeCount(0), 4);
    EXPECT_EQ(doc.GetHoleNode(0, 9), 0);
    EXPECT_EQ(doc.IsHoleSelected(0), 1);  // a hole found is selected
    doc.ToggleHoleOfNode(doc.GetHoleNode(0, 0));
    EXPECT_EQ(doc.IsHoleSelected(0), 0);
    doc.SelectAllHoles();
    EXPECT_EQ(doc.IsHoleSelected(0), 1);
}

}  // namespace

namespace {

TEST(DocPicking, SpringbackPickModes)
{
    ShellFolders f;
    RecordingUi ui;
    CDrevantoDoc doc(f.Paths(), &ui);
    doc.m_partModel = std::make_unique<PartModel>();
    PartModel& m = *doc.m_partModel;
    m.m_mesh = GridMesh(3, 3, UnitSquares).release();
    BuildFEModel(*m.m_mesh, *m.GetFePart());
    const double ortho[16] = {2.0 / 3.0, 0, 0, 0, 0, 2.0 / 3.0, 0, 0, 0, 0, -0.1, 0, -1, -1, 0, 1};
    std::copy(ortho, ortho + 16, doc.m_viewState.projection);
    doc.m_viewState.viewport[2] = doc.m_viewState.viewport[3] = 300;
    doc.PickSpringbackPoint(10, 10);  // pick mode 3: nothing
    EXPECT_TRUE(m.m_alignmentPoints.empty());
    doc.SetSpringbackPickMode(0);
    for (auto [x, y] : {std::pair{10, 10}, {190, 20}, {10, 10}, {280, 280}, {110, 180}})
        doc.PickSpringbackPoint(x, y);
    // Three points at most, none twice.
    ASSERT_EQ(m.m_alignmentPoints.size(), 3u);
    EXPECT_EQ(m.m_alignmentPoints[1]->GetX(), 2.0);
    EXPECT_EQ(m.m_alignmentPoints[2]->GetY(), 3.0);
    doc.SetSpringbackPickMode(1);
    doc.PickSpringbackPoint(195, 5);
    EXPECT_EQ(m.m_alignmentPoints.size(), 2u);
    EXPECT_FALSE(m.HasAlignmentPointAt(2.0, 0.0, 0.0));
    doc.SetSpringbackPickMode(2);
    doc.PickSpringbackPoint(105, 195);
    EXPECT_EQ(m.m_rotationCentre.GetX(), 1.0);
    EXPECT_EQ(m.m_rotationCentre.GetY(), 2.0);
}

}  // namespace
