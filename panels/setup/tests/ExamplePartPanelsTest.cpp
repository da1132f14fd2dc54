// The mesh panels and the geometry editing panel on the example part: the real
// mesher, a slow stand-in cancelled with Esc, the advanced panel's switches,
// the editing tools and the pictures.
#include "AutoElementSize.h"
#include "CAdvancedMeshForm.h"
#include "MonitoredChildRunner.h"
#include "CMeshFormAdv.h"
#include "CTippingFormAdv.h"
#include "EditGeometryForm.h"
#include "DisplayMesh.h"
#include "DisplaySettings.h"
#include "LightingOptions.h"
#include "PartModel.h"
#include "PanelTestSupport.h"
#include "QZVMaterial.h"
#include "RunTestApp.h"
#include "SetupResources.h"
#include "ShellTestSupport.h"
#include "SurfaceModel.h"

#include "RunProgram.h"
#include "UiDocView.h"
#include "UiMessageBox.h"
#include "WhenRunning.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <chrono>
#include <csignal>
#include <map>

namespace fs = std::filesystem;

namespace {

// A document with the example part opened from its IGES file (translated by
// the real translator), and the host of the panels on it.
class MeshPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        project = f.dir.path() / "project";
        fs::create_directories(project);
        WriteText(f.Bin("VELQUOR"),
                  "#!/bin/sh\nexec \"" + testsupport::programPath("VELQUOR").string() + "\" \"$@\"\n");
        fs::permissions(f.Bin("VELQUOR"), fs::perms::owner_all);
        ui.unitsChoice = 1;
        doc = std::make_unique<CDrevantoDoc>(f.Paths(), &ui);
        doc->SetChildRunner(&runner);
        doc->m_mesherPath = testsupport::programPath("pellum");
        doc->m_units = 2;
        fs::copy_file(fs::path(EXAMPLES_DIR) / "square_cup.igs", project / "cup.igs");
        ASSERT_EQ(doc->OpenModel(project / "cup.igs"), 0) << (ui.messages.empty() ? "" : ui.messages.back());
        ASSERT_EQ(doc->m_geometryUnits, 2);
    }

    std::unique_ptr<CMeshFormAdv> MakeMeshPanel() { return MakePanel<CMeshFormAdv>(229, 470); }

    runtest::MainWindow main;
    ShellFolders f;
    RecordingUi ui;
    ui::MessageBoxRecorder boxes;
    fs::path project;
    MonitoredChildRunner runner;
    std::unique_ptr<CDrevantoDoc> doc;
    RecordingHost host{[this] { return doc.get(); }};
    std::vector<int>& panels = host.panels;
    std::map<int, int>& flags = host.flags;
    int& resultCommands = host.resultCommands;
};

// How often the application's shading command ran (the test application has no view to shade).
int& ShadedCommands()
{
    static int count = 0;
    static const bool handled = [] {
        ui::AfxGetApp()->OnCommand(setup::kCmdShaded, [] { ++ShadedCommands(); });
        return true;
    }();
    (void)handled;
    return count;
}

// The mesher's arguments.
std::string Arguments(const std::vector<std::string>& argv)
{
    std::string line;
    for (std::size_t i = 1; i < argv.size(); ++i)
        line += (i > 1 ? " " : "") + argv[i];
    return line;
}

