// The orientation panel on a hat part whose walls lean outwards (undercut):
// the undercut count, a rotation and the reset, the input checks.
#include "CTippingFormAdv.h"
#include "DocTestAccess.h"
#include "DisplayMesh.h"
#include "GridMesh.h"
#include "PartModel.h"
#include "PanelTestSupport.h"
#include "QZVFEModel.h"
#include "QZVNodalConstraint.h"
#include "QZVSymmetry.h"
#include "RunTestApp.h"
#include "ShellTestSupport.h"

#include "UiMessageBox.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Profile of the hat across x (z up): flange, a wall leaning back over the
// flange, the top, a second leaning wall, the other flange. Three cells deep.
constexpr double kX[8] = {0, 10, 20, 15, 25, 20, 30, 40};
constexpr double kZ[8] = {0, 0, 0, 10, 10, 0, 0, 0};
constexpr int kDepth = 3;
// The two walls face down: one element per wall and row.
constexpr int kUndercutElements = 2 * kDepth;

class OrientationPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.m_partModel = std::make_unique<PartModel>();
        PartModel& m = *doc.m_partModel;
        m.m_mesh = GridMesh(7, kDepth, [](int i, int j) { return std::array<double, 3>{kX[i], 5.0 * j, kZ[i]}; })
                       .release();
        BuildFEModel(*m.m_mesh, *m.GetFePart());
        original = Nodes();
    }

    std::unique_ptr<CTippingFormAdv> MakeOrientationPanel() { return MakePanel<CTippingFormAdv>(229, 530); }
    std::vector<double> Nodes() const
    {
        const DisplayMesh& mesh = *doc.m_partModel->m_mesh;
        std::vector<double> xyz;
        for (int i = 1; i <= mesh.GetNodeCount(); ++i)
            xyz.insert(xyz.end(), mesh.NodeCoords(i), mesh.NodeCoords(i) + 3);
        return xyz;
    }
    double Deviation() const
    {
        const std::vector<double> now = Nodes();
        double worst = 0.0;
        for (std::size_t k = 0; k < now.size(); ++k)
            worst = std::max(worst, std::abs(now[k] - original[k]));
        return worst;
    }
    static std::string Undercuts(int n) { return "Anzahl der Elemente mit Hinterschnitt:  " + std::to_string(n); }

    runtest::MainWindow main;
    ShellFolders f;
    RecordingUi ui;
    ui::MessageBoxRecorder boxes;
    CDrevantoDoc doc{f.Paths(), &ui};
    std::vector<double> original;
    RecordingHost host{[this] { return &doc; }};
    std::vector<int>& panels = host.panels;
};

TEST_F(OrientationPanel, CountsUndercutsAndResetRestoresTheNodes)
{
    auto form = MakeOrientationPanel();
    EXPECT_EQ(ui.prompts[0], Undercuts(kUndercutElements));
    ASSERT_NE(doc.m_partModel->m_meshBackup, nullptr);

    form->SetDlgItemText(1302, "180");
    form->OnRotateX();
    EXPECT_GT(Deviation(), 1.0);
    // Upside down, the flanges and the top face down and the walls up.
    EXPECT_EQ(ui.prompts[0], Undercuts(5 * kDepth));
    EXPECT_TRUE(doc.IsSet(CDrevantoDoc::kOrientationChanged));
    EXPECT_TRUE(form->IsDlgItemEnabled(1291));
    EXPECT_NE(doc.m_meshBackup, nullptr);

    form->OnReset();
    EXPECT_LE(Deviation(), 1e-9);
    EXPECT_EQ(ui.prompts[0], Undercuts(kUndercutElements));
    EXPECT_FALSE(doc.IsSet(CDrevantoDoc::kOrientationChanged));
    EXPECT_FALSE(form->IsDlgItemEnabled(1291));
    EXPECT_TRUE(form->IsDlgItemEnabled(1279));
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(OrientationPanel, InputsAndModes)
{
    auto form = MakeOrientationPanel();
    // Letters put the previous angle back with one decimal; the rotation uses it.
    form->SetDlgItemText(1302, "abc");
    form->OnRotateZ();
    EXPECT_EQ(form->GetDlgItemText(1302), "1.0");
    EXPECT_DOUBLE_EQ(form->m_angle, 1.0);
    EXPECT_GT(Deviation(), 0.01);

    // An all-zero predefined orientation changes nothing.
    DocTestAccess::Set(doc, CDrevantoDoc::kOrientationChanged, false);
    const std::vector<double> before = Nodes();
    form->OnApplyPredefined();
    EXPECT_EQ(Nodes(), before);
    EXPECT_FALSE(doc.IsSet(CDrevantoDoc::kOrientationChanged));

    EXPECT_EQ(form->GetDlgItemText(1304), "Cx");
    form->SetDlgItemText(1303, "5");
    form->OnAnglesMode();
    EXPECT_EQ(form->GetDlgItemText(1304), "Rx");
    EXPECT_EQ(form->GetDlgItemText(1306), "Rz");
    EXPECT_EQ(form->GetDlgItemText(1303), "5");
    form.reset();
    form = MakeOrientationPanel();
    EXPECT_EQ(form->m_mode, 1);
    EXPECT_EQ(form->GetDlgItemText(1305), "Ry");
    form->OnDrawDirectionMode();

    // Without a symmetry entity the symmetry picks stay off.
    EXPECT_FALSE(form->IsDlgItemEnabled(2125));
    EXPECT_FALSE(form->IsDlgItemEnabled(1292));
    form->OnBack();
    form->OnNext();
    EXPECT_EQ(panels, (std::vector<int>{3, 5}));
}

TEST_F(OrientationPanel, ASymmetryPickRefreshesTheSymmetryButtons)
{
    auto form = MakeOrientationPanel();
    form->m_symmetryButtons[0].SetChecked(true);
    form->OnSymmetryCheck();
    auto* symmetry = dynamic_cast<QZVSymmetry*>(doc.m_partModel->GetSymmetryEntity());
    ASSERT_NE(symmetry, nullptr);
    EXPECT_TRUE(form->IsDlgItemEnabled(2125));
    EXPECT_FALSE(form->IsDlgItemEnabled(2127));
    EXPECT_FALSE(form->IsDlgItemEnabled(1292));

    // The view's pick gave the entity a node and marked it changed.
    symmetry->AppendConstraint(new QZVNodalConstraint(doc.m_partModel->GetFePart()->GetNodes().front()));
    DocTestAccess::Set(doc, CDrevantoDoc::kEntityChanged, true);
    form->OnIdleUpdateCmdUI();
    EXPECT_FALSE(doc.IsSet(CDrevantoDoc::kEntityChanged));
    EXPECT_FALSE(form->IsDlgItemEnabled(2127));
    form->OnIdleUpdateCmdUI();
    EXPECT_TRUE(form->IsDlgItemEnabled(2127));
    EXPECT_TRUE(form->IsDlgItemEnabled(2131));
    EXPECT_TRUE(form->IsDlgItemEnabled(1292));
    EXPECT_EQ(form->m_refreshPending, 0);
}

TEST_F(OrientationPanel, PanelMatchesItsReferencePicture)
{
    auto form = MakeOrientationPanel();
    ExpectLooksLikeReference(*form, "orientation_panel.png");
}

}  // namespace
