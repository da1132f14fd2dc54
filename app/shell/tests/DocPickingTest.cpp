#include "ShellTestSupport.h"

#include "GridMesh.h"
#include "KernelAdapters.h"
#include "PartModel.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "ResultData.h"
#include "SelectionSet.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <tuple>

namespace {

using Probe = CDrevantoDoc::ResultProbe;

// Results on a grid of unit squares seen from the top: model (x, y) at window
// (100 x, 100 y), the pixel's centre at half a pixel on; the near plane at the
// greater depth, as the view's projection has it.
struct ProbedGrid {
    ProbedGrid(int nx, int ny, const std::function<std::array<double, 3>(int, int)>& at = UnitSquares)
        : doc(f.Paths())
    {
        doc.m_partModel = std::make_unique<PartModel>();
        mesh = GridMesh(nx, ny, at);
        auto* r = new ResultData;
        r->Build(*mesh);
        doc.m_partModel->m_results = r;
        const double ortho[16] = {2.0 / 3.0, 0, 0, 0, 0, 2.0 / 3.0, 0, 0, 0, 0, 0.1, 0, -1, -1, 0, 1};
        std::copy(ortho, ortho + 16, doc.m_viewState.projection);
        doc.m_viewState.viewport[2] = doc.m_viewState.viewport[3] = 300;
    }
    ResultData& Results() { return *doc.m_partModel->m_results; }
    // Every node's value of quantity q and thickness from its model position.
    void Values(int q, const std::function<float(const float*)>& value, const std::function<float(const float*)>& t)
    {
        for (auto& node : Results().nodes) {
            node->values.values[static_cast<std::size_t>(q)] = value(node->part);
            node->values.values[0] = t(node->part);
        }
    }
    ShellFolders f;
    CDrevantoDoc doc;
    std::unique_ptr<DisplayMesh> mesh;
};

// The probe reads the displayed result anywhere on the part, interpolated in
// the element under the point from its nodes: a field linear over the part
// reads exactly at every point, node or not, nine points 4 pixels apart
// included; off the part it says so; without results it finds nothing.
TEST(DocPicking, TheProbeReadsTheElementUnderThePoint)
{
    {
        ShellFolders f;
        CDrevantoDoc doc(f.Paths());
        EXPECT_EQ(doc.ProbeResultAt(0, 0).at, Probe::At::NoResults);  // no model
    }
    ProbedGrid grid(2, 2);
    grid.Values(
        2, [](const float* p) { return 10.0f + 5.0f * p[0] + 2.0f * p[1]; },
        [](const float* p) { return 0.03f + 0.001f * p[0]; });
    grid.doc.m_resultQuantity = 2;
    const auto expectAt = [&](int x, int y) {
        SCOPED_TRACE(::testing::Message() << "at " << x << ", " << y);
        const Probe probe = grid.doc.ProbeResultAt(x, y);
        ASSERT_EQ(probe.at, Probe::At::Element);
        const double mx = (x + 0.5) / 100.0, my = (y + 0.5) / 100.0;
        EXPECT_NEAR(probe.value, 10.0 + 5.0 * mx + 2.0 * my, 1e-4);
        EXPECT_NEAR(probe.thickness, 0.03 + 0.001 * mx, 1e-6);
        EXPECT_EQ(probe.element, (mx < 1.0 ? 1 : 2) + (my < 1.0 ? 0 : 2));
    };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) expectAt(130 + 4 * i, 40 + 4 * j);  // between the nodes
    expectAt(100, 100);  // at a node
    expectAt(0, 0);
    expectAt(199, 199);
    for (const auto& [x, y] : {std::pair{200, 100}, {100, 200}, {-1, 50}, {250, 250}})
        EXPECT_EQ(grid.doc.ProbeResultAt(x, y).at, Probe::At::OffThePart) << x << ", " << y;
}

