// The curved binder panel on a part 400 x 200 inches: the offset range, the
// settings' enabling, and a binder generated and meshed with the real mesher.
#include "BinderCreate.h"
#include "BinderCurvedForm.h"
#include "DisplayMesh.h"
#include "DisplaySettings.h"
#include "DocTestAccess.h"
#include "GridMesh.h"
#include "MonitoredChildRunner.h"
#include "PartModel.h"
#include "QZVFEModel.h"
#include "PanelTestSupport.h"
#include "RunProgram.h"
#include "RunTestApp.h"
#include "ShellTestSupport.h"

#include "UiFileDialog.h"
#include "UiMessageBox.h"
#include "UiTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace fs = std::filesystem;

namespace {

// 400 x 200 inches, gently curved across x so that a binder can follow it.
std::array<double, 3> Part(int i, int j)
{
    const double x = 20.0 * i, y = 20.0 * j;
    return {x, y, 30.0 * std::sin(3.14159265358979 * x / 400.0)};
}

class BinderPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.SetChildRunner(&runner);
        project = f.dir.path() / "project";
        fs::create_directories(project);
        doc.m_units = 1;
        doc.m_mesherPath = testsupport::programPath("pellum");
        doc.m_deckPath = project / "part.zvi";
        doc.m_folder = project / "";
        doc.m_partModel = std::make_unique<PartModel>();
        PartModel& m = *doc.m_partModel;
        m.m_mesh = GridMesh(20, 10, Part).release();
        BuildFEModel(*m.m_mesh, *m.GetFePart());
    }
    std::unique_ptr<BinderCurvedForm> MakeBinderPanel() { return MakePanel<BinderCurvedForm>(229, 500); }

    runtest::MainWindow main;
    ShellFolders f;
    RecordingUi ui;
    ui::MessageBoxRecorder boxes;
    MonitoredChildRunner runner;
    CDrevantoDoc doc{f.Paths(), &ui};
    fs::path project;
    RecordingHost host{[this] { return &doc; }};
    std::map<int, int>& flags = host.flags;
};

TEST_F(BinderPanel, OffsetRangeFromThePartAndAnOffsetOutsideIt)
{
    auto form = MakeBinderPanel();
    EXPECT_DOUBLE_EQ(form->m_defaultOffset, 200.0);
    EXPECT_DOUBLE_EQ(form->m_smallestOffset, 20.0);
    EXPECT_DOUBLE_EQ(form->m_largestOffset, 2000.0);
    EXPECT_EQ(form->GetDlgItemText(2020), "200.000");
    EXPECT_EQ(ui.prompts[0], "Wählen Sie zwei Punkte zur Erzeugung des gekrümmten Niederhalters.");
    EXPECT_FALSE(form->IsDlgItemEnabled(2020));
    EXPECT_FALSE(form->IsDlgItemEnabled(2018));

    form->OnOffsetUserDefined();
    EXPECT_TRUE(form->IsDlgItemEnabled(2020));
    form->OnIdleUpdateCmdUI();
    form->SetDlgItemText(2020, "10");  // 0.05 x the default offset
    form->OnGenerate();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text.toStdString(),
              "Bitte definieren den Niederhalteroffset zwischen 20.0000 in und 2000.0000 in.");
    EXPECT_EQ(form->GetDlgItemText(2020), "200.000");
    EXPECT_EQ(doc.m_partModel->m_binderSurface, nullptr);

    // A letter puts the default back.
    form->SetDlgItemText(2020, "1x");
    form->UpdateData(true);
    EXPECT_EQ(form->GetDlgItemText(2020), "200.000");
}

TEST_F(BinderPanel, TypesShapesAndPicks)
{
    auto form = MakeBinderPanel();
    EXPECT_FALSE(form->IsDlgItemEnabled(2014));
    form->OnTypeDevelopable();
    EXPECT_TRUE(form->IsDlgItemEnabled(2014));
    form->OnShapeConvex();
    form->OnTypeDoublyCurved();
    EXPECT_EQ(form->m_shape, 0);
    EXPECT_FALSE(form->IsDlgItemEnabled(2014));
    // A developable binder needs its two points.
    form->OnTypeDevelopable();
    form->OnGenerate();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text.toStdString(), "Wählen Sie zwei Punkte bevor Sie \"Erzeugen\" wählen");
    form->OnIdleUpdateCmdUI();
    EXPECT_FALSE(form->IsDlgItemEnabled(2029));
    form->OnImportMode();
    EXPECT_TRUE(form->IsDlgItemEnabled(2009));
    EXPECT_FALSE(form->IsDlgItemEnabled(2006));
}

