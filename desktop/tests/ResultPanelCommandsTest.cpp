// What the result panels ask of the frame: the springback command and
// EnsureSpringbackResults with the document's runs stood in for, then with the
// real document, whose springback program is not built; the punch force, the
// binder display, the material types, the result lines, the draw-in lines and
// the principal strain directions.
#include "StandInFrame.h"
#include "DocTestAccess.h"

#include "CDrevantoDoc.h"
#include "CPunchForceDialog.h"
#include "DisplaySettings.h"
#include "DrevantoViewBase.h"
#include "FrameIds.h"
#include "PanelHost.h"
#include "PartModel.h"
#include "ResultFEModel.h"
#include "ShellStrings.h"
#include "SmallResultPart.h"

#include <QTimer>

#include <filesystem>

using namespace frameid;

namespace {

class SpringbackCommandsTest : public StandInFrameTest {
protected:
    bool StartOnCurrentResults()
    {
        const bool started = StartWithStandIns();
        // Forming results current on a part model without outdated results.
        CDrevantoDoc& doc = *app->Doc();
        doc.m_partModel = std::make_unique<PartModel>();
        DocTestAccess::Outdated(doc) = {};
        DocTestAccess::Set(doc, CDrevantoDoc::kFormingResultsCurrent, true);
        return started;
    }
    int Boxes(int id) const
    {
        int n = 0;
        for (const auto& box : boxes.Boxes())
            n += box.text == QString::fromStdString(ShellString(id));
        return n;
    }
};

}  // namespace

TEST_F(SpringbackCommandsTest, SpringbackRunsOnlyWhenItsResultsAreOutdated)
{
    ASSERT_TRUE(StartOnCurrentResults());
    CDrevantoDoc& doc = *app->Doc();
    PartModel& model = *doc.m_partModel;
    // Each row: what makes the springback results outdated (or nothing), whether the program runs.
    struct Case {
        const char* what;
        std::function<void()> set;
        int runs;
    };
    const Case cases[] = {
        {"springback outdated", [&] { DocTestAccess::Set(doc, CDrevantoDoc::kSpringbackOutdated, true); }, 1},
        {"springback deck outdated", [&] { DocTestAccess::Outdated(doc)[2] = true; }, 1},
        {"springback results outdated", [&] { DocTestAccess::Outdated(doc)[3] = true; }, 1},
        {"binder without binder results", [&] {
             model.m_hasBinder = true;
             DocTestAccess::Set(doc, CDrevantoDoc::kBinderResultsCurrent, false);
         }, 1},
        {"material changed (the forming results first)", [&] { DocTestAccess::Set(doc, CDrevantoDoc::kMaterialChanged, true); }, 1},
        {"nothing", [] {}, 0},
    };
    for (const Case& c : cases) {
        DocTestAccess::Set(doc, CDrevantoDoc::kSpringbackOutdated, false);
        DocTestAccess::Set(doc, CDrevantoDoc::kBinderResultsCurrent, true);
        DocTestAccess::Outdated(doc) = {};
        model.m_hasBinder = false;
        c.set();
        StandInFrame::springbackRuns = StandInFrame::springbackLoads = 0;
        EXPECT_EQ(Frame().EnsureSpringbackResults(), 0) << c.what;
        EXPECT_EQ(StandInFrame::springbackRuns, c.runs) << c.what;
        EXPECT_EQ(StandInFrame::springbackLoads, 1) << c.what;
    }
    EXPECT_EQ(boxes.Count(), 1);  // the missing splash picture only
}

