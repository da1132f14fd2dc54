// The result panels with a recording host and a real document: the material
// colours without a solver run, the springback scale list, the smoothing
// options in millimetres and the B-spline choice in the document's preview record.
#include "UiTestEnvironment.h"
#include "ControlLayout.h"
#include "SkinResources.h"
#include "DocTestAccess.h"

#include "CResultsForm.h"
#include "CSmoothingOptionsForm.h"
#include "CSpringBackResultsForm.h"
#include "DisplaySettings.h"
#include "PartModel.h"
#include "QZVMaterial.h"
#include "RecordingPanelHost.h"
#include "ShellStrings.h"
#include "ShellTestSupport.h"
#include "UiMessageBox.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

namespace {

struct Panel {
    Panel() : doc(f.Paths(), &ui), host([this] { return &doc; }) {}
    ShellFolders f;
    RecordingUi ui;
    CDrevantoDoc doc;
    RecordingPanelHost host;
};

TEST(ResultPanelsTest, ResultButtonsAndMaterialTypeWithoutASolverRun)
{
    uitest::App();
    Panel p;
    CResultsForm form;
    form.CreateView(nullptr);
    form.OnInitialUpdate();
    form.SendCommand(2182);  // "Materialtyp" without a part: the frame's command only
    EXPECT_EQ(p.host.materialType, 1);
    EXPECT_EQ(p.doc.m_displaySettings->displayStyle, -1);
    // With a part: the material legend in the display unit over the wireframe mesh.
    p.doc.m_units = 2;
    p.doc.m_partModel = std::make_unique<PartModel>();
    p.doc.m_partModel->GetEntities();
    QZVMaterial* material = QZVMaterial::Create();
    material->m_thickness = 0.04;
    p.doc.m_partModel->m_materials.push_back(material);
    p.doc.m_displaySettings->displayStyle = kStyleContour;
    form.SendCommand(2182);
    EXPECT_EQ(p.host.materialType, 2);
    EXPECT_EQ(p.doc.m_displaySettings->displayStyle, kStyleWireframe);
    ASSERT_NE(p.doc.m_partModel->m_materialLegend, nullptr);
    ASSERT_EQ(p.doc.m_partModel->m_materialLegend->entries.size(), 1u);
    EXPECT_NE(p.doc.m_partModel->m_materialLegend->entries[0].text.find(" 1.016 "), std::string::npos);
    EXPECT_TRUE(p.host.shown.empty());
    EXPECT_EQ(p.host.springbackRuns, 0);
    const std::pair<int, int> rows[] = {{2180, 12}, {2181, 1}, {2183, 4}, {2184, 3}, {2195, 23},
                                        {2212, 22}, {2197, 19}, {2199, 20}, {2201, 21}};
    for (const auto& [id, quantity] : rows) {
        form.SendCommand(id);
        ASSERT_FALSE(p.host.shown.empty());
        EXPECT_EQ(p.host.shown.back(), quantity) << id;
    }
    // Springback outdated: the run first; a failed run shows nothing and enables the buttons again.
    DocTestAccess::Set(p.doc, CDrevantoDoc::kSpringbackOutdated, true);
    p.host.springbackFails = true;
    const std::size_t before = p.host.shown.size();
    form.SendCommand(2185);
    EXPECT_EQ(p.host.springbackRuns, 1);
    EXPECT_EQ(p.host.shown.size(), before);
    for (int id : {2185, 2186, 2187, 2188})
        EXPECT_TRUE(form.IsDlgItemEnabled(id)) << id;
    form.SendCommand(2190);
    EXPECT_EQ(p.host.back, 1);
    // What the loaded results lack stands below the buttons, and goes with them.
    EXPECT_EQ(form.GetDlgItemText(2213), QString());
    DocTestAccess::SetLoadedCautions(p.doc,
                                     {{"Ergebnisse zu prüfen: a", "a", "Kolvex: a"}, {"Die Stempelkraft: b", "b", "Kolvex: b"}});
    form.OnUpdate(nullptr, 0, nullptr);
    EXPECT_EQ(form.GetDlgItemText(2213).toStdString(), "Zu prüfen:\na\nb");
    DocTestAccess::SetLoadedCautions(p.doc, {});
    form.OnUpdate(nullptr, 99, nullptr);
    EXPECT_EQ(form.GetDlgItemText(2213), QString());
}

TEST(ResultPanelsTest, SpringbackScaleList)
{
    const float factors[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 30, 40, 50};
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(CSpringBackResultsForm::ScaleFactor(i), factors[i]) << i;
    EXPECT_EQ(CSpringBackResultsForm::ScaleFactor(-1), 1.0f);
    EXPECT_EQ(CSpringBackResultsForm::ScaleFactor(14), 1.0f);

    uitest::App();
    Panel p;
    CSpringBackResultsForm form;
    form.CreateView(nullptr);
    form.OnInitialUpdate();
    auto* scale = form.GetDlgItemAs<ui::ComboBox>(2058);
    ASSERT_NE(scale, nullptr);
    ASSERT_EQ(scale->GetCount(), 14);
    EXPECT_EQ(scale->GetLBText(10), QStringLiteral("20.0"));
    // An angle with letters keeps the previous angle.
    form.SendCommand(2192);
    form.SetDlgItemText(2170, QStringLiteral("4x"));
    form.UpdateData(true);
    EXPECT_EQ(form.m_angle, 1.0);
    EXPECT_EQ(form.GetDlgItemText(2170), QStringLiteral("1"));
    form.OnIdleUpdateCmdUI();
    EXPECT_TRUE(form.IsDlgItemEnabled(2170));
    EXPECT_FALSE(form.IsDlgItemEnabled(2172));
}

TEST(ResultPanelsTest, SmoothingDefaultsInMillimetres)
{
    uitest::App();
    Panel p;
    p.doc.m_units = 2;
    CSmoothingOptionsForm form;
    form.CreateView(nullptr);
    form.OnInitialUpdate();
    EXPECT_EQ(form.GetDlgItemText(2348), QStringLiteral("0.1000"));
    EXPECT_EQ(form.GetDlgItemText(2349), QStringLiteral("0.1000"));
    EXPECT_EQ(form.GetDlgItemText(2351), QStringLiteral("1.0000"));
    EXPECT_EQ(form.GetDlgItemText(2353), QStringLiteral("1000.0000"));
    EXPECT_EQ(form.GetDlgItemText(2347), QStringLiteral("mm"));
    form.SetDlgItemText(2348, QStringLiteral("3"));
    form.SendCommand(2361);  // "Voreinstellung" puts the defaults back, stores nothing
    EXPECT_EQ(form.GetDlgItemText(2348), QStringLiteral("0.1000"));

    // A comma is refused with the message; a point is taken and shown with four decimals.
    ui::MessageBoxRecorder boxes;
    form.SetDlgItemText(2348, QStringLiteral("0,2"));
    form.SetDlgItemText(2349, QStringLiteral("0.2"));
    form.SendCommand(2360);  // "Anwenden"
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("Toleranz sollte zwischen 0.0000 und 100.0000")));
    EXPECT_EQ(form.GetDlgItemText(2348), QStringLiteral("0.1000"));
    EXPECT_EQ(form.GetDlgItemText(2349), QStringLiteral("0.2000"));
    EXPECT_NEAR(p.doc.m_smoothingOptions.m_toleranceMinus, 0.2 / 25.4, 1e-12);
    EXPECT_FALSE(form.IsDlgItemEnabled(2360));
}