// A binder that cannot be made: the panel's message, and below it why, once.
TEST_F(BinderPanel, FailedBinderSaysWhy)
{
    auto form = MakeBinderPanel();
    PartModel& model = *doc.m_partModel;
    const std::string heading = "Fehler bei Niederhaltergenerierung.\nBitte wiederholen Sie mit geänderten "
                                "Einstellungen (Typ, Form, Offset, Linienbeschnitt).\n\nGrund: ";
    const struct {
        const char* what;
        QZVPoint3D p1, p2;
        const char* reason;
    } cases[] = {
        {"on one spot in plan", {100, 100, 10}, {100, 100, 0},
         "Die beiden gewählten Punkte liegen in der Draufsicht übereinander; durch sie lässt sich kein Schnitt "
         "legen. Wählen Sie zwei Punkte, die in der Draufsicht auseinanderliegen."},
        {"beside the part", {1000, 1000, 0}, {1100, 1000, 0},
         "Der Schnitt durch die gewählten Punkte trifft keine Kante des Teilnetzes: die Punkte liegen neben dem "
         "Teil, oder das Teil hat kein Netz."},
    };
    form->OnTypeDevelopable();
    for (const auto& c : cases) {
        SetFirstPick(new QZVPoint3D(c.p1), model.m_binderPickPoints);
        SetSecondPick(new QZVPoint3D(c.p2), model.m_binderPickPoints);
        const int before = boxes.Count();
        form->OnGenerate();
        ASSERT_EQ(boxes.Count(), before + 1) << c.what;
        EXPECT_EQ(boxes.Last().text.toStdString(), heading + c.reason) << c.what;
        EXPECT_EQ(model.m_binderSurface, nullptr) << c.what;
    }

    // The mesher that cannot mesh the binder: one message with the mesher's
    // reason, not a second one about its mesh file.
    const fs::path mesher = project / "pellum";
    WriteText(mesher, "#!/bin/sh\necho 'SURFACE 1 GIVEN UP: loops crossing' > velt.msg\nexit 1\n");
    fs::permissions(mesher, fs::perms::owner_all);
    doc.m_mesherPath = mesher;
    form->OnTypeOptimised();
    form->OnGenerate();
    ASSERT_EQ(boxes.Count(), 3);
    const std::string text = boxes.Last().text.toStdString();
    EXPECT_EQ(text.rfind("Fehler beim Vernetzen des Niederhalters!\n\nDie Vernetzung ist fehlgeschlagen", 0), 0u)
        << text;
    EXPECT_NE(text.find("SURFACE 1 GIVEN UP: loops crossing"), std::string::npos) << text;
    EXPECT_NE(text.find("Der Vernetzer endete mit dem Code 1."), std::string::npos) << text;
    // Nothing of the binder that was not made stays to stand for one: the view
    // takes the picks of the next binder, whose two points "Erzeugen" then has.
    EXPECT_EQ(model.m_binderMesh, nullptr);
    EXPECT_EQ(model.m_binderGeometry, nullptr);
    EXPECT_EQ(model.m_binderSurface, nullptr);
    EXPECT_EQ(model.m_feBinder, nullptr);
    EXPECT_TRUE(form->IsDlgItemEnabled(2006));

    // A NASTRAN binder without a mesh in it: named, not passed over.
    const fs::path nas = project / "empty.nas";
    WriteText(nas, "BEGIN BULK\nENDDATA\n");
    ui::CommonDialogScript files;
    files.AnswerFile(QString::fromStdString(nas.string()));
    form->OnImportMode();
    form->OnImport();
    ASSERT_EQ(boxes.Count(), 4);
    EXPECT_EQ(boxes.Last().text.toStdString(), "Kann Niederhalterdatei nicht öffnen!\n\nGrund: Das Netz des "
                                               "Niederhalters in " + nas.string() + " ließ sich nicht lesen.");
    EXPECT_EQ(model.m_binderMesh, nullptr);

    // A binder's surfaces read but not meshed do not stay behind either.
    const fs::path lin = project / "part-binder.lin";
    ASSERT_TRUE(fs::exists(lin));
    files.AnswerFile(QString::fromStdString(lin.string()));
    form->OnImport();
    ASSERT_EQ(boxes.Count(), 5);
    EXPECT_EQ(boxes.Last().text.toStdString().rfind("Fehler beim Vernetzen des Niederhalters!", 0), 0u);
    EXPECT_EQ(model.m_binderGeometry, nullptr);
    EXPECT_TRUE(form->IsDlgItemEnabled(2009));
}