TEST_F(MeshPanel, MeshesTheExamplePartWithTheRealMesher)
{
    auto form = MakeMeshPanel();
    // The automatic estimate filled the sizes; "Netz" can run.
    EXPECT_FALSE(form->GetDlgItemText(1222).isEmpty());
    EXPECT_TRUE(form->IsDlgItemEnabled(1271));
    EXPECT_FALSE(form->IsDlgItemEnabled(1274));
    EXPECT_FALSE(form->IsDlgItemEnabled(1300));
    EXPECT_EQ(form->GetDlgItemText(1275), "mm");

    form->SetDlgItemText(1222, "2");
    form->SetDlgItemText(1223, "20");
    const int shaded = ShadedCommands();
    host.offsetFlag = 1;
    DisplaySettings& settings = *doc->m_displaySettings;
    settings.geometryDisplay = 1;
    settings.Lighting().lightingOn = 1;
    form->OnMesh();
    ASSERT_TRUE(doc->m_partModel->m_mesh) << (ui.messages.empty() ? "" : ui.messages.back());
    EXPECT_EQ(doc->LastMesherCommand().front(), doc->m_mesherPath.string());
    EXPECT_EQ(Arguments(doc->LastMesherCommand()),
              "-q -l velt.lin -v 2,20,0.05 -s 2");
    EXPECT_EQ(doc->LastMesherPercent(), 100);

    PartModel& model = *doc->m_partModel;
    const DisplayMesh& mesh = *model.m_mesh;
    EXPECT_GT(mesh.GetElementCount(), 50);
    EXPECT_EQ(model.m_analysisControl.GetValue(1), mesh.GetNodeCount());
    EXPECT_EQ(model.m_analysisControl.GetValue(2), mesh.GetElementCount());
    // What was made is said; the new mesh is a change of the deck to ask about.
    EXPECT_EQ(ui.prompts[0], "Netz erzeugt: " + std::to_string(mesh.GetElementCount()) + " Elemente, " +
                                 std::to_string(mesh.GetNodeCount()) + " Knoten.");
    EXPECT_EQ(doc->UnsavedFiles(), std::vector<CDrevantoDoc::UnsavedFile>{CDrevantoDoc::UnsavedFile::Deck});
    EXPECT_EQ(model.m_meshParameters.uniform, 0);
    EXPECT_NEAR(model.m_meshParameters.maxElementSize * 25.4, 20.0, 1e-4);
    EXPECT_EQ(model.m_meshParameters.offset, 0.0);
    EXPECT_TRUE(doc->IsSet(CDrevantoDoc::kMeshPresent));
    for (int command : {32853, 32854, 32852, 32910, 32911, 32917, 32924, 32919, 32920, 32842})
        EXPECT_EQ(flags[command], 1) << command;
    EXPECT_EQ(resultCommands, 1);
    // The new mesh: wire frame, no geometry, fresh lighting turned on by the shading command.
    EXPECT_EQ(settings.displayStyle, 40);
    EXPECT_EQ(settings.geometryDisplay, 0);
    EXPECT_EQ(settings.Lighting().ambient, 25);
    EXPECT_EQ(settings.Lighting().lightingOn, 0);
    EXPECT_EQ(ShadedCommands(), shaded + 1);
    EXPECT_EQ(host.offsetFlag, 0);
    EXPECT_FALSE(form->IsDlgItemEnabled(1271));
    EXPECT_TRUE(form->IsDlgItemEnabled(1300));
    EXPECT_TRUE(form->IsDlgItemEnabled(1274));
    EXPECT_EQ(form->m_meshing, 0);
    for (const char* name : {"velt.lin", "velt.dat", "velt.msg"})
        EXPECT_FALSE(fs::exists(project / name)) << name;
    EXPECT_TRUE(WorkFoldersIn(project).empty());

    // Equal sizes: one uniform size; a size edit enables "Netz" again.
    form->SetDlgItemText(1223, "2");
    EXPECT_TRUE(form->IsDlgItemEnabled(1271));
    form->OnMesh();
    EXPECT_EQ(Arguments(doc->LastMesherCommand()),
              "-q -l velt.lin -u 2 -s 2");
    EXPECT_EQ(model.m_meshParameters.uniform, 1);
    EXPECT_GT(model.m_mesh->GetElementCount(), mesh.GetElementCount() / 2);

    // An offset of half the 1 mm sheet sets the frame's offset flag; a new mesh clears it again.
    QZVMaterial* sheet = QZVMaterial::Create();
    sheet->m_thickness = static_cast<float>(1.0 / 25.4);
    model.m_materials.push_back(sheet);
    form->SetDlgItemText(1273, "0.5");
    form->OnOffset();
    EXPECT_EQ(host.offsetFlag, 1);
    EXPECT_EQ(doc->m_undoKind, 3);
    EXPECT_NEAR(model.m_meshParameters.offset * 25.4, 0.5, 1e-6);
    form->OnIdleUpdateCmdUI();
    EXPECT_EQ(form->GetDlgItemText(1299), "0.500");
    form->OnSizeChanged();
    form->OnMesh();
    EXPECT_EQ(host.offsetFlag, 0);
    EXPECT_EQ(model.m_meshParameters.offset, 0.0);

    form->OnNext();
    EXPECT_EQ(panels, std::vector<int>{setup::kPanelOrientation});
}

