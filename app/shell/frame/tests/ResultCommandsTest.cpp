/*
 * Checks how the frame's commands drive the solver, the document's state marks and the enabled
 * flags, without a real solver or model file. StandInFrame replaces the frame's document calls and
 * records them in static members; StartWithStandIns registers it under the name CMainFrame, so the
 * application creates it as its main window. GeometryOpeningApp replaces the reading of a model
 * instead, and Enabled asks for a command's state the way a menu does.
 */
#include "FrameFixture.h"

#include "CDrevantoDoc.h"
#include "FrameIds.h"
#include "PartModel.h"
#include "UiRuntimeClass.h"

#include <fstream>

using namespace frameid;

namespace {

// The frame with the document's solver run and displays replaced.
class StandInFrame : public CMainFrame {
public:
    // Static because the application creates the frame itself through the class registration, so
    // the tests never hold a StandInFrame pointer; they set the solver's answer and read the
    // records through the class.
    static inline int solverResult = 0;
    static inline int solverRuns = 0;
    static inline std::vector<int> shown;

protected:
    int DocRunSolver() override
    {
        ++solverRuns;
        return solverResult;
    }
    int DocShowResult(int quantity) override
    {
        shown.push_back(quantity);
        return 0;
    }
    int DocShowBlank() override { return 0; }
    int DocShowPartAndBlank() override { return 0; }
    int DocLoadResults() override { return 0; }
};

class ResultCommandsTest : public FrameFixture {
protected:
    bool StartWithStandIns()
    {
        // The static records outlive each test, so they are put back before the next frame is
        // made.
        StandInFrame::solverResult = 0;
        StandInFrame::solverRuns = 0;
        StandInFrame::shown.clear();
        app = std::make_unique<CDrevantoApp>(QStringList{}, ProgramPaths(dir.path() / "bin", dir.path() / "bin"));
        // Has to be in place before InitInstance, which creates the main window from the
        // registered class.
        ui::RuntimeClass::Register("CMainFrame", "CFrameWnd", [] { return static_cast<QObject*>(new StandInFrame); });
        return app->InitInstance();
    }
};

}  // namespace

TEST_F(ResultCommandsTest, ResultDisplaySolvesOnceAndSwitchesTheCommandState)
{
    ASSERT_TRUE(StartWithStandIns());
    CMainFrame& frame = Frame();
    frame.EnableCommands(1);  // as after opening a model
    // Undo starts enabled, so the 0 expected for kUndo below shows that the result display
    // switched it off.
    frame.m_undoEnabled = 1;

    frame.SendCommand(kThinning);
    EXPECT_EQ(StandInFrame::solverRuns, 1);
    EXPECT_EQ(StandInFrame::shown, std::vector<int>({10}));
    // Here expected holds the frame's actual flags after the command. Indexing the map gives 0 for
    // an id that is not in the table.
    std::map<int, int> expected = frame.Table();
    for (int id : {kPrintReport, kReportPreview, kReportNotes, kSaveReport, kPrintBlank, kBlankPreview, kExportBlank,
                   kExportResults, kPunchForce, kSmoothing})
        EXPECT_EQ(expected[id], 1) << id;
    for (int id : {kGeometry, kMesh, kOrientation, kUndo})
        EXPECT_EQ(expected[id], 0) << id;
    EXPECT_EQ(frame.m_ready, 1);
    const CDrevantoDoc& doc = *app->Doc();
    // A new forming run makes the forming results current and at the same time outdates the
    // springback results, which were computed from earlier ones.
    EXPECT_EQ(doc.m_state[CDrevantoDoc::kFormingResultsCurrent], 1);
    EXPECT_EQ(doc.m_state[CDrevantoDoc::kSpringbackOutdated], 1);

    // Current results: the next display starts no run.
    frame.SendCommand(kMajorStrain);
    frame.SendCommand(kFormability);
    EXPECT_EQ(StandInFrame::solverRuns, 1);
    // The list keeps the order of the commands: 10 for kThinning, 2 for kMajorStrain and 14 for
    // kFormability.
    EXPECT_EQ(StandInFrame::shown, std::vector<int>({10, 2, 14}));

    // A change of conditions makes the next display solve again.
    app->Doc()->m_state[CDrevantoDoc::kConditionsChanged] = 1;
    frame.SendCommand(kFormingZones);
    EXPECT_EQ(StandInFrame::solverRuns, 2);
}

TEST_F(ResultCommandsTest, SolverWithoutMaterialOpensTheMaterialPanel)
{
    ASSERT_TRUE(StartWithStandIns());
    // The solver result 602 leads to the message 62821 and opens panel 1, and no result is
    // displayed. The frame must still be ready again afterwards, so m_ready is 1 after a failed
    // run too.
    StandInFrame::solverResult = 602;
    Frame().SendCommand(kThickness);
    EXPECT_EQ(Frame().m_currentPanel, 1);
    EXPECT_TRUE(StandInFrame::shown.empty());
    EXPECT_EQ(BoxesWith(62821), 1);
    EXPECT_EQ(Frame().m_ready, 1);
}