TEST_F(BinderPanel, GeneratesAnOptimisedBinderWithTheRealMesher)
{
    auto form = MakeBinderPanel();
    form->OnTypeOptimised();
    form->OnGenerate();
    PartModel& model = *doc.m_partModel;
    ASSERT_NE(model.m_binderMesh, nullptr) << (boxes.Count() ? boxes.Last().text.toStdString() : std::string());
    ASSERT_NE(model.m_feBinder, nullptr);
    EXPECT_GT(model.m_binderMesh->GetElementCount(), 10);
    // The display mesh is the repaired one; the solver's part is the mesher's file as it is.
    EXPECT_GE(model.m_feBinder->GetElementCount(), model.m_binderMesh->GetElementCount());
    EXPECT_TRUE(fs::exists(project / "part-binder.lin"));
    EXPECT_FALSE(fs::exists(project / "velt.dat"));
    EXPECT_TRUE(form->IsDlgItemEnabled(2019));
    EXPECT_FALSE(form->IsDlgItemEnabled(2006));
    EXPECT_EQ(flags[32918], 1);
    // The binder made is shown, the view to be fitted to it.
    EXPECT_EQ(doc.m_displaySettings->binderShown, 1);
    EXPECT_EQ(doc.m_viewRefitRequest, 1);

    // "Exportieren" offers IGES for the binder's surfaces.
    ui::CommonDialogScript files;
    const fs::path igs = project / "binder.igs";
    files.AnswerFile(QString::fromStdString(igs.string()));
    form->OnExport();
    ASSERT_EQ(files.FileRequests().size(), 1u);
    const std::vector<ui::FilterEntry>& filters = files.FileRequests().back().filters;
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters[2].name, "Igs Files(*.igs)");
    ASSERT_TRUE(fs::exists(igs));
    EXPECT_NE(ReadText(igs).find("128,"), std::string::npos);  // B-spline surfaces
    EXPECT_EQ(boxes.Count(), 0);

    // "Entfernen" after a solve saves first when asked to, hides the binder,
    // drops the results and asks to compute again; the saved binder comes
    // back by "Öffnen".
    const int elements = model.m_binderMesh->GetElementCount();
    const fs::path saved = project / "saved binder.nas";
    doc.m_displaySettings->binderShown = 1;
    DocTestAccess::Set(doc, CDrevantoDoc::kFormingResultsLoaded, true);
    doc.m_runFiles[CDrevantoDoc::kZvo] = project / "part.zvo";
    WriteText(project / "part.zvo", "results\n");
    doc.RecordProjectFiles({project / "part.zvo"});  // as the solver would have left it
    files.AnswerFile(QString::fromStdString(saved.string()));
    boxes.Answer(ui::IDYES);
    form->OnRemove();
    EXPECT_TRUE(fs::exists(saved));
    EXPECT_EQ(boxes.Last().text.toStdString(),
              "Der gekrümmte Niederhalter ist entfernt, bitte führen Sie die Berechnung erneut aus.");
    EXPECT_FALSE(doc.IsSet(CDrevantoDoc::kFormingResultsLoaded));
    EXPECT_FALSE(fs::exists(project / "part.zvo"));
    EXPECT_EQ(model.m_binderMesh, nullptr);
    EXPECT_FALSE(form->IsDlgItemEnabled(2019));
    EXPECT_TRUE(form->IsDlgItemEnabled(2006));
    EXPECT_EQ(flags[32918], 0);
    EXPECT_EQ(doc.m_displaySettings->binderShown, 0);
    // Without the binder's surfaces only the deck and the mesh are offered.
    files.AnswerCancel();
    form->OnExport();
    EXPECT_EQ(files.FileRequests().back().filters.size(), 2u);

    form->OnImportMode();
    files.AnswerFile(QString::fromStdString(saved.string()));
    form->OnImport();
    ASSERT_NE(model.m_binderMesh, nullptr);
    EXPECT_EQ(model.m_feBinder->GetElementCount(), elements);
    EXPECT_FALSE(form->IsDlgItemEnabled(2009));
    EXPECT_TRUE(form->IsDlgItemEnabled(2018));
    EXPECT_EQ(flags[32918], 1);
}