TEST_F(SpringbackCommandsTest, SpringbackCommandOpensItsPanelOrNamesTheFailure)
{
    ASSERT_TRUE(StartOnCurrentResults());
    CMainFrame& frame = Frame();
    CDrevantoDoc& doc = *app->Doc();
    frame.EnableCommands(1);
    frame.m_undoEnabled = 1;

    // A failed springback run (the document names the failure): no box of the frame's own, no panel.
    DocTestAccess::Set(doc, CDrevantoDoc::kSpringbackOutdated, true);
    StandInFrame::springbackResult = 1;
    frame.SendCommand(kSpringback);
    EXPECT_EQ(Boxes(62821), 0);
    EXPECT_EQ(Boxes(62842), 0);
    EXPECT_EQ(frame.m_currentPanel, 0);
    EXPECT_EQ(frame.m_undoEnabled, 0);

    // A run that succeeds: the results loaded, the result state, the springback panel.
    StandInFrame::springbackResult = 0;
    frame.SendCommand(kSpringback);
    EXPECT_EQ(StandInFrame::springbackRuns, 2);
    EXPECT_EQ(frame.m_currentPanel, 12);
    EXPECT_EQ(frame.PaneForm()->objectName(), QStringLiteral("CSpringBackResultsForm"));
    const std::map<int, int> flags = frame.Table();
    EXPECT_EQ(flags.at(kPunchForce), 1);
    EXPECT_EQ(flags.at(kExportResults), 1);
    EXPECT_EQ(flags.at(kMesh), 0);
    EXPECT_EQ(flags.at(kGeometry), 0);

    // Current results: the command loads (a no-op once loaded) and closes the panel it toggles.
    DocTestAccess::Set(doc, CDrevantoDoc::kSpringbackOutdated, false);
    frame.SendCommand(kSpringback);
    EXPECT_EQ(StandInFrame::springbackRuns, 2);
    EXPECT_EQ(frame.m_currentPanel, 0);
    EXPECT_EQ(StandInFrame::solverRuns, 0);
}

TEST_F(FrameFixture, MissingSpringbackProgramIsNamedAndNoPanelOpens)
{
    // The example deck in the private folder: the document writes its springback deck beside it.
    const std::filesystem::path deck = dir.path() / "square_cup.zvi";
    for (const char* extension : {".zvi", ".zvo", ".sum", ".jad"})
        std::filesystem::copy_file(std::string(DREVANTO_SOURCE_DIR "/examples/square_cup") + extension,
                                   dir.path() / (std::string("square_cup") + extension));
    ASSERT_TRUE(Start({QString::fromStdString(deck.string())}));
    CDrevantoDoc& doc = *app->Doc();
    ASSERT_TRUE(doc.m_partModel);
    DocTestAccess::Outdated(doc) = {};
    DocTestAccess::Set(doc, CDrevantoDoc::kFormingResultsCurrent, true);
    DocTestAccess::Set(doc, CDrevantoDoc::kBinderResultsCurrent, true);
    DocTestAccess::Set(doc, CDrevantoDoc::kSpringbackOutdated, true);
    Frame().ShowPanel(0);
    boxes.Clear();
    Frame().SendCommand(kSpringback);
    std::vector<QString> texts;
    for (const auto& box : boxes.Boxes())
        texts.push_back(box.text);
    // One message, the one that says what is missing.
    const std::vector<QString> expected = {QString::fromStdString(ShellString(63071))};
    EXPECT_EQ(texts, expected);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "square_cup.spi"));
    EXPECT_EQ(Frame().m_currentPanel, 0);
    EXPECT_TRUE(doc.IsSet(CDrevantoDoc::kSpringbackOutdated));
    // The forming results stay current: a forming contour shows them without a solve.
    EXPECT_TRUE(doc.FormingResultsCurrent());
    boxes.Clear();
    Frame().SendCommand(kThinning);
    EXPECT_EQ(boxes.Count(), 0) << (boxes.Count() ? boxes.Last().text.toStdString() : "");
    EXPECT_TRUE(doc.FormingResultsCurrent());
    EXPECT_EQ(doc.m_displaySettings->resultQuantity, 10);
}

TEST_F(FrameFixture, PunchForceShowsTheResultsForceInTonsOfTheUnitSystem)
{
    ASSERT_TRUE(Start());
    CDrevantoDoc& doc = *app->Doc();
    doc.m_partModel = std::make_unique<PartModel>();
    static_cast<ResultFEModel*>(doc.m_partModel->CreateResultModel())->m_punchForce = 10000.0;
    for (const auto& [units, text] : {std::pair<int, const char*>{1, "5.00 ton(US)"}, {2, "4.54 Tonne (metrisch)"}}) {
        doc.m_units = units;
        QString shown;
        QTimer::singleShot(0, [&shown] {
            if (auto* dialog = dynamic_cast<CPunchForceDialog*>(QApplication::activeModalWidget())) {
                shown = dialog->GetDlgItemText(2153);
                dialog->SendCommand(2152);
            }
        });
        Frame().SendCommand(kPunchForce);
        EXPECT_EQ(shown, QString::fromUtf8(text));
    }
}