// Each example cup in both display units: the panel offers the part's
// automatic sizes (measured on its millimetre geometry) in the display unit,
// and meshes with them to the element count of the headless main job, which
// hands the part's automatic sizes to the document's mesh step itself.
TEST_F(MeshPanel, OffersTheAutomaticSizesAndMeshesAsTheHeadlessJobDoes)
{
    struct Case {
        const char* part;
        int units;
    };
    for (const Case& c : {Case{"square_cup.igs", 2}, Case{"square_cup.igs", 1}, Case{"round_cup.igs", 2},
                          Case{"round_cup.igs", 1}}) {
        SCOPED_TRACE(std::string(c.part) + (c.units == 2 ? " in mm" : " in inches"));
        const fs::path folder = f.dir.path() / (fs::path(c.part).stem().string() + std::to_string(c.units));
        fs::create_directories(folder);
        fs::copy_file(fs::path(EXAMPLES_DIR) / c.part, folder / c.part);
        doc = std::make_unique<CDrevantoDoc>(f.Paths(), &ui);
        doc->SetChildRunner(&runner);
        doc->m_mesherPath = testsupport::programPath("pellum");
        doc->m_units = c.units;
        ASSERT_EQ(doc->OpenModel(folder / c.part), 0);
        ASSERT_EQ(doc->m_geometryUnits, 2);
        float automaticMin = 0.0f, automaticMax = 0.0f;
        ASSERT_EQ(auto_element_size(doc->m_partModel->m_geometry->firstSurface, &automaticMin, &automaticMax, 0), 0);

        auto form = MakeMeshPanel();
        const double mmShown = c.units == 2 ? 1.0 : 1.0 / 25.4;
        EXPECT_NEAR(form->GetDlgItemText(1222).toDouble(), automaticMin * mmShown, 1.1e-5);
        EXPECT_NEAR(form->GetDlgItemText(1223).toDouble(), automaticMax * mmShown, 1.1e-4);
        if (c.units == 1)
            continue;  // the element count does not hang on the display unit

        // The headless job: the document's mesh step at the part's automatic sizes.
        ASSERT_EQ(doc->MeshPart(static_cast<float>(doc->m_partModel->m_elementSize),
                                static_cast<float>(doc->m_partModel->m_maxElementSize), false),
                  0);
        const int headlessElements = doc->m_partModel->m_mesh->GetElementCount();
        EXPECT_GT(headlessElements, 1000);

        form->OnMesh();
        ASSERT_TRUE(doc->m_partModel->m_mesh) << (ui.messages.empty() ? "" : ui.messages.back());
        EXPECT_EQ(doc->m_partModel->m_mesh->GetElementCount(), headlessElements);
    }
}

// The elements of a mesh that face down by more than a standing wall does:
// the cross product of a quadrilateral's diagonals (of a triangle's first two
// sides), in single precision and normalised, below -0.001 in z; counted here.
int ElementsFacingDown(const DisplayMesh& mesh)
{
    int count = 0;
    for (int e = 1; e <= mesh.GetElementCount(); ++e) {
        const int* n = mesh.ElementNodes(e);
        const double* p[4] = {mesh.NodeCoords(n[0]), mesh.NodeCoords(n[1]), mesh.NodeCoords(n[2]),
                              mesh.NodeCoords(n[3])};
        double a[3], b[3];
        for (int k = 0; k < 3; ++k) {
            a[k] = mesh.IsTriangle(e) ? p[1][k] - p[0][k] : p[2][k] - p[0][k];
            b[k] = mesh.IsTriangle(e) ? p[2][k] - p[1][k] : p[3][k] - p[1][k];
        }
        const float c[3] = {float(a[1] * b[2] - a[2] * b[1]), float(a[2] * b[0] - a[0] * b[2]),
                            float(a[0] * b[1] - a[1] * b[0])};
        const float length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
        count += length > 0.0f && c[2] / length < -0.001f ? 1 : 0;
    }
    return count;
}