// The panel shown again shows the binder that was made: its type and shape,
// with nothing to pick; a doubly curved binder made asks for no trim line any
// more; removed, its picks go with it and the panel asks for two points again.
TEST_F(BinderPanel, ShowsTheBinderMadeAndStartsAnewWhenItIsRemoved)
{
    PartModel& model = *doc.m_partModel;
    const std::string twoPoints = "Wählen Sie zwei Punkte zur Erzeugung des gekrümmten Niederhalters.";
    {
        auto form = MakeBinderPanel();
        form->OnTypeOptimised();
        form->OnShapeConvex();
        form->OnGenerate();
        ASSERT_NE(model.m_binderMesh, nullptr) << (boxes.Count() ? boxes.Last().text.toStdString() : std::string());
    }
    {
        auto form = MakeBinderPanel();
        EXPECT_EQ(form->m_type, 2);
        EXPECT_EQ(form->m_shape, 1);
        EXPECT_TRUE(form->m_buttons[5].IsChecked());   // "autom. optimiert"
        EXPECT_FALSE(form->m_buttons[3].IsChecked());  // "doppelt gekrümmt"
        EXPECT_TRUE(form->m_buttons[9].IsChecked());   // "konvex"
        EXPECT_FALSE(form->IsDlgItemEnabled(2006));
        EXPECT_TRUE(form->IsDlgItemEnabled(2019));
        EXPECT_EQ(ui.prompts[0], "");
        boxes.Answer(ui::IDNO);
        form->OnRemove();
        EXPECT_EQ(model.m_binderMesh, nullptr);
        EXPECT_EQ(ui.prompts[0], "Wählen Sie \"Erzeugen\" zur Niederhaltergenerierung");

        // A doubly curved binder through two points across the part.
        form->OnTypeDoublyCurved();
        EXPECT_EQ(ui.prompts[0], twoPoints);
        SetFirstPick(new QZVPoint3D(60, 100, Part(3, 5)[2]), model.m_binderPickPoints);
        SetSecondPick(new QZVPoint3D(340, 100, Part(17, 5)[2]), model.m_binderPickPoints);
        model.BuildBinderLines();
        ASSERT_FALSE(model.m_binderLines.empty());
        form->OnIdleUpdateCmdUI();
        EXPECT_EQ(ui.prompts[0].rfind("Wählen Sie eine Linie zum Beschneiden", 0), 0u) << ui.prompts[0];
        form->OnGenerate();
        ASSERT_NE(model.m_binderMesh, nullptr) << (boxes.Count() ? boxes.Last().text.toStdString() : std::string());
        form->OnIdleUpdateCmdUI();
        EXPECT_EQ(ui.prompts[0], "");

        // Removed: the picks and lines of that binder go, the view's modes end,
        // and the panel asks for the next binder's two points.
        const int cancelled = ui.viewModesCancelled;
        boxes.Answer(ui::IDNO);
        form->OnRemove();
        EXPECT_TRUE(model.m_binderLines.empty());
        EXPECT_TRUE(model.m_binderPickPoints.empty());
        EXPECT_TRUE(model.m_pickMarkers.empty());
        EXPECT_GT(ui.viewModesCancelled, cancelled);
        EXPECT_TRUE(form->m_buttons[3].IsChecked());
        EXPECT_TRUE(form->IsDlgItemEnabled(2006));
        EXPECT_EQ(ui.prompts[0], twoPoints);
        form->OnIdleUpdateCmdUI();
        EXPECT_EQ(ui.prompts[0], twoPoints);
    }
    // Shown again without a binder: the type last chosen, whose picks the view takes.
    auto form = MakeBinderPanel();
    EXPECT_EQ(form->m_type, 0);
    EXPECT_EQ(model.m_binderType, 0);
    EXPECT_EQ(ui.prompts[0], twoPoints);
}

TEST_F(BinderPanel, PanelMatchesItsReferencePicture)
{
    auto form = MakeBinderPanel();
    ExpectLooksLikeReference(*form, "binder_panel.png");
}

}  // namespace