// The lengths as the settings give them back ("%g" of the inches) read as they were set.
TEST(ResultPanelsTest, SmoothingLengthsReadBackFromTheSettingsShowAsSet)
{
    uitest::App();
    Panel p;
    p.doc.m_units = 2;
    OutlineSmoothingOptions& o = p.doc.m_smoothingOptions;
    o.m_tolerancePlus = 0.00393701;  // 0.1 mm
    o.m_minimumArcRadius = 0.0393701;  // 1 mm
    o.m_maximumArcRadius = 39.3701;  // 1000 mm
    CSmoothingOptionsForm form;
    form.CreateView(nullptr);
    form.OnInitialUpdate();
    EXPECT_EQ(form.GetDlgItemText(2348), QStringLiteral("0.1000"));
    EXPECT_EQ(form.GetDlgItemText(2351), QStringLiteral("1.0000"));
    EXPECT_EQ(form.GetDlgItemText(2353), QStringLiteral("1000.0000"));
}

TEST(ResultPanelsTest, BSplineClearsLinesAndArcsInTheDocumentToo)
{
    uitest::App();
    Panel p;
    p.doc.m_smoothingPreview.m_lines = true;
    p.doc.m_smoothingPreview.m_arcs = true;
    CSmoothingOptionsForm form;
    form.CreateView(nullptr);
    form.OnInitialUpdate();
    form.SendCommand(2343);  // "B-Spline"
    EXPECT_FALSE(p.doc.m_smoothingPreview.m_lines);
    EXPECT_FALSE(p.doc.m_smoothingPreview.m_arcs);
    for (int id : {2357, 2358, 2346, 2348, 2351})
        EXPECT_FALSE(form.IsDlgItemEnabled(id)) << id;
    for (int id : {2355, 2356, 2359, 2360})
        EXPECT_TRUE(form.IsDlgItemEnabled(id)) << id;
    form.SendCommand(2360);
    EXPECT_EQ(p.doc.m_smoothingOptions.m_entityKind, 0);
    // Return in an edit moves on instead of pressing a button.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_TRUE(form.PreTranslateKey(&enter));
}

// The panels' controls neither overlap nor cut their texts.
TEST(ResultPanelsTest, ControlsNeitherOverlapNorCutTheirTexts)
{
    uitest::App();
    RegisterSkinResources();  // the buttons' pictures and icons, as the program has them
    Panel p;
    // The results panel with all it says of results that lack something, with
    // figures as long as a large part gives them.
    SolverRunNotes notes;
    notes.punchForceMissing = "The punch force could not be computed: the normals at node 14 cancel out";
    notes.resultsToConfirm = "Results to confirm: 3200 of the 23040 elements come out beyond what the sheet can take";
    notes.toConfirmCount = 3200;
    notes.toConfirmOf = 23040;
    notes.toConfirmNamed = {"100001", "100002", "100003", "100004", "100005"};
    notes.toConfirmMore = 3195;
    notes.stoppedShort = "The development stopped short: after 50 steps its elements still turn";
    notes.stoppedSteps = 50;
    notes.stoppedShare = "0.0512";
    DocTestAccess::SetLoadedCautions(p.doc, ResultCautions(notes));
    CResultsForm results;
    CSmoothingOptionsForm smoothing;
    CSpringBackResultsForm springback;
    for (SkinFormView* form : std::initializer_list<SkinFormView*>{&results, &smoothing, &springback}) {
        form->CreateView(nullptr);
        form->OnInitialUpdate();
        form->show();
        for (const std::string& fault : layoutcheck::Faults(*form))
            ADD_FAILURE() << fault;
    }
}

}  // namespace