// The square cup meshed by the panel at its automatic sizes and turned by the
// orientation panel's "Ausrichten": the panel's undercut count is the one the
// headless job prints for the same mesh, and the elements facing down (+z
// once turned), counted here.
TEST_F(MeshPanel, OrientationPanelCountsTheUndercutsAsTheHeadlessJob)
{
    auto meshForm = MakeMeshPanel();
    meshForm->OnMesh();
    ASSERT_TRUE(doc->m_partModel->m_mesh) << (ui.messages.empty() ? "" : ui.messages.back());
    const int elements = doc->m_partModel->m_mesh->GetElementCount();
    meshForm.reset();
    auto form = MakePanel<CTippingFormAdv>(229, 530);
    form->OnAutoOrient();
    ASSERT_TRUE(doc->m_drawDirection.found);
    const std::string prefix = "Anzahl der Elemente mit Hinterschnitt:  ";
    ASSERT_EQ(ui.prompts[0].rfind(prefix, 0), 0u) << ui.prompts[0];
    const int shown = std::stoi(ui.prompts[0].substr(prefix.size()));
    const int counted = ElementsFacingDown(*doc->m_partModel->m_mesh);
    EXPECT_GT(counted, 0);
    EXPECT_EQ(shown, counted);
    EXPECT_EQ(doc->m_drawDirection.undercuts, counted);

    const fs::path folder = f.dir.path() / "headless";
    fs::create_directories(folder);
    fs::copy_file(fs::path(EXAMPLES_DIR) / "square_cup.igs", folder / "square_cup.igs");
    testsupport::RunOptions in;
    in.workDir = folder;
    in.env = {{"QT_QPA_PLATFORM", "offscreen"}, {"QZV_REGISTRY_DIR", folder.string()}};
    const testsupport::RunResult run =
        testsupport::runProgram({testsupport::programPath("drevanto_headless").string(), "square_cup.igs"}, in);
    ASSERT_TRUE(run.ok()) << run.describe() << run.out;
    const std::size_t mesh = run.out.find(" nodes, ");
    ASSERT_NE(mesh, std::string::npos) << run.out;
    EXPECT_EQ(std::stoi(run.out.substr(mesh + 8)), elements) << run.out;
    const std::size_t tipped = run.out.find("(automatic tipping), ");
    ASSERT_NE(tipped, std::string::npos) << run.out;
    EXPECT_EQ(std::stoi(run.out.substr(tipped + 21)), shown) << run.out;
}

