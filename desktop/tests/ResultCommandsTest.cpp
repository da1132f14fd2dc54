#include "StandInFrame.h"
#include "DocTestAccess.h"

#include "CDrevantoDoc.h"
#include "FrameIds.h"
#include "PartModel.h"

#include <fstream>

using namespace frameid;

namespace {

class ResultCommandsTest : public StandInFrameTest {};

}  // namespace

TEST_F(ResultCommandsTest, ResultDisplaySolvesOnceAndSwitchesTheCommandState)
{
    ASSERT_TRUE(StartWithStandIns());
    CMainFrame& frame = Frame();
    frame.EnableCommands(1);  // as after opening a model
    frame.m_undoEnabled = 1;

    frame.SendCommand(kThinning);
    EXPECT_EQ(StandInFrame::solverRuns, 1);
    EXPECT_EQ(StandInFrame::shown, std::vector<int>({10}));
    std::map<int, int> expected = frame.Table();
    for (int id : {kPrintReport, kReportPreview, kReportNotes, kSaveReport, kPrintBlank, kBlankPreview, kExportBlank,
                   kExportResults, kPunchForce, kSmoothing})
        EXPECT_EQ(expected[id], 1) << id;
    for (int id : {kGeometry, kMesh, kOrientation, kUndo})
        EXPECT_EQ(expected[id], 0) << id;
    EXPECT_EQ(frame.m_ready, 1);
    const CDrevantoDoc& doc = *app->Doc();
    EXPECT_TRUE(doc.IsSet(CDrevantoDoc::kFormingResultsCurrent));
    EXPECT_TRUE(doc.IsSet(CDrevantoDoc::kSpringbackOutdated));

    // Current results: the next display starts no run.
    frame.SendCommand(kMajorStrain);
    frame.SendCommand(kFormability);
    EXPECT_EQ(StandInFrame::solverRuns, 1);
    EXPECT_EQ(StandInFrame::shown, std::vector<int>({10, 2, 14}));

    // A change of conditions, or of the material, makes the next display solve again.
    DocTestAccess::Set(*app->Doc(), CDrevantoDoc::kConditionsChanged, true);
    frame.SendCommand(kFormingZones);
    EXPECT_EQ(StandInFrame::solverRuns, 2);
    DocTestAccess::Set(*app->Doc(), CDrevantoDoc::kMaterialChanged, true);
    frame.SendCommand(kFormingZones);
    EXPECT_EQ(StandInFrame::solverRuns, 3);
    EXPECT_FALSE(doc.IsSet(CDrevantoDoc::kMaterialChanged));
    frame.SendCommand(kFormingZones);
    EXPECT_EQ(StandInFrame::solverRuns, 3);
}

TEST_F(ResultCommandsTest, OutdatedFlagsOfThePartModelDecideTheRun)
{
    ASSERT_TRUE(StartWithStandIns());
    CDrevantoDoc& doc = *app->Doc();
    doc.m_partModel = std::make_unique<PartModel>();
    PartModel& model = *doc.m_partModel;
    DocTestAccess::Set(doc, CDrevantoDoc::kFormingResultsCurrent, true);
    DocTestAccess::Set(doc, CDrevantoDoc::kBinderResultsCurrent, true);

    // Each row: the outdated entry set, the binder, whether a run follows.
    struct Case {
        int entry;
        bool binder;
        int runs;
    };
    for (const Case& c : {Case{0, false, 1}, Case{1, false, 1}, Case{4, false, 0}, Case{5, true, 1},
                          Case{2, true, 0}, Case{3, false, 0}}) {
        StandInFrame::solverRuns = 0;
        DocTestAccess::Outdated(doc) = {};
        DocTestAccess::Outdated(doc)[c.entry] = true;
        model.m_hasBinder = c.binder;
        Frame().SendCommand(kThinning);
        EXPECT_EQ(StandInFrame::solverRuns, c.runs) << c.entry;
        if (c.runs == 1) {
            // After the run the forming (and binder) entries are clear, springback's stay set.
            EXPECT_EQ(DocTestAccess::Outdated(doc), (std::array<bool, 6>{false, false, true, true, !c.binder, !c.binder}));
        }
    }

    // A failed run leaves all six set; the document has said why, the frame adds no box.
    StandInFrame::solverResult = 1;
    DocTestAccess::Outdated(doc) = {true, false, false, false, false, false};
    model.m_hasBinder = false;
    Frame().SendCommand(kThinning);
    EXPECT_EQ(DocTestAccess::Outdated(doc), (std::array<bool, 6>{true, true, true, true, true, true}));
    EXPECT_EQ(BoxesWith(62821), 0);
    // A run that threw could not say why: the frame says that the solver did not start.
    StandInFrame::solverResult = -1;
    Frame().SendCommand(kThinning);
    EXPECT_EQ(BoxesWith(62821), 1);
}