TEST_F(ResultCommandsTest, StandardCutShowsTheBlankAndSelectsItsDropDownItem)
{
    ASSERT_TRUE(StartWithStandIns());
    // With the forming results marked current, the cut command has no reason to solve, which the
    // run count of 0 confirms.
    app->Doc()->m_state[CDrevantoDoc::kFormingResultsCurrent] = 1;
    Frame().SendCommand(kCutTrapezoid);
    EXPECT_EQ(StandInFrame::solverRuns, 0);
    // Item 1 of the results toolbar takes the id of the cut last chosen; ResetDropDowns gives it
    // back the general kCutDropDown.
    EXPECT_EQ(Frame().m_wndToolBarResults->GetItemID(1), 32939);
    Frame().ResetDropDowns();
    EXPECT_EQ(Frame().m_wndToolBarResults->GetItemID(1), kCutDropDown);
    EXPECT_EQ(Frame().CurrentViewCommand(), kViewIso);
}

namespace {

// The application with the document's model reading replaced: a geometry
// model (IGES, no mesh) is "opened".
class GeometryOpeningApp : public CDrevantoApp {
public:
    using CDrevantoApp::CDrevantoApp;
    int opened = 0;

protected:
    int DocOpenModel(CDrevantoDoc& doc, const std::filesystem::path&) override
    {
        ++opened;
        // An empty model is enough: the commands' state depends here on a model being present and
        // on its input kind.
        doc.m_partModel = std::make_unique<PartModel>();
        doc.m_inputKind = CDrevantoDoc::kInputIges;
        return 0;
    }
};

// The enabled state of a command as the menus and toolbars ask for it.
int Enabled(CMainFrame& frame, int id)
{
    // Records what the update handlers decide. The start value -1 would remain if nothing called
    // Enable, so that case cannot pass for enabled or disabled.
    struct Probe : ui::CmdUI {
        using ui::CmdUI::CmdUI;
        int enabled = -1;
        void Enable(bool on) override { enabled = on ? 1 : 0; }
        void SetCheck(int) override {}
    } probe(id);
    probe.DoUpdate(&frame, true);
    return probe.enabled;
}

}  // namespace

TEST_F(FrameFixture, FileOpenOfAGeometryModelEnablesTheModelCommandsOnly)
{
    const std::filesystem::path part = dir.path() / "part.igs";
    // The content is irrelevant, since the replaced DocOpenModel does not read the path it is
    // given.
    std::ofstream(part) << "stand-in\n";
    auto opening = std::make_unique<GeometryOpeningApp>(QStringList{QString::fromStdString(part.string())},
                                                        ProgramPaths(dir.path() / "bin", dir.path() / "bin"));
    // Taken before the move, because app points to the base class and would no longer give access
    // to the opened counter.
    GeometryOpeningApp& geometry = *opening;
    app = std::move(opening);
    ASSERT_TRUE(app->InitInstance());
    EXPECT_EQ(geometry.opened, 1);
    EXPECT_TRUE(dialogs.FileRequests().empty());  // the command-line file needs no dialog
    EXPECT_EQ(app->WorkingFolder(), QString::fromStdString(dir.path().string()) + u'/');
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("part.igs - TORSANE ADVANCED"));
    EXPECT_EQ(Frame().m_currentPanel, 1);  // the material panel opened afresh

    // Starts from the default flags and compares the whole table, so a command enabled by mistake
    // fails the test as much as a missing one.
    std::map<int, int> expected = CommandFlags{}.Table();
    for (int id : {kFileSave, kFileSaveAs, kSavePicture, kFit, kPan, kZoom, kRotate, kWireframe, kHiddenLines, kGeometry,
                   kMesh, kMaterial, kViewsDropDown})
        expected[id] = 1;
    EXPECT_EQ(Frame().Table(), expected);
    // The same through the update handlers.
    EXPECT_EQ(Enabled(Frame(), kMaterial), 1);
    EXPECT_EQ(Enabled(Frame(), kThinning), 0);
    EXPECT_EQ(Enabled(Frame(), kOrientation), 0);
    EXPECT_EQ(Enabled(Frame(), kHelp), 1);  // no update handler: stays enabled
    EXPECT_EQ(Enabled(Frame(), kStatusBar), 1);

    // The next File Open asks in the command-line file's folder.
    dialogs.AnswerCancel();
    app->OnFileOpen();
    ASSERT_EQ(dialogs.FileRequests().size(), 1u);
    // The cancelled dialog must open nothing, so the count stays at the one model from the command
    // line.
    EXPECT_EQ(geometry.opened, 1);
}

TEST_F(FrameFixture, RightAfterStartUpModelAndResultCommandsAreDisabled)
{
    ASSERT_TRUE(Start());
    for (int id : {kFileSave, kMaterial, kMesh, kGeometry, kThinning, kBlank, kExportBlank, kUndo, kViewFront})
        EXPECT_EQ(Enabled(Frame(), id), 0) << id;
    EXPECT_EQ(Enabled(Frame(), kFileOpen), 1);
}