TEST_F(MeshPanel, EscEndsASlowMesherAndLeavesNoRunFiles)
{
    const fs::path pidFile = f.dir.path() / "mesher.pid";
    doc->m_mesherPath = f.Bin("pellum");
    WriteText(doc->m_mesherPath, "#!/bin/sh\necho 'mesh' > velt.msg\necho 'partial' > velt.dat\necho $$ > \"" +
                                     pidFile.string() + "\"\necho '   Meshing surface 1 of 9'\nexec sleep 30\n");
    fs::permissions(doc->m_mesherPath, fs::perms::owner_all);
    auto form = MakeMeshPanel();
    form->SetDlgItemText(1222, "2");
    form->SetDlgItemText(1223, "20");

    QObject receiver;
    // Esc once the mesher has written its run files (its process id last).
    runtest::WhenRunning esc([&] { return fs::exists(pidFile); }, [&receiver](proc::EscapeCancel&) {
        QCoreApplication::postEvent(&receiver, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    const auto t0 = std::chrono::steady_clock::now();
    form->OnMesh();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 10.0);

    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back(), "Netzgenerierung wurde abgebrochen!");
    const pid_t pid = static_cast<pid_t>(std::stol(ReadText(pidFile)));
    EXPECT_EQ(kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    for (const char* name : {"velt.lin", "velt.dat", "velt.msg"})
        EXPECT_FALSE(fs::exists(project / name)) << name;
    EXPECT_TRUE(WorkFoldersIn(project).empty());
    EXPECT_TRUE(fs::exists(project / "cup.igs"));
    EXPECT_TRUE(form->IsDlgItemEnabled(1271));
    EXPECT_EQ(form->m_meshing, 0);
    EXPECT_EQ(doc->m_partModel->m_mesh, nullptr);
    EXPECT_FALSE(doc->IsSet(CDrevantoDoc::kMeshPresent));
}

TEST_F(MeshPanel, AMissingMesherIsReportedAndNetzStaysAvailable)
{
    doc->m_mesherPath = f.Bin("pellum");
    auto form = MakeMeshPanel();
    form->OnMesh();
    // The document names the missing mesher first, then the mesh it cannot read.
    ASSERT_GE(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages.front(), "Die Datei pellum.exe ist nicht im angegebenen Pfad.");
    EXPECT_TRUE(form->IsDlgItemEnabled(1271));
    EXPECT_EQ(doc->m_partModel->m_mesh, nullptr);
}

TEST_F(MeshPanel, SizeTextsWithOtherCharactersKeepTheStoredSizes)
{
    auto form = MakeMeshPanel();
    form->SetDlgItemText(1222, "3");
    form->SetDlgItemText(1223, "30");
    ASSERT_TRUE(form->UpdateData(true));
    EXPECT_NEAR(form->m_minSize * 25.4, 3.0, 1e-5);
    form->SetDlgItemText(1222, "-4");
    ASSERT_TRUE(form->UpdateData(true));
    EXPECT_NEAR(form->m_minSize * 25.4, 3.0, 1e-5);
    EXPECT_NEAR(form->m_maxSize * 25.4, 30.0, 1e-5);
    EXPECT_EQ(form->GetDlgItemText(1222), "3.00000");
    EXPECT_EQ(form->GetDlgItemText(1223), "30.0000");
}

TEST_F(MeshPanel, AdvancedPanelSwitchesLiveInTheDocument)
{
    auto panel = MakePanel<CAdvancedMeshForm>(229, 470);
    CAdvancedMeshForm& form = *panel;
    EXPECT_EQ(form.GetDlgItemAs<ui::ListBox>(2307)->GetCount(), 0);
    form.GetDlgItemAs<SkinButton>(2302)->SetCheck(0);
    form.OnDisplaySwitch(2302);
    EXPECT_EQ(doc->m_meshDisplay[1], 0);
    EXPECT_EQ(doc->m_meshDisplay[0], 1);
    EXPECT_EQ(ui.hints.back(), 99);
    form.OnAutoRepairOff();
    EXPECT_EQ(doc->m_repairOnLoad, 0);
    form.OnBackToMesh();
    EXPECT_EQ(panels, std::vector<int>{setup::kPanelMesh});
}

// The panels before a run, against their reference pictures.
TEST_F(MeshPanel, GeometryPanelChoosesToolsAndApplies)
{
    auto panel = MakePanel<EditGeometryForm>(229, 540);
    EditGeometryForm& form = *panel;
    // Without a tool nothing is edited.
    form.OnApply();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text.toStdString(),
              "Bitte wählen Sie welche Art von Geometrie Sie bearbeiten möchten \nGeometrie bearbeiten, s. rechts.");
    EXPECT_FALSE(doc->m_geometryState.DiffersFromFile());

    form.OnPolygonMode();
    EXPECT_EQ(doc->m_polygonSelection, 1);
    doc->SetSelectionState(3);
    form.OnPolygonMode();
    EXPECT_EQ(doc->GetSelectionState(), 3);
    form.OnPointMode();
    EXPECT_EQ(doc->m_polygonSelection, 0);
    EXPECT_EQ(doc->GetSelectionState(), 0);

    // "Alle Punkte löschen" preselects every point; the part has none free, so
    // "Anwenden" edits nothing: the geometry counts as unedited, the results stay current.
    const int surfaces = doc->m_partModel->m_geometry->surfaceCount;
    form.OnTool(1);
    EXPECT_EQ(doc->GetSelectionMode(), 1);
    form.OnApply();
    EXPECT_FALSE(doc->m_geometryState.DiffersFromFile());
    EXPECT_EQ(doc->m_undoKind, 0);
    EXPECT_EQ(doc->m_partModel->m_geometry->surfaceCount, surfaces);
    // Surfaces taken by a polygon and deleted are an edit. The view draws the
    // whole part into its middle pixel: the polygon around it takes every surface.
    form.OnTool(4);
    ViewState& view = doc->m_viewState;
    std::fill(std::begin(view.projection), std::end(view.projection), 0.0);
    view.projection[15] = 1.0;
    view.viewport[2] = 400;
    view.viewport[3] = 300;
    doc->SelectInPolygon({190, 140, 210, 140, 210, 160, 190, 160});
    EXPECT_EQ(doc->GetSelectedSurfaceCount(), surfaces);
    form.OnApply();
    EXPECT_TRUE(doc->m_geometryState.DiffersFromFile());
    EXPECT_EQ(doc->m_undoKind, 1);
    EXPECT_EQ(doc->m_partModel->m_geometry->surfaceCount, 0);
    form.OnNext();
    form.OnBack();
    EXPECT_EQ(panels, (std::vector<int>{setup::kPanelMesh, setup::kPanelMaterial}));

    ExpectLooksLikeReference(form, "geometry_panel.png");
}

TEST_F(MeshPanel, PanelsMatchTheirReferencePictures)
{
    auto mesh = MakeMeshPanel();
    mesh->SetDlgItemText(1222, "2.00000");
    mesh->SetDlgItemText(1223, "20.0000");
    ExpectLooksLikeReference(*mesh, "mesh_panel.png");
    ExpectLooksLikeReference(*MakePanel<CAdvancedMeshForm>(229, 470), "advanced_mesh_panel.png");
}

}  // namespace