TEST_F(ResultCommandsTest, SolverWithoutMaterialOpensTheMaterialPanel)
{
    ASSERT_TRUE(StartWithStandIns());
    StandInFrame::solverResult = 602;
    Frame().SendCommand(kThickness);
    EXPECT_EQ(Frame().m_currentPanel, 1);
    EXPECT_TRUE(StandInFrame::shown.empty());
    EXPECT_EQ(BoxesWith(62821), 0);
    EXPECT_EQ(Frame().m_ready, 1);
}

TEST_F(ResultCommandsTest, StandardCutShowsTheBlankAndSelectsItsDropDownItem)
{
    ASSERT_TRUE(StartWithStandIns());
    DocTestAccess::Set(*app->Doc(), CDrevantoDoc::kFormingResultsCurrent, true);
    Frame().SendCommand(kCutTrapezoid);
    EXPECT_EQ(StandInFrame::solverRuns, 0);
    EXPECT_EQ(Frame().m_wndToolBarResults->GetItemID(1), 32939);
    EXPECT_EQ(BoxesWith(63066), 0);  // without part model no cut is built

    // A part model without blank: the builder fails and names its cut.
    app->Doc()->m_partModel = std::make_unique<PartModel>();
    Frame().SendCommand(32937);
    EXPECT_EQ(BoxesWith(63064), 1);
    EXPECT_EQ(Frame().m_wndToolBarResults->GetItemID(1), 32937);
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
        doc.m_partModel = std::make_unique<PartModel>();
        doc.m_inputKind = CDrevantoDoc::kInputIges;
        return 0;
    }
};

// The enabled state of a command as the menus and toolbars ask for it.
int Enabled(CMainFrame& frame, int id) { return CommandState(frame, id).first; }

}  // namespace

TEST_F(FrameFixture, FileOpenOfAGeometryModelEnablesTheModelCommandsOnly)
{
    const std::filesystem::path part = dir.path() / "part.igs";
    std::ofstream(part) << "stand-in\n";
    auto opening = std::make_unique<GeometryOpeningApp>(QStringList{QString::fromStdString(part.string())},
                                                        ProgramPaths(dir.path() / "bin", dir.path() / "bin"));
    GeometryOpeningApp& geometry = *opening;
    app = std::move(opening);
    ASSERT_TRUE(app->InitInstance());
    EXPECT_EQ(geometry.opened, 1);
    EXPECT_TRUE(dialogs.FileRequests().empty());  // the command-line file needs no dialog
    EXPECT_EQ(app->WorkingFolder(), QString::fromStdString(dir.path().string()) + u'/');
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("part.igs - TORSANE ADVANCED"));
    EXPECT_EQ(Frame().m_currentPanel, 1);  // the material panel opened afresh

    std::map<int, int> expected = CommandFlags{}.Table();
    // The stand-in holds no surface geometry: the Geometry command stays off.
    for (int id : {kFileSave, kFileSaveAs, kSavePicture, kFit, kPan, kZoom, kRotate, kWireframe, kHiddenLines, kMesh,
                   kMaterial, kViewsDropDown})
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
    EXPECT_EQ(geometry.opened, 1);
}

TEST_F(FrameFixture, RightAfterStartUpModelAndResultCommandsAreDisabled)
{
    ASSERT_TRUE(Start());
    for (int id : {kFileSave, kMaterial, kMesh, kGeometry, kThinning, kBlank, kExportBlank, kUndo, kViewFront})
        EXPECT_EQ(Enabled(Frame(), id), 0) << id;
    EXPECT_EQ(Enabled(Frame(), kFileOpen), 1);
}