// On a part whose projection is folded over itself (a grid bent back at x = 1
// over its first column at a lower height), the element drawn in front, the
// one nearer the viewer, is read.
TEST(DocPicking, TheElementNearerTheViewerIsRead)
{
    for (const bool upperInFront : {true, false}) {
        SCOPED_TRACE(upperInFront ? "second column above" : "second column below");
        const double z = upperInFront ? 0.5 : -0.5;
        ProbedGrid grid(2, 1, [z](int i, int j) {
            return std::array<double, 3>{i == 2 ? 0.0 : double(i), double(j), i == 2 ? z : 0.0};
        });
        grid.Values(
            0, [](const float* p) { return p[2] > 0.1f ? 0.06f : (p[2] < -0.1f ? 0.02f : 0.04f); },
            [](const float* p) { return p[2] > 0.1f ? 0.06f : (p[2] < -0.1f ? 0.02f : 0.04f); });
        grid.doc.m_resultQuantity = 0;
        const Probe probe = grid.doc.ProbeResultAt(20, 50);
        ASSERT_EQ(probe.at, Probe::At::Element);
        // The second element runs from 0.04 at x = 1 to the folded edge's value at x = 0.
        EXPECT_EQ(probe.element, upperInFront ? 2 : 1);
    }
}

// A zone or formability code is the nearest corner's, never a mean of codes.
TEST(DocPicking, ACodeIsItsNearestCornersCode)
{
    ProbedGrid grid(1, 1);
    int code = 0;
    for (auto& node : grid.Results().nodes) {
        node->values.first = code;
        node->values.second = 5 - code++;
        node->values.values[0] = 0.04f;
    }
    for (const int q : {13, 14}) {
        grid.doc.m_resultQuantity = q;
        for (const auto& [x, y, corner] : {std::tuple{10, 10, 0}, {90, 10, 1}, {90, 90, 3}, {10, 90, 2}}) {
            const Probe probe = grid.doc.ProbeResultAt(x, y);
            ASSERT_EQ(probe.at, Probe::At::Element);
            EXPECT_EQ(probe.value, q == 13 ? corner : 5 - corner) << q << " at " << x << ", " << y;
        }
    }
}

// The thinning read out is that of the thickness read out beside it, against
// the node's sheet (the strains gave 10.66 % beside 0.892810 mm of 1 mm);
// where the sheet is not known, or the material changed since the solve (a
// thickness typed is not the solved sheet's), the node's value as before.
TEST(DocPicking, TheThinningProbedIsTheThicknessProbedBesideIt)
{
    const float mm = 1.0f / 25.4f;
    // Three nodes in a row of window x 100, 200, 300 at y 100 (on pixels' centres).
    ProbedGrid grid(2, 1, [](int i, int j) {
        return std::array<double, 3>{(100.5 + 100 * i) / 100.0, (100.5 + j) / 100.0, 0.0};
    });
    CDrevantoDoc& doc = grid.doc;
    PartModel& model = *doc.m_partModel;
    struct Node {
        float thinning, thickness;
    } nodes[] = {{-10.660713f, 0.892810f * mm}, {1.0f, 1.02f * mm}, {-10.0f, 0.9f * mm}};
    for (std::size_t i = 0; i < grid.Results().nodes.size(); ++i) {
        NodeResult& r = *grid.Results().nodes[i];
        r.values.values[10] = nodes[i % 3].thinning;
        r.values.values[0] = nodes[i % 3].thickness;
        r.values.values[2] = 7.0f;
    }
    QZVMaterial sheet;
    sheet.m_thickness = 1.0 / 25.4;
    const auto fePart = [&](bool withMaterial) {
        delete model.m_fePart;
        model.m_fePart = QZVFEModel::Create();
        BuildFEModel(*grid.mesh, *model.m_fePart);
        // The third column of nodes on no element of the sheet's.
        for (int e = 0; e < model.m_fePart->GetElementCount(); ++e)
            model.m_fePart->GetElement(e)->SetMaterial(withMaterial && e == 0 ? &sheet : nullptr);
    };
    struct Case {
        bool part, material;
        int quantity, x;
        float value;
        bool materialChanged = false;
    } cases[] = {
        {true, true, 10, 100, -10.719f},   // of 1 mm, 0.892810 mm is 10.719 % thinner
        {true, true, 10, 200, 2.0f},       // thicker
        {true, true, 10, 300, -10.0f},     // node 3 belongs to no element of a known sheet: its value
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
        const Probe probe = doc.ProbeResultAt(c.x, 100);
        ASSERT_EQ(probe.at, Probe::At::Element);
        EXPECT_NEAR(probe.value, c.value, 1e-4f);
        EXPECT_NEAR(probe.thickness, nodes[(c.x - 100) / 100].thickness, 1e-7f);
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