TEST_F(FrameFixture, BinderDisplayTogglesTheViewsSwitchAndItsCheckMark)
{
    ASSERT_TRUE(Start());
    CMainFrame& frame = Frame();
    app->Doc()->m_partModel = std::make_unique<PartModel>();
    frame.m_enableBinderDisplay = 1;
    DisplaySettings& settings = frame.View3D()->Settings();
    settings.binderShown = 0;
    frame.SendCommand(kBinderDisplay);
    EXPECT_EQ(settings.binderShown, 1);
    EXPECT_EQ(CommandState(frame, kBinderDisplay), std::make_pair(1, 1));
    frame.SendCommand(kBinderDisplay);
    EXPECT_EQ(settings.binderShown, 0);
    EXPECT_EQ(CommandState(frame, kBinderDisplay), std::make_pair(1, 0));
    // Without a model no check mark, whatever the switch.
    settings.binderShown = 1;
    app->Doc()->m_partModel.reset();
    EXPECT_EQ(CommandState(frame, kBinderDisplay), std::make_pair(1, 0));
}

TEST_F(FrameFixture, MaterialTypesAndResultLinesSwitchTheDisplayWithoutSolving)
{
    ASSERT_TRUE(Start());
    CMainFrame& frame = Frame();
    CDrevantoDoc& doc = *app->Doc();
    doc.m_partModel = std::make_unique<PartModel>();
    DisplaySettings& settings = frame.View3D()->Settings();
    settings.principalStrainsShown = settings.drawInLinesShown = 1;

    // As the results panel asks for them, through the installed host.
    CurrentPanelHost().ShowMaterialType();
    EXPECT_EQ(settings.resultQuantity, 9);
    EXPECT_EQ(doc.m_resultQuantity, 9);
    EXPECT_EQ(doc.m_displaySettings->displayType, kTypeContour);
    EXPECT_TRUE(settings.LightingOn());
    EXPECT_EQ(settings.principalStrainsShown + settings.drawInLinesShown + settings.sectionLinesShown, 0);

    // The weld lines are collected again only after the welded blanks changed.
    DocTestAccess::Set(doc, CDrevantoDoc::kDeckConditions, true);
    boxes.Clear();
    CurrentPanelHost().ShowVectors(1);
    EXPECT_FALSE(doc.IsSet(CDrevantoDoc::kDeckConditions));
    EXPECT_EQ(settings.sectionLinesShown, 1);
    EXPECT_EQ(settings.displayType, kTypePartAndBlank);
    EXPECT_EQ(doc.m_resultQuantity, 40);
    // Without a result file the display names it; nothing is solved.
    EXPECT_EQ(boxes.Count(), 1);
    // The draw-in lines through the host as well.
    CurrentPanelHost().ShowVectors(0);
    EXPECT_EQ(settings.drawInLinesShown, 1);
    EXPECT_EQ(settings.sectionLinesShown, 0);
}

namespace {

// The command state that tells result viewing from model editing: punch
// force on after results, Geometry and undo off.
struct ResultState {
    int punchForce, geometry, undo;
    bool operator==(const ResultState&) const = default;
};

ResultState StateOf(CMainFrame& frame)
{
    return {frame.m_enablePunchForce, frame.m_enableGeometry, frame.m_undoEnabled};
}

void SetEditingState(CMainFrame& frame)
{
    frame.m_enablePunchForce = 0;
    frame.m_enableGeometry = frame.m_undoEnabled = 1;
}

constexpr ResultState kEditing{0, 1, 1};
constexpr ResultState kViewing{1, 0, 0};

}  // namespace

TEST_F(StandInFrameTest, VectorDisplaysSwitchTheViewBuildTheirLinesOnceAndSolveNothing)
{
    ASSERT_TRUE(StartWithStandIns());
    CMainFrame& frame = Frame();
    CDrevantoDoc& doc = *app->Doc();
    doc.m_partModel = std::make_unique<PartModel>();
    MakeSmallResultPart(*doc.m_partModel, true);
    PartModel& model = *doc.m_partModel;
    DisplaySettings& settings = frame.View3D()->Settings();

    // Draw-in: the display of part and blank failed, so the state stays that of editing.
    settings.principalStrainsShown = settings.sectionLinesShown = 1;
    SetEditingState(frame);
    StandInFrame::partAndBlankResult = 1;
    frame.OnVectorDrawIn();
    EXPECT_EQ(StateOf(frame), kEditing);
    StandInFrame::partAndBlankResult = 0;
    frame.OnVectorDrawIn();
    EXPECT_EQ(StateOf(frame), kViewing);
    EXPECT_EQ(settings.resultQuantity, 40);
    EXPECT_EQ(settings.displayStyle, kStyleWireframe);
    EXPECT_EQ(settings.drawInLinesShown, 1);
    EXPECT_EQ(settings.principalStrainsShown + settings.sectionLinesShown, 0);
    ASSERT_NE(model.m_drawInDisplay, nullptr);
    EXPECT_EQ(model.m_drawInDisplay->starts.size(), 8u);
    const LineSetDisplay* drawIn = model.m_drawInDisplay.get();
    frame.OnVectorDrawIn();
    EXPECT_EQ(model.m_drawInDisplay.get(), drawIn);

    // Principal strains: nothing changes when the results cannot be loaded.
    SetEditingState(frame);
    settings.sectionLinesShown = 1;
    StandInFrame::loadResult = 1;
    frame.OnVectorPrincipalStrains();
    EXPECT_EQ(StateOf(frame), kEditing);
    EXPECT_EQ(settings.principalStrainsShown, 0);
    EXPECT_EQ(settings.drawInLinesShown, 1);
    EXPECT_EQ(model.m_strainDirectionDisplay, nullptr);
    StandInFrame::loadResult = 0;
    doc.m_displaySettings->displayType = kTypePartAndBlank;
    frame.OnVectorPrincipalStrains();
    EXPECT_EQ(StateOf(frame), kViewing);
    EXPECT_EQ(settings.principalStrainsShown, 1);
    EXPECT_EQ(settings.drawInLinesShown + settings.sectionLinesShown, 0);
    EXPECT_EQ(settings.resultQuantity, 40);
    EXPECT_EQ(doc.m_displaySettings->displayType, kTypePart);
    ASSERT_NE(model.m_strainDirectionDisplay, nullptr);
    EXPECT_EQ(model.m_strainDirectionDisplay->starts.size(), 4u);
    const StrainDirectionDisplay* strains = model.m_strainDirectionDisplay.get();
    frame.OnVectorPrincipalStrains();
    EXPECT_EQ(model.m_strainDirectionDisplay.get(), strains);
    EXPECT_EQ(model.m_drawInDisplay.get(), drawIn);
    EXPECT_EQ(StandInFrame::solverRuns, 0);
}

// With the real document and no result file both commands end at the
// document's message, in the state of editing, without a solver run.
TEST_F(FrameFixture, VectorDisplaysWithoutResultsNameTheMissingFile)
{
    ASSERT_TRUE(Start());
    CMainFrame& frame = Frame();
    CDrevantoDoc& doc = *app->Doc();
    doc.m_partModel = std::make_unique<PartModel>();
    MakeSmallResultPart(*doc.m_partModel, false);
    delete doc.m_partModel->m_results;
    doc.m_partModel->m_results = nullptr;
    for (const auto command : {&CMainFrame::OnVectorDrawIn, &CMainFrame::OnVectorPrincipalStrains}) {
        SetEditingState(frame);
        boxes.Clear();
        (frame.*command)();
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Last().text, QString::fromStdString(ShellString(62827)));
        EXPECT_EQ(StateOf(frame), kEditing);
    }
    EXPECT_EQ(doc.m_partModel->m_drawInDisplay, nullptr);
    EXPECT_EQ(doc.m_partModel->m_strainDirectionDisplay, nullptr);
    EXPECT_EQ(frame.View3D()->Settings().principalStrainsShown, 0);
}
